// The high-accuracy real fluids: one substance type whose members carry a
// multi-parameter equation of state in the reduced Helmholtz energy, their
// ancillary saturation equations and transport correlations. Every state goes
// through RealFluidState (RealFluidState.h); the slots here are the base
// operations that the fluid types (fluids/) inherit or replace.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Substance.h"
#include "properties/SubstanceFactory.h"
#include "properties/realfluid/HelmholtzTerms.h"

namespace ombrel {

// Slots the real fluids add to the substance's 32.
enum TRealFluidSlot : int32_t {
  slAlpha0 = 32,
  slAlphaR = 33,
  slDAlphaRDDelta = 34,
  slDAlpha0DTau = 35,
  slDAlphaRDTau = 36,
  slAncillaryPsat = 37,
  slBubbleLine = 38,
  slDewLine = 39,
  slAncillaryTsat = 40,
  slAncillaryLiquidDensity = 41,
  slAncillaryVaporDensity = 42,
  slCalcCv = 43,
};

// One line of the catalogue of the real-fluid types.
struct TRealFluidType {
  TSubstanceType type;
  const char* name;
  int32_t primary;         // FluidTable entry stored as Identity
  int32_t alias;           // a second entry reaching the type, 0 for none
  char family;             // 'A'..'D'
  const char* layout;      // basic, transport, refrigerant, steam, hydrocarbon
  uint32_t numericSlots;   // bit s - 34 set: slot s (34..36) is the central difference
  const char* overrides;   // the other overridden slots, as the catalogue lists them
};

// The catalogue entry of a real-fluid type; nullptr for any other type.
const TRealFluidType* RealFluidTypeOf(TSubstanceType type);

// The coefficients of the shared viscosity and conductivity (temperatures in
// K; a negative lower limit marks a correlation as absent).
struct TTransportBlock {
  Extended ConductivityForm = 0;
  Extended GasConductivityTMin = 0, GasConductivityTMax = 0;
  std::array<Extended, 4> GasConductivity{};
  Extended LiquidConductivityTMin = 0, LiquidConductivityTMax = 0;
  std::array<Extended, 4> LiquidConductivity{};
  Extended ViscosityForm = 0;  // tens: dilute-gas form, units: liquid form
  Extended GasViscosityTMin = 0, GasViscosityTMax = 0;
  std::array<Extended, 4> GasViscosity{};
  Extended LiquidViscosityTMin = 0, LiquidViscosityTMax = 0;
  std::array<Extended, 4> LiquidViscosity{};
};

// The dense-fluid fields of the refrigerant forms: size coefficients b0..b2
// (cm^3/mol) and the conductivity factor f0, f1 (f0 = -999: no liquid data).
struct TDenseFluidFields {
  std::array<Extended, 3> b{};
  Extended f0 = 0, f1 = 0;
};

// The constants a fluid type's constructor stores (K, kPa, kJ/kmol-K,
// kg/kmol, m^3/kg, debye), with the shared surface tension's range and
// coefficients.
struct TRealFluidConstants {
  Extended R = 0, M = 0, T_c = 0, P_c = 0, v_c = 0;
  Extended T_min = 0, T_max = 0, P_max = 0, TTriple = 0, DipoleMoment = 0;
  Extended PlotTMin = 0, PlotTMax = 0;
  Extended SigmaTMin = 0, SigmaTMax = 0;
  std::array<Extended, 3> SigmaA{}, SigmaK{};
};

class TRealFluid : public TSubstance {
 public:
  int32_t Identity = 0;
  Extended PlotTMin = 0, PlotTMax = 0;
  uint8_t SkipRangeCheck = 0;
  // Shared surface tension: T range (K; SigmaTMin < 0: no data), a1..a3, k1..k3.
  Extended SigmaTMin = 0, SigmaTMax = 0;
  std::array<Extended, 3> SigmaA{}, SigmaK{};
  uint8_t SeparateBubbleDew = 0;
  Extended R = 0;  // kJ/kmol-K
  Extended T_c = 0, P_c = 0, v_c = 0, M = 0;
  Extended T_min = 0, T_max = 0, P_max = 0;
  Extended TTriple = 0;
  Extended DipoleMoment = 0;  // debye; negative: not known
  TTransportBlock Transport;
  TDenseFluidFields Dense;

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended T_crit() override;
  Extended P_crit() override;
  Extended v_crit() override;
  Extended Dipole() override;
  Extended T_triple() override;
  // RealFluidProperties.cpp.
  Extended Temperature(const TPropertyInputs& in) override;
  Extended Pressure(const TPropertyInputs& in) override;
  Extended Enthalpy(const TPropertyInputs& in) override;
  Extended IntEnergy(const TPropertyInputs& in) override;
  Extended Entropy(const TPropertyInputs& in) override;
  Extended Volume(const TPropertyInputs& in) override;
  Extended Quality(const TPropertyInputs& in) override;
  Extended SpecHeat(const TPropertyInputs& in) override;
  Extended Cv(const TPropertyInputs& in) override;
  Extended SoundSpeed(const TPropertyInputs& in) override;
  Extended VolExpCoef(const TPropertyInputs& in) override;
  // RealFluidSaturation.cpp.
  Extended AcentricFactor() override;
  Extended Fugacity(const TPropertyInputs& in) override;
  Extended T_sat(const TPropertyInputs& in) override;
  Extended P_sat(const TPropertyInputs& in) override;
  // RealFluidTransport.cpp: the shared forms, and the refrigerant forms the
  // refrigerant types put in their slots 16 and 17.
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  Extended RefrigerantViscosity(const TPropertyInputs& in);
  Extended RefrigerantConductivity(const TPropertyInputs& in);
  // The liquid conductivity (W/m-K) at T (K) inside the liquid range of
  // Transport: its cubic, or a type's own table.
  virtual Extended LiquidConductivityInRange(Extended T);
  Extended Prandtl(const TPropertyInputs& in) override;
  Extended SurfaceTension(const TPropertyInputs& in) override;
  // RealFluidPlotData.cpp.
  void PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count, std::vector<Extended>& x,
                    std::vector<Extended>& y) override;

  // Slots 32 to 43, in K, kPa and kg/m^3. The Helmholtz slots take tau first.
  virtual Extended Alpha0(Extended tau, Extended delta);
  virtual Extended AlphaR(Extended tau, Extended delta);
  virtual Extended DAlphaRDDelta(Extended tau, Extended delta);
  virtual Extended DAlpha0DTau(Extended tau, Extended delta);
  virtual Extended DAlphaRDTau(Extended tau, Extended delta);
  virtual Extended AncillaryPsat(Extended T, Extended x) = 0;
  virtual Extended BubbleLine(Extended T);
  virtual Extended DewLine(Extended T);
  virtual Extended AncillaryTsat(Extended P, Extended x);
  virtual Extended AncillaryLiquidDensity(Extended T) = 0;
  virtual Extended AncillaryVaporDensity(Extended T) = 0;
  virtual Extended CalcCv(const TPropertyInputs& in);

  // alpha0, dalpha0/dtau, alphaR and dalphaR/dtau for the caloric properties,
  // with dalphaR/ddelta for the pressure when `aRDelta` is given: the
  // residual ones through ResidualSlots in one call.
  void CaloricTerms(Extended tau, Extended delta, Extended& a0, Extended& a0Tau, Extended& aR, Extended& aRTau,
                    Extended* aRDelta = nullptr);
  // Slots 33, 34 and 36 at one state, as `flags` asks (hfValue, hfDelta,
  // hfTau): one pass over the tables when the type keeps them as the tables
  // give them, else through the slots, central differences included. A type
  // whose own residual serves several derivatives in one pass gives them so.
  virtual THelmholtzSums ResidualSlots(Extended tau, Extended delta, uint32_t flags);
  // The sums of the type's own term tables (zero for a type without them),
  // for checks against the publications.
  THelmholtzSums ResidualAt(Extended tau, Extended delta, uint32_t flags) { return Residual(tau, delta, flags); }
  const THelmholtzEquation* Tables() const { return Equation; }
  THelmholtzSums IdealAt(Extended tau, Extended delta, uint32_t flags) const {
    return Equation ? IdealSums(Equation->ideal, tau, delta, flags) : THelmholtzSums{};
  }
  // Slots 37, 41 and 42 remembered for the last temperature asked: the
  // solvers ask for them again and again at one temperature.
  Extended PsatAt(Extended T, Extended x);
  Extended LiquidDensityAt(Extended T);
  Extended VaporDensityAt(Extended T);
  // R/M, kJ/kg-K.
  Extended GasConstant() const { return R / M; }
  // The wanted kind of a slot that needs the whole state: h when u is given, else u.
  int32_t WholeStateKind() const;

 protected:
  // The type's equation (nullptr: its Helmholtz slots are its own code) and
  // the slots among 34..36 it keeps as central differences.
  const THelmholtzEquation* Equation = nullptr;
  uint32_t NumericSlots = 0;
  // True when slots 32..36 are the tables' own (no override).
  bool TablesOnly = false;
  THelmholtzTauCache TauCache;
  struct TAncillaryMemo {
    Extended T = -1, x = -1, value = 0;
  } PsatMemo, LiquidMemo, VaporMemo;

  // Copies the catalogue's settings of `type` (Identity, numeric slots).
  void Catalogue(TSubstanceType type);
  void SetConstants(const TRealFluidConstants& c);
  // A critical temperature, pressure or specific volume (SI, per kg) in the
  // user's units.
  Extended CriticalInUserUnits(int32_t kind, Extended si);
  // A new object of type F with its catalogue settings, constants and term
  // tables; the caller adds what else it has and sets the reference state.
  template <class F>
  static std::unique_ptr<F> Build(TSubstanceType type, const TRealFluidConstants& c,
                                  const THelmholtzEquation& equation, bool tablesOnly = true) {
    auto f = std::make_unique<F>();
    f->Catalogue(type);
    f->SetConstants(c);
    f->Equation = &equation;
    f->TablesOnly = tablesOnly;
    return f;
  }
  THelmholtzSums Residual(Extended tau, Extended delta, uint32_t flags);
  // Entry `wanted` of the state of the object's inputs.
  Extended StateSlot(int32_t wanted, const TPropertyInputs& in);
  // The start of SpecHeat, VolExpCoef and SoundSpeed: the state of the inputs
  // (saved into `saved`), refused when two-phase (214 naming `name`), and the
  // T and P (user's units) of the neighbouring states; false to stop.
  bool PrepareDerivative(const TPropertyInputs& in, const char* name, int32_t help, Extended& T, Extended& P,
                         std::array<Extended, 12>& saved);
};

// The correlations of the shared transport forms, SI, T in K; on failure
// ErrorNumber is set and the value has no meaning.
Extended DiluteGasViscosity(TRealFluid& f, Extended T);
Extended LiquidViscosityOf(TRealFluid& f, Extended T);
Extended DiluteGasConductivity(TRealFluid& f, Extended T, bool refrigerant);
Extended LiquidConductivityOf(TRealFluid& f, Extended T);
// The dense-gas residuals in their reduced forms: viscosity (micropoise)
// times xi, 140 above a reduced density of 2.6 for a polar fluid; and
// conductivity (W/m-K) times G, 141 above 2.8.
Extended DenseViscosityResidual(bool polar, Extended rhoR);
Extended DenseConductivityResidual(Extended rhoR);

// The k default values of a second isoline family from `first` to `last`:
// the first step that rounds to a non-zero value at 1 to 4 decimals, and the
// first value rounded alike.
void RoundedPlotValues(TPlotValues& values, int32_t k, Extended first, Extended last);

// A fluid whose ancillary densities are series in temperature driven onto
// its ancillary vapour pressure by RefineSaturatedDensity.
class TRefinedDensityFluid : public TRealFluid {
 public:
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  // The series' densities (kg/m^3) before the iteration refines them.
  virtual Extended LiquidStart(Extended T) = 0;
  virtual Extended VaporStart(Extended T) = 0;
};

// Computes the enthalpy and entropy offsets of the fluid's catalogue entry for
// the entry's reference state; every constructor calls it last.
void SetReferenceState(TRealFluid& fluid);

}  // namespace ombrel
