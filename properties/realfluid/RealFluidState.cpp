/*
 * Solves a pure fluid's full state from two given properties and keeps the last solved state in
 * RealFluidStateValues, which doubles as a one-entry cache. RealFluidState orders the pair,
 * answers from the cache if it can, converts to internal mass-based units, runs Solve on a
 * TRealFluidWork and converts the result back. The pair solvers call back into StateAtTauDelta,
 * which evaluates one trial point of the equation of state. TransportState runs RealFluidState
 * first and then reads the shared values, so it depends on their slots and units.
 */
#include "properties/realfluid/RealFluidState.h"

#include <cmath>
#include <random>
#include <utility>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidSolvers.h"

namespace ombrel {

// Slots 1 to 7 hold T, P, h, u, s, v and x in the user's units, so a kind number is also its slot.
// Two further slots hold the fluid and reference-state keys.
std::array<Extended, 12> RealFluidStateValues = [] {
  std::array<Extended, 12> v{};
  v.fill(999);
  return v;
}();

namespace {

int64_t solveCount = 0;

// Relies on h, u, s and v having consecutive kind numbers; these are the quantities that take the
// factor M in molar units.
bool IsSpecific(int32_t kind) { return kind >= pkEnthalpy && kind <= pkVolume; }

void FailAll() { RealFluidStateValues.fill(999); }

// Compares the inputs, still in user units, with the stored state. The reference state is a key
// because h, u and s shift with its offsets.
bool CacheAnswers(const TRealFluid& f, int32_t kind1, int32_t kind2, Extended a, Extended b) {
  const auto& c = RealFluidStateValues;
  if (c[kRealFluidIdentityKey] != f.Identity) return false;
  if (std::fabs(a - c[static_cast<size_t>(kind1)]) >= 1e-9L) return false;
  if (std::fabs(b - c[static_cast<size_t>(kind2)]) >= 1e-9L) return false;
  if (c[kRealFluidReferenceKey] != FluidTable[static_cast<size_t>(f.Identity)].ReferenceState) return false;
  // T with P is solved again each time: on the saturation line the same pair fits every quality,
  // so matching both does not identify the state.
  return !(kind1 == pkTemperature && kind2 == pkPressure);
}

// The offsets are per mass, so the division by M has to come before they are added. With M = 20, a
// molar 2000 becomes 100 and only then takes its offset. RealFluidState undoes these steps in
// reverse.
Extended ToInternal(const TRealFluid& f, int32_t kind, Extended value) {
  if (kind == pkQuality) return value;
  ConvertToSI(kind, value);
  if (IsSpecific(kind) && MolarUnits(UnitSettings)) value /= f.M;
  const TFluidRec& rec = FluidTable[static_cast<size_t>(f.Identity)];
  if (kind == pkEnthalpy || kind == pkIntEnergy) value += rec.EnthalpyOffset;
  if (kind == pkEntropy) value += rec.EntropyOffset;
  return value;
}

// Needs kind1 < kind2. That order is why each case tests only the later kinds, and why the default
// can only be v with x.
void SolvePair(TRealFluidWork& w) {
  const int32_t a = w.kind1, b = w.kind2;
  switch (a) {
    case pkTemperature:
      if (b == pkPressure) SolveTP(w);
      else if (b == pkVolume) SolveTV(w);
      else if (b == pkQuality) SolveTX(w);
      else SolveTY(w, b);
      break;
    case pkPressure:
      if (b == pkVolume) SolvePV(w);
      else if (b == pkQuality) SolvePX(w);
      else SolvePY(w, b);
      break;
    case pkEnthalpy:
    case pkIntEnergy:
      if (b == pkIntEnergy) RaiseError(kErrEnthalpyAndEnergy);
      else if (b == pkEntropy) SolveYS(w, a);
      else if (b == pkVolume) SolveYV(w, a);
      else SolveYX(w, a);
      break;
    case pkEntropy:
      if (b == pkVolume) SolveSV(w);
      else SolveYX(w, pkEntropy);
      break;
    default: SolveYX(w, pkVolume); break;
  }
}

// A search may end on a root of the equation's extrapolation, outside the
// fluid's range, or on a state that does not give its inputs: it is tried
// again from the other phase's side, and failing that gives 217 with the
// pair. A negative trial temperature or pressure inside a search is no
// fault of the inputs either. The direct pairs (T, v), (T, x), (P, x) and the
// (T, P) search, whose inputs are its answer, are taken as they come.
void Solve(TRealFluidWork& w) {
  const int32_t a = w.kind1, b = w.kind2;
  const bool direct = a == pkTemperature ? b == pkPressure || b == pkVolume || b == pkQuality
                                         : a == pkPressure && b == pkQuality;
  if (direct || (a == pkEnthalpy && b == pkIntEnergy)) return SolvePair(w);
  // Copied before the search because the solvers overwrite the working state; both the retry and
  // the check of the answer need the untouched inputs.
  const TRealFluidWork given = w;
  auto failed = [&] {
    // Only these three errors lead to a second try. Any other error counts as final and is left
    // standing for the caller.
    if (ErrorNumber > 0) return ErrorNumber == kErrNotConvergedInputs || ErrorNumber == kErrNegativeTemperature ||
                                ErrorNumber == kErrNegativePressure;
    return !AnswersInputs(given, w);
  };
  SolvePair(w);
  if (!failed()) return;
  w = given;
  w.otherStart = true;
  ClearError();
  SolvePair(w);
  if (!failed()) return;
  if (ErrorNumber == kErrNotConvergedInputs) return;
  ClearError();
  RaisePairNotConverged(given);
}

const char* KindName(int32_t kind) {
  static const char* const names[] = {"", "T", "P", "h", "u", "s", "v", "x"};
  return kind >= 1 && kind <= 7 ? names[kind] : "";
}

std::string GivenText(int32_t kind, Extended value) {
  std::string text = FormatValue(MessageNumberFormat, value);
  if (kind != pkQuality) text += " " + UnitLabel(kind);
  return text;
}

}  // namespace

void ResetRealFluidStateValues() { RealFluidStateValues.fill(999); }

void ClearRealFluidStateValues() {
  for (size_t i = 1; i <= 10; ++i) RealFluidStateValues[i] = 0;
}

int64_t RealFluidSolveCount() { return solveCount; }

// Reports user1 and user2, the inputs before conversion, so the message shows the numbers and
// units the user typed.
void RaiseNotConverged(const TRealFluidWork& w) {
  RaiseError(kErrNotConvergedInputs, KindName(w.kind1), GivenText(w.kind1, w.user1), KindName(w.kind2));
  SetMessageParam(4, GivenText(w.kind2, w.user2));
}

// Expects internal values, in K and kPa. Kinds other than T, P and x pass unchecked, and a quality
// of exactly 0 or 1 is accepted.
void CheckRealFluidRange(TRealFluid& f, int32_t kind, Extended value) {
  const TNumberFormat format{fkAutomatic, 4};
  if (kind == pkTemperature && (value < f.T_min || value > f.T_max)) {
    RaiseError(kMsgTemperatureRange, FormatValue(format, f.T_min) + " < T [K] < " + FormatValue(format, f.T_max),
               FormatValue(format, value) + " K", "");
    if (f.HelpContext > 0) ErrorHelpContext = f.HelpContext;
  } else if (kind == pkPressure && (value < 1e-6L || value > f.P_max)) {
    RaiseError(kMsgPressureRange, "0 < P [kPa] < " + FormatValue(format, f.P_max));
    if (f.HelpContext > 0) ErrorHelpContext = f.HelpContext;
  } else if (kind == pkQuality && (value < 0 || value > 1)) {
    RaiseError(kErrQualityRange);
  }
}

void RealFluidState(TRealFluid& f, int32_t inputCount, int32_t wanted, int32_t kind1, int32_t kind2,
                    Extended value1, Extended value2) {
  TPendingError pending;
  pending.Keep();
  // Cleared so that the later tests for ErrorNumber > 0 see only errors raised by this call; the
  // earlier one is held in `pending`.
  ErrorNumber = 0;
  auto refuse = [&](int32_t number, int32_t help) {
    RaiseError(number);
    if (help) ErrorHelpContext = help;
    pending.Restore();
  };
  if (inputCount != 2) return refuse(kind1 == 0 ? kErrPropertyIndicator : kErrTwoInputsNeeded, kHelpPropertyFunction);
  if (kind1 == kind2) return refuse(kErrSameInputKinds, 0);
  if (wanted == kind1 || wanted == kind2) return refuse(kErrInputIsWanted, kHelpPropertyFunction);
  // The humidity kinds name nothing a pure fluid is solved from.
  if (kind1 < pkTemperature || kind1 > pkQuality || kind2 < pkTemperature || kind2 > pkQuality)
    return refuse(kErrPropertyIndicator, 0);
  if (f.Quiet) return pending.Restore();
  // Puts the lower kind first, as SolvePair and the cache test for T with P expect: s with T,
  // kinds 5 and 1, becomes 1 and 5, and the values move along.
  if (kind1 > kind2) {
    std::swap(kind1, kind2);
    std::swap(value1, value2);
  }
  // A quality out of range is refused before the cache could answer for it.
  if (!f.SkipRangeCheck && kind2 == pkQuality && (value2 < 0 || value2 > 1)) return refuse(kErrQualityRange, 0);
  if (CacheAnswers(f, kind1, kind2, value1, value2)) {
    ErrorNumber = pending.number;
    return pending.Restore();
  }
  TRealFluidWork w;
  w.fluid = &f;
  w.kind1 = kind1;
  w.kind2 = kind2;
  w.user1 = value1;
  w.user2 = value2;
  w.value1 = ToInternal(f, kind1, value1);
  w.value2 = ToInternal(f, kind2, value2);
  if (!f.SkipRangeCheck) {
    CheckRealFluidRange(f, kind1, w.value1);
    // The second input is checked only if the first passed, so the first message is not
    // overwritten.
    if (ErrorNumber <= 0) CheckRealFluidRange(f, kind2, w.value2);
    if (ErrorNumber > 0) return pending.Restore();
  }
  ++solveCount;
  Solve(w);
  if (ErrorNumber > 0) {
    // The fill also covers the identity key, so a failed solve cannot serve as a cached state of
    // this fluid.
    FailAll();
    return pending.Restore();
  }
  const TFluidRec& rec = FluidTable[static_cast<size_t>(f.Identity)];
  Extended T = w.T, P = w.P;
  // u takes the enthalpy offset too, which keeps h - u = Pv true after the shift.
  Extended h = w.h - rec.EnthalpyOffset, u = w.u - rec.EnthalpyOffset, s = w.s - rec.EntropyOffset, v = w.v;
  ConvertFromSI(qkTemperature, T);
  ConvertFromSI(qkPressure, P);
  ConvertFromSI(qkEnthalpy, h);
  ConvertFromSI(qkInternalEnergy, u);
  ConvertFromSI(qkEntropy, s);
  ConvertFromSI(qkVolume, v);
  if (MolarUnits(UnitSettings)) {
    h *= f.M;
    u *= f.M;
    s *= f.M;
    v *= f.M;
  }
  auto& r = RealFluidStateValues;
  r[1] = T;
  r[2] = P;
  r[3] = h;
  r[4] = u;
  r[5] = s;
  r[6] = v;
  r[7] = w.x;
  r[kRealFluidIdentityKey] = f.Identity;
  r[kRealFluidReferenceKey] = rec.ReferenceState;
  pending.Restore();
}

namespace {

// w.T and w.P must be set already, since h = u + Pv with v = v_c / delta. The entropy follows from
// the Helmholtz energy a = RT(a0 + aR) as (u - a) / T.
void CaloricFromTerms(TRealFluidWork& w, Extended tau, Extended delta, Extended a0, Extended a0Tau, Extended aR,
                      Extended aRTau) {
  TRealFluid& f = *w.fluid;
  const Extended rh = f.GasConstant();
  w.u = rh * w.T * tau * (a0Tau + aRTau);
  w.h = w.u + w.P * f.v_c / delta;
  w.s = (w.u - rh * w.T * (a0 + aR)) / w.T;
}

}  // namespace

void CaloricAtTauDelta(TRealFluidWork& w, Extended tau, Extended delta) {
  // A tau above 1000 means T below a thousandth of T_c; the search has run away, and the terms are
  // not evaluated there.
  if (tau > 1000) {
    RaiseNotConverged(w);
    w.u = w.h = w.s = -999;
    return;
  }
  Extended a0, a0Tau, aR, aRTau;
  w.fluid->CaloricTerms(tau, delta, a0, a0Tau, aR, aRTau);
  CaloricFromTerms(w, tau, delta, a0, a0Tau, aR, aRTau);
}

// Below T_c the point is first compared with the saturation volumes; only outside the dome does
// the pressure come from the equation itself. w.x is left as it was.
void StateAtTauDelta(TRealFluidWork& w, Extended tau, Extended delta) {
  TRealFluid& f = *w.fluid;
  w.P = w.u = w.h = w.s = -999;
  const Extended T = f.T_c / tau;
  Extended v = 1 / (delta / f.v_c);
  w.T = T;
  w.v = v;
  if (T < f.T_c) {
    Extended vl = 1 / f.LiquidDensityAt(T);
    // On the liquid line the saturation pressure is used, because liquid pressure is so steep in
    // density that a tiny volume error would distort it.
    if (std::fabs(v - vl) / vl < 1e-9L) {
      v = std::fabs(v);
      w.v = v;
      w.P = f.PsatAt(T, 0);
      CaloricAtTauDelta(w, tau, f.v_c / v);
      return;
    }
    const Extended vv = 1 / f.VaporDensityAt(T);
    if (std::fabs(v - vv) < 1e-9L) {
      w.P = f.PsatAt(T, 1);
      CaloricAtTauDelta(w, tau, f.v_c / v);
      return;
    }
    if (vl <= v && v <= vv) {
      // Lever rule: vl = 0.001, vv = 0.201 and v = 0.101 give q = 0.5, so u and s become the mean
      // of both phases. h is then built from the mixed u and v.
      const Extended q = vl >= vv ? 1 : (v - vl) / (vv - vl);
      w.P = f.SeparateBubbleDew ? f.DewLine(T) : f.PsatAt(T, q);
      vl = std::fabs(vl);
      CaloricAtTauDelta(w, tau, f.v_c / vl);
      if (ErrorNumber > 0) return;
      const Extended ul = w.u, sl = w.s;
      CaloricAtTauDelta(w, tau, f.v_c / vv);
      if (ErrorNumber > 0) return;
      w.u = (1 - q) * ul + q * w.u;
      w.s = (1 - q) * sl + q * w.s;
      w.h = w.u + w.P * v;
      return;
    }
  }
  if (tau > 1000) {
    // CaloricAtTauDelta will raise the error for this tau, but the pressure is still worked out on
    // its own and left in w.P.
    w.P = (1 + delta * f.DAlphaRDDelta(tau, delta)) * f.GasConstant() * T / v;
    CaloricAtTauDelta(w, tau, delta);
    return;
  }
  // The pressure's derivative comes with the caloric terms, from one pass.
  Extended a0, a0Tau, aR, aRTau, aRDelta;
  f.CaloricTerms(tau, delta, a0, a0Tau, aR, aRTau, &aRDelta);
  w.P = (1 + delta * aRDelta) * f.GasConstant() * T / v;
  CaloricFromTerms(w, tau, delta, a0, a0Tau, aR, aRTau);
}

// Secant search for the density at which the equation's pressure at T equals the saturation
// pressure. If 15 steps do not settle it, the unrefined rho0 is returned.
Extended RefineSaturatedDensity(TRealFluid& f, Extended T, Extended rho0, Extended x) {
  const Extended target = f.PsatAt(T, x);
  const Extended tau = f.T_c / T;
  const Extended rh = f.GasConstant();
  auto F = [&](Extended rho) {
    const Extended delta = rho * f.v_c;
    return (1 + delta * f.DAlphaRDDelta(tau, delta)) * rho * T * rh - target;
  };
  // The same draws on every call, so that a state is solved alike each time.
  std::minstd_rand generator(20240917u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Extended start = rho0;
  Extended r0 = rho0, f0 = F(r0), r1 = 1.001L * rho0;
  for (int32_t step = 1; step <= 15; ++step) {
    const Extended f1 = F(r1);
    // Equal residuals would make the secant step divide by zero.
    if (f1 == f0) return r0;
    // With densities 1000 and 1001 and residuals -200 and -100, the step leads to 1002.
    Extended next = r1 - f1 * (r1 - r0) / (f1 - f0);
    // A negative density has no meaning, so the search restarts from a tiny positive one.
    if (next < 0) next = static_cast<Extended>(unit(generator)) * 1e-6L;
    r0 = r1;
    f0 = f1;
    r1 = next;
    // f1 belongs to the previous density; `next` is already one step better.
    if (std::fabs(f1) < 0.001L) return next;
  }
  return start;
}

bool TransportState(TRealFluid& f, const std::array<Extended, 3>& in, bool viscosity, bool help,
                    TTransportState& state) {
  if (f.Quiet) return false;
  RealFluidState(f, f.InputCount, f.WholeStateKind(), f.InputKinds[0], f.InputKinds[1], in[0], in[1]);
  if (ErrorNumber > 0) return false;
  const Extended x = RealFluidStateValues[7];
  // Transport properties are refused inside the dome, but a quality within 0.001 of either end
  // counts as a single phase.
  if (x > 0.001L && x < 0.999L) {
    RaiseError(kErrTwoPhaseProperty, viscosity ? "Viscosity" : "Conductivity", FormatValue({fkAutomatic, 4}, x));
    if (help) ErrorHelpContext = viscosity ? kHelpViscosity : kHelpConductivity;
    return false;
  }
  state.x = x;
  state.liquid = x == -100 || (x >= 0 && x <= 0.001L);
  state.T = RealFluidStateValues[1];
  ConvertToSI(qkTemperature, state.T);
  state.P = RealFluidStateValues[2];
  ConvertToSI(qkPressure, state.P);
  state.v = RealFluidStateValues[6];
  ConvertToSI(qkVolume, state.v);
  if (MolarUnits(UnitSettings)) state.v /= f.M;
  state.rho = 1 / RealFluidStateValues[6];
  ConvertToSI(qkDensity, state.rho);
  // rhoM is per mole in both cases: with molar units 1/v already is, otherwise a density of 1000
  // with M = 20 gives 50.
  state.rhoM = MolarUnits(UnitSettings) ? state.rho : state.rho / f.M;
  return true;
}

}  // namespace ombrel
