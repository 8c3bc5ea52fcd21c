// User Functions and Procedures: the routine table, its records and their local
// variables. A routine is named everywhere by its slot number; compiled code
// names it by that number.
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

constexpr int32_t kMaxFuncProcs = 300;

// One local variable or parameter of a routine. Model files store it as a
// 170-byte image.
struct TLocalVariableRec {
  std::string Name;                   // as written (30)
  std::string UpperName;              // key of the look-ups (30)
  Extended Value = NotDefinedValue;
  Extended Value2 = 0;
  Extended Value3 = 0;
  std::string Units;                  // (30)
  TNumberFormat DisplayFormat{fkAutomatic, 4};
  int16_t DisplayCode = 1;
  // 0 the routine's result, 1..n the parameters in header order, then the other
  // locals in order of first use; negative: minus a Main variable ($COMMON).
  int32_t LocalNumber = 0;
  int32_t Reserved1 = 0;              // FindLocalVariable hands this out as the position
  int32_t RoutineNumber = 0;          // slot of the owning routine
  int32_t Reserved2 = 0;
  uint8_t IsString = 0;
  uint8_t UnitsMark = 1;              // 0 for a $COMMON local, whose units come from Main
  uint8_t FormatSet = 0;              // units and format were set by the user
  std::array<uint8_t, 3> DisplayFlags{};
  TLongRect DisplayRect;
};

// One user Function or Procedure.
struct TFuncProcRec {
  TFuncProcRec() = default;
  ~TFuncProcRec();
  TFuncProcRec(const TFuncProcRec&) = delete;
  TFuncProcRec& operator=(const TFuncProcRec&) = delete;

  std::string Name;                   // as written in the header (30)
  std::string HeaderText;             // the header line, beginning with "FUNCTION" (255)
  TEquationRec* FirstStatement = nullptr;  // owned chain of the body
  // The result variable, then the parameters, then the other locals.
  std::vector<std::unique_ptr<TLocalVariableRec>> Locals;
  // FindOrAddLocalVariable's index of Locals by upper-case name, so that a
  // routine with thousands of locals is not walked for each name. It follows
  // appends by itself and is rebuilt when Locals shrank or was made anew (locals
  // are never renamed in place).
  std::unordered_map<std::string, size_t> LocalNameIndex;
  size_t IndexedLocals = 0;
  const TLocalVariableRec* LastIndexedLocal = nullptr;
  std::string LastIndexedName;
  int32_t ParameterCount = 0;
  int32_t OutputCount = 0;            // above 0 exactly for a Procedure
  int32_t InputWordCount = 0;
  int32_t OutputWordCount = 0;
  uint8_t ResultAssigned = 0;
  int32_t HeaderFrom = 0;
  int32_t HeaderTo = 0;
  int32_t HeaderLine = 0;
  int32_t DefinedAt = 0;              // -1: left from an earlier compile
  int32_t EndPosition = 0;
  std::vector<TLocalVariableRec> CachedLocals;  // kept from the last evaluation
  uint8_t CacheValid = 0;
  uint8_t IsLibrary = 0;
  std::string LibraryPath;
  std::string HelpPath;               // "$": the library file itself
  std::array<int32_t, 2> TextPositions{};
  std::string UpperName;              // (30)
  int32_t ColonPosition = 0;
  int32_t LocalCount = 0;
  int32_t LocalHashSize = 0;          // 4 times the local count
  std::vector<TLocalVariableRec*> LocalArray;  // the locals by number, built at END
  std::vector<TLocalVariableRec*> LocalHash;   // LocalHashSize + 1 slots, slot 0 unused
  uint8_t DefinedInThisReading = 0;
  std::array<uint8_t, 2> LayoutFlags{};
  std::array<int32_t, 4> LayoutValues{};
  uint8_t UsesRunNumber = 0;
  uint8_t HasCommonLocals = 0;
  uint8_t IsPrivate = 0;
  uint8_t WasCalled = 0;
  std::unique_ptr<TArgListRec> HeaderArgList;  // kind -1
  int32_t CallCount = 0;
  std::string CommonText;             // the last $COMMON list (255)
  uint8_t CreatedWhileLoading = 0;

  bool IsProcedure() const { return OutputCount > 0; }
  // The header was read in this compile (in this reading or its first pass),
  // or the routine comes from a library; otherwise the record is left from an
  // earlier compile and its routine may be gone from the text.
  bool StandsInText() const { return DefinedAt >= 0 || DefinedInThisReading || IsLibrary; }
};

// Slots 1..FuncProcCount are in use; slot 0 is never used.
extern std::array<std::unique_ptr<TFuncProcRec>, kMaxFuncProcs + 1> FuncProcs;
extern int32_t FuncProcCount;
// The routine whose body is read, or whose code the evaluator runs; 0 none.
extern int32_t CurrentFuncProc;
// The library file being read while LoadingLibrary is set; routines read from
// it record it as their library path.
extern std::string LoadingLibraryPath;
// Local-variable information kept when a routine is disposed; InitVariableInfo
// gives it back to a local of the same name and owner.
extern std::vector<TLocalVariableRec> KeptLocalInfo;

// The routine in `slot`, or nullptr.
TFuncProcRec* FuncProcAt(int32_t slot);

// The slot of `name` in the local hash of routine `routine`: the empty slot that
// ends the probe or the slot holding the name; 0 when the table is below 5 slots
// or the probe runs past its end.
int32_t FindLocalVarHashSlot(std::string_view name, int32_t routine);
// The local number of `name` in routine `routine`, 0 when absent (then position
// and value are 0). A subscripted name whose position is set gives error 481.
int32_t FindLocalVariable(std::string_view name, int32_t routine, int32_t& position,
                          Extended& value);
// The record of local `name` of routine `routine`, nullptr when absent.
TLocalVariableRec* FindLocalVariableRec(std::string_view name, int32_t routine);
// The local number of `name` in CurrentFuncProc, made when absent; `offset` is the
// name's position in the statement. A Procedure's own name gives error 253 and 0.
int32_t FindOrAddLocalVariable(std::string_view name, int32_t offset);
// Empties the statement texts of routine `routine`, so that the next compile
// translates its statements again (a routine abandoned with an error).
void FreeEquationTexts(int32_t routine);
// The fields of a new local that do not depend on stored information: the first
// half of InitVariableInfo.
void InitLocalVariableFields(TLocalVariableRec& rec, int32_t routine, int32_t localNumber,
                             std::string_view name);

}  // namespace ombrel
