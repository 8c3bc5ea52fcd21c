// The eighteen built-in ideal gases: their reference states, heat capacities,
// warnings and shared data records. Heat capacities are the published fits
// evaluated apart (mpmath, 30 digits); entropy changes are checked against a
// numerical integral of cp/T, not against the closed forms the code uses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/ErrorState.h"
#include "properties/idealgas/IdealGasData.h"
#include "properties/idealgas/IdealGasSubstance.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::CaughtWarnings;
using testing::PropertyTest;

class BuiltInGasesTest : public PropertyTest {};

TEST_F(BuiltInGasesTest, HeatCapacitiesAtThreeHundredKelvin) {
  struct Case {
    const char* gas;
    bool molar;
    Extended cp, tolerance;
  };
  const Case cases[] = {
      {"CH4", true, 36.1498543836329685L, 1e-9L},      // 36.150 by the Part
      {"C2H2", false, 1.69349465266666667L, 1e-7L},    // 1.69349
      {"C2H2", true, 44.0952137661346667L, 2e-6L},     // 44.10
      {"C2H5OH", true, 65.7243095869712L, 2e-6L},      // 65.724
      {"C8H18", true, 188.699890658224912L, 1e-9L},    // 188.70, analytic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gas);
    UnitSettings.MolarBasis = c.molar ? 1 : 0;
    EXPECT_NEAR(Property(c.gas, slSpecHeat, {{'T', 300}}), c.cp, c.tolerance);
    EXPECT_EQ(ErrorNumber, 0);
  }
  // A temperature in C is taken in K by the analytic heat capacity too.
  UnitSettings.MolarBasis = 1;
  const Extended at298 = Property("C8H18", slSpecHeat, {{'T', 298.15L}});
  UnitSettings.AbsoluteTemperature = 0;
  EXPECT_EQ(Property("C8H18", slSpecHeat, {{'T', 25}}), at298);
  UnitSettings.EnergyKJ = 0;
  EXPECT_NEAR(Property("C8H18", slSpecHeat, {{'T', 25}}), 1000 * at298, 1e-9L) << "J as for every other gas";
}

TEST_F(BuiltInGasesTest, EveryGasHasItsReferenceStateOnBothBases) {
  struct Case {
    const char* gas;
    Extended hRef, sRef, molarMass, pRef;
  };
  const Case cases[] = {
      {"CH4", -74870, 186.256L, 16.043L, 100},     {"C2H6", -84667, 229.602L, 30.07L, 100},
      {"C3H8", -103847, 270.019L, 44.097L, 100},   {"C4H10", -126148, 310.227L, 58.124L, 100},
      {"N2", 0, 191.502L, 28.013L, 100},           {"O2", 0, 205.033L, 31.999L, 100},
      {"CO2", -393520, 213.685L, 44.01L, 100},     {"CO", -110530, 197.543L, 28.01L, 100},
      {"H2", 0, 130.684L, 2.016L, 100},            {"H2O", -241820, 188.72L, 18.016L, 100},
      {"NO2", 33723, 239.953L, 46.006L, 100},      {"SO2", -297100, 225.21L, 64.063L, 100},
      {"NO", 90592, 210.761L, 30.006L, 100},       {"C2H4", 52280, 219.83L, 28.043L, 100},
      {"C2H2", 226730, 200.85L, 26.038L, 100},     {"C8H18", -208459, 463.67L, 114.23L, 100},
      {"C6H14", -167200, 388.82L, 86.172L, 100},   {"C2H5OH", -235310, 282.59L, 46.069L, 101.3L},
  };
  for (const uint8_t molar : {0, 1}) {
    UnitSettings.MolarBasis = molar;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.gas << (molar ? " molar" : " mass"));
      const Extended per = molar ? 1 : c.molarMass;
      EXPECT_NEAR(Property(c.gas, slEnthalpy, {{'T', 298.15L}}), c.hRef / per, 1e-9L * (1 + std::fabs(c.hRef / per)));
      EXPECT_NEAR(Property(c.gas, slEntropy, {{'T', 298.15L}, {'P', c.pRef}}), c.sRef / per, 1e-12L * c.sRef);
      EXPECT_EQ(Property(c.gas, slMolarMass), c.molarMass);
      EXPECT_EQ(ErrorNumber, 0);
    }
  }
  EXPECT_TRUE(CaughtWarnings().empty());
}

TEST_F(BuiltInGasesTest, EntropyChangesAreTheIntegralOfTheHeatCapacityOverT) {
  // C2H2's fit is per kg and begins with a 1/T term; Simpson's rule on cp/T
  // of the published fit from 300 K to 700 K.
  auto cp = [](Extended t) {
    return 49.2698L / t - 0.04253L + t * (0.0080205L + t * (-1.16324E-5L + t * (8.60663E-9L - t * 2.44704E-12L)));
  };
  std::unique_ptr<TSubstance> gas = Make("C2H2");
  const int n = 2000;
  const Extended a = 300, b = 700, h = (b - a) / n;
  Extended sum = 0;
  for (int i = 0; i <= n; ++i) {
    const Extended t = a + i * h;
    const Extended w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    sum += w * cp(t) / t;
  }
  const Extended integral = sum * h / 3;
  const Extended change =
      Call(*gas, slEntropy, {{'T', 700}, {'P', 100}}) - Call(*gas, slEntropy, {{'T', 300}, {'P', 100}});
  EXPECT_NEAR(change, integral, 1e-12L);
  EXPECT_NEAR(Call(*gas, slEnthalpy, {{'T', 700}}) - Call(*gas, slEnthalpy, {{'T', 300}}),
              [&] {
                Extended s = 0;
                for (int i = 0; i <= n; ++i) s += ((i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2)) * cp(a + i * h);
                return s * h / 3;
              }(),
              1e-10L);
  // On a mass basis an enthalpy change is the molar one over the molar mass.
  UnitSettings.MolarBasis = 1;
  const Extended molar = Property("C8H18", slEnthalpy, {{'T', 400}}) - Property("C8H18", slEnthalpy, {{'T', 300}});
  UnitSettings.MolarBasis = 0;
  const Extended mass = Property("C8H18", slEnthalpy, {{'T', 400}}) - Property("C8H18", slEnthalpy, {{'T', 300}});
  EXPECT_NEAR(mass, molar / 114.23L, 1e-9L);
}

TEST_F(BuiltInGasesTest, EachGasWarnsWithItsOwnTexts) {
  struct Case {
    const char* gas;
    Extended outside;
    const char* enthalpy;
    const char* entropy;
  };
  const Case cases[] = {
      {"CH4", 240, "250 K < T < 3500 K.", "250<T<3500"},
      {"C2H6", 1600, "250 K < T < 1500 K.", "250<T<1500"},
      {"C3H8", 240, "250<T<1500", "250<T<1500"},
      {"C4H10", 240, "250<T<1500", "250<T<1500 K"},
      {"N2", 240, "250<T<3500 K", "250<T<3500 K"},
      {"O2", 3600, "250<T<3500 K", "250<T<3500 K"},
      {"CO2", 240, "250<T<3500 K", "250<T<3500 K"},
      {"CO", 240, "250<T<3500 K", "250<T<3500 K"},
      {"H2", 240, "250<T<3500 K", "250<T<3500 K"},
      {"H2O", 240, "250<T<3500 K", "250<T<3500 K"},
      {"NO2", 240, "250<T<3500 K", "250<T<3500 K"},
      {"NO", 240, "250<T<3500 K", "250<T<3500 K"},
      {"SO2", 1600, "250<T<1500 K", "250<T<1500 K"},
      {"C2H4", 260, "270<T<2000", "270<T<2000"},
      {"C2H2", 800, "100 K < T < 750 K.", "100 K < T < 750 K."},
      {"C2H5OH", 260, "270 K < T < 1000 K.", "270 K < T < 1000 K."},
      {"C8H18", 1100, "200<T<1000 K", "200<T<1000 K"},
      {"C6H14", 190, "200<T<1000 K", "200<T<1000 K"},
  };
  const std::string middle = " property correlations may not be accurate for temperatures outside of the range ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gas);
    std::unique_ptr<TSubstance> gas = Make(c.gas);
    CaughtWarnings().clear();
    Call(*gas, slEnthalpy, {{'T', c.outside}});
    ASSERT_EQ(CaughtWarnings().size(), 1u);
    EXPECT_EQ(CaughtWarnings()[0], c.gas + middle + c.enthalpy);
    CaughtWarnings().clear();
    Call(*gas, slEntropy, {{'T', c.outside}, {'P', 100}});
    ASSERT_EQ(CaughtWarnings().size(), 1u);
    EXPECT_EQ(CaughtWarnings()[0], c.gas + middle + c.entropy);
    // Neither while quiet nor while an error is pending.
    CaughtWarnings().clear();
    gas->Quiet = 1;
    Call(*gas, slEnthalpy, {{'T', c.outside}});
    gas->Quiet = 0;
    RaiseError(6);
    auto* ideal = dynamic_cast<TIdealGasSubstance*>(gas.get());
    ideal->IdealEnthalpy(c.outside);
    ideal->IdealEntropy0(c.outside);
    ClearError();
    EXPECT_TRUE(CaughtWarnings().empty());
  }
  CaughtWarnings().clear();
  Property("C2H5OH", slEnthalpy, {{'T', 500}});
  Property("C6H14", slSpecHeat, {{'T', 500}});
  EXPECT_TRUE(CaughtWarnings().empty());
  Property("C6H14", slSpecHeat, {{'T', 150}});
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0], "C6H14" + middle + "200<T<1000 K");
}

TEST_F(BuiltInGasesTest, TheDataRecordIsSharedAndHoldsThePublishedFits) {
  std::unique_ptr<TSubstance> first = Make("O2"), second = Make("O2");
  const auto& a = dynamic_cast<TIdealGasSubstance&>(*first);
  const auto& b = dynamic_cast<TIdealGasSubstance&>(*second);
  EXPECT_EQ(a.GasData.get(), b.GasData.get()) << "one record for every object of a gas";
  EXPECT_EQ(IdealGasDataCache[gcO2 - 1].get(), a.GasData.get());
  EXPECT_EQ(a.GasData->TCrit, 154.581L);
  const TIdealGasData co = dynamic_cast<TIdealGasSubstance&>(*Make("CO")).GasData;
  EXPECT_EQ(co->ViscosityTLow, 73.15L);
  EXPECT_EQ(co->ViscosityTHigh, 1273.15L);
  EXPECT_EQ(dynamic_cast<TIdealGasSubstance&>(*Make("H2")).GasData->ViscosityTLow, 10);
  EXPECT_NEAR(Property("C2H5OH", slVCrit), 0.0036251228L, 1e-10L);
  // Forms 2 and 3 at 300 K (mpmath).
  EXPECT_NEAR(Property("NO", slViscosity, {{'T', 300}}), 1.92002951991061503E-5L, 1e-17L);
  EXPECT_NEAR(Property("O2", slViscosity, {{'T', 300}}), 2.06784796932779699E-5L, 1e-17L);
  EXPECT_NEAR(Property("O2", slConductivity, {{'T', 300}}), 0.0268507642547524611L, 1e-15L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(CaughtWarnings().empty());
}

}  // namespace
}  // namespace ombrel
