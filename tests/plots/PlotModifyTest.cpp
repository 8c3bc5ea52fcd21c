// The dialogs that change a plot after it was made, driven as their forms
// drive them: Modify Plot with its error bars and data changes, Modify Axis,
// Delete Plot Window, and the curve descriptions they list.
#include <algorithm>
#include <cmath>

#include "analysis/AnalysisFixture.h"
#include "core/DisplayFonts.h"
#include "core/UnitSettings.h"
#include "plotsetup/CurveDescription.h"
#include "plotsetup/DeletePlotDialog.h"
#include "plotsetup/ErrorBarDialog.h"
#include "plots/HotWireDialog.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plotsetup/ModifyPlotDialog.h"
#include "plotsetup/PlotDataChanges.h"
#include "plots/PlotWindow.h"

namespace ombrel::testing {
namespace {

// An empty table cell in the rows the tests build.
constexpr Extended U = UnsetValue;

// Drives the plot dialogs' engines against the global plot list and plot window. A test builds a
// plot with MakePlot, opens a dialog with FormActivate, sets fields as the controls would, and
// ends with Apply, OK or Cancel; it then reads the curves, texts, window settings and recorded
// macro lines. Since these are globals, SetUp and TearDown between them empty the plots, put the
// units back to their defaults and drop the hooks. The fixtures derived from this one add curves
// bound to a table and the opening of the axis dialog.
class PlotModifyTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    BatchMode = false;
    PlotWindow().DisposeAll();
    RecordedMacroLines().clear();
    UnitSettings = TUnitSettingsRec{};
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    MacroRecording = false;
    PlotDiagramLink = {};
    ShowHotWirePropDlg = nullptr;
    ShowErrorBarDlg = nullptr;
    UnitSettings = TUnitSettingsRec{};
    AnalysisTest::TearDown();
  }

  // A plot of `curves` curves (curve k: y = k x over x = 1..4), shown, with
  // a 350 x 263 frame from (50, 40).
  static TPlotRec& MakePlot(int32_t curves) {
    TPlotWindow& w = PlotWindow();
    TPlotRec* p = w.CreateMPRPtr();
    for (int32_t k = 1; k <= curves; ++k) {
      auto c = std::make_unique<TCurveRec>();
      c->NPoints = 4;
      c->XValues = {1, 2, 3, 4};
      c->YValues = {1.0L * k, 2.0L * k, 3.0L * k, 4.0L * k};
      c->XMin = 0, c->XMax = 5, c->YMin = 0, c->YMax = 20;
      c->XName = "x";
      c->YName = "y" + std::to_string(k);
      c->Color = static_cast<int16_t>(k);
      c->CurveNumber = static_cast<int16_t>(k);
      c->Source = tkParametric;
      p->Curves.push_back(std::move(c));
    }
    // The new plot is the last in the list. Its tab is chosen before the frame is set, so that the
    // frame is given while this plot is the one shown.
    w.TabIndex = static_cast<int32_t>(PlotList.size()) - 1;
    w.PlotTabControlChange();
    SetShortRect(w.Settings.PlotRect, 50, 40, 400, 303);
    w.MPRFreshen(w.PlotNumber);
    return *p;
  }
  // `legend` and `variable` tie the text to a curve by its number: a legend may carry either sign,
  // and the integral texts below use a negative number in VariableRef. With both 0 the text
  // belongs to no curve and survives the deletion of curves.
  static TPlotTextRec& Text(TPlotRec& p, const std::string& s, int16_t legend = 0, int16_t variable = 0) {
    auto t = std::make_unique<TPlotTextRec>();
    t->TextString = s;
    t->LegendCurve = legend;
    t->VariableRef = variable;
    p.TextItems.push_back(std::move(t));
    return *p.TextItems.back();
  }
  static std::vector<std::string> Texts(const TPlotRec& p) {
    std::vector<std::string> out;
    for (const auto& t : p.TextItems) out.push_back(t->TextString);
    return out;
  }
  static std::vector<std::string> Names(const TPlotRec& p) {
    std::vector<std::string> out;
    for (const auto& c : p.Curves) out.push_back(c->YName);
    return out;
  }
  // Positions count from 1 like curve numbers, while Selected and ItemIndex count from 0. The
  // first position given, not the lowest, becomes the current curve: {2, 1} selects both and makes
  // curve 2 current. The list must not be empty, and the flags have to be set before the click
  // that acts on them. Selected gets its size when the dialog is activated, so that has to come
  // first.
  static void Choose(TModPlot& d, const std::vector<int32_t>& positions) {
    std::fill(d.Selected.begin(), d.Selected.end(), false);
    for (int32_t k : positions) d.Selected[static_cast<size_t>(k - 1)] = true;
    d.ItemIndex = positions.front() - 1;
    d.PlotListBoxClick();
  }
};

// ----- Curve descriptions

TEST_F(PlotModifyTest, CurveDescriptionsName_TheirColumnsTablesAndConstants) {
  auto curve = [](int16_t number, int16_t source) {
    TCurveRec c;
    c.CurveNumber = number;
    c.Source = source;
    return c;
  };
  // A fitted curve has the source of its base curve less 1000, here 1 - 1000 = -999. In the same
  // way the -1011 further down is a fit of source -11.
  TCurveRec fit = curve(3, 1 - 1000);
  fit.YName = "T", fit.YSide = 2, fit.XName = "s";
  EXPECT_EQ(CurveDescription(&fit), "3.  Poly fit of T (Y2) vs s");

  TCurveRec upper = curve(1, 2);
  upper.YName = "h", upper.XName = "P", upper.XSide = 2;
  EXPECT_EQ(CurveDescription(&upper), "1.  h vs P (X2)");

  TCurveRec integral = curve(2, 4);
  integral.YName = "y", integral.XName = "t", integral.TableNumber = 2;
  EXPECT_EQ(CurveDescription(&integral), "2.  y vs t   (Run=2)");
  // With table number 0 there is no run to name, so the suffix goes.
  integral.TableNumber = 0;
  EXPECT_EQ(CurveDescription(&integral), "2.  y vs t");

  TCurveRec bands = curve(4, 1);
  // A contour plot is described by its table alone: neither the curve number nor the columns
  // appear.
  bands.PlotType = 5;
  bands.ZColumn = 0;
  EXPECT_EQ(CurveDescription(&bands), "Contour plot of Parametric table");

  // Property lines: the constant in LineValue, the unit from the settings.
  TCurveRec s = curve(1, -26);
  s.LineValue = Real48Of(1.25L);
  UnitSettings.UnitSystem = 1;  // English, mass basis
  EXPECT_EQ(CurveDescription(&s), "1.  s=1.250 [Btu/lb\\dm\\-R]");
  // Only the unit text follows the settings. The constant is printed as stored, so 1.250 appears
  // under each of the three unit choices without conversion.
  UnitSettings = TUnitSettingsRec{};
  EXPECT_EQ(CurveDescription(&s), "1.  s=1.250 [J/kg-K]");
  UnitSettings.EnergyKJ = 1;
  UnitSettings.MolarBasis = 1;
  EXPECT_EQ(CurveDescription(&s), "1.  s=1.250 [kJ/kmol-K]");
  UnitSettings = TUnitSettingsRec{};

  TCurveRec isobar = curve(2, -13);
  isobar.LineValue = Real48Of(100);
  const std::string p = CurveDescription(&isobar);
  // Only the two ends are compared, which leaves the number format of the pressure open.
  EXPECT_EQ(p.substr(0, 6), "2.  P=");
  EXPECT_EQ(p.substr(p.size() - 6), " [kPa]");

  TCurveRec quality = curve(5, -14);
  quality.LineValue = Real48Of(0.5L);
  EXPECT_EQ(CurveDescription(&quality), "5.  x=0.50");
  TCurveRec wetbulb = curve(1, -53);
  wetbulb.LineValue = Real48Of(20);
  EXPECT_EQ(CurveDescription(&wetbulb), "1.  Wetbulb=20 [C]");

  const TCurveRec liquidFit = curve(1, -1011);
  EXPECT_EQ(CurveDescription(&liquidFit), "1.  Poly fit of Saturated liquid line");
  // For this source the text stops after the number, and a null curve gives an empty text, so a
  // caller can pass either one.
  TCurveRec mollier = curve(6, -59);
  EXPECT_EQ(CurveDescription(&mollier), "6.  ");
  EXPECT_EQ(CurveDescription(nullptr), "");
}

// ----- Error bars

TEST_F(PlotModifyTest, ErrorBarsAbsoluteRelativeAndTheIdenticalSwitch) {
  TCurveRec c;
  c.NPoints = 2;
  c.XValues = {1, 2};
  c.YValues = {-2, 4};
  c.YName = "y";
  TErrorBarDlg d;
  // Axis 2 stands for Y and 1 for X. The dialog works on the caller's curve through a pointer, so
  // the curve has to outlive it.
  d.NPoints = 2, d.Axis = 2, d.Curve = &c;
  d.FormActivate();
  // No recipe yet: "Absolute" with 0.
  EXPECT_EQ(d.Upper.Checked, TErrorBarDlg::ukAbsolute);
  EXPECT_EQ(d.Upper.AbsEdit.Value, "0.0000");
  EXPECT_TRUE(d.Upper.AbsEdit.Enabled);
  EXPECT_FALSE(d.Upper.RelEdit.Enabled);
  EXPECT_EQ(d.Caption, "Specify Error Bar Information for y");
  EXPECT_EQ(d.Width, 274);
  EXPECT_FALSE(d.LowerGBVisible);

  d.IdenticalCB = false;
  d.IdenticalCBClick();
  // Showing the lower group doubles the width, 2 x 274 = 548, and the Cancel button moves along
  // with the right edge.
  EXPECT_EQ(d.Width, 548);
  EXPECT_TRUE(d.LowerGBVisible);
  EXPECT_EQ(d.UpperCaption, "Upper Uncertainty Value");
  EXPECT_EQ(d.CancelLeft, 548 - 30 - 75);
  d.IdenticalCB = true;
  d.IdenticalCBClick();
  EXPECT_EQ(d.Width, 274);
  EXPECT_FALSE(d.LowerGBVisible);
  EXPECT_EQ(d.UpperCaption, "Uncertainty Value");

  d.RelativeClick(true);
  d.Upper.RelEdit.Value = "0.05";
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  ASSERT_EQ(c.YErrorPlus.size(), 2u);
  // A relative error is taken from the size of the value without its sign: 0.05 x |-2| = 0.1 and
  // 0.05 x 4 = 0.2.
  EXPECT_NEAR(static_cast<double>(c.YErrorPlus[0]), 0.1, 1e-15);
  EXPECT_NEAR(static_cast<double>(c.YErrorPlus[1]), 0.2, 1e-15);
  EXPECT_EQ(c.YPlusKind, 2);
  EXPECT_TRUE(c.YErrorMinus.empty()) << "identical: the lower side stays";

  // Reopened: the recipe shows; separate sides; a bad lower value keeps the dialog open.
  TErrorBarDlg again;
  // A second dialog on the same curve shows that the kind and the typed value are kept in the
  // curve, not just the computed errors.
  again.NPoints = 2, again.Axis = 2, again.Curve = &c;
  again.FormActivate();
  EXPECT_EQ(again.Upper.Checked, TErrorBarDlg::ukRelative);
  EXPECT_EQ(again.Upper.RelEdit.Value, "0.0500");
  again.IdenticalCB = false;
  again.AbsoluteClick(true);
  again.Upper.AbsEdit.Value = "-0.3";
  again.Lower.AbsEdit.Value = "x";
  const int beeps = platform().beeps;
  // The upper side is read and stored before the lower text is checked. A refused OK is therefore
  // not all or nothing here: the curve already has the new upper errors when the dialog stays
  // open.
  EXPECT_EQ(again.OKBtnClick(), mrNone);
  EXPECT_EQ(again.Focus, "MAbsEdit");
  EXPECT_TRUE(again.Lower.AbsEdit.Selected);
  EXPECT_EQ(platform().beeps, beeps + 1);
  EXPECT_EQ(c.YPlusValue, -0.3L) << "a negative value is stored as typed; the upper side stays set";
  EXPECT_EQ(c.YErrorPlus, (std::vector<Extended>{-0.3L, -0.3L}));
  again.Lower.AbsEdit.Value = "0.25";
  EXPECT_EQ(again.OKBtnClick(), mrOK);
  // An absolute value is repeated for each point of the curve, here two.
  EXPECT_EQ(c.YErrorMinus, (std::vector<Extended>{0.25L, 0.25L}));
  EXPECT_EQ(c.ErrorIdentical, 0);
}

TEST_F(PlotModifyTest, ErrorBarsFromAShortTableColumnEndInZeros) {
  SetModel({"y = 2*x"});
  // The x column holds 0.5, an empty cell and 0.7, so the table is two rows shorter than the curve
  // and has a gap as well.
  ASSERT_NE(MakeTable(3, {"x", "y"}, {{0.5L, U}, {U, U}, {0.7L, U}}), nullptr);
  TCurveRec c;
  c.NPoints = 5;
  c.XValues = {1, 2, 3, 4, 5};
  c.YValues = {1, 2, 3, 4, 5};
  c.FirstRow = 1;
  TErrorBarDlg d;
  d.NPoints = 5, d.Axis = 1, d.Curve = &c;
  d.FormActivate();
  ASSERT_EQ(d.Upper.WhichTableBox.size(), 1u);
  EXPECT_EQ(d.Upper.WhichTableBox[0].Kind, tkParametric);
  ASSERT_EQ(d.Upper.ListBox.size(), 2u);
  EXPECT_EQ(d.Upper.ListBox[0].Name, "x");
  d.TableClick(true);
  EXPECT_TRUE(d.Upper.TableControlsEnabled);
  EXPECT_FALSE(d.Upper.AbsEdit.Enabled);
  d.Upper.ListIndex = 0;
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  // Three rows, the second empty: 0.5, 0, 0.7, then nothing to read.
  EXPECT_EQ(c.XErrorPlus, (std::vector<Extended>{0.5L, 0, 0.7L, 0, 0}));
  EXPECT_EQ(c.XPlusKind, 3);
  EXPECT_EQ(c.XPlusTableKind, tkParametric);
  EXPECT_EQ(c.XPlusTableNumber, 1);
  // Position 0 in the list is x, stored as column 1. The minus side gets the same column, although
  // the lower group was never opened.
  EXPECT_EQ(c.XPlusColumn, 1);
  EXPECT_EQ(c.XMinusColumn, 1);
}

// ----- Delete Plot Window

TEST_F(PlotModifyTest, DeletingPlotsHighestFirstKeepsTheDiagramButtonsInStep) {
  for (int i = 0; i < 5; ++i) MakePlot(1);
  // Each entry is a kind and a plot number. The {1, 4} entry has the number of a deleted plot but
  // another kind, which shows that the number alone does not decide.
  std::vector<TPlotButtonRef> buttons = {{0, 1}, {0, 2}, {1, 4}, {0, 3}, {0, 4}, {0, 5}};
  // Runs once per deleted plot with the number it has at that moment. After 4 is deleted, button 5
  // becomes 4; after 2 is deleted, 3 becomes 2 and that 4 becomes 3.
  PlotDiagramLink.deletePlotButtons = [&](int32_t n) { DeletePlotButtonsIn(buttons, n); };
  MacroRecording = true;
  ModelSaved = true;
  TDeletePlotDlg d;
  d.FormCreate();
  d.FormActivate();
  ASSERT_EQ(d.PlotListBox.size(), 5u);
  EXPECT_EQ(d.PlotListBox[0], " Plot 1");
  EXPECT_EQ(d.ItemIndex, 4) << "the current plot chosen";
  d.Selected.assign(5, false);
  d.Selected[1] = d.Selected[3] = true;
  d.DeleteClick();
  d.FormDestroy();
  // Going from the highest number down keeps the remaining numbers valid. If plot 2 went first,
  // old plot 4 would already be number 3 and the second delete would hit old plot 5.
  EXPECT_EQ(RecordedMacroLines(), (std::vector<std::string>{"DeletePlot 4", "DeletePlot 2"}));
  // The captions stay with their plots and are not renumbered, unlike the buttons.
  EXPECT_EQ(PlotWindow().TabCaptions, (std::vector<std::string>{"Plot 1", "Plot 3", "Plot 5"}));
  // Old 1 stays 1, old 3 shows 2, old 5 shows 3; 2 and 4 are gone; a button of another kind stays.
  ASSERT_EQ(buttons.size(), 4u);
  EXPECT_EQ(buttons[0].Plot, 1);
  EXPECT_EQ(buttons[1].Kind, 1);
  EXPECT_EQ(buttons[1].Plot, 4);
  EXPECT_EQ(buttons[2].Plot, 2);
  EXPECT_EQ(buttons[3].Plot, 3);
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(PlotWindow().TabIndex, 0);
}

TEST_F(PlotModifyTest, DeletingNothingStillMarksTheModelAndDeletingAllCloses) {
  MakePlot(1);
  MakePlot(1);
  PlotWindow().Show();
  // Tabs count from 0, so this shows the second plot. The check below that plot 1 is current shows
  // that even an empty delete goes back to the first tab.
  PlotWindow().SelectTab(1);
  ModelSaved = true;
  TDeletePlotDlg none;
  none.FormActivate();
  none.Selected.assign(2, false);
  none.DeleteClick();
  EXPECT_EQ(PlotList.size(), 2u);
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(CurrentPlotNo, 1) << "tab 1 shown";

  TDeletePlotDlg all;
  all.FormActivate();
  all.Selected.assign(2, true);
  all.DeleteClick();
  EXPECT_TRUE(PlotList.empty());
  EXPECT_FALSE(PlotWindow().Shown);
}

// ----- Modify Plot

TEST_F(PlotModifyTest, SplineOnlyForStrictlyOrderedX) {
  struct TCase {
    std::vector<Extended> x;
    bool spline;
  };
  // Falling x serves as well as rising x. A repeated value is accepted at the very start, as in
  // {1, 1, 2, 3}, but not further on, as in {1, 2, 2, 3}. {1, 2} is in order but has too few
  // points.
  const TCase cases[] = {{{5, 4, 3, 1}, true}, {{1, 1, 2, 3}, true}, {{1, 2, 2, 3}, false},
                         {{1, 2}, false},      {{1, 3, 2}, false},   {{3, 2, 2.5}, false}};
  for (const TCase& k : cases) {
    TCurveRec c;
    c.XValues = k.x;
    c.NPoints = static_cast<int16_t>(k.x.size());
    EXPECT_EQ(TModPlot::CanSmoothIt(c), k.spline) << k.x.size() << " points from " << static_cast<double>(k.x[0]);
  }
}

TEST_F(PlotModifyTest, DeletingCurvesRenumbersLegendsAndIntegralsAndCancelRestoresAll) {
  TPlotRec& p = MakePlot(5);
  Text(p, "x-label").AxisLabelKey = 1;
  Text(p, "legend 5", 5);
  Text(p, "legend 4", 4);
  Text(p, "legend 3", -3);
  Text(p, "integral 5", 0, -5);
  Text(p, "integral 4", 0, -4);
  TModPlot d(PlotWindow());
  d.FormCreate();
  d.FormActivate();
  ASSERT_EQ(d.PlotListBox.size(), 5u);
  EXPECT_EQ(d.PlotListBox[1], "2.  y2 vs x");
  EXPECT_EQ(d.CurrentCurve, p.Curves[4].get()) << "the last curve shown";
  EXPECT_EQ(d.Caption, "Modify Plot 1: Plot 1");
  // Curve 1's colour changed and applied, then curves 2 and 4 deleted.
  Choose(d, {1});
  d.ColorBox = 9;
  d.ApplyClick();
  EXPECT_EQ(p.Curves[0]->Color, 9);
  // The remaining curves close up: 1 stays 1, 3 becomes 2 and 5 becomes 3. Texts tied to curves 2
  // and 4 go with them, the others take the new numbers, and the axis label, tied to no curve,
  // stays.
  Choose(d, {2, 4});
  d.DeleteClick();
  EXPECT_EQ(Names(p), (std::vector<std::string>{"y1", "y3", "y5"}));
  for (int16_t k = 1; k <= 3; ++k) EXPECT_EQ(p.Curves[static_cast<size_t>(k - 1)]->CurveNumber, k);
  EXPECT_EQ(d.PlotListBox[2], "3.  y5 vs x");
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"x-label", "legend 5", "legend 3", "integral 5"}));
  EXPECT_EQ(p.TextItems[1]->LegendCurve, 3);
  EXPECT_EQ(p.TextItems[2]->LegendCurve, -2) << "the sign kept";
  EXPECT_EQ(p.TextItems[3]->VariableRef, -3);

  // Apply does not fix the changes for good: Cancel goes back to the state at opening, so it also
  // takes back the colour applied before the delete.
  d.CancelBtnClick();
  d.FormDestroy();
  EXPECT_EQ(Names(p), (std::vector<std::string>{"y1", "y2", "y3", "y4", "y5"}));
  EXPECT_EQ(p.Curves[0]->Color, 1);
  // Curve 5 ends at 5 x 4 = 20, so the curve has come back with its data and not just its name.
  EXPECT_EQ(p.Curves[4]->YValues[3], 20);
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"x-label", "legend 5", "legend 4", "legend 3", "integral 5",
                                                "integral 4"}));
  EXPECT_EQ(p.TextItems[1]->LegendCurve, 5);
  EXPECT_EQ(PlotWindow().UndoFlags, 0);
}

TEST_F(PlotModifyTest, DeletingEveryCurveRemovesThePlotAndTheLastClosesTheWindow) {
  MakePlot(1);
  MakePlot(2);
  PlotWindow().Show();
  std::vector<int32_t> deleted;
  PlotDiagramLink.deletePlotButtons = [&](int32_t n) { deleted.push_back(n); };
  TModPlot d(PlotWindow());
  d.FormActivate();
  ASSERT_EQ(PlotWindow().PlotNumber, 2);
  Choose(d, {1, 2});
  d.DeleteClick();
  EXPECT_TRUE(d.PlotListBox.empty());
  // OK with no curves left deletes the plot itself and reports its number to the diagram, so that
  // buttons for it can be removed.
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(CurrentPlotNo, 1);
  EXPECT_EQ(deleted, (std::vector<int32_t>{2}));
  EXPECT_TRUE(PlotWindow().Shown);

  TModPlot last(PlotWindow());
  last.FormActivate();
  Choose(last, {1});
  last.DeleteClick();
  // Set after DeleteClick, so the false found at the end can only come from OK.
  ModelSaved = true;
  EXPECT_EQ(last.OKBtnClick(), mrOK);
  EXPECT_TRUE(PlotList.empty());
  EXPECT_FALSE(PlotWindow().Shown);
  EXPECT_FALSE(ModelSaved);
}

TEST_F(PlotModifyTest, SecondAxesFollowTheRemainingCurves) {
  TPlotRec& p = MakePlot(3);
  // Curve 3 is the only one on the upper axis. Deleting it leaves that axis without a curve, and
  // its label has to go too.
  p.Curves[2]->XSide = 2;
  p.Curves[2]->XMin = 100, p.Curves[2]->XMax = 200;
  Text(p, "upper label").AxisLabelKey = 4;
  Text(p, "lower label").AxisLabelKey = 1;
  PlotWindow().Settings.UpperAxisOffset = 7;
  TModPlot d(PlotWindow());
  d.FormActivate();
  EXPECT_TRUE(d.UpperXInUse);
  // X and Y cannot be exchanged while a second X axis is in use.
  EXPECT_FALSE(d.XChangeEnabled);
  Choose(d, {3});
  d.DeleteClick();
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"lower label"}));
  d.OKBtnClick();
  EXPECT_EQ(p.Curves.size(), 2u);

  // Every lower-X curve deleted: the rest move to the lower axis.
  TPlotRec& q = MakePlot(3);
  q.Curves[1]->XSide = q.Curves[2]->XSide = 2;
  TModPlot e(PlotWindow());
  e.FormActivate();
  Choose(e, {1});
  e.DeleteClick();
  ASSERT_EQ(q.Curves.size(), 2u);
  // A plot needs a lower axis, so both remaining curves change sides, and the offset of the upper
  // axis returns to 0.
  EXPECT_EQ(q.Curves[0]->XSide, 1);
  EXPECT_EQ(q.Curves[1]->XSide, 1);
  EXPECT_EQ(PlotWindow().Settings.UpperAxisOffset, 0);
  e.CancelBtnClick();
}

TEST_F(PlotModifyTest, FrameSizeLimitsAndTheRecordedLine) {
  struct TCase {
    bool english;
    const char* text;
    bool accepted;
  };
  // The least size is 0.5 in after the 0.875 scale: 0.5714 in, 1.4514 cm.
  const TCase cases[] = {{true, "0.5", false}, {true, "0.58", true}, {false, "1.45", false},
                         {false, "1.46", true}, {true, "abc", false}};
  for (const TCase& k : cases) {
    // An accepted case changes the frame, so each case starts from a new plot of 350 x 263 pixels.
    PlotWindow().DisposeAll();
    MakePlot(1);
    // The units are set before the dialog is activated, because the size label and the size texts
    // are made from them as it opens.
    UnitSettings.UnitSystem = k.english ? 1 : 0;
    TModPlot d(PlotWindow());
    d.FormActivate();
    EXPECT_EQ(d.WidthLabel, k.english ? "in" : "cm");
    d.Width.Value = k.text;
    EXPECT_EQ(d.OKBtnClick(), k.accepted ? mrOK : mrNone) << k.text;
    if (!k.accepted) {
      EXPECT_EQ(d.Focus, "Width") << k.text;
    }
    d.CancelBtnClick();
  }

  PlotWindow().DisposeAll();
  MakePlot(1);
  UnitSettings.UnitSystem = 1;
  MacroRecording = true;
  TModPlot d(PlotWindow());
  d.FormActivate();
  // 350 / 96 / 0.875 = 4.1667 in; 263 / 96 / 0.875 = 3.1310 in.
  EXPECT_EQ(d.Width.Value, "4.17");
  EXPECT_EQ(d.Height.Value, "3.13");
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(PlotWindow().Settings.PlotRect.Right, 400);
  TModPlot wider(PlotWindow());
  wider.FormActivate();
  wider.Width.Value = "5";
  EXPECT_EQ(wider.OKBtnClick(), mrOK);
  // Each OK records a line, even the first, which changed nothing. The sizes are recorded as they
  // stand in the fields, so the typed 5 stays "5" and is not padded to two decimals.
  ASSERT_EQ(RecordedMacroLines().size(), 2u);
  EXPECT_EQ(RecordedMacroLines()[0], "ModifyPlot 1 Width=4.17 in Height=3.13 in");
  EXPECT_EQ(RecordedMacroLines()[1], "ModifyPlot 1 Width=5 in Height=3.13 in");
  // 5 in x 0.875 x 96 = 420 pixels.
  EXPECT_EQ(PlotWindow().Settings.PlotRect.Right, 50 + 420);
  EXPECT_EQ(PlotList[0]->Settings.PlotRect.Right, 50 + 420);
  EXPECT_EQ(PlotWindow().UndoFlags, 7) << "Undo can take the change back";

  UnitSettings.UnitSystem = 0;
  TModPlot cm(PlotWindow());
  cm.FormActivate();
  // 420 / 96 / 0.875 x 2.54 = 12.7 cm.
  EXPECT_EQ(cm.Width.Value, "12.7");
  cm.CancelBtnClick();
}

TEST_F(PlotModifyTest, SeveralCurvesTakeOnlyWhatChanged) {
  TPlotRec& p = MakePlot(3);
  // Gives the two chosen curves different symbols and line styles, so that copying the whole
  // appearance from one to the other would show.
  p.Curves[1]->Symbol = 4;
  p.Curves[1]->LineStyle = lsDotted;
  TModPlot d(PlotWindow());
  d.FormActivate();
  Choose(d, {1, 2});
  EXPECT_FALSE(d.GroupsEnabled);
  EXPECT_EQ(d.SelectedCount, 2);
  // Only the colour is touched. A field left alone is not written to any of the chosen curves,
  // which is how each keeps its own symbol and line style.
  d.ColorBox = 12;
  d.OKBtnClick();
  EXPECT_EQ(p.Curves[0]->Color, 12);
  EXPECT_EQ(p.Curves[1]->Color, 12);
  EXPECT_EQ(p.Curves[1]->Symbol, 4);
  EXPECT_EQ(p.Curves[1]->LineStyle, lsDotted);
  EXPECT_EQ(p.Curves[2]->Color, 3) << "not selected";
}

TEST_F(PlotModifyTest, ExchangeXYSwapsCurvesLabelsAndMovesInnerTexts) {
  TPlotRec& p = MakePlot(2);
  p.Curves[0]->XName = "a", p.Curves[0]->YName = "b";
  p.Curves[0]->YFormat = 2, p.Curves[0]->XFormat = 1;
  p.Curves[0]->YErrorPlus = {1, 1, 1, 1};
  p.Curves[0]->YErrorMinus = {2, 2, 2, 2};
  p.Curves[0]->YPlusKind = p.Curves[0]->YMinusKind = 1;
  Text(p, "X title");
  Text(p, "Y title");
  TPlotTextRec& inner = Text(p, "abcd");
  // Frame 50..400 x 40..303: fx = 0.2, fy = 0.6 (rounded pixels).
  inner.TextLeft = 50 + 70;
  inner.TextTop = static_cast<int16_t>(40 + 158);
  inner.FontSize = 16;
  TPlotTextRec& outside = Text(p, "far");
  outside.TextLeft = 10;
  const int32_t savedWidth = DisplayCharWidth, savedHeight = DisplayLineHeight;
  // Fixed character sizes make the expected text position independent of the display font; the
  // saved values are put back at the end.
  DisplayCharWidth = 7, DisplayLineHeight = 16;
  const int32_t cw = DisplayCharWidth, lh = DisplayLineHeight;
  TModPlot d(PlotWindow());
  d.FormActivate();
  ASSERT_TRUE(d.XChangeVisible);
  d.XChange = true;
  d.ApplyClick();
  EXPECT_EQ(PlotWindow().Settings.PlotRect.Right, 400) << "the size left as shown (10.6 cm) keeps its pixels";
  EXPECT_EQ(PlotWindow().Settings.PlotRect.Bottom, 303);
  EXPECT_EQ(p.Curves[0]->XName, "b");
  EXPECT_EQ(p.Curves[0]->YName, "a");
  // This curve has y = x, so its exchanged values look the same. The swapped limits of the second
  // curve, 20 and 5, show that the data really changed sides.
  EXPECT_EQ(p.Curves[0]->XValues, (std::vector<Extended>{1, 2, 3, 4}));
  EXPECT_EQ(p.Curves[0]->XFormat, 2) << "a hidden Y scale hides both";
  EXPECT_EQ(p.Curves[0]->XErrorPlus, (std::vector<Extended>{1, 1, 1, 1}));
  EXPECT_EQ(p.Curves[0]->XErrorMinus, (std::vector<Extended>{2, 2, 2, 2})) << "both sides go with X";
  EXPECT_TRUE(p.Curves[0]->YErrorMinus.empty());
  EXPECT_EQ(p.Curves[0]->XMinusKind, 1);
  EXPECT_EQ(p.Curves[0]->YFormat, 2);
  EXPECT_EQ(p.Curves[1]->XMax, 20);
  EXPECT_EQ(p.Curves[1]->YMax, 5);
  EXPECT_EQ(Texts(p)[0], "Y title");
  EXPECT_EQ(Texts(p)[1], "X title");
  // x = 50 + round(0.4 x 350) - lh, y = 40 + round(0.8 x 263) - 4 cw (size 16 / 16).
  const double fy = 158.0 / 263;
  // Worked out: (1 - 158 / 263) x 350 = 139.7, rounded to 140, so the left is 50 + 140 - 16 = 174.
  // The top is 40 + 210 - 4 x 7 = 222, where the 4 is the length of "abcd".
  EXPECT_EQ(inner.TextLeft, 50 + static_cast<int>(std::lround((1 - fy) * 350)) - lh);
  EXPECT_EQ(inner.TextTop, 40 + static_cast<int>(std::lround(0.8 * 263)) - 4 * cw);
  EXPECT_EQ(inner.Orientation, 1);
  // A text outside the frame has no place relative to the data, so it is not moved.
  EXPECT_EQ(outside.TextLeft, 10);
  // Unchecked and OK after an Apply: the plot stays exchanged.
  d.XChange = false;
  d.OKBtnClick();
  EXPECT_EQ(p.Curves[0]->XName, "b");

  // A plot without texts exchanges too.
  TPlotRec& bare = MakePlot(1);
  TModPlot e(PlotWindow());
  e.FormActivate();
  e.XChange = true;
  e.OKBtnClick();
  EXPECT_EQ(bare.Curves[0]->YValues, (std::vector<Extended>{1, 2, 3, 4}));
  DisplayCharWidth = savedWidth, DisplayLineHeight = savedHeight;
}

// ----- Pending data changes

class PlotDataChangeTest : public PlotModifyTest {
 protected:
  // Ten rows of x and two y columns; rows 3 and 7 of y1 empty.
  void TenRows() {
    // Both the equations and the table are needed: the equations make x, y1 and y2 known
    // variables, which BoundPlot looks up by name.
    SetModel({"y1 = x", "y2 = 2*x"});
    std::vector<std::vector<Extended>> rows;
    for (int i = 1; i <= 10; ++i)
      rows.push_back({static_cast<Extended>(i), i == 3 || i == 7 ? U : static_cast<Extended>(i), 2.0L * i});
    ASSERT_NE(MakeTable(10, {"x", "y1", "y2"}, rows), nullptr);
  }
  // A plot of y1 and y2 against x over rows 1..10 of the shown Parametric table.
  TPlotRec& BoundPlot() {
    // TenRows has to run first, since the table window is used here without a check. The curves
    // keep the four points from MakePlot until a data change is applied, so NPoints of 4 later
    // marks a curve that was not read again.
    TPlotRec& p = MakePlot(2);
    TTableWindow* w = TableWindow(tkParametric);
    for (int k = 0; k < 2; ++k) {
      TCurveRec& c = *p.Curves[static_cast<size_t>(k)];
      c.Source = tkParametric;
      c.TableNumber = 1;
      // The curve holds both the table's number and a reference to the table; a change of table
      // has to replace the two together.
      c.TableRef = w->TableNumber(1);
      c.FirstRow = 1, c.LastRow = 10;
      // Columns are given as variable numbers, not as positions in the table.
      c.XColumn = static_cast<int16_t>(Number("x"));
      c.YColumn = static_cast<int16_t>(Number(k == 0 ? "y1" : "y2"));
      c.XName = "x";
      c.YName = k == 0 ? "y1" : "y2";
      c.AutoUpdate = 1;
    }
    return p;
  }
};

TEST_F(PlotDataChangeTest, AppliedChangeReadsOnlyRowsWithBothValues) {
  TenRows();
  TPlotRec& p = BoundPlot();
  TModPlot d(PlotWindow());
  d.FormCreate();
  d.FormActivate();
  Choose(d, {1});
  EXPECT_TRUE(d.HotWirePropsBEnabled);
  ShowHotWirePropDlg = [](THotWirePropDlg& h) {
    h.FormActivate();
    EXPECT_EQ(h.SpinFirst, 1);
    EXPECT_EQ(h.SpinLast, 10);
    // The range is the one already shown. Confirming it still counts as a change, so the curve is
    // read from the table for the first time.
    h.SpinFirst = 1, h.SpinLast = 10;
    return h.OKBtnClick();
  };
  d.HotWirePropsBClick();
  EXPECT_EQ(d.DataChanges.Count(), 1u);
  d.ApplyClick();
  EXPECT_EQ(p.Curves[0]->NPoints, 8);
  EXPECT_EQ(p.Curves[0]->XValues, (std::vector<Extended>{1, 2, 4, 5, 6, 8, 9, 10}));
  // Cancel gives the curve its four points back.
  d.CancelBtnClick();
  d.FormDestroy();
  EXPECT_EQ(p.Curves[0]->NPoints, 4);
}

TEST_F(PlotDataChangeTest, ANewRowRangeReachesEveryChosenCurveOfTheTable) {
  TenRows();
  TPlotRec& p = BoundPlot();
  TModPlot d(PlotWindow());
  d.FormActivate();
  // Curve 1 is the current one, and the dialog's answer is recorded for it. Curve 2 is only chosen
  // along with it.
  Choose(d, {1, 2});
  ShowHotWirePropDlg = [](THotWirePropDlg& h) {
    h.FormActivate();
    h.SpinFirst = 4, h.SpinLast = 6;
    return h.OKBtnClick();
  };
  d.HotWirePropsBClick();
  // The other curve is applied at once, with its own columns.
  EXPECT_EQ(p.Curves[1]->FirstRow, 4);
  // Curve 2 reads its own column: 2 x 4, 2 x 5 and 2 x 6. Had the current curve's column been
  // copied as well, this would be 4, 5, 6.
  EXPECT_EQ(p.Curves[1]->YValues, (std::vector<Extended>{8, 10, 12}));
  EXPECT_EQ(p.Curves[1]->YName, "y2");
  d.OKBtnClick();
  // The current curve's points are checked only after OK, which applies its recorded change.
  EXPECT_EQ(p.Curves[0]->XValues, (std::vector<Extended>{4, 5, 6}));
  EXPECT_EQ(p.Curves[0]->YName, "y1");
}

TEST_F(PlotDataChangeTest, AnotherTableReachesOnlyTheCurrentCurve) {
  TenRows();
  TPlotRec& p = BoundPlot();
  // A second Parametric table of x and y2 over three runs.
  TTableWindow* w = MakeTable(3, {"x", "y2"}, {{7, 70}, {8, 80}, {9, 90}});
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->TableCount(), 2);
  TModPlot d(PlotWindow());
  d.FormActivate();
  // Curve 2 comes first and so is the current one; curve 1 is chosen but is bound to the other
  // table.
  Choose(d, {2, 1});
  ShowHotWirePropDlg = [](THotWirePropDlg& h) {
    h.FormActivate();
    // The list of tables counts from 0, so index 1 is the second table, stored in the curve as
    // number 2.
    h.TableIDIndex = 1;
    h.TableIDBoxChange();
    h.SpinFirst = 1, h.SpinLast = 3;
    return h.OKBtnClick();
  };
  d.HotWirePropsBClick();
  EXPECT_EQ(p.Curves[0]->FirstRow, 1) << "bound to the first table: untouched";
  EXPECT_EQ(p.Curves[0]->LastRow, 10);
  d.OKBtnClick();
  EXPECT_EQ(p.Curves[1]->TableRef, w->TableNumber(2));
  EXPECT_EQ(p.Curves[1]->TableNumber, 2);
  EXPECT_EQ(p.Curves[1]->YValues, (std::vector<Extended>{70, 80, 90}));
  // Still the four points from MakePlot, so this curve was not read again even though it was
  // selected.
  EXPECT_EQ(p.Curves[0]->NPoints, 4);
}

TEST_F(PlotDataChangeTest, ListClickWithoutApplyForgetsTheChange) {
  TenRows();
  TPlotRec& p = BoundPlot();
  TModPlot d(PlotWindow());
  d.FormActivate();
  Choose(d, {1});
  ShowHotWirePropDlg = [](THotWirePropDlg& h) {
    h.FormActivate();
    h.SpinFirst = 2, h.SpinLast = 5;
    return h.OKBtnClick();
  };
  d.HotWirePropsBClick();
  EXPECT_EQ(p.Curves[0]->FirstRow, 2) << "the range is written at once";
  // Choosing another curve without Apply drops the recorded change and also puts back the row
  // range that had already been written to curve 1.
  Choose(d, {2});
  EXPECT_EQ(d.DataChanges.Count(), 0u);
  EXPECT_EQ(p.Curves[0]->FirstRow, 1);
  EXPECT_EQ(p.Curves[0]->LastRow, 10);
}

TEST_F(PlotDataChangeTest, ArraysRowsShowFromTheIndexBase) {
  const int32_t savedBase = ArraysFirstIndex;
  ArraysFirstIndex = 0;
  // The shown index is the row less 1 plus the first index: with 0 as the base, row 5 is index 4.
  // The second pair of checks goes the other way.
  EXPECT_EQ(ArraysRowToIndex(1, 0), 0);
  EXPECT_EQ(ArraysRowToIndex(5, 0), 4);
  EXPECT_EQ(ArraysIndexToRow(0, 0), 1);
  EXPECT_EQ(ArraysIndexToRow(4, 0), 5);
  TCurveRec c;
  c.Source = tkArrays;
  c.FirstRow = 1, c.LastRow = 5;
  THotWirePropDlg h;
  h.HWTableKind = tkArrays;
  // The dialog's fields hold indices, so 0..4 has to be turned back into rows 1..5 when the change
  // is recorded. Without that the curve would start at row 0.
  h.HWFirstRow = 0, h.HWLastRow = 4;
  TPlotDataChanges changes;
  changes.RecordDataChange(c, c, h);
  EXPECT_EQ(c.FirstRow, 1);
  EXPECT_EQ(c.LastRow, 5);
  // No Arrays window: applied, the points stay.
  c.NPoints = 2;
  EXPECT_TRUE(changes.FixHotWireUpdate(c, c));
  EXPECT_EQ(c.NPoints, 2);

  // The dialog is given indices.
  TPlotRec& p = MakePlot(1);
  p.Curves[0]->Source = tkArrays;
  p.Curves[0]->FirstRow = 1, p.Curves[0]->LastRow = 5;
  TModPlot d(PlotWindow());
  d.FormActivate();
  int32_t shownFirst = -1, shownLast = -1;
  ShowHotWirePropDlg = [&](THotWirePropDlg& dialog) {
    shownFirst = dialog.HWFirstRow, shownLast = dialog.HWLastRow;
    // Returning false stands for Cancel; only the values handed to the dialog matter here.
    return false;
  };
  d.HotWirePropsBClick();
  EXPECT_EQ(shownFirst, 0);
  EXPECT_EQ(shownLast, 4);
  ArraysFirstIndex = savedBase;
}

TEST_F(PlotDataChangeTest, MissingColumnsWarnAndKeepTheDialogOpen) {
  TenRows();
  TPlotRec& p = BoundPlot();
  TModPlot d(PlotWindow());
  d.FormActivate();
  Choose(d, {1});
  ShowHotWirePropDlg = [](THotWirePropDlg& h) {
    h.FormActivate();
    // The dialog's own OK runs first with valid columns, and the bad column is put in afterwards,
    // so the failure comes from reading the data and not from the dialog.
    h.OKBtnClick();
    h.HWYColumn = 999;  // a column the table does not have
    return true;
  };
  d.HotWirePropsBClick();
  EXPECT_EQ(d.OKBtnClick(), mrNone);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "The data needed to update the plot could not be found.  Sorry...");
  // BoundPlot had turned this on. A curve whose data cannot be found is taken out of automatic
  // updating.
  EXPECT_EQ(p.Curves[0]->AutoUpdate, 0);
  d.CancelBtnClick();
}

// ----- Modify Axis

class ModifyAxisTest : public PlotModifyTest {
 protected:
  // Opened on `axis` as the menu or MODIFYAXIS opens it.
  static void Open(TModAxisDlg& d, int32_t axis) {
    // The axis is set before activation, which loads the fields for it: 0 is the upper X axis, 1
    // the lower X, 2 the left Y and 3 the right Y.
    d.Axis = axis;
    d.FormCreate();
    d.FormActivate();
  }
};

TEST_F(ModifyAxisTest, IntervalLogAndTicksAreChecked) {
  TPlotRec& p = MakePlot(1);
  TCurveRec& c = *p.Curves[0];
  c.XMin = 0, c.XMax = 100;
  {
    TModAxisDlg d(PlotWindow());
    Open(d, 1);
    // An interval as long as the whole range 0..100 is refused, while 99.99 is just short of it
    // and gives one division.
    d.IntervalV.Value = "100";
    EXPECT_EQ(d.OKBtnClick(), mrNone);
    EXPECT_EQ(d.Focus, "IntervalV");
    d.IntervalV.Value = "99.99";
    EXPECT_EQ(d.OKBtnClick(), mrOK);
    EXPECT_EQ(c.XDivisions, 1);
    EXPECT_EQ(c.XInterval, 99.99L);
  }
  {
    TModAxisDlg d(PlotWindow());
    Open(d, 1);
    d.LogBoxClick();
    EXPECT_EQ(d.Stylebox, 'A');
    EXPECT_FALSE(d.IntervalV.Visible);
    // The minimum is still 0, which has no logarithm. The refusal leaves the curve's scale linear,
    // and typing a minimum of 1 is enough to have it accepted.
    EXPECT_EQ(d.OKBtnClick(), mrNone);
    EXPECT_EQ(d.Focus, "MinVE");
    EXPECT_EQ(c.XLog, 0);
    d.MinVE.Type("1");
    EXPECT_EQ(d.OKBtnClick(), mrOK);
    EXPECT_EQ(c.XLog, 1);
    EXPECT_EQ(c.XMin, 1);
  }
  {
    TModAxisDlg d(PlotWindow());
    Open(d, 1);
    d.LinearBoxClick();
    EXPECT_EQ(d.OKBtnClick(), mrNone) << "the interval 99.99 shown again no longer fits 1..100";
    EXPECT_EQ(d.Focus, "IntervalV");
    d.IntervalV.Value = "20";
    // From here each field is made valid only after its refusal has been seen, so each OK is
    // stopped by the next bad field.
    d.MinorTicksV.Value = "-1";
    EXPECT_EQ(d.OKBtnClick(), mrNone);
    EXPECT_EQ(d.Focus, "MinorTicksV");
    d.MinorTicksV.Value = "";
    d.SizeV.Value = "0";
    EXPECT_EQ(d.OKBtnClick(), mrNone);
    EXPECT_EQ(d.Focus, "SizeV");
    d.MaxVE.Type("0.5");
    // The size is still 0, yet the focus goes to the maximum, so the limits are checked before the
    // size.
    EXPECT_EQ(d.OKBtnClick(), mrNone) << "a maximum below the minimum";
    EXPECT_EQ(d.Focus, "MaxVE");
    d.CancelBtnClick();
    EXPECT_EQ(c.XLog, 1) << "Cancel puts back the scale";
    EXPECT_EQ(c.XMin, 1);
  }
}

TEST_F(ModifyAxisTest, GridsModeStoresANegativeCountAndShowsItAgain) {
  TPlotRec& p = MakePlot(1);
  TModAxisDlg d(PlotWindow());
  Open(d, 2);
  EXPECT_EQ(d.GridsorTicksC, "# Ticks/Division");
  EXPECT_FALSE(d.GridsorTicksEnabled);
  d.GridBox = true;
  // The caption can be switched between ticks and grids only while the grid is on.
  d.GridBoxClick();
  EXPECT_TRUE(d.GridsorTicksEnabled);
  d.GridsorTicksCClick();
  EXPECT_EQ(d.GridsorTicksC, "# Grids/Division");
  // The field holds the plain count, and the caption decides the sign: under "# Grids/Division"
  // the 2 is stored as -2. When the dialog opens again, the sign picks the caption and the field
  // shows 2.
  d.MinorTicksV.Value = "2";
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(p.Curves[0]->YTicksPerDivision, -2);
  EXPECT_EQ(p.Curves[0]->YGrid, 1);
  TModAxisDlg again(PlotWindow());
  Open(again, 2);
  EXPECT_EQ(again.MinorTicksV.Value, "2");
  EXPECT_EQ(again.GridsorTicksC, "# Grids/Division");
  EXPECT_TRUE(again.GridBox);
  again.CancelBtnClick();
  EXPECT_EQ(p.Curves[0]->YTicksPerDivision, -2);
}

TEST_F(ModifyAxisTest, ALegendInsideKeepsItsValueWhenTheScaleChanges) {
  TPlotRec& p = MakePlot(1);
  // Frame 40..303 and Y 0..20: the middle at y = 171 or 172 shows 10.
  TPlotTextRec& middle = Text(p, "legend");
  middle.TextLeft = 200, middle.TextTop = 172;
  TPlotTextRec& outside = Text(p, "note");
  // Below the frame's bottom edge at 303, so this text stands at no value of the scale and must
  // not move.
  outside.TextLeft = 200, outside.TextTop = 320;
  TModAxisDlg d(PlotWindow());
  Open(d, 2);
  d.MaxVE.Type("40");
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(p.Curves[0]->YMax, 40);
  // Value (303 - 172) / 263 x 20 = 9.962 now at 303 - 9.962 / 40 x 263 = 237.5.
  EXPECT_NEAR(middle.TextTop, 237.5, 1);
  // Only the Y scale changed, so the text moves up or down but not sideways.
  EXPECT_EQ(middle.TextLeft, 200);
  EXPECT_EQ(outside.TextTop, 320);
}

TEST_F(ModifyAxisTest, TheRightAxisSharesItsScaleButNotItsGrid) {
  TPlotRec& p = MakePlot(3);
  for (size_t i : {1u, 2u}) {
    p.Curves[i]->YSide = 2;
    p.Curves[i]->YMin = 0, p.Curves[i]->YMax = 1;
  }
  // Set beforehand, so that the check below can tell a grid left alone from one turned on with the
  // shared scale.
  p.Curves[2]->YGrid = 0;
  TModAxisDlg d(PlotWindow());
  Open(d, 3);
  EXPECT_TRUE(d.RightYInUse);
  // The first curve found on the axis stands for the whole axis; its values fill the fields.
  EXPECT_EQ(d.ScaleCurve, p.Curves[1].get());
  d.MaxVE.Type("8");
  d.IntervalV.Value = "2";
  d.GridBox = true;
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(p.Curves[2]->YMax, 8);
  // The limits and the interval reach both right-axis curves: 8 / 2 = 4 divisions. The grid is
  // written to the scale curve alone.
  EXPECT_EQ(p.Curves[2]->YDivisions, 4);
  EXPECT_EQ(p.Curves[1]->YGrid, 1);
  EXPECT_EQ(p.Curves[2]->YGrid, 0);
  EXPECT_EQ(p.Curves[0]->YMax, 20) << "the left axis keeps its scale";
}

TEST_F(ModifyAxisTest, CancelAfterTwoSwitchesRestoresBothAxes) {
  TPlotRec& p = MakePlot(1);
  TCurveRec& c = *p.Curves[0];
  // Known intervals that differ from those typed below, so that Cancel can be seen to bring them
  // back.
  c.XInterval = 1, c.YInterval = 4;
  TModAxisDlg d(PlotWindow());
  Open(d, 1);
  d.MaxVE.Type("10");
  d.IntervalV.Value = "2";
  // Switching axes first applies the fields to the axis being left, which is why the curve has the
  // new X maximum before any OK.
  d.AxisClick(2);
  EXPECT_EQ(d.Axis, 2);
  EXPECT_EQ(c.XMax, 10);
  d.MaxVE.Type("50");
  d.IntervalV.Value = "10";
  d.AxisClick(1);
  EXPECT_EQ(c.YMax, 50);
  EXPECT_EQ(c.YInterval, 10);
  // No right-axis curve: the request is ignored.
  d.AxisClick(3);
  EXPECT_EQ(d.Axis, 1);
  // Both axes were already written by the switches, so Cancel has to restore the one no longer
  // shown as well as the current one.
  d.CancelBtnClick();
  EXPECT_EQ(c.XMax, 5);
  EXPECT_EQ(c.XInterval, 1);
  EXPECT_EQ(c.YMax, 20);
  EXPECT_EQ(c.YInterval, 4);
}

TEST_F(ModifyAxisTest, TheRecordedLineAndAHiddenRun) {
  TPlotRec& p = MakePlot(1);
  MacroRecording = true;
  // As MODIFYAXIS drives it: activated hidden, the controls set, OK.
  TModAxisDlg d(PlotWindow());
  Open(d, 1);
  d.MinVE.Type("0");
  d.MaxVE.Type("100");
  d.IntervalV.Value = "20";
  d.SizeV.Value = "10";
  d.BoldBox = d.ItalicBox = false;
  d.ColorBox = 0;
  d.LinearBox = true;
  d.GridBox = true;
  d.ShowScaleBox = true;
  // The style letter and the digit count together make the Format=F1 of the recorded line.
  d.StyleClick('F');
  d.DigitClick(1);
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0],
            "ModifyAxis X Plot=1 Min=0 Max=100 Int=20 Size=10 Style=None Color=Black Linear Grids=ON Format=F1");
  EXPECT_EQ(p.Curves[0]->XFormat, 1);
  EXPECT_EQ(p.Curves[0]->XDigits, 1);
  // The divisions follow from the limits and the interval: (100 - 0) / 20 = 5.
  EXPECT_EQ(p.Curves[0]->XDivisions, 5);
  // The font size belongs to the plot's settings, with one entry per axis, and not to the curve.
  EXPECT_EQ(PlotWindow().Settings.AxisFontSize[1], 10);
  EXPECT_FALSE(ModelSaved);

  // The upper X axis: applied, but the macro language has no word for it.
  RecordedMacroLines().clear();
  TPlotRec& upper = MakePlot(2);
  upper.Curves[1]->XSide = 2;
  TModAxisDlg top(PlotWindow());
  Open(top, 0);
  EXPECT_TRUE(top.XAxis2Enabled);
  EXPECT_EQ(top.ScaleCurve, upper.Curves[1].get());
  top.MaxVE.Type("9");
  ASSERT_EQ(top.OKBtnClick(), mrOK);
  EXPECT_EQ(upper.Curves[1]->XMax, 9);
  // The first curve is on the lower axis and keeps its own maximum.
  EXPECT_EQ(upper.Curves[0]->XMax, 5);
  EXPECT_TRUE(RecordedMacroLines().empty());

  // Axis 3 asked without a right-axis curve: a beep, nothing applied, no line.
  RecordedMacroLines().clear();
  TModAxisDlg right(PlotWindow());
  const int beeps = platform().beeps;
  Open(right, 3);
  EXPECT_GT(platform().beeps, beeps);
  EXPECT_EQ(right.OKBtnClick(), mrCancel);
  EXPECT_TRUE(RecordedMacroLines().empty());
}

}  // namespace
}  // namespace ombrel::testing
