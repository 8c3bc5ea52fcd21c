#include "tables/AlterValuesColumnDialog.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "tables/TableRecords.h"
#include "tables/TableGrid.h"
#include "tables/TableStore.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

bool Empty(Extended v) { return !(v < kEmptyCellLimit); }

}  // namespace

int32_t TTableChgDlg::Runs() const { return Window ? std::max(TableRows[static_cast<size_t>(Window->Kind)], 1) : 1; }

Extended TTableChgDlg::CellValue(int32_t row) const { return Column ? Column->Cell(row) : UnsetValue; }

std::string TTableChgDlg::Shown(Extended value) const { return FormatValue(Column->Format, value); }

void TTableChgDlg::FormActivate() {
  RepeatApplyBox = pkRepeat;
  HelpContext = 172;
  ClearValues = false;
  const int32_t runs = Runs();
  FirstRunV = 1;
  RunMax = runs;
  LastRunV = runs;
  if (!Column) return;
  TGridRect s = Selection;
  if (s.Top == s.Bottom && Window) {
    s.Top = 1;
    s.Bottom = Window->GridRows;
  }
  if (s.Left == s.Right && s.Left == Column->Number) {
    FirstRunV = std::clamp(s.Top, 1, runs);
    if (s.Top < s.Bottom) LastRunV = std::min(s.Bottom, runs);
  }
  LastIncBox = std::clamp<int32_t>(Column->AlterValuesMode, mdLastValue, mdMultiplier);
  const Extended first = CellValue(FirstRunV);
  if (!Column->PatternOn && !Empty(first)) {
    FirstValue = Shown(first);
    const Extended next = CellValue(FirstRunV + 1);
    if (LastIncBox == mdLastValue && !Empty(CellValue(LastRunV))) IncorLast = Shown(CellValue(LastRunV));
    if (LastIncBox == mdIncrement && !Empty(next)) IncorLast = Shown(next - first);
    if (LastIncBox == mdMultiplier && !Empty(next) && first != 0) IncorLast = Shown(next / first);
  }
  if (Column->PatternOn) {
    RepeatApplyCBClick(true);
    RepeatApplyBox = Column->PatternKind == pkApply ? pkApply : pkRepeat;
    RepeatApplyRowsEdit = std::max(Column->PatternRows, 2);
    FirstValue = Shown(Column->FirstValue);
    IncorLast = Shown(Column->SecondValue);
  }
}

void TTableChgDlg::LastIncBoxChange() {
  if (RepeatApplyCB || !Column) return;
  const Extended c1 = CellValue(1), c2 = CellValue(2), last = CellValue(Runs());
  switch (LastIncBox) {
    case mdLastValue:
      if (!Empty(last)) IncorLast = Shown(last);
      break;
    case mdIncrement:
      if (!Empty(c1) && !Empty(c2)) IncorLast = Shown(c2 - c1);
      break;
    default:
      if (!Empty(c1) && !Empty(c2) && c1 != 0) IncorLast = Shown(c2 / c1);
      break;
  }
}

void TTableChgDlg::RepeatApplyCBClick(bool checked) {
  RepeatApplyCB = checked;
  PatternControlsEnabled = checked;
}

TModalResult TTableChgDlg::OKBtnClick() {
  if (!Column || !Window) return mrCancel;
  const int32_t runs = Runs();
  const int32_t F = std::clamp(FirstRunV, 1, runs);
  const int32_t L = std::clamp(LastRunV, 1, runs);
  const bool parametric = Window->Kind == tkParametric;
  Extended a = 0, b = 0;
  if (!ClearValues) {
    // Both texts are checked before anything changes.
    for (auto [text, value, name] : {std::tuple{&FirstValue, &a, "FirstValue"}, std::tuple{&IncorLast, &b, "IncorLast"}}) {
      if (!TryTextToExtended(*text, *value)) {
        Focus = name;
        ThrottledBeep();
        return mrNone;
      }
    }
  }
  Column->AlterValuesMode = static_cast<uint8_t>(LastIncBox);
  auto set = [&](int32_t row, Extended value, uint8_t flag) {
    if (!Column->HasCell(row)) return;
    Column->Values[static_cast<size_t>(row - 1)] = value;
    Column->InputFlags[static_cast<size_t>(row - 1)] = flag;
    if (parametric) Window->ClearTableRun(row);
  };
  const int32_t N = std::max(RepeatApplyRowsEdit, 2);
  const bool apply = RepeatApplyCB && RepeatApplyBox == pkApply;
  const bool repeat = RepeatApplyCB && RepeatApplyBox == pkRepeat;
  if (ClearValues) {
    for (int32_t i = F; i <= L; ++i) set(i, UnsetValue, 0);
  } else {
    const bool multiply = LastIncBox == mdMultiplier;
    Extended d = b;
    bool constant = false;
    if (LastIncBox == mdLastValue) {
      if (repeat) {
        d = (b - a) / (N - 1);
      } else if (apply) {
        const int32_t k = F < L ? (L - F) / N : 0;
        constant = k == 0;
        d = constant ? 0 : (b - a) / k;
      } else {
        d = F < L ? (b - a) / (L - F) : b - a;
      }
    }
    auto step = [&](Extended v) { return constant ? v : multiply ? v * b : v + d; };
    Extended v = a;
    int32_t c = 0;
    for (int32_t i = F; i <= L; ++i) {
      set(i, v, 1);
      ++c;
      if (apply) {
        if (c == N) {
          v = step(v);
          c = 0;
        }
      } else if (repeat) {
        if (c == N) {
          c = 0;
          v = a;
        } else {
          v = step(v);
        }
      } else {
        v = step(v);
      }
    }
  }
  if (MacroRecording && parametric) {
    const TProgramUnitRec* main = MainProgramUnit();
    const std::string name = main && main->HasVariable(Column->Variable) ? main->Var(Column->Variable).Name : GetColumnName(Column);
    std::string line = "AlterValues  '" + Window->TableCaption(0) + "'" + "  " + name + "  Rows=" + std::to_string(F) +
                       ".." + std::to_string(L) + "  ";
    if (ClearValues) {
      line += "Clear ";
    } else {
      static const char* const kinds[] = {"Last=", "Inc=", "Mult="};
      line += "First=" + FirstValue + " " + kinds[LastIncBox] + IncorLast;
    }
    AppendMacroLine(line);
  }
  Column->PatternOn = RepeatApplyCB ? 1 : 0;
  if (Column->PatternOn) {
    if (ClearValues) {
      TryTextToExtended(FirstValue, a);
      TryTextToExtended(IncorLast, b);
    }
    Column->PatternKind = RepeatApplyBox;
    Column->PatternRows = N;
    Column->FirstValue = a;
    Column->SecondValue = b;
  }
  if (parametric && Window->SumRows > 0) Window->FillSumAvg(Column->Number);
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(Window->Kind);
  ModelSaved = false;
  return mrOK;
}

bool PrepareAlterValues(TTableGrid& grid, int32_t column, TTableChgDlg& dialog) {
  TTableWindow* w = grid.Window();
  TColumnRec* c = w ? FindColumn(w->Columns(), column) : nullptr;
  if (!c || w->StrVarType(column)) return false;
  std::string name, units;
  grid.HeaderInfo(column, name, units);
  dialog.Window = w;
  dialog.Column = c;
  dialog.Selection = grid.Grid.Selection;
  dialog.UnitsText = CutTo(units, 255);
  dialog.Caption = name + ":  Column " + std::to_string(column);
  dialog.FormActivate();
  return true;
}

void AlterValues1Click(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w || !TableGridDialogs.alterValues) return;
  MakeUndo(*w);
  w->RegisterEdit();
  grid.Grid.Editing = false;
  const int32_t column = grid.ClickedColumn;
  if (FindColumn(w->Columns(), column) && !w->StrVarType(column)) {
    TableGridDialogs.alterValues(grid, column);
    grid.ClearSelection();
  }
  grid.MouseHeld = false;
  grid.FollowSelection();
}

}  // namespace ombrel
