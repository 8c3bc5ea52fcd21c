// The Property Plot dialog driven hidden, as the PROPPLOT macro command
// drives it: the dialog's adaptation to the substance and the diagram, and the
// diagrams it draws with their labels, titles, axes and macro line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/DisplayFonts.h"
#include "core/PropertyCatalog.h"
#include "core/WindowLinks.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "plotsetup/PropertyPlot.h"
#include "properties/SubstanceFactory.h"
#include "properties/UnavailableSubstance.h"
#include "properties/realfluid/RealFluidState.h"
#include "support/PropertyTest.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {
namespace {

// Runs the Property Plot dialog without showing it. Open activates it and picks a diagram and a
// substance, CheckOnly chooses the lines, OKBtnClick draws, and the tests read the curves and
// texts from PlotList. The dialog remembers its last use in globals, and the macro lines, units
// and fluid table are global too. SetUp therefore clears the remembered settings and recorded
// lines and fixes the character size, and tests that alter a fluid record or a substance
// constructor put it back themselves.
class PropertyPlotTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    PlotWindow().DisposeAll();
    RecordedMacroLines().clear();
    // With -1 no substance is remembered, so activation fills the lines with computed defaults
    // instead of values from an earlier test.
    LastPropPlotSubstance = -1;
    LastPropPlotType = 0;
    ShowQualityLines = false;
    PropPlotFirstChecks = PropPlotSecondChecks = {};
    PropPlotFirstTexts = PropPlotSecondTexts = {};
    // Label positions are worked out from these two sizes, and the tests repeat that arithmetic
    // with 7 and 16, so a change here must be made there as well.
    DisplayCharWidth = 7;
    DisplayLineHeight = 16;
    InstallPropertyPlotHooks();
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    MacroRecording = false;
    // InstallPropertyPlotHooks connects the dialog to changes of the unit settings; the hook is
    // taken out again so that later tests do not run it.
    UnitSettingsStoredHook = nullptr;
    PropertyTest::TearDown();
  }
  // The list position of a substance, as the PROPPLOT command finds it.
  static int32_t Position(const std::string& name) { return FluidTable[static_cast<size_t>(FindFluid(name))].AlphabeticalPosition - 1; }
  // The dialog activated afresh, then a plot type and a substance chosen.
  static void Open(TPropPlotDlg& d, const std::string& name, uint8_t type) {
    d.FormCreate();
    d.FormActivate();
    // The type must be set before the click on the list, because the click adapts the type to the
    // substance and computes the default lines for it. The button tags count from 1, hence type +
    // 1.
    d.PlotType = type;
    d.CheckedTypeTag = type + 1;
    d.ListBox1Index = Position(name);
    d.ListBox1Click();
  }
  // Tags 1 to 6 are the first family of lines and 11 to 16 the second. Lines not listed are
  // unchecked but keep their text, and an empty list leaves none checked.
  static void CheckOnly(TPropPlotDlg& d, const std::vector<std::pair<int32_t, std::string>>& lines) {
    for (int32_t tag : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}) d.Line(tag).Checked = false;
    for (const auto& [tag, text] : lines) {
      d.Line(tag).Checked = true;
      d.Line(tag).Edit->Value = text;
    }
  }
  // The newest plot. The list must not be empty, so tests check its size before calling this.
  static TPlotRec& Plot() { return *PlotList.back(); }
  // Finds items by the beginning of their text, so a search for "T [K]" would also count longer
  // texts that start that way. The pointers belong to the plot and end with it.
  static std::vector<const TPlotTextRec*> TextsStarting(const std::string& start) {
    std::vector<const TPlotTextRec*> out;
    for (const auto& t : Plot().TextItems)
      if (t->TextString.rfind(start, 0) == 0) out.push_back(t.get());
    return out;
  }
};

// ----- the dialog

TEST_F(PropertyPlotTest, TheSubstanceAdaptsTheTypeButtonsAndFamilies) {
  struct TCase {
    const char* fluid;
    uint8_t type;
    uint8_t typeAfter;
    bool thb, typesShown, group2, quality;
  };
  const TCase cases[] = {
      {"Air", ptTH, ptTS, false, true, true, false},
      {"Air", ptPsychrometric, ptTS, false, true, true, false},
      {"Steam", ptTH, ptTS, false, true, true, true},          // kind 2
      {"Nitrogen", ptTH, ptTH, true, true, true, true},        // kind -2
      {"AirH2O", ptTS, ptPsychrometric, false, false, true, true},  // THB as the first entry, Air, left it
      {"Steam", ptHS, ptHS, false, true, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " type " + std::to_string(c.type));
    TPropPlotDlg d;
    // Set to true beforehand, so that a false afterwards must come from the dialog's own handling
    // of the substance.
    d.THBEnabled = true;
    Open(d, c.fluid, c.type);
    EXPECT_EQ(d.PlotType, c.typeAfter);
    // The psychrometric chart has no type button to compare; for moist air the buttons give way to
    // the pressure and temperature boxes.
    if (c.typeAfter != ptPsychrometric) { EXPECT_EQ(d.CheckedTypeTag, c.typeAfter + 1); }
    EXPECT_EQ(d.THBEnabled, c.thb);
    EXPECT_EQ(d.PlotTypeGBVisible, c.typesShown);
    EXPECT_EQ(d.PressureGBVisible, !c.typesShown);
    EXPECT_EQ(d.TemperatureGBVisible, !c.typesShown);
    EXPECT_EQ(d.GroupBox2Visible, c.group2);
    EXPECT_EQ(d.doQualityBVisible, c.quality);
  }
  // Kind -3 enables T-h as the high-accuracy fluids do.
  TFluidRec& nitrogen = FluidTable[static_cast<size_t>(FindFluid("Nitrogen"))];
  // The record is shared by the whole program, so the kind is put back at the end of the test.
  nitrogen.Kind = -3;
  TPropPlotDlg d;
  Open(d, "Nitrogen", ptTH);
  EXPECT_TRUE(d.THBEnabled);
  EXPECT_EQ(d.PlotType, ptTH);
  nitrogen.Kind = skHighAccuracy;
}

TEST_F(PropertyPlotTest, SteamTsDefaultsAreRoundedSaturationIsobarsAndIsochores) {
  TPropPlotDlg d;
  Open(d, "Steam", ptTS);
  // Saturation pressures at Tc - (Tc - Ttp) k/7 (IAPWS: 11368, 5260, 2053, 623 kPa), cut to two
  // digits and up to a multiple of 5.
  const char* isobars[] = {"11000", "5200", "2000", "620"};
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_TRUE(d.Line(k).Checked);
    EXPECT_EQ(d.Line(k).Edit->Value, isobars[k - 1]);
    EXPECT_EQ(d.Line(k).Caption, "P =");
    EXPECT_EQ(d.Line(k).UnitLabel, " [kPa]");
  }
  EXPECT_FALSE(d.Line(5).Checked);
  EXPECT_TRUE(d.Line(5).Edit->Value.empty());
  // vf to vg of the triple point (0.0010002 and 205.99 m3/kg), geometrically, to two digits.
  const char* isochores[] = {"0.001", "0.0076", "0.059", "0.45", "3.48", "205"};
  for (int32_t k = 11; k <= 16; ++k) {
    EXPECT_TRUE(d.Line(k).Checked);
    EXPECT_EQ(d.Line(k).Edit->Value, isochores[k - 11]);
    EXPECT_EQ(d.Line(k).UnitLabel, " [m3/kg]");
  }
  EXPECT_FALSE(d.ReferenceBoxVisible);
  EXPECT_EQ(d.doQualityBCaption, "Show lines of constant quality");
}

TEST_F(PropertyPlotTest, MoistAirShowsTheChartsPressureAndTemperatures) {
  TPropPlotDlg d;
  Open(d, "AirH2O", ptTS);
  EXPECT_EQ(d.PressureV.Value, "101.3");
  EXPECT_EQ(d.TLowEB.Value, "273.1");  // 273.15 K in one decimal
  EXPECT_EQ(d.THighEB.Value, "313.1");
  EXPECT_EQ(d.TempUnits1, "[K]");
  EXPECT_EQ(d.PressureUnits, " [kPa]");
  EXPECT_EQ(d.doQualityBCaption, "Show lines of constant rel. humidity");
  EXPECT_TRUE(d.doQualityBChecked);
  // For moist air the second family holds specific volumes and the first one wet-bulb
  // temperatures, in the same edit lines that carry isochores and isobars for steam.
  EXPECT_EQ(d.Line(11).Edit->Value, "0.8");
  EXPECT_EQ(d.Line(16).Edit->Value, "0.925");
  EXPECT_EQ(d.Line(1).Caption, "wb=");
}

TEST_F(PropertyPlotTest, RememberedSettingsReplaceTheDefaults) {
  PropPlotFirstChecks = {true, false, true, false, false, false};
  PropPlotFirstTexts = {"150", "300", "450", "", "", ""};
  PropPlotSecondChecks = {false, true, false, false, false, false};
  PropPlotSecondTexts = {"1", "2", "", "", "", ""};
  // The remembered checks and texts count only together with the substance they were made for.
  // Open is not used here because it would choose a substance again and so replace what activation
  // restored.
  LastPropPlotSubstance = Position("Steam");
  LastPropPlotType = ptTS;
  TPropPlotDlg d;
  d.FormCreate();
  d.FormActivate();
  EXPECT_EQ(d.ListBox1[static_cast<size_t>(d.ListBox1Index)].Name, "Steam");
  EXPECT_TRUE(d.Line(1).Checked);
  EXPECT_EQ(d.Line(1).Edit->Value, "150");
  EXPECT_FALSE(d.Line(2).Checked);
  EXPECT_EQ(d.Line(2).Edit->Value, "");  // remembered unchecked: empty, not the default
  EXPECT_EQ(d.Line(3).Edit->Value, "450");
  EXPECT_FALSE(d.Line(11).Checked);
  EXPECT_EQ(d.Line(12).Edit->Value, "2");
  // A change of the unit settings forgets the substance, so no remembered value returns.
  UnitSettingsStored();
  // SetUp installed the hook that does this. A remembered 150 typed as kPa would mean another
  // pressure once the unit is bar.
  EXPECT_EQ(LastPropPlotSubstance, -1);
}

TEST_F(PropertyPlotTest, AFamilyTogglesOnlyFromItsCaptionLine) {
  TPropPlotDlg d;
  Open(d, "Steam", ptTS);
  d.Line(3).Edit->Value = "  ";
  // The click handler knows no position of its own and goes by the last mouse-down. At 11 the
  // pointer is below the caption, so the click changes nothing; at 10 it still counts as on it.
  d.GroupBox1MouseDown(11);
  d.GroupBox1Click();
  for (int32_t k : {1, 2, 4}) EXPECT_TRUE(d.Line(k).Checked);
  EXPECT_EQ(d.GroupBox1Caption, "[X] Include lines of ");
  d.GroupBox1MouseDown(10);
  d.GroupBox1Click();
  for (int32_t k = 1; k <= 6; ++k) EXPECT_FALSE(d.Line(k).Checked);
  EXPECT_EQ(d.GroupBox1Caption, "[ ] Include lines of ");
  d.GroupBox1Click();
  for (int32_t k : {1, 2, 4}) EXPECT_TRUE(d.Line(k).Checked);
  EXPECT_FALSE(d.Line(3).Checked);  // an empty edit stays unchecked
  EXPECT_EQ(d.GroupBox1Caption, "[X] Include lines of ");
  // Typing into a line checks it; leaving it empty unchecks it.
  d.EditMouseDown(5);
  EXPECT_TRUE(d.Line(5).Checked);
  d.EditExit(5);
  EXPECT_FALSE(d.Line(5).Checked);
}

TEST_F(PropertyPlotTest, RoundToSignificant) {
  // The result may keep more than two digits: 3456 gives 3450. Zero and negative values have cases
  // of their own because they come back unchanged.
  const std::pair<Extended, Extended> cases[] = {{0.123L, 0.12L}, {47, 50}, {3456, 3450}, {-7.77L, -7.77L}, {0, 0}};
  for (const auto& [x, rounded] : cases) EXPECT_NEAR(TPropPlotDlg::RoundToSignificant(2, x), rounded, 1e-12L) << x;
}

TEST_F(PropertyPlotTest, UnitLabelsFollowTheUnitSettings) {
  struct TCase {
    uint8_t system, pressure, kj, absolute, molar;
    int32_t kind;
    const char* text;
    int32_t digits;
  };
  // The degree sign and the letter after it are separate literals because C and F are hexadecimal
  // digits and would otherwise be read into the \xB0 escape. Kind 6 gives the unit with
  // superscript codes for the plot, and -6 the plain form for the dialog's labels.
  const TCase cases[] = {
      {0, 0, 1, 1, 0, 2, " [kPa]", 0},        {0, 1, 1, 1, 0, 2, " [bar]", 2},
      {0, 2, 1, 1, 0, 2, " [Pa]", 0},         {0, 3, 1, 1, 0, 2, " [MPa]", 3},
      {0, 0, 1, 1, 0, 5, " [kJ/kg-K]", 3},    {0, 0, 0, 1, 0, 5, " [J/kg-K]", 0},
      {0, 0, 0, 1, 1, 3, " [J/kmol]", 0},     {1, 0, 1, 1, 0, 2, " [psia]", 1},
      {1, 1, 1, 1, 0, 2, " [atm]", 2},        {1, 0, 1, 0, 0, 1, " [\xB0" "F]", 0},
      {0, 0, 1, 0, 0, 1, " [\xB0" "C]", 0},   {0, 0, 1, 1, 0, 6, " [m\\u3\\/kg]", 3},
      {1, 0, 1, 1, 0, -6, " [ft3/lbm]", 3},   {1, 0, 1, 1, 1, 5, " [Btu/lbmol-R]", 3},
      {0, 0, 1, 1, 0, 13, "", 4},             {0, 0, 1, 1, 0, 7, "", 3},
  };
  for (const TCase& c : cases) {
    // All five settings are written for each row, so no row depends on the one before. The same
    // pressure code means different units in the two systems: 0 is kPa in system 0 and psia in
    // system 1.
    UnitSettings.UnitSystem = c.system;
    UnitSettings.PressureUnit = c.pressure;
    UnitSettings.EnergyKJ = c.kj;
    UnitSettings.AbsoluteTemperature = c.absolute;
    UnitSettings.MolarBasis = c.molar;
    std::string text;
    EXPECT_EQ(TPropPlotDlg::SUnits(c.kind, text), c.digits) << c.text;
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(PropertyPlotTest, ReferenceStateAndFluidInfo) {
  TPropPlotDlg d;
  std::vector<int32_t> topics;
  d.openHelp = [&](int32_t topic) { topics.push_back(topic); };
  Open(d, "Nitrogen", ptTV);
  EXPECT_TRUE(d.ReferenceBoxVisible);
  TFluidRec& nitrogen = FluidTable[static_cast<size_t>(FindFluid("Nitrogen"))];
  // Kept before the change, because a new reference state shifts the entropies and the default
  // isentropes must then be computed again instead of staying as they were.
  const std::string entropy = d.Line(11).Edit->Value;
  // The default isentropes follow the new reference state, solved afresh.
  d.ReferenceListChange(rsNBP);
  EXPECT_EQ(nitrogen.ReferenceState, rsNBP);
  EXPECT_EQ(d.ReferenceListIndex, rsNBP);
  EXPECT_NE(d.Line(11).Edit->Value, entropy);
  EXPECT_EQ(RealFluidStateValues[kRealFluidReferenceKey], rsNBP);
  nitrogen.ReferenceState = rsDefault;
  d.FluidInfoClick();
  EXPECT_EQ(topics, (std::vector<int32_t>{288}));
  // A user substance's description line in an information box.
  nitrogen.HelpContext = -2;
  UserFluidDescriptions = {"first", "A gas of our own"};
  d.FluidInfoClick();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, 1);
  EXPECT_EQ(shown()[0].text, "A gas of our own");
  UserFluidDescriptions = {"first"};
  d.FluidInfoClick();  // no such line: nothing
  EXPECT_EQ(shown().size(), 1u);
  nitrogen.HelpContext = 288;
  UserFluidDescriptions.clear();
  Open(d, "Steam", ptTS);
  EXPECT_FALSE(d.ReferenceBoxVisible);
}

// ----- the diagrams

TEST_F(PropertyPlotTest, SteamTsDiagramWithItsMacroLine) {
  MacroRecording = true;
  // Must be set before Open, as the quality check box is expected to take its state from it.
  ShowQualityLines = true;
  TPropPlotDlg d;
  Open(d, "Steam", ptTS);
  ASSERT_TRUE(d.doQualityBChecked);
  CheckOnly(d, {{1, "100"}, {2, "1000"}});
  d.OKBtnClick();
  EXPECT_EQ(d.ModalResult, mrOK);
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  // After the substance and the diagram come the number of lines and the values of the first
  // family, then the same for the second. Here that is 2 with 100 and 1000, then 0 with no values.
  EXPECT_EQ(RecordedMacroLines().back(), "PropPlot Steam TS 2 100 1000 0 DoQLines");
  ASSERT_EQ(PlotList.size(), 1u);
  TPlotRec& plot = Plot();
  // Dome, two isobars and four quality lines.
  ASSERT_EQ(plot.Curves.size(), 8u);
  // The codes tell the parts of a T-s diagram apart: -11 and -12 are the two branches of the dome,
  // -13 a line of the first family, -14 a quality line. That makes 2 + 2 + 4 = 8 curves.
  const int16_t codes[] = {-11, -12, -13, -13, -14, -14, -14, -14};
  for (size_t i = 0; i < plot.Curves.size(); ++i) {
    const TCurveRec& c = *plot.Curves[i];
    EXPECT_EQ(c.Source, codes[i]);
    EXPECT_EQ(c.CurveNumber, static_cast<int16_t>(i + 1));
    EXPECT_EQ(c.YSide, i == 0 ? 1 : 2);
    EXPECT_EQ(c.AnimationFrame, -c.CurveNumber);
    EXPECT_EQ(c.NPoints, static_cast<int16_t>(c.XValues.size()));
  }
  EXPECT_EQ(plot.Curves[0]->LineStyle, lsDotted);
  EXPECT_EQ(plot.Curves[1]->YFormat, 2);
  EXPECT_NEAR(ExtendedOfReal48(plot.Curves[3]->LineValue), 1000, 1e-6);
  EXPECT_EQ(plot.Curves[4]->Color, 14);
  // The 100 kPa isobar boils at 372.76 K (IAPWS); its flat part lies at that temperature.
  const TCurveRec& isobar = *plot.Curves[2];
  int32_t atSaturation = 0;
  for (Extended t : isobar.YValues) atSaturation += std::fabs(t - 372.76L) < 0.1L;
  // Two points at the boiling temperature are the least that can draw the flat part through the
  // dome.
  EXPECT_GE(atSaturation, 2);
  EXPECT_EQ(plot.Title, "T-s: Steam");
  EXPECT_EQ(PlotWindow().TabCaptions.back(), "T-s: Steam");
  EXPECT_EQ(PlotWindow().Caption, "T-s: Steam");
  EXPECT_EQ(TextsStarting("Steam").size(), 1u);
  ASSERT_EQ(TextsStarting("s [kJ/kg-K]").size(), 1u);
  ASSERT_EQ(TextsStarting("T [K]").size(), 1u);
  EXPECT_EQ(TextsStarting("T [K]")[0]->Orientation, 1);
  // The blanks round the label and the unit in it keep the two searches apart: " 100 kPa " is not
  // the beginning of " 1000 kPa ".
  EXPECT_EQ(TextsStarting(" 100 kPa ").size(), 1u);
  EXPECT_EQ(TextsStarting(" 1000 kPa ").size(), 1u);
  // Quality labels sit at the next-to-last point of their lines.
  for (size_t i = 4; i < 8; ++i) {
    const TCurveRec& q = *plot.Curves[i];
    const size_t n = q.XValues.size();
    const std::string text = " " + FormatValue(TNumberFormat{}, ExtendedOfReal48(q.LineValue)) + " ";
    const auto labels = TextsStarting(text);
    ASSERT_EQ(labels.size(), 1u) << text;
    // The label starts a quarter of its width left of the point and a quarter of the line height
    // above it. A text of five characters is moved by 35 / 4 = 8 pixels, in whole numbers, and any
    // label by 16 / 4 = 4 upwards.
    EXPECT_EQ(labels[0]->TextLeft, d.AxisPixel(1, q.XValues[n - 2]) - 7 * static_cast<int32_t>(text.size()) / 4);
    EXPECT_EQ(labels[0]->TextTop, d.AxisPixel(2, q.YValues[n - 2]) - 16 / 4);
  }
  EXPECT_EQ(PlotWindow().Settings.PropertyFluid, FindFluid("Steam"));
  EXPECT_EQ(PlotWindow().Settings.PlotUnitFlags, 1 | 2 | 8 | 16);
  // The next use starts from what was drawn.
  EXPECT_EQ(LastPropPlotSubstance, Position("Steam"));
  EXPECT_TRUE(PropPlotFirstChecks[1]);
  EXPECT_EQ(PropPlotFirstTexts[1], "1000");
  EXPECT_FALSE(PropPlotSecondChecks[0]);
}

TEST_F(PropertyPlotTest, EachDiagramWithItsDomeAxesAndTitle) {
  struct TCase {
    const char* fluid;
    uint8_t type;
    int16_t dome;
    const char *x, *y, *title;
    uint8_t xLog, yLog, spline;
  };
  const TCase cases[] = {
      {"Steam", ptTV, -21, "v [m\\u3\\/kg]", "T [K]", "T-v: Steam", 1, 0, 0},
      {"Steam", ptPV, -31, "v [m\\u3\\/kg]", "P [kPa]", "P-v: Steam", 1, 1, 0},
      {"Steam", ptPH, -41, "h [kJ/kg]", "P [kPa]", "P-h: Steam", 0, 1, 1},
      {"Steam", ptHS, -61, "s [kJ/kg-K]", "h [kJ/kg]", "h-s: Steam", 0, 0, 1},
      {"R134a_mh", ptTS, -11, "s [kJ/kg-K]", "T [K]", "T-s: R134a_mh", 0, 0, 0},
      {"Nitrogen", ptTH, -71, "h [kJ/kg]", "T [K]", "T-h: Nitrogen", 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.title);
    PlotWindow().DisposeAll();
    TPropPlotDlg d;
    Open(d, c.fluid, c.type);
    // Set after Open, so the quality lines are drawn whatever state the check box took on
    // activation.
    d.doQualityBChecked = true;
    d.OKBtnClick();
    ASSERT_EQ(PlotList.size(), 1u);
    TPlotRec& plot = Plot();
    ASSERT_GE(plot.Curves.size(), 3u);
    EXPECT_EQ(plot.Curves[0]->Source, c.dome);
    EXPECT_EQ(plot.Curves[1]->Source, c.dome - 1);
    EXPECT_EQ(plot.Curves[0]->Spline, c.spline);
    EXPECT_EQ(plot.Title, c.title);
    int32_t quality = 0;
    for (const auto& curve : plot.Curves) {
      EXPECT_EQ(curve->XLog, c.xLog);
      EXPECT_EQ(curve->YLog, c.yLog);
      // The curves of one diagram share a common axis range; with ranges of their own the lines
      // would not fit the dome.
      EXPECT_EQ(curve->XMin, plot.Curves[0]->XMin);
      EXPECT_LT(curve->YMin, curve->YMax);
      // The codes within a diagram follow one pattern from its dome: one less is the vapour branch
      // and three less the quality lines. For P-h that is -41, -42 and -44.
      quality += curve->Source == c.dome - 3;
    }
    EXPECT_EQ(quality, 4);
    EXPECT_EQ(TextsStarting(c.x).size(), 1u);
    EXPECT_EQ(TextsStarting(c.y).size(), 1u);
    // The substance object exists while the diagram is being drawn and must be released by the
    // time OK returns.
    EXPECT_EQ(d.Substance, nullptr);
  }
}

// The painter draws a spline as y over x: the vapour line of P-h, whose h
// rises to its nose and falls again, must be drawn point to point, or it
// folds back and its nose is never drawn.
TEST_F(PropertyPlotTest, BothBranchesOfAPhDomeAreDrawnAndMeetAtTheCriticalPoint) {
  for (const char* fluid : {"Steam", "R134a"}) {
    SCOPED_TRACE(fluid);
    PlotWindow().DisposeAll();
    TPropPlotDlg d;
    Open(d, fluid, ptPH);
    d.doQualityBChecked = true;
    d.OKBtnClick();
    ASSERT_EQ(PlotList.size(), 1u);
    TPlotRec& plot = Plot();
    ASSERT_GE(plot.Curves.size(), 3u);
    // Only the two dome branches are kept, so that the long polylines counted below can come from
    // nothing else.
    plot.Curves.resize(2);
    const TCurveRec& liquid = *plot.Curves[0];
    const TCurveRec& vapour = *plot.Curves[1];
    ASSERT_EQ(vapour.Source, -42);
    RecordingCanvas canvas;
    TPlotPainter painter(canvas, PlotWindow().Settings, plot);
    painter.DisplayPlot();
    auto pixel = [&](const TCurveRec& c, size_t i) {
      return TPoint{painter.ValueToPixel(c, 1, c.XValues[i]), painter.ValueToPixel(c, 2, c.YValues[i])};
    };
    // Two pixels of play allow for rounding when values become pixels.
    auto near = [](TPoint a, TPoint b) { return std::abs(a.X - b.X) <= 2 && std::abs(a.Y - b.Y) <= 2; };
    // Both lines are drawn, each ending at the critical point.
    const TPoint critical = pixel(liquid, static_cast<size_t>(liquid.NPoints - 1));
    EXPECT_TRUE(near(critical, pixel(vapour, 0)));
    std::vector<const std::vector<TPoint>*> lines;
    for (const auto& l : canvas.polylines)
      if (l.size() >= 10) lines.push_back(&l);
    // Polylines with fewer than 10 points are left out, which keeps short strokes of the frame
    // from being counted. The order is that of the curves, so lines[1] is the vapour branch.
    ASSERT_EQ(lines.size(), 2u);
    for (const auto* l : lines) EXPECT_TRUE(near(l->front(), critical) || near(l->back(), critical));
    // The vapour line reaches its nose, the largest h, and no drawn point
    // lies above the critical pressure.
    size_t nose = 0;
    for (size_t i = 0; i < static_cast<size_t>(vapour.NPoints); ++i)
      if (vapour.XValues[i] > vapour.XValues[nose]) nose = i;
    // The vapour branch starts at the critical point, so a nose at index 0 would mean that h never
    // rises beyond it and the case of interest is not met.
    EXPECT_GT(nose, 0u);
    const TPoint noseAt = pixel(vapour, nose);
    EXPECT_TRUE(std::any_of(lines[1]->begin(), lines[1]->end(), [&](TPoint p) { return near(p, noseAt); }));
    for (const auto* l : lines)
      for (TPoint p : *l) EXPECT_GE(p.Y, critical.Y - 2);
  }
}

TEST_F(PropertyPlotTest, AnIdealGasHasNoDomeAndItsLinesCarryTheTypedValues) {
  TPropPlotDlg d;
  Open(d, "Air", ptTS);
  CheckOnly(d, {{1, "100"}, {3, "1000"}});
  d.OKBtnClick();
  ASSERT_EQ(PlotList.size(), 1u);
  TPlotRec& plot = Plot();
  ASSERT_EQ(plot.Curves.size(), 2u);
  EXPECT_EQ(plot.Curves[0]->Source, -13);
  EXPECT_NEAR(ExtendedOfReal48(plot.Curves[0]->LineValue), 100, 1e-6);
  EXPECT_NEAR(ExtendedOfReal48(plot.Curves[1]->LineValue), 1000, 1e-6);
  // Ideal gas at one temperature: s(100 kPa) - s(1000 kPa) = R ln 10 = 8.31446/28.97 x 2.302585.
  const TCurveRec& low = *plot.Curves[0];
  const TCurveRec& high = *plot.Curves[1];
  ASSERT_EQ(low.YValues.size(), high.YValues.size());
  // Both isobars are computed at the same temperatures, so points with the same index may be
  // compared and their entropies subtracted.
  EXPECT_NEAR(low.YValues[10], high.YValues[10], 1e-9);
  EXPECT_NEAR(low.XValues[10] - high.XValues[10], 0.66085L, 2e-4);
  EXPECT_TRUE(TextsStarting("Air").size() == 1);
  EXPECT_EQ(d.MacroLine(), "");  // not recording
}

TEST_F(PropertyPlotTest, NoLineNoPlot) {
  // An existing plot with a caption is needed to show that OK neither adds to it nor renames its
  // tab.
  PlotWindow().CreateMPRPtr();
  PlotWindow().TabIndex = 0;
  PlotWindow().PlotTabControlChange();
  const std::string before = PlotWindow().TabCaptions[0];
  MacroRecording = true;
  TPropPlotDlg d;
  Open(d, "Air", ptTS);
  CheckOnly(d, {});
  d.OKBtnClick();
  // With nothing checked the dialog still closes as confirmed, but it records no macro line and
  // remembers no substance.
  EXPECT_EQ(d.ModalResult, mrOK);
  EXPECT_EQ(PlotList.size(), 1u);
  EXPECT_TRUE(PlotList[0]->Curves.empty());
  EXPECT_EQ(PlotWindow().TabCaptions[0], before);
  EXPECT_TRUE(RecordedMacroLines().empty());
  EXPECT_EQ(LastPropPlotSubstance, -1);
}

TEST_F(PropertyPlotTest, AnUnreadableValueDrawsNothing) {
  // One line from each family. Both are checked by default in this diagram, so their text is read;
  // the bad value keeps the dialog open and selects the text in that line's edit.
  for (int32_t tag : {2, 12}) {
    TPropPlotDlg d;
    Open(d, "Steam", ptTS);
    d.Line(tag).Edit->Value = "12x";
    d.OKBtnClick();
    EXPECT_EQ(d.ModalResult, mrNone);
    EXPECT_EQ(d.Focus, tag == 2 ? "Edit2" : "Edit12");
    EXPECT_TRUE(d.Line(tag).Edit->Selected);
    EXPECT_TRUE(PlotList.empty());
  }
  TPropPlotDlg d;
  Open(d, "AirH2O", ptPsychrometric);
  // Equal temperatures leave the chart no range to draw, so the entry is refused at the high
  // temperature.
  d.THighEB.Value = d.TLowEB.Value;
  d.OKBtnClick();
  EXPECT_EQ(d.Focus, "THighEB");
  EXPECT_TRUE(PlotList.empty());
}

TEST_F(PropertyPlotTest, IdealGasIsothermsOfPhAreLabelledVerticallyBesideTheirMiddle) {
  UnitSettings.AbsoluteTemperature = 0;  // C
  TPropPlotDlg d;
  Open(d, "Air", ptPH);
  CheckOnly(d, {{1, "25"}, {2, "300"}});
  d.OKBtnClick();
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_EQ(Plot().Curves.size(), 2u);
  const TCurveRec& c = *Plot().Curves[0];
  // The enthalpy of an ideal gas depends on temperature alone, so its isotherm is a vertical line
  // in P-h. That is why the label is turned and why the first x value serves for its position.
  EXPECT_EQ(c.Source, -43);
  EXPECT_EQ(c.YLog, 1);
  const auto labels = TextsStarting(" 25\xB0" "C ");
  ASSERT_EQ(labels.size(), 1u);
  const TPlotTextRec& t = *labels[0];
  EXPECT_EQ(t.Orientation, 1);
  const size_t n = c.XValues.size();
  const std::string text = " 25\xB0" "C ";
  // The text has six characters, the degree sign being one byte, so 8 - 42 / 4 = 8 - 10 places the
  // label 2 pixels left of the line.
  EXPECT_EQ(t.TextLeft, d.AxisPixel(1, c.XValues[0]) + 8 - 7 * static_cast<int32_t>(text.size()) / 4);
  EXPECT_EQ(t.TextTop, d.AxisPixel(2, c.YValues[n / 2 - 1]) - 4);
  EXPECT_EQ(TextsStarting("h [kJ/kg]").size(), 1u);
}

TEST_F(PropertyPlotTest, PsychrometricChartInMollierFormat) {
  MacroRecording = true;
  TPropPlotDlg d;
  Open(d, "AirH2O", ptPsychrometric);
  // The format is chosen after Open and read when OK draws; it exchanges the axes, so the
  // saturation line has temperature as y and the humidity ratio as x.
  d.MollierCB = true;
  d.OKBtnClick();
  ASSERT_EQ(PlotList.size(), 1u);
  TPlotRec& plot = Plot();
  const TCurveRec& saturation = *plot.Curves[0];
  EXPECT_EQ(saturation.Source, -59);
  EXPECT_EQ(saturation.Spline, 1);
  // Temperature on the vertical axis, from the low to the high temperature shown, exactly.
  EXPECT_NEAR(saturation.YValues.front(), 273.1L, 1e-9);
  EXPECT_NEAR(saturation.YValues.back(), 313.1L, 1e-9);
  EXPECT_NEAR(saturation.YMin, 273.1L, 1e-9);
  EXPECT_NEAR(saturation.YMax, 313.1L, 1e-9);
  // Saturated at 313.1 K and 101.3 kPa: w = 0.622 x 7.364/(101.3 - 7.364) = 0.0488 (7.364 kPa from IAPWS).
  EXPECT_NEAR(saturation.XValues.back(), 0.0488L, 0.0005L);
  const auto pressure = TextsStarting("Pressure = 101.3 [kPa]");
  ASSERT_EQ(pressure.size(), 1u);
  const TShortRect& r = plot.Settings.PlotRect;
  EXPECT_EQ(pressure[0]->TextTop, r.Bottom - 25);
  EXPECT_EQ(pressure[0]->TextLeft, r.Right + r.Top - 185);
  EXPECT_EQ(pressure[0]->Opaque, 0);
  EXPECT_EQ(TextsStarting("T [K]").size(), 1u);
  EXPECT_EQ(TextsStarting("T [K]")[0]->Orientation, 1);
  EXPECT_EQ(TextsStarting("Humidity Ratio")[0]->Orientation, 0);
  int32_t wetBulb = 0, volume = 0, humidity = 0;
  // On this chart -52 marks lines of constant relative humidity, -53 wet-bulb lines and -56 volume
  // lines.
  for (const auto& c : plot.Curves) {
    wetBulb += c->Source == -53;
    volume += c->Source == -56;
    humidity += c->Source == -52;
  }
  EXPECT_EQ(wetBulb, 6);
  EXPECT_EQ(humidity, 4);
  EXPECT_GT(volume, 0);
  EXPECT_EQ(plot.Title, "Psychrometric Plot");
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  const std::string& line = RecordedMacroLines().back();
  EXPECT_EQ(line.rfind("PropPlot AirH2O PSY 6 ", 0), 0u) << line;
  // Two blanks stand between the last volume and the pressure in the recorded line, so the
  // comparison has to keep them.
  EXPECT_NE(line.find(" 0.925  P=101.3 Mollier"), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 8), " Mollier");
}

TEST_F(PropertyPlotTest, AxisScaling) {
  TPropPlotDlg d;
  Open(d, "Steam", ptTV);
  struct TCase {
    bool log;
    Extended lo, hi, min, max;
    int16_t divisions, digits;
  };
  // A logarithmic axis widens to whole decades: 0.03 to 0.5 becomes 0.01 to 1. A linear one widens
  // to round steps: 12 to 87 becomes 10 to 90 in 8 divisions of 10. Digits of -1 mean that they
  // are not compared.
  const TCase cases[] = {
      {true, 0.03L, 0.5L, 0.01L, 1, 5, 0},
      {false, 12, 87, 10, 90, 8, 0},
      {false, 0.5L, 9.6L, 0, 10, 10, -1},
  };
  for (const TCase& c : cases) {
    PlotWindow().DisposeAll();
    // DisposeAll has just removed the plot the dialog was drawing on. Clearing the pointer makes
    // AddPropertyCurve start a new plot instead of using the removed one.
    d.NewPlot = nullptr;
    std::vector<Extended> x = {c.lo, c.hi}, y = {1, 2};
    // The source code decides the kind of axis: -23 belongs to T-v, whose x axis is logarithmic,
    // and -13 to T-s, whose x axis is linear.
    TCurveRec* curve = d.AddPropertyCurve(c.log ? -23 : -13, false, lsSolid, false, 0, 0, x, y, 2);
    ASSERT_NE(curve, nullptr);
    d.ScalePropertyAxis(1);
    EXPECT_NEAR(curve->XMin, c.min, 1e-12L) << c.lo;
    EXPECT_NEAR(curve->XMax, c.max, 1e-12L) << c.lo;
    EXPECT_EQ(curve->XDivisions, c.divisions) << c.lo;
    if (c.digits >= 0) { EXPECT_EQ(curve->XDigits, c.digits); }
    EXPECT_EQ(curve->XFormat, c.log ? fkExponential : fkFixed);
  }
  // All values equal: the range stays empty and no value has a pixel.
  PlotWindow().DisposeAll();
  d.NewPlot = nullptr;
  std::vector<Extended> x = {5, 5}, y = {1, 2};
  TCurveRec* flat = d.AddPropertyCurve(-13, false, lsSolid, false, 0, 0, x, y, 2);
  d.ScalePropertyAxis(1);
  EXPECT_EQ(flat->XMin, flat->XMax);
  // With an empty range the position would need a division by zero, so -999 stands for no pixel,
  // and a label anchored there is not placed.
  EXPECT_EQ(d.AxisPixel(1, 5), -999);
  TPropPlotDlg::TLabelAnchor a;
  a.X1 = 5, a.Y1 = 1.5L, a.Value = 5;
  const size_t texts = Plot().TextItems.size();
  d.PlaceValueLabel(a);
  EXPECT_EQ(Plot().TextItems.size(), texts);
}

TEST_F(PropertyPlotTest, AFailingPhIsothermIsToldAndLeftOut) {
  TPropPlotDlg d;
  Open(d, "Steam", ptPH);
  CheckOnly(d, {{1, "-50"}, {2, "500"}});  // below absolute zero, and a good one
  d.OKBtnClick();
  ASSERT_EQ(PlotList.size(), 1u);
  int32_t isotherms = 0;
  for (const auto& c : Plot().Curves) isotherms += c->Source == -43;
  // One failing line does not stop the drawing: it is reported once and the 500 line is still
  // drawn.
  EXPECT_EQ(isotherms, 1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akErrorOK);
  EXPECT_EQ(d.Substance, nullptr);
}

TEST_F(PropertyPlotTest, AFluidWithoutItsPropertiesDrawsNothingAndTellsNothing) {
  const TSubstanceType type = SubstanceTypeOf(FindFluid("Nitrogen"));
  const TSubstanceConstructor built =
      SetSubstanceConstructor(type, [](int32_t) -> std::unique_ptr<TSubstance> { return std::make_unique<TUnavailableSubstance>(TSubstanceType::NitrogenFluid); });
  TPropPlotDlg d;
  Open(d, "Nitrogen", ptTS);
  CheckOnly(d, {{1, "100"}});
  d.OKBtnClick();
  // SetSubstanceConstructor returned the constructor it replaced. It is put back right after the
  // drawing, as later tests need the real nitrogen.
  SetSubstanceConstructor(type, built);
  EXPECT_TRUE(PlotList.empty());
  // The failure shows only in ErrorNumber; no message box appears and no empty plot is left
  // behind.
  EXPECT_EQ(ErrorNumber, kErrDataNotAvailable);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(d.Substance, nullptr);
}

}  // namespace
}  // namespace ombrel::testing
