// The equations of state and ancillary equations of the high-accuracy fluids
// with tables of their own: each passes through its critical point, its
// tables reproduce the publication where one is at hand, its ancillary
// equations agree with the equation as stated, and the gap between its
// vapour-pressure equation and its own phase equilibrium is measured.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/fluids/Ethane.h"
#include "properties/realfluid/fluids/Ethylene.h"
#include "properties/realfluid/fluids/Isopentane.h"
#include "properties/realfluid/fluids/Neon.h"
#include "properties/realfluid/fluids/Propylene.h"
#include "properties/realfluid/fluids/R32.h"
#include "properties/realfluid/fluids/RC318.h"
#include "properties/realfluid/fluids/Xenon.h"
#include "support/HelmholtzStateCheck.h"
#include "support/PropertyTest.h"
#include "support/RealFluidEquilibrium.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

class RealFluidEquationsTest : public PropertyTest {
 protected:
  TRealFluid* Fluid(const std::string& name) {
    object_ = Make(name);
    if (!object_) return nullptr;
    return dynamic_cast<TRealFluid*>(object_.get());
  }
  // The equation's pressure at T (K) and rho (kg/m^3), kPa.
  static Extended Pressure(TRealFluid& f, Extended T, Extended rho) {
    const Extended delta = rho * f.v_c;
    return rho * f.GasConstant() * T * (1 + delta * f.DAlphaRDDelta(f.T_c / T, delta));
  }
  std::unique_ptr<TSubstance> object_;
};

TEST_F(RealFluidEquationsTest, EachEquationPassesThroughItsCriticalPoint) {
  struct Row {
    const char* name;
    Extended z, slopeTolerance;
  };
  const Row rows[] = {
      {"Ethane", 0.27934L, 1e-6L}, {"R134a", 0.26189L, 2e-4L}, {"R22", 0.27017L, 1e-5L},
      {"R32", 0.24295L, 1e-5L},    {"R152a", 0.25244L, 1e-5L}, {"Neon", 0.30321L, 1e-5L},
  };
  for (const Row& r : rows) {
    TRealFluid* f = Fluid(r.name);
    ASSERT_NE(f, nullptr) << r.name;
    Extended z, slope;
    testing::CriticalPoint(*f, z, slope);
    EXPECT_NEAR(z, r.z, 1e-5L) << r.name;
    EXPECT_NEAR(slope, 0, r.slopeTolerance) << r.name;
    // The compressibility is the critical constants' own.
    EXPECT_NEAR(z, f->P_c / (f->GasConstant() * f->T_c / f->v_c), 2e-3L) << r.name;
  }
  // Ethane's constants meet its equation's critical point closely.
  TRealFluid* ethane = Fluid("Ethane");
  ASSERT_NE(ethane, nullptr);
  EXPECT_NEAR(ethane->P_c * ethane->v_c / (ethane->GasConstant() * ethane->T_c), 0.27933L, 5e-6L);
  EXPECT_NEAR(1 + ethane->DAlphaRDDelta(1, 1), ethane->P_c * ethane->v_c / (ethane->GasConstant() * ethane->T_c),
              1e-5L);
}

// The verification states of Ethane.md at the equation's 305.33 K, 6.87
// mol/dm^3 and 8.31451, and the ideal-gas heat capacity of the publication's
// table, which the Planck-Einstein exponent 5.5074874 reproduces (5.55074874
// would give 77.76 at 500 K).
TEST_F(RealFluidEquationsTest, TheEthaneTablesReproduceThePublication) {
  testing::ExpectVerificationStates(EthaneEquation(), 305.33L, 6.87L, 8.31451L, 30.07L, {
      {200, 17.7885L, 10.0004844L, 72.9994109L, 1281.68714L},
      {250, 0.258156L, 0.500000539L, 51.0209443L, 276.320405L},
      {400, 1.7655L, 4.99999753L, 76.568305L, 322.380417L},
      {310, 8.30909L, 5.4999993L, 557.405454L, 221.285341L}
  });
  for (const auto& [T, cp0] : {std::pair{100.0L, 35.698L}, std::pair{500.0L, 77.987L}}) {
    const Extended tau = 305.33L / T;
    const Extended a2 = IdealSums(EthaneEquation().ideal, tau, 1, hfTau2).tau2;
    EXPECT_NEAR(8.31451L * (1 - tau * tau * a2), cp0, 5e-4L) << T;
  }
}

TEST_F(RealFluidEquationsTest, NeonAncillaries) {
  auto* f = dynamic_cast<TNeonFluid*>(Fluid("Neon"));
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(f->AncillaryPsat(f->T_c, 0) / f->P_c, 0.9964L, 1e-4L);
  for (Extended T = 25; T <= 44; T += 1)
    EXPECT_NEAR(Pressure(*f, T, f->VaporDensitySeries(T)) / f->AncillaryPsat(T, 1), 1, 0.01L) << T;
  // A zero density takes ln(1e-6) with the temperature terms.
  const Extended tau = 1.3L;
  EXPECT_NEAR(f->Alpha0(tau, 0), std::log(1e-6L) + 10.72380803L - 16.75308709L * tau + 1.5L * std::log(tau), 1e-15L);
  // rho_c follows M: 23.88 kmol/m^3.
  EXPECT_NEAR(1 / f->v_c, 481.87452L, 1e-9L);
}

// The verification states of R32.md at the equation's 351.255 K,
// 8.1500846 mol/dm^3 and 8.314471.
TEST_F(RealFluidEquationsTest, TheR32TablesReproduceThePublishedEquation) {
  testing::ExpectVerificationStates(R32Equation(), 351.255L, 8.150084599999999L, 8.314471L, 52.024L, {
      {250, 21.758L, 0.999061778L, 85.6662851L, 826.100829L},
      {300, 0.213682L, 0.499999424L, 49.2546397L, 234.394674L},
      {400, 5.878L, 10.0000009L, 149.205973L, 213.764214L},
      {355, 5.24342L, 6.00000001L, 506.673233L, 165.7455L}
  });
}

TEST_F(RealFluidEquationsTest, R32VapourStartsIdealUpTo220K) {
  auto* f = dynamic_cast<TR32Fluid*>(Fluid("R32"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->VaporDensityStart(220), f->AncillaryPsat(220, 0) * 52.024L / (8.314471L * 220));
  const Extended th = 1 - 220.001L / 351.255L;
  const Extended series = 424 * std::exp(-1.969L * std::cbrt(th) - 2.0222L * std::cbrt(th * th) -
                                         6.7409L * std::pow(th, 4 / 3.0L) - 27.479L * std::pow(th, 11 / 3.0L));
  EXPECT_NEAR(f->VaporDensityStart(220.001L) / series, 1, 1e-15L);
}

TEST_F(RealFluidEquationsTest, R152aVapourDensityNeedsNoIteration) {
  TRealFluid* f = Fluid("R152a");
  ASSERT_NE(f, nullptr);
  for (Extended T = 220; T <= 380; T += 5)
    EXPECT_NEAR(Pressure(*f, T, f->AncillaryVaporDensity(T)) / f->AncillaryPsat(T, 0), 1, 0.005L) << T;
}

// Ancillary vapour pressure against the equation's own phase equilibrium
// from T_min to 0.98 T_c. The vapour-pressure equations are fits of their
// own, good to about 0.1 % above 0.65 T_c (Neon's to 0.5 %); Xenon's switched
// groups leave alphaR discontinuous at delta 1.0022688917 below T_c, so its
// equation's own equilibrium is no reference and only goes to the record.
// The largest gaps over the whole range go to the record (and the note);
// Propylene's numeric derivatives stop the equilibrium short near its triple
// point, where those temperatures are left out.
TEST_F(RealFluidEquationsTest, VapourPressureEquationsAgainstThePhaseEquilibrium) {
  const std::pair<const char*, Extended> fluids[] = {
      {"Ethane", 0.002L}, {"R134a", 0.002L},    {"R22", 0.002L},   {"R32", 0.002L},
      {"R152a", 0.002L},  {"Neon", 0.005L},     {"Xenon", 1},      {"Isopentane", 0.002L},
      {"RC318", 0.002L},  {"Ethylene", 0.002L}, {"Propylene", 0.002L}};
  std::string record;
  for (const auto& [name, limit] : fluids) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    Extended worst = 0, at = 0, from = 0;
    for (int i = 40; i >= 0; --i) {
      const Extended T = f->T_min + (0.98L * f->T_c - f->T_min) * i / 40;
      const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*f, T);
      const bool upper = T >= 0.65L * f->T_c;
      if (upper) {
        ASSERT_TRUE(eq.converged) << name << " " << T;
      }
      if (!eq.converged) break;
      from = T;
      const Extended gap = std::fabs(f->AncillaryPsat(T, 0) / eq.P - 1);
      if (upper) {
        EXPECT_LT(gap, limit) << name << " " << T;
      }
      if (gap > worst) worst = gap, at = T;
    }
    record += std::string(name) + " " + std::to_string(static_cast<double>(worst)) + " at " +
              std::to_string(static_cast<double>(at)) + " K (from " + std::to_string(static_cast<double>(from)) +
              " K); ";
  }
  RecordProperty("gaps", record);
  std::printf("%s\n", record.c_str());
}

// The ancillary densities before their iteration against the vapour-pressure
// equation, through the equation's pressure, as each equation states it.
TEST_F(RealFluidEquationsTest, AncillaryDensitiesBeforeTheIteration) {
  auto* iso = dynamic_cast<TIsopentaneFluid*>(Fluid("Isopentane"));
  ASSERT_NE(iso, nullptr);
  const Extended isoP = iso->AncillaryPsat(350, 0);
  // The liquid's comes to 0.148 kPa above (so too in 30-digit arithmetic
  // apart from the program): its pressure moves 600 kPa per kg/m^3 here, the
  // series meets the equation to 3e-7 in density.
  EXPECT_NEAR(Pressure(*iso, 350, iso->LiquidDensitySeries(350)), isoP, 0.15L);
  EXPECT_NEAR(Pressure(*iso, 350, iso->VaporDensitySeries(350)), isoP, 0.1L);

  auto* rc = dynamic_cast<TRC318Fluid*>(Fluid("RC318"));
  ASSERT_NE(rc, nullptr);
  const Extended rcP = rc->AncillaryPsat(350, 0);
  // About 1 % to 2 % low (the vapour 0.86 %, the liquid 2.1 %).
  for (const Extended rho : {rc->LiquidDensitySeries(350), rc->VaporDensitySeries(350)}) {
    const Extended low = 1 - Pressure(*rc, 350, rho) / rcP;
    EXPECT_GE(low, 0.008L) << rho;
    EXPECT_LE(low, 0.022L) << rho;
  }
  // The iteration meets the vapour pressure.
  EXPECT_NEAR(Pressure(*rc, 350, rc->AncillaryVaporDensity(350)), rcP, 0.001L);

  auto* eth = dynamic_cast<TEthyleneFluid*>(Fluid("Ethylene"));
  ASSERT_NE(eth, nullptr);
  EXPECT_NEAR(Pressure(*eth, 200, eth->VaporDensitySeries(200)) / eth->AncillaryPsat(200, 0), 1, 0.001L);
  EXPECT_NEAR(Pressure(*eth, 250, eth->LiquidDensitySeries(250)) / eth->AncillaryPsat(250, 0), 1 - 0.013L, 0.002L);

  auto* pro = dynamic_cast<TPropyleneFluid*>(Fluid("Propylene"));
  ASSERT_NE(pro, nullptr);
  const Extended proP = pro->AncillaryPsat(300, 0);
  EXPECT_NEAR(Pressure(*pro, 300, pro->LiquidDensitySeries(300)) / proP, 1, 0.01L);
  EXPECT_NEAR(Pressure(*pro, 300, pro->VaporDensitySeries(300)) / proP, 1, 0.01L);
}

// Where theta turns negative the roots are 0: the vapour-pressure series of
// Isopentane, RC318 and Propylene answer P_c above T_c; Ethylene's liquid
// series, which divides by a root, answers rho_c from T_c on.
TEST_F(RealFluidEquationsTest, AncillariesAtAndAboveTheCriticalPoint) {
  for (const char* name : {"Isopentane", "RC318", "Propylene"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->AncillaryPsat(f->T_c * 1.01L, 0), f->P_c) << name;
  }
  auto* eth = dynamic_cast<TEthyleneFluid*>(Fluid("Ethylene"));
  ASSERT_NE(eth, nullptr);
  EXPECT_EQ(eth->AncillaryLiquidDensity(eth->T_c), 1 / eth->v_c);
  EXPECT_EQ(eth->AncillaryLiquidDensity(eth->T_c + 5), 1 / eth->v_c);
  EXPECT_TRUE(std::isfinite(eth->AncillaryLiquidDensity(eth->T_c - 1e-6L)));
}

// The Bender form's pairs 1-3 and 17-19 cancel at delta = 0 and every other
// term carries delta; Propylene's first three vanish with exp(-delta^2) - 1.
TEST_F(RealFluidEquationsTest, ResidualPartsVanishWithTheDensity) {
  for (const char* name : {"Isopentane", "RC318", "Propylene"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    for (const Extended tau : {0.6L, 1.0L, 2.0L}) {
      EXPECT_NEAR(f->AlphaR(tau, 1e-9L), 0, 1e-7L) << name << " " << tau;
      EXPECT_NEAR(f->AlphaR(tau, 1e-5L) / f->AlphaR(tau, 1e-4L), 0.1L, 1e-3L) << name << " " << tau;
    }
  }
}

TEST_F(RealFluidEquationsTest, IsopentaneIdealPartAtItsReferenceState) {
  auto* f = dynamic_cast<TIsopentaneFluid*>(Fluid("Isopentane"));
  ASSERT_NE(f, nullptr);
  // H = S = 0 and h0 = s0 = 0 at T0 and the reference gas's density.
  EXPECT_NEAR(f->Alpha0(f->T_c / 298.15L, f->ReferenceDelta()), -1, 1e-15L);
  // Its tau derivative is a central difference of Alpha0.
  const Extended tau = 1.4L, delta = 0.8L;
  EXPECT_EQ(f->DAlpha0DTau(tau, delta),
            (f->Alpha0(1.0001L * tau, delta) - f->Alpha0(0.9999L * tau, delta)) / (1.0001L * tau - 0.9999L * tau));
}

// Every fluid solves its states both ways: a compressed liquid, a vapour, a
// supercritical state and a wet state back from (P, h), (P, s) and (P, x).
TEST_F(RealFluidEquationsTest, StatesRoundTrip) {
  for (const char* name : {"Ethane", "R134a", "R22", "R32", "R152a", "Neon", "Xenon", "Isopentane", "RC318",
                           "Ethylene", "Propylene"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    const Extended tl = 0.7L * f->T_c, tv = 0.9L * f->T_c, ts = std::min(1.2L * f->T_c, f->T_max - 1);
    const std::pair<Extended, Extended> states[] = {
        {tl, 2 * f->AncillaryPsat(tl, 0)}, {tv, 0.5L * f->AncillaryPsat(tv, 1)}, {ts, 2 * f->P_c}};
    for (const auto& [T, P] : states) {
      const Extended h = Call(*object_, slEnthalpy, {{'T', T}, {'P', P}});
      const Extended s = Call(*object_, slEntropy, {{'T', T}, {'P', P}});
      ASSERT_EQ(ErrorNumber, 0) << name << " " << T;
      EXPECT_NEAR(Call(*object_, slTemperature, {{'P', P}, {'H', h}}), T, 1e-3L) << name << " " << T;
      EXPECT_NEAR(Call(*object_, slTemperature, {{'P', P}, {'S', s}}), T, 1e-3L) << name << " " << T;
      EXPECT_EQ(ErrorNumber, 0) << name << " " << T;
      ClearError();
    }
    const Extended P = Call(*object_, slPressure, {{'T', tv}, {'X', 0.3L}});
    const Extended h = Call(*object_, slEnthalpy, {{'T', tv}, {'X', 0.3L}});
    EXPECT_NEAR(Call(*object_, slQuality, {{'P', P}, {'H', h}}), 0.3L, 1e-4L) << name;
    EXPECT_NEAR(Call(*object_, slTemperature, {{'P', P}, {'X', 0.3L}}), tv, 1e-2L) << name;
    EXPECT_EQ(ErrorNumber, 0) << name;
    ClearError();
  }
}

// The shared default transport over each fluid's own fields.
TEST_F(RealFluidEquationsTest, SharedTransportFields) {
  ASSERT_NE(Fluid("Propylene"), nullptr);
  // Form 22, the liquid cubic in 1/T: (196.2013 - 96733.38/200 +
  // 14849900/200^2 + 1304392000/200^3) 1e-6 Pa-s.
  EXPECT_NEAR(Call(*object_, slViscosity, {{'T', 200}, {'X', 0}}), 246.8309L * 1e-6L, 1e-10L);
  ASSERT_NE(Fluid("Isopentane"), nullptr);
  EXPECT_GT(Call(*object_, slViscosity, {{'T', 250}, {'X', 0}}), 1e-4L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Call(*object_, slConductivity, {{'T', 250}, {'X', 0}}), kPropertyFailValue);
  EXPECT_EQ(ErrorNumber, kErrDataNotAvailable);
  ClearError();
  EXPECT_EQ(Call(*object_, slConductivity, {{'T', 400}, {'P', 100}}), kPropertyFailValue);
  EXPECT_EQ(ErrorNumber, kErrFluidDataForConditions);
  ClearError();
  // Ethane's transport is the hydrocarbon one, not these fields.
  ASSERT_NE(Fluid("Ethane"), nullptr);
  EXPECT_EQ(Call(*object_, slViscosity, {{'T', 300}, {'P', 100}}), kPropertyFailValue);
  EXPECT_EQ(ErrorNumber, kErrDataNotAvailable);
  ClearError();
}

// The refrigerant transport: the liquid viscosity has no data (215), the
// vapour's and the liquid conductivity answer.
TEST_F(RealFluidEquationsTest, RefrigerantTransport) {
  for (const char* name : {"R22", "R32", "R152a"}) {
    ASSERT_NE(Fluid(name), nullptr) << name;
    EXPECT_EQ(Call(*object_, slViscosity, {{'T', 250}, {'X', 0}}), kPropertyFailValue) << name;
    EXPECT_EQ(ErrorNumber, kErrDataNotAvailable) << name;
    ClearError();
    const Extended eta = Call(*object_, slViscosity, {{'T', 300}, {'P', 100}});
    EXPECT_GT(eta, 5e-6L) << name;
    EXPECT_LT(eta, 2e-5L) << name;
    const Extended k = Call(*object_, slConductivity, {{'T', 250}, {'X', 0}});
    EXPECT_GT(k, 0.05L) << name;
    EXPECT_LT(k, 0.3L) << name;
    EXPECT_EQ(ErrorNumber, 0) << name;
    ClearError();
  }
}

}  // namespace
}  // namespace ombrel
