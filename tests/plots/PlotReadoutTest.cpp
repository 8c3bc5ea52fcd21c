// The cursor read-out: the display formats of the axes, the caption of each
// axis layout, the Z value of a grid, and the state of a property plot's
// substance checked against published steam and moist-air tables.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "plots/PlotReadout.h"
#include "plots/PlotWindow.h"
#include "properties/SubstanceFactory.h"
#include "support/PropertyTest.h"

namespace ombrel::testing {
namespace {

// Frame 100..500 across, 50..350 down.
const TShortRect kFrame{100, 50, 500, 350};

class PlotReadoutTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    TPlotWindow& w = PlotWindow();
    w.DisposeAll();
    w.CreateMPRPtr();
    w.SelectTab(0);
    w.Settings.PlotRect = kFrame;
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    for (TSubstanceType t : replaced_) SetSubstanceConstructor(t, nullptr);
    PropertyTest::TearDown();
  }
  TCurveRec& AddCurve(Extended xmin, Extended xmax, Extended ymin, Extended ymax) {
    auto c = std::make_unique<TCurveRec>();
    c->XMin = xmin, c->XMax = xmax, c->YMin = ymin, c->YMax = ymax;
    PlotWindow().Current()->Curves.push_back(std::move(c));
    return *PlotWindow().Current()->Curves.back();
  }
  // The caption at a point after starting there.
  std::string ReadAt(TPoint p) {
    TPlotReadout r;
    EXPECT_TRUE(r.Start(PlotWindow(), p));
    return r.Caption;
  }
  // The number after `name` in a caption; NaN when it is not there.
  static double Item(const std::string& caption, const std::string& name) {
    std::smatch m;
    const std::regex re("(^|   )" + name + "=([-0-9.Ee+]+)");
    return std::regex_search(caption, m, re) ? std::stod(m[2]) : std::nan("");
  }
  std::vector<TSubstanceType> replaced_;
};

TEST_F(PlotReadoutTest, DisplayFormatsOfAnAxis) {
  // n = trunc(5 - ln|max| / 2.3025): 99 gives 3.004, exactly 100 gives 2.99993.
  struct TCase {
    Extended max;
    uint8_t kind;
    int16_t digits;
  } cases[] = {
      {99, fkFixed, 3},       {100, fkFixed, 2},       {10, fkFixed, 3},        {1, fkFixed, 5},
      {1e6L, fkExponential, 4}, {0.00005L, fkExponential, 4}, {0.05L, fkExponential, 4}, {-50, fkFixed, 3},
  };
  for (const TCase& k : cases) {
    TCurveRec c;
    c.XMin = 0, c.XMax = k.max;
    const TReadoutSlot s = MakeReadoutSlot(c, 1, kFrame);
    EXPECT_EQ(s.Format.kind, k.kind) << static_cast<double>(k.max);
    EXPECT_EQ(s.Format.digits, k.digits) << static_cast<double>(k.max);
  }
  TCurveRec c;
  c.YLog = 1, c.YMin = 0, c.YMax = 1000;  // a non-positive limit counts as 1e-9
  const TReadoutSlot s = MakeReadoutSlot(c, 2, kFrame);
  EXPECT_FALSE(s.Linear);
  EXPECT_EQ(s.Format.kind, fkAutomatic);
  EXPECT_NEAR(static_cast<double>(s.EdgeValue), -9, 1e-12);
  EXPECT_NEAR(static_cast<double>(s.UnitsPerPixel), 12.0 / -300, 1e-6);  // log10 1000 = 3 (2.3025851)

  AddCurve(0, 1e6L, 0, 0.00005L);
  const std::string caption = ReadAt({300, 200});
  EXPECT_NE(caption.find("X=5.0000E+05"), std::string::npos) << caption;
  EXPECT_NE(caption.find("Y=2.5000E-05"), std::string::npos) << caption;
}

TEST_F(PlotReadoutTest, CaptionsOfTheAxisLayouts) {
  AddCurve(0, 10, 0, 100);
  EXPECT_EQ(ReadAt({300, 200}), "X=5.000   Y=50.00");
  // The pointer is held to the frame.
  EXPECT_EQ(ReadAt({-40, 900}), "X=0.000   Y=0.00");
  // A right-axis curve with the left's scale adds nothing; another scale adds Y2.
  TCurveRec& same = AddCurve(0, 10, 0, 100);
  same.YSide = 2;
  EXPECT_EQ(ReadAt({300, 200}), "X=5.000   Y=50.00");
  TCurveRec& other = AddCurve(0, 10, 0, 1);
  other.YSide = 2;
  EXPECT_EQ(ReadAt({300, 200}), "X=5.000   Y1=50.00   Y2=0.50000");
  // A logarithmic upper axis 1..1000 shows 10^1.5 half way, not 1.5.
  TCurveRec& upper = AddCurve(1, 1000, 0, 1);
  upper.XSide = 2, upper.XLog = 1;
  const std::string caption = ReadAt({300, 200});
  EXPECT_EQ(caption.substr(0, 12), "X1=5.000   X");
  EXPECT_NEAR(Item(caption, "X2"), 31.62, 0.005) << caption;
  EXPECT_NE(caption.find("    Y1=50.00"), std::string::npos) << caption;
}

TEST_F(PlotReadoutTest, ZValueOfABandGrid) {
  // 2 x 2 intervals over x 0..2, y 0..2; node (i, j) at 3 + 3i + j (from 0).
  auto grid = [](auto f) {
    TCurveRec c;
    c.PlotType = 5;
    c.XValues = {2, 0, 2};
    c.YValues = {2, 0, 2};
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) c.XValues.push_back(f(i, j));
    return c;
  };
  Extended z = 0;
  // A plane is met exactly: z = x + 2y.
  const TCurveRec plane = grid([](int i, int j) { return Extended(i + 2 * j); });
  for (auto [x, y] : {std::pair{0.4L, 1.3L}, {0.0L, 0.0L}, {2.0L, 2.0L}, {1.6L, 0.2L}}) {
    ASSERT_TRUE(GridZValue(plane, x, y, z));
    EXPECT_NEAR(static_cast<double>(z), static_cast<double>(x + 2 * y), 1e-15);
  }
  // z = xy: at (0.4, 0.3) the triangle (0,0), (1,0), (1,1) carries z = y.
  const TCurveRec saddle = grid([](int i, int j) { return Extended(i * j); });
  ASSERT_TRUE(GridZValue(saddle, 0.4L, 0.3L, z));
  EXPECT_NEAR(static_cast<double>(z), 0.3, 1e-15);
  EXPECT_FALSE(GridZValue(saddle, 2.1L, 1, z));
  TCurveRec shortGrid = saddle;
  shortGrid.XValues.resize(8);
  EXPECT_FALSE(GridZValue(shortGrid, 1, 1, z));

  // In the caption: automatic with 4 digits; outside the grid the caption is empty.
  TCurveRec& c = AddCurve(0, 2, 0, 2);
  c = plane;
  c.XMin = 0, c.XMax = 4, c.YMin = 0, c.YMax = 2;
  EXPECT_NEAR(Item(ReadAt({200, 200}), "Z"), 3.0, 1e-9);  // x 1, y 1
  EXPECT_EQ(ReadAt({450, 200}), "");                      // x 3.5
}

TEST_F(PlotReadoutTest, SteamAndAirOnATsPlot) {
  // s 0..10 across, T 273.15..673.15 K up; user units K, kPa, kJ, mass.
  TCurveRec& c = AddCurve(0, 10, 273.15L, 673.15L);
  c.Source = -11;
  PlotWindow().Settings.PropertyFluid = static_cast<int16_t>(FindFluid("Steam"));
  // s = 4, T = 373.15 K: x 260, y 275. The saturated table at 100 C gives
  // 101.42 kPa and, with sf 1.3072, sfg 6.0470, hf 419.17, hfg 2256.4,
  // vf 0.001043, vg 1.6720: x 0.44531, h 1423.97, v 0.74514.
  std::string caption = ReadAt({260, 275});
  EXPECT_EQ(caption.substr(0, 30), "s=4.000 kJ/kg-K   T=373.15 K  ") << caption;
  EXPECT_NEAR(Item(caption, "P"), 101.42, 0.3) << caption;
  EXPECT_NEAR(Item(caption, "x"), 0.4453, 0.002) << caption;
  EXPECT_NEAR(Item(caption, "h"), 1424, 4) << caption;
  EXPECT_NEAR(Item(caption, "v"), 0.7451, 0.003) << caption;
  EXPECT_NE(caption.find(" kPa   h="), std::string::npos) << caption;
  // Superheated (s 7.5, T 473.15 K): no quality. The table at 200 kPa and
  // 200 C gives s 7.5081, h 2870.5.
  caption = ReadAt({400, 200});
  EXPECT_NEAR(Item(caption, "P"), 202, 2) << caption;
  EXPECT_NEAR(Item(caption, "h"), 2870, 3) << caption;
  EXPECT_TRUE(std::isnan(Item(caption, "x"))) << caption;
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());

  // Air, an ideal gas: P, h and v, no quality; v = RT/P with R = 8.31446/28.97.
  PlotWindow().Settings.PropertyFluid = static_cast<int16_t>(FindFluid("Air"));
  caption = ReadAt({400, 100});  // T = 606.48 K
  const double T = 273.15 + 400.0 * 250 / 300;
  const double P = Item(caption, "P");
  EXPECT_FALSE(std::isnan(Item(caption, "h"))) << caption;
  EXPECT_TRUE(std::isnan(Item(caption, "x"))) << caption;
  EXPECT_NEAR(Item(caption, "v"), 8.31446 / 28.97 * T / P, 0.002 * Item(caption, "v")) << caption;
}

TEST_F(PlotReadoutTest, PsychrometricChartInThePlotsUnits) {
  // T 0..50 C across, w 0..0.03 up; the chart's pressure in its first curve;
  // the plot in SI, C, mass, kPa while the user works in K.
  TCurveRec& c = AddCurve(0, 50, 0, 0.03L);
  c.Source = -51;
  c.LineValue = Real48Of(101.325L);
  PlotWindow().Settings.PropertyFluid = static_cast<int16_t>(FindFluid("AirH2O"));
  PlotWindow().Settings.PlotUnitFlags = 1 + 2 + 4 + 8 + 16;
  ConvertPropertyUnits = 0;
  // T 25 C, w 0.01: pv = w P / (0.621945 + w) = 1.6034 kPa; psat(25 C) = 3.1699 kPa: rh 0.506.
  std::string caption = ReadAt({300, 250});
  EXPECT_EQ(caption.substr(0, 15), "T=25.0 C   w=0.") << caption;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(caption, m, std::regex("   rh=(0\\.[0-9]{3})(   |$)"))) << caption;
  EXPECT_NEAR(std::stod(m[1]), 0.506, 0.004);
  // h = 1.006 T + w (2501 + 1.86 T); v = 0.287042 (T + 273.15)(1 + 1.607858 w) / P.
  EXPECT_NEAR(Item(caption, "h"), 50.63, 0.1) << caption;
  EXPECT_NEAR(Item(caption, "v"), 0.8582, 0.001) << caption;
  EXPECT_NEAR(Item(caption, "DP"), 14.0, 0.3) << caption;  // the dew point of 1.6034 kPa
  // Beyond saturation (w 0.03 at 25 C) only the two axis values.
  caption = ReadAt({300, 50});
  EXPECT_EQ(caption.find("rh="), std::string::npos) << caption;
  EXPECT_EQ(caption.substr(0, 9), "T=25.000 ") << caption;
  // The user's units and the conversion flag are as they were.
  EXPECT_EQ(UnitSettings.AbsoluteTemperature, 1);
  EXPECT_EQ(ConvertPropertyUnits, 0);
}

// A substance that fails every state call and counts its lives.
struct TFailingCount {
  int made = 0, freed = 0;
  uint8_t unitSystemSeen = 9;
};
TFailingCount Failing;
class TFailingSubstance : public TSubstance {
 public:
  static std::unique_ptr<TSubstance> Make(int32_t) {
    ++Failing.made;
    return std::make_unique<TFailingSubstance>();
  }
  ~TFailingSubstance() override { ++Failing.freed; }
  Extended isIdealGas() override { return 0; }
  Extended Pressure(const TPropertyInputs&) override { return Fail(); }
  Extended Enthalpy(const TPropertyInputs&) override { return Fail(); }
  Extended Quality(const TPropertyInputs&) override { return Fail(); }
  Extended Volume(const TPropertyInputs&) override { return Fail(); }

 private:
  static Extended Fail() {
    Failing.unitSystemSeen = UnitSettings.UnitSystem;
    ErrorNumber = 1234;
    return kPropertyFailValue;
  }
};

TEST_F(PlotReadoutTest, FailedPropertyCallsLeaveNoTrace) {
  const int32_t steam = FindFluid("Steam");
  SetSubstanceConstructor(SubstanceTypeOf(steam), &TFailingSubstance::Make);
  replaced_.push_back(SubstanceTypeOf(steam));
  Failing = {};
  TCurveRec& c = AddCurve(0, 10, 273.15L, 673.15L);
  c.Source = -11;
  PlotWindow().Settings.PropertyFluid = static_cast<int16_t>(steam);
  PlotWindow().Settings.PlotUnitFlags = 1;  // English, R, molar, atm
  const TUnitSettingsRec before = UnitSettings;
  const std::string caption = ReadAt({260, 275});
  EXPECT_EQ(caption, "s=4.000 Btu/lbmol-R   T=373.15 R");
  EXPECT_EQ(Failing.unitSystemSeen, 1);  // the calls ran in the plot's units
  EXPECT_EQ(Failing.made, 1);
  EXPECT_EQ(Failing.freed, 1);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(std::memcmp(&UnitSettings, &before, 6), 0);
  EXPECT_EQ(ConvertPropertyUnits, 1);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace ombrel::testing
