/*
 * Turns two given properties into the complete steam state and holds the latest one in
 * SteamStateCache, in the user's units. SteamState checks and sorts the pair, asks the cache,
 * converts the values to SI per unit mass in a TSteamWorkState, runs the solver that SolverOf
 * picks and converts the results back into the cache. The solvers report failure through
 * ErrorNumber alone, so it has to be tested before their values are used. Callers read the cache
 * straight after the call, since the next solve overwrites it.
 */
#include "properties/steam/SteamState.h"

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/steam/SteamCore.h"
#include "properties/steam/SteamMessages.h"
#include "properties/steam/SteamSolvers.h"

namespace ombrel {

TSteamStateCache SteamStateCache = [] {
  TSteamStateCache c{};
  c[1] = -999;
  return c;
}();

void ClearSteamStateCache() {
  for (size_t i = 1; i <= kSteamCacheValid; ++i) SteamStateCache[i] = UnsetValue;
}

// Zero in entry 10 is enough to stop reuse, as only a negative marker is valid; entries 2 to 7 and
// the ice flag keep their old numbers.
void ResetSteamStateCache() {
  SteamStateCache[pkTemperature] = -999;
  SteamStateCache[kSteamCacheValid] = 0;
}

namespace {

// A two-phase mixture of quality x from the saturated values.
void MixSaturated(TSteamWorkState& w, const TSteamSaturation& sat, Extended x) {
  w.q[pkEnthalpy] = sat.hf + x * (sat.hg - sat.hf);
  w.q[pkEntropy] = sat.sf + x * (sat.sg - sat.sf);
  w.q[pkVolume] = sat.vf + x * (sat.vg - sat.vf);
  // Needs the pressure already in place: with kPa and m3/kg, p * v comes out in kJ/kg like h.
  w.q[pkIntEnergy] = w.q[pkEnthalpy] - w.q[pkPressure] * w.q[pkVolume];
}

// A NaN fails both comparisons and is refused, as are the phase markers 100 and -100.
bool QualityInRange(Extended x) {
  if (x >= 0 && x <= 1) return true;
  RaiseError(kErrSteamQualityRange);
  return false;
}

}  // namespace

void SolveSteamTP(TSteamWorkState& w) {
  if (w.q[pkPressure] < 0) {
    RaiseError(kErrNegativePressure);
    return;
  }
  // The formulation takes logarithms of T: no state below absolute zero.
  if (w.q[pkTemperature] <= 0) {
    RaiseError(kErrNegativeTemperature);
    return;
  }
  StorePhaseState(w, SteamStateTP(w.q[pkTemperature], w.q[pkPressure]));
}

void StorePhaseState(TSteamWorkState& w, const TSteamPhaseState& st) {
  w.q[pkIntEnergy] = st.u;
  w.q[pkEnthalpy] = st.h;
  w.q[pkEntropy] = st.s;
  w.q[pkVolume] = st.v;
  w.q[pkQuality] = st.x;
}

void SolveSteamTX(TSteamWorkState& w) {
  Extended t = w.q[pkTemperature];
  // The limit sits 1e-6 K above the critical 647.134 K, so a critical temperature that picked up
  // rounding in unit conversion still passes.
  if (t > 647.134001L) {
    RaiseError(kErrSteamSupercritical);
    return;
  }
  // At the melting point the object decides between the ice-vapour and the
  // liquid-vapour equilibrium.
  if (std::fabs(t - 273.15L) < 1e-6L) {
    // Only the local t moves off 273.15 K, by 1e-6 K, to choose the side; the state keeps exactly
    // 273.15.
    t = w.ice ? 273.149999L : 273.150001L;
    w.q[pkTemperature] = 273.15L;
  }
  const Extended x = w.q[pkQuality];
  if (!QualityInRange(x)) return;
  const TSteamSaturation sat = SteamSaturationState(t);
  if (ErrorNumber > 0) return;
  // Must come before MixSaturated, which reads the pressure to form u.
  w.q[pkPressure] = sat.p;
  MixSaturated(w, sat, x);
}

void SolveSteamPX(TSteamWorkState& w) {
  const Extended p = w.q[pkPressure];
  if (p > 22064) {
    RaiseError(kErrSteamSupercritical);
    return;
  }
  const Extended x = w.q[pkQuality];
  if (!QualityInRange(x)) return;
  Extended t = SteamSaturationTemperature(p);
  // p has passed the 22064 test, so a supercritical error here means the search ran into the
  // critical end: the critical temperature is taken and the error dropped. Other errors still end
  // the solve.
  if (ErrorNumber == kErrSteamSupercritical) {
    t = 647.134L;
    ClearError();
  }
  if (ErrorNumber > 0) return;
  const TSteamSaturation sat = SteamSaturationState(t);
  if (ErrorNumber > 0) return;
  w.q[pkTemperature] = t;
  MixSaturated(w, sat, x);
}

namespace {

const char* KindLetter(int32_t kind) {
  static const char* const kLetters[] = {"", "T", "P", "h", "u", "s", "v", "x"};
  return kind >= 1 && kind <= 7 ? kLetters[kind] : "";
}

bool IsSpecific(int32_t kind) { return kind >= pkEnthalpy && kind <= pkVolume; }

// A given value as message 217 shows it: back in the user's units and basis, with the unit's label.
std::string GivenValueText(int32_t kind, Extended siValue) {
  ConvertFromSI(kind, siValue);
  if (MolarUnits(UnitSettings) && IsSpecific(kind)) siValue *= kWaterMolarMass;
  std::string text = FormatValue({fkAutomatic, static_cast<int16_t>(AutoFormatDigits)}, siValue);
  return text + " " + UnitLabel(kind);
}

enum class TPairSolver { None, TP, TY, TX, PY, PX, Refused, Isobar, Saturation };

// The solver of a sorted pair of kinds 1..7, and whether its 210 becomes 217.
TPairSolver SolverOf(int32_t lower, int32_t higher, bool& reports217) {
  // Expects lower < higher, as SteamState sorts them. Quality is 7, the largest kind, so it can
  // only be the higher one; s with v (5, 6) falls through to the isobar search.
  reports217 = false;
  if (lower == pkTemperature) {
    if (higher == pkQuality) return TPairSolver::TX;
    reports217 = true;
    return higher == pkPressure ? TPairSolver::TP : TPairSolver::TY;
  }
  if (lower == pkPressure) {
    if (higher == pkQuality) return TPairSolver::PX;
    reports217 = true;
    return TPairSolver::PY;
  }
  if (higher == pkQuality) return TPairSolver::Saturation;
  if (lower == pkEnthalpy && higher == pkIntEnergy) return TPairSolver::Refused;
  reports217 = true;
  return TPairSolver::Isobar;
}

void RunSolver(TPairSolver solver, TSteamWorkState& w, int32_t lower, int32_t higher) {
  switch (solver) {
    case TPairSolver::TP: SolveSteamTP(w); break;
    case TPairSolver::TY: SolveSteamTY(w, higher); break;
    case TPairSolver::TX: SolveSteamTX(w); break;
    case TPairSolver::PY: SolveSteamPY(w, higher); break;
    case TPairSolver::PX: SolveSteamPX(w); break;
    case TPairSolver::Refused: RaiseError(kErrSteamEnthalpyEnergy); break;
    case TPairSolver::Isobar: SolveSteamIsobar(w, lower, higher); break;
    case TPairSolver::Saturation: SolveSteamSaturationLine(w, lower); break;
    case TPairSolver::None: break;
  }
}

bool CacheAnswers(uint8_t ice, int32_t lower, int32_t higher, Extended a, Extended b) {
  const TSteamStateCache& c = SteamStateCache;
  // Only a negative marker counts as valid: 0 after a reset and 999 after a failed solve both
  // refuse.
  if (!(c[kSteamCacheValid] < 0)) return false;
  if (std::lround(c[kSteamCacheIce]) != ice) return false;
  if (std::fabs(a - c[static_cast<size_t>(lower)]) >= 1e-9L || std::fabs(b - c[static_cast<size_t>(higher)]) >= 1e-9L)
    return false;
  // A T-P pair never reuses a two-phase state.
  return !(lower == pkTemperature && higher == pkPressure) || std::fabs(c[pkQuality]) > 1;
}


}  // namespace

void SteamState(uint8_t quiet, uint8_t ice, int32_t inputCount, int32_t wanted, int32_t kind1, int32_t kind2,
                Extended value1, Extended value2) {
  TPendingError pending;
  // ErrorNumber is cleared so that after the solvers it speaks for this call alone; every return
  // below goes through Restore.
  pending.Keep();
  ErrorNumber = 0;
  if (inputCount != 2) {
    RaiseError(kind1 == 0 ? kErrPropertyIndicator : kErrTwoInputsNeeded);
    ErrorHelpContext = kHelpPropertyFunction;
    pending.Restore();
    return;
  }
  if (kind1 == kind2) {
    RaiseError(kErrSteamSameInputs);
    pending.Restore();
    return;
  }
  if (wanted == kind1 || wanted == kind2) {
    RaiseError(kErrSteamInputIsResult);
    ErrorHelpContext = kHelpPropertyFunction;
    pending.Restore();
    return;
  }
  // Moist-air kinds (B, D, W, R) name nothing steam can be solved from.
  if (kind1 < pkTemperature || kind1 > pkQuality || kind2 < pkTemperature || kind2 > pkQuality) {
    RaiseError(kErrSteamUnavailablePair);
    pending.Restore();
    return;
  }
  // A quiet call leaves the cache as it was, so what a slot then reads there is not an answer to
  // its inputs.
  if (quiet) {
    pending.Restore();
    return;
  }
  int32_t lower = kind1, higher = kind2;
  Extended a = value1, b = value2;
  if (higher < lower) {
    std::swap(lower, higher);
    std::swap(a, b);
  }
  // Has to run before ConvertToSI changes a and b in place: the cache holds user units.
  if (CacheAnswers(ice, lower, higher, a, b)) {
    ErrorNumber = pending.number;
    pending.Restore();
    return;
  }
  ConvertToSI(lower, a);
  ConvertToSI(higher, b);
  TSteamWorkState w;
  w.ice = ice != 0;
  const bool molar = MolarUnits(UnitSettings);
  // Molar h, u, s and v become per-mass values: with a molar mass near 18, 36000 kJ/kmol gives
  // about 2000 kJ/kg.
  w.q[static_cast<size_t>(lower)] = molar && IsSpecific(lower) ? a / kWaterMolarMass : a;
  w.q[static_cast<size_t>(higher)] = molar && IsSpecific(higher) ? b / kWaterMolarMass : b;
  bool reports217 = false;
  const TPairSolver solver = SolverOf(lower, higher, reports217);
  RunSolver(solver, w, lower, higher);
  // A state that is not a number is no answer, whatever the solver said.
  if (ErrorNumber <= 0) {
    for (Extended q : w.q) {
      if (!std::isfinite(q)) {
        RaiseError(kErrNotConvergedProperty);
        break;
      }
    }
  }
  if (ErrorNumber > 0) {
    if (ErrorNumber == kErrNotConvergedProperty && reports217) {
      // Replaces the general message with one that names both givens; they are read from w in SI
      // per mass, so GivenValueText turns them back.
      RaiseError(kErrSteamNotConvergedWith, KindLetter(lower), GivenValueText(lower, w.q[static_cast<size_t>(lower)]),
                 KindLetter(higher));
      SetMessageParam(4, GivenValueText(higher, w.q[static_cast<size_t>(higher)]));
    }
    // Entry 10 becomes 999 as well, so the failed state is not reused, and slots that read the
    // cache return 999.
    SteamStateCache.fill(999);
    pending.Restore();
    return;
  }
  for (int32_t kind = pkTemperature; kind <= pkVolume; ++kind) {
    Extended value = w.q[static_cast<size_t>(kind)];
    ConvertFromSI(kind, value);
    if (molar && IsSpecific(kind)) value *= kWaterMolarMass;
    SteamStateCache[static_cast<size_t>(kind)] = value;
  }
  // Quality stays outside the loop because it has no unit or basis to convert.
  SteamStateCache[pkQuality] = w.q[pkQuality];
  SteamStateCache[kSteamCacheValid] = -1;
  SteamStateCache[kSteamCacheIce] = ice;
  pending.Restore();
}

}  // namespace ombrel
