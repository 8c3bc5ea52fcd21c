/*
 * Supplies the base behaviour of the real fluids: the type catalogue, the constants, the Helmholtz
 * slots and the reference-state offsets. A type gets its identity and its numeric-slot mask from
 * the catalogue, and that mask decides whether a derivative comes from the term tables or from a
 * central difference of the value slot. Caloric properties gather their terms in one table pass
 * when the type allows it, and otherwise go through the virtual slots so that overrides count. The
 * reference state is set last in construction, because it solves a saturated state through the
 * finished object.
 */
#include "properties/realfluid/RealFluid.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/PropertyCatalog.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

using T = TSubstanceType;

// Slot 34 is bit 0, so {34, 36} gives 1 | 4 = 5 and {35} gives 2.
constexpr uint32_t Numeric(std::initializer_list<int> slots) {
  uint32_t mask = 0;
  for (int s : slots) mask |= 1u << (s - slDAlphaRDDelta);
  return mask;
}
constexpr uint32_t kAllNumeric = 7;

// The 38 types: entries, family, layout class, the slots among 34..36 kept
// numeric and the other overridden slots.
constexpr TRealFluidType kRealFluidTypes[] = {
    {T::SteamIAPWSFluid, "TSteamIAPWSFluid", 56, 0, 'A', "steam", 0, "14 15 16 17 24 40"},
    {T::AmmoniaFluid, "TAmmoniaFluid", 50, 41, 'A', "transport", 0, ""},
    {T::MethaneFluid, "TMethaneFluid", 51, 0, 'B', "hydrocarbon", 0, "16 17"},
    {T::HeliumFluid, "THeliumFluid", 33, 0, 'A', "transport", 0, ""},
    {T::AirHaFluid, "TAirHaFluid", 74, 0, 'A', "transport", 0, "3 4 5 29 38 39"},
    {T::NitrogenFluid, "TNitrogenFluid", 28, 0, 'A', "transport", 0, ""},
    {T::ArgonFluid, "TArgonFluid", 59, 0, 'A', "basic", Numeric({34, 36}), "16 17"},
    {T::OxygenFluid, "TOxygenFluid", 31, 0, 'A', "transport", 0, ""},
    {T::CarbonDioxideFluid, "TCarbonDioxideFluid", 29, 43, 'A', "basic", 0, "16 17"},
    {T::EthaneFluid, "TEthaneFluid", 48, 0, 'B', "hydrocarbon", 0, "16 17"},
    {T::R134aFluid, "TR134aFluid", 47, 0, 'A', "refrigerant", 0, "16 17"},
    {T::R22Fluid, "TR22Fluid", 57, 0, 'A', "refrigerant", 0, "16 17"},
    {T::R32Fluid, "TR32Fluid", 37, 0, 'A', "refrigerant", 0, "16 17"},
    {T::R152aFluid, "TR152aFluid", 58, 0, 'A', "refrigerant", 0, "16 17"},
    {T::NeonFluid, "TNeonFluid", 55, 0, 'A', "transport", 0, ""},
    {T::XenonFluid, "TXenonFluid", 75, 0, 'A', "transport", 0, ""},
    {T::IsopentaneFluid, "TIsopentaneFluid", 60, 0, 'A', "transport", Numeric({35}), ""},
    {T::EthyleneFluid, "TEthyleneFluid", 34, 0, 'A', "transport", 0, ""},
    {T::PropyleneFluid, "TPropyleneFluid", 61, 0, 'A', "transport", 0, ""},
    {T::RC318Fluid, "TRC318Fluid", 62, 0, 'A', "transport", Numeric({35}), ""},
    {T::MethanolFluid, "TMethanolFluid", 64, 0, 'A', "transport", 0, "16"},
    {T::R23Fluid, "TR23Fluid", 49, 0, 'A', "basic", Numeric({35}), "16 17"},
    {T::R123Fluid, "TR123Fluid", 17, 0, 'A', "basic", 0, "16 17"},
    {T::R125Fluid, "TR125Fluid", 73, 0, 'A', "basic", 0, "16 17"},
    {T::NButaneFluid, "TNButaneFluid", 54, 40, 'C', "hydrocarbon", 0, "16 17"},
    {T::IsobutaneFluid, "TIsobutaneFluid", 53, 0, 'C', "hydrocarbon", 0, "16 17"},
    {T::PropaneFluid, "TPropaneFluid", 52, 39, 'C', "hydrocarbon", 0, "16 17"},
    {T::NPentaneFluid, "TNPentaneFluid", 35, 0, 'D', "transport", kAllNumeric, ""},
    {T::NHeptaneFluid, "TNHeptaneFluid", 84, 0, 'D', "transport", kAllNumeric, ""},
    {T::NOctaneFluid, "TNOctaneFluid", 81, 0, 'D', "transport", kAllNumeric, ""},
    {T::SF6Fluid, "TSF6Fluid", 83, 0, 'D', "transport", kAllNumeric, ""},
    {T::HydrogenFluid, "THydrogenFluid", 65, 0, 'D', "transport", kAllNumeric, ""},
    {T::CarbonMonoxideFluid, "TCarbonMonoxideFluid", 67, 0, 'D', "transport", kAllNumeric, ""},
    {T::NHexaneFluid, "TNHexaneFluid", 68, 0, 'D', "transport", kAllNumeric, ""},
    {T::CyclohexaneFluid, "TCyclohexaneFluid", 78, 0, 'D', "transport", kAllNumeric, ""},
    {T::DeuteriumFluid, "TDeuteriumFluid", 79, 0, 'D', "transport", kAllNumeric, ""},
    {T::EthanolFluid, "TEthanolFluid", 80, 0, 'D', "transport", kAllNumeric, ""},
    {T::R143aFluid, "TR143aFluid", 82, 0, 'D', "transport", kAllNumeric, ""},
};
static_assert(std::size(kRealFluidTypes) == 38);

// h and s of the saturated liquid at the reference temperature (or pressure,
// `byPressure`) through the object's own slots, in SI with kJ on a mass basis.
void SaturatedLiquidAt(TRealFluid& f, bool byPressure, Extended value, Extended& h, Extended& s) {
  // The slots read the count and kinds of their inputs from the object, so both are swapped for
  // this solve and put back afterwards.
  const int32_t count = f.InputCount;
  const auto kinds = f.InputKinds;
  f.InputCount = 2;
  f.InputKinds = {byPressure ? pkPressure : pkTemperature, pkQuality, 0};
  ConvertFromSI(byPressure ? qkPressure : qkTemperature, value);
  // The second input is quality 0, the saturated liquid.
  const TPropertyInputs in{value, 0, 0};
  h = f.Enthalpy(in);
  s = f.Entropy(in);
  f.InputCount = count;
  f.InputKinds = kinds;
}

}  // namespace

const TRealFluidType* RealFluidTypeOf(TSubstanceType type) {
  for (const TRealFluidType& t : kRealFluidTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// A type that is not in the catalogue leaves Identity and NumericSlots as they were.
void TRealFluid::Catalogue(TSubstanceType type) {
  if (const TRealFluidType* t = RealFluidTypeOf(type)) {
    Identity = t->primary;
    NumericSlots = t->numericSlots;
  }
}

void TRealFluid::SetConstants(const TRealFluidConstants& c) {
  R = c.R;
  M = c.M;
  T_c = c.T_c;
  P_c = c.P_c;
  v_c = c.v_c;
  T_min = c.T_min;
  T_max = c.T_max;
  P_max = c.P_max;
  TTriple = c.TTriple;
  DipoleMoment = c.DipoleMoment;
  PlotTMin = c.PlotTMin;
  PlotTMax = c.PlotTMax;
  SigmaTMin = c.SigmaTMin;
  SigmaTMax = c.SigmaTMax;
  SigmaA = c.SigmaA;
  SigmaK = c.SigmaK;
}

Extended TRefinedDensityFluid::AncillaryLiquidDensity(Extended T) {
  // The last argument names the phase, 0 for liquid and 1 for vapour, as x does in AncillaryPsat.
  return RefineSaturatedDensity(*this, T, LiquidStart(T), 0);
}

Extended TRefinedDensityFluid::AncillaryVaporDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, VaporStart(T), 1);
}

Extended TRealFluid::isIdealGas() { return 0; }
Extended TRealFluid::MolarMass() { return M; }

Extended TRealFluid::CriticalInUserUnits(int32_t kind, Extended si) {
  ConvertPropertyUnits = 1;
  ConvertFromSI(kind, si);
  // v_c is held per kg, so a molar basis needs the factor M; temperature and pressure do not
  // depend on the basis.
  if (kind == qkVolume && MolarUnits(UnitSettings)) si *= M;
  return si;
}

Extended TRealFluid::T_crit() { return CriticalInUserUnits(qkTemperature, T_c); }
Extended TRealFluid::P_crit() { return CriticalInUserUnits(qkPressure, P_c); }
Extended TRealFluid::v_crit() { return CriticalInUserUnits(qkVolume, v_c); }

Extended TRealFluid::Dipole() {
  // The negative marker is still returned after the error, so a caller has to look at the error
  // state and not at the value.
  if (DipoleMoment < 0) RaiseError(kErrDataNotAvailable, "Dipole");
  return DipoleMoment;
}

Extended TRealFluid::T_triple() {
  ConvertPropertyUnits = 1;
  Extended t = TTriple;
  ConvertFromSI(qkTemperature, t);
  return t;
}

THelmholtzSums TRealFluid::Residual(Extended tau, Extended delta, uint32_t flags) {
  if (!Equation) return {};
  return ResidualSums(Equation->residual, tau, delta, flags, TauCache);
}

Extended TRealFluid::Alpha0(Extended tau, Extended delta) {
  return Equation ? IdealSums(Equation->ideal, tau, delta, hfValue).value : 0;
}

Extended TRealFluid::AlphaR(Extended tau, Extended delta) { return Residual(tau, delta, hfValue).value; }

Extended TRealFluid::DAlphaRDDelta(Extended tau, Extended delta) {
  // The analytic sum needs both a term table and a clear bit for this slot; otherwise the value
  // slot is differentiated, which also covers a type that overrides AlphaR.
  if (Equation && !(NumericSlots & Numeric({34}))) return Residual(tau, delta, hfDelta).delta;
  // The step is relative, so delta must not be 0, or hi - lo would be 0 too.
  const Extended hi = 1.0001L * delta, lo = 0.9999L * delta;
  return (AlphaR(tau, hi) - AlphaR(tau, lo)) / (hi - lo);
}

Extended TRealFluid::DAlpha0DTau(Extended tau, Extended delta) {
  if (Equation && !(NumericSlots & Numeric({35}))) return IdealSums(Equation->ideal, tau, delta, hfTau).tau;
  const Extended hi = 1.0001L * tau, lo = 0.9999L * tau;
  return (Alpha0(hi, delta) - Alpha0(lo, delta)) / (hi - lo);
}

Extended TRealFluid::DAlphaRDTau(Extended tau, Extended delta) {
  if (Equation && !(NumericSlots & Numeric({36}))) return Residual(tau, delta, hfTau).tau;
  // This step is ten times wider than in the two derivatives above: tau = 1.2 is sampled at 1.2012
  // and 1.1988, a span of 0.0024.
  const Extended hi = 1.001L * tau, lo = 0.999L * tau;
  return (AlphaR(hi, delta) - AlphaR(lo, delta)) / (hi - lo);
}

Extended TRealFluid::PsatAt(Extended T, Extended x) {
  // The match is exact, and the initial T of -1 cannot equal a temperature in K, so the first call
  // computes. The memo does not notice a change of coefficients.
  if (PsatMemo.T != T || PsatMemo.x != x) PsatMemo = {T, x, AncillaryPsat(T, x)};
  return PsatMemo.value;
}

Extended TRealFluid::LiquidDensityAt(Extended T) {
  if (LiquidMemo.T != T) LiquidMemo = {T, 0, AncillaryLiquidDensity(T)};
  return LiquidMemo.value;
}

Extended TRealFluid::VaporDensityAt(Extended T) {
  if (VaporMemo.T != T) VaporMemo = {T, 0, AncillaryVaporDensity(T)};
  return VaporMemo.value;
}

Extended TRealFluid::BubbleLine(Extended T) { return AncillaryPsat(T, 0); }
Extended TRealFluid::DewLine(Extended T) { return AncillaryPsat(T, 1); }

THelmholtzSums TRealFluid::ResidualSlots(Extended tau, Extended delta, uint32_t flags) {
  // Bit 35 is left out of the test because it concerns the ideal part, which this method does not
  // give.
  if (TablesOnly && Equation && !(NumericSlots & Numeric({34, 36}))) return Residual(tau, delta, flags);
  THelmholtzSums s;
  // Sums that were not asked for keep their default, so a caller may read just the ones in its
  // flags.
  if (flags & hfDelta) s.delta = DAlphaRDDelta(tau, delta);
  if (flags & hfTau) s.tau = DAlphaRDTau(tau, delta);
  if (flags & hfValue) s.value = AlphaR(tau, delta);
  return s;
}

void TRealFluid::CaloricTerms(Extended tau, Extended delta, Extended& a0, Extended& a0Tau, Extended& aR,
                              Extended& aRTau, Extended* aRDelta) {
  // The delta derivative costs extra work and is requested when the caller passed a place for it.
  const THelmholtzSums res = ResidualSlots(tau, delta, hfValue | hfTau | (aRDelta ? hfDelta : 0u));
  aR = res.value;
  aRTau = res.tau;
  if (aRDelta) *aRDelta = res.delta;
  // The ideal shortcut asks for a mask of 0. A type with slot 35 numeric can still have had its
  // residual from the tables above, and takes its ideal part from the slots below.
  if (TablesOnly && Equation && NumericSlots == 0) {
    const THelmholtzSums ideal = IdealSums(Equation->ideal, tau, delta, hfValue | hfTau);
    a0 = ideal.value;
    a0Tau = ideal.tau;
    return;
  }
  a0Tau = DAlpha0DTau(tau, delta);
  a0 = Alpha0(tau, delta);
}

// Works in SI with kJ per kg whatever the user has chosen, and restores the user's units at the
// end. The object needs its Identity, constants and equation before this call, since the reference
// state is solved through its own slots.
void SetReferenceState(TRealFluid& f) {
  const TUnitSettingsRec saved = UnitSettings;
  UnitSettings.UnitSystem = 0;
  UnitSettings.EnergyKJ = 1;
  UnitSettings.MolarBasis = 0;
  TFluidRec& rec = FluidTable[static_cast<size_t>(f.Identity)];
  // The offsets are cleared before the solve so that h and s do not carry an earlier reference.
  rec.EnthalpyOffset = 0;
  rec.EntropyOffset = 0;
  // This entry is overwritten after each change of the offsets: here after the clearing, and again
  // after the switch.
  RealFluidStateValues[kRealFluidReferenceKey] = 999;
  // The reference state's saturated liquid, by temperature or pressure,
  // and what h and s read there; refused when the fluid's critical point
  // lies at or below it.
  auto reference = [&](bool refused, const char* option, bool byPressure, Extended at, Extended h0, Extended s0) {
    // A refusal leaves both offsets at 0, and the units are still restored because the return
    // leaves just the lambda.
    if (refused) {
      RaiseError(kErrFluidReferenceOption, rec.Name, option);
      return;
    }
    Extended h = 0, s = 0;
    SaturatedLiquidAt(f, byPressure, at, h, s);
    // The offset is the raw value less the target: with the target 200, a raw h of 350 gives 150,
    // and 350 - 150 is 200 again.
    rec.EnthalpyOffset = h - h0;
    rec.EntropyOffset = s - s0;
  };
  switch (rec.ReferenceState) {
    case 0:
      // Option 0 sets offsets for this one fluid, picked by its table name; the others keep 0.
      if (rec.Name == "R134a") reference(false, "", false, 233.15L, 0, 0);
      break;
    case 1: reference(f.P_c <= 101.3L, "NBP", true, 101.3L, 0, 0); break;
    case 2: reference(f.T_c <= 233.15L, "ASH", false, 233.15L, 0, 0); break;
    // This option has non-zero targets: h = 200 kJ/kg and s = 1 kJ/kg-K at 273.15 K.
    case 3: reference(f.T_c <= 273.15L, "IIR", false, 273.15L, 200, 1); break;
    default: break;
  }
  RealFluidStateValues[kRealFluidReferenceKey] = 999;
  UnitSettings = saved;
}

}  // namespace ombrel
