/*
 * Fits one table column by a polynomial in other columns of the same table, using linear least
 * squares. The list, order and cross-term handlers lead to MakeEqn, which writes the equation text
 * and the matching Exponents; DrawEqn paints that text and records the boxes by which
 * ImageMouseDown picks a term to exclude. OKBtnClick checks the row range and runs DoFit, which
 * builds the normal equations, solves them with GaussJordanSolve and derives the statistics.
 * Missing cells are reported through the shared ErrorNumber, so it has to be clear before a fit.
 * Results switches the dialog between fitting and copying.
 */
#include "plotsetup/LinearRegression.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <climits>
#include <cstdio>

#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/ModelRecords.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "platform/PlatformServices.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

constexpr int32_t kLastSlot = TLinearRegressionDlg::kTermSlots - 1;
// These two numbers go into ErrorNumber and also select the text that GetMessageText returns.
constexpr int32_t kMissingData = 429;
constexpr int32_t kSingularity = 384;
constexpr char kMiddleDot = '\xB7';

constexpr TColorValue kBlue = MakeColor(0, 0, 255);
constexpr TColorValue kRed = MakeColor(255, 0, 0);

const TVariableRec* MainVariable(int32_t number) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(number) ? &main->Var(number) : nullptr;
}

// The equals sign counts because the constant term follows it, just as later terms follow a plus
// or minus.
bool IsTermSign(char c) { return c == '+' || c == '-' || c == '='; }

TFontDescription ArialOf(int32_t points) {
  TFontDescription font;
  font.Face = "Arial";
  // A point is 1/72 inch: 10 points at 96 pixels per inch give 13.33, rounded to 13 and stored as
  // -13.
  font.Height = -static_cast<int32_t>(std::lround(points * ScreenPixelsPerInch() / 72.0));
  return font;
}

bool ReadSpin(const TDialogEdit& edit, int32_t& value) {
  int64_t n = 0;
  bool ok = false;
  TextToInteger(edit.Value, n, ok);
  // The range is tested on the 64-bit number before narrowing, and on failure value is left as it
  // was.
  if (!ok || n < INT32_MIN || n > INT32_MAX) return false;
  value = static_cast<int32_t>(n);
  return true;
}

}  // namespace

// digits counts significant digits, one of which stands before the decimal point: 1234.5678 with 5
// digits gives 1.2346E+03. The L in the format requires x to be a long double.
std::string RegressionScientific(Extended x, int32_t digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*LE", std::max(0, digits - 1), x);
  return buffer;
}

// NotDefinedValue is a marker set by FitStatistics and DoFit, compared exactly because it is
// assigned and not calculated.
std::string StatisticText(Extended x, int32_t digits) {
  return x == NotDefinedValue ? std::string("not defined") : RegressionScientific(x, digits);
}

std::string R2Text(Extended r2) {
  if (r2 == NotDefinedValue) return "R^2 = not defined";
  char text[64];
  std::snprintf(text, sizeof text, "%.2Lf", r2);
  return std::string("R^2 = ") + text + "%";
}

void TLinearRegressionDlg::FormCreate() {
  Order = 2;
  CrossTerms = false;
  HelpContext = 175;
}

void TLinearRegressionDlg::FormActivate() {
  RememberedTable = {};
  ExcludeEnabled = false;
  ExcludeCaption = "Exclude";
  CancelCaption = "Cancel";
  OKCaption = "Fit";
  Equation.clear();
  Equation.reserve(kEquationCapacity);
  WhichTableBox.clear();
  WhichTableIndex = -1;
  for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
    TTableWindow* window = TableWindow(kind);
    if (!window) continue;
    if (kind == TableKind) WhichTableIndex = static_cast<int32_t>(WhichTableBox.size());
    WhichTableBox.push_back({window->Caption.empty() ? GetTableKindName(kind) : window->Caption, kind});
  }
  // When the remembered kind has no window, the first kind that has one takes over, so TableKind
  // and the list agree before the tables are filled in.
  if (WhichTableIndex < 0 && !WhichTableBox.empty()) {
    WhichTableIndex = 0;
    TableKind = WhichTableBox[0].Kind;
  }
  TableIDFill();
  // TableIDFill can return early, for array tables for example, without refreshing the lists, so
  // they are filled here in any case.
  SetList1();
  SetList2();
  SetRows();
  CrossTermsBox = CrossTerms;
  StatsEnabled = false;
  ListBox1Index = ListBox1.empty() ? -1 : 0;
  // This has to follow TableIDFill, whose path through TableIDBoxChange and RefreshForTable turns
  // OKEnabled off.
  OKEnabled = true;
  Results = false;
  ClearEqn();
}

void TLinearRegressionDlg::FormDeactivate() { Equation.clear(); }

void TLinearRegressionDlg::TableIDFill() {
  TableIDBox.clear();
  TableIDVisible = false;
  TTableWindow* window = TableWindow(TableKind);
  if (!window || TableKind == tkArrays) return;
  if (TableKind == tkIntegral) {
    // With fewer than two runs there is nothing to choose, and the list stays hidden.
    if (window->RunTabs.size() < 2) return;
    TableIDBox = window->RunTabs;
  } else {
    for (int32_t i = 1; i <= window->TableCount(); ++i) TableIDBox.push_back(window->TableCaption(i));
  }
  TableIDVisible = !TableIDBox.empty();
  // The index remembered for this kind may be too large by now: a remembered 4 with three captions
  // becomes 2, and an empty list gives 0.
  TableIDIndex = std::clamp(RememberedTable[static_cast<size_t>(TableKind)], 0,
                            std::max(0, static_cast<int32_t>(TableIDBox.size()) - 1));
  TableIDBoxChange();
}

void TLinearRegressionDlg::RefreshForTable() {
  Results = false;
  SetList1();
  SetList2();
  SetRows();
  OKCaption = "Fit";
  // SetList2 has just cleared the independent selection, so a fit has to wait for new clicks in
  // the lists.
  OKEnabled = false;
  StatsEnabled = false;
}

void TLinearRegressionDlg::TableIDBoxChange() {
  TTableWindow* window = TableWindow(TableKind);
  if (window && TableIDVisible && TableIDIndex != window->TabIndex) window->SelectTab(TableIDIndex);
  RefreshForTable();
}

void TLinearRegressionDlg::WhichTableBoxChange() {
  // The table index is saved under the old kind, so this must come before TableKind changes.
  // TableIDFill reads it back when the user returns to that kind.
  if (TableIDVisible) RememberedTable[static_cast<size_t>(TableKind)] = TableIDIndex;
  if (WhichTableIndex < 0 || WhichTableIndex >= static_cast<int32_t>(WhichTableBox.size())) return;
  TableKind = WhichTableBox[static_cast<size_t>(WhichTableIndex)].Kind;
  TableIDFill();
  RefreshForTable();
}

void TLinearRegressionDlg::SetList1() {
  ListBox1.clear();
  TTableWindow* window = TableWindow(TableKind);
  if (window) {
    for (const auto& column : window->Columns()) {
      if (TableKind == tkParametric || TableKind == tkIntegral) {
        const TVariableRec* v = MainVariable(column->Variable);
        ListBox1.push_back(v ? v->Name : std::string());
      } else {
        ListBox1.push_back(GetColumnName(column.get()));
      }
    }
  }
  // An index past the end of the new list is dropped; one still in range is kept, although it may
  // now name another column.
  if (ListBox1Index >= static_cast<int32_t>(ListBox1.size())) ListBox1Index = -1;
}

void TLinearRegressionDlg::SetList2() {
  SetList1();
  // Both lists show the same columns in the same order. The click handlers and RegressionCellValue
  // rely on this, as one index serves for either list.
  ListBox2 = ListBox1;
  ListBox2Selected.assign(ListBox2.size(), false);
}

void TLinearRegressionDlg::SetRows() {
  const int32_t rows = TableKind >= 1 && TableKind <= 4 ? std::max(0, TableRows[static_cast<size_t>(TableKind)]) : 0;
  RowOffset = 0;
  if (TableKind == tkParametric) {
    FirstRow = TableFirstRun;
    LastRow = TableLastRun;
    SpinMin = 1;
    SpinMax = rows;
  } else if (TableKind == tkArrays) {
    // Array rows are numbered from ArraysFirstIndex, and RowOffset turns such a number into a
    // 1-based cell. With a first index of 0 and 10 rows the range is 0 to 9, RowOffset is 1 and
    // row 0 reads cell 1.
    FirstRow = ArraysFirstIndex;
    LastRow = rows + ArraysFirstIndex - 1;
    SpinMin = FirstRow;
    SpinMax = LastRow;
    RowOffset = 1 - ArraysFirstIndex;
  } else {
    FirstRow = 1;
    LastRow = rows;
    SpinMin = 1;
    SpinMax = rows;
  }
  SpinFirst.Value = std::to_string(FirstRow);
  SpinLast.Value = std::to_string(LastRow);
  // OKBtnClick checks the typed rows against these limits, which stay fixed while FirstRow and
  // LastRow take the user's choice.
  AllowedFirst = FirstRow;
  AllowedLast = LastRow;
}

bool TLinearRegressionDlg::FitAllowed() const {
  return ListBox1Index >= 0 && std::find(ListBox2Selected.begin(), ListBox2Selected.end(), true) != ListBox2Selected.end();
}

void TLinearRegressionDlg::RebuildEquation() {
  // While the choice is incomplete or in conflict the previous equation stays as it is.
  if (!OKEnabled) return;
  MakeEqn(false);
}

void TLinearRegressionDlg::ListBox1Click() {
  OKEnabled = true;
  // A column cannot be both dependent and independent. The newest click wins: here the independent
  // mark is removed, and Fit stays off until a further click gives a valid choice.
  if (ListBox1Index >= 0 && ListBox1Index < static_cast<int32_t>(ListBox2Selected.size()) &&
      ListBox2Selected[static_cast<size_t>(ListBox1Index)]) {
    ListBox2Selected[static_cast<size_t>(ListBox1Index)] = false;
    OKEnabled = false;
  }
  if (!FitAllowed()) OKEnabled = false;
  RebuildEquation();
}

void TLinearRegressionDlg::ListBox2Click() {
  OKEnabled = FitAllowed();
  // The same conflict seen from the other list: the dependent choice is dropped, so the user has
  // to pick a new one before fitting.
  if (ListBox1Index >= 0 && ListBox1Index < static_cast<int32_t>(ListBox2Selected.size()) &&
      ListBox2Selected[static_cast<size_t>(ListBox1Index)]) {
    ListBox1Index = -1;
    OKEnabled = false;
  }
  if (ListBox1Index < 0) OKEnabled = false;
  RebuildEquation();
}

void TLinearRegressionDlg::CrossTermsBoxClick() {
  CrossTerms = CrossTermsBox;
  RebuildEquation();
}

void TLinearRegressionDlg::SpinDIGUpClick() {
  // The order stays within 0 to 6. Order 0 leaves just the constant, and a single digit is what
  // DrawEqn expects after a caret.
  Order = std::min(Order + 1, 6);
  RebuildEquation();
}

void TLinearRegressionDlg::SpinDIGDownClick() {
  Order = std::max(Order - 1, 0);
  RebuildEquation();
}

std::string TLinearRegressionDlg::VariableName(int32_t listIndex) const {
  return listIndex >= 0 && listIndex < static_cast<int32_t>(ListBox2.size()) ? ListBox2[static_cast<size_t>(listIndex)]
                                                                             : std::string();
}

std::string TLinearRegressionDlg::CoefficientText(int32_t term, bool values) const {
  std::string text = values ? FormatValue(TNumberFormat{fkExponential, 8}, Coefficients[static_cast<size_t>(term)])
                            : "a" + std::to_string(term);
  // Later terms carry their own sign so that MakeEqn can simply join them: a1 becomes +a1 and 2.5
  // gets a plus, while a negative value already has its minus.
  if (term > 0 && (text.empty() || text[0] != '-')) text = "+" + text;
  return text;
}

// Writes the equation with names (a0, a1) or with fitted values, and numbers the terms in the same
// order both times. For X and Y at order 2 with cross terms, terms 1 to 4 are X, X^2, Y and Y^2,
// and term 5 is X*Y, so LastTerm is 5. Exponents records the powers that TermValue later uses.
// With values, excluded terms are left out of the text but still use up their number.
void TLinearRegressionDlg::MakeEqn(bool values) {
  SelectedTerm = -1;
  ExcludeEnabled = false;
  if (!values) {
    OKCaption = "Fit";
    CancelCaption = "Cancel";
    StatsEnabled = false;
    Results = false;
  }
  IndependentCount = 0;
  for (size_t i = 0; i < ListBox2Selected.size() && IndependentCount < kMaxIndependent; ++i)
    if (ListBox2Selected[i]) Independent[static_cast<size_t>(IndependentCount++)] = static_cast<int32_t>(i);

  Equation.clear();
  auto append = [&](const std::string& piece) {
    // Text beyond kEquationCapacity is cut off; taking the smaller size keeps the unsigned
    // subtraction from wrapping.
    const size_t room = static_cast<size_t>(kEquationCapacity) - std::min(Equation.size(), size_t{kEquationCapacity});
    Equation += piece.substr(0, room);
  };
  auto power = [](int32_t e) { return e > 1 ? "^" + std::to_string(e) : std::string(); };
  Exponents = {};
  int32_t t = 0;
  const std::string dependent =
      ListBox1Index >= 0 && ListBox1Index < static_cast<int32_t>(ListBox1.size()) ? ListBox1[static_cast<size_t>(ListBox1Index)] : "";
  append(dependent + "=");
  if (!(values && Excluded[0])) append(CoefficientText(0, values));
  auto newTerm = [&]() {
    // The count stops at the last slot, so further terms overwrite that one. OKBtnClick takes
    // LastTerm at kLastSlot as too many terms.
    t = std::min(t + 1, kLastSlot);
    Exponents[static_cast<size_t>(t)] = {};
  };
  for (int32_t j = 0; j < IndependentCount; ++j) {
    const std::string name = VariableName(Independent[static_cast<size_t>(j)]);
    for (int32_t i = 1; i <= Order; ++i) {
      newTerm();
      Exponents[static_cast<size_t>(t)][static_cast<size_t>(j)] = i;
      if (!(values && Excluded[static_cast<size_t>(t)])) append(CoefficientText(t, values) + "*" + name + power(i));
    }
  }
  if (CrossTerms) {
    for (int32_t j = 0; j < IndependentCount; ++j)
      for (int32_t i = 1; i <= Order - 1; ++i)
        for (int32_t k = j + 1; k < IndependentCount; ++k)
          for (int32_t l = 1; l <= Order - 1; ++l) {
            newTerm();
            Exponents[static_cast<size_t>(t)][static_cast<size_t>(j)] = i;
            Exponents[static_cast<size_t>(t)][static_cast<size_t>(k)] = l;
            if (!(values && Excluded[static_cast<size_t>(t)]))
              append(CoefficientText(t, values) + "*" + VariableName(Independent[static_cast<size_t>(j)]) + power(i) + "*" +
                     VariableName(Independent[static_cast<size_t>(k)]) + power(l));
          }
  }
  LastTerm = t;
  // A new equation renumbers the terms, so old exclusions would point at the wrong ones. With
  // values they are kept, because the text has just been built from them.
  if (!values) Excluded = {};
}

// Reads Equation character by character, drawing coefficient digits as subscripts, powers as
// superscripts and each star as a middle dot. A term sign closes the box of the previous term and
// opens the next, so while names are shown box t belongs to term t, beginning with the constant
// after the equals sign.
void TLinearRegressionDlg::DrawEqn(TCanvas& canvas) {
  canvas.SetSolidBrush(kWhite);
  canvas.FillRect({0, 0, std::max(ClientWidth, 1), kImageHeight});
  const TColorValue color = Results ? kBlack : kBlue;
  const TFontDescription normal = ArialOf(10), small = ArialOf(8);
  canvas.SetFont(normal, color);
  const int32_t hWidth = std::max(1, canvas.TextWidth("h"));
  int32_t x = 5, y = 5;
  TermBoxCount = 0;
  bool boxOpen = false, subscript = false;
  auto closeBox = [&]() {
    if (!boxOpen) return;
    TermBoxes[static_cast<size_t>(TermBoxCount - 1)].Right = x;
    boxOpen = false;
  };
  auto draw = [&](const std::string& s, int32_t dy, bool isSmall) {
    canvas.SetFont(isSmall ? small : normal, color);
    canvas.TextOut(x, y + dy, s);
    x += canvas.TextWidth(s);
  };
  const std::string& text = Equation;
  // A sign right after the "E" of a number's exponent belongs to the number.
  auto endsTerm = [&text](size_t p) {
    if (!IsTermSign(text[p])) return false;
    // In 1.5E+03 the plus follows an E that follows a digit, so it stays inside the number.
    return !(text[p] != '=' && p >= 2 && (text[p - 1] == 'E' || text[p - 1] == 'e') &&
             (std::isdigit(static_cast<unsigned char>(text[p - 2])) || text[p - 2] == '.'));
  };
  for (size_t p = 0; p < text.size(); ++p) {
    const char c = text[p];
    if (endsTerm(p)) {
      subscript = false;
      closeBox();
      x += 3;
      size_t q = p + 1;
      while (q < text.size() && !endsTerm(q)) ++q;
      // The term's width is estimated before drawing it, as its characters times the width of an
      // h. A term of 6 characters at 7 pixels needs 42, so with 40 left it moves to the next line,
      // indented to 25.
      if (ClientWidth - x < static_cast<int32_t>(q - p - 1) * hWidth) {
        y += 20;
        x = 25;
      }
      draw(std::string(1, c), 0, false);
      x += 3;
      if (TermBoxCount < kTermSlots) {
        // The box starts with no width; closeBox sets its right edge when the next sign or the end
        // of the text is reached.
        TermBoxes[static_cast<size_t>(TermBoxCount++)] = {x, y - 2, x, y + 18};
        boxOpen = true;
      }
      if (p + 1 < text.size() && text[p + 1] == 'a') {
        draw("a", 0, false);
        ++p;
        subscript = true;
      }
      continue;
    }
    if (c == '*') {
      subscript = false;
      draw(std::string(1, kMiddleDot), 0, false);
      continue;
    }
    if (c == '^' && p + 1 < text.size()) {
      // Taking one character is enough, because powers do not go above 6.
      draw(std::string(1, text[p + 1]), -4, true);
      ++p;
      continue;
    }
    if (subscript && !std::isdigit(static_cast<unsigned char>(c))) subscript = false;
    draw(std::string(1, c), subscript ? 5 : 0, subscript);
  }
  closeBox();
  canvas.SetFont(normal, color);
  ScrollRange = y + 20;
  // With results shown, excluded terms are missing from the text and boxes would no longer match
  // term numbers, so they are discarded.
  if (Results) {
    TermBoxCount = 0;
    return;
  }
  // On the white background this mode shows red as red, since inverting red xor white gives red
  // again. It is set back to Copy at the end so that later drawing is unaffected.
  canvas.SetPenMode(TPenMode::NotXor);
  canvas.SetPen(kRed, 1);
  for (int32_t t = 0; t < TermBoxCount && t <= LastTerm; ++t) {
    if (!Excluded[static_cast<size_t>(t)]) continue;
    TRect r = TermBoxes[static_cast<size_t>(t)];
    r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
    canvas.FrameRect(r);
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.MoveTo(r.Right, r.Top);
    canvas.LineTo(r.Left, r.Bottom);
  }
  canvas.SetPenMode(TPenMode::Copy);
}

// Returns true if the selection changed. Clicking the selected term again, or missing the boxes,
// clears the selection. Right and bottom edges are outside a box.
bool TLinearRegressionDlg::ImageMouseDown(int32_t x, int32_t y) {
  if (Results) return false;
  const int32_t before = SelectedTerm;
  int32_t hit = -1;
  for (int32_t t = 0; t < TermBoxCount; ++t) {
    const TRect& r = TermBoxes[static_cast<size_t>(t)];
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
      hit = t;
      break;
    }
  }
  if (hit < 0 || hit == SelectedTerm) {
    SelectedTerm = -1;
    ExcludeEnabled = false;
    ExcludeCaption = "Exclude";
  } else {
    SelectedTerm = hit;
    ExcludeEnabled = true;
    ExcludeCaption = Excluded[static_cast<size_t>(hit)] ? "Include" : "Exclude";
  }
  return before != SelectedTerm;
}

void TLinearRegressionDlg::ExcludeBtnClick() {
  if (SelectedTerm < 0) return;
  // The equation text is unchanged; DrawEqn crosses the term out and DoFit skips it.
  Excluded[static_cast<size_t>(SelectedTerm)] = !Excluded[static_cast<size_t>(SelectedTerm)];
  SelectedTerm = -1;
  ExcludeEnabled = false;
  ExcludeCaption = "Exclude";
}

// Variable 0 is the dependent column and v from 1 up is Independent[v - 1]. For an unset cell the
// failure lies in ErrorNumber, with the row and column in MessageParams, and the -999 returned is
// a filler that callers must not use.
Extended TLinearRegressionDlg::RegressionCellValue(int32_t variable, int32_t row) const {
  const int32_t listIndex = variable == 0 ? ListBox1Index : Independent[static_cast<size_t>(variable - 1)];
  TTableWindow* window = TableWindow(TableKind);
  const TColumnRec* found = nullptr;
  if (window) {
    for (const auto& column : window->Columns())
      if (column->Number == listIndex + 1) found = column.get();
  }
  if (!found) return -999;
  const Extended value = found->Cell(row + RowOffset);
  if (value == UnsetValue) {
    MessageParams[1] = std::to_string(row) + ", column " + std::to_string(found->Number);
    ErrorNumber = kMissingData;
    return -999;
  }
  return value;
}

// Multiplies the powers recorded by MakeEqn: exponents 2 and 1 with values 3 and 4 give 9 * 4 =
// 36. The constant has no positive exponent and gives 1. An error already pending makes it return
// at once.
Extended TLinearRegressionDlg::TermValue(int32_t term, int32_t row) const {
  if (ErrorNumber != 0) return -999;
  Extended product = 1;
  for (int32_t v = 0; v < IndependentCount; ++v) {
    const int32_t e = Exponents[static_cast<size_t>(term)][static_cast<size_t>(v)];
    if (e <= 0) continue;
    const Extended x = RegressionCellValue(v + 1, row);
    if (ErrorNumber != 0) return -999;
    product *= IntPower(e, x);
  }
  return product;
}

// Sums the products of terms into a, and terms times the dependent value into b. Positions follow
// the terms list, not the term numbers, so exclusions leave no gaps. A line through (1, 2) and (2,
// 4) gives a = [2 3; 3 5] and b = [6 10].
bool TLinearRegressionDlg::BuildNormalEquations(std::vector<std::vector<Extended>>& a, std::vector<Extended>& b,
                                                const std::vector<int32_t>& terms) const {
  const size_t n = terms.size();
  a.assign(static_cast<size_t>(kTermSlots), std::vector<Extended>(static_cast<size_t>(kTermSlots), 0));
  b.assign(static_cast<size_t>(kTermSlots), 0);
  std::vector<Extended> values(n);
  for (int32_t r = FirstRow; r <= LastRow; ++r) {
    for (size_t p = 0; p < n; ++p) values[p] = TermValue(terms[p], r);
    const Extended y = RegressionCellValue(0, r);
    if (ErrorNumber != 0) return false;
    for (size_t p = 0; p < n; ++p) {
      for (size_t q = 0; q < n; ++q) a[p][q] += values[p] * values[q];
      b[p] += y * values[p];
    }
  }
  return true;
}

// Solves the system in place: b becomes the solution and the leading n by n part of a its inverse,
// which DoFit needs for the standard errors. For a = [2 3; 3 5] and b = [6 10] the result is b =
// [0 2] and a = [5 -3; -3 2]. The largest remaining element is the pivot in every step. After a
// failure a and b are partly reduced and of no further use.
bool GaussJordanSolve(std::vector<std::vector<Extended>>& a, int32_t n, std::vector<Extended>& b, bool showMessage) {
  const size_t size = static_cast<size_t>(std::max(n, 0));
  std::vector<int32_t> used(size, 0), rowIndex(size, 0), columnIndex(size, 0);
  for (size_t step = 0; step < size; ++step) {
    Extended biggest = 0;
    size_t pr = 0, pc = 0;
    bool found = false;
    for (size_t j = 0; j < size; ++j) {
      if (used[j] == 1) continue;
      for (size_t k = 0; k < size; ++k) {
        if (used[k] != 0) continue;
        // Equal magnitudes let the later element win, as the row-major scan finds it.
        if (std::fabs(a[j][k]) >= biggest) {
          biggest = std::fabs(a[j][k]);
          pr = j;
          pc = k;
          found = true;
        }
      }
    }
    // A column chosen twice is as singular as a zero pivot, and says so.
    if (!found || ++used[pc] > 1) {
      ErrorNumber = kSingularity;
      if (showMessage) ShowAlert(GetMessageText(kSingularity), akErrorOK, true);
      else ThrottledBeep();
      return false;
    }
    // The row swap brings the pivot onto the diagonal, and b has to move along with it.
    if (pr != pc) {
      std::swap(a[pr], a[pc]);
      std::swap(b[pr], b[pc]);
    }
    rowIndex[step] = static_cast<int32_t>(pr);
    columnIndex[step] = static_cast<int32_t>(pc);
    if (a[pc][pc] == 0) {
      ErrorNumber = kSingularity;
      if (showMessage) ShowAlert(GetMessageText(kSingularity), akErrorOK, true);
      else ThrottledBeep();
      return false;
    }
    const Extended inverse = 1 / a[pc][pc];
    // Storing 1 before scaling leaves the reciprocal of the pivot here, which is how the inverse
    // grows in the space of a. A lone 4 with b = 8 becomes 0.25 and 2.
    a[pc][pc] = 1;
    for (size_t l = 0; l < size; ++l) a[pc][l] *= inverse;
    b[pc] *= inverse;
    for (size_t ll = 0; ll < size; ++ll) {
      if (ll == pc) continue;
      // The factor is saved before its cell is zeroed; the cell then collects its part of the
      // inverse.
      const Extended factor = a[ll][pc];
      a[ll][pc] = 0;
      for (size_t l = 0; l < size; ++l) a[ll][l] -= a[pc][l] * factor;
      b[ll] -= b[pc] * factor;
    }
  }
  // Row swaps in the matrix appear as column swaps in its inverse, so they are undone on columns,
  // last swap first. The solution in b needs no such step.
  for (size_t l = size; l-- > 0;) {
    if (rowIndex[l] == columnIndex[l]) continue;
    for (size_t k = 0; k < size; ++k)
      std::swap(a[k][static_cast<size_t>(rowIndex[l])], a[k][static_cast<size_t>(columnIndex[l])]);
  }
  return true;
}

Extended TLinearRegressionDlg::PredictedValue(int32_t row) const {
  Extended sum = Coefficients[0];
  // Excluded terms have coefficient 0 and are skipped, so their columns are not read.
  for (int32_t t = 1; t <= LastTerm; ++t)
    if (Coefficients[static_cast<size_t>(t)] != 0) sum += Coefficients[static_cast<size_t>(t)] * TermValue(t, row);
  return sum;
}

void TLinearRegressionDlg::FitStatistics() {
  const int32_t n = LastRow - FirstRow + 1;
  Extended sumDiff = 0, sumSquares = 0, sumY = 0;
  std::vector<Extended> predicted, actual;
  for (int32_t r = FirstRow; r <= LastRow; ++r) {
    const Extended p = PredictedValue(r);
    const Extended y = RegressionCellValue(0, r);
    predicted.push_back(p);
    actual.push_back(y);
    // The difference is predicted minus actual, so a positive Bias means that the fit lies too
    // high on average.
    sumDiff += p - y;
    sumSquares += (p - y) * (p - y);
    sumY += y;
  }
  Bias = sumDiff / n;
  // Two rows leave nothing to divide by, a constant Y no spread: not defined.
  Rms = n > 2 ? std::sqrt(sumSquares / (n - 2)) : NotDefinedValue;
  const Extended mean = sumY / n;
  Extended explained = 0, total = 0;
  for (size_t i = 0; i < predicted.size(); ++i) {
    explained += (predicted[i] - mean) * (predicted[i] - mean);
    total += (actual[i] - mean) * (actual[i] - mean);
  }
  // R2 is in percent: an explained sum of 8 against a total of 10 gives 80.
  R2 = total != 0 ? 100 * explained / total : NotDefinedValue;
}

bool TLinearRegressionDlg::DoFit() {
  std::vector<int32_t> terms;
  for (int32_t t = 0; t <= LastTerm; ++t)
    if (!Excluded[static_cast<size_t>(t)]) terms.push_back(t);
  const int32_t n = static_cast<int32_t>(terms.size());
  const int32_t rows = LastRow - FirstRow + 1;
  // Fewer rows than coefficients cannot determine them. This also stops a last row that lies
  // before the first.
  if (rows < n) {
    MessageParams[1] = std::to_string(n);
    MessageParams[2] = std::to_string(rows);
    ShowAlert(GetMessageText(418), akErrorOK, true);
    return false;
  }
  std::vector<std::vector<Extended>> a;
  std::vector<Extended> b;
  if (!BuildNormalEquations(a, b, terms)) {
    ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return false;
  }
  if (!GaussJordanSolve(a, n, b)) return false;
  Coefficients = {};
  StdErrors = {};
  // Solutions go back to their term numbers: with terms 0 and 2 fitted, b[1] goes to
  // Coefficients[2] and term 1 stays 0.
  for (size_t p = 0; p < terms.size(); ++p) Coefficients[static_cast<size_t>(terms[p])] = b[p];
  FitStatistics();
  // UnsetValue marks terms that were not fitted, which the statistics grid shows as stars.
  // FitStatistics has to run first, because the errors scale with Rms: an inverse diagonal of 0.25
  // and an Rms of 2 give 1.
  StdErrors.fill(UnsetValue);
  for (size_t p = 0; p < terms.size(); ++p)
    StdErrors[static_cast<size_t>(terms[p])] = Rms == NotDefinedValue ? NotDefinedValue : SafeSqrt(a[p][p]) * Rms;
  return true;
}

void TLinearRegressionDlg::OKBtnClick() {
  // A leftover ErrorNumber would make TermValue refuse the first cell.
  ClearError();
  if (Results) {
    Platform().SetClipboardText(Equation);
    return;
  }
  if (LastTerm == kLastSlot) {
    MessageParams[1] = "40";
    ShowAlert(GetMessageText(419), akErrorOK, true);
    return;
  }
  int32_t first = 0, last = 0;
  // The first row must leave at least two more below it in the table: with AllowedLast 10 it can
  // be 8 at most.
  if (!ReadSpin(SpinFirst, first) || first < AllowedFirst || first > AllowedLast - 2) {
    SpinFirst.SetFocus();
    SpinFirst.SelectAll();
    ThrottledBeep();
    return;
  }
  if (!ReadSpin(SpinLast, last) || last > AllowedLast) {
    SpinLast.SetFocus();
    SpinLast.SelectAll();
    ThrottledBeep();
    return;
  }
  // The range is stored after both boxes have passed, so a refused entry leaves the earlier one in
  // place.
  FirstRow = first;
  LastRow = last;
  if (!DoFit()) return;
  OKCaption = "Copy";
  CancelCaption = "Done";
  // MakeEqn uses the fresh coefficients, so it has to follow DoFit. From here the button copies
  // the equation until a change of table or equation resets Results.
  MakeEqn(true);
  Results = true;
  StatsEnabled = true;
}

std::function<void(TLinearRegressionDlg&)> ShowLinearRegression;

void LinearRegressionCommand() {
  TLinearRegressionDlg dialog;
  dialog.FormCreate();
  // FormActivate is not called here, so the installed function has to run it before the dialog is
  // used.
  if (ShowLinearRegression) ShowLinearRegression(dialog);
  dialog.FormDeactivate();
}

void TLinRegressStatsDlg::FormActivate() {
  HelpContext = 175;
  const int32_t coefficients = fit_.LastTerm + 1;
  // One title row plus a row per coefficient, the constant included: LastTerm 5 gives 7 rows and
  // no scroll bar, 6 gives 8 rows and one.
  const int32_t rows = coefficients + 1;
  VerticalScrollBar = rows > 7;
  // The sizes are meant for 96 pixels per inch; at 120 a row height of 20 becomes 25 and a column
  // of 108 becomes 135.
  const double scale = ScreenPixelsPerInch() / 96.0;
  DefaultRowHeight = static_cast<int32_t>(std::lround(20 * scale));
  GridWidth = static_cast<int32_t>(std::lround(272 * scale));
  ColWidths = {static_cast<int32_t>(std::lround(52 * scale)), static_cast<int32_t>(std::lround(108 * scale)),
               static_cast<int32_t>(std::lround(108 * scale))};
  ClientWidth = 270;
  NoPts = "No. points = " + std::to_string(fit_.LastRow - fit_.FirstRow + 1);
  Rms = "rms = " + StatisticText(fit_.Rms, 5);
  Bias = "bias = " + StatisticText(fit_.Bias, 5);
  R2 = R2Text(fit_.R2);
  Grid.assign(static_cast<size_t>(rows), {});
  Grid[0] = {"", "         Value", "     Std. Error"};
  for (int32_t r = 1; r < rows; ++r) {
    const size_t k = static_cast<size_t>(r - 1);
    auto& row = Grid[static_cast<size_t>(r)];
    row[0] = "    a" + std::to_string(r - 1);
    // The check uses StdErrors because an excluded term's coefficient is 0, which a fitted one
    // could be too.
    if (fit_.StdErrors[k] == UnsetValue) {
      row[1] = row[2] = "  *****";
    } else {
      row[1] = "  " + RegressionScientific(fit_.Coefficients[k], 7);
      row[2] = "  " + StatisticText(fit_.StdErrors[k], 7);
    }
  }
}

// Gives value and standard error separated by a tab, without the title row and coefficient names.
// Line breaks stand between rows, so there is none at the end.
std::string TLinRegressStatsDlg::GridText() const {
  std::string text;
  for (size_t r = 1; r < Grid.size(); ++r) {
    if (r > 1) text += "\r\n";
    text += Grid[r][1].substr(0, 255) + "\t" + Grid[r][2].substr(0, 255);
  }
  return text;
}

void TLinRegressStatsDlg::CopytoClip() const { Platform().SetClipboardText(GridText()); }

void TLinRegressStatsDlg::OKBtnClick() {
  if (Clipbox) CopytoClip();
}

}  // namespace ombrel
