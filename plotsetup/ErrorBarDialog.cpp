/*
 * Edits the uncertainties of one axis of a curve and turns them into one error value per point.
 * FormActivate copies the curve's stored settings into the two TSide groups, the click and change
 * handlers keep the controls consistent, and OKBtnClick hands the sides to ApplySide, which checks
 * them and writes back to the curve. Fields gives loading and storing the same access to the
 * curve's members. Curve, Axis and NPoints have to be set before FormActivate runs.
 */
#include "plotsetup/ErrorBarDialog.h"

#include <algorithm>
#include <cmath>

#include "core/EditValueChecks.h"
#include "core/ProgramUnits.h"
#include "plots/PlotRecords.h"
#include "tables/TableStore.h"

namespace ombrel {

std::function<TModalResult(TErrorBarDlg&)> ShowErrorBarDlg;

namespace {

// The uncertainty fields of one side of one axis of a curve.
struct TErrorFields {
  // These are references into the curve record, so an assignment through a const TErrorFields
  // still changes the curve, and the record must outlive the struct.
  int16_t& Kind;
  Extended& Value;
  std::vector<Extended>& Values;
  int16_t& TableKind;
  int16_t& TableNumber;
  int16_t& Column;
};

// Axis 1 picks the X fields; other values pick the Y fields.
TErrorFields Fields(TCurveRec& c, int32_t axis, bool upper) {
  if (axis == 1) {
    return upper ? TErrorFields{c.XPlusKind, c.XPlusValue, c.XErrorPlus, c.XPlusTableKind, c.XPlusTableNumber,
                                c.XPlusColumn}
                 : TErrorFields{c.XMinusKind, c.XMinusValue, c.XErrorMinus, c.XMinusTableKind,
                                c.XMinusTableNumber, c.XMinusColumn};
  }
  return upper ? TErrorFields{c.YPlusKind, c.YPlusValue, c.YErrorPlus, c.YPlusTableKind, c.YPlusTableNumber,
                              c.YPlusColumn}
               : TErrorFields{c.YMinusKind, c.YMinusValue, c.YErrorMinus, c.YMinusTableKind, c.YMinusTableNumber,
                              c.YMinusColumn};
}

std::string Fixed4(Extended v) { return NumberToText(TNumberFormat{fkFixed, 4}, v); }

// The margin lets a value slightly below UnsetValue count as unset too, so exact equality is not
// needed.
bool Unset(Extended v) { return v >= UnsetValue * 0.99999L; }

std::string VariableName(int32_t number) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(number) ? main->Var(number).Name : std::string();
}

}  // namespace

// Gives 0 when no entry is chosen, and ApplySide then stores that 0 as the table kind.
int32_t TErrorBarDlg::Kind(const TSide& side) const {
  if (side.WhichTableIndex < 0 || side.WhichTableIndex >= static_cast<int32_t>(side.WhichTableBox.size())) return 0;
  return side.WhichTableBox[static_cast<size_t>(side.WhichTableIndex)].Kind;
}

void TErrorBarDlg::PlaceCancel() { CancelLeft = Width - 30 - kCancelWidth; }

void TErrorBarDlg::FillColumnList(TSide& side) {
  side.ListBox.clear();
  const int32_t kind = Kind(side);
  if (TTableWindow* window = TableWindow(kind)) {
    for (const auto& column : window->Columns()) {
      // Columns of parametric and integral tables are named after the main program's variable they
      // hold, those of other kinds by their own column name.
      const bool byVariable = kind == tkParametric || kind == tkIntegral;
      const bool isString = kind == tkLookup ? column->Format.kind == fkString : column->IsString != 0;
      side.ListBox.push_back({byVariable ? VariableName(column->Variable) : GetColumnName(column.get()), isString});
    }
  }
  // A selection still in range is kept, so callers that want the first column set ListIndex to -1
  // beforehand.
  if (side.ListIndex < 0 || side.ListIndex >= static_cast<int32_t>(side.ListBox.size()))
    side.ListIndex = side.ListBox.empty() ? -1 : 0;
}

void TErrorBarDlg::FillTableBox(TSide& side) {
  side.TableIDBox.clear();
  side.TableIDVisible = false;
  const int32_t kind = Kind(side);
  TTableWindow* window = TableWindow(kind);
  if (window && (kind == tkParametric || kind == tkLookup)) {
    for (int32_t i = 1; i <= window->TableCount(); ++i) side.TableIDBox.push_back(window->TableCaption(i));
    // A single run leaves nothing to choose, so an integral table gets its list from two runs on.
    side.TableIDVisible = true;
  } else if (window && kind == tkIntegral && window->RunTabs.size() >= 2) {
    side.TableIDBox = window->RunTabs;
    side.TableIDVisible = true;
  }
}

void TErrorBarDlg::ShowTableBox(TSide& side, int32_t tableNumber, int32_t column) {
  FillTableBox(side);
  const int32_t kind = Kind(side);
  const int32_t tabs = static_cast<int32_t>(side.TableIDBox.size());
  side.TableIDIndex = (kind == tkParametric || kind == tkLookup) && tableNumber >= 1 && tableNumber <= tabs
                          ? tableNumber - 1
                          : 0;
  // With the index cleared, FillColumnList falls back to the first column; the stored 1-based
  // column then replaces it if it exists. Column 3 selects index 2, while 0 leaves the first
  // column chosen.
  side.ListIndex = -1;
  if (side.TableIDVisible) TableIDBoxChange(&side == &Upper);
  else FillColumnList(side);
  if (column - 1 >= 0 && column - 1 < static_cast<int32_t>(side.ListBox.size())) side.ListIndex = column - 1;
}

void TErrorBarDlg::EnableSide(TSide& side) {
  side.AbsEdit.Enabled = side.Checked == ukAbsolute;
  side.RelEdit.Enabled = side.Checked == ukRelative;
  side.TableControlsEnabled = side.Checked == ukTable;
}

void TErrorBarDlg::FormActivate() {
  if (!Curve) return;
  for (bool upper : {true, false}) {
    TSide& side = SideOf(upper);
    const TErrorFields f = Fields(*Curve, Axis, upper);
    side.AbsEdit.Value = side.RelEdit.Value = Fixed4(0);
    // A stored kind that is neither relative nor table opens as absolute. If it is not absolute
    // either, both boxes keep the zero set above.
    side.Checked = f.Kind == ukRelative || f.Kind == ukTable ? f.Kind : static_cast<int32_t>(ukAbsolute);
    if (f.Kind == ukAbsolute) side.AbsEdit.Value = Fixed4(f.Value);
    if (f.Kind == ukRelative) side.RelEdit.Value = Fixed4(f.Value);
    EnableSide(side);
  }
  IdenticalCB = Curve->ErrorIdentical != 0;
  Width = IdenticalCB ? kNarrowWidth : 2 * kNarrowWidth;
  LowerGBVisible = !IdenticalCB;
  UpperCaption = IdenticalCB ? "Uncertainty Value" : "Upper Uncertainty Value";
  // Cancel is placed once Width is settled: 274 - 30 - 75 = 169 on the narrow form, 548 - 30 - 75
  // = 443 on the wide one.
  PlaceCancel();
  Caption = "Specify Error Bar Information for " + (Axis == 1 ? Curve->XName : Curve->YName);
  for (bool upper : {true, false}) {
    TSide& side = SideOf(upper);
    const TErrorFields f = Fields(*Curve, Axis, upper);
    side.WhichTableBox.clear();
    side.WhichTableIndex = -1;
    for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
      TTableWindow* window = TableWindow(kind);
      if (!window) continue;
      // The index is taken before the entry is added, so it is the position the new entry will
      // get. Kinds without a window are skipped, which is why kind and index can differ.
      if (kind == f.TableKind) side.WhichTableIndex = static_cast<int32_t>(side.WhichTableBox.size());
      side.WhichTableBox.push_back({window->Caption.empty() ? GetTableKindName(kind) : window->Caption, kind});
    }
    if (side.WhichTableIndex < 0 && !side.WhichTableBox.empty()) side.WhichTableIndex = 0;
    ShowTableBox(side, f.TableNumber, f.Column);
  }
}

void TErrorBarDlg::AbsoluteClick(bool upper) {
  SideOf(upper).Checked = ukAbsolute;
  EnableSide(SideOf(upper));
}

void TErrorBarDlg::RelativeClick(bool upper) {
  SideOf(upper).Checked = ukRelative;
  EnableSide(SideOf(upper));
}

void TErrorBarDlg::TableClick(bool upper) {
  SideOf(upper).Checked = ukTable;
  EnableSide(SideOf(upper));
}

void TErrorBarDlg::IdenticalCBClick() {
  // Width is scaled from its present value, so this handler expects to run once per toggle,
  // starting from the width FormActivate chose for the earlier state.
  if (IdenticalCB) {
    LowerGBVisible = false;
    Width = Width / 2;
    UpperCaption = "Uncertainty Value";
  } else {
    LowerGBVisible = true;
    Width = Width * 2;
    UpperCaption = "Upper Uncertainty Value";
  }
  PlaceCancel();
}

void TErrorBarDlg::WhichTableBoxChange(bool upper) {
  TSide& side = SideOf(upper);
  FillTableBox(side);
  side.TableIDIndex = 0;
  side.ListIndex = -1;
  if (side.TableIDVisible) TableIDBoxChange(upper);
  else FillColumnList(side);
}

void TErrorBarDlg::TableIDBoxChange(bool upper) {
  TSide& side = SideOf(upper);
  const int32_t kind = Kind(side);
  TTableWindow* window = TableWindow(kind);
  // The window's tab is switched before the columns are listed, because FillColumnList reads them
  // from the window. Integral runs do not switch a tab here.
  if (window && (kind == tkParametric || kind == tkLookup) && side.TableIDIndex != window->TabIndex &&
      side.TableIDIndex >= 0 && side.TableIDIndex < window->TableCount())
    window->SelectTab(side.TableIDIndex);
  FillColumnList(side);
}

bool TErrorBarDlg::ApplySide(bool upper) {
  TSide& side = SideOf(upper);
  const TErrorFields f = Fields(*Curve, Axis, upper);
  const int32_t n = std::max(0, NPoints);
  if (side.Checked == ukAbsolute || side.Checked == ukRelative) {
    TDialogEdit& box = side.Checked == ukAbsolute ? side.AbsEdit : side.RelEdit;
    Extended v = 0;
    bool ok = true;
    CheckEditValue(box, v, ok, ecNumber, 0, 0);
    // A refused value returns before this side's fields in the curve are touched.
    if (!ok) return false;
    f.Value = v;
    f.Values.assign(static_cast<size_t>(n), v);
    if (side.Checked == ukRelative) {
      const std::vector<Extended>& coordinates = Curve->Values(Axis);
      // The error is the magnitude of v times the coordinate: 0.1 at a coordinate of -50 gives 5.
      // Points past the end of the coordinates get 0.
      for (int32_t k = 0; k < n; ++k)
        f.Values[static_cast<size_t>(k)] =
            k < static_cast<int32_t>(coordinates.size()) ? std::fabs(v * coordinates[static_cast<size_t>(k)]) : 0;
    }
    f.Kind = static_cast<int16_t>(side.Checked);
    return true;
  }
  const int32_t kind = Kind(side);
  f.TableKind = static_cast<int16_t>(kind);
  // Table numbers and columns are stored 1-based; 0 means that no table list was shown or no
  // column was chosen.
  f.TableNumber = static_cast<int16_t>(side.TableIDVisible ? side.TableIDIndex + 1 : 0);
  f.Column = static_cast<int16_t>(side.ListIndex + 1);
  // The column is kept on the lower side too.
  Fields(*Curve, Axis, false).Column = f.Column;
  f.Values.assign(static_cast<size_t>(n), 0);
  if (TTableWindow* window = TableWindow(kind)) {
    const int32_t rows = kind >= 1 && kind <= 4 ? std::max(0, TableRows[static_cast<size_t>(kind)]) : 0;
    const int32_t table = side.TableIDIndex + 1;
    for (int32_t k = 1; k <= std::min(n, rows); ++k) {
      // Point k reads row FirstRow + k - 1, so with FirstRow 3 the first point takes row 3. Points
      // beyond the last row keep the 0 assigned above, and unset cells give 0 as well.
      const int32_t row = Curve->FirstRow + k - 1;
      if (row > rows) break;
      uint8_t flag = 0;
      const Extended v = window->ReadCell(table, row, f.Column, wcEither, flag);
      f.Values[static_cast<size_t>(k - 1)] = Unset(v) ? 0 : v;
    }
  }
  f.Kind = ukTable;
  return true;
}

TModalResult TErrorBarDlg::OKBtnClick() {
  ModalResult = mrNone;
  if (!Curve) return ModalResult = mrCancel;
  if (!ApplySide(true)) return ModalResult;
  Curve->ErrorIdentical = IdenticalCB ? 1 : 0;
  // The lower side comes second, so when it reads from a table its own column replaces the one
  // copied from the upper side.
  if (!IdenticalCB && !ApplySide(false)) return ModalResult;
  return ModalResult = mrOK;
}

}  // namespace ombrel
