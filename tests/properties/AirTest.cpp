// Air, and with it the state slots, solvers, derived and transport properties
// and plot lines every ideal gas shares. Reference values are Air's published
// correlations evaluated by hand (mpmath, 30 digits) or the constants they
// are fitted to.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "properties/idealgas/IdealGasSubstance.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::CaughtWarnings;
using testing::PropertyTest;

constexpr Extended kMolarMass = 28.9669L;
constexpr Extended kHRef = 8702.525767L;
constexpr Extended kSRef = 165.157677L;

class AirTest : public PropertyTest {};

TEST_F(AirTest, TheReferenceStateOnBothBases) {
  // The offsets are fitted at TRef: h(300 K) is HRef and s(300 K, PRef) SRef.
  EXPECT_NEAR(Property("Air", slEnthalpy, {{'T', 300}}), kHRef / kMolarMass, 1e-12L);
  EXPECT_NEAR(Property("Air", slEnthalpy, {{'T', 300}}), 300.43L, 1e-12L);
  EXPECT_NEAR(Property("Air", slEntropy, {{'T', 300}, {'P', 101.325L}}), 5.7015999986191135L, 1e-12L);
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Property("Air", slEnthalpy, {{'T', 300}}), kHRef, 1e-9L);
  EXPECT_NEAR(Property("Air", slEntropy, {{'T', 300}, {'P', 101.325L}}), kSRef, 1e-11L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(CaughtWarnings().empty());
}

TEST_F(AirTest, AnObjectMadeWhileAnErrorIsPendingHasTheSameOffsets) {
  const Extended h = Property("Air", slEnthalpy, {{'T', 400}});
  RaiseError(107);
  std::unique_ptr<TSubstance> air = Make("Air");
  ClearError();
  EXPECT_EQ(Call(*air, slEnthalpy, {{'T', 400}}), h);
}

TEST_F(AirTest, TheTemperatureSolversInvertTheStateSlots) {
  std::unique_ptr<TSubstance> air = Make("Air");
  const Extended h500 = Call(*air, slEnthalpy, {{'T', 500}});
  EXPECT_NEAR(Call(*air, slTemperature, {{'H', h500}}), 500, 1e-7L);
  const Extended u500 = Call(*air, slIntEnergy, {{'T', 500}});
  EXPECT_NEAR(Call(*air, slTemperature, {{'U', u500}}), 500, 1e-7L);
  const Extended s = Call(*air, slEntropy, {{'T', 700}, {'P', 350}});
  EXPECT_NEAR(Call(*air, slTemperature, {{'P', 350}, {'S', s}}), 700, 1e-7L);
  const Extended v = Call(*air, slVolume, {{'T', 700}, {'P', 350}});
  EXPECT_NEAR(v, 8.31434L / kMolarMass * 700 / 350, 1e-15L);
  EXPECT_NEAR(Call(*air, slTemperature, {{'S', s}, {'V', v}}), 700, 1e-7L);
  EXPECT_NEAR(Call(*air, slTemperature, {{'P', 350}, {'V', v}}), 700, 1e-12L);
  EXPECT_NEAR(Call(*air, slPressure, {{'T', 700}, {'S', s}}), 350, 1e-9L);
  EXPECT_NEAR(Call(*air, slPressure, {{'S', s}, {'V', v}}), 350, 1e-7L);
  EXPECT_NEAR(Call(*air, slPressure, {{'H', Call(*air, slEnthalpy, {{'T', 700}})}, {'V', v}}), 350, 1e-7L);
  EXPECT_NEAR(Call(*air, slVolume, {{'P', 350}, {'S', s}}), v, 1e-12L);
  EXPECT_NEAR(Call(*air, slEnthalpy, {{'P', 350}, {'S', s}}), Call(*air, slEnthalpy, {{'T', 700}}), 1e-7L);
  EXPECT_NEAR(Call(*air, slEntropy, {{'T', 700}, {'V', v}}), s, 1e-12L);
  EXPECT_NEAR(Call(*air, slIntEnergy, {{'T', 700}}), Call(*air, slEnthalpy, {{'T', 700}}) - 8.31434L / kMolarMass * 700,
              1e-12L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(AirTest, UnfitGivenPropertiesAreRefusedAlsoInTheTestCall) {
  struct Case {
    int32_t slot;
    TGiven given;
    int32_t error;
    const char* param;
    int32_t help;
  };
  const Case cases[] = {
      {slTemperature, {{'P', 100}}, 104, "pressure", 0},
      {slTemperature, {{'S', 1}}, 104, "entropy", 0},
      {slTemperature, {{'V', 1}}, 104, "volume", 0},
      {slTemperature, {{'T', 300}}, 101, "", 0},
      {slTemperature, {{'X', 0.5L}}, 103, "", 0},
      {slTemperature, {{'T', 300}, {'P', 100}}, 101, "", 129},
      {slTemperature, {{'H', 300}, {'P', 100}}, 102, "", 129},
      {slTemperature, {{'P', 100}, {'P', 200}}, 107, "", 0},
      {slEnthalpy, {{'T', 300}, {'P', 100}}, 102, "", 0},
      {slEnthalpy, {{'P', 100}}, 109, "", 0},
      {slEnthalpy, {{'S', 1}}, 111, "", 0},
      {slEnthalpy, {{'V', 1}}, 112, "", 0},
      {slEnthalpy, {{'H', 1}}, 101, "", 0},
      {slEnthalpy, {{'T', -5}}, 143, "", 0},
      {slIntEnergy, {{'P', 100}}, 113, "", 0},
      {slIntEnergy, {{'S', 1}}, 114, "", 0},
      {slIntEnergy, {{'V', 1}}, 115, "", 0},
      {slIntEnergy, {{'U', 1}}, 101, "", 0},
      {slIntEnergy, {{'H', 300}, {'P', 100}}, 102, "", 0},
      {slIntEnergy, {{'T', 300}, {'P', 100}, {'V', 1}}, 102, "", 0},
      {slEntropy, {{'T', 300}}, 107, "", 0},
      {slEntropy, {{'S', 1}, {'P', 100}}, 101, "", 0},
      {slEntropy, {{'T', 300}, {'H', 300}}, 107, "", 0},
      {slPressure, {{'T', 300}}, 201, "", 129},
      {slPressure, {{'T', 300}, {'P', 100}}, 101, "", 0},
      // The same property twice is no state, at run time too.
      {slPressure, {{'T', 300}, {'T', 400}}, 107, "", 0},
      {slVolume, {{'P', 100}, {'P', 200}}, 107, "", 0},
      {slVolume, {{'T', 300}, {'P', 1}, {'S', 1}}, 201, "", 129},
      {slVolume, {{'T', 300}, {'X', 1}}, 103, "", 0},
      {slQuality, {{'T', 300}}, 103, "", 0},
  };
  for (const uint8_t quiet : {1, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " error " << c.error << " quiet " << int(quiet));
      std::unique_ptr<TSubstance> air = Make("Air");
      ClearError();
      ErrorHelpContext = 0;
      MessageParams[1].clear();
      air->Quiet = quiet;
      Call(*air, c.slot, c.given);
      EXPECT_EQ(ErrorNumber, c.error);
      EXPECT_EQ(MessageParams[1], c.param);
      EXPECT_EQ(ErrorHelpContext, c.help);
      EXPECT_TRUE(CaughtWarnings().empty()) << "the quiet call adds no warning";
      CaughtWarnings().clear();
    }
  }
}

TEST_F(AirTest, ConstantsAndTheirUnits) {
  EXPECT_EQ(Property("Air", slMolarMass), kMolarMass);
  EXPECT_EQ(Property("Air", slIsIdealGas), 1);
  EXPECT_EQ(Property("Air", slDipole), 0);
  for (int32_t slot : {slTCrit, slPCrit, slVCrit, slAcentricFactor}) {
    ClearError();
    MessageParams[1].clear();
    Property("Air", slot);
    EXPECT_EQ(ErrorNumber, 334) << slot;
    EXPECT_EQ(MessageParams[1], "Critical") << slot;
  }
  ClearError();
  Property("Air", slTTriple);
  EXPECT_EQ(ErrorNumber, 334);
  EXPECT_EQ(MessageParams[1], "Triple point");
  // The constants answer in the user's units whoever calls them.
  ClearError();
  UnitSettings.AbsoluteTemperature = 0;
  UnitSettings.PressureUnit = 1;
  EXPECT_NEAR(Property("CH4", slTCrit), 190.564L - 273.15L, 1e-12L);
  EXPECT_NEAR(Property("CH4", slPCrit), 45.992L, 1e-12L);
  EXPECT_NEAR(Property("CH4", slTTriple), 90.694L - 273.15L, 1e-12L);
  EXPECT_NEAR(Property("CH4", slVCrit), 0.0061477929L, 1e-18L);
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Property("CH4", slVCrit), 0.0061477929L, 1e-18L) << "per kg on either basis";
  EXPECT_EQ(Property("NO2", slAcentricFactor), -999);
  EXPECT_EQ(ErrorNumber, 334);
  ClearError();
  Property("NO2", slDipole);
  EXPECT_EQ(ErrorNumber, 215);
  EXPECT_EQ(MessageParams[1], "Dipole");
}

TEST_F(AirTest, SpecificHeatsFollowTheCorrelation) {
  // The Part's prose says "close to 1.0166"; the correlation's own derivative
  // at 300 K, taken over +-0.1 K as the slot does, is 1.006694081 (mpmath).
  EXPECT_NEAR(Property("Air", slSpecHeat, {{'T', 300}}), 1.00669408126995L, 1e-11L);
  EXPECT_NEAR(Property("Air", slCv, {{'T', 300}}), 0.71966509301094L, 1e-11L);
  UnitSettings.EnergyKJ = 0;
  EXPECT_NEAR(Property("Air", slSpecHeat, {{'T', 300}}), 1006.69408126995L, 1e-8L);
  EXPECT_NEAR(Property("Air", slCv, {{'T', 300}}), 719.66509301094L, 1e-8L);
  UnitSettings.EnergyKJ = 1;
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Property("Air", slCv, {{'T', 300}}), 1.00669408126995L * kMolarMass - 8.31434L, 1e-9L);
  // Speed of sound: sqrt(k R T) with k = cp / (cp - R).
  UnitSettings.MolarBasis = 0;
  const Extended cp = 1.00669408126995L, r = 8.31434L / kMolarMass;
  EXPECT_NEAR(Property("Air", slSoundSpeed, {{'T', 300}}), std::sqrt(cp / (cp - r) * r * 1000 * 300), 1e-8L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(AirTest, TransportPropertiesAndTheirRangeWarning) {
  EXPECT_NEAR(Property("Air", slViscosity, {{'T', 300}}), 1.85738561569838E-5L, 1e-18L);
  EXPECT_NEAR(Property("Air", slConductivity, {{'T', 300}}), 0.025647554104L, 1e-14L);
  EXPECT_NEAR(Property("Air", slPrandtl, {{'T', 300}}), 1.85738561569838E-5L * 1006.69408126995L / 0.025647554104L,
              1e-9L);
  EXPECT_TRUE(CaughtWarnings().empty());
  const Extended k1800 = Property("Air", slConductivity, {{'T', 1800}});
  EXPECT_NEAR(k1800, 0.001002328L + 9.043956E-5L * 1800 - 2.902134E-8L * 1800 * 1800 + 4.639952E-12L * 1800 * 1800 * 1800,
              1e-15L);
  EXPECT_EQ(ErrorNumber, 0) << "a warning, not an error";
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0],
            "Temperature is out of range for Conductivity of Air.  The allowable range is 80 < T [K] < 1500. "
            "The temperature provided to this function is 1800 K.");
  EXPECT_EQ(ErrorHelpContext, FluidTable[1].HelpContext);
  // Only a temperature may be given.
  const struct {
    int32_t slot;
    const char* name;
    int32_t help;
  } cases[] = {{slSpecHeat, "ideal gas SpecHeat", 139},     {slCv, "Cv (ideal gas)", 365},
               {slViscosity, "ideal gas viscosity", 144},    {slConductivity, "ideal gas Conductivity", 130},
               {slPrandtl, "ideal gas Prandtl", 326},        {slSoundSpeed, "ideal gas SoundSpeed", 367}};
  for (const auto& c : cases) {
    ClearError();
    Property("Air", c.slot, {{'T', 300}, {'P', 100}});
    EXPECT_EQ(ErrorNumber, 136) << c.name;
    EXPECT_EQ(MessageParams[1], c.name);
    EXPECT_EQ(ErrorHelpContext, c.help) << c.name;
  }
}

TEST_F(AirTest, ExpansionCoefficientFugacityAndSurfaceTension) {
  UnitSettings.AbsoluteTemperature = 0;
  EXPECT_NEAR(Property("Air", slVolExpCoef, {{'T', 25}}), 1 / 298.15L, 1e-18L);
  UnitSettings.AbsoluteTemperature = 1;
  // Given P and v the temperature comes from the state: 1/T = R / (P v).
  EXPECT_NEAR(Property("Air", slVolExpCoef, {{'P', 100}, {'V', 0.861L}}), 8.31434L / kMolarMass / (100 * 0.861L),
              1e-15L);
  EXPECT_EQ(Property("Air", slFugacity, {{'T', 300}, {'P', 250}}), 250);
  EXPECT_NEAR(Property("Air", slFugacity, {{'T', 300}, {'V', 0.5L}}), 8.31434L / kMolarMass * 300 / 0.5L, 1e-12L);
  Property("Air", slSurfaceTension, {{'T', 300}});
  EXPECT_EQ(ErrorNumber, 216);
  EXPECT_EQ(MessageParams[1], "Surface tension");
  EXPECT_EQ(ErrorHelpContext, FluidTable[1].HelpContext);
}

TEST_F(AirTest, BelowTenKelvinTheCorrelationGivesWayAndWarns) {
  std::unique_ptr<TSubstance> air = Make("Air");
  const auto& gas = dynamic_cast<TIdealGasSubstance&>(*air);
  EXPECT_NEAR(Call(*air, slEnthalpy, {{'T', 5}}), 5 * 0.001L + gas.HOffset, 1e-12L);
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0],
            "Air property correlations may not be accurate for temperatures outside of the range 100<T<3500 K");
  CaughtWarnings().clear();
  Call(*air, slEntropy, {{'T', 4000}, {'P', 100}});
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0],
            "Air property correlations may not be accurate for temperatures outside of the range 100<T<3500");
  CaughtWarnings().clear();
  Preferences.DisplayWarnings = 0;
  Call(*air, slEnthalpy, {{'T', 5}});
  EXPECT_TRUE(CaughtWarnings().empty());
}

TEST_F(AirTest, ASolverThatDoesNotConvergeSaysSo) {
  // Entropy grows without bound with T; the solver pulls estimates above
  // 5000 K back to 10000 K and never meets an entropy far beyond it. It used
  // to return its last estimate as the answer.
  std::unique_ptr<TSubstance> air = Make("Air");
  const Extended t = Call(*air, slTemperature, {{'P', 100}, {'S', 1000}});
  EXPECT_EQ(t, -999);
  EXPECT_EQ(ErrorNumber, 210);
  EXPECT_EQ(MessageParams[1], "P");
  EXPECT_EQ(MessageParams[2], "100 kPa");
  EXPECT_EQ(MessageParams[3], "s");
  EXPECT_EQ(MessageParams[4], "1000 kJ/kg-K");
  // A negative pressure with entropy is refused before any step.
  ClearError();
  Call(*air, slTemperature, {{'P', -1}, {'S', 7}});
  EXPECT_EQ(ErrorNumber, 6);
}

TEST_F(AirTest, PropertyPlotLines) {
  std::unique_ptr<TSubstance> air = Make("Air");
  air->Quiet = 1;  // the plot code clears it itself
  TPlotValues values{};
  int32_t index = 0, count = 0;
  std::vector<Extended> x{1}, y{1};
  air->PropPlotData(10, index, values, count, x, y);
  EXPECT_EQ(index, 4);
  EXPECT_EQ((std::vector<Extended>{values[0], values[1], values[2], values[3]}),
            (std::vector<Extended>{100, 200, 500, 1000}));
  EXPECT_TRUE(x.empty());
  air->PropPlotData(15, index, values, count, x, y);
  ASSERT_EQ(index, 6);
  const Extended r = 8.31434L / kMolarMass;
  EXPECT_NEAR(values[0], r * 273.15L / 1000, 1e-15L);
  EXPECT_NEAR(values[5], r * 3000 / 5, 1e-12L);
  for (size_t i = 1; i < 6; ++i)
    EXPECT_NEAR(std::log(values[i] / values[i - 1]), std::log(values[5] / values[0]) / 5, 1e-12L) << i;
  air->PropPlotData(10, index, values, count, x, y);
  index = 2;
  air->PropPlotData(13, index, values, count, x, y);  // the isobar of 200 kPa on the T-s diagram
  ASSERT_EQ(count, 48);
  EXPECT_EQ(y.front(), 273.15L);
  EXPECT_EQ(y.back(), 3000);
  EXPECT_NEAR(x.front(), Property("Air", slEntropy, {{'T', 273.15L}, {'P', values[1]}}), 1e-12L);
  // An isentrope on the P-v diagram keeps only points between 273.15 K and
  // 3000 K, whatever the user's temperature unit.
  UnitSettings.AbsoluteTemperature = 0;
  values[0] = Property("Air", slEntropy, {{'T', 26.85L}, {'P', 100}});
  index = 1;
  air->PropPlotData(36, index, values, count, x, y);
  EXPECT_EQ(ErrorNumber, 0);
  ASSERT_GT(count, 0);
  ASSERT_LT(count, 48);
  for (int32_t i = 0; i < count; ++i) {
    const Extended t = Property("Air", slTemperature, {{'S', values[0]}, {'P', y[static_cast<size_t>(i)]}}) + 273.15L;
    EXPECT_GE(t, 273.15L - 1e-9L);
    EXPECT_LE(t, 3000 + 1e-9L);
  }
  air->PropPlotData(11, index, values, count, x, y);
  EXPECT_EQ(count, 0) << "no dome";
}

}  // namespace
}  // namespace ombrel
