// Steam_IAPWS: the Helmholtz evaluator over the IAPWS-95 term tables against
// the release's check values (IAPWS-95, Table 7, as checked again in
// shared/data/realfluids/Steam_IAPWS.md) and the independent evaluations that
// file lists; the 1992 saturation equations; the IAPS 1985 transport values
// at T = 650 K, rho = 300 kg/m^3; the fluid's own specific heats and surface
// tension.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/ErrorState.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/SteamIAPWS.h"
#include "support/RealFluidTest.h"

namespace ombrel {
namespace {

using testing::RealFluidTest;

constexpr Extended kTc = 647.096L, kRhoc = 322, kM = 18.015268L;

class SteamIAPWSFluidTest : public RealFluidTest {
 protected:
  // p (MPa), cv, cp (kJ/kg-K) and w (m/s) at T and rho from the equation, with R_w.
  struct TPoint {
    Extended p, cv, cp, w, s;
  };
  TPoint At(Extended T, Extended rho) {
    const Extended tau = kTc / T, delta = rho / kRhoc;
    const THelmholtzSums r = water_->ResidualAt(tau, delta, 63);
    const Extended a0 = water_->Alpha0(tau, delta), a0t = water_->DAlpha0DTau(tau, delta);
    // The ideal part's second tau derivative by a fine central difference of its first.
    const Extended h = 1e-6L * tau;
    const Extended a0tt = (water_->DAlpha0DTau(tau + h, delta) - water_->DAlpha0DTau(tau - h, delta)) / (2 * h);
    const Extended rw = kSteamRw;
    TPoint q;
    q.p = rho * rw * T * (1 + delta * r.delta) / 1000;
    const Extended cvr = -tau * tau * (a0tt + r.tau2);
    const Extended num = 1 + delta * r.delta - delta * tau * r.deltaTau;
    const Extended den = 1 + 2 * delta * r.delta + delta * delta * r.delta2;
    q.cv = cvr * rw;
    q.cp = (cvr + num * num / den) * rw;
    q.w = std::sqrt(1000 * rw * T * (den + num * num / cvr));
    q.s = rw * (tau * (a0t + r.tau) - a0 - r.value);
    return q;
  }
};

TEST_F(SteamIAPWSFluidTest, TheReleaseCheckValues) {
  struct Case {
    Extended T, rho;
    char quantity;
    Extended expected;
  };
  // IAPWS-95 Table 7 (nine digits).
  const Case cases[] = {
      {300, 996.556L, 'p', 0.0992418352L},  {300, 996.556L, 'c', 4.13018112L},
      {300, 996.556L, 'w', 1501.51914L},    {300, 996.556L, 's', 0.393062643L},
      {300, 1005.308L, 'p', 20.0022515L},   {300, 1188.202L, 'p', 700.004704L},
      {500, 0.435L, 'p', 0.0999679423L},    {500, 838.025L, 'p', 10.0003858L},
      {647, 358, 'c', 6.18315728L},         {900, 0.241L, 'p', 0.100062559L},
  };
  for (const Case& c : cases) {
    const TPoint q = At(c.T, c.rho);
    const Extended got = c.quantity == 'p' ? q.p : c.quantity == 'c' ? q.cv : c.quantity == 'w' ? q.w : q.s;
    EXPECT_NEAR(got / c.expected, 1, 1e-8L) << c.T << " K " << c.rho << " kg/m3 " << c.quantity;
  }
}

TEST_F(SteamIAPWSFluidTest, IndependentEvaluationsAcrossTheCriticalRegion) {
  // Steam_IAPWS.md, Verification: T, molar density (mol/dm^3), p (MPa),
  // cp (J/mol-K), w (m/s), from a 40-digit evaluation of the same tables.
  struct Case {
    Extended T, rhoMolar, p, cp, w;
  };
  const Case cases[] = {
      {300, 55.3397L, 0.99889278L, 75.2697122L, 1503.03412L},
      {500, 0.251581L, 1.00000102L, 41.0654132L, 535.738048L},
      {800, 5.82856L, 29.9999817L, 69.2551342L, 615.88981L},
      {650, 21.5646L, 22.9999966L, 1686.70142L, 335.862315L},
      {647.5L, 18.317L, 22.1730626L, 58054.3631L, 269.268642L},
  };
  for (const Case& c : cases) {
    const TPoint q = At(c.T, c.rhoMolar * kM);
    EXPECT_NEAR(q.p / c.p, 1, 2e-8L) << c.T;
    EXPECT_NEAR(q.cp * kM / c.cp, 1, 2e-8L) << c.T;
    EXPECT_NEAR(q.w / c.w, 1, 2e-8L) << c.T;
  }
}

TEST_F(SteamIAPWSFluidTest, AnalyticDerivativesMatchDifferencesOfTheSums) {
  // At the critical point itself the non-analytic terms are finite: Delta = 0
  // there, and the factors that would need its negative powers are 0.
  const THelmholtzSums critical = water_->ResidualAt(1, 1, 63);
  for (Extended v : {critical.value, critical.delta, critical.delta2, critical.tau, critical.tau2, critical.deltaTau})
    EXPECT_TRUE(std::isfinite(v));
  // Liquid, vapour and the non-analytic region around the critical point.
  const Extended states[][2] = {{300, 996.556L}, {500, 0.435L}, {647.5L, 330}, {650, 358}, {640, 300}};
  for (const auto& st : states) {
    const Extended tau = kTc / st[0], delta = st[1] / kRhoc;
    const THelmholtzSums r = water_->ResidualAt(tau, delta, 63);
    const Extended hd = 1e-7L * delta, ht = 1e-7L * tau;
    auto at = [&](Extended t, Extended d) { return water_->ResidualAt(t, d, 63); };
    const Extended tol = 1e-6L;
    EXPECT_NEAR(r.delta, (at(tau, delta + hd).value - at(tau, delta - hd).value) / (2 * hd), tol * (1 + std::fabs(r.delta)));
    EXPECT_NEAR(r.tau, (at(tau + ht, delta).value - at(tau - ht, delta).value) / (2 * ht), tol * (1 + std::fabs(r.tau)));
    EXPECT_NEAR(r.delta2, (at(tau, delta + hd).delta - at(tau, delta - hd).delta) / (2 * hd),
                tol * (1 + std::fabs(r.delta2)));
    EXPECT_NEAR(r.tau2, (at(tau + ht, delta).tau - at(tau - ht, delta).tau) / (2 * ht), tol * (1 + std::fabs(r.tau2)));
    EXPECT_NEAR(r.deltaTau, (at(tau + ht, delta).delta - at(tau - ht, delta).delta) / (2 * ht),
                tol * (1 + std::fabs(r.deltaTau)));
  }
  // All flags off: six zeros.
  const THelmholtzSums none = water_->ResidualAt(1, 1, 0);
  EXPECT_EQ(none.value + none.delta + none.delta2 + none.tau + none.tau2 + none.deltaTau, 0);
}

TEST_F(SteamIAPWSFluidTest, SaturationEquations) {
  // The 1992 equations at 373.124 K give 101.325 kPa within their fit.
  EXPECT_NEAR(water_->AncillaryPsat(373.124L, 0), 101.325L, 0.01L);
  // The vapour density at 100 C gives, through the equation of state, a
  // pressure within 0.1 % of the ancillary one.
  const Extended T = 373.15L, rho = water_->AncillaryVaporDensity(T);
  const Extended delta = rho / kRhoc;
  const Extended p = rho * water_->GasConstant() * T * (1 + delta * water_->DAlphaRDDelta(kTc / T, delta));
  EXPECT_NEAR(p / water_->AncillaryPsat(T, 1), 1, 1e-3L);
  // The inversion starts at 0.4191 for one atmosphere, lifted to 0.422, and
  // lands close to 100 C; at the triple-point pressure it starts at 0.9996.
  EXPECT_EQ(SteamIAPWSTsatStart(101.325L / 22064), 0.422L);
  EXPECT_NEAR(water_->AncillaryTsat(101.325L, 0), 373.124L, 0.01L);
  EXPECT_EQ(SteamIAPWSTsatStart(0.6117L / 22064), 0.9996L);
  EXPECT_NEAR(water_->AncillaryTsat(0.6117L, 0), 273.16L, 0.02L);
  EXPECT_EQ(ErrorNumber, 0);
  // Bubble and dew lines are the one ancillary pressure.
  EXPECT_EQ(water_->BubbleLine(400), water_->DewLine(400));
}

TEST_F(SteamIAPWSFluidTest, SpecificHeatsUseTheReleaseGasConstant) {
  // Liquid at 300 K, 3.6 kPa, just above its saturation pressure:
  // IAPWS-95 by python3-iapws 1.5.3 (IAPWS95(T=300, P=0.0036)).
  const Extended cp = Call(*object_, slSpecHeat, {{'T', 300}, {'P', 3.6L}});
  const Extended cv = Call(*object_, slCv, {{'T', 300}, {'P', 3.6L}});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(cp / 4.180912117735183L, 1, 1e-8L);
  EXPECT_NEAR(cv / 4.130496676650288L, 1, 1e-8L);
  // Molar basis: per kmol.
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Call(*object_, slSpecHeat, {{'T', 300}, {'P', 3.6L}}) / cp, kM, 1e-9L);
  UnitSettings.MolarBasis = 0;
  // Quality 0.001 and 0.999 count as single phase, 0.0011 as two-phase.
  ClearError();
  Call(*object_, slSpecHeat, {{'T', 400}, {'X', 0.001L}});
  EXPECT_EQ(ErrorNumber, 0);
  Call(*object_, slSpecHeat, {{'T', 400}, {'X', 0.999L}});
  EXPECT_EQ(ErrorNumber, 0);
  Call(*object_, slSpecHeat, {{'T', 400}, {'X', 0.0011L}});
  EXPECT_EQ(ErrorNumber, 214);
  EXPECT_EQ(MessageParams[1], "SpecHeat");
  EXPECT_EQ(ErrorHelpContext, 139);
  ClearError();
  Call(*object_, slCv, {{'T', 400}, {'X', 0.5L}});
  EXPECT_EQ(ErrorNumber, 214);
  EXPECT_EQ(MessageParams[1], "Cv");
  EXPECT_EQ(MessageParams[2], "0.5");
}

TEST_F(SteamIAPWSFluidTest, TheDefaultDerivativesByDifferences) {
  // The shared SpecHeat and VolExpCoef difference the state at constant
  // pressure over 0.001 K; IAPWS-95 by python3-iapws 1.5.3 (cp, alfav).
  const struct {
    Extended T, P, cp, beta;
  } cases[] = {{300, 101.325L, 4.1806357765520685L, 2.7480503208780077e-4L},
               {500, 1000, 2.2794779264396876L, 2.407898160895273e-3L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.T));
    EXPECT_NEAR(Call(*object_, slVolExpCoef, {{'T', c.T}, {'P', c.P}}) / c.beta, 1, 2e-4L);
    // Steam_IAPWS answers cp itself; the inputs stay set by the call above.
    EXPECT_NEAR(water_->TRealFluid::SpecHeat({c.T, c.P, 0}) / c.cp, 1, 2e-5L);
    EXPECT_EQ(ErrorNumber, 0);
  }
}

TEST_F(SteamIAPWSFluidTest, TransportInTheCriticalEnhancementRegion) {
  // T = 650 K, v = 1/300 m^3/kg: chi = 46.2, both enhancements on.
  EXPECT_NEAR(Call(*object_, slViscosity, {{'T', 650}, {'V', 1 / 300.0L}}), 3.8378e-05L, 5e-10L);
  EXPECT_NEAR(Call(*object_, slConductivity, {{'T', 650}, {'V', 1 / 300.0L}}), 0.5592L, 5e-5L);
  EXPECT_EQ(ErrorNumber, 0);
  // Two-phase states have none; 10000 MPa is the limit.
  Call(*object_, slViscosity, {{'T', 400}, {'X', 0.5L}});
  EXPECT_EQ(ErrorNumber, 214);
  EXPECT_EQ(MessageParams[1], "Viscosity");
  ClearError();
  Call(*object_, slConductivity, {{'T', 400}, {'X', 0.5L}});
  EXPECT_EQ(MessageParams[1], "Conductivity");
  ClearError();
  // Liquid at 300 K, 1 atm (IAPS 1985, as Steam_IAPWS.md lists): 8.538253e-4 Pa-s, 0.610322 W/m-K.
  EXPECT_NEAR(Call(*object_, slViscosity, {{'T', 300}, {'P', 101.325L}}), 8.538253e-4L, 2e-9L);
  EXPECT_NEAR(Call(*object_, slConductivity, {{'T', 300}, {'P', 101.325L}}), 0.610322L, 2e-6L);
  EXPECT_NEAR(Call(*object_, slViscosity, {{'T', 700}, {'P', 30000}}), 3.168750e-05L, 2e-10L);
  EXPECT_NEAR(Call(*object_, slConductivity, {{'T', 700}, {'P', 30000}}), 0.171061L, 2e-6L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SteamIAPWSFluidTest, SurfaceTension) {
  // IAPWS 1994 release on surface tension: 71.69 mN/m at 300 K.
  EXPECT_NEAR(Call(*object_, slSurfaceTension, {{'T', 300}}), 0.07169L, 2e-5L);
  // tt reaches 0 below T_c; from there to T_c the tension is 0.
  EXPECT_EQ(Call(*object_, slSurfaceTension, {{'T', 647.09L}}), 0);
  EXPECT_EQ(ErrorNumber, 0);
  Call(*object_, slSurfaceTension, {{'T', 273.149L}});
  EXPECT_EQ(ErrorNumber, 0);
  Call(*object_, slSurfaceTension, {{'T', 273.14L}});
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "273.15 K < T < 647.09 K");
  EXPECT_EQ(MessageParams[2], "273.1 K");
  ClearError();
  Call(*object_, slSurfaceTension, {{'T', 300}, {'X', 0}});
  EXPECT_EQ(ErrorNumber, 136);
  EXPECT_EQ(MessageParams[1], "SurfaceTension");
}

TEST_F(SteamIAPWSFluidTest, ConstantSlots) {
  EXPECT_EQ(Call(*object_, slMolarMass), kM);
  EXPECT_EQ(Call(*object_, slIsIdealGas), 0);
  EXPECT_EQ(Call(*object_, slDipole), 1.8L);
  EXPECT_EQ(Call(*object_, slTTriple), 273.16L);
  EXPECT_EQ(Call(*object_, slPCrit), 22064);
  UnitSettings.AbsoluteTemperature = 0;
  EXPECT_NEAR(Call(*object_, slTCrit), kTc - 273.15L, 1e-12L);
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Call(*object_, slVCrit), kM / 322, 1e-15L);
  EXPECT_EQ(water_->Identity, 56);
  // omega of water: 0.344 (Poling, Prausnitz and O'Connell, Appendix A).
  EXPECT_NEAR(Call(*object_, slAcentricFactor), 0.344L, 0.002L);
}

}  // namespace
}  // namespace ombrel
