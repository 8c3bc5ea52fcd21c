// The records of a compiled model that the compiler writes, the evaluator reads,
// the solver blocks and the file formats store: variables, compiled equations
// with their code tables, argument lists and the small records an equation owns.
//
// In memory these are ordinary C++ records; the stored byte layouts belong to the
// file readers and writers. Counts that the model keeps are the sizes of the
// vectors; the byte capacities are kept as fields because their growth steps
// are part of the behaviour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/NumberText.h"

namespace ombrel {

struct TLocalVariableRec;
struct TColumnRec;
struct TEquationRec;

// The units-check result of an equation that was not examined since it or
// the units of its variables last changed.
constexpr int16_t kUnitsNotChecked = -9;

constexpr int32_t kMaxVariables = 12000;
// Arrays-table row of a variable that the Arrays table does not show.
constexpr int16_t kNotInArraysTable = -32766;
// Uncertainty list mark of a variable that takes no part in an uncertainty run.
constexpr int16_t kNoUncertaintyMark = -32760;

// A window rectangle of four signed 32-bit values.
struct TLongRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Where a new variable or local is placed in a window until a window places it
// (set by the result windows).
extern TLongRect DefaultVariableRect;

// One variable of a program unit. Kept by the thousand in a unit's table, so the
// fields go by size and no byte is lost to padding.
struct TVariableRec {
  std::string Name;                 // as first written (30); the first use in each compile wins
  std::string Units;                // (30)
  std::string UpperName;            // key of the name hash (30)
  Extended Value = UnsetValue;      // a string variable holds its 1-based StringValues index
  Extended Guess = 0;               // start value of the iteration
  Extended Lower = 0;
  Extended Upper = 0;
  Extended Uncertainty = UnsetValue;
  Extended SavedValue = UnsetValue;
  TLongRect Rectangle;
  TNumberFormat DisplayFormat{0, 0};
  int16_t Status = 0;               // 0 unused; n > 0 position in the active list; -1 fixed; -2 set by a table run
  int16_t GuessVar = 0;             // variable whose value is the guess; 0: Guess itself
  int16_t LowerVar = 0;
  int16_t UpperVar = 0;
  int16_t KeyOrder = 0;             // position among the Solution window's key variables
  int16_t ArraysRow = kNotInArraysTable;
  int16_t ArraysColumn = 0;         // 0: not an array element
  int16_t DisplayCode = 1;
  int16_t DebugLine = 0;
  int16_t DebugBlock = 0;
  int16_t CommonLink = 0;           // $COMMON: the Main variable of the same name
  int16_t UncertaintyListMark = kNoUncertaintyMark;
  int16_t MeasuredMark = 0;
  int16_t ComplexPartner = 0;
  int16_t IntegralTableColumn = 0;
  // The block that determines the variable. While a Module is expanded in place it
  // links a Module variable and its copy, each holding the other's number.
  int16_t BlockNumber = 0;
  uint8_t DiagramInput = 0;         // 1: the Diagram window supplied the value
  uint8_t IsString = 0;             // name ends in "$" or holds "$["
  uint8_t AutoUnits = 0;            // units came from a property function's result
  uint8_t RelativeUncertaintyFlag = 0;
  uint8_t UncertaintyKind = 0;
  uint8_t IsImaginary = 0;          // the imaginary companion of a complex variable
};
static_assert(sizeof(TVariableRec) == 256, "a variable record holds no padding beyond its alignment");

// One compiled argument list: a routine header or one call site.
struct TArgListRec {
  static constexpr int32_t kMaxArguments = 300;

  std::string Name;                 // the routine's name (30)
  int32_t Kind = 0;                 // -1 routine header / external procedure call; -20 Module; -3 list or
                                    // external function call; k > 0 call of user routine k
  int32_t InputCount = 0;           // calls of user routines and Modules: input values
  int32_t OutputCount = 0;          // CALL of a Procedure or Module: output values
  std::vector<int32_t> Words;       // a word >= 0 starts an argument, a negative one continues it
  int32_t Capacity = 200;           // bytes of the word block; grows by 200
  int32_t ArgumentCount = 0;
  std::array<int16_t, kMaxArguments + 1> WordsPerArgument{};  // entries 1..300
  std::unique_ptr<TArgListRec> Next;
};

// Base of the property-function objects that an equation owns (the substance
// classes derive from it); each is destroyed through its own destructor.
class TPropertyObject {
 public:
  virtual ~TPropertyObject() = default;
  std::unique_ptr<TPropertyObject> NextObject;  // next object of the same equation
};

// One Integral(...) term of an equation.
struct TIntegralTerm {
  int32_t TermNumber = 0;           // 88881.. within its equation
  int32_t IntegrationVariable = 0;  // its number in the current program unit
  int32_t TableColumn = 0;
  int32_t Reserved = 0;
  TColumnRec* TableColumnRec = nullptr;
  Extended PreviousIntegrand = 0;
  Extended CurrentIntegrand = 0;
  Extended StepDx = 0;
  Extended Integral = 0;
  std::unique_ptr<TIntegralTerm> Next;
  uint8_t TableForm = 0;
  uint8_t ControlledWithoutExtrapolation = 0;
  int32_t Slot = 0;                 // 1..6
  int32_t StepsTaken = 0;
  Extended ErrorEstimate = 0;
  Extended Base = 0;
  Extended FullStep = 0;
  Extended HalfSteps = 0;
  int32_t Phase = 0;
  int32_t PositionInSlot = 0;
  int32_t Evaluations = 0;
  int32_t ControlCounter = 100;
  Extended PreviousVariableValue = 0;
};

// One integration variable of a program unit (slots 1..6).
struct TIntegrationVarRec {
  static constexpr int32_t kNoBlock = 32766;

  int32_t VariableNumber = 0;
  uint8_t AutomaticStep = 0;
  uint8_t StepRepeated = 0;         // the step is being redone as two halves
  Extended Step = 0;
  Extended Start = 0;
  Extended End = 0;
  Extended StepFraction = 0;
  uint8_t Checking = 0;
  int32_t TermCount = 0;
  // Kept by the solver while it steps the variable.
  int32_t FirstBlock = kNoBlock;    // the blocks that use the variable
  int32_t LastBlock = kNoBlock;
  Extended Current = 0;
  Extended Previous = 0;
  int32_t RowCounter = 0;           // Integral table rows written
  uint8_t ContinueAtEnd = 0;
  uint8_t EveryStep = 0;            // the Integral table gets a row at every step
  uint8_t NotShown = 0;             // the progress window leaves the slot's row empty
  std::array<Extended, 2> Markers{};
  // The Integral table of the variable: its output increment and its columns'
  // variables (entry 1 the integration variable, then the listed ones).
  Extended OutputIncrement = 0;
  int32_t ColumnCount = 0;
  std::vector<int16_t> ColumnVariables = std::vector<int16_t>(1);
  // The limits as the terms first gave them, and whether the Integral table
  // has been laid out for them.
  Extended SavedStart = 0;
  Extended SavedEnd = 0;
  uint8_t TableLaidOut = 0;
};

// An index-form SUM or PRODUCT of a statement.
struct TIndexFormRec {
  std::string Expression;           // (255)
  std::string LowerText;            // (30)
  std::string UpperText;            // (30)
  std::string IndexName;            // lower case (30)
  std::unique_ptr<TIndexFormRec> Next;
};

// The statements a compiled IF continues with (not owned; all stand in the
// routine's chain). The THEN and ELSE statements go on at After.
struct TIfBranchPair {
  TEquationRec* WhenTrue = nullptr;
  TEquationRec* WhenFalse = nullptr;   // the ELSE statement, or After
  TEquationRec* After = nullptr;       // the statement that follows the IF
};

// A copy of one DUPLICATE loop record kept with a template.
struct TDuplicateLoopCopy {
  std::string IndexName;            // (30)
  std::string LowerText;            // (255)
  std::string UpperText;            // (255)
  uint8_t Substituted = 0;
  std::unique_ptr<TDuplicateLoopCopy> Next;
};

struct TDuplicateTemplateRec;

// What only some statements have: string constants, calls, property objects,
// Integral terms, index forms, IF and GOTO links, the DUPLICATE template and the
// Formatted Equations window's placing. Made on the first write to any of them.
struct TEquationSideRec {
  TEquationSideRec();
  ~TEquationSideRec();
  TEquationSideRec(const TEquationSideRec&) = delete;
  TEquationSideRec& operator=(const TEquationSideRec&) = delete;

  std::vector<std::vector<uint8_t>> AuxiliaryBlocks;  // at most 5, freed with the equation
  std::vector<int32_t> StringConstants;      // tag -5: StringValues indices
  int32_t StringConstantCapacity = 20;       // bytes; grows by 20
  int32_t Label = 0;
  std::unique_ptr<TPropertyObject> PropertyObjects;  // in the order of the property calls
  std::unique_ptr<TArgListRec> CallList;     // user and external function calls (208, 255)
  std::unique_ptr<TArgListRec> ListCalls;    // list-function calls (233)
  std::unique_ptr<TIntegralTerm> IntegralTerms;
  std::unique_ptr<TIfBranchPair> IfBranch;
  TEquationRec* GotoTarget = nullptr;        // the statement carrying a GOTO's label
  std::unique_ptr<TIndexFormRec> RangeRecords;
  std::unique_ptr<TDuplicateTemplateRec> DuplicateTemplate;
  TLongRect Rectangle;                       // place in the Formatted Equations window
  int32_t ResidualWord = 0;
  int16_t DebugWord = 0;
  int16_t LayoutA = 0;
  int16_t LayoutB = 0;
};

// One compiled equation or statement. A large model holds one per equation, so
// the fields every statement uses stand here by size and the rest in the side
// record. The records come from a pool: see ExpectEquationRecords.
struct TEquationRec final {
  TEquationRec();
  ~TEquationRec();
  TEquationRec(TEquationRec&&) noexcept;
  TEquationRec& operator=(TEquationRec&&) noexcept;
  TEquationRec(const TEquationRec&) = delete;
  TEquationRec& operator=(const TEquationRec&) = delete;

  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const std::nothrow_t&) noexcept;

  // The side record to read: an empty one while the statement has none.
  const TEquationSideRec& Side() const;
  // The side record to write, made when the statement has none yet.
  TEquationSideRec& OwnSide();
  bool HasSide() const { return SideRecord != nullptr; }

  Extended Residual = UnsetValue;            // stored by the solver
  Extended Scale = 0;
  Extended RelativeResidual = UnsetValue;    // residual / scale, written by the evaluator
  Extended LeftSide = 0;                     // both sides' values at the last evaluation
  Extended RightSide = 0;
  std::string Text;                          // the statement as compiled; empty: none
  std::vector<Extended> Constants;           // tag -1, in order
  std::vector<int32_t> ConstantUnits;        // per constant its unit text's StringValues index, 0 none
  std::vector<int32_t> Code;                 // PostfixCode words
  TEquationRec* Next = nullptr;              // next of the chain (the chain's owner frees it)
  TLocalVariableRec* FirstLocal = nullptr;   // cleared at every evaluation
  std::unique_ptr<TEquationSideRec> SideRecord;
  int32_t ConstantCapacity = 50;             // bytes, 10 per value; grows by 50
  int32_t UnitsCapacity = 20;                // bytes, 4 per entry; grows by 20
  int32_t CodeCapacity = 200;                // bytes; grows by 200
  int32_t FromChar = 0;
  int32_t ToChar = 0;                        // one past the statement's last character
  int32_t Line = 0;
  int32_t BlockNumber = 0;
  int32_t CalledUnitIndex = 0;               // the Module it calls; minus it on an expansion's last equation
  int16_t UnitCheckStatus = 0;
  uint8_t LeftOutFlag = 0;                   // takes no part in blocking and solving
  uint8_t CheckUnitsFlag = 1;                // 0: made under $CHECKUNITS OFF
  uint8_t Selected = 0;
  uint8_t DuplicateCopy = 0;                 // made by a DUPLICATE expansion
  uint8_t OutsideText = 0;                   // not from the Equations text
  uint8_t SingleSolveAllowed = 1;            // may be solved as soon as it is compiled
  uint8_t ComplexHalf = 0;                   // 0 real part, 1 imaginary part, 2 made by CALL expansion
  uint8_t RealPartMark = 0;
  uint8_t SingleOperand = 0;
};
static_assert(sizeof(TEquationRec) == 256, "the fields every statement uses fill four cache lines");

// The pool's next block holds at least `count` equation records (the line count
// of the text about to be read); later blocks grow with the model.
void ExpectEquationRecords(size_t count);

// The template of an equation made by a DUPLICATE expansion: the body line as
// written, compiled apart from every chain, and copies of the loop records.
struct TDuplicateTemplateRec {
  TDuplicateTemplateRec() = default;
  ~TDuplicateTemplateRec();
  TDuplicateTemplateRec(const TDuplicateTemplateRec&) = delete;
  TDuplicateTemplateRec& operator=(const TDuplicateTemplateRec&) = delete;

  TEquationRec* Equation = nullptr;          // owned
  std::unique_ptr<TDuplicateLoopCopy> Loops;
};

// What other subsystems keep of an equation record, told when it is freed so
// that nothing points at it afterwards (the evaluator's failing equation).
// Empty until the evaluator installs it.
struct TEquationRecordLinks {
  void (*equationFreed)(const TEquationRec* eq) = nullptr;
};
extern TEquationRecordLinks EquationRecordLinks;

// Frees equations from their owners' destructors, where no program unit may be
// consulted; CurrentEquation and DetachedEquation forget them. Live code uses
// DisposeEquation.
void FreeEquationRecord(TEquationRec* eq);
void FreeEquationChain(TEquationRec*& head);

}  // namespace ombrel
