#include "shell/IdleRules.h"

#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "equations/EditorRules.h"

namespace ombrel {

namespace {

constexpr uint32_t kHintPause = 500;

void SetEditButtons(const TIdleInput& in, TIdleOutput& out) {
  switch (in.FrontTag) {
    case cwEquations:
      out.Cut = in.EditorHasSelection;
      out.Copy = in.EditorHasSelection;
      out.Paste = in.ClipboardHasText;
      if (in.Distributable) {
        out.Copy = false;
        out.Paste = false;
        out.Cut.reset();
      }
      out.UpdateHoverHint = true;
      break;
    case cwSolution:
    case cwResiduals:
      out.Cut = false;
      out.Copy = true;
      break;
    case cwParametric:
    case cwLookup:
      out.Cut = out.Copy = in.GridSpansCells;
      out.Paste = in.ClipboardHasText && !in.Distributable;
      break;
    case cwFormatted:
      out.Cut = false;
      out.Copy = in.FormattedEquationSelected;
      break;
    case cwDiagram:
      out.Cut = out.Copy = in.DiagramItemsSelected && !in.Distributable;
      out.Paste = in.ClipboardHasDiagramItems;
      break;
    case cwArrays:
      out.Cut = false;
      out.Copy = in.GridSpansCells;
      out.Paste = false;
      break;
    case cwPlot:
      out.Cut = false;
      out.Copy = true;
      out.Paste = in.PlotTextHeld && !in.Distributable;
      break;
    default:  // Integral table, Debug, Report, Macro window: unchanged
      break;
  }
}

}  // namespace

TIdleOutput IdleRules(const TIdleInput& in) {
  TIdleOutput out;
  if (in.SpeedbarHidden) return out;
  out.Updated = true;
  if (in.FrontTag == cwNone) {
    out.Cut = out.Copy = out.Paste = false;
    out.Report = false;
  } else {
    SetEditButtons(in, out);
    out.Save = !in.ModelSaved && !in.Distributable;
    if (in.Distributable) out.Paste = false;
    out.Constants = !in.ComplexMode && in.ConstantCount > 1;
    out.RefreshCaption = true;
  }
  out.UnitSystemImage = in.EnglishUnits ? 10 : 9;
  out.SolveTable = in.ParametricTableExists;
  out.UpdateGuesses = !in.DialogShowing && in.CurrentUnitHasVariables && in.Solved;
  out.NewPlot = in.AnyTableWindow;
  out.PropertyPlot = true;
  out.OverlayPlot = in.AnyTableWindow && in.PlotCount > 0;
  out.AddPlotText = in.PlotCount > 0;
  out.Solution = out.Residuals = in.Solved || in.ResidualsAvailable;
  out.IntegralTable = in.IntegralTableExists;
  out.Arrays = in.ArraysTableExists;
  out.Lookup = in.LookupTableExists;
  out.PlotWindow = in.PlotCount > 0;
  return out;
}

void UpdateHoverHint(THoverHintState& state, const std::string& selection, int32_t selStart,
                     int32_t mouseChar, uint32_t now) {
  const TProgramUnitRec* main = MainProgramUnit();
  if (main && main->ComplexMode) return;
  const std::string name = TrimNameText(selection);
  if (name.empty() || now - state.LastHintTick <= kHintPause) return;
  const bool inSelection =
      mouseChar >= selStart && mouseChar < selStart + static_cast<int32_t>(selection.size());
  if (inSelection) {
    auto hintOf = [](const std::string& shown, Extended value, TNumberFormat format, const std::string& units) {
      return SolutionValid ? shown + "=" + FormatValue(format, value) + " " + units : units;
    };
    TProgramUnitRec* saved = CurrentProgramUnit;
    for (size_t u = 0; u < ProgramUnits.size(); ++u) {
      TProgramUnitRec* unit = ProgramUnits[u].get();
      if (!unit || (u > 0 && (!unit->WasCalled || unit->IsLibrary))) continue;
      if (mouseChar < unit->TextFrom || mouseChar > unit->TextTo) continue;
      CurrentProgramUnit = unit;
      const int32_t v = FindVariable(name);
      if (v > 0 && unit->Var(v).Status != 0) {
        const TVariableRec& var = unit->Var(v);
        CurrentProgramUnit = saved;
        state.Hint = hintOf(name, var.Value, var.DisplayFormat, var.Units);
        state.HintOn = true;
        state.LastHintTick = now;
        return;
      }
    }
    CurrentProgramUnit = saved;
    for (int32_t r = 1; r <= FuncProcCount; ++r) {
      const TFuncProcRec* routine = FuncProcAt(r);
      if (!routine || mouseChar < routine->TextPositions[0] || mouseChar > routine->TextPositions[1]) continue;
      if (const TLocalVariableRec* rec = FindLocalVariableRec(name, r)) {
        state.Hint = hintOf(name, rec->Value, rec->DisplayFormat, rec->Units);
        state.HintOn = true;
        state.LastHintTick = now;
        return;
      }
    }
  }
  state.Hint.clear();
  state.HintOn = false;
}

}  // namespace ombrel
