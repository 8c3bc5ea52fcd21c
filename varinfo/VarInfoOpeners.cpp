// The openers of the Variable Information window that show only some
// variables: the failed block, Min/Max's independent variables and the
// variables of one equation.
// Declared in varinfo/VarInfoWindow.h.
#include <algorithm>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/WindowLinks.h"
#include "core/PostfixCode.h"
#include "core/VariableIndex.h"
#include "core/ProgramState.h"
#include "solver/MinMaxSettings.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

namespace {

// Several entry points lead to the same window with a full or a shortened list of variables. The
// block, Min/Max and equation openers each collect variable indexes and pass them to
// ShowNarrowedVariableInfo, which swaps them into the current unit's ordered list while the window
// runs and then restores it. EquationVariableInfoCommand first tries to open the format dialog for
// the one name selected in the text, and falls back to VariableInformationCommand.
// CurrentProgramUnit is shared by these paths and decides whose variables are meant.
constexpr size_t kBlockCaptionCapacity = 151;
constexpr size_t kSelectionCapacity = 255;
constexpr size_t kSelectedNameCapacity = 30;

// One character is always left, so a lone "(" is still looked up.
std::string StripOperatorEnds(std::string text) {
  static const std::string kOperators = "+-*/^<>()= ";
  while (text.size() > 1 && kOperators.find(text.front()) != std::string::npos) text.erase(0, 1);
  while (text.size() > 1 && kOperators.find(text.back()) != std::string::npos) text.pop_back();
  return text;
}

}  // namespace

void VariableInformationCommand(bool fromEquations) {
  ClearError();
  // The flag is kept across the forced compile and put back, so merely looking at the variables
  // does not discard a valid solution.
  const bool solved = SolutionValid;
  CompiledCurrent = false;
  EnsureCompiled(true);
  const TProgramUnitRec* main = MainProgramUnit();
  // With more than one program unit the window opens even after a compile error or with an empty
  // main program. Otherwise the error state is left standing and no window appears.
  if ((ErrorNumber <= 0 && main && main->VariableCount() > 0) || ProgramUnits.size() > 1) {
    ClearError();
    SolutionValid = solved;
    NarrowedVariableList = false;
    OpenedFromEquations = fromEquations;
    if (VarInfoLinks.runWindow) VarInfoLinks.runWindow(TVarInfoOpening{});
    OpenedFromEquations = false;
    if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwDebug)) frame->Release(cwDebug);
  }
  EquationsEditor().ClearUndo();
}

// The position of the selection decides which unit or routine the name belongs to, since the same
// name may exist in several. Units are tried first, then routines.
void EquationVariableInfoCommand(const std::string& selected, int32_t selStart) {
  TProgramUnitRec* saved = CurrentProgramUnit;
  const std::string name =
      StripOperatorEnds(selected.substr(0, std::min({selected.size(), kSelectionCapacity, kSelectedNameCapacity})));
  if (!name.empty() && VarInfoLinks.formatVariable) {
    for (size_t u = 0; u < ProgramUnits.size(); ++u) {
      TProgramUnitRec* unit = ProgramUnits[u].get();
      // Unit 0 is the main program; another unit must be a subprogram that was called and not a
      // library.
      if (!unit || (u > 0 && (!unit->WasCalled || unit->IsLibrary || !unit->IsSubprogram))) continue;
      if (selStart < unit->TextFrom || selStart > unit->TextTo) continue;
      // FindVariable is given no unit, so the one to search has to be made current first.
      CurrentProgramUnit = unit;
      if (const int32_t v = FindVariable(name); v > 0) {
        VarInfoLinks.formatVariable(v, 0, nullptr, u == 0 ? name : unit->Name + ": " + name);
        return;
      }
    }
    for (int32_t r = 1; r <= FuncProcCount; ++r) {
      TFuncProcRec* routine = FuncProcAt(r);
      if (!routine || routine->IsLibrary || routine->DefinedAt < 0) continue;
      if (selStart < routine->HeaderFrom || selStart > routine->EndPosition) continue;
      if (TLocalVariableRec* rec = FindLocalVariableRec(name, r)) {
        VarInfoLinks.formatVariable(rec->LocalNumber, r, rec, routine->Name + ": " + name);
        return;
      }
    }
  }
  // Nothing matched: the unit that was current on entry returns before the full window opens.
  CurrentProgramUnit = saved;
  VariableInformationCommand(true);
}

void ShowNarrowedVariableInfo(const std::vector<int16_t>& variables, const TVarInfoOpening& opening) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !VarInfoLinks.runWindow) return;
  const int16_t count = unit->OrderedCount;
  // Element 0 is unused by the 1-based list but copied along, hence count + 1 elements. The
  // restore relies on runWindow returning only once the window is closed.
  const std::vector<int16_t> saved(unit->OrderedVariables.begin(), unit->OrderedVariables.begin() + count + 1);
  unit->OrderedCount = 0;
  for (const int16_t v : variables)
    if (unit->OrderedCount < kMaxVariables) unit->OrderedVariables[static_cast<size_t>(++unit->OrderedCount)] = v;
  // OKBtnClick reads this flag and leaves the solution and residual windows open.
  NarrowedVariableList = true;
  OpenedFromEquations = false;
  VarInfoLinks.runWindow(opening);
  NarrowedVariableList = false;
  std::copy(saved.begin(), saved.end(), unit->OrderedVariables.begin());
  unit->OrderedCount = count;
}

void ShowBlockVariableInfo() {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return;
  // The solver's current block is the one it stopped in, and its variables are picked in list
  // order.
  const int32_t failed = unit->SolverState.CurrentBlock;
  std::vector<int16_t> block;
  for (int32_t i = 1; i <= unit->OrderedCount; ++i) {
    const int16_t v = unit->OrderedVariables[static_cast<size_t>(i)];
    if (unit->HasVariable(v) && unit->Var(v).BlockNumber == failed) block.push_back(v);
  }
  TVarInfoOpening opening;
  opening.FailedBlock = true;
  // MessageParams[1] must still hold the block's label from the failure message when the caption
  // is built.
  opening.Caption = ("Variable Information for Block " + MessageParams[1]).substr(0, kBlockCaptionCapacity);
  ShowNarrowedVariableInfo(block, opening);
}

void ShowMinMaxBoundsInfo() {
  TProgramUnitRec* saved = CurrentProgramUnit;
  // The chosen indexes refer to the main program, so it has to be current while the list is
  // swapped.
  CurrentProgramUnit = MainProgramUnit();
  std::vector<int16_t> chosen;
  for (int32_t i = 0; i < MinMaxSettings.Count; ++i) chosen.push_back(MinMaxSettings.Variables[static_cast<size_t>(i)]);
  TVarInfoOpening opening;
  opening.BoundsOnly = true;
  ShowNarrowedVariableInfo(chosen, opening);
  CurrentProgramUnit = saved;
}

void ShowEquationVariableInfo(const TEquationRec& equation) {
  std::vector<int16_t> used;
  for (size_t k = 0; k < equation.Code.size(); ++k) {
    const int32_t word = equation.Code[k];
    if (!TakesOperandWord(word) || k + 1 >= equation.Code.size()) continue;
    // Steps over the operand word, so that its value is not read as a code on the next pass. For
    // the codes variable 5, variable 7, variable 5 the list becomes 5, 7, in order of first use.
    const int32_t v = equation.Code[++k];
    if (word == tgVariable && std::find(used.begin(), used.end(), v) == used.end()) used.push_back(static_cast<int16_t>(v));
  }
  ShowNarrowedVariableInfo(used, TVarInfoOpening{});
}

}  // namespace ombrel
