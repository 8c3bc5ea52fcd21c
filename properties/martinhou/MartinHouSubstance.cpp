/*
 * Represents each Martin-Hou fluid as a substance object whose property calls end in the shared
 * state solver. Built-in fluids take their constants from a table here, user fluids from a file. A
 * state call first makes the fluid's own coefficients the current ones, then passes its inputs on
 * and picks the wanted entry from the kept state. Because coefficients and state are global, that
 * order has to hold for every call that reaches an equation. Critical and triple constants come
 * straight from the record and need no solver.
 */
#include "properties/martinhou/MartinHouSubstance.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/PropertyCatalog.h"
#include "core/UnitSettings.h"
#include "properties/UnavailableSubstance.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "properties/martinhou/MartinHouFluidFile.h"
#include "properties/martinhou/MartinHouState.h"

namespace ombrel {

namespace {

using T = TSubstanceType;

constexpr int32_t kErrOneInputOnly = 213;
constexpr int32_t kErrBlendPsat = 116;
constexpr int32_t kErrBlendTsat = 117;

struct TSigma {
  Extended tLow, tHigh, coef, exp;
};
// Stands for a fluid without such a fit.
constexpr TSigma kNoSigma{-999, -999, -999, -999};

// One row per built-in fluid. Negative entries mean there is no value: -999 for plot limits and
// pMax, -99 for the dipole moment, where 0 is a real value. A pMax at or below 0 also switches the
// pressure warning off.
struct TMartinHouType {
  T type;
  int32_t fluidNo;
  uint8_t isBlend;
  Extended molMass, dipole;
  Extended plotTLow, plotTHigh, plotPLow, pMax;
  TSigma sigma;
  // Independent of isBlend: R507A has a column although it is solved like a pure fluid.
  int32_t blendTransport;  // column of kBlendTransport, -1 for none
};

// Fluid numbers select the coefficient set and have gaps, 10 being followed by 15, so a row's
// position must not be used in their place.
constexpr TMartinHouType kTypes[] = {
    {T::R11MartinHou, 1, 0, 137.38L, 0.45L, -999, -999, -999, -999, kNoSigma, -1},
    {T::R12MartinHou, 2, 0, 120.91L, 0.5L, -999, -999, -999, -999, {173.1L, 383.15L, 0.0564527L, 1.27005L}, -1},
    {T::R13MartinHou, 3, 0, 104.47L, 0.51L, -999, -999, -999, -999, kNoSigma, -1},
    {T::R14MartinHou, 4, 0, 88.01L, 0, -999, -999, -999, -999, {145.2L, 223.15L, 0.046313L, 1.361L}, -1},
    {T::R22MartinHou, 5, 0, 86.476L, 1.4L, -999, -999, -999, -999, {123.15L, 363.15L, 0.061918L, 1.2348L}, -1},
    {T::R114MartinHou, 6, 0, 170.94L, 0.66L, -999, -999, -999, -999, kNoSigma, -1},
    {T::R500MartinHou, 7, 0, 99.31L, -99, -999, -999, -999, -999, kNoSigma, -1},
    {T::R502MartinHou, 8, 0, 111.64L, -99, -999, -999, -999, -999, kNoSigma, -1},
    {T::R134aMartinHou, 9, 0, 102.03L, 2.06L, -999, -999, -999, -999, {170, 374.1L, 0.06015L, 1.2596L}, -1},
    {T::AmmoniaMartinHou, 10, 0, 17.031L, 1.5L, 360, 1260, -999, -999, kNoSigma, -1},
    {T::PropaneMartinHou, 15, 0, 44.097L, 0, -999, -999, -999, -999, {86, 369.8L, 0.05326L, 1.2453L}, -1},
    {T::R141bMartinHou, 20, 0, 116.95L, 2.01L, -999, -999, -999, -999, kNoSigma, -1},
    {T::R407CMartinHou, 21, 1, 86.202L, -99, -999, 684.67L, 2, -999, {220, 647.9L / 1.8L, 0.063375424L, 1.2533592L}, 0},
    {T::R410AMartinHou, 22, 1, 72.584L, -99, 359.67L, 684.67L, 2, 600, {200, 345, 0.066245056L, 1.2483712L}, 1},
    {T::R404AMartinHou, 23, 1, 97.6L, -99, -999, -999, -999, -999, {200, 345, 0.048704521L, 1.252844L}, 2},
    {T::R507AMartinHou, 24, 0, 98.86L, -99, 369.67L, 684.67L, 2, 700, {220, 619 / 1.8L, 0.048523774L, 1.251764L}, 3},
    {T::R508BMartinHou, 25, 0, 95.39L, -99, 339.67L, 609.67L, 2, 800, {150, 516.86L / 1.8L, 0.04927L, 1.235L}, -1},
};

// Viscosity and conductivity fits of four blends, entries 1 to 16 (rho_c,
// e0..e2, f1..f6, k0, k1, g1..g4).
constexpr Extended kBlendTransport[4][16] = {
    {512.7L, -1.507L, 0.04894L, -9.305E-6L, -0.003038L, 0.0002927L, -9.559E-7L, 1.739E-9L, -1.455E-12L, 4.756E-16L,
     -9.628L, 0.07638L, 13.92L, 13.04L, -6.62L, 1.992L},
    {551.9L, -2.695L, 0.0585L, -2.129E-5L, 0.009047L, 5.784E-5L, 1.309E-7L, -2.422E-10L, 9.424E-14L, 3.933E-17L,
     -8.872L, 0.0741L, 19.74L, -2.755L, 7.3L, -0.3437L},
    {488.5L, 0.9766L, 0.03676L, 2.938E-6L, 0.00226L, 0.0001786L, -4.202E-7L, 8.489E-10L, -8.67E-13L, 3.566E-16L,
     -8.624L, 0.0736L, 15.74L, 6.13L, -3.139L, 1.143L},
    {492.5L, -2.53L, 0.05626L, -2.323E-5L, 0.0005308L, 0.0002234L, -6.742E-7L, 1.411E-9L, -1.388E-12L, 5.274E-16L,
     -8.656L, 0.07383L, 13.79L, 7.435L, -4.356L, 1.535L},
};

// Takes the value by copy because the conversion works in place; the coefficient record it came
// from stays in English units.
Extended FromEnglish(int32_t kind, Extended value, Extended molMass) {
  ConvertFromEnglish(kind, value, molMass);
  return value;
}

}  // namespace

// Looks the type up in the table and copies that row into a new object. A type without a row gives
// a null pointer, which the caller has to handle.
std::unique_ptr<TSubstance> TMartinHouFluid::Init(int32_t index) {
  const T type = SubstanceTypeOf(index);
  for (const TMartinHouType& t : kTypes) {
    if (t.type != type) continue;
    auto fluid = std::make_unique<TMartinHouFluid>();
    fluid->FluidNumber = t.fluidNo;
    LoadMartinHouCoefficients(t.fluidNo, fluid->Coefficients);
    fluid->IsBlend = t.isBlend;
    fluid->MolMass = t.molMass;
    fluid->DipoleMoment = t.dipole;
    fluid->PlotTLow = t.plotTLow;
    fluid->PlotTHigh = t.plotTHigh;
    fluid->PlotPLow = t.plotPLow;
    fluid->PMax = t.pMax;
    fluid->SigmaTLow = t.sigma.tLow;
    fluid->SigmaTHigh = t.sigma.tHigh;
    fluid->SigmaCoef = t.sigma.coef;
    fluid->SigmaExp = t.sigma.exp;
    if (t.blendTransport >= 0) {
      fluid->HasBlendTransport = true;
      // The object counts these from 1, so the first number of a row lands in entry 1 and the
      // sixteenth in entry 16.
      for (size_t i = 0; i < 16; ++i) fluid->BlendTransport[i + 1] = kBlendTransport[t.blendTransport][i];
    }
    return fluid;
  }
  return nullptr;
}

std::unique_ptr<TSubstance> TMartinHouFluid::InitUser(int32_t index) {
  auto fluid = std::make_unique<TMartinHouFluid>();
  fluid->FluidNumber = index;
  // Zero means no upper pressure limit, so no range warning is posted for a user fluid.
  fluid->PMax = 0;
  const TFluidRec& rec = FluidTable[static_cast<size_t>(index)];
  ReadMartinHouFluidFile(rec.UserFile.value_or(std::string()), index, fluid->MolMass, fluid->IsBlend);
  // Records are counted from 1, so index 1 reads element 0. After a read error the coefficients
  // stay empty, and MakeCurrent and RecordConstant then refuse the fluid.
  if (ErrorNumber <= 0 && index >= 1 && index <= kMartinHouRecordCount)
    fluid->Coefficients = MartinHouCoefRecords[static_cast<size_t>(index - 1)];
  return fluid;
}

// The base class copies its own part first; a source of another substance class contributes
// nothing more. A field added to this class has to be added here too, or a copied fluid loses it.
void TMartinHouFluid::TakeFieldsOf(const TSubstance& other) {
  TSubstance::TakeFieldsOf(other);
  if (const auto* f = dynamic_cast<const TMartinHouFluid*>(&other)) {
    IsBlend = f->IsBlend;
    FluidNumber = f->FluidNumber;
    MolMass = f->MolMass;
    PlotTLow = f->PlotTLow;
    PlotTHigh = f->PlotTHigh;
    PlotPLow = f->PlotPLow;
    PMax = f->PMax;
    Coefficients = f->Coefficients;
    SigmaTLow = f->SigmaTLow;
    SigmaTHigh = f->SigmaTHigh;
    SigmaCoef = f->SigmaCoef;
    SigmaExp = f->SigmaExp;
    DipoleMoment = f->DipoleMoment;
    HasBlendTransport = f->HasBlendTransport;
    BlendTransport = f->BlendTransport;
  }
}

// Has to succeed before any equation is evaluated, since the equations read the global
// coefficients and would otherwise work with those of the fluid used last. An error already
// pending is kept and not replaced.
bool TMartinHouFluid::MakeCurrent(int32_t slot) {
  // The second test applies only to numbers within the built-in sets; a higher number needs
  // nothing but its coefficients.
  if (!Coefficients || (FluidNumber <= kMartinHouBuiltInSets && !MartinHouSetHasEquation(FluidNumber))) {
    // Also during the compiler's test call, so no equation computes with it.
    if (ErrorNumber <= 0) RaiseError(kErrDataNotAvailable, UnavailablePropertyName(slot));
    return false;
  }
  UseMartinHouCoefficients(*Coefficients, FluidNumber);
  return true;
}

// Arguments replace the object's own inputs, so a caller can ask for a pair the user did not give.
Extended TMartinHouFluid::StateOf(uint8_t quiet, int32_t inputCount, int32_t wanted, int32_t kind1, Extended value1,
                                  int32_t kind2, Extended value2) {
  TMartinHouRequest r;
  r.TableIndex = SubstanceIndex;
  r.Quiet = quiet;
  r.IsBlend = IsBlend;
  r.MolarMass = MolMass;
  r.PressureLimit = PMax;
  r.InputCount = inputCount;
  r.Wanted = wanted;
  r.Kind1 = kind1;
  r.Kind2 = kind2;
  r.Value1 = value1;
  r.Value2 = value2;
  MartinHouState(r);
  // Read even after a failure or a quiet call, when the entry is an old one; only ErrorNumber
  // tells whether it answers this request.
  return MartinHouLastState[static_cast<size_t>(wanted)];
}

Extended TMartinHouFluid::OwnState(int32_t slot, int32_t wanted, const TPropertyInputs& in) {
  if (!MakeCurrent(slot)) return kPropertyFailValue;
  return StateOf(Quiet, InputCount, wanted, InputKinds[0], in[0], InputKinds[1], in[1]);
}

// Picks a wanted property that is not itself an input, since the state solver rejects such a
// request. Inputs s and v give u; inputs u and v give h.
int32_t TMartinHouFluid::WholeStateKind() const {
  return InputKinds[0] == pkIntEnergy || InputKinds[1] == pkIntEnergy ? pkEnthalpy : pkIntEnergy;
}

Extended TMartinHouFluid::isIdealGas() { return 0; }
Extended TMartinHouFluid::MolarMass() { return MolMass; }
// Reads the record directly, so neither the current coefficients nor the kept state change. The
// molar mass is passed along for units per mole.
Extended TMartinHouFluid::RecordConstant(int32_t slot, int32_t recordSlot, int32_t kind) {
  // A user fluid whose file could not be read has no record.
  if (!Coefficients) {
    if (ErrorNumber <= 0) RaiseError(kErrDataNotAvailable, UnavailablePropertyName(slot));
    return kPropertyFailValue;
  }
  return FromEnglish(kind, Coefficients->Slot[static_cast<size_t>(recordSlot)], MolMass);
}

Extended TMartinHouFluid::T_crit() { return RecordConstant(slTCrit, mhTc, qkTemperature); }
Extended TMartinHouFluid::P_crit() { return RecordConstant(slPCrit, mhPc, qkPressure); }
Extended TMartinHouFluid::v_crit() { return RecordConstant(slVCrit, mhVc, qkVolume); }
Extended TMartinHouFluid::T_triple() { return RecordConstant(slTTriple, mhTTriple, qkTemperature); }

Extended TMartinHouFluid::Dipole() {
  // Zero passes as a valid moment, as for R14 and propane; only the negative marker raises the
  // error.
  if (DipoleMoment >= 0) return DipoleMoment;
  RaiseError(kErrDataNotAvailable, "Dipole");
  return kPropertyFailValue;
}

Extended TMartinHouFluid::AcentricFactor() {
  if (!MakeCurrent(slAcentricFactor)) return kPropertyFailValue;
  const Extended tc = Coefficients->Slot[mhTc];
  const Extended pc = Coefficients->Slot[mhPc];
  // Pitzer's definition at a reduced temperature of 0.7. A pressure ratio of 0.05 has the
  // logarithm -1.301 and gives 0.301. Both pressures are in English units, which cancel.
  const Extended omega = -1 - std::log10(MartinHouPsat(0.7L * tc) / pc);
  // A ratio above 0.1 would come out negative: 0.12 gives about -0.079, which is returned as 0.
  return omega < 0 ? 0 : omega;
}

Extended TMartinHouFluid::Temperature(const TPropertyInputs& in) { return OwnState(slTemperature, pkTemperature, in); }
Extended TMartinHouFluid::Pressure(const TPropertyInputs& in) { return OwnState(slPressure, pkPressure, in); }
Extended TMartinHouFluid::Enthalpy(const TPropertyInputs& in) { return OwnState(slEnthalpy, pkEnthalpy, in); }
Extended TMartinHouFluid::IntEnergy(const TPropertyInputs& in) { return OwnState(slIntEnergy, pkIntEnergy, in); }
Extended TMartinHouFluid::Entropy(const TPropertyInputs& in) { return OwnState(slEntropy, pkEntropy, in); }
Extended TMartinHouFluid::Volume(const TPropertyInputs& in) { return OwnState(slVolume, pkVolume, in); }
Extended TMartinHouFluid::Quality(const TPropertyInputs& in) { return OwnState(slQuality, pkQuality, in); }

// Solves the one-input saturation functions as a quality pair. Count and kind of the input are
// checked first, then blends are turned away, and only then are the coefficients made current.
Extended TMartinHouFluid::SaturationOf(const TPropertyInputs& in, int32_t slot, int32_t given, int32_t wanted) {
  const bool tsat = wanted == pkTemperature;
  if (InputCount != 1 || InputKinds[0] != given) {
    RaiseError(kErrOneInputOnly, tsat ? "T_sat" : "P_sat", tsat ? "pressure" : "temperature");
    return kPropertyFailValue;
  }
  InputKinds[1] = pkQuality;
  // A blend has separate bubble and dew values, so one input does not fix a single answer.
  if (IsBlend) {
    RaiseError(tsat ? kErrBlendTsat : kErrBlendPsat);
    return kPropertyFailValue;
  }
  if (!MakeCurrent(slot)) return kPropertyFailValue;
  // For a fluid without glide T and P are the same at every quality, so 0.5 serves as well as any
  // other. The count is given as 2 because the object's own is 1, which the state solver would
  // reject.
  return StateOf(Quiet, 2, wanted, given, in[0], pkQuality, 0.5L);
}

Extended TMartinHouFluid::T_sat(const TPropertyInputs& in) {
  return SaturationOf(in, slTSat, pkPressure, pkTemperature);
}
Extended TMartinHouFluid::P_sat(const TPropertyInputs& in) {
  return SaturationOf(in, slPSat, pkTemperature, pkPressure);
}

}  // namespace ombrel
