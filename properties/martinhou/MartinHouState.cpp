/*
 * Turns a request for one property from two given ones into a full state, kept for reuse by later
 * calls. The request is checked, ordered by kind and compared with the kept state; if that does
 * not serve, the inputs go to English units and on to the solver for their pair. The solver fills
 * the shared work state, which is converted back in place and copied to the kept state. The
 * fluid's coefficients must have been made current before the call, and a failed solve leaves the
 * kept state as it was.
 */
#include "properties/martinhou/MartinHouState.h"

#include <string>
#include <utility>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "core/WarningsList.h"
#include "properties/martinhou/MartinHouSolvers.h"

namespace ombrel {

std::array<Extended, 12> MartinHouLastState = [] {
  std::array<Extended, 12> state{};
  state.fill(UnsetValue);
  return state;
}();
int32_t MartinHouLastFluid = 0;

namespace {

TMartinHouStateRec& W = MartinHouWorkState;

const char* KindLetter(int32_t kind) {
  static const char* const kLetters[] = {"", "T", "P", "h", "u", "s", "v", "x"};
  return kind >= 1 && kind <= 7 ? kLetters[kind] : "";
}

// A given value as message 217 names it: in the user's units with the label;
// a quality alone.
std::string GivenValueText(int32_t kind, Extended value) {
  std::string text = FormatValue({fkAutomatic, static_cast<int16_t>(AutoFormatDigits)}, value);
  if (kind == pkQuality) return text;
  return text + " " + UnitLabel(kind);
}

// The default also catches quality, so a kind outside 1 to 7 would silently address W.x; callers
// stay within that range.
Extended& WorkField(int32_t kind) {
  switch (kind) {
    case pkTemperature: return W.T;
    case pkPressure: return W.P;
    case pkEnthalpy: return W.h;
    case pkIntEnergy: return W.u;
    case pkEntropy: return W.s;
    case pkVolume: return W.v;
    default: return W.x;
  }
}

// Runs the pair's solver; false for the pairs whose failure to converge keeps
// its 210 (P, h) or that have no solver.
bool RunSolver(int32_t kind1, int32_t kind2, TMartinHouPair& in) {
  // The two kinds form a two-digit key, T (1) with v (6) giving 16. This relies on the smaller
  // kind coming first, as a swapped pair such as 61 matches no case.
  switch (kind1 * 10 + kind2) {
    case 12: in.IsBlend ? MHSolveTPBlend(in) : MHSolveTP(in); return true;
    case 13: MHSolveTH(in); return true;
    case 14: MHSolveTU(in); return true;
    case 15: MHSolveTS(in); return true;
    case 16: MHSolveTV(in); return true;
    case 17: MHSolveTX(in); return true;
    case 23: in.IsBlend ? MHSolvePHBlend(in) : MHSolvePH(in); return false;
    case 24: MHSolvePU(in); return true;
    case 25: MHSolvePS(in); return true;
    case 26: MHSolvePV(in); return true;
    case 27: MHSolvePX(in); return true;
    case 35: MHSolveHS(in, false); return true;
    case 36: MHSolveHV(in, false); return true;
    case 37: MHSolveHX(in); return true;
    case 45: MHSolveHS(in, true); return true;
    case 46: MHSolveHV(in, true); return true;
    case 47: MHSolveUX(in); return true;
    case 56: MHSolveSV(in); return true;
    case 57: MHSolveSX(in); return true;
    case 67: MHSolveVX(in); return true;
    default: RaiseError(kErrPairUnavailable); return false;  // (h, u)
  }
}

// The message's parameters have to be set before the call, because the text is fetched here.
void AddMartinHouWarning(int32_t message) {
  ErrorText = GetMessageText(message);
  WarningsLinks.add(ErrorText, false);
}

}  // namespace

void MHStoreVolumeAndPsat(Extended T, Extended P) {
  W.P = P;
  for (size_t k = 1; k <= 10; ++k) MartinHouLastState[k] = UnsetValue;
  MartinHouLastState[pkVolume] = MartinHouVolumeAt(T, P);
  MartinHouLastState[8] = T >= MHCoef(mhTc) ? 9.99E99L : MartinHouPsat(T);
}

void MartinHouState(const TMartinHouRequest& rq) {
  if (rq.InputCount != 2) {
    RaiseError(rq.Kind1 == 0 ? kErrPropertyIndicator : kErrTwoInputsNeeded);
    ErrorHelpContext = kHelpPropertyFunction;
    return;
  }
  if (rq.Kind1 == rq.Kind2) {
    RaiseError(kErrSameInputKinds);
    return;
  }
  if (rq.Kind1 == rq.Wanted || rq.Kind2 == rq.Wanted) {
    RaiseError(kErrInputIsWanted);
    ErrorHelpContext = kHelpPropertyFunction;
    return;
  }
  // The test call ends after the checks, so the kept state still holds whatever was there before.
  if (rq.Quiet) return;

  int32_t kind1 = rq.Kind1, kind2 = rq.Kind2;
  Extended value1 = rq.Value1, value2 = rq.Value2;
  if (kind1 > kind2) {
    std::swap(kind1, kind2);
    // The values must move with their kinds, or the solver would read a pressure as a temperature.
    std::swap(value1, value2);
  }
  if (rq.Wanted >= kMartinHouWantViscosity) {
    MHStoreVolumeAndPsat(value1, value2);
    // No real fluid carries this number, so the next ordinary request cannot mistake the partly
    // filled entries for a state.
    MartinHouLastFluid = kMartinHouTransportFluid;
    return;
  }
  // Moist-air kinds and unknown ones reach no solver.
  if (kind1 < pkTemperature || kind2 > pkQuality) {
    RaiseError(kErrPairUnavailable);
    return;
  }
  // T and P are never matched, since inside the dome one such pair belongs to every quality from 0
  // to 1. A kept state with negative quality, such as liquid at -100, is solved again, so its
  // warning is also posted again.
  if (MartinHouLastFluid == MartinHouFluidNo && SameValue(value1, MartinHouLastState[static_cast<size_t>(kind1)]) &&
      SameValue(value2, MartinHouLastState[static_cast<size_t>(kind2)]) &&
      !(kind1 == pkTemperature && kind2 == pkPressure) && !(MartinHouLastState[pkQuality] < 0))
    return;

  // The conversion works in place and a solver may rewrite its pair, so the message below needs
  // copies of what the user typed.
  const Extended userValue1 = value1, userValue2 = value2;
  ConvertToEnglish(kind1, value1, rq.MolarMass);
  ConvertToEnglish(kind2, value2, rq.MolarMass);
  // A temperature below absolute zero or a negative pressure (143, 144) is
  // no state: the solvers would clear the error and compute one anyway.
  if (ErrorNumber > 0) return;

  TMartinHouPair in{value1, value2, rq.IsBlend != 0, rq.TableIndex};
  const bool namesInputs = RunSolver(kind1, kind2, in);
  if (namesInputs && ErrorNumber == kErrNotConvergedProperty) {
    RaiseError(kErrNotConvergedInputs, KindLetter(kind1), GivenValueText(kind1, userValue1), KindLetter(kind2));
    SetMessageParam(4, GivenValueText(kind2, userValue2));
  }
  if (ErrorNumber > 0) return;

  ConvertFromEnglish(pkTemperature, W.T, rq.MolarMass);
  // The limit is in psia, so this has to run before the loop below converts W.P to the user's
  // units.
  if (rq.PressureLimit > 0 && W.P > rq.PressureLimit && Preferences.DisplayWarnings) {
    SetMessageParam(1, "0 to " + FormatValue({fkAutomatic, 4}, rq.PressureLimit) + " [psia]");
    AddMartinHouWarning(kMsgPressureRange);
  }
  // Quality needs no conversion and is left out. From here on the work state is no longer in
  // English units.
  for (int32_t kind = pkPressure; kind <= pkVolume; ++kind) ConvertFromEnglish(kind, WorkField(kind), rq.MolarMass);
  for (int32_t kind = pkTemperature; kind <= pkQuality; ++kind)
    MartinHouLastState[static_cast<size_t>(kind)] = WorkField(kind);
  MartinHouLastFluid = MartinHouFluidNo;

  if (W.x == -100 && ErrorNumber <= 0 && !rq.Quiet && Preferences.DisplayWarnings) {
    SetMessageParam(1, MartinHouFluidName(MartinHouFluidNo));
    AddMartinHouWarning(kMsgSubcooledEstimate);
    ClearError();
  }
}

// Entry 7 may keep an old quality: two different kinds always include one from 1 to 6, and that
// one no longer matches.
void ResetMartinHouLastState() {
  for (size_t k = 1; k <= 6; ++k) MartinHouLastState[k] = -999;
}

void ClearMartinHouLastState() {
  for (size_t k = 1; k <= 10; ++k) MartinHouLastState[k] = UnsetValue;
}

}  // namespace ombrel
