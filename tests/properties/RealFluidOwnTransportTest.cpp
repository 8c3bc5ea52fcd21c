// Viscosity, conductivity and surface tension of Ammonia, Methane, Helium,
// Air_ha, Nitrogen, Argon, Oxygen and CarbonDioxide: the carbon-dioxide pair
// with its limits, weights and critical enhancement, Argon's own pair, the
// hydrocarbon pair on Methane and Ethane, the helium liquid table, and measured values
// of the dilute gases that a wrong coefficient field would miss.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "core/ErrorState.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/HydrocarbonTransport.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/Argon.h"
#include "properties/realfluid/fluids/CarbonDioxide.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

class RealFluidOwnTransportTest : public PropertyTest {
 protected:
  // Both slots refuse a two-phase state at T with 214 naming the property
  // and its help topic, and answer at the edges of the dome.
  static void ExpectTwoPhaseRefused(TSubstance& s, Extended T) {
    const struct {
      int32_t slot;
      const char* name;
      int32_t help;
    } refusals[] = {{slViscosity, "Viscosity", 144}, {slConductivity, "Conductivity", 130}};
    for (const auto& r : refusals) {
      ClearError();
      EXPECT_EQ(Call(s, r.slot, {{'T', T}, {'X', 0.5L}}), -999);
      EXPECT_EQ(ErrorNumber, 214);
      EXPECT_EQ(MessageParams[1], r.name);
      EXPECT_EQ(MessageParams[2], "0.5");
      EXPECT_EQ(ErrorHelpContext, r.help);
      for (Extended x : {0.0L, 0.001L, 0.999L, 1.0L}) {
        ClearError();
        EXPECT_GT(Call(s, r.slot, {{'T', T}, {'X', x}}), 0) << r.name << " x " << x;
        EXPECT_EQ(ErrorNumber, 0) << r.name << " x " << x;
      }
    }
    ClearError();
  }

  void SetUp() override {
    PropertyTest::SetUp();
    object_ = Make("CarbonDioxide");
    co2_ = dynamic_cast<TCarbonDioxideFluid*>(object_.get());
    ASSERT_NE(co2_, nullptr);
  }
  std::unique_ptr<TSubstance> object_;
  TCarbonDioxideFluid* co2_ = nullptr;
};

// Dilute gases at 300 K and 100 kPa against measured values (uPa-s, W/m-K):
// CO2 from Fenghour, Wakeham and Vesovic (1998) and Vesovic et al. (1990),
// the others from the reference correlations of Lemmon and Jacobsen (2004,
// N2, O2, Ar, air), Younglove and Ely (1987, CH4), Arp, McCarty and Friend
// (1998, He) and the data of the refrigerant tables (NH3).
TEST_F(RealFluidOwnTransportTest, DiluteGasesAgainstMeasuredValues) {
  const struct {
    const char* name;
    Extended mu, k, tolerance;
  } cases[] = {
      {"CarbonDioxide", 15.02L, 0.01677L, 0.003L}, {"Argon", 22.67L, 0.01775L, 0.015L},
      {"Methane", 11.07L, 0.03419L, 0.02L},        {"Nitrogen", 17.89L, 0.02598L, 0.025L},
      {"Oxygen", 20.65L, 0.02658L, 0.025L},        {"Air_ha", 18.55L, 0.02637L, 0.03L},
      {"Helium", 19.94L, 0.1553L, 0.025L},         {"Ammonia", 10.2L, 0.0247L, 0.025L},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Property(c.name, slViscosity, {{'T', 300}, {'P', 100}}) * 1e6L / c.mu, 1, c.tolerance) << c.name;
    EXPECT_NEAR(Property(c.name, slConductivity, {{'T', 300}, {'P', 100}}) / c.k, 1, c.tolerance) << c.name;
    EXPECT_EQ(ErrorNumber, 0) << c.name;
  }
}

TEST_F(RealFluidOwnTransportTest, CarbonDioxideLimits) {
  // The viscosity correlation reaches 1500 K, past the equation's 1100 K.
  EXPECT_GT(co2_->CarbonDioxideViscosity(10, 1500), 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(co2_->CarbonDioxideViscosity(10, 1500.001L), -999);
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "200 K <= T <= 1500 K");
  ClearError();
  EXPECT_EQ(Call(*object_, slConductivity, {{'T', 1000.001L}, {'P', 1000}}), -999);
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "200 K <= T <= 1000 K");
  EXPECT_EQ(object_->InputCount, 2);
  ClearError();
  EXPECT_GT(Call(*object_, slConductivity, {{'T', 1000}, {'P', 1000}}), 0);
  EXPECT_EQ(ErrorNumber, 0);
  for (int32_t slot : {slViscosity, slConductivity}) {
    ClearError();
    EXPECT_EQ(Call(*object_, slot, {{'T', 400}, {'P', 100001}}), -999);
    EXPECT_EQ(ErrorNumber, 140);
    EXPECT_EQ(MessageParams[1], "P <= 100 MPa");
    ClearError();
    EXPECT_GT(Call(*object_, slot, {{'T', 400}, {'P', 99999}}), 0);
    EXPECT_EQ(ErrorNumber, 0);
  }
  // Saturated liquid and vapour answer; a two-phase state is refused by name.
  ExpectTwoPhaseRefused(*object_, 280);
}

// The viscosity blend at its own centre: every weight 1/2, so
// eta = eta0 + S/2 + S/4 + (etaH - eta0)/4, with the zero-density part of
// Fenghour, Wakeham and Vesovic (1998).
TEST_F(RealFluidOwnTransportTest, CarbonDioxideViscosityWeights) {
  const Extended T = 302, rho = 467.689L;
  const Extended l = std::log(T / 251.196L);
  const Extended eta0 = 1.00697L * std::sqrt(T) /
                        std::exp(0.235156L - 0.491266L * l + 0.05211155L * l * l + 0.05347906L * l * l * l -
                                 0.01537102L * l * l * l * l);
  const Extended S = 0.0036350734L * rho + 7.209997e-05L * rho * rho + 3.00306e-20L * std::pow(rho, 7.0L);
  const Extended etaH = 1 / ((1 / rho - (0.000741L - 3.3e-7L * T)) * (18.56L + 0.014L * T));
  EXPECT_NEAR(co2_->CarbonDioxideViscosity(rho, T) * 1e6L, eta0 + 0.75L * S + 0.25L * (etaH - eta0), 1e-9L);
  // Well inside the liquid below 302 K the free-volume term, above it eta0 + S.
  EXPECT_NEAR(co2_->CarbonDioxideViscosity(1000, 250) * 1e6L,
              1 / ((0.001L - (0.000741L - 3.3e-7L * 250)) * (18.56L + 0.014L * 250)), 1e-6L);
  // In molar units the correlations still see kg/m^3.
  const Extended mass = Call(*object_, slViscosity, {{'T', 250}, {'P', 5000}});
  UnitSettings.MolarBasis = 1;
  EXPECT_EQ(Call(*object_, slViscosity, {{'T', 250}, {'P', 5000}}), mass);
  UnitSettings.MolarBasis = 0;
}

// Far above the critical temperature Dchi is negative: no enhancement, the
// conductivity is the dilute and excess parts of Vesovic et al. (1990); near
// the critical point the enhancement is most of it.
TEST_F(RealFluidOwnTransportTest, CarbonDioxideCriticalEnhancement) {
  const Extended T = 600, P = 1000;
  const Extended k = Call(*object_, slConductivity, {{'T', T}, {'P', P}});
  // The slot takes the state 0.001 kPa below the given pressure.
  const Extended rho = 1 / Call(*object_, slVolume, {{'T', T}, {'P', P}});
  const Extended c[5] = {0.02387869L, 4.350794L, -10.33404L, 7.98159L, -1.940558L};
  Extended sum = 0;
  for (int i = 0; i < 5; ++i) sum += c[i] * std::pow(T / 100, 1.0L - i);
  const Extended cint = 1 + std::exp(-183.5L / T) * sum;
  const Extended ts = T / 251.196L;
  const Extended G = 0.4226159L + 0.6280115L / ts - 0.5387661L / (ts * ts) + 0.6735941L / std::pow(ts, 3.0L) -
                     0.4362677L / std::pow(ts, 6.0L) + 0.2255388L / std::pow(ts, 7.0L);
  const Extended lambda0 = 0.475598L * std::sqrt(T) * (1 + 0.4L * cint) / G;
  const Extended excess = 2.447164e-2L * rho + 8.705605e-5L * rho * rho - 6.54795e-8L * rho * rho * rho +
                          6.594919e-11L * rho * rho * rho * rho;
  EXPECT_NEAR(k, (lambda0 + excess) / 1000, 1e-9L);
  EXPECT_EQ(ErrorNumber, 0);
  // At 305 K and 7.5 MPa, close to the critical point, the critical part
  // roughly doubles the background.
  const Extended near = Call(*object_, slConductivity, {{'T', 305}, {'P', 7500}});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_GT(near, 0.08L);
  EXPECT_LT(near, 0.2L);
}

TEST_F(RealFluidOwnTransportTest, ArgonsOwnPair) {
  std::unique_ptr<TSubstance> argon = Make("Argon");
  ASSERT_TRUE(argon);
  // Liquid at 100 K, 1 MPa: about 0.19 mPa-s and 0.11 W/m-K.
  const Extended mu = Call(*argon, slViscosity, {{'T', 100}, {'P', 1000}});
  const Extended k = Call(*argon, slConductivity, {{'T', 100}, {'P', 1000}});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(mu, 1.9e-4L, 0.3e-4L);
  EXPECT_NEAR(k, 0.11L, 0.01L);
  // The correlations are of the molar density; the saturated liquid is taken at its own density.
  const Extended rhoL = 1 / Call(*argon, slVolume, {{'T', 100}, {'X', 0}}) / 39.948L;
  EXPECT_NEAR(Call(*argon, slViscosity, {{'T', 100}, {'X', 0}}), ArgonViscosity(100, rhoL), 1e-15L);
  EXPECT_NEAR(Call(*argon, slConductivity, {{'T', 100}, {'X', 1}}),
              ArgonConductivity(100, 1 / Call(*argon, slVolume, {{'T', 100}, {'X', 1}}) / 39.948L), 1e-15L);
  EXPECT_EQ(ErrorNumber, 0);
  ExpectTwoPhaseRefused(*argon, 100);
}

TEST_F(RealFluidOwnTransportTest, MethanesHydrocarbonPair) {
  std::unique_ptr<TSubstance> methane = Make("Methane");
  ASSERT_TRUE(methane);
  // Compressed liquid at 150 K, 5 MPa (Younglove and Ely 1987): about
  // 0.06 mPa-s and 0.14 W/m-K.
  EXPECT_NEAR(Call(*methane, slViscosity, {{'T', 150}, {'P', 5000}}), 6.0e-5L, 0.5e-5L);
  EXPECT_NEAR(Call(*methane, slConductivity, {{'T', 150}, {'P', 5000}}), 0.135L, 0.01L);
  EXPECT_EQ(ErrorNumber, 0);
  ExpectTwoPhaseRefused(*methane, 150);
  // In the dilute limit the viscosity is F0 sqrt(T) / (sigma^2 Omega) with
  // the Lennard-Jones collision integral, which at T* = 2.02 is 1.168
  // (Neufeld, Janzen and Aziz 1972); the dense parts vanish at zero density.
  auto* f = dynamic_cast<THydrocarbonFluid*>(methane.get());
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(HydrocarbonDiluteViscosity(f->Hydrocarbon, 300) /
                  (0.106925257L * std::sqrt(300.0L) / (0.3758L * 0.3758L * 1.168L)),
              1, 0.003L);
  EXPECT_NEAR(HydrocarbonViscosity(f->Hydrocarbon, 10.139L, 300, 0) * 1e6L,
              HydrocarbonDiluteViscosity(f->Hydrocarbon, 300), 1e-12L);
}

// Ethane's hydrocarbon pair against the correlations evaluated apart from
// the program (tests/properties/reference/ethane_hydrocarbon_transport.py,
// 30 digits): the dilute gas at 300 K, a gas near 100 kPa, a compressed
// liquid and a supercritical state, at given molar density (mol/dm^3);
// viscosity in uPa-s, conductivity in mW/m-K.
TEST_F(RealFluidOwnTransportTest, EthanesHydrocarbonPair) {
  std::unique_ptr<TSubstance> ethane = Make("Ethane");
  auto* f = dynamic_cast<THydrocarbonFluid*>(ethane.get());
  ASSERT_NE(f, nullptr);
  const Extended M = 30.07L, rhoC = 1 / (f->v_c * M);
  const struct {
    Extended T, rho, eta, lambda;
  } states[] = {
      {300, 0, 9.32971048918L, 20.9481659538L},
      {300, 0.04015L, 9.34977525095L, 21.0364651143L},
      {200, 18, 158.150095915L, 166.113196814L},
      {350, 8, 26.9914383722L, 55.823616381L},
  };
  for (const auto& st : states) {
    EXPECT_NEAR(HydrocarbonViscosity(f->Hydrocarbon, rhoC, st.T, st.rho) * 1e6L / st.eta, 1, 1e-10L) << st.T;
    EXPECT_NEAR(HydrocarbonConductivity(f->Hydrocarbon, f->R, f->M, st.T, st.rho) * 1e3L / st.lambda, 1, 1e-10L)
        << st.T;
    if (st.rho == 0) continue;
    // Through the slots at (T, v): the state's density reaches the correlations.
    const Extended v = 1 / (st.rho * M);
    EXPECT_NEAR(Call(*ethane, slViscosity, {{'T', st.T}, {'V', v}}) * 1e6L / st.eta, 1, 1e-9L) << st.T;
    EXPECT_NEAR(Call(*ethane, slConductivity, {{'T', st.T}, {'V', v}}) * 1e3L / st.lambda, 1, 1e-9L) << st.T;
    EXPECT_EQ(ErrorNumber, 0) << st.T;
  }
  ExpectTwoPhaseRefused(*ethane, 250);
}

TEST_F(RealFluidOwnTransportTest, HeliumLiquidFromItsTable) {
  std::unique_ptr<TSubstance> helium = Make("Helium");
  ASSERT_TRUE(helium);
  EXPECT_NEAR(Call(*helium, slConductivity, {{'T', 2.25L}, {'X', 0}}), (0.0148L + 0.0155L) / 2, 1e-12L);
  EXPECT_NEAR(Call(*helium, slConductivity, {{'T', 5.1L}, {'X', 0}}), 0.0263L, 1e-12L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(RealFluidOwnTransportTest, SurfaceTensions) {
  // Measured: O2 13.2 mN/m at 90 K, Ar 11.9 at 90 K, N2 8.9 at 77.35 K,
  // CO2 4.5 at 273.15 K, CH4 13.4 at 111.7 K, NH3 20.2 at 300 K.
  const struct {
    const char* name;
    Extended T, sigma;
  } cases[] = {{"Oxygen", 90, 0.0132L},        {"Argon", 90, 0.0119L},   {"Nitrogen", 77.35L, 0.0089L},
               {"CarbonDioxide", 273.15L, 0.0045L}, {"Methane", 111.7L, 0.0134L}, {"Ammonia", 300, 0.0202L}};
  for (const auto& c : cases) {
    EXPECT_NEAR(Property(c.name, slSurfaceTension, {{'T', c.T}}) / c.sigma, 1, 0.05L) << c.name;
    EXPECT_EQ(ErrorNumber, 0) << c.name;
  }
  Property("Oxygen", slSurfaceTension, {{'T', 154.6L}});
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "54.4 K < T < 154.5 K");
  ClearError();
}

}  // namespace
}  // namespace ombrel
