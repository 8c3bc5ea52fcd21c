#include "tables/FormatTableDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "tables/TableStore.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

constexpr int32_t kMsgHeaderTooLong = 578;
constexpr Extended kExampleForEmpty = 987.654321L;

bool EmptyCell(Extended v) { return std::fabs(v / UnsetValue) >= 0.9999L; }

const char* StyleName(uint8_t style) {
  switch (style) {
    case fkExponential: return "Exponential";
    case fkFixed: return "Fixed decimal";
    case kHiddenStyle: return "Hidden";
    case fkString: return "String";
    default: return "Auto format";
  }
}

}  // namespace

int32_t TFormatTableDlg::LastColumn() const {
  const TTableWindow* w = TableWindow(Fields.TableKind);
  return std::max(w ? w->GridColumns - 1 : 1, 1);
}

void TFormatTableDlg::FormActivate() {
  HelpContext = 171;
  const int32_t kind = Fields.TableKind;
  HiddenItemOffered = kind == tkArrays;
  static const char* const captions[] = {"", "Format Parametric Table Column ", "Format Lookup Table Column ",
                                         "Format Arrays Window Column ", "Format Integral Window Column "};
  Caption = std::string(kind >= 1 && kind <= 4 ? captions[kind] : "") + std::to_string(Fields.ColumnNo);
  TitleEnabled = kind == tkLookup;
  Focus = TitleEnabled ? "Title" : "Units";
  DeleteVisible = kind == tkParametric || kind == tkLookup;
  TitleEdit = Fields.TitleText;
  UnitsEdit = Fields.UnitsText;
  TargetColumn = Fields.ColumnNo;
  ColEdit = std::to_string(Fields.ColumnNo);
  StyleCaption = StyleName(Fields.ColumnFormat.kind);
  SetStatistics(kind, Fields.ColumnNo);
  ShowExample();
  HeaderGroupVisible = PositionVisible = true;
  if (Fields.SelRect.Left < Fields.SelRect.Right) {
    HeaderGroupVisible = PositionVisible = false;
    StatisticsVisible = false;
    Caption = "Format Columns " + std::to_string(Fields.SelRect.Left) + " to " + std::to_string(Fields.SelRect.Right);
    DeleteVisible = false;
  }
  SpinWidth = Fields.ColumnWidth;
  OldFormat = Fields.ColumnFormat;
}

void TFormatTableDlg::ShowExample() {
  const TColumnFormat f = Fields.ColumnFormat;
  const Extended example = Fields.ExampleValue == UnsetValue ? kExampleForEmpty : Fields.ExampleValue;
  const bool several = Fields.SelRect.Left < Fields.SelRect.Right;
  if (f.kind == kHiddenStyle) {
    FormatCaption = "Delete Column";
    ColorWidthDigitsVisible = false;
    MemoVisible = true;
    PositionVisible = StatisticsVisible = false;
  } else {
    ColorWidthDigitsVisible = true;
    MemoVisible = false;
    PositionVisible = StatisticsVisible = !several;
    FormatCaption = f.kind == fkString ? "Format" : "Format: " + FormatValue(f, example);
  }
  const bool noStrings = Fields.TableKind == tkParametric || Fields.TableKind == tkArrays;
  StyleBoxEnabled = true;
  switch (f.kind) {
    case fkExponential:
    case fkFixed:
      StringItemEnabled = !noStrings;
      DigitsEnabled = true;
      break;
    case fkString:
      StyleBoxEnabled = !noStrings;
      DigitsEnabled = false;
      break;
    case kHiddenStyle: break;
    default:
      StringItemEnabled = !noStrings;
      DigitsEnabled = false;
      break;
  }
  if (f.kind != kHiddenStyle) StyleCaption = StyleName(f.kind);
  SetStatistics(Fields.TableKind, Fields.ColumnNo);
}

void TFormatTableDlg::SetStatistics(int32_t kind, int32_t column) {
  TTableWindow* w = TableWindow(kind);
  const TColumnRec* c = w ? FindColumn(w->Columns(), column) : nullptr;
  if (!c || c->IsString) return;
  const int32_t runs = std::max(TableRows[static_cast<size_t>(kind)], 0);
  const bool uncertain = w->ShowUncert != 0 && !c->UncertaintyValues.empty();
  int32_t n = 0;
  Extended sum = 0, squares = 0;
  for (int32_t r = 1; r <= runs; ++r) {
    const Extended v = c->Cell(r);
    if (EmptyCell(v)) continue;
    ++n;
    sum += v;
    if (uncertain && static_cast<size_t>(r - 1) < c->UncertaintyValues.size()) {
      const Extended u = c->UncertaintyValues[static_cast<size_t>(r - 1)];
      if (u != UnsetValue) squares += u * u;
    }
  }
  if (n == 0) return;
  const TColumnFormat f = Fields.ColumnFormat;
  SumEdit = FormatValue(f, sum);
  const Extended root = std::sqrt(squares);
  if (w->ShowUncert && root > 0 && !EmptyCell(c->Cell(runs))) SumEdit += "\xB1" + FormatValue(f, root);
  const Extended average = sum / n;
  AvgEdit = FormatValue(f, average);
  if (n >= 2) {
    Extended deviations = 0;
    for (int32_t r = 1; r <= runs; ++r) {
      const Extended v = c->Cell(r);
      if (!EmptyCell(v)) deviations += (v - average) * (v - average);
    }
    StdDevEdit = FormatValue(f, std::sqrt(deviations / (n - 1)));
  }
}

void TFormatTableDlg::SetStyle(uint8_t style) {
  Fields.ColumnFormat.kind = style;
  StyleCaption = StyleName(style);
  ShowExample();
}

void TFormatTableDlg::SetDigits(int32_t digits) {
  Fields.ColumnFormat.digits = static_cast<int16_t>(std::clamp(digits, 0, 9));
  ShowExample();
}

void TFormatTableDlg::SpinColUpClick() {
  if (TargetColumn < LastColumn()) ++TargetColumn;
  ColEdit = std::to_string(TargetColumn);
}

void TFormatTableDlg::SpinColDownClick() {
  if (TargetColumn > 1) --TargetColumn;
  ColEdit = std::to_string(TargetColumn);
}

void TFormatTableDlg::ColEditChange(const std::string& text) {
  ColEdit = text;
  const std::string digits = Trim(text);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return;
  TargetColumn = std::clamp(std::atoi(digits.substr(0, 3).c_str()), 1, LastColumn());
}

int32_t TFormatTableDlg::OKBtnClick() {
  int32_t result = 1;
  Fields.UnitsText = CutTo(UnitsEdit, 255);
  if (Fields.TableKind == tkLookup) {
    Fields.TitleText = CutTo(Trim(TitleEdit), 255);
    if (Fields.TitleText.size() + Fields.UnitsText.size() + 1 > kNameCapacity) {
      SetMessageParam(1, "30");
      if (ShowAlert(GetMessageText(kMsgHeaderTooLong), akWarningYesNo, true) == mrYes) result = 0;
    }
  }
  Fields.ColumnNo = TargetColumn;
  ModelSaved = false;
  Fields.ColumnWidth = SpinWidth;
  return result;
}

int32_t TFormatTableDlg::DeleteBtnClick() {
  if (TTableWindow* w = TableWindow(Fields.TableKind)) MakeUndo(*w);
  return kFormatDeleteColumn;
}

int32_t RunFormatTableDialog(TFormatTableFields& fields, TFormatTableShow show) {
  TFormatTableDlg dialog;
  dialog.Fields = fields;
  dialog.FormActivate();
  const int32_t result = show ? show(dialog) : mrCancel;
  if (result == mrOK || result == kFormatDeleteColumn) fields = dialog.Fields;
  return result;
}

}  // namespace ombrel
