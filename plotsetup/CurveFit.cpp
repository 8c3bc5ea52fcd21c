/*
 * Fits a polynomial, exponential, power, logarithmic or typed equation to a plotted curve and adds
 * the result to the plot as a new curve. The dialog has two states: OK first runs doCurveFit, and
 * after success OK runs MakePlot; changing the curve, kind or names returns it to the first. Kinds
 * 1 to 4 are solved directly as linear least squares. Kind 5 is compiled by CheckUserEqn, given
 * guesses and bounds by TcfGuessDlg, then iterated by NonlinearFit. Both ways leave Coefficients
 * by list position and the inverse matrix in Matrix, from which the standard errors come.
 */
#include "plotsetup/CurveFit.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "compiler/CompileStatement.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ModelRecords.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "evaluator/Evaluator.h"
#include "plotsetup/CurveDescription.h"
#include "plotsetup/LinearRegression.h"
#include "plots/PlotRecords.h"
#include "plots/PlotWindow.h"

namespace ombrel {

std::function<void(TCurveFitDlg&)> ShowCurveFit;
std::function<TModalResult(TcfGuessDlg&)> ShowCurveFitGuess;
std::function<void(TCFStatsDlg&)> ShowCurveFitStats;

namespace {

constexpr int32_t kNegativePower = 5;
// A fit the user broke off. NonlinearFit and doCurveFit treat it apart from other errors: the
// coefficients reached so far are still finished and shown.
constexpr int32_t kCancelled = 58;
constexpr int32_t kIterationsExceeded = 415;
constexpr int32_t kNoIndependent = 591;
constexpr int32_t kNoDependent = 592;
constexpr int32_t kNoParameters = 593;
constexpr int32_t kUnrecognized = 594;
constexpr int32_t kGuessOutside = 595;
constexpr int32_t kConstrained = 596;
// One heading row and the rows a0 to a6, so coefficient number n sits on row n + 1.
constexpr int32_t kGridRows = 8;
constexpr char kMiddleDot = '\xB7';
constexpr char kEnDash = '\x96';
// The characters that end a name in a typed equation. Both the marking of coefficients and the
// replacement of X and Y rely on them.
constexpr const char* kTokenDelimiters = " *\\/+-=^()";

constexpr TColorValue kBlue = MakeColor(0, 0, 255);
constexpr TColorValue kRed = MakeColor(255, 0, 0);

bool IsTokenDelimiter(char c) { return std::string_view(kTokenDelimiters).find(c) != std::string_view::npos; }

// True when text[from, from + length) is a whole token.
bool WholeToken(const std::string& text, size_t from, size_t length) {
  const bool before = from == 0 || IsTokenDelimiter(text[from - 1]);
  const bool after = from + length >= text.size() || IsTokenDelimiter(text[from + length]);
  return before && after;
}

// Replaces a token only where it stands alone: with token X, "EXP(X)" changes inside the
// parentheses but EXP stays. Inserted text is not scanned again within the call. The token must
// not be empty, as the scan advances by its length.
std::string ReplaceWholeTokens(const std::string& text, const std::string& token, const std::string& by) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, token.size(), token) == 0 && WholeToken(text, i, token.size())) {
      out += by;
      i += token.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string ReplacedAll(std::string text, const std::string& what, const std::string& by) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // cannot be replaced forever.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

// Repeated until none is left, as a replacement may make a new pair.
void CleanSigns(std::string& text) {
  bool changed = true;
  while (changed) {
    changed = false;
    // Each replacement shortens the text by one character, so the loop ends. "1---2" becomes
    // "1+-2" by the first pair and "1-2" by the last, in one pass; a further pass then finds
    // nothing to do.
    for (const auto& [from, to] : {std::pair{"--", "+"}, std::pair{"-+", "-"}, std::pair{"+-", "-"}}) {
      const size_t at = text.find(from);
      if (at == std::string::npos) continue;
      text.replace(at, 2, to);
      changed = true;
    }
  }
}

std::string NoBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

std::string TrimBoth(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

TFontDescription ArialOf(int32_t points) {
  TFontDescription font;
  font.Face = "Arial";
  // A negative height asks for the character height in pixels. At 96 pixels per inch 10 points
  // give 13.33, rounded to -13.
  font.Height = -static_cast<int32_t>(std::lround(points * ScreenPixelsPerInch() / 72.0));
  return font;
}

// Gives null for number 0, which the fit uses for "not found in the equation", and for numbers the
// main unit does not hold. Callers test the result before touching the value.
TVariableRec* MainVariable(int32_t number) {
  TProgramUnitRec* main = MainProgramUnit();
  return main && number > 0 && main->HasVariable(number) ? &main->Var(number) : nullptr;
}

// Automatic format with `digits` significant digits.
std::string AutomaticText(Extended x, int32_t digits) {
  // AutoFormatDigits is a global setting that other number display also uses, so it is changed
  // only for this one call and put back.
  const int32_t saved = AutoFormatDigits;
  AutoFormatDigits = digits;
  std::string text = FormatValue(TNumberFormat{fkAutomatic, static_cast<int16_t>(digits)}, x);
  AutoFormatDigits = saved;
  return text;
}

// The X and Y variables take trial values while the user equation is
// evaluated; they get their own back so that the model sees no change.
class TSavedValues {
 public:
  TSavedValues(int32_t x, int32_t y) : x_(MainVariable(x)), y_(MainVariable(y)) {
    if (x_) xValue_ = x_->Value;
    if (y_) yValue_ = y_->Value;
  }
  ~TSavedValues() {
    if (y_) y_->Value = yValue_;
    if (x_) x_->Value = xValue_;
  }
  // A copy would write the saved values back a second time, when its own lifetime ended.
  TSavedValues(const TSavedValues&) = delete;
  TSavedValues& operator=(const TSavedValues&) = delete;

 private:
  TVariableRec *x_, *y_;
  Extended xValue_ = 0, yValue_ = 0;
};

}  // namespace

TCurveFitDlg::~TCurveFitDlg() { FreeUserCode(); }

// The pointer is cleared after disposal, so calling this again, as the destructor does after a
// failed check, does nothing.
void TCurveFitDlg::FreeUserCode() {
  if (UserCode) DisposeEquation(UserCode);
  UserCode = nullptr;
}

bool TCurveFitDlg::CoefficientInUse(int32_t number) const { return ListPosition(number) >= 0; }

// CoefficientList is packed from the front and ends at the first -1. It maps a position in the
// arrays to the digit of the coefficient's name: for an equation with a1 and a3 it holds 1, 3, -1,
// so number 3 is found at position 1 and number 0 gives -1.
int32_t TCurveFitDlg::ListPosition(int32_t number) const {
  for (int32_t p = 0; p < kMaxCoefficients && CoefficientList[static_cast<size_t>(p)] >= 0; ++p)
    if (CoefficientList[static_cast<size_t>(p)] == number) return p;
  return -1;
}

void TCurveFitDlg::FormCreate() {
  // A marker, not a name: while the X edit holds it, MakeEqn builds no equation around the first
  // coefficient.
  XName = "?9";
  YName = "Y";
  HelpContext = 72;
  Instruction1 = "Enter your equation here in the form ";
  Instruction2 = " The coefficients which are to be determined must be represented as a0, a1, a2, ... a6.";
  // Must come before the first lookup, as ListPosition reads up to the first negative entry.
  CoefficientList.fill(-1);
}

void TCurveFitDlg::FormActivate() {
  // GetAxisNames takes variable names from the current unit, so the main unit has to be current
  // before the names are read.
  CurrentProgramUnit = MainProgramUnit();
  XNameEdit = XName;
  YNameEdit = YName;
  ClearEqn();
  SelectedCurve = nullptr;
  CopyMode = false;
  SpinDIGTag = CurveFitSettings.PolyOrder;
  FitKind = CurveFitSettings.FitKind;
  Order = SpinDIGTag;
  ListBox.clear();
  if (TPlotRec* plot = PlotWindow().Current())
    for (const auto& curve : plot->Curves) ListBox.push_back(CurveDescription(curve.get()));
  ListBoxIndex = ListBox.empty() ? -1 : 0;
  CheckedTag = FitKind + 200;
  LegendBox = CurveFitSettings.PlaceOnPlot;
  CopyBox = CurveFitSettings.CopyEquation;
  SetFit();
  GetSelectedPlotPtr();
  GetAxisNames();
  GetAxisNames();
  MakeEqn(false);
  RetryVisible = false;
  // The stored equation is put back last because reading the axis names ends in XNameChange, which
  // overwrites UserEqn with the instruction text.
  if (FitKind == 5) {
    FormButtonClick(205);
    if (!CurveFitSettings.UserEquation.empty()) {
      UserEqn = CurveFitSettings.UserEquation;
      UserEqnChange();
    }
  }
}

// Back to the state in which OK computes. Legend, copy and statistics are switched off because the
// coefficients no longer belong to the present choices.
void TCurveFitDlg::SetFit() {
  PlotState = false;
  OKCaption = "Fit";
  LegendEnabled = CopyEnabled = StatsEnabled = false;
}

void TCurveFitDlg::SetPlot() {
  PlotState = true;
  OKCaption = "Plot";
  LegendEnabled = CopyEnabled = StatsEnabled = true;
}

// Selects the curve under the list index and points XValues and YValues straight at its arrays.
// These pointers last only as long as the curve does, so doCurveFit calls this again before it
// reads any points. With no valid choice everything is null or zero.
void TCurveFitDlg::GetSelectedPlotPtr() {
  SelectedCurve = nullptr;
  NPoints = 0;
  XValues = YValues = nullptr;
  TPlotRec* plot = PlotWindow().Current();
  if (!plot || ListBoxIndex < 0 || ListBoxIndex >= static_cast<int32_t>(plot->Curves.size())) {
    ThrottledBeep();
    return;
  }
  SelectedCurve = plot->Curves[static_cast<size_t>(ListBoxIndex)].get();
  XValues = &SelectedCurve->XValues;
  YValues = &SelectedCurve->YValues;
  // Never past the arrays the curve owns.
  NPoints = std::max(0, std::min({static_cast<int32_t>(SelectedCurve->NPoints), static_cast<int32_t>(XValues->size()),
                                  static_cast<int32_t>(YValues->size())}));
}

// Names come from the curve record or, for a parametric-table curve other than plot type 4, from
// the program unit's variables. For other sources the first two text items of the plot are used as
// axis titles, cut at the unit bracket and freed of blanks: "Wet bulb [C]" gives "Wetbulb".
// Without such items the names are X and Y.
void TCurveFitDlg::GetAxisNames() {
  if (!SelectedCurve) return;
  const TCurveRec& c = *SelectedCurve;
  std::string x, y;
  if (c.Source == 1) {
    if (c.PlotType == 4) {
      x = c.XName;
      y = c.YName;
    } else {
      const TProgramUnitRec* unit = CurrentProgramUnit;
      if (unit && unit->HasVariable(c.XColumn)) x = unit->Var(c.XColumn).Name;
      if (unit && unit->HasVariable(c.YColumn)) y = unit->Var(c.YColumn).Name;
    }
  } else if (c.Source == 2 || c.Source == 3) {
    x = c.XName;
    y = c.YName;
  } else {
    const TPlotRec* plot = PlotWindow().Current();
    x = plot && !plot->TextItems.empty() ? plot->TextItems[0]->TextString : "X";
    y = plot && plot->TextItems.size() > 1 ? plot->TextItems[1]->TextString : "Y";
    x = NoBlanks(x.substr(0, x.find('[')));
    y = NoBlanks(y.substr(0, y.find('[')));
  }
  XNameEdit = x;
  YNameEdit = y;
  // Takes the new names over into XName and YName, which CheckUserEqn later compares with the
  // variables of the typed equation.
  XNameChange();
}

void TCurveFitDlg::ListBoxClick() {
  SetFit();
  GetSelectedPlotPtr();
  GetAxisNames();
  MakeEqn(false);
}

void TCurveFitDlg::FormButtonClick(int32_t tag) {
  // The tags 201 to 205 stand for the five kinds; anything outside is pulled to the nearest one.
  const int32_t kind = std::clamp(tag - 200, 1, 5);
  FitKind = kind;
  CurveFitSettings.FitKind = kind;
  OKEnabled = true;
  SetFit();
  CheckedTag = kind + 200;
  // A typed equation has nothing to preview until it is checked, so the edit box is shown and
  // MakeEqn is skipped.
  if (kind == 5) {
    PaintEqnVisible = false;
    UserEqnVisible = true;
    UserEqnSelected = true;
    Focus = "UserEqn";
    return;
  }
  MakeEqn(false);
  PaintEqnVisible = true;
  UserEqnVisible = false;
}

// The order runs from 0 to 6 and wraps at both ends. Changing it also selects the polynomial kind
// and, through FormButtonClick, discards the last fit.
void TCurveFitDlg::SpinDIGUpClick() {
  SpinDIGTag = SpinDIGTag >= 6 ? 0 : SpinDIGTag + 1;
  CurveFitSettings.PolyOrder = Order = SpinDIGTag;
  FormButtonClick(201);
}

void TCurveFitDlg::SpinDIGDownClick() {
  SpinDIGTag = SpinDIGTag <= 0 ? 6 : SpinDIGTag - 1;
  CurveFitSettings.PolyOrder = Order = SpinDIGTag;
  FormButtonClick(201);
}

void TCurveFitDlg::PaintDIGPaint(TCanvas& canvas) const {
  canvas.SetSolidBrush(kWhite);
  canvas.FillRect({0, 0, 20, 20});
  canvas.SetPen(kBlack, 1);
  canvas.SetSolidBrush(kWhite);
  canvas.FrameRect({0, 0, 20, 20});
  canvas.SetFont(ArialOf(10), kBlack);
  canvas.TextOut(2, 2, std::to_string(SpinDIGTag));
}

void TCurveFitDlg::XNameChange() {
  XName = XNameEdit;
  YName = YNameEdit;
  // The box shows the instruction with the new names, so an equation already typed there is
  // replaced whenever a name changes.
  UserEqn = Instruction1 + YName + " = f(" + XName + ").  " + Instruction2;
  SetFit();
  MakeEqn(false);
}

void TCurveFitDlg::UserEqnChange() {
  SetFit();
  MakeEqn(false);
}

void TCurveFitDlg::ClearEqn() {
  PaintEqnVisible = true;
  EqnText.clear();
}

// Takes a position in the list, not the coefficient's number. Names carry the lowering code for
// display; values have 6 significant digits on screen and 9 for the clipboard, so that a copied
// equation loses less.
std::string TCurveFitDlg::CoefficientText(int32_t position, bool values) const {
  const int32_t number = position >= 0 && position < kMaxCoefficients ? CoefficientList[static_cast<size_t>(position)] : -1;
  if (!values) return "a\\d" + std::to_string(std::max(number, 0)) + "\\";
  return AutomaticText(Coefficients[static_cast<size_t>(std::max(position, 0))], CopyMode ? 9 : 6);
}

// Builds the equation text from names or fitted values, in two notations. For a second-order fit
// the screen form uses a middle dot and raising codes, while copy mode writes plain * and ^ so
// that the text can be pasted as an equation. A coefficient text "-2" is joined as " - 2", not as
// " + -2".
void TCurveFitDlg::MakeEqn(bool values) {
  // Kinds 1 to 4 have an a0 in first place, even before any fit has filled the list.
  if (FitKind != 5) CoefficientList[0] = 0;
  const std::string dot = CopyMode ? "*" : std::string(1, kMiddleDot);
  auto signedTerm = [](const std::string& text) {
    return !text.empty() && text[0] == '-' ? " - " + text.substr(1) : " + " + text;
  };
  // Terms the list does not hold (no fit yet) still show their names.
  auto coefficient = [&](int32_t number) {
    if (!values) return "a\\d" + std::to_string(number) + "\\";
    const int32_t p = ListPosition(number);
    return CoefficientText(p < 0 ? number : p, true);
  };
  const std::string x = XNameEdit, y = YNameEdit;
  std::string text = coefficient(0);
  if (x != "?9") {
    if (FitKind == 5) {
      // Upper case lets the single letters X, Y and A0, A1 and so on be found however they were
      // typed. X and Y are replaced as whole tokens, which keeps function names such as EXP
      // intact.
      text = UpperCase(CurveFitSettings.UserEquation);
      text = ReplaceWholeTokens(text, "Y", y);
      text = ReplaceWholeTokens(text, "X", x);
      for (int32_t p = 0; p < kMaxCoefficients && CoefficientList[static_cast<size_t>(p)] >= 0; ++p)
        text = ReplacedAll(text, "A" + std::to_string(CoefficientList[static_cast<size_t>(p)]),
                          CoefficientText(p, values));
    } else {
      text = y + "=" + text;
      switch (FitKind) {
        case 1:
          for (int32_t i = 1; i <= Order; ++i) {
            text += signedTerm(coefficient(i)) + dot + x;
            if (i > 1) text += CopyMode ? "^" + std::to_string(i) : "\\u" + std::to_string(i) + "\\";
          }
          break;
        case 2:
          text += dot + "exp(" + coefficient(1) + dot + x + ")";
          break;
        case 3:
          text += CopyMode ? "*" + x + "^(" + coefficient(1) + ")" : dot + x + "\\u" + coefficient(1) + "\\";
          break;
        case 4:
          text += " " + signedTerm(coefficient(1)) + (CopyMode ? " * ln(" + x + ")" : dot + "ln(" + x + ")");
          break;
        default:
          break;
      }
    }
  }
  CleanSigns(text);
  EqnText = text;
  // In copy mode the text goes to the clipboard and the colour and ValuesShown stay as they were
  // for the display. EqnText keeps the copied notation until the next MakeEqn.
  if (CopyMode) {
    Platform().SetClipboardText(EqnText);
    return;
  }
  EqnColor = values ? kRed : kBlue;
  ValuesShown = values;
}

void TCurveFitDlg::PaintEqnPaint(TCanvas& canvas) {
  // The text is rebuilt at each painting, with values once a fit has been made or values were last
  // shown, so notation left by a copy never reaches the screen.
  MakeEqn(PlotState || ValuesShown);
  DrawText(canvas, EqnText, EqnColor);
}

void TCurveFitDlg::DrawText(TCanvas& canvas, const std::string& text, TColorValue color) const {
  canvas.SetSolidBrush(kWhite);
  canvas.FillRect({0, 0, std::max(PaintEqnWidth, 1), 200});
  const TFontDescription normal = ArialOf(10), size8 = ArialOf(8), size7 = ArialOf(7);
  canvas.SetFont(normal, color);
  const int32_t h = canvas.TextHeight("8");
  int32_t x = 0, y = 2;
  // The open scripts, innermost last: the shift each made and the font it left.
  struct TScript {
    int32_t shift;
    const TFontDescription* font;
  };
  std::vector<TScript> open;
  const TFontDescription* font = &normal;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (next == 'u' || next == 'd') {
        // Inside a raised part a subscript drops only h / 4 and uses a smaller font, so it still
        // reads as part of the exponent. With h = 16, an exponent a1 moves y from 2 to 0, to 4 for
        // the digit, back to 0 and then to 2.
        const bool inSuper = !open.empty() && open.back().shift < 0;
        int32_t shift = -2;
        const TFontDescription* to = &size8;
        if (next == 'd') {
          shift = inSuper ? h / 4 : h / 2;
          to = inSuper ? &size7 : &size8;
        }
        open.push_back({shift, font});
        y += shift;
        font = to;
        canvas.SetFont(*font, color);
        ++i;
        continue;
      }
      // Undoes exactly the shift of the innermost open part and returns to the font it began with.
      // With none open, the backslash is drawn like any other character.
      if (!open.empty()) {
        y -= open.back().shift;
        font = open.back().font;
        open.pop_back();
        canvas.SetFont(*font, color);
        continue;
      }
    }
    if (c == '-') c = kEnDash;
    const std::string one(1, c);
    canvas.TextOut(x, y, one);
    x += canvas.TextWidth(one);
    // Wraps after the character that comes within 10 pixels of the edge and indents the next line.
    // Adding to y keeps the shift of an open part valid across the break.
    if (x >= PaintEqnWidth - 10) {
      y += h + 2;
      x = 15;
    }
  }
}

// Also records the check box for the next opening. CopyMode is on only during the one MakeEqn
// call, as it would otherwise send each repainting to the clipboard.
void TCurveFitDlg::CopytoClip() {
  if (!CopyBox) {
    CurveFitSettings.CopyEquation = false;
    return;
  }
  CurveFitSettings.CopyEquation = true;
  CopyMode = true;
  MakeEqn(true);
  CopyMode = false;
}

void TCurveFitDlg::StatsBtnClick() {
  TCFStatsDlg stats(*this);
  stats.FormActivate();
  if (ShowCurveFitStats) ShowCurveFitStats(stats);
}

void TCurveFitDlg::CancelBtnClick() {
  // CopyEnabled is set only after a successful fit, so closing the dialog at that point still
  // delivers the equation, although no curve is added.
  if (CopyEnabled && CopyBox) CopytoClip();
  ModalResult = mrCancel;
}

void TCurveFitDlg::CloseBoxClick() { CancelBtnClick(); }

// Returns to the typed equation after a fit or a failed attempt; with the state back to "Fit", the
// next OK checks and compiles it anew.
void TCurveFitDlg::RetryBtnClick() {
  UserEqnVisible = true;
  PaintEqnVisible = false;
  RetryVisible = false;
  SetFit();
}

// Runs the fit or makes the plot, depending on PlotState. ModalResult leaves mrNone only in the
// plot branch, so a fit keeps the dialog open.
void TCurveFitDlg::OKBtnClick() {
  ModalResult = mrNone;
  if (PlotState) {
    // The plot comes first because its label takes EqnText in display notation, which CopytoClip
    // then rewrites with * and ^.
    MakePlot();
    ModelSaved = false;
    CopytoClip();
    ModalResult = mrOK;
    return;
  }
  bool ok = true;
  FitKind = CheckedTag - 200;
  // An order of n has n + 1 coefficients and needs as many points: order 3 with 3 points is
  // refused, with 4 it is fitted exactly.
  if (FitKind == 1 && SpinDIGTag >= NPoints) {
    ShowAlert("A mininum of " + std::to_string(SpinDIGTag + 1) + " data points are required.", akWarningOK, true);
    ok = false;
  }
  if (ok && FitKind == 5) {
    RetryVisible = true;
    ok = CheckUserEqn();
    if (ok) {
      TcfGuessDlg guess(*this);
      // When no guess form is installed, the stored guesses and bounds are run through the same
      // grid and the same tests as if the user had pressed OK at once.
      if (ShowCurveFitGuess) {
        ok = ShowCurveFitGuess(guess) == mrOK;
      } else {
        guess.FormActivate();
        guess.OKBtnClick();
        ok = guess.ModalResult == mrOK;
      }
    }
  }
  if (!ok) return;
  Platform().SetCursor(TCursorKind::Hourglass);
  doCurveFit();
  // A fit that was broken off returns with its cancel number, so its values are shown but the
  // button stays at "Fit".
  if (ErrorNumber == 0) SetPlot();
  Platform().SetCursor(TCursorKind::Normal);
}

// Compiles the typed equation on its own, finds which variables are x, y and coefficients, and
// fills CoefficientVars by digit and CoefficientList by position. A false result has already been
// reported, except when there is no main unit.
bool TCurveFitDlg::CheckUserEqn() {
  CurveFitSettings.UserEquation = CutTo(UserEqn, 255);
  ClearError();
  bool ok = true;
  // The coefficients become A0! to A9!, names no model variable can have.
  std::string work = CurveFitSettings.UserEquation;
  for (size_t i = 0; i + 1 < work.size(); ++i) {
    const char c = work[i], d = work[i + 1];
    // "y=a0+a1*x" becomes "y=a0!+a1!*x". The whole-token test leaves names such as a10 or beta1
    // alone, and the index skips the inserted mark.
    if ((c == 'a' || c == 'A') && (std::isdigit(static_cast<unsigned char>(d)) || d == DecimalSeparator) &&
        WholeToken(work, i, 2)) {
      work.insert(i + 2, "!");
      i += 2;
    }
  }
  FreeUserCode();
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return false;
  // Compiled apart from the model: its chain, last equation and solution state stay.
  CurrentProgramUnit = main;
  CurrentFuncProc = 0;
  CurrentModule = 0;
  // Everything the compiler may change in the main unit is noted here and restored right after the
  // call, before the result is examined, so a failed compilation leaves no trace in the model
  // either.
  TEquationRec* const last = main->LastEquation;
  TEquationRec* const current = CurrentEquation;
  const bool solved = SolutionValid;
  const bool singleStatement = SingleStatementMode;
  SingleStatementMode = false;
  DetachedCompile = true;
  DetachedEquation = nullptr;
  ClearStatementState();
  CompileStatement(work, -1, -1, -1);
  DetachedCompile = false;
  SingleStatementMode = singleStatement;
  // From here the dialog owns the compiled equation; FreeUserCode disposes of it before the next
  // check and in the destructor.
  UserCode = DetachedEquation;
  main->LastEquation = last;
  CurrentEquation = current;
  SolutionValid = solved;
  if (ErrorNumber != 0 || !UserCode) {
    if (ErrorNumber != 0) ShowEquationError(ErrorNumber, -1, -1, -1);
    // The error has been shown. Left standing, it would count as a failure in later steps that
    // test ErrorNumber.
    ClearError();
    FreeUserCode();
    ok = false;
  }

  XVariable = YVariable = 0;
  CoefficientVars.fill(0);
  if (ok) {
    const std::string upperX = UpperCase(XName), upperY = UpperCase(YName);
    const std::vector<int32_t>& code = UserCode->Code;
    // Walks the postfix code word by word. Words that take an operand are followed by it, and the
    // extra step past the operand keeps it from being read as a code word itself.
    for (size_t i = 0; ok && i + 1 < code.size(); ++i) {
      const int32_t word = code[i];
      if (!TakesOperandWord(word)) continue;
      const int32_t operand = code[++i];
      if (word != tgVariable || !main->HasVariable(operand)) continue;
      const std::string& name = main->Var(operand).UpperName;
      if (name == upperX) {
        XVariable = operand;
      } else if (name == upperY) {
        YVariable = operand;
      } else if (name.size() == 3 && name[0] == 'A' && std::isdigit(static_cast<unsigned char>(name[1])) &&
                 name[2] == '!') {
        // The digit in the name is the index: A3! goes to entry 3. An entry of 0 means that the
        // coefficient does not occur.
        CoefficientVars[static_cast<size_t>(name[1] - '0')] = operand;
      } else {
        // Only x, y and the coefficients may occur. Another variable has no value that belongs to
        // the fit, so the first one found ends the check.
        SetMessageParam(1, main->Var(operand).Name);
        ShowAlert(GetMessageText(kUnrecognized), akErrorOK, true);
        ok = false;
      }
    }
  }
  if (ok) {
    // Packs the digits in use in rising order. Coefficients, StdErrors, the rows of Matrix and the
    // arrays of the iteration all follow these positions, so the list must not change between fit
    // and display.
    CoefficientList.fill(-1);
    CoefficientCount = 0;
    for (int32_t j = 0; j < kMaxCoefficients; ++j)
      if (CoefficientVars[static_cast<size_t>(j)] != 0) CoefficientList[static_cast<size_t>(CoefficientCount++)] = j;
    int32_t message = 0;
    if (XVariable == 0) {
      SetMessageParam(1, XName);
      message = kNoIndependent;
    } else if (YVariable == 0) {
      SetMessageParam(1, YName);
      SetMessageParam(2, XName);
      message = kNoDependent;
    } else if (CoefficientCount == 0) {
      message = kNoParameters;
    }
    if (message != 0) {
      ShowAlert(GetMessageText(message), akErrorOK, true);
      ok = false;
    }
  }
  if (!ok) {
    Focus = "UserEqn";
    UserEqnSelected = true;
    ModalResult = mrNone;
  }
  return ok;
}

// Sums the normal equations for kinds 1 to 4, taking logarithms where they make the equation
// linear: ln y = ln a0 + a1 x for kind 2, ln y = ln a0 + a1 ln x for kind 3, y = a0 + a1 ln x for
// kind 4. For a straight line through (1, 3) and (2, 5) Matrix is 2, 3 / 3, 5 and Rhs is 8, 13,
// which solves to 1 and 2.
void TCurveFitDlg::SetupNormalEquations() {
  FitKind = CheckedTag - 200;
  if (FitKind == 1) Order = SpinDIGTag;
  if (FitKind < 1 || FitKind > 4) return;
  const int32_t size = FitKind == 1 ? Order + 1 : 2;
  for (int32_t i = 0; i < size; ++i) {
    std::fill(Matrix[static_cast<size_t>(i)].begin(), Matrix[static_cast<size_t>(i)].end(), 0);
    Rhs[static_cast<size_t>(i)] = 0;
  }
  const bool logX = FitKind == 3 || FitKind == 4, logY = FitKind == 2 || FitKind == 3;
  for (int32_t k = 0; k < NPoints; ++k) {
    Extended x = (*XValues)[static_cast<size_t>(k)], y = (*YValues)[static_cast<size_t>(k)];
    // A logarithm needs a positive number. One such point ends the fit with an error, which
    // doCurveFit tests before it solves the half-filled sums.
    if ((logX && x <= 0) || (logY && y <= 0)) {
      ErrorNumber = kNegativePower;
      ShowAlert(GetMessageText(kNegativePower), akErrorOK, true);
      return;
    }
    if (logX) x = std::log(x);
    if (logY) y = std::log(y);
    for (int32_t i = 0; i < size; ++i) {
      const Extended xi = IntPower(i, x);
      for (int32_t j = 0; j < size; ++j) Matrix[static_cast<size_t>(i)][static_cast<size_t>(j)] += xi * IntPower(j, x);
      Rhs[static_cast<size_t>(i)] += y * xi;
    }
  }
}

bool TCurveFitDlg::GaussJordan(std::vector<std::vector<Extended>>& a, int32_t size, std::vector<Extended>& b,
                               bool showMessage) {
  if (!GaussJordanSolve(a, size, b, showMessage)) return false;
  // Kinds 2 and 3 were solved for ln a0, so the first result is turned back into a0. Kind 5 passes
  // through unchanged, as there b is a step and not a set of coefficients.
  if (FitKind == 2 || FitKind == 3) {
    b[0] = std::exp(b[0]);
  } else if (FitKind < 1 || FitKind > 5) {
    ThrottledBeep();
  }
  return true;
}

// Moves a value into the bounds of the coefficient at this list position. The result is true on a
// bound as well as beyond it, which lets the final step tell that a solution rests on a bound even
// though the value itself no longer changes.
bool TCurveFitDlg::ClampToBounds(int32_t position, Extended& value) const {
  if (position < 0 || position >= kMaxCoefficients) return false;
  const int32_t number = CoefficientList[static_cast<size_t>(position)];
  const TVariableRec* v = number >= 0 ? MainVariable(CoefficientVars[static_cast<size_t>(number)]) : nullptr;
  if (!v) return false;
  if (value <= v->Lower) {
    value = v->Lower;
    return true;
  }
  if (value >= v->Upper) {
    value = v->Upper;
    return true;
  }
  return false;
}

// The compiled equation reads its coefficients from the model's variables, so they have to be
// stored there before YPredicted can use them for kind 5.
void TCurveFitDlg::SetCoefficientValues(const std::array<Extended, kMaxCoefficients>& a) {
  for (int32_t p = 0; p < CoefficientCount; ++p)
    if (TVariableRec* v = MainVariable(CoefficientVars[static_cast<size_t>(CoefficientList[static_cast<size_t>(p)])]))
      v->Value = a[static_cast<size_t>(p)];
}

// Evaluates the fitted equation at x. Kinds 1 to 4 use Coefficients, whereas kind 5 uses whatever
// the coefficient variables hold at the moment, so trial values work without touching
// Coefficients.
Extended TCurveFitDlg::YPredicted(Extended x) {
  const auto a = [this](int32_t i) { return Coefficients[static_cast<size_t>(i)]; };
  switch (FitKind) {
    case 1: {
      Extended sum = a(0);
      for (int32_t i = 1; i <= Order; ++i) sum += a(i) * IntPower(i, x);
      return sum;
    }
    case 2:
      return a(0) * std::exp(a(1) * x);
    case 3:
      return a(0) * RealPower(x, a(1));
    case 4:
      return a(0) + a(1) * std::log(x);
    case 5: {
      TVariableRec* xv = MainVariable(XVariable);
      TVariableRec* yv = MainVariable(YVariable);
      if (!UserCode || !xv || !yv) return 0;
      TSavedValues saved(XVariable, YVariable);
      xv->Value = x;
      // With y set to 0 the residual of y = f(x) is -f(x), and its negative is the prediction: for
      // y = 2*x at x = 3 the residual is -6 and the result 6.
      yv->Value = 0;
      const Extended residual = EvaluateCode(UserCode, 0);
      // Warnings do not end the fit.
      if (ErrorNumber < 0) ErrorNumber = 0;
      return -residual;
    }
    default:
      return 0;
  }
}

// Gives the prediction at point k and its slope for each coefficient by a difference across the
// present value. It stops at the first error, leaving the remaining slopes unset.
void TCurveFitDlg::ModelAndDerivatives(int32_t k, Extended& y, std::vector<Extended>& dyda) {
  const Extended x = (*XValues)[static_cast<size_t>(k)];
  y = YPredicted(x);
  for (int32_t p = 0; p < CoefficientCount && ErrorNumber == 0; ++p) {
    TVariableRec* v = MainVariable(CoefficientVars[static_cast<size_t>(CoefficientList[static_cast<size_t>(p)])]);
    if (!v) continue;
    const Extended a = v->Value;
    // A coefficient of 2 is tried at 1.99 and 2.01. Near zero a relative step would vanish, so a
    // fixed one is used. After clamping, the division uses the distance really covered, which also
    // keeps the sign right for negative coefficients.
    Extended first = a - 1e-6L, second = a + 1e-6L;
    if (std::fabs(a) > 1e-6L) {
      first = a * 0.995L;
      second = a * 1.005L;
    }
    ClampToBounds(p, first);
    ClampToBounds(p, second);
    // Both trial values on one bound give no slope to divide by.
    if (first == second) {
      // A slope of zero at each point would leave an empty row and make the matrix singular; 1
      // keeps it solvable.
      dyda[static_cast<size_t>(p)] = 1;
      v->Value = a;
      continue;
    }
    v->Value = first;
    const Extended y1 = YPredicted(x);
    v->Value = second;
    const Extended y2 = YPredicted(x);
    // Put back before the next coefficient is varied, so that each slope is taken from the same
    // starting point.
    v->Value = a;
    dyda[static_cast<size_t>(p)] = (y2 - y1) / (second - first);
  }
}

void TCurveFitDlg::ChiSquare(const std::array<Extended, kMaxCoefficients>& a, Extended& chiSquare,
                             std::vector<Extended>& beta, std::vector<std::vector<Extended>>& alpha) {
  const size_t n = static_cast<size_t>(CoefficientCount);
  // The slopes step from the values held by the variables, so the set to be judged is stored there
  // first. It stays there afterwards, even if the caller rejects it.
  SetCoefficientValues(a);
  alpha.assign(kMaxCoefficients, std::vector<Extended>(kMaxCoefficients, 0));
  beta.assign(kMaxCoefficients, 0);
  chiSquare = 0;
  std::vector<Extended> dyda(kMaxCoefficients, 0);
  for (int32_t k = 0; k < NPoints; ++k) {
    Extended ymod = 0;
    ModelAndDerivatives(k, ymod, dyda);
    // The sums are incomplete after an error; callers test ErrorNumber before using them.
    if (ErrorNumber != 0) return;
    const Extended d = (*YValues)[static_cast<size_t>(k)] - ymod;
    for (size_t j = 0; j < n; ++j) {
      // Only the lower half is summed here, as the matrix is symmetric; the loop at the end
      // mirrors it for the solver.
      for (size_t l = 0; l <= j; ++l) alpha[j][l] += dyda[j] * dyda[l];
      beta[j] += dyda[j] * d;
    }
    chiSquare += d * d;
  }
  for (size_t j = 1; j < n; ++j)
    for (size_t l = 0; l < j; ++l) alpha[l][j] = alpha[j][l];
}

void TCurveFitDlg::MarquardtStep(int32_t count, Extended& lambda, Extended& chiSquare, bool final,
                                 std::array<Extended, kMaxCoefficients>& a) {
  const size_t n = static_cast<size_t>(count);
  // A negative lambda marks the first call: the sums are made for the starting values and become
  // the best so far. Later calls depend on these members.
  if (lambda < 0) {
    lambda = 0.001L;
    ChiSquare(a, chiSquare, beta_, alpha_);
    if (ErrorNumber != 0) return;
    bestChiSquare_ = chiSquare;
    trial_ = a;
  }
  // The covariance of the solution is the undamped inverse: a lambda grown by
  // the last rejected steps would shrink every standard error with it.
  const Extended damping = final ? 0 : lambda;
  covariance_ = alpha_;
  // Enlarging the diagonal shortens the step and turns it towards steepest descent; with a small
  // lambda it is nearly the full least-squares step.
  for (size_t j = 0; j < n; ++j) covariance_[j][j] = alpha_[j][j] * (1 + damping);
  // The solver overwrites both its matrix and its right side, so it works on copies. After a
  // rejected step alpha_ and beta_ are needed again with a larger lambda.
  std::vector<Extended> step = beta_;
  if (!GaussJordan(covariance_, count, step, false)) return;
  // The closing call takes no step. It only reports a coefficient held by its bound, the first one
  // found, and hands over the inverse matrix.
  if (final) {
    for (int32_t p = 0; p < count; ++p) {
      Extended value = a[static_cast<size_t>(p)];
      if (!ClampToBounds(p, value)) continue;
      a[static_cast<size_t>(p)] = value;
      const int32_t number = CoefficientList[static_cast<size_t>(p)];
      const TVariableRec* v = MainVariable(CoefficientVars[static_cast<size_t>(number)]);
      // The variable is called a0! and the like; two characters give the name the user typed.
      SetMessageParam(1, v ? v->Name.substr(0, 2) : "a" + std::to_string(number));
      SetMessageParam(2, FormatValue(v ? v->DisplayFormat : TNumberFormat{}, value));
      ShowAlert(GetMessageText(kConstrained), akWarningOK, true);
      break;
    }
    // doCurveFit takes the standard errors from the diagonal of Matrix, for typed equations as for
    // the other kinds.
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) Matrix[i][j] = covariance_[i][j];
    return;
  }
  for (size_t p = 0; p < n; ++p) {
    Extended value = a[p] + step[p];
    // The clamped value is what gets tried, so the search never evaluates a coefficient outside
    // its bounds.
    ClampToBounds(static_cast<int32_t>(p), value);
    step[p] = value - a[p];
    trial_[p] = value;
  }
  Extended trialChiSquare = 0;
  ChiSquare(trial_, trialChiSquare, workBeta_, workAlpha_);
  if (ErrorNumber != 0) return;
  // Written as a negated comparison so that a sum that is not a number also counts as a rejection.
  // The coefficients in a stay, and the tenfold lambda makes the next step shorter.
  if (!(trialChiSquare < bestChiSquare_)) {
    lambda *= 10;
    chiSquare = bestChiSquare_;
    return;
  }
  // The step is accepted. The sums must move along with the coefficients, as the next step is
  // computed from them.
  lambda *= 0.1L;
  bestChiSquare_ = trialChiSquare;
  chiSquare = trialChiSquare;
  alpha_ = workAlpha_;
  beta_ = workBeta_;
  for (size_t p = 0; p < n; ++p) a[p] = trial_[p];
}

// Iterates from the stored guesses until the sum of squares settles, the steps stop helping, the
// limit is passed or the user breaks off. Then it makes the closing call for the inverse matrix
// and stores the result in Coefficients and in the model's variables.
void TCurveFitDlg::NonlinearFit() {
  std::array<Extended, kMaxCoefficients> a{};
  for (int32_t p = 0; p < CoefficientCount; ++p)
    if (const TVariableRec* v = MainVariable(CoefficientVars[static_cast<size_t>(CoefficientList[static_cast<size_t>(p)])]))
      a[static_cast<size_t>(p)] = v->Guess;
  TProgramUnitRec* main = MainProgramUnit();
  TEquationRec* const last = main ? main->LastEquation : nullptr;
  Extended lambda = -1, chiSquare = 0;
  MarquardtStep(CoefficientCount, lambda, chiSquare, false, a);
  int32_t iterations = 0, counter = 0;
  bool stop = false;
  // The comparison lets the count pass the limit by one: with 50 allowed, a fit that runs out
  // leaves with 51, by which the message at the end recognises it.
  while (ErrorNumber == 0 && !stop && iterations <= CurveFitSettings.MaxIterations) {
    ++iterations;
    const Extended old = chiSquare;
    MarquardtStep(CoefficientCount, lambda, chiSquare, false, a);
    if (ErrorNumber != 0) break;
    // Three small improvements mean convergence, and 2n + 1 rejected steps in
    // a row that no step helps any more. A large improvement starts the count
    // anew, or a fit far from its minimum would stop after a few good steps;
    // a rejected step between small improvements keeps their count, or a fit
    // crawling along a flat valley would alternate until the last iteration.
    if (chiSquare < old && old - chiSquare <= CurveFitSettings.StopTolerance * chiSquare) {
      if (counter >= 2) stop = true;
      else counter = std::max(counter, 0) + 1;
    } else if (chiSquare < old) {
      counter = 0;
    } else if (counter <= 0) {
      // Rejections count downwards. With two coefficients the fifth in a row gives -5, which is
      // below -4, and stops the fit. A positive count of small improvements is left as it is.
      --counter;
      if (counter < -2 * CoefficientCount) stop = true;
    }
    PollUserBreak();
    CheckUserAbort();
  }
  // The break check forgets the unit's last equation; the model keeps its own.
  if (main) main->LastEquation = last;
  // The request has been served by ending this fit and must not stop the next calculation.
  AbortRequested = false;
  CurveFitSettings.Iterations = iterations;
  const int32_t error = ErrorNumber;
  // A cancelled fit gets its closing step too. The error is cleared first because the steps test
  // ErrorNumber, and put back afterwards so that the caller still knows of the break.
  if (error == 0 || error == kCancelled) {
    ClearError();
    MarquardtStep(CoefficientCount, lambda, chiSquare, true, a);
    if (ErrorNumber == 0) ErrorNumber = error;
  }
  for (int32_t p = 0; p < kMaxCoefficients; ++p) Coefficients[static_cast<size_t>(p)] = a[static_cast<size_t>(p)];
  // The variables may still hold the last rejected trial, so the accepted values are written back
  // before the statistics use them.
  SetCoefficientValues(a);
  if (ErrorNumber != 0) {
    if (ErrorNumber != kCancelled) ShowEquationError(ErrorNumber, -1, -1, -1);
  } else if (iterations > CurveFitSettings.MaxIterations) {
    ShowAlert(GetMessageText(kIterationsExceeded), akInfoOK, true);
  }
}

// Compares the predictions with the data. For errors of 1, -1 and 2 the bias is 2 / 3 and the rms
// is the root of 6 / 2, about 1.73. Kinds 2 and 3 are also measured in logarithms, the scale in
// which they were fitted.
void TCurveFitDlg::FitStatistics() {
  const int32_t n = NPoints;
  const bool logs = FitKind == 2 || FitKind == 3;
  Extended sumDiff = 0, sumSquares = 0, sumLogSquares = 0, sumY = 0;
  std::vector<Extended> predicted(static_cast<size_t>(std::max(n, 0)));
  for (int32_t k = 0; k < n; ++k) {
    const Extended y = (*YValues)[static_cast<size_t>(k)];
    const Extended p = YPredicted((*XValues)[static_cast<size_t>(k)]);
    predicted[static_cast<size_t>(k)] = p;
    sumDiff += p - y;
    sumSquares += (p - y) * (p - y);
    if (logs) sumLogSquares += (std::log(p) - std::log(y)) * (std::log(p) - std::log(y));
    sumY += logs ? std::log(y) : y;
  }
  // One point leaves nothing to divide by: the statistic is not defined.
  Bias = n > 0 ? sumDiff / n : NotDefinedValue;
  Rms = n > 1 ? std::sqrt(sumSquares / (n - 1)) : NotDefinedValue;
  LogRms = !logs ? 0 : n > 1 ? std::sqrt(sumLogSquares / (n - 1)) : NotDefinedValue;
  // A typed equation gets no R2. It keeps the -1 set by doCurveFit, and the statistics dialog
  // shows the number of iterations in its place.
  if (FitKind == 5 || n < 1) return;
  const Extended mean = sumY / n;
  Extended explained = 0, total = 0;
  for (int32_t k = 0; k < n; ++k) {
    const Extended y = logs ? std::log((*YValues)[static_cast<size_t>(k)]) : (*YValues)[static_cast<size_t>(k)];
    const Extended p = logs ? std::log(predicted[static_cast<size_t>(k)]) : predicted[static_cast<size_t>(k)];
    explained += (p - mean) * (p - mean);
    total += (y - mean) * (y - mean);
  }
  // A percentage: the spread of the predictions about the mean against that of the data. When all
  // y values are equal there is no spread to compare with.
  R2 = total != 0 ? 100 * explained / total : NotDefinedValue;
}

// Runs one complete fit: normal equations or iteration, then statistics, standard errors and the
// text with values. An early return leaves the equation text empty; success shows as ErrorNumber
// 0.
void TCurveFitDlg::doCurveFit() {
  GetSelectedPlotPtr();
  if (!SelectedCurve) return;
  ClearError();
  EqnText.clear();
  R2 = -1;
  SetupNormalEquations();
  if (ErrorNumber != 0) return;
  if (FitKind == 5) {
    NonlinearFit();
    UserEqnVisible = false;
    PaintEqnVisible = true;
    if (ErrorNumber != 0 && ErrorNumber != kCancelled) return;
  } else {
    CoefficientCount = FitKind == 1 ? Order + 1 : 2;
    CoefficientList.fill(-1);
    for (int32_t p = 0; p < CoefficientCount; ++p) CoefficientList[static_cast<size_t>(p)] = p;
    // The solution replaces b in place, which leaves Rhs intact, while Matrix itself is turned
    // into the inverse needed below.
    std::vector<Extended> b = Rhs;
    if (!GaussJordan(Matrix, CoefficientCount, b, true)) return;
    Coefficients = {};
    for (int32_t p = 0; p < CoefficientCount; ++p) Coefficients[static_cast<size_t>(p)] = b[static_cast<size_t>(p)];
  }
  // This may be the cancel number. It is set aside so that the statistics start without an error,
  // and restored only if they raise none of their own.
  const int32_t error = ErrorNumber;
  ClearError();
  FitStatistics();
  StdErrors = {};
  for (int32_t p = 0; p < CoefficientCount; ++p) {
    // In kinds 2 and 3 a1 is a slope of the logarithms, so its error is scaled by the rms taken in
    // logarithms.
    const Extended scale = (FitKind == 2 || FitKind == 3) && p == 1 ? LogRms : Rms;
    const Extended c = Matrix[static_cast<size_t>(p)][static_cast<size_t>(p)];
    // The root of the diagonal element times the rms: 0.04 with an rms of 0.5 gives 0.1. An
    // undefined rms makes the error undefined too.
    StdErrors[static_cast<size_t>(p)] = scale == NotDefinedValue ? NotDefinedValue : SafeSqrt(c) * scale;
  }
  if (ErrorNumber == 0) ErrorNumber = error;
  MakeEqn(true);
}

void TCurveFitDlg::MakePlot() {
  TPlotWindow& window = PlotWindow();
  TPlotRec* plot = window.Current();
  if (!plot || !SelectedCurve) {
    ThrottledBeep();
    return;
  }
  // Starts from a copy so that the new curve keeps the axes and names of its source; symbols,
  // error bars and the link to a table are then reset, as the fitted points have none.
  auto curve = CopyCurve(*SelectedCurve);
  TCurveRec& c = *curve;
  // Packs the fit kind and the source curve's number into one value, which CurveDescription takes
  // apart again: a power fit of a curve with source 2 gives -2998.
  c.Source = static_cast<int16_t>(-1000 * FitKind + SelectedCurve->Source);
  c.Symbol = 0;
  c.Color = 2;
  c.SymbolSize = 6;
  c.SymbolEvery = 1;
  c.AutoUpdate = 0;
  c.LineStyle = lsSolid;
  c.Spline = 0;
  c.LineValue = Real48Of(0);
  c.FirstRow = 1;
  c.NPoints = kFittedPoints;
  c.XErrorBars = c.YErrorBars = 0;
  c.XErrorPlus.clear();
  c.YErrorPlus.clear();
  c.XErrorMinus.clear();
  c.YErrorMinus.clear();
  c.TableNumber = 0;
  c.TableRef = nullptr;
  Extended low = 1e20L, high = -1e20L;
  for (int32_t k = 0; k < NPoints; ++k) {
    low = std::min(low, (*XValues)[static_cast<size_t>(k)]);
    high = std::max(high, (*XValues)[static_cast<size_t>(k)]);
  }
  ClearError();
  c.XValues.assign(kFittedPoints, 0);
  c.YValues.assign(kFittedPoints, 0);
  // For a typed equation the prediction reads the model's variables, which may have changed since
  // the fit.
  SetCoefficientValues(Coefficients);
  for (int32_t i = 1; i <= kFittedPoints && ErrorNumber == 0; ++i) {
    // Spaces the points evenly over the range of the data: the first lies on the lowest x and the
    // last on the highest.
    Extended x = low + (high - low) * (i - 1) / (kFittedPoints - 1);
    Extended y = YPredicted(x);
    // A logarithmic axis cannot show zero or negative values, so they are raised to a small
    // positive one. This comes after the evaluation, which still uses the true x.
    if (c.XLog && x <= 0) x = 0.05L;
    if (c.YLog && y <= 0) y = 0.05L;
    c.XValues[static_cast<size_t>(i - 1)] = x;
    c.YValues[static_cast<size_t>(i - 1)] = y;
  }
  // The new curve is not in the plot yet; it is dropped here and the plot stays as it was.
  if (ErrorNumber != 0) {
    ThrottledBeep();
    return;
  }
  c.CurveNumber = static_cast<int16_t>(plot->Curves.size() + 1);
  const int16_t number = c.CurveNumber;
  plot->Curves.push_back(std::move(curve));
  if (!LegendBox) {
    CurveFitSettings.PlaceOnPlot = false;
    return;
  }
  CurveFitSettings.PlaceOnPlot = true;
  // For the plot shown in the window the frame comes from the window's own settings, for another
  // plot from its record.
  const TShortRect& frame = window.PlotNumber == plot->PlotNumber ? window.Settings.PlotRect : plot->Settings.PlotRect;
  const int32_t left = frame.Left + 30;
  // Labels of successive fits stack below the frame, 12 units apart: if the place at Bottom + 12
  // is taken, the next one tried is Bottom + 24.
  int32_t k = 1;
  auto taken = [&](int32_t top) {
    return std::any_of(plot->TextItems.begin(), plot->TextItems.end(),
                       [&](const auto& t) { return t->TextLeft == left && t->TextTop == top; });
  };
  while (taken(frame.Bottom + 12 * k)) ++k;
  TPlotTextRec* t = window.NewText(plot->PlotNumber, EqnText, 0, number, Preferences.PlotFontFace[1],
                                   static_cast<int16_t>(Preferences.PlotFontSize[1] - 1), 0, 0, 1);
  if (!t) return;
  t->TextLeft = static_cast<int16_t>(left);
  t->TextTop = static_cast<int16_t>(frame.Bottom + 12 * k);
  t->TextRight = t->TextBottom = 999;
}

// Opens the dialog for the current plot and redraws only if it ended with OK. The form called
// through ShowCurveFit has to run FormActivate, as only FormCreate is called here.
void CurveFitCommand() {
  if (!PlotWindow().Current()) return;
  TCurveFitDlg dialog;
  dialog.FormCreate();
  if (ShowCurveFit) ShowCurveFit(dialog);
  if (dialog.ModalResult != mrOK) return;
  TPlotWindow& window = PlotWindow();
  window.Show();
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwPlot)) frame->ShowAndFocus(cwPlot);
  if (window.changed) window.changed();
}

void TcfGuessDlg::FormActivate() {
  HelpContext = 76;
  const double scale = ScreenPixelsPerInch() / 96.0;
  ColWidths = {static_cast<int32_t>(std::lround(50 * scale)), static_cast<int32_t>(std::lround(107 * scale)),
               static_cast<int32_t>(std::lround(107 * scale)), static_cast<int32_t>(std::lround(107 * scale))};
  if (ScreenPixelsPerInch() != 96) ColWidths[3] -= 2;
  Grid.assign(kGridRows, {});
  Grid[0] = {"", "         Guess", "         Lower", "         Upper"};
  for (int32_t r = 1; r < kGridRows; ++r) Grid[static_cast<size_t>(r)][0] = "    a" + std::to_string(r - 1);
  const TNumberFormat four{fkExponential, 4};
  for (int32_t p = 0; p < fit_.CoefficientCount; ++p) {
    const int32_t number = fit_.CoefficientList[static_cast<size_t>(p)];
    // The grid has rows for a0 to a6 only; a coefficient with a higher digit is not listed. Number
    // 3 goes to row 4.
    if (number < 0 || number >= kGridRows - 1) continue;
    const TVariableRec* v = MainVariable(fit_.CoefficientVars[static_cast<size_t>(number)]);
    if (!v) continue;
    auto& row = Grid[static_cast<size_t>(number + 1)];
    row[1] = "  " + NumberToText(four, v->Guess);
    row[2] = "  " + NumberToText(four, v->Lower);
    row[3] = "  " + NumberToText(four, v->Upper);
  }
  MaxIt = std::to_string(CurveFitSettings.MaxIterations);
  Tol = NumberToText(TNumberFormat{fkExponential, 3}, CurveFitSettings.StopTolerance);
  Caption = TrimBoth(CurveFitSettings.UserEquation);
}

// Reads guesses and bounds from the grid into the model's variables, then the iteration limit and
// the tolerance. Any refusal leaves ModalResult at mrNone with the focus on the field at fault.
void TcfGuessDlg::OKBtnClick() {
  bool ok = true;
  ModalResult = mrNone;
  Focus.clear();
  auto refuse = [&](int32_t row, int32_t col) {
    ThrottledBeep();
    ok = false;
    SelectedRow = row;
    SelectedCol = col;
    Focus = "Grid";
  };
  for (int32_t r = 1; r < kGridRows; ++r) {
    const int32_t number = r - 1;
    if (!fit_.CoefficientInUse(number)) continue;
    TVariableRec* v = MainVariable(fit_.CoefficientVars[static_cast<size_t>(number)]);
    if (!v) continue;
    auto& row = Grid[static_cast<size_t>(r)];
    bool all = true;
    // In the order of the grid's columns. Each readable field is stored at once, so values from
    // good rows remain even if a later row is refused.
    Extended* fields[] = {&v->Guess, &v->Lower, &v->Upper};
    for (int32_t c = 1; c <= 3; ++c) {
      bool readable = false;
      const Extended value = TextToNumber(WithoutLeadingBlanks(row[static_cast<size_t>(c)]), readable);
      if (!readable) {
        refuse(r, c);
        all = false;
        break;
      }
      *fields[c - 1] = value;
    }
    // Once a row has been refused, later rows are still read but no longer compared with their
    // bounds, so at most one alert appears.
    if (!all || !ok) continue;
    // The guess may lie on a bound. The negated form also refuses values that cannot be compared.
    if (!(v->Lower <= v->Guess && v->Guess <= v->Upper)) {
      refuse(r, 1);
      SetMessageParam(1, v->Name.substr(0, 2));
      SetMessageParam(2, WithoutLeadingBlanks(row[1]));
      SetMessageParam(3, WithoutLeadingBlanks(row[2]));
      SetMessageParam(4, WithoutLeadingBlanks(row[3]));
      ShowAlert(GetMessageText(kGuessOutside), akErrorOK, true);
    }
  }
  if (!ok) return;
  int64_t iterations = 0;
  bool readable = false;
  TextToInteger(TrimBoth(MaxIt), iterations, readable);
  // The upper limit makes the conversion to 32 bits below exact. The limit is stored even if the
  // tolerance is then refused.
  if (!readable || iterations < 2 || iterations > INT32_MAX) {
    Focus = "MaxIt";
    ThrottledBeep();
    return;
  }
  CurveFitSettings.MaxIterations = static_cast<int32_t>(iterations);
  const Extended tolerance = TextToNumber(TrimBoth(Tol), readable);
  if (!readable) {
    Focus = "tol";
    ThrottledBeep();
    return;
  }
  CurveFitSettings.StopTolerance = tolerance;
  ModalResult = mrOK;
}

// Fills the dialog from the results of the last fit, which it reads through fit_ without computing
// anything; it is therefore opened after a fit only.
void TCFStatsDlg::FormActivate() {
  HelpContext = 75;
  NoPts = "No. points = " + std::to_string(fit_.NPoints);
  Rms = "rms = " + StatisticText(fit_.Rms, 5);
  Bias = "bias = " + StatisticText(fit_.Bias, 5);
  // An R^2 of 0 (a constant fitted to its mean) is still an R^2, not an iteration count.
  if (fit_.FitKind != 5 && (fit_.R2 >= 0 || fit_.R2 == NotDefinedValue)) {
    R2 = R2Text(fit_.R2);
  } else {
    R2 = "No. iterations = " + std::to_string(CurveFitSettings.Iterations);
  }
  const double scale = ScreenPixelsPerInch() / 96.0;
  DefaultRowHeight = static_cast<int32_t>(std::lround(20 * scale));
  ColWidths = {static_cast<int32_t>(std::lround(52 * scale)), static_cast<int32_t>(std::lround(108 * scale)),
               static_cast<int32_t>(std::lround(108 * scale))};
  Grid.assign(kGridRows, {});
  Grid[0] = {"", "         Value", "     Std. Error"};
  for (int32_t r = 1; r < kGridRows; ++r) Grid[static_cast<size_t>(r)][0] = "    a" + std::to_string(r - 1);
  for (int32_t p = 0; p < fit_.CoefficientCount; ++p) {
    const int32_t number = fit_.CoefficientList[static_cast<size_t>(p)];
    if (number < 0 || number >= kGridRows - 1) continue;
    // Rows follow the coefficient's number while the values follow its list position, so an unused
    // coefficient leaves a gap in the grid.
    auto& row = Grid[static_cast<size_t>(number + 1)];
    row[1] = "  " + StatisticText(fit_.Coefficients[static_cast<size_t>(p)], 7);
    row[2] = "  " + StatisticText(fit_.StdErrors[static_cast<size_t>(p)], 7);
  }
}

void TCFStatsDlg::GridMouseUp() {
  // Selecting more than a single cell switches the copy box on; OK copies only when it is set.
  if (SelLeft != SelRight || SelTop != SelBottom) Clipbox = true;
}

// Joins the selected cells with tabs between columns and carriage returns between rows. Two full
// rows give value, tab, error, return, value, tab, error. Rows of coefficients that do not occur
// in the fit are passed over.
std::string TCFStatsDlg::SelectionText() const {
  std::string text;
  for (int32_t p = 0; p < fit_.CoefficientCount; ++p) {
    const int32_t row = fit_.CoefficientList[static_cast<size_t>(p)] + 1;
    if (row < SelTop || row > SelBottom || row >= kGridRows) continue;
    // With only the value column selected, each row ends in a tab; it becomes the row separator
    // once another row follows.
    if (!text.empty() && text.back() == '\t') text.back() = '\r';
    if (SelLeft == 1) text += Grid[static_cast<size_t>(row)][1] + "\t";
    if (SelRight == 2) text += Grid[static_cast<size_t>(row)][2] + "\r";
  }
  // Lines are joined, not ended, by their separator.
  if (!text.empty() && (text.back() == '\t' || text.back() == '\r')) text.pop_back();
  return text.substr(0, 255);
}

void TCFStatsDlg::OKBtnClick() {
  if (!Clipbox) return;
  Platform().SetClipboardText(SelectionText());
}

}  // namespace ombrel
