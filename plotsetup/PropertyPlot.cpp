/*
 * Builds property diagrams of a fluid (T-s, T-v, P-v, P-h, h-s, T-h) and psychrometric charts from
 * a dialog's fields. Choosing a fluid or diagram makes a temporary substance that proposes values
 * for two families of lines. OK reads and checks the fields, makes the substance again, and turns
 * each line's points into a curve of one new plot. The axes are then scaled to the data, and only
 * after that are the value labels placed, since their pixels come from the scale of the plot's
 * first curve. The last accepted choices live in globals, so that a reopened dialog can restore
 * them.
 */
#include "plotsetup/PropertyPlot.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "plots/PlotWindow.h"
#include "properties/SubstanceFactory.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

// A zero-based position in the fluid list, not an index into FluidTable; -1 means that nothing is
// remembered.
int32_t LastPropPlotSubstance = -1;
uint8_t LastPropPlotType = 0;
std::array<bool, 6> PropPlotFirstChecks{}, PropPlotSecondChecks{};
std::array<std::string, 6> PropPlotFirstTexts, PropPlotSecondTexts;
bool ShowQualityLines = false;
bool PropPlotDialogOpen = false;
std::function<TModalResult(TPropPlotDlg&)> ShowPropPlotDlg;

// Remembered values are plain texts without units. Forgetting the fluid when units change makes
// FormActivate keep the fresh proposals instead of putting old-unit numbers back; the remembered
// diagram type survives.
void InstallPropertyPlotHooks() {
  UnitSettingsStoredHook = [] { LastPropPlotSubstance = -1; };
}

namespace {

// Marks in a label's coordinates: 9999 is a point not set, and 9900 in X2 asks for a vertical
// label. PlaceValueLabel tells both from a real second point by testing X2 against 9000, so keep
// them above that.
constexpr Extended kNoPoint = 9999;
constexpr Extended kVertical = 9900;
constexpr int32_t kNoPixel = -999;

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }
std::string LeftTrim(const std::string& s) {
  const size_t at = s.find_first_not_of(' ');
  return at == std::string::npos ? std::string() : s.substr(at);
}
std::string Auto(Extended v) { return FormatValue(TNumberFormat{fkAutomatic, 3}, v); }
std::string Fixed1(Extended v) { return NumberToText(TNumberFormat{fkFixed, 1}, v); }
int32_t TextWidth(const std::string& s) { return DisplayCharWidth * static_cast<int32_t>(s.size()); }

// The first-family tags 1..6 and the second's 11..16, and the form's edit-box names.
constexpr std::array<int32_t, 12> kTags = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};
// The boxes' numbers do not follow the tags in the first family: tag 5 is Edit9 and tag 6 is
// Edit10, while tags 11 to 16 carry their own number, so no two tags share a name.
std::string EditName(int32_t tag) {
  static constexpr int32_t kFirst[] = {1, 2, 3, 4, 9, 10};
  return "Edit" + std::to_string(tag <= 6 ? kFirst[tag - 1] : tag);
}

// Type word of the macro line, by plot type.
constexpr const char* kTypeWords[] = {"TS", "TV", "PV", "PH", "PSY", "HS", "TH"};
constexpr const char* kTitlePrefixes[] = {"T-s: ", "T-v: ", "P-v: ", "P-h: ", "", "h-s: ", "T-h: "};
// Quality values of each diagram, and which axes are logarithmic (X, Y).
constexpr std::array<std::array<Extended, 4>, 7> kQualities = {{
    {0.2L, 0.4L, 0.6L, 0.8L}, {0.05L, 0.1L, 0.2L, 0.5L}, {0.05L, 0.1L, 0.2L, 0.5L}, {0.2L, 0.4L, 0.6L, 0.8L},
    {0.2L, 0.4L, 0.6L, 0.8L}, {0.4L, 0.6L, 0.8L, 0.9L}, {0.2L, 0.4L, 0.6L, 0.8L}}};
// Indexed by plot type in the order of kTypeWords. Specific volume is logarithmic as X on T-v and
// P-v, and pressure as Y on P-v and P-h.
constexpr bool kLogX[] = {false, true, true, false, false, false, false};
constexpr bool kLogY[] = {false, false, true, true, false, false, false};

Extended Power10(Extended e) { return std::pow(10.0L, e); }
Extended Trunc(Extended x) { return std::trunc(x); }

// The plot's frame: the working copy of the plot shown.
const TShortRect& Frame() { return PlotWindow().Settings.PlotRect; }

// Divisions of a scale run over `x` steps.
int16_t ChooseAxisDivisions(Extended x) {
  // Finds a count from 9 down to 3 that splits the steps evenly, after scaling them up to at least
  // 10. Four steps become 40, which 9 does not divide but 8 does, so 8 divisions; five become 50,
  // which gives 5. Zero, negative, infinite or indivisible input gives 5.
  if (!(x > 0) || !std::isfinite(x)) return 5;
  for (int i = 0; i < 30 && x < 10 - 1e-9L; ++i) x *= 10;
  for (int32_t n = 9; n >= 3; --n)
    if (std::fabs(n * static_cast<Extended>(RoundHalfEven(x / n)) - x) <= 1e-6L) return static_cast<int16_t>(n);
  return 5;
}

int16_t ChooseAxisDigits(Extended range, int32_t divisions) {
  // Decimals follow the rounded power of ten of one interval: 0.2 has log10 -0.7, rounded to -1,
  // which gives 2 decimals; 2 gives 1 decimal and 50 gives none. The range must be above zero, as
  // its logarithm is taken.
  const Extended r = static_cast<Extended>(RoundHalfEven(std::log10(range / divisions)));
  return static_cast<int16_t>(r <= 0 ? 1 - r : 0);
}

}  // namespace

TPropPlotDlg::TPropPlotDlg() {
  // The edits_ array owns the boxes and the lines borrow plain pointers to them. Tags 7 to 10 get
  // no box here, so code that uses Line(tag).Edit must keep to 1..6 and 11..16.
  for (int32_t tag : kTags) {
    edits_[static_cast<size_t>(tag)] = std::make_unique<TDialogEdit>(EditName(tag), &Focus);
    lines_[static_cast<size_t>(tag)].Edit = edits_[static_cast<size_t>(tag)].get();
  }
}

TPropPlotDlg::~TPropPlotDlg() = default;

TPropPlotDlg::TFamilyLine& TPropPlotDlg::Line(int32_t tag) {
  return lines_[static_cast<size_t>(std::clamp(tag, 1, 16))];
}
const TPropPlotDlg::TFamilyLine& TPropPlotDlg::Line(int32_t tag) const {
  return lines_[static_cast<size_t>(std::clamp(tag, 1, 16))];
}

void TPropPlotDlg::FormCreate() {
  PropPlotDialogOpen = true;
  HelpContext = 71;
  ListPosition = 0;
  PlotType = ptTS;
}

void TPropPlotDlg::FormDestroy() {
  PropPlotDialogOpen = false;
  DisposeSubstance();
}

// Translates a one-based alphabetical position into an index of FluidTable by searching it.
// Entries start at 1, so 0 is free to mean not found, and callers test for an index above 0 before
// reading the table.
int32_t TPropPlotDlg::SubAlpha(int32_t n) {
  const int32_t last = std::min<int32_t>(FluidCount, static_cast<int32_t>(FluidTable.size()) - 1);
  for (int32_t i = 1; i <= last; ++i)
    if (FluidTable[static_cast<size_t>(i)].AlphabeticalPosition == n) return i;
  return 0;
}

void TPropPlotDlg::FormActivate() {
  Platform().SetCursor(TCursorKind::Normal);
  ListBox1.clear();
  for (int32_t n = 1; n <= FluidCount; ++n) {
    const int32_t index = SubAlpha(n);
    // The handlers take list row r for alphabetical position r + 1. That holds as long as the
    // positions run without gaps, because a position not found adds no row.
    if (index > 0) ListBox1.push_back({FluidTable[static_cast<size_t>(index)].Name, index});
  }
  ListBox1Index = LastPropPlotSubstance < 0 ? 0 : LastPropPlotSubstance;
  if (ListBox1Index >= static_cast<int32_t>(ListBox1.size())) ListBox1Index = 0;
  CheckedTypeTag = LastPropPlotType + 1;
  PlotType = LastPropPlotType <= ptTH ? LastPropPlotType : static_cast<uint8_t>(ptTS);
  // This fills all boxes with proposals for the fluid and type, so it must run before the
  // remembered texts are put back below; the other way round they would be overwritten.
  ListBox1Click();
  if (LastPropPlotSubstance >= 0) {
    for (int32_t k = 1; k <= 6; ++k) {
      TFamilyLine& first = Line(k);
      first.Checked = PropPlotFirstChecks[static_cast<size_t>(k - 1)];
      // Only a checked line gets its text back. An unchecked one is emptied, which also removes
      // the proposal just placed there.
      first.Edit->Value = first.Checked ? PropPlotFirstTexts[static_cast<size_t>(k - 1)] : std::string();
      TFamilyLine& second = Line(k + 10);
      second.Checked = PropPlotSecondChecks[static_cast<size_t>(k - 1)];
      second.Edit->Value = second.Checked ? PropPlotSecondTexts[static_cast<size_t>(k - 1)] : std::string();
    }
  }
  FixReference();
}

// Replaces the dialog's one substance. On failure it disposes of whatever was made and returns
// false, so callers need no cleanup; on success the caller must call DisposeSubstance when its
// calculations are done.
bool TPropPlotDlg::MakeSubstance(int32_t fluidIndex) {
  DisposeSubstance();
  ClearError();
  // No state a real fluid solved before may stand for one of the plot's.
  ResetRealFluidStateValues();
  NewSubstance(fluidIndex, Substance);
  if (ErrorNumber > 0 || !Substance) {
    DisposeSubstance();
    return false;
  }
  ClearError();
  Substance->Quiet = 0;
  return true;
}

void TPropPlotDlg::ShowTypeButtons(bool types) {
  // The psychrometric chart has no choice of type but needs a pressure, a temperature range and
  // the Mollier option, so the two sets of controls are shown in turn, not together.
  PlotTypeGBVisible = types;
  PressureGBVisible = TemperatureGBVisible = MollierCBVisible = !types;
}

// Sets which diagrams and options the fluid allows, then asks a temporary substance for sensible
// line values and writes them into the boxes. Whatever the user typed is lost, also when only the
// type changed. If the substance cannot be made, it beeps and leaves the boxes as they were.
void TPropPlotDlg::ListBox1Click() {
  PreviousListPosition = ListPosition;
  ListPosition = std::max(ListBox1Index, 0);
  const int32_t index = SubAlpha(ListPosition + 1);
  const int32_t kind = index > 0 ? FluidTable[static_cast<size_t>(index)].Kind : skPlaceholder;
  auto toTS = [&] {
    PlotType = ptTS;
    CheckedTypeTag = 1;
  };
  switch (kind) {
    case skIdealGas:
      SubstanceClass = 1;
      if (PlotType == ptPsychrometric || PlotType == ptTH) toTS();
      THBEnabled = false;
      doQualityBVisible = false;
      GroupBox2Visible = true;
      break;
    case skRealFluid:
    case skHighAccuracy:
    case -3:
      SubstanceClass = 2;
      // T-h is offered only to the kinds below zero in this group. When another fluid is chosen
      // while T-h is set, the type falls back to T-s, so a disabled button is not left chosen.
      if (kind < 0) {
        THBEnabled = true;
      } else {
        THBEnabled = false;
        if (PlotType == ptTH) toTS();
      }
      if (PlotType == ptPsychrometric) toTS();
      doQualityBVisible = true;
      doQualityBChecked = ShowQualityLines;
      doQualityBCaption = "Show lines of constant quality";
      GroupBox2Visible = true;
      break;
    case skMoistAir:
      SubstanceClass = 3;
      // Moist air has this one chart and overrides any type asked for. The ideal gas and real
      // fluid cases turn a leftover psychrometric type back into T-s.
      PlotType = ptPsychrometric;
      doQualityBVisible = true;
      doQualityBChecked = true;
      doQualityBCaption = "Show lines of constant rel. humidity";
      // The chart's lines of constant specific volume are the second family.
      GroupBox2Visible = true;
      break;
    default: break;
  }
  ClearError();
  FixReference();
  if (!MakeSubstance(index)) {
    ThrottledBeep();
    return;
  }
  // Evenly spaced fractions from 1/7 to 6/7 go in, and the proposed values are read back from the
  // same array, with n as the number to use.
  for (size_t k = 0; k < 6; ++k) FirstValues[k] = (k + 1) / 7.0L;
  std::vector<Extended> x, y;
  int32_t n = 0, count = 0;
  // In these codes the tens digit is the diagram, which is the plot type plus one, and the last
  // digit says what is wanted: 10 asks for the T-s proposals and 15 for its second family. The
  // curves use 1 to 4 and 6 as last digits.
  Substance->PropPlotData((PlotType + 1) * 10, n, FirstValues, count, x, y);
  DefaultCount = std::clamp(n, 0, 6);

  std::string firstCaption, secondCaption;
  int32_t firstKind = 1, secondKind = 5, secondCode = 0;
  switch (PlotType) {
    case ptTS: firstCaption = "P =", firstKind = 2, secondCaption = "v=", secondKind = -6, secondCode = 15; break;
    case ptPV: firstCaption = "T =", firstKind = 1, secondCaption = "s=", secondKind = 5, secondCode = 35; break;
    case ptPH: firstCaption = "T =", firstKind = 1, secondCaption = "s=", secondKind = 5, secondCode = 45; break;
    case ptTV:
    // T-h has no second-family code of its own here: it shares the T-v case and asks with 25.
    case ptTH: firstCaption = "P =", firstKind = 2, secondCaption = "s =", secondKind = 5, secondCode = 25; break;
    case ptHS: firstCaption = "P =", firstKind = 2; break;
    case ptPsychrometric: firstCaption = "wb=", firstKind = 1, secondCaption = "v=", secondKind = -6; break;
    default: break;
  }
  ShowTypeButtons(PlotType != ptPsychrometric);
  for (int32_t k = 11; k <= 16; ++k) {
    Line(k).Caption = secondCaption;
    Line(k).UnitLabel = SUnits(secondKind);
  }
  auto showSecond = [&](int32_t count2, bool round) {
    for (int32_t k = 1; k <= 6; ++k) {
      TFamilyLine& line = Line(k + 10);
      if (k <= count2) {
        // A reference, so that rounding changes the stored value together with the text shown.
        Extended& v = SecondValues[static_cast<size_t>(k - 1)];
        if (round) v = RoundToSignificant(2, v);
        line.Edit->Value = Auto(v);
        line.Checked = true;
      } else {
        line.Edit->Value.clear();
        line.Checked = false;
      }
    }
  };
  if (PlotType == ptHS) {
    GroupBox2Visible = false;
    showSecond(0, false);
  } else if (PlotType == ptPsychrometric) {
    const bool english = EnglishUnits(UnitSettings), molar = MolarUnits(UnitSettings);
    PressureUnits = SUnits(2);
    const std::string t = SUnits(1);
    // SUnits puts a space before the bracket to follow a name or number; a label standing alone
    // drops it.
    TempUnits1 = TempUnits2 = t.empty() ? t : t.substr(1);
    // Slots 7, 8 and 9 of FirstValues are not line values on this chart: they carry the low
    // temperature, the high temperature and the pressure. OKBtnClick writes the same slots and
    // PsychrometricSequence passes them on.
    TLowEB.Value = Fixed1(FirstValues[7]);
    THighEB.Value = Fixed1(FirstValues[8]);
    PressureV.Value = Fixed1(FirstValues[9]);
    for (size_t k = 0; k < 6; ++k) {
      // Proposed specific volumes: 13 to 15.5 in steps of 0.5 in English units, otherwise 0.8 to
      // 0.925 in steps of 0.025. Molar units multiply them, so 0.8 becomes 23.2.
      Extended v = english ? 13.0L + 0.5L * k : 0.8L + 0.025L * k;
      if (molar) v *= 29;
      SecondValues[k] = v;
    }
    showSecond(6, false);
  } else {
    for (size_t k = 0; k < 6; ++k) SecondValues[k] = (k + 1) / 7.0L;
    int32_t n2 = 6;
    Substance->PropPlotData(secondCode, n2, SecondValues, count, x, y);
    showSecond(std::clamp(n2, 0, 6), true);
  }
  // The substance was needed only for the proposals. DiagramSequence and PsychrometricSequence
  // each make their own, with the units and reference state then in force.
  DisposeSubstance();
  for (int32_t k = 1; k <= 6; ++k) {
    TFamilyLine& line = Line(k);
    line.Caption = firstCaption;
    line.UnitLabel = SUnits(firstKind);
    if (k <= DefaultCount) {
      Extended& v = FirstValues[static_cast<size_t>(k - 1)];
      // Large values are rounded more coarsely: 357 is cut to 350, 57.3 goes up to 60 by the steps
      // of five above 20, and 12.34 becomes 12.3.
      v = RoundToSignificant(v >= 100 ? 1 : v >= -100 ? 2 : 3, v);
      line.Edit->Value = Auto(v);
      line.Checked = true;
    } else {
      line.Edit->Value.clear();
      line.Checked = false;
    }
  }
  Platform().SetCursor(TCursorKind::Normal);
}

// The type is only a request: ListBox1Click rebuilds the proposals for it and may replace it when
// the fluid does not allow it.
void TPropPlotDlg::TypeClick(uint8_t type) {
  PlotType = type;
  CheckedTypeTag = type + 1;
  ListBox1Click();
}

void TPropPlotDlg::PHBClick() {
  GroupBox2Visible = true;
  TypeClick(ptPH);
}

void TPropPlotDlg::ToggleFamily(int32_t firstTag) {
  const int32_t mouseY = firstTag == 1 ? GroupBox1MouseY : GroupBox2MouseY;
  if (mouseY > 10) return;
  auto filled = [&](int32_t tag) { return !LeftTrim(Line(tag).Edit->Value).empty(); };
  int32_t decider = 0;
  for (int32_t tag = firstTag; tag < firstTag + 6 && !decider; ++tag)
    if (filled(tag)) decider = tag;
  if (!decider) return;
  const bool state = !Line(decider).Checked;
  for (int32_t tag = firstTag; tag < firstTag + 6; ++tag) Line(tag).Checked = filled(tag) && state;
  std::string& caption = firstTag == 1 ? GroupBox1Caption : GroupBox2Caption;
  // The second character of the caption serves as the check mark, so a caption must keep that
  // place free.
  if (caption.size() >= 2) caption[1] = state ? 'X' : ' ';
}

void TPropPlotDlg::EditMouseDown(int32_t tag) { Line(tag).Checked = true; }

void TPropPlotDlg::EditExit(int32_t tag) {
  // OKBtnClick converts the text of each checked first-family line and refuses one that is no
  // number, so a box left blank is unchecked here.
  if (LeftTrim(Line(tag).Edit->Value).empty()) Line(tag).Checked = false;
}

// The choice is kept outside the dialog, and ListBox1Click reads it back for real fluids. Moist
// air sets the box itself without touching this stored choice.
void TPropPlotDlg::doQualityBClick() { ShowQualityLines = doQualityBChecked; }

void TPropPlotDlg::FixReference() {
  const int32_t index = SubAlpha(ListPosition + 1);
  if (index > 0 && FluidTable[static_cast<size_t>(index)].Kind == skHighAccuracy) {
    ReferenceBoxVisible = true;
    ReferenceListIndex = FluidTable[static_cast<size_t>(index)].ReferenceState;
  } else {
    ReferenceBoxVisible = false;
  }
}

void TPropPlotDlg::ReferenceListChange(int32_t index) {
  // The table entry must be written before ListBox1Click runs, because FixReference reads the
  // list's index back from it and the new proposals are computed from the new reference state.
  ClearCompiledEquations();
  ReferenceListIndex = std::clamp(index, 0, 3);
  const int32_t fluid = SubAlpha(ListPosition + 1);
  if (fluid > 0) FluidTable[static_cast<size_t>(fluid)].ReferenceState = static_cast<uint8_t>(ReferenceListIndex);
  ResetRealFluidStateValues();
  ListBox1Click();
}

void TPropPlotDlg::FluidInfoClick() {
  const int32_t index = SubAlpha(ListPosition + 1);
  if (index <= 0) return;
  const int32_t topic = FluidTable[static_cast<size_t>(index)].HelpContext;
  if (topic > 0) {
    // The sign selects the source: above zero is a help topic, below zero counts into the user
    // descriptions, so -1 is the first entry. Zero shows nothing.
    if (openHelp) openHelp(topic);
  } else if (topic < 0 && static_cast<int32_t>(UserFluidDescriptions.size()) >= -topic) {
    ShowAlert(UserFluidDescriptions[static_cast<size_t>(-topic - 1)], akInfoOK, false);
  }
}

// ----- units and rounding

int32_t TPropPlotDlg::SUnits(int32_t kind, std::string& text, int32_t digits) {
  const TUnitSettingsRec& u = UnitSettings;
  const bool english = EnglishUnits(u), molar = MolarUnits(u);
  const std::string energy = KilojouleUnits(u) ? "kJ" : "J";
  // Two results come back: the bracketed unit in text and the number of decimals as the return
  // value. A kind without a unit, such as the 7 used for bare labels, leaves the text empty and
  // returns the digits passed in.
  text.clear();
  // The sign matters only for kind 6: 6 writes the cubed unit with the plot text's codes for
  // raised characters, and -6 writes plain ft3 or m3 for the form and the value labels.
  const bool coded = kind > 0;
  switch (std::abs(kind)) {
    case 1:
      text = english ? (AbsoluteTemperatures(u) ? " [R]" : " [\xB0" "F]") : (AbsoluteTemperatures(u) ? " [K]" : " [\xB0" "C]");
      return 0;
    case 2:
      if (english) {
        // The comma expression stores the unit first and then returns the number after it.
        if (PressureChoice(u) == 1) return text = " [atm]", 2;
        return text = " [psia]", 1;
      }
      switch (PressureChoice(u)) {
        case 1: return text = " [bar]", 2;
        case 2: return text = " [Pa]", 0;
        case 3: return text = " [MPa]", 3;
        default: return text = " [kPa]", 0;
      }
    case 3:
      if (english) text = molar ? " [Btu/lbmol]" : " [Btu/lb\\dm\\]";
      else text = " [" + energy + (molar ? "/kmol]" : "/kg]");
      return 0;
    case 5:
      if (english) text = molar ? " [Btu/lbmol-R]" : " [Btu/lbm-R]";
      else text = " [" + energy + (molar ? "/kmol-K]" : "/kg-K]");
      // Entropy in joules has numbers a thousand times those in kilojoules, so it needs no
      // decimals; the other units get three.
      return !english && !KilojouleUnits(u) ? 0 : 3;
    case 6:
      if (coded) text = english ? (molar ? " [ft\\u3\\/lbmol]" : " [ft\\u3\\/lb\\dm\\]") : (molar ? " [m\\u3\\/kmol]" : " [m\\u3\\/kg]");
      else text = english ? (molar ? " [ft3/lbmol]" : " [ft3/lbm]") : (molar ? " [m3/kmol]" : " [m3/kg]");
      return 3;
    case 13: return 4;
    case 14: return 2;
    default: return digits;
  }
}

std::string TPropPlotDlg::SUnits(int32_t kind) {
  std::string text;
  SUnits(kind, text);
  return text;
}

// Cuts the value down to a step of 10 to the power c - n, then raises results above 20 to a
// multiple of 5. With n = 2, 0.1429 becomes 0.14, while 47 stays 47 at first and ends as 50. Zero
// and values that are not finite come back unchanged, and the sign is kept.
Extended TPropPlotDlg::RoundToSignificant(int32_t n, Extended x) {
  if (x == 0 || !std::isfinite(x)) return x;
  const Extended a = std::fabs(x);
  const Extended c = Trunc(std::log10(a));
  const Extended d = Power10(c - n);
  // The small addend keeps a quotient that lands just under a whole number, such as 13.9999999,
  // from being cut to 13.
  Extended h = d * Trunc(a / d + 1e-6L);
  if (h > 20) h = 5 * Trunc((h + 4.9L) / 5);
  if (h <= 0) h = a;
  return x < 0 ? -h : h;
}

// ----- OK

void TPropPlotDlg::RejectEdit(TDialogEdit& box) {
  box.SetFocus();
  box.SelectAll();
  ModalResult = mrNone;
  ThrottledBeep();
}

// Collects the checked, non-blank lines. Values stay at their own place while SecondPositions
// lists the places used: with boxes 2 and 5 filled it holds 2 and 5, and the values are in
// SecondValues[1] and [4]. A hidden group counts as no lines; text that is no number returns
// false.
bool TPropPlotDlg::ReadSecondFamilyValues() {
  SecondCount = 0;
  if (!GroupBox2Visible) return true;
  for (int32_t k = 1; k <= 6; ++k) {
    TFamilyLine& line = Line(k + 10);
    const std::string text = LeftTrim(line.Edit->Value);
    if (!line.Checked || text.empty()) continue;
    bool ok = false;
    Extended v = TextToNumber(text, ok);
    if (!ok) {
      if (!BatchMode && !MacroWindowRunning) RejectEdit(*line.Edit);
      return false;
    }
    // Molar volumes are left as typed because the rounding moves numbers above 20 to multiples of
    // five: 23.2 would become 25. Mass-based volumes are far smaller and keep their decimals.
    if (Psychrometric() && !MolarUnits(UnitSettings)) v = RoundToSignificant(EnglishUnits(UnitSettings) ? 2 : 3, v);
    SecondValues[static_cast<size_t>(k - 1)] = v;
    SecondPositions[static_cast<size_t>(SecondCount++)] = k;
  }
  return true;
}

// Works in fixed order: read and check all fields, draw the curves, place labels and title, then
// remember the choices and record the macro line. A refused field returns before the plot window
// is touched, with ModalResult still mrNone.
void TPropPlotDlg::OKBtnClick() {
  Platform().SetCursor(TCursorKind::Hourglass);
  ModalResult = mrNone;
  macroLine_.clear();
  const int32_t position = ListPosition;
  const int32_t fluidIndex = SubAlpha(position + 1);
  // In a batch run or a macro nobody can correct the box, so there is no beep or focus change, and
  // the result left at mrNone is the only sign of the refusal.
  auto refuse = [&](TDialogEdit& box) {
    if (!BatchMode && !MacroWindowRunning) RejectEdit(box);
    Platform().SetCursor(TCursorKind::Normal);
  };
  firstCount_ = 0;
  std::string firstTexts;
  for (int32_t k = 1; k <= 6; ++k) {
    TFamilyLine& line = Line(k);
    if (!line.Checked) continue;
    bool ok = false;
    const Extended v = TextToNumber(line.Edit->Value, ok);
    if (!ok) return refuse(*line.Edit);
    FirstValues[static_cast<size_t>(k - 1)] = v;
    ++firstCount_;
    firstTexts += line.Edit->Value + " ";
  }
  std::string macro;
  if (MacroRecording) {
    const std::string name = fluidIndex > 0 ? FluidTable[static_cast<size_t>(fluidIndex)].Name : std::string();
    // The cut at 39 leaves 30 characters for the fluid's name after the nine of the command word
    // and its space.
    macro = Cut("PropPlot " + name, 39) + " ";
  }
  if (Psychrometric()) {
    bool ok = false;
    FirstValues[9] = TextToNumber(PressureV.Value, ok);
    if (!ok) return refuse(PressureV);
    FirstValues[7] = TextToNumber(TLowEB.Value, ok);
    if (!ok) return refuse(TLowEB);
    FirstValues[8] = TextToNumber(THighEB.Value, ok);
    // An empty or reversed temperature range is refused here, since the chart runs from the low to
    // the high temperature.
    if (!ok || FirstValues[8] <= FirstValues[7]) return refuse(THighEB);
  }
  // The second family is read before anything is drawn, so that a refused
  // value leaves no half-made plot behind.
  if (!ReadSecondFamilyValues()) return Platform().SetCursor(TCursorKind::Normal);

  TPlotWindow& window = PlotWindow();
  // The number the new plot will have once its tab is added. It is fixed beforehand because texts
  // are attached to the plot by this number.
  CurrentPlotNo = static_cast<int32_t>(window.TabCaptions.size()) + 1;
  NewPlot = nullptr;
  master_ = nullptr;
  // The anchors point at curves of the plot drawn before, so they must be dropped before a new
  // plot is started.
  firstLabels_.clear();
  qualityLabels_.clear();
  secondLabels_.clear();
  if (Psychrometric()) PsychrometricSequence(fluidIndex);
  else DiagramSequence(fluidIndex);
  DisposeSubstance();
  ModalResult = mrOK;
  Platform().SetCursor(TCursorKind::Normal);
  // If no curve had any points there is no plot: the dialog still closes with OK, but nothing is
  // remembered or recorded.
  if (!NewPlot) return;

  // The labels wait until here because AxisPixel needs the final scale, which the sequences set
  // only after their last curve is in.
  PlaceLabels();
  PlacePlotTitle();
  ModelSaved = false;
  // This must follow the scaling, which writes the same format to all curves of the plot.
  if (NewPlot->Curves.size() >= 2) NewPlot->Curves[1]->YFormat = 2;
  window.MPRFreshen(CurrentPlotNo);
  window.Show();

  for (int32_t k = 1; k <= 6; ++k) {
    PropPlotFirstChecks[static_cast<size_t>(k - 1)] = Line(k).Checked;
    PropPlotFirstTexts[static_cast<size_t>(k - 1)] = Cut(Line(k).Edit->Value, 30);
    PropPlotSecondChecks[static_cast<size_t>(k - 1)] = Line(k + 10).Checked;
    PropPlotSecondTexts[static_cast<size_t>(k - 1)] = Cut(Line(k + 10).Edit->Value, 30);
  }
  // Stored last, after a plot was really made, so the remembered texts, fluid and type belong
  // together.
  LastPropPlotSubstance = position;
  LastPropPlotType = PlotType;

  if (MacroRecording) {
    macro += std::string(kTypeWords[PlotType]) + " ";
    macro += std::to_string(firstCount_) + " " + firstTexts;
    macro += std::to_string(SecondCount) + " ";
    for (int32_t i = 0; i < SecondCount; ++i)
      macro += Line(SecondPositions[static_cast<size_t>(i)] + 10).Edit->Value + " ";
    if (ShowQualityLines && doQualityBVisible && !Psychrometric()) macro += "DoQLines";
    if (Psychrometric()) macro += " P=" + PressureV.Value + (MollierCB ? " Mollier" : "");
    macroLine_ = macro;
    AppendMacroLine(macro);
  }
}

int32_t TPropPlotDlg::LineData(int32_t code, int32_t index, TPlotValues& values, std::vector<Extended>& x,
                           std::vector<Extended>& y) {
  x.clear();
  y.clear();
  int32_t count = 0;
  if (!Substance) return 0;
  // Each request on a real fluid starts from a cleared state, so a line does not depend on which
  // line was calculated before it.
  if (SubstanceClass == 2) ResetRealFluidStateValues();
  Substance->PropPlotData(code, index, values, count, x, y);
  // The count is trusted no further than the shorter of the two arrays, and the cap of 32767 fits
  // the 16-bit point count of a curve.
  count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(std::min(x.size(), y.size())));
  return std::min(count, 32767);
}

TCurveRec* TPropPlotDlg::AddPropertyCurve(int32_t code, bool append, int16_t lineStyle, bool smoothing, int16_t color,
                                          Extended value, std::vector<Extended>& x, std::vector<Extended>& y,
                                          int32_t count) {
  TPlotWindow& window = PlotWindow();
  // No points means no curve and no plot, and callers must test for null. So the first line that
  // has points is the one that creates the plot, whichever family it belongs to.
  if (count < 1) return nullptr;
  if (append && !NewPlot) append = false;
  auto curve = std::make_unique<TCurveRec>();
  TCurveRec& c = *curve;
  // Callers pass the data code negated, and it is kept in Source: -13 gives diagram 1, whose entry
  // in the log tables is 0.
  const int32_t diagram = std::abs(code) / 10;
  c.PlotType = 1;
  c.XLog = diagram >= 1 && diagram <= 7 && kLogX[diagram - 1] ? 1 : 0;
  c.YLog = diagram >= 1 && diagram <= 7 && kLogY[diagram - 1] ? 1 : 0;
  c.FirstRow = 1;
  c.LastRow = c.NPoints = static_cast<int16_t>(count);
  x.resize(static_cast<size_t>(count));
  y.resize(static_cast<size_t>(count));
  // The arrays are emptied into the curve, so callers must read points from the returned curve
  // afterwards and not from x and y.
  c.XValues = std::move(x);
  c.YValues = std::move(y);
  c.LineValue = Real48Of(value);
  c.Source = static_cast<int16_t>(code);
  c.Symbol = 0;
  c.SymbolSize = 6;
  c.SymbolEvery = 1;
  c.AutoUpdate = 0;
  c.XTicksPerDivision = c.YTicksPerDivision = 1;
  c.XErrorBars = c.YErrorBars = 0;
  c.XColumn = c.YColumn = 0;
  c.TableNumber = 0;
  c.XSide = 1;
  c.LineStyle = lineStyle;
  c.Color = color;
  c.Spline = smoothing ? 1 : 0;
  // The first curve opens a plot and makes it the one shown, which gives Frame() the right
  // rectangle. Automatic scaling is switched off both in the plot and in the window's working
  // copy, because ScalePropertyAxis sets the scale.
  if (!append) {
    window.MPRFreshen(window.PlotNumber);
    NewPlot = window.CreateMPRPtr();
    c.CurveNumber = 1;
    c.YSide = 1;
    NewPlot->Settings.AxisAutoScale = {};
    window.TabIndex = static_cast<int32_t>(PlotList.size()) - 1;
    window.PlotTabControlChange();
    window.Settings.AxisAutoScale = {};
  } else {
    c.CurveNumber = static_cast<int16_t>(NewPlot->Curves.size() + 1);
    c.YSide = 2;
  }
  c.AnimationFrame = static_cast<int16_t>(-c.CurveNumber);
  // The plot remembers its substance and the units it was drawn in.
  const TUnitSettingsRec& u = UnitSettings;
  // Bit by bit: not English adds 2, not absolute 4, not molar 8, and the pressure choice 16, 32 or
  // 64 at most once. Metric mass units with Celsius and kPa give 31; bar adds no pressure bit and
  // gives 15.
  uint8_t flags = 1;
  if (!EnglishUnits(u)) flags |= 2;
  if (!AbsoluteTemperatures(u)) flags |= 4;
  if (!MolarUnits(u)) flags |= 8;
  const uint8_t p = PressureChoice(u);
  if (p == 0) flags |= 16;
  else if (!EnglishUnits(u) && p == 2) flags |= 32;
  else if (!EnglishUnits(u) && p == 3) flags |= 64;
  window.Settings.PropertyFluid = static_cast<int16_t>(SubAlpha(ListPosition + 1));
  window.Settings.PlotUnitFlags = flags;
  window.Settings.WhiteBackground = 0;
  NewPlot->Curves.push_back(std::move(curve));
  master_ = NewPlot->FirstCurve();
  // Curves are held by owning pointers, so this address stays valid as the list grows, and label
  // anchors may keep it until the labels are placed.
  return NewPlot->Curves.back().get();
}

// Draws the lines in the order saturation, first family, quality, second family. The order
// matters: the first curve drawn supplies the scale and, through its Source, the axis titles.
// Lines without enough points are left out and the rest go on.
void TPropPlotDlg::DiagramSequence(int32_t fluidIndex) {
  const int32_t d = PlotType + 1;
  const bool ideal = IdealGas();
  if (!MakeSubstance(fluidIndex)) return;
  std::vector<Extended> x, y;
  TPlotValues scratch{};
  if (PlotType != ptPH || !ideal) LineData(1, 0, scratch, x, y);
  if (!ideal) {
    // Only the liquid line of P-h and h-s is smooth in x; the vapour line's
    // h rises and falls, which a spline of y over x cannot follow.
    const bool spline = d == 4 || d == 6;
    int32_t n = LineData(d * 10 + 1, 0, FirstValues, x, y);
    AddPropertyCurve(-(d * 10 + 1), NewPlot != nullptr, lsDotted, spline, 0, -999, x, y, n);
    n = LineData(d * 10 + 2, 0, FirstValues, x, y);
    AddPropertyCurve(-(d * 10 + 2), NewPlot != nullptr, lsDotted, false, 0, -999, x, y, n);
  }
  const int32_t firstKind = PlotType == ptPV || PlotType == ptPH ? 1 : 2;
  for (int32_t k = 1; k <= 6; ++k) {
    if (!Line(k).Checked) continue;
    // Errors are cleared for each line, so the test below speaks of this line alone.
    ClearError();
    const int32_t n = LineData(d * 10 + 3, k, FirstValues, x, y);
    if (PlotType == ptPV && n <= 4) continue;
    if ((PlotType == ptPH || PlotType == ptHS) && ErrorNumber > 0) {
      if (PlotType == ptPH && !BatchMode) ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
      continue;
    }
    const Extended value = FirstValues[static_cast<size_t>(k - 1)];
    TCurveRec* c = AddPropertyCurve(-(d * 10 + 3), NewPlot != nullptr, lsSolid, false, 0, value, x, y, n);
    if (!c) continue;
    const auto& X = c->XValues;
    const auto& Y = c->YValues;
    auto at = [&](int32_t i, const std::vector<Extended>& v) { return i >= 1 && i <= n ? v[static_cast<size_t>(i - 1)] : kNoPoint; };
    const int32_t m = (n / 6) * k - n / 12;
    TLabelAnchor a{firstKind, 0, c, kNoPoint, kNoPoint, kNoPoint, kNoPoint, value};
    auto point = [&](int32_t i) {
      if (i < 1 || i > n) return;
      a.X1 = at(i, X), a.Y1 = at(i, Y);
    };
    auto mean = [&](int32_t i, bool geometric) {
      if (i < 1 || i + 1 > n) return;
      // On the logarithmic volume axis the middle of two points is their geometric mean: between
      // 10 and 1000 it is 100. A result that is not finite falls back to the no-point mark.
      a.X1 = geometric ? std::sqrt(at(i, X) * at(i + 1, X)) : (at(i, X) + at(i + 1, X)) / 2;
      if (!std::isfinite(a.X1)) a.X1 = kNoPoint;
      a.Y1 = at(i, Y);
    };
    switch (PlotType) {
      case ptTS:
        if (ideal) {
          point(n / 2 + k);
          // The next point gives the line's slope for a tilted label. Without one, X2 stays unset
          // and the label is horizontal.
          if (n / 2 + k + 1 <= n) a.X2 = at(n / 2 + k + 1, X), a.Y2 = at(n / 2 + k + 1, Y);
        } else {
          mean(1, false);
        }
        break;
      case ptTV: ideal ? point(m) : mean(1, true); break;
      case ptPV: ideal ? point(m) : mean(17, true); break;
      case ptPH:
        if (ideal) {
          if (n >= 1) a.X1 = at(1, X), a.Y1 = at(std::max(n / 2, 1), Y);
          // An ideal gas's enthalpy depends on temperature alone, so an isotherm on P-h is a
          // vertical line and its label is turned to run along it.
          a.X2 = kVertical;
        } else {
          mean(17, false);
        }
        break;
      case ptHS: ideal ? point(m) : mean(k, false); break;
      case ptTH: ideal ? point(m) : mean(1, false); break;
      default: break;
    }
    firstLabels_.push_back(a);
  }
  if (doQualityBChecked && doQualityBVisible) {
    for (size_t k = 0; k < 4; ++k) QualityValues[k] = kQualities[static_cast<size_t>(PlotType)][k];
    for (int32_t k = 1; k <= 4; ++k) {
      ClearError();
      const Extended q = QualityValues[static_cast<size_t>(k - 1)];
      const int32_t n = LineData(d * 10 + 4, k, QualityValues, x, y);
      TCurveRec* c = AddPropertyCurve(-(d * 10 + 4), NewPlot != nullptr, lsSolid, false, 14, q, x, y, n);
      if (!c) continue;
      TLabelAnchor a{7, 14, c, kNoPoint, kNoPoint, kNoPoint, kNoPoint, q};
      // The label sits at the last point but one, not on the end of the line; a line of one point
      // gets none.
      if (n >= 2) a.X1 = c->XValues[static_cast<size_t>(n - 2)], a.Y1 = c->YValues[static_cast<size_t>(n - 2)];
      qualityLabels_.push_back(a);
    }
  }
  if (GroupBox2Visible) {
    for (int32_t i = 0; i < SecondCount; ++i) {
      const int32_t k = SecondPositions[static_cast<size_t>(i)];
      Extended& value = SecondValues[static_cast<size_t>(k - 1)];
      // Rounds the stored value before the line is calculated, so the curve and its label speak of
      // the same number.
      if (PlotType == ptTS || PlotType == ptTV || PlotType == ptTH) value = RoundToSignificant(2, value);
      ClearError();
      const int32_t n = LineData(d * 10 + 6, k, SecondValues, x, y);
      if (PlotType == ptPV && (ErrorNumber > 0 || n < 5)) continue;
      if (PlotType == ptPH && n < 3) {
        // Too few points to draw, so the box is unchecked as well, and OKBtnClick then remembers
        // it unchecked.
        Line(k + 10).Checked = false;
        continue;
      }
      TCurveRec* c = AddPropertyCurve(-(d * 10 + 6), NewPlot != nullptr, lsSolid, false, 12, value, x, y, n);
      if (!c) continue;
      const bool last = i == SecondCount - 1;
      // Only the last line's label shows the unit, to save room: volume on T-s, entropy on the
      // others. Kind 7 has no unit text.
      const int32_t kind = !last ? 7 : PlotType == ptTS ? -6 : 5;
      TLabelAnchor a{kind, 12, c, kNoPoint, kNoPoint, kNoPoint, kNoPoint, value};
      auto from = [&](int32_t i1, int32_t i2) {
        // Both points are set or neither, so an anchor does not end up with a slope but no place.
        if (i1 < 1 || i1 > n || i2 < 1 || i2 > n) return;
        a.X1 = c->XValues[static_cast<size_t>(i1 - 1)], a.Y1 = c->YValues[static_cast<size_t>(i1 - 1)];
        a.X2 = c->XValues[static_cast<size_t>(i2 - 1)], a.Y2 = c->YValues[static_cast<size_t>(i2 - 1)];
      };
      switch (PlotType) {
        case ptTS: from(3, 4); break;
        case ptTV:
        case ptTH: from(1, 2); break;
        case ptPV: ideal ? from(n / 2, n / 2 + 1) : from(k, k + 1); break;
        case ptPH: ideal ? from(n / 2, n / 2 + 1) : from(2, 1); break;
        default: break;
      }
      // A box no longer checked keeps no label on an ideal gas.
      if (ideal && !Line(k + 10).Checked) continue;
      secondLabels_.push_back(a);
    }
  }
  DisposeSubstance();
  if (!NewPlot) return;
  // The scale comes before the axis titles, because the Y title is moved left by the width of a
  // number in the format chosen here.
  ScalePropertyAxis(1);
  ScalePropertyAxis(2);
  PlaceAxisTitles();
}

// Draws the chart from the saturation line inwards: constant volume, wet bulb, then relative
// humidity. The saturation line must be first, as ScalePropertyAxis takes the ranges from it alone
// and PlaceLabels checks wet-bulb labels against it. Without it nothing is drawn.
void TPropPlotDlg::PsychrometricSequence(int32_t fluidIndex) {
  const bool mollier = MollierCB;
  const bool english = EnglishUnits(UnitSettings);
  if (!MakeSubstance(fluidIndex)) return;
  std::vector<Extended> x, y;
  // Temperature and humidity ratio come as x and y; Mollier format swaps them.
  auto add = [&](int32_t code, int16_t style, bool spline, int16_t color, Extended value, int32_t n) {
    return mollier ? AddPropertyCurve(code, NewPlot != nullptr, style, spline, color, value, y, x, n)
                   : AddPropertyCurve(code, NewPlot != nullptr, style, spline, color, value, x, y, n);
  };
  ClearError();
  int32_t n = LineData(51, 0, FirstValues, x, y);
  TCurveRec* saturation = add(-51, lsDotted, true, 0, FirstValues[9], n);
  if (!saturation) return DisposeSubstance();
  PlaceAxisTitles();
  TPlotWindow& window = PlotWindow();
  TPlotTextRec* text = window.NewText(CurrentPlotNo, "Pressure = " + Fixed1(FirstValues[9]) + SUnits(2) + "       ", 0,
                                      0, 1, 12, 1, 0, 1);
  if (text) {
    text->Opaque = 0;
    const TShortRect& r = Frame();
    if (mollier) {
      // Changed only after PlaceAxisTitles has run, because AxisTitleText knows the code -51 and
      // would give empty titles for -59.
      saturation->Source = -59;
      text->TextTop = static_cast<int16_t>(r.Bottom - 25);
      text->TextLeft = static_cast<int16_t>(r.Right + r.Top - 185);
    } else {
      text->TextLeft = static_cast<int16_t>(r.Left + 10);
      text->TextTop = static_cast<int16_t>(r.Top + 10);
    }
    text->TextRight = text->TextBottom = 999;
  }
  // Lines of constant specific volume, the middle one labelled with its unit.
  const Extended shift = english ? 1.0L : 0.5L;
  // The chart's temperatures and pressure travel with the volumes.
  for (size_t i = 6; i < 10; ++i) SecondValues[i] = FirstValues[i];
  for (int32_t i = 0; i < SecondCount; ++i) {
    const int32_t k = SecondPositions[static_cast<size_t>(i)];
    ClearError();
    n = LineData(56, k, SecondValues, x, y);
    if (ErrorNumber > 0) continue;
    const Extended value = SecondValues[static_cast<size_t>(k - 1)];
    TCurveRec* c = add(-56, lsSolid, true, 3, value, n);
    if (!c) continue;
    // Counts the lines from 1: of six the third carries the unit, of five also the third.
    const int32_t kind = i + 1 == (SecondCount + 1) / 2 ? -6 : 7;
    TLabelAnchor a{kind, 3, c, kNoPoint, kNoPoint, kNoPoint, kNoPoint, value};
    const auto& X = c->XValues;
    const auto& Y = c->YValues;
    if (mollier) {
      if (n >= 5) a.X1 = X[static_cast<size_t>(n - 1)], a.Y1 = Y[static_cast<size_t>(n - 1)], a.X2 = X[4], a.Y2 = Y[4];
    } else if (n >= 5) {
      // Both points move by the same shift, so the label stands beside the line and still has its
      // slope. At least five points are needed, as the fifth is read.
      a.X1 = X[1] + shift, a.Y1 = Y[1], a.X2 = X[4] + shift, a.Y2 = Y[4];
    }
    secondLabels_.push_back(a);
  }
  // Wet-bulb lines.
  const Extended drop = english ? 2.5L : 1.5L;
  for (int32_t k = 1; k <= 6; ++k) {
    if (!Line(k).Checked) continue;
    ClearError();
    n = LineData(53, k, FirstValues, x, y);
    const Extended value = FirstValues[static_cast<size_t>(k - 1)];
    TCurveRec* c = add(-53, lsSolid, false, 12, value, n);
    if (!c) continue;
    TLabelAnchor a{1, 12, c, kNoPoint, kNoPoint, kNoPoint, kNoPoint, value};
    // The anchor is moved off the line's first point along the temperature axis and may leave the
    // chart; this flag makes PlaceLabels drop it when its X lies outside the saturation line.
    a.WithinFirstCurve = true;
    if (mollier) a.X1 = c->XValues[0] + 0.001L, a.Y1 = c->YValues[0] - drop;
    else a.X1 = c->XValues[0] - drop, a.Y1 = c->YValues[0] + 0.001L;
    firstLabels_.push_back(a);
  }
  // Lines of constant relative humidity while their first temperature lies below the high one.
  if (doQualityBChecked) {
    // The humidity is handed over in slot 0, which holds the first wet-bulb value, so that value
    // is saved here and put back after the loop.
    const Extended saved = FirstValues[0];
    size_t stored = 0;
    // The limit of 0.81 lets the sum of four steps of 0.2 pass even if rounding puts it slightly
    // above 0.8.
    for (Extended rh = 0.2L; rh <= 0.81L; rh += 0.2L) {
      FirstValues[0] = rh;
      ClearError();
      n = LineData(52, 1, FirstValues, x, y);
      if (n < 1 || !(x[0] < FirstValues[8])) continue;
      TCurveRec* c = add(-52, lsSolid, false, 0, rh, n);
      if (!c) continue;
      if (stored < QualityValues.size()) QualityValues[stored++] = rh;
      TLabelAnchor a{7, 0, c, kNoPoint, kNoPoint, kNoPoint, kNoPoint, rh};
      if (n >= 2) {
        const auto& X = c->XValues;
        const auto& Y = c->YValues;
        // A quarter of the way from the last point but one to the last: between 20 and 30 it is
        // 22.5. The small rise in Y lifts the text off the line.
        a.X1 = (3 * X[static_cast<size_t>(n - 2)] + X[static_cast<size_t>(n - 1)]) / 4;
        a.Y1 = (3 * Y[static_cast<size_t>(n - 2)] + Y[static_cast<size_t>(n - 1)]) / 4 + 0.0005L;
      }
      qualityLabels_.push_back(a);
    }
    FirstValues[0] = saved;
  }
  DisposeSubstance();
  ScalePropertyAxis(1);
  ScalePropertyAxis(2);
}

// ----- labels, titles and axes

void TPropPlotDlg::PlaceLabels() {
  const TCurveRec* first = NewPlot ? NewPlot->FirstCurve() : nullptr;
  for (const TLabelAnchor& a : firstLabels_) {
    if (a.WithinFirstCurve && first) {
      const auto [lo, hi] = std::minmax_element(first->XValues.begin(), first->XValues.end());
      if (lo == first->XValues.end() || a.X1 < *lo || a.X1 > *hi) continue;
    }
    PlaceValueLabel(a);
  }
  for (const TLabelAnchor& a : qualityLabels_) PlaceValueLabel(a);
  for (const TLabelAnchor& a : secondLabels_) PlaceValueLabel(a);
}

// Maps a value to a pixel with the first curve's scale. With 0 to 100 over pixels 50 to 450, 25
// lands on 150; Y starts at the bottom and runs upward, hence the negative extent. On a log axis
// from 1 to 100, 10 lies halfway. Without a curve, a usable scale or a positive value on a log
// axis it returns kNoPixel.
int32_t TPropPlotDlg::AxisPixel(int32_t axis, Extended v) const {
  const TCurveRec* c = master_;
  if (!c) return kNoPixel;
  const TShortRect& r = Frame();
  const int32_t base = axis == 1 ? r.Left : r.Bottom;
  const int32_t extent = axis == 1 ? r.Right - r.Left : -(r.Bottom - r.Top);
  const Extended lo = c->ScaleMin(axis), hi = c->ScaleMax(axis);
  Extended f = 0;
  if (c->LogScale(axis)) {
    if (!(v > 0) || !(lo > 0) || !(hi > 0) || std::log10(hi) == std::log10(lo)) return kNoPixel;
    f = (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
  } else {
    // An axis whose values are all equal has no place for any value.
    if (hi == lo) return kNoPixel;
    f = (v - lo) / (hi - lo);
  }
  if (!std::isfinite(f)) return kNoPixel;
  const Extended p = base + std::round(f * extent);
  // Clamped so that the pixel still fits the 16-bit text positions it is stored in.
  return static_cast<int32_t>(std::clamp<Extended>(p, -32766, 32766));
}

void TPropPlotDlg::PlaceValueLabel(const TLabelAnchor& a) {
  // An anchor that no branch filled in means a line without a label, not an error.
  if (a.X1 == kNoPoint && a.Y1 == kNoPoint) return;
  std::string unit = SUnits(a.UnitKind);
  std::erase(unit, '[');
  // The degree sign follows the number directly, while other units keep their space.
  if (const size_t at = unit.find(" \xB0"); at != std::string::npos) unit.erase(at, 1);
  std::erase(unit, ']');
  const std::string label = " " + Auto(a.Value) + unit + " ";
  int32_t px = AxisPixel(1, a.X1), py = AxisPixel(2, a.Y1);
  const TShortRect& r = Frame();
  // Only the anchor itself must lie inside the frame. The second point serves for the direction
  // and may lie outside.
  if (px == kNoPixel || py == kNoPixel || px < r.Left || px > r.Right || py < r.Top || py > r.Bottom) return;
  uint8_t orientation = 0;
  int32_t qx = 0, qy = 0;
  if (a.X2 == kVertical) {
    px += 8;
    orientation = 1;
  } else if (a.X2 < 9000) {
    qx = AxisPixel(1, a.X2), qy = AxisPixel(2, a.Y2);
    if (qx == kNoPixel || qy == kNoPixel) return;
    orientation = 2;
  }
  const int16_t size = 9;
  TPlotTextRec* t = PlotWindow().NewText(CurrentPlotNo, label, orientation, 0, 1, size, 0,
                                         static_cast<int16_t>(a.Color), 1);
  if (!t) return;
  if (Psychrometric() && a.Color == 12) t->Opaque = 0;
  if (orientation == 2) {
    if (qx != px) {
      // Pixels count downward, so the differences are taken in opposite order to make a rising
      // line positive: from (100, 200) to (120, 180) gives -20 / -20, an angle of 45 degrees.
      // Equal X would divide by zero, so it is skipped.
      t->Angle = static_cast<int16_t>(std::lround(std::atan(static_cast<Extended>(qy - py) / (px - qx)) * 180 /
                                                  3.14159265359L));
      px -= size / 2;
    }
    t->TextLeft = static_cast<int16_t>(px);
    t->TextTop = static_cast<int16_t>(py);
  } else {
    t->TextLeft = static_cast<int16_t>(px - TextWidth(label) / 4);
    t->TextTop = static_cast<int16_t>(py - DisplayLineHeight / 4);
  }
  t->TextRight = t->TextBottom = 999;
}

// The code is the Source of the plot's first curve: -11 when a saturation line leads, -13 when an
// ideal gas starts with its first family. A code not listed gives an empty title.
std::string TPropPlotDlg::AxisTitleText(int32_t code, int32_t axis) const {
  const bool x = axis == 1;
  switch (code) {
    case -11: case -13: return x ? "s" + SUnits(5) : "T" + SUnits(1);
    case -21: case -23: return x ? "v" + SUnits(6) : "T" + SUnits(1);
    case -31: case -33: return x ? "v" + SUnits(6) : "P" + SUnits(2);
    case -41: case -43: case -46: return x ? "h" + SUnits(3) : "P" + SUnits(2);
    case -51: {
      // Temperature lies on X but in Mollier format.
      const bool temperature = x != MollierCB;
      return temperature ? "T" + SUnits(1) : "Humidity Ratio";
    }
    case -61: case -63: return x ? "s" + SUnits(5) : "h" + SUnits(3);
    case -71: return x ? "h" + SUnits(3) : "T" + SUnits(1);
    case -14: case -24: case -34: case -44: return "Quality";
    default: return "";
  }
}

void TPropPlotDlg::PlaceAxisTitles() {
  if (!NewPlot || !NewPlot->FirstCurve()) return;
  TPlotWindow& window = PlotWindow();
  const TCurveRec& first = *NewPlot->FirstCurve();
  const TShortRect& r = Frame();
  const TPreferencesRec& p = Preferences;
  const int32_t xSize = p.PlotFontSize[1], ySize = p.PlotFontSize[2];
  const std::string xText = AxisTitleText(first.Source, 1);
  if (TPlotTextRec* t = window.NewText(CurrentPlotNo, xText, 0, 0, 1, static_cast<int16_t>(xSize * 5 / 4), 1, 0, 0)) {
    t->AxisLabelKey = 1;
    t->TextTop = static_cast<int16_t>(r.Bottom + xSize + 15);
    t->TextLeft = static_cast<int16_t>((r.Left + r.Right + 1) / 2 - TextWidth(xText) / 2);
    t->TextRight = t->TextBottom = 999;
  }
  const std::string yText = AxisTitleText(first.Source, 2);
  if (TPlotTextRec* t = window.NewText(CurrentPlotNo, yText, 1, 0, 1, static_cast<int16_t>(ySize * 5 / 4), 1, 0, 0)) {
    t->AxisLabelKey = 2;
    const Extended lastY = first.YValues.empty() ? 0 : first.YValues.back();
    // The last Y value, written in the axis format, stands in for the width of the axis numbers,
    // and the title is set to the left of it but no nearer than 5 pixels to the window's edge.
    const std::string shown = FormatValue(TNumberFormat{first.YFormat, first.YDigits}, lastY);
    int32_t left = r.Left - TextWidth(shown) - ySize - 15;
    if (left < 5) left = 5;
    t->TextLeft = static_cast<int16_t>(left);
    t->TextTop = static_cast<int16_t>((r.Top + r.Bottom) / 2 - TextWidth(yText) / 2);
    t->TextRight = t->TextBottom = 999;
  }
}

void TPropPlotDlg::PlacePlotTitle() {
  if (!NewPlot) return;
  TPlotWindow& window = PlotWindow();
  const int32_t index = SubAlpha(ListPosition + 1);
  const std::string name = index > 0 ? FluidTable[static_cast<size_t>(index)].Name : std::string();
  const TShortRect& r = Frame();
  if (TPlotTextRec* t = window.NewText(CurrentPlotNo, name, 0, 0, 1, 14, 1, 0, 0)) {
    t->TextTop = static_cast<int16_t>(r.Top - 20);
    t->TextLeft = static_cast<int16_t>((r.Left + r.Right + 1) / 2 - TextWidth(name) / 2);
    t->TextRight = t->TextBottom = 999;
  }
  // The same title goes to the plot, the window's working copy, the caption and the tab, and all
  // four must stay equal.
  const std::string title =
      Cut(Psychrometric() ? std::string("Psychrometric Plot") : kTitlePrefixes[PlotType] + name, 80);
  NewPlot->Title = title;
  window.Title = title;
  window.SetCaption(title);
  if (CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<int32_t>(window.TabCaptions.size()))
    window.TabCaptions[static_cast<size_t>(CurrentPlotNo - 1)] = title;
}

// Finds the data range, chooses rounded limits, divisions and number format, and writes them to
// all curves, so that those on the second Y side share the first curve's scale. If all values are
// equal, no branch applies and the limits coincide; AxisPixel then finds no place for labels.
void TPropPlotDlg::ScalePropertyAxis(int32_t axis) {
  if (!NewPlot || !NewPlot->FirstCurve()) return;
  TCurveRec& m = *NewPlot->FirstCurve();
  const bool x = axis == 1;
  // The data range over every curve (the first alone on a psychrometric chart).
  Extended lo = 1e60L, hi = -1e60L;
  for (const auto& c : NewPlot->Curves) {
    for (Extended v : c->Values(axis)) {
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (Psychrometric()) break;
  }
  if (lo > hi) lo = hi = 0;
  Extended min = lo, max = hi;
  int16_t divisions = 5, digits = x ? m.XDigits : m.YDigits;
  uint8_t format = x ? m.XFormat : m.YFormat;
  const bool temperatureAxis = Psychrometric() && (x != MollierCB);
  if (m.LogScale(axis)) {
    divisions = 5;
    (x ? m.XTicksPerDivision : m.YTicksPerDivision) = 1;
    if (min > 0) {
      // Widens to whole decades: 30 to 4500 becomes 10 to 10000. The tiny terms keep a limit
      // already on a decade from moving one further through rounding in the logarithm.
      min = Power10(std::floor(std::log10(min) + 1e-9L));
      max = Power10(std::ceil(std::log10(max) - 1e-9L));
      if (max <= min) max = min * 10;
      digits = 0;
      format = fkExponential;
    }
  } else if (max - min > 0) {
    const Extended range = max - min;
    // Truncation goes toward zero, so a range below 1 gets a power of ten above itself: 0.3 gives
    // a step of 1, which the next test halves to 0.5.
    Extended step = Power10(Trunc(std::log10(range)));
    if (range < step / 5) step /= 5;
    else if (range < step / 2) step /= 2;
    if (temperatureAxis) {
      // The chart's temperature axis keeps exactly the range asked for.
      divisions = ChooseAxisDivisions(range / step);
      digits = ChooseAxisDigits(range, divisions);
      format = fkFixed;
    } else {
      // Truncation also moves a negative limit up: -12 with step 10 gives -10, and the loop then
      // lowers it to -20 so that no data is cut off.
      min = step * Trunc(lo / step);
      while (min > lo) min -= step;
      max = step * Trunc((hi + 0.99L * step) / step);
      while (max < hi) max += step;
      divisions = ChooseAxisDivisions((max - min) / step);
      digits = ChooseAxisDigits(max - min, divisions);
      format = fkFixed;
      // Ranges of 100000 and more, or as far below 1, are shown with exponents to keep the axis
      // numbers short.
      if (std::fabs(Trunc(std::log10(range))) >= 5) {
        format = fkExponential;
        digits = !EnglishUnits(UnitSettings) && !KilojouleUnits(UnitSettings) ? 1 : 0;
      }
      // Trims outer divisions that hold no data. For data from 60 to 340 the axis starts as 0 to
      // 400 in 8; the top goes to 350, the bottom to 50, leaving 6 divisions of 50. When fewer
      // than 5 remain they are doubled, which gives finer lines to trim by, and the pass limit
      // ends the loop in any case.
      for (int pass = 0; pass < 100; ++pass) {
        bool changed = false;
        if (divisions == 5) divisions = 10, changed = true;
        const Extended lastButOne = min + (max - min) * (divisions - 1) / divisions;
        if (lastButOne >= hi) {
          max = lastButOne;
          divisions = static_cast<int16_t>(divisions - 1);
          if (divisions < 5) divisions = static_cast<int16_t>(divisions * 2);
          changed = true;
        }
        const Extended firstLine = min + (max - min) / divisions;
        if (firstLine <= lo) {
          min = firstLine;
          divisions = static_cast<int16_t>(divisions - 1);
          if (divisions < 5) divisions = static_cast<int16_t>(divisions * 2);
          // The interval may have changed, so fixed decimals are chosen again; the digits set for
          // exponents are kept.
          if (format == fkFixed) digits = ChooseAxisDigits(max - min, divisions);
          changed = true;
        }
        if (!changed) break;
      }
    }
  }
  const Extended interval = divisions > 0 ? (max - min) / divisions : 0;
  for (auto& c : NewPlot->Curves) {
    if (x) {
      c->XMin = min, c->XMax = max, c->XDivisions = divisions, c->XInterval = interval;
      c->XDigits = digits, c->XFormat = format;
    } else {
      c->YMin = min, c->YMax = max, c->YDivisions = divisions, c->YInterval = interval;
      c->YDigits = digits, c->YFormat = format;
    }
    c->XSide = 1;
    c->ZColumn = 0;
  }
  PlotWindow().Settings.WhiteBackground = 0;
}

}  // namespace ombrel
