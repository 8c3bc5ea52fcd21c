// The shared transport forms of the real fluids on fixture fields (the
// Ammonia and Helium rows of the fluids' constant tables), the dense-gas
// joints, and the slots' refusals on a fixture fluid that puts such fields on
// the water equation of state. References are hand evaluations of the
// published correlation forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/ErrorState.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/Helium.h"
#include "properties/realfluid/fluids/SteamIAPWS.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

// Water's equation with the shared transport and surface tension in place
// of its own, and the coefficient fields a test gives it.
class TSharedTransportWater : public TSteamIAPWSFluid {
 public:
  TSharedTransportWater() {
    StoreConstants();
    Quiet = 0;
  }
  Extended Viscosity(const TPropertyInputs& in) override { return TRealFluid::Viscosity(in); }
  Extended Conductivity(const TPropertyInputs& in) override { return TRealFluid::Conductivity(in); }
  Extended SurfaceTension(const TPropertyInputs& in) override { return TRealFluid::SurfaceTension(in); }
};

// Ammonia's row: viscosity code 21, conductivity code 2.
void AmmoniaFields(TRealFluid& f) {
  TTransportBlock& b = f.Transport;
  b.ViscosityForm = 21;
  b.GasViscosityTMin = 200;
  b.GasViscosityTMax = 1000;
  b.GasViscosity = {365750, 29975, 12.579L, -0.0070761L};
  b.LiquidViscosityTMin = 230;
  b.LiquidViscosityTMax = 390;
  b.LiquidViscosity = {2082.2L, -13.582L, 0.031014L, -2.437e-05L};
  b.ConductivityForm = 2;
  b.GasConductivityTMin = 230;
  b.GasConductivityTMax = 900;
  b.GasConductivity = {0.0027287L, 3.0187e-05L, 1.6195e-07L, -6.3697e-11L};
  b.LiquidConductivityTMin = 244;
  b.LiquidConductivityTMax = 406;
  b.LiquidConductivity = {1.1713L, -0.002315L, 0, 0};
}

class RealFluidTransportTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    AmmoniaFields(fluid_);
  }
  Extended Of(int32_t slot, const TGiven& given) { return Call(fluid_, slot, given); }
  TSharedTransportWater fluid_;
};

TEST_F(RealFluidTransportTest, TheCorrelationFormsOnAmmoniasFields) {
  EXPECT_NEAR(DiluteGasViscosity(fluid_, 300) / 1.02993053e-05L, 1, 1e-9L);
  EXPECT_NEAR(LiquidViscosityOf(fluid_, 300) / 1.4087e-04L, 1, 1e-9L);
  EXPECT_NEAR(DiluteGasConductivity(fluid_, 300, false) / 0.024640481L, 1, 1e-9L);
  EXPECT_NEAR(LiquidConductivityOf(fluid_, 300), 0.4768L, 1e-12L);
  EXPECT_EQ(ErrorNumber, 0);
  // Out of range: 137 with the correlation's range, three digits.
  DiluteGasViscosity(fluid_, 150);
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "200 < T [K] < 1000");
  EXPECT_EQ(MessageParams[2], "150 K");
  ClearError();
  // Absent correlations: 215 for the viscosity, 142 for the default gas conductivity.
  fluid_.Transport.GasViscosityTMin = -1;
  DiluteGasViscosity(fluid_, 300);
  EXPECT_EQ(ErrorNumber, 215);
  EXPECT_EQ(MessageParams[1], "Viscosity");
  ClearError();
  fluid_.Transport.GasConductivityTMin = -1;
  DiluteGasConductivity(fluid_, 300, false);
  EXPECT_EQ(ErrorNumber, 142);
  ClearError();
  DiluteGasConductivity(fluid_, 300, true);
  EXPECT_EQ(ErrorNumber, 215);
  ClearError();
  // A form digit the fluid does not have gives no data, not 1 Pa-s.
  fluid_.Transport.GasViscosityTMin = 200;
  fluid_.Transport.ViscosityForm = 91;
  DiluteGasViscosity(fluid_, 300);
  EXPECT_EQ(ErrorNumber, 215);
  ClearError();
  fluid_.Transport.GasConductivityTMin = 230;
  fluid_.Transport.ConductivityForm = 7;
  DiluteGasConductivity(fluid_, 300, false);
  EXPECT_EQ(ErrorNumber, 215);
  EXPECT_EQ(MessageParams[1], "Conductivity");
}

TEST_F(RealFluidTransportTest, HeliumsLiquidConductivityTable) {
  const std::unique_ptr<TSubstance> made = THeliumFluid::Init(0);
  auto& helium = static_cast<TRealFluid&>(*made);
  EXPECT_NEAR(LiquidConductivityOf(helium, 2.25L), (0.0148L + 0.0155L) / 2, 1e-12L);
  EXPECT_NEAR(LiquidConductivityOf(helium, 5.1L), 0.0263L, 1e-15L);
  EXPECT_NEAR(LiquidConductivityOf(helium, 2.2L), 0.0148L, 1e-15L);
  EXPECT_EQ(ErrorNumber, 0);
  // The table is Helium's own: another fluid in the same range takes its cubic.
  fluid_.Identity = 33;
  fluid_.Transport.LiquidConductivityTMin = 2.2L;
  fluid_.Transport.LiquidConductivityTMax = 5.1L;
  fluid_.Transport.LiquidConductivity = {0.5L, 0, 0, 0};
  EXPECT_EQ(LiquidConductivityOf(fluid_, 2.25L), 0.5L);
}

TEST_F(RealFluidTransportTest, TheDenseGasBranchesMeetAtTheirJoints) {
  EXPECT_NEAR(DenseViscosityResidual(true, 0.9L), 2.649159L, 1e-6L);
  EXPECT_NEAR(DenseViscosityResidual(true, 0.9L + 1e-15L), 2.651965L, 1e-6L);
  const Extended e = 1e-15L;
  EXPECT_NEAR(DenseConductivityResidual(0.5L + e) / DenseConductivityResidual(0.5L), 1, 0.004L);
  EXPECT_NEAR(DenseConductivityResidual(2.0L + e) / DenseConductivityResidual(2.0L), 1, 0.002L);
  EXPECT_EQ(ErrorNumber, 0);
  // A non-polar fluid has no upper limit; a polar one stops at 2.6, the conductivity at 2.8.
  DenseViscosityResidual(false, 3.5L);
  EXPECT_EQ(ErrorNumber, 0);
  DenseViscosityResidual(true, 2.61L);
  EXPECT_EQ(ErrorNumber, 140);
  EXPECT_EQ(MessageParams[1], "reduced density < 2.6");
  ClearError();
  DenseConductivityResidual(2.81L);
  EXPECT_EQ(ErrorNumber, 141);
}

TEST_F(RealFluidTransportTest, TheSlotsChooseTheirBranchByQuality) {
  // Water vapour at 500 K, 100 kPa (Ammonia's gas fields stand in): the
  // dilute term plus the polar residual at its reduced density.
  const Extended T = 500, v = Of(slVolume, {{'T', T}, {'P', 100}});
  const Extended r = fluid_.v_c / v;
  const Extended xi = std::pow(647.096L, 1 / 6.0L) / (std::sqrt(18.015268L) * std::pow(220.64L, 2 / 3.0L));
  const Extended expected = DiluteGasViscosity(fluid_, T) + 1.656L * std::pow(r, 1.111L) / xi * 1e-7L;
  EXPECT_NEAR(Of(slViscosity, {{'T', T}, {'P', 100}}) / expected, 1, 1e-12L);
  // A saturated liquid takes the liquid correlation, a saturated vapour the gas one.
  EXPECT_NEAR(Of(slViscosity, {{'T', 300}, {'X', 0}}), LiquidViscosityOf(fluid_, 300), 1e-15L);
  EXPECT_NEAR(Of(slConductivity, {{'T', 300}, {'X', 0}}), 0.4768L, 1e-12L);
  Of(slConductivity, {{'T', 400}, {'X', 1}});
  EXPECT_EQ(ErrorNumber, 0);
  Of(slViscosity, {{'T', 400}, {'X', 0.5L}});
  EXPECT_EQ(ErrorNumber, 214);
  EXPECT_EQ(MessageParams[1], "Viscosity");
  EXPECT_EQ(MessageParams[2], "0.5");
  EXPECT_EQ(ErrorHelpContext, 144);
  ClearError();
  // A liquid whose liquid correlation is marked absent: 215.
  fluid_.Transport.LiquidViscosityTMin = -1;
  Of(slViscosity, {{'T', 400}, {'P', 1000}});
  EXPECT_EQ(ErrorNumber, 215);
  ClearError();
  // The refrigerant viscosity has no liquid data; its conductivity refuses
  // without the dense-fluid factor.
  fluid_.InputCount = 2;
  fluid_.InputKinds = {pkTemperature, pkPressure, 0};
  fluid_.RefrigerantViscosity({300, 1000, 0});
  EXPECT_EQ(ErrorNumber, 215);
  ClearError();
  fluid_.Dense.f0 = -999;
  fluid_.RefrigerantConductivity({300, 1000, 0});
  EXPECT_EQ(ErrorNumber, 142);
}

TEST_F(RealFluidTransportTest, SharedSurfaceTension) {
  // Ammonia's row: 0.090245 (1 - T/T_c)^1.0852 from 198 to 400 K, here on water's T_c.
  fluid_.SigmaTMin = 198;
  fluid_.SigmaTMax = 647.096L;
  fluid_.SigmaA = {0.090245L, 0, 0};
  fluid_.SigmaK = {1.0852L, 1, 1};
  EXPECT_NEAR(Of(slSurfaceTension, {{'T', 300}}), 0.090245L * std::pow(1 - 300 / 647.096L, 1.0852L), 1e-15L);
  // At T_c the tension is 0, not the sum of the coefficients.
  EXPECT_EQ(Of(slSurfaceTension, {{'T', 647.096L}}), 0);
  EXPECT_EQ(ErrorNumber, 0);
  Of(slSurfaceTension, {{'T', 300}, {'X', 0}});
  EXPECT_EQ(ErrorNumber, 136);
  EXPECT_EQ(MessageParams[1], "SurfaceTension");
  ClearError();
  Of(slSurfaceTension, {{'T', 190}});
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "198 K < T < 647.1 K");
  ClearError();
  fluid_.SigmaTMin = -1;
  Of(slSurfaceTension, {{'T', 300}});
  EXPECT_EQ(ErrorNumber, 215);
  EXPECT_EQ(MessageParams[1], "Surface tension");
}

TEST_F(RealFluidTransportTest, PrandtlNumber) {
  // Steam_IAPWS's own slots: mu cp / k of liquid water at 300 K, 101.325 kPa
  // with the IAPS 1985 values (8.538253e-4 Pa-s, 0.610322 W/m-K) and cp 4.180636
  // (IAPWS-95 by python3-iapws).
  std::unique_ptr<TSubstance> water = Make("Steam_IAPWS");
  const Extended pr = Call(*water, slPrandtl, {{'T', 300}, {'P', 101.325L}});
  EXPECT_NEAR(pr / (8.538253e-4L * 4.180636L / 0.610322L * 1000), 1, 1e-5L);
  Call(*water, slPrandtl, {{'T', 300}});
  EXPECT_EQ(ErrorNumber, 201);
}

}  // namespace
}  // namespace ombrel
