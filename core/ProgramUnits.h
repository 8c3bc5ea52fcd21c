// Program units: the main program ("Main", index 0) and one unit per Module or
// Subprogram, each with its variable table, name hash, equation chain and the
// lists of the variables the current compile uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

constexpr int32_t kHashSlots = 16000;          // usable slots 1..16000
constexpr int32_t kMaxUnitArguments = 300;
constexpr int32_t kMaxIntegrationVars = 6;
constexpr int32_t kMainTextEnd = 999999;
constexpr int32_t kOpenModuleTextEnd = 32766;  // a Module whose END is not read yet

// One non-zero of a unit's incidence matrix, which later carries the Jacobian
// and its factors. Entries live in the unit's pool and are named by their index
// there; index 0 ends a list.
// The value first: the 16-byte aligned Extended then packs the five numbers and
// the pointer into 48 bytes, where Row and Column before it padded it to 64.
struct TSparseEntry {
  Extended Value = 0;
  int32_t Row = 0;                    // the equation's current row position
  int32_t Column = 0;                 // the unknown's current column position
  int32_t NextInRow = 0;
  int32_t NextInColumn = 0;
  int32_t Variable = 0;               // 0 for an entry made by fill-in
  TEquationRec* Equation = nullptr;   // nullptr for an entry made by fill-in
};
static_assert(sizeof(TSparseEntry) <= 48, "the pool holds many thousands of entries");

// The block analysis' work areas, indexed 1..12,000 (BlockEnds 0..12,000). The
// list heads hold entry indices into Entries.
struct TStructuralArrays {
  std::vector<int32_t> RowLists = std::vector<int32_t>(kMaxVariables + 1);
  std::vector<int32_t> ColumnLists = std::vector<int32_t>(kMaxVariables + 1);
  std::vector<int16_t> BlockEnds = std::vector<int16_t>(kMaxVariables + 1);
  std::vector<TSparseEntry> Entries = std::vector<TSparseEntry>(1);  // entry 0 unused
  int32_t FreeEntries = 0;            // freed entries, chained through NextInRow
  int32_t HeadsInUse = 0;             // the highest position whose heads were written
};

// Answers the name hash's probe without walking it (VariableIndex.cpp): the next
// empty slot of every slot as a union-find, and the occupied slots by full-name
// key. Valid while the hash slots are written only through SetVarHashEntry.
struct TNameHashIndex {
  static constexpr int32_t kBuckets = 16384;
  std::vector<int16_t> NextFree = std::vector<int16_t>(kHashSlots + 1);
  std::vector<int16_t> BucketHead = std::vector<int16_t>(kBuckets);
  std::vector<int16_t> BucketNext = std::vector<int16_t>(kHashSlots + 1);
  int32_t EmptyCount = 0;
};

// Where each array's elements first occur in a unit's variable table, so that a
// new element can take its array's units without a walk over every variable.
// Kept by the compiler's InheritArrayUnits; emptied with the variables.
struct TArrayBaseIndex {
  std::unordered_map<std::string, int16_t> FirstElement;  // upper-case name before "[" -> variable
  int32_t Scanned = 0;                                     // variables 1..Scanned are entered
};

// The solver's iteration state of the block being solved.
struct TSolverState {
  int32_t RangeSize = 0;
  int32_t CurrentBlock = 0;
  int32_t IterationCount = 0;
  Extended MaxResidual = 0;
  Extended PrevMaxResidual = 0;
  Extended MaxChange = 0;
};

struct TProgramUnitRec {
  TProgramUnitRec();
  ~TProgramUnitRec();
  TProgramUnitRec(const TProgramUnitRec&) = delete;
  TProgramUnitRec& operator=(const TProgramUnitRec&) = delete;

  std::string Name;                   // as written; "Main" (30)
  uint8_t IsLibrary = 0;              // read from a library file: survives the disposers
  uint8_t WasCalled = 0;              // takes part in the current compile
  uint8_t HeaderColon = 1;            // the header's inputs end with ":"
  uint8_t Inlined = 0;                // the last CALL expanded the Module in place
  uint8_t IsSubprogram = 0;
  uint8_t PrivateUnit = 0;
  int16_t UnitIndex = 0;              // position in ProgramUnits when made
  int16_t CallerUnit = 0;
  int16_t InputCount = 0;
  int16_t OutputCount = 0;
  int16_t EquationCount = 0;
  int32_t TextFrom = 0;               // -1 for a unit from a library file
  int32_t TextTo = 0;
  std::array<uint8_t, 6> StoredBytes{};  // six stored slots, kept for model files
  std::array<int16_t, 6> StoredWords{};
  std::array<Extended, 6> StoredValues;
  std::string UpperName;              // units are found by it (30)
  int32_t SavedGuessSize = 0;         // bytes, 10 per entry of the first-use list
  std::vector<Extended> SavedGuesses; // kept by the table run driver
  std::string LibraryPath;            // (255)
  std::string HeaderText;             // (255)
  std::string HelpPath;               // (255)
  TEquationRec* FirstEquation = nullptr;  // owned chain
  // The equation appended last, which NewEquation links after; the evaluator and
  // the solver leave the failing equation here for the error display.
  TEquationRec* LastEquation = nullptr;
  int16_t ExpansionCount = 0;         // in-place expansions made by the current compile
  std::array<int16_t, kMaxUnitArguments + 1> ArgumentVariables{};  // 1..300: inputs, then outputs
  std::array<int16_t, kMaxUnitArguments + 1> OutputVariables{};    // 1..300
  std::vector<TVariableRec> Variables;  // variable i at Variables[i - 1]
  TArrayBaseIndex ArrayBases;
  // Name hash: slots 1..16000 hold 0 (empty), a variable number or -1 (deleted).
  // Written only through SetVarHashEntry, which keeps NameKeys (the full-name key
  // of each slot's variable) and HashIndex in step.
  std::vector<int16_t> NameHash = std::vector<int16_t>(kHashSlots + 1);
  std::vector<uint32_t> NameKeys = std::vector<uint32_t>(kHashSlots + 1);
  TNameHashIndex HashIndex;
  // Every variable the current compile uses, in order of first use (1..count).
  int16_t OrderedCount = 0;
  std::vector<int16_t> OrderedVariables = std::vector<int16_t>(kMaxVariables + 1);
  // The variables the solver determines (1..count); a variable's Status is its position.
  int16_t UnknownCount = 0;
  std::vector<int16_t> UnknownList = std::vector<int16_t>(kMaxVariables + 1);
  int16_t RangeFirst = 0;             // the two solver counters
  int16_t RangeLast = 0;
  std::unique_ptr<TStructuralArrays> Structure;  // Main, and a Module once solved at run time
  int16_t BlockCount = 0;             // the two block counters
  int16_t FirstBlockToSolve = 0;
  std::array<Extended, kMaxUnitArguments + 1> ArgumentValues;  // 1..300
  std::array<int16_t, 4> DisplayOffsets{};  // Formatted Equations window
  std::array<uint8_t, 2> DisplayMarks{};
  uint8_t HeaderRead = 0;             // the header was read in the current compile
  std::array<TIntegrationVarRec, kMaxIntegrationVars + 1> IntegrationVars;  // 1..6
  int32_t IntegrationVarCount = 0;
  uint8_t HasEquations = 0;
  TSolverState SolverState;
  uint8_t ComplexMode = 0;
  std::vector<std::string> CallTexts; // "CALL " + the Module's name per in-place expansion
  // CALLs of the Module read above its block in this reading: each statement
  // as the CALL compiles it and its place, expanded when the block's END is read.
  struct TDeferredCall {
    std::string Text;
    int32_t FromChar = 0, ToChar = 0, Line = 0;
    bool OutsideText = false;
  };
  std::vector<TDeferredCall> DeferredCalls;
  std::unique_ptr<TArgListRec> HeaderArgList;  // Modules: kind -20
  int32_t HeaderLine = 0;             // -1 when the unit came from a model file
  std::vector<int16_t> CommonVariables;  // variables bound by $COMMON
  int32_t InPlace = 0;                // the equations were copied into a caller
  std::array<int32_t, 2> FormattedViewWords{};
  uint8_t UpdateFlag = 0;             // $UPDATE
  // Module and Subprogram state of one reading and of the run-time calls.
  uint8_t Complete = 0;               // its END was read in the current compile
  uint8_t NotSquare = 0;              // the count check at its END failed
  int32_t SolveCount = 0;             // run-time solves; ArgumentValues hold the last one's
                                      // inputs and outputs while SavedArgumentsValid is set
  uint8_t SavedArgumentsValid = 0;
  std::vector<Extended> SavedCommonValues;  // the $COMMON values of the last solve

  int16_t VariableCount() const { return static_cast<int16_t>(Variables.size()); }
  // Variable `index`, 1-based. AddVariable may move the records: hold numbers,
  // not references, across it.
  TVariableRec& Var(int32_t index) { return Variables[static_cast<size_t>(index - 1)]; }
  const TVariableRec& Var(int32_t index) const { return Variables[static_cast<size_t>(index - 1)]; }
  bool HasVariable(int32_t index) const { return index >= 1 && index <= VariableCount(); }
};

// Index 0 is Main, made once at start-up; Modules and Subprograms follow in the
// order their headers were first read.
extern std::vector<std::unique_ptr<TProgramUnitRec>> ProgramUnits;
// The unit that receives new variables and equations.
extern TProgramUnitRec* CurrentProgramUnit;
// The number of the Module being read; 0 in the main program.
extern int32_t CurrentModule;

TProgramUnitRec* MainProgramUnit();
// The unit at `index` of ProgramUnits, or nullptr.
TProgramUnitRec* ProgramUnitAt(int32_t index);

// A new unit appended to ProgramUnits; only Main gets the structural arrays.
// nullptr (error 75) when it cannot be made.
TProgramUnitRec* NewProgramUnit();
// The unit of a Module or Subprogram header: found by name (its variables' status
// reset) or made as a new Module.
TProgramUnitRec* FindOrAddModuleUnit(std::string_view name);
// Gives a unit the block analysis' work areas when it has none.
bool AllocateStructuralArrays(TProgramUnitRec& unit);
// The text a string variable stands for; the name itself when it names none.
void StringVarText(std::string_view name, int32_t routine, std::string& text);

}  // namespace ombrel
