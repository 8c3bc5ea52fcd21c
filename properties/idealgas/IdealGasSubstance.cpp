// Air's constructor and heat capacity, the reference offsets, the constant slots
// and the state slots of every ideal gas with their temperature solvers.
#include "properties/idealgas/IdealGasSubstance.h"

#include <cmath>
#include <memory>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/UnitSettings.h"
#include "core/WarningsList.h"
#include "properties/PropertyGuards.h"

namespace ombrel {

namespace {

// The solvers stop after this many secant steps (26 evaluations past the first two points).
constexpr int32_t kSolverSteps = 25;
// Absolute step in T that ends the enthalpy search. The energy and entropy searches test the
// residual instead, against the next constant.
constexpr Extended kTemperatureTolerance = 1E-7L;
constexpr Extended kResidualTolerance = 1E-10L;

// Kinds outside 1..7 give an empty text, so the fixed array is not read past its end.
const char* KindLetter(int32_t kind) {
  static const char* const kLetters[] = {"", "T", "P", "h", "u", "s", "v", "x"};
  return kind >= 1 && kind <= 7 ? kLetters[kind] : "";
}

// A given value as messages show it: in the user's units with the unit's label.
std::string GivenValueText(int32_t kind, Extended siValue) {
  // siValue is a copy, so the conversion in place leaves the caller's SI value as it was.
  TUnitsFlag flag(1);
  ConvertFromSI(kind, siValue);
  std::string text = FormatValue({fkAutomatic, static_cast<int16_t>(AutoFormatDigits)}, siValue);
  const std::string label = UnitLabel(kind);
  return label.empty() ? text : text + " " + label;
}

}  // namespace

// The constants are entered per kmol and SetReferenceOffsets comes after them, since it scales
// them and reads TRef, HRef and SRef. On a mass basis 8702.525767 / 28.9669 makes HRef 300.43,
// RGas becomes 0.28703 and CpGuess 1.00114.
std::unique_ptr<TSubstance> TIdealGasSubstance::Init(int32_t) {
  auto air = std::make_unique<TIdealGasSubstance>();
  air->GasCode = gcAir;
  LoadIdealGasData(gcAir, air->GasData);
  air->PlotTMin = 273.15L;
  air->PlotTMax = 3000;
  air->RGas = 8.31434L;
  air->TRef = 300;
  air->PRef = 101.325L;
  air->GasMolarMass = 28.9669L;
  air->HRef = 8702.525767L;
  air->SRef = 165.157677L;
  air->CpGuess = 29;
  air->SetReferenceOffsets();
  air->DipoleMoment = 0;
  return air;
}

// Copies the base's fields, then the TIdealGasFields part as one assignment, so a field added to
// that struct is carried over without a change here. From a substance that is not an ideal gas the
// base's fields alone are taken.
void TIdealGasSubstance::TakeFieldsOf(const TSubstance& other) {
  TSubstance::TakeFieldsOf(other);
  if (const auto* gas = dynamic_cast<const TIdealGasSubstance*>(&other))
    static_cast<TIdealGasFields&>(*this) = static_cast<const TIdealGasFields&>(*gas);
}

// The division is done in place, so a second call on the same constants would divide them by the
// molar mass again. It has to precede the offsets, which must be in the same basis as the values
// IdealEnthalpy and IdealEntropy0 return.
void TIdealGasSubstance::SetReferenceOffsets() {
  if (!MolarUnits(UnitSettings)) {
    RGas /= GasMolarMass;
    CpGuess /= GasMolarMass;
    HRef /= GasMolarMass;
    SRef /= GasMolarMass;
  }
  TUnitsFlag flag(0);
  Quiet = 0;
  // IdealEnthalpy adds HOffset to its own result, so the offset is zeroed first; otherwise an old
  // one would be counted in the new. SOffset is treated the same way below.
  HOffset = 0;
  HOffset = HRef - IdealEnthalpy(TRef);
  SOffset = 0;
  SOffset = SRef - IdealEntropy0(TRef);
  // Left set: the compiler's test call clears it, other owners clear it before use.
  Quiet = 1;
}

std::string TIdealGasSubstance::WarningName() const { return GasData ? GasData->Formula : std::string(); }

void TIdealGasSubstance::WarnOutOfRange(const std::string& text) const {
  if (Quiet || !Preferences.DisplayWarnings) return;
  WarningsLinks.add(text, false);
}

// Air: the heat capacity of the published fit integrated in closed form, per kg.
Extended AirEnthalpyPerKg(Extended t) {
  // The closed form divides by t and takes its root and logarithm, which fail at 0 and below.
  // Under 10 K a small finite value is returned instead: -5 gives 0.005.
  if (t < 10) return std::fabs(t) * 0.001L;
  const Extended root = std::sqrt(t);
  return -18101000 / (2 * t * t) + 853030 / t - 236360 / root - 6447.8L * std::log(t) + 300.72L * root -
         0.13861L * t + 3.4807E-5L * t * t;
}

// The fit is per kg while Air's constants start per kmol, so here the molar basis is the one that
// needs a factor. HOffset is already in the object's basis and is added after the scaling. Outside
// the range the value is still returned, with a warning.
Extended TIdealGasSubstance::IdealEnthalpy(Extended t) {
  Extended h = AirEnthalpyPerKg(t);
  if (MolarUnits(UnitSettings)) h *= GasMolarMass;
  if (t < 100 || t > 3500) WarnOutOfRange("Air" + GetMessageText(kMsgCorrelationRange) + "100<T<3500 K");
  return h + HOffset;
}

// The terms are those of AirEnthalpyPerKg with the heat capacity divided by t before integration,
// so the coefficients of both belong together: 236360 there is twice 118180 here, and 3.4807E-5 is
// half of 6.9614E-5. Changing one function alone would make h and s disagree.
Extended TIdealGasSubstance::IdealEntropy0(Extended t) {
  Extended s;
  if (t < 10) {
    s = std::fabs(t) * 0.001L;
  } else {
    const Extended root = std::sqrt(t);
    s = -18101000 / (3 * t * t * t) + 853030 / (2 * t * t) - 118180 / (1.5L * t * root) + 6447.8L / t -
        300.72L / root - 0.13861L * std::log(t) + 6.9614E-5L * t;
  }
  if (MolarUnits(UnitSettings)) s *= GasMolarMass;
  if ((t < 100 || t > 3500) && ErrorNumber == 0)
    WarnOutOfRange("Air" + GetMessageText(kMsgCorrelationRange) + "100<T<3500");
  return s + SOffset;
}

// Constants.

Extended TIdealGasSubstance::isIdealGas() { return 1; }

Extended TIdealGasSubstance::MolarMass() { return GasMolarMass; }

Extended ConstantInUserUnits(int32_t kind, Extended value) {
  TUnitsFlag flag(1);
  ConvertFromSI(kind, value);
  return value;
}

// A missing record and a critical temperature near 0 both count as not available; a user gas file
// without critical data leaves 0 in the record.
Extended TIdealGasSubstance::T_crit() {
  if (!GasData || GasData->TCrit < 0.001L) {
    RaiseError(kErrPropertiesNotAvailable, "Critical");
    return kPropertyFailValue;
  }
  return ConstantInUserUnits(qkTemperature, GasData->TCrit);
}

Extended TIdealGasSubstance::P_crit() {
  if (!GasData) return kPropertyFailValue;
  Extended p = GasData->PCrit;
  if (p < 0.001L) {
    RaiseError(kErrPropertiesNotAvailable, "Critical");
    return p;
  }
  return ConstantInUserUnits(qkPressure, p);
}

Extended TIdealGasSubstance::v_crit() {
  if (!GasData || GasData->VCrit < 1E-9L) {
    RaiseError(kErrPropertiesNotAvailable, "Critical");
    return kPropertyFailValue;
  }
  return ConstantInUserUnits(qkVolume, GasData->VCrit);
}

// 0 is a valid answer, which Air gives; a negative value marks a gas without data.
Extended TIdealGasSubstance::Dipole() {
  if (DipoleMoment >= 0) return DipoleMoment;
  RaiseError(kErrDataNotAvailable, "Dipole");
  return kPropertyFailValue;
}

Extended TIdealGasSubstance::Quality(const TPropertyInputs&) {
  RaiseError(kErrQualityIdealGas);
  return 1;
}

// The temperature solvers.

namespace {

// The secant search of the temperature solvers from t0 and 1.01 t0. It stops
// when the residual is below its tolerance (byResidual) or the step below the
// temperature tolerance, after 26 steps, or on an error; `t` is the last
// estimate. False when the steps ran out.
template <class Residual, class Limit>
bool SecantSearch(Extended t0, Extended& t, bool byResidual, Residual residual, Limit limit) {
  // The first point goes into the secant state without a convergence test, and the loop starts
  // from the second. An error counts as an end, not as lack of convergence, so callers must look
  // at ErrorNumber before they use t.
  TSecantState state;
  state.previousX = t0;
  state.previousF = residual(t0);
  t = t0;
  if (ErrorNumber > 0) return true;
  Extended x = 1.01L * t0;
  for (int32_t step = 1;; ++step) {
    Extended f = residual(x);
    // Set before the residual test, so that on convergence the caller gets the very point whose
    // residual was small and not the next estimate.
    t = x;
    if (ErrorNumber > 0 || (byResidual && std::fabs(f) < kResidualTolerance)) return true;
    const Extended before = x;
    SecantStep(step, x, f, state);
    // The limit acts before the step is measured and before the next evaluation, so the residual
    // function never sees an estimate the limit would have replaced.
    limit(x);
    t = x;
    if (ErrorNumber > 0 || (!byResidual && std::fabs(x - before) < kTemperatureTolerance)) return true;
    // Tested after the step: with 25 allowed, step 26 is still carried out and then ends the
    // search as not converged.
    if (step > kSolverSteps) return false;
  }
}

void NoLimit(Extended&) {}

}  // namespace

// Whatever is not enthalpy is solved as internal energy, so callers must pass one of these two
// kinds.
Extended TIdealGasSubstance::TemperatureOfCaloric(int32_t kind, Extended value) {
  return kind == pkEnthalpy ? SolveFromEnthalpy(value) : SolveFromEnergy(value);
}

// The first guess inverts a straight line through HRef at TRef with slope CpGuess. For Air per kg
// and h = 500 it is (500 - 300.43) / 1.00114 + 300 = 499.3 K, and the second point 504.3 K.
Extended TIdealGasSubstance::SolveFromEnthalpy(Extended h) {
  Extended t;
  if (!SecantSearch((h - HRef) / CpGuess + TRef, t, false, [&](Extended x) { return h - EnthalpyAt(x); }, NoLimit))
    ReportNotConverged(pkEnthalpy, h, 0, 0);
  return t;
}

Extended TIdealGasSubstance::SolveFromEnergy(Extended u) {
  Extended t;
  // As u = h - R T, the line passes through HRef - RGas TRef at TRef and its slope is CpGuess -
  // RGas. For Air per kg and u = 300 that is (300 - 214.32) / 0.71411 + 300, about 420 K.
  const Extended t0 = (u - (HRef - RGas * TRef)) / (CpGuess - RGas) + TRef;
  if (!SecantSearch(t0, t, true, [&](Extended x) { return u - (EnthalpyAt(x) - RGas * x); }, NoLimit))
    ReportNotConverged(pkIntEnergy, u, 0, 0);
  return t;
}

Extended TIdealGasSubstance::SolveFromPressureEntropy(Extended p, Extended s) {
  if (p < 0) {
    RaiseError(kErrLogarithm);
    return kPropertyFailValue;
  }
  // Solves s - SRef = CpGuess ln(T/TRef) - RGas ln(p/PRef) for T, as if the heat capacity were
  // constant. For Air per kg at s = SRef and ten times PRef the exponent is 0.28703 * 2.3026 /
  // 1.00114 = 0.660, which starts the search at about 580 K.
  const Extended t0 = TRef * std::exp((RGas * SafeLn(p / PRef) + s - SRef) / CpGuess);
  if (ErrorNumber > 0) return kPropertyFailValue;
  // The entropy of a gas grows without bound with T: far estimates are pulled back.
  auto limit = [](Extended& x) {
    // Under 10 K Air's entropy is the small substitute value and not the fit, so its slope would
    // mislead the next step. Such an estimate, a negative one included, restarts at 100 K, where
    // Air's range begins.
    if (x < 10) {
      x = 100;
    } else if (x > 5000) {
      x = 10000;
    }
  };
  Extended t;
  if (!SecantSearch(t0, t, true, [&](Extended x) { return s - EntropyAt(x, p); }, limit))
    ReportNotConverged(pkPressure, p, pkEntropy, s);
  return t;
}

Extended TIdealGasSubstance::SolveFromEntropyVolume(Extended s, Extended v) {
  // The volume at TRef and PRef, against which v is measured: for Air per kg 0.28703 * 300 /
  // 101.325 = 0.850. With half that volume and s = SRef the guess below is 300 * exp(0.28703 *
  // 0.6931 / 0.71411), about 396 K.
  const Extended vr = RGas * TRef / PRef;
  const Extended t0 = TRef * std::exp((s - SRef - RGas * SafeLn(v / vr)) / (CpGuess - RGas));
  if (ErrorNumber > 0) return kPropertyFailValue;
  Extended t;
  // At fixed volume the pressure changes with the trial temperature, so it is formed anew from x
  // in each evaluation before the entropy is taken.
  if (!SecantSearch(t0, t, true, [&](Extended x) { return s - EntropyAt(x, RGas * x / v); }, NoLimit))
    ReportNotConverged(pkEntropy, s, pkVolume, v);
  return t;
}

void TIdealGasSubstance::ReportNotConverged(int32_t kindA, Extended a, int32_t kindB, Extended b) const {
  // An error raised during the search says more than the lack of convergence and is kept.
  if (ErrorNumber > 0) return;
  RaiseError(kErrNotConvergedProperty, KindLetter(kindA), GivenValueText(kindA, a));
  // The first kind and value travel with RaiseError; a solver with two given properties adds the
  // second pair as parameters 3 and 4. kindB = 0 marks a solver with one.
  if (kindB != 0) {
    SetMessageParam(3, KindLetter(kindB));
    SetMessageParam(4, GivenValueText(kindB, b));
  }
}

// Stops the enthalpy and energy searches, which have no limit on their estimates: an estimate
// below 0 K raises the error here, and SecantSearch ends at its next look at ErrorNumber.
Extended TIdealGasSubstance::EnthalpyAt(Extended t) {
  if (t < 0) {
    RaiseError(kErrNegativeTemperature);
    return kPropertyFailValue;
  }
  return IdealEnthalpy(t);
}

Extended TIdealGasSubstance::EntropyAt(Extended t, Extended p) {
  // IdealEntropy0 holds at PRef, and the logarithm carries it to p. Air per kg at 300 K and twice
  // PRef gives 5.7016 - 0.28703 * 0.6931 = 5.503.
  const Extended s0 = IdealEntropy0(t);
  return s0 - RGas * SafeLn(p / PRef);
}

// The state slots.

namespace {

// One bit per kind lets a pair be compared in either order: with T as 1 and P as 2, both (T,P) and
// (P,T) give 2 + 4 = 6.
constexpr uint32_t Bit(int32_t kind) { return 1u << kind; }
constexpr uint32_t kTP = Bit(pkTemperature) | Bit(pkPressure);
constexpr uint32_t kTS = Bit(pkTemperature) | Bit(pkEntropy);
constexpr uint32_t kTV = Bit(pkTemperature) | Bit(pkVolume);
constexpr uint32_t kPS = Bit(pkPressure) | Bit(pkEntropy);
constexpr uint32_t kPV = Bit(pkPressure) | Bit(pkVolume);
constexpr uint32_t kSV = Bit(pkEntropy) | Bit(pkVolume);

using TKindRule = TIdealGasKindRule;

constexpr TKindRule kTake{};
constexpr TKindRule kCaloric{0, 0, true};
constexpr TKindRule kIncorrect{kErrIncorrectVariable};
constexpr TKindRule kTooMany{kErrTooManyIdealGasInputs};
constexpr TKindRule kNoQuality{kErrQualityIdealGas};

// Columns: no kind, T, P, h, u, s, v, x.
constexpr TTwoInputRules kTemperatureRules = {
    kIncorrect, TKindRule{kErrIncorrectVariable, kHelpPropertyFunction},
    kTake,      TKindRule{kErrTooManyIdealGasInputs, kHelpPropertyFunction},
    TKindRule{kErrTooManyIdealGasInputs, kHelpPropertyFunction},
    kTake,      kTake,
    kNoQuality};
constexpr TTwoInputRules kPressureRules = {kIncorrect, kTake, kIncorrect, kCaloric, kCaloric, kTake, kTake, kNoQuality};
// T or u alone already fixes the enthalpy of an ideal gas, so beside a second property they are
// one input too many. The table for internal energy mirrors this with h in place of u.
constexpr TTwoInputRules kEnthalpyRules = {kIncorrect, kTooMany, kTake, kIncorrect, kTooMany, kTake, kTake, kNoQuality};
constexpr TTwoInputRules kIntEnergyRules = {kIncorrect, kTooMany, kTake, kTooMany, kIncorrect, kTake, kTake, kNoQuality};
// Entropy depends on pressure as well as T, so h and u are welcome here as another way to give T.
// A pair such as T and h passes the table and is refused in ReadTwoInputs, since both end up as T.
constexpr TTwoInputRules kEntropyRules = {kIncorrect, kTake, kTake, kCaloric, kCaloric, kIncorrect, kTake, kNoQuality};
constexpr TTwoInputRules kVolumeRules = {kIncorrect, kTake, kTake, kCaloric, kCaloric, kTake, kIncorrect, kNoQuality};

}  // namespace

// A state given by two properties, converted to SI and sorted by the slot's
// rules, h or u turned into T; errors of the rules, or 107 when the two do not
// name two different properties. Quiet: the kinds are checked, nothing solved.
bool TIdealGasSubstance::ReadTwoInputs(const TPropertyInputs& in, const TTwoInputRules& rules,
                                       TIdealGasState& st) {
  st = TIdealGasState{};
  for (size_t i = 0; i < 2; ++i) {
    const int32_t kind = InputKinds[i];
    const TKindRule rule = kind >= 0 && kind < static_cast<int32_t>(rules.size()) ? rules[static_cast<size_t>(kind)]
                                                                                   : kIncorrect;
    if (rule.error != 0) {
      RaiseError(rule.error);
      if (rule.help != 0) ErrorHelpContext = rule.help;
      return false;
    }
    Extended value = in[i];
    ConvertToSI(kind, value);
    int32_t stored = kind;
    if (rule.caloric) {
      stored = pkTemperature;
      // A quiet call skips the solver and leaves h or u in value; that does no harm, because
      // StateOfCall then returns false and the state is not used.
      if (!Quiet) value = TemperatureOfCaloric(kind, value);
      if (ErrorNumber > 0) return false;
    }
    // Compares the stored kinds, so it catches T given with h, and h with u, as well as the same
    // kind twice.
    if (st.kinds & Bit(stored)) {
      RaiseError(kErrInsufficientInputs);
      return false;
    }
    st.kinds |= Bit(stored);
    switch (stored) {
      case pkTemperature: st.t = value; break;
      case pkPressure: st.p = value; break;
      case pkEntropy: st.s = value; break;
      // Volume is what remains: the tables refuse quality and kind 0, and turn h and u into T.
      default: st.v = value; break;
    }
  }
  return true;
}

// Completes a two-input state with its temperature and pressure.
void TIdealGasSubstance::CompleteState(TIdealGasState& st) {
  // The six cases are all pairs of T, P, s and v, and a successful ReadTwoInputs leaves exactly
  // one such pair. The T and s case is EntropyAt solved for pressure: s equal to IdealEntropy0(T)
  // gives PRef.
  switch (st.kinds) {
    case kTP: break;
    case kTS: st.p = PRef * std::exp((IdealEntropy0(st.t) - st.s) / RGas); break;
    case kTV: st.p = RGas * st.t / st.v; break;
    case kPV: st.t = st.p * st.v / RGas; break;
    case kPS: st.t = SolveFromPressureEntropy(st.p, st.s); break;
    case kSV:
      st.t = SolveFromEntropyVolume(st.s, st.v);
      st.p = RGas * st.t / st.v;
      break;
    default: break;
  }
}

// What the state slots share: the call's state from its inputs by `rules`, or
// false when the slot has nothing to compute (an error, or the quiet call).
bool TIdealGasSubstance::StateOfCall(const TPropertyInputs& in, const TTwoInputRules& rules,
                                     TIdealGasState& st) {
  // The inputs are read before Quiet is tested, so that a quiet call still reports kinds the slot
  // does not take.
  if (!ReadTwoInputs(in, rules, st) || Quiet) return false;
  CompleteState(st);
  return ErrorNumber <= 0;
}

namespace {

// The result of a state slot in the user's units; -999 after an error.
Extended Result(int32_t kind, Extended value) {
  // The argument is evaluated before this test, so an error raised while the value was computed is
  // caught too.
  if (ErrorNumber > 0) return kPropertyFailValue;
  ConvertFromSI(kind, value);
  return value;
}

}  // namespace

// One given property is enough if it is h or u, as each depends on T alone; the others need a
// partner. With two, the state is completed by the shared path and its T returned.
Extended TIdealGasSubstance::Temperature(const TPropertyInputs& in) {
  if (ErrorNumber > 0) return kPropertyFailValue;
  if (InputCount == 1) {
    const int32_t kind = InputKinds[0];
    switch (kind) {
      case pkEnthalpy:
      case pkIntEnergy: {
        if (Quiet) return kPropertyFailValue;
        Extended value = in[0];
        ConvertToSI(kind, value);
        return Result(qkTemperature, TemperatureOfCaloric(kind, value));
      }
      case pkPressure: RaiseError(kErrTemperatureGivenOnly, "pressure"); break;
      case pkEntropy: RaiseError(kErrTemperatureGivenOnly, "entropy"); break;
      case pkVolume: RaiseError(kErrTemperatureGivenOnly, "volume"); break;
      case pkQuality: RaiseError(kErrQualityIdealGas); break;
      default: RaiseError(kErrIncorrectVariable); break;
    }
    return kPropertyFailValue;
  }
  if (InputCount != 2) {
    RaiseError(kErrTooManyIdealGasInputs);
    return kPropertyFailValue;
  }
  TIdealGasState st;
  if (!StateOfCall(in, kTemperatureRules, st)) return kPropertyFailValue;
  return Result(qkTemperature, st.t);
}

// Pressure and Volume take exactly two given properties (201 otherwise).
bool TIdealGasSubstance::StateOfTwoInputCall(const TPropertyInputs& in, const TTwoInputRules& rules,
                                             TIdealGasState& st) {
  if (ErrorNumber > 0) return false;
  if (InputCount != 2) {
    RaiseError(kErrTwoInputsNeeded);
    ErrorHelpContext = kHelpPropertyFunction;
    return false;
  }
  return StateOfCall(in, rules, st);
}

Extended TIdealGasSubstance::Pressure(const TPropertyInputs& in) {
  TIdealGasState st;
  if (!StateOfTwoInputCall(in, kPressureRules, st)) return kPropertyFailValue;
  return Result(qkPressure, st.p);
}

// Enthalpy and internal energy: given alone, T or the other of the two is
// taken (the other through its solver), the rest refused with these numbers.
struct TIdealGasCaloricRules {
  int32_t otherKind;
  int32_t pressureError, entropyError, volumeError;
  // The table for a call with two given properties; the error numbers above serve calls with one.
  const TTwoInputRules* twoInputs;
};

namespace {

constexpr TIdealGasCaloricRules kEnthalpyCaloric{pkIntEnergy, kErrEnthalpyGivenPressure, kErrEnthalpyGivenEntropy,
                                         kErrEnthalpyGivenVolume, &kEnthalpyRules};
constexpr TIdealGasCaloricRules kIntEnergyCaloric{pkEnthalpy, kErrEnergyGivenPressure, kErrEnergyGivenEntropy,
                                          kErrEnergyGivenVolume, &kIntEnergyRules};

}  // namespace

// The temperature [K] of a call of Enthalpy or IntEnergy; false when the slot
// has nothing to compute (an error, or the quiet call).
bool TIdealGasSubstance::CaloricTemperature(const TPropertyInputs& in, const TIdealGasCaloricRules& rules,
                                            Extended& t) {
  if (ErrorNumber > 0) return false;
  if (InputCount == 2) {
    TIdealGasState st;
    if (!StateOfCall(in, *rules.twoInputs, st)) return false;
    // The second property has done its work in finding T; h and u do not depend on pressure, so
    // the rest of the state is dropped.
    t = st.t;
    return true;
  }
  if (InputCount != 1) {
    RaiseError(kErrTooManyIdealGasInputs);
    return false;
  }
  const int32_t kind = InputKinds[0];
  if (kind == pkTemperature || kind == rules.otherKind) {
    t = in[0];
    ConvertToSI(kind, t);
    // Tested after conversion, so -10 C passes as 263.15 K and -300 C is refused as -26.85 K. It
    // stands before the quiet return, so a quiet call reports it as well.
    if (kind == pkTemperature && t < 0) {
      RaiseError(kErrNegativeTemperature);
      return false;
    }
    if (Quiet) return false;
    if (kind == rules.otherKind) t = TemperatureOfCaloric(kind, t);
    return ErrorNumber <= 0;
  }
  switch (kind) {
    case pkPressure: RaiseError(rules.pressureError); break;
    case pkEntropy: RaiseError(rules.entropyError); break;
    case pkVolume: RaiseError(rules.volumeError); break;
    case pkQuality: RaiseError(kErrQualityIdealGas); break;
    default: RaiseError(kErrIncorrectVariable); break;
  }
  return false;
}

Extended TIdealGasSubstance::Enthalpy(const TPropertyInputs& in) {
  Extended t = 0;
  if (!CaloricTemperature(in, kEnthalpyCaloric, t)) return kPropertyFailValue;
  return Result(qkEnthalpy, IdealEnthalpy(t));
}

Extended TIdealGasSubstance::IntEnergy(const TPropertyInputs& in) {
  Extended t = 0;
  if (!CaloricTemperature(in, kIntEnergyCaloric, t)) return kPropertyFailValue;
  // u = h - R T in the object's basis; Air per kg at 300 K gives 300.43 - 86.11 = 214.32.
  return Result(qkInternalEnergy, IdealEnthalpy(t) - RGas * t);
}

Extended TIdealGasSubstance::Entropy(const TPropertyInputs& in) {
  if (ErrorNumber > 0) return kPropertyFailValue;
  if (InputCount == 1) {
    RaiseError(kErrInsufficientInputs);
    return kPropertyFailValue;
  }
  if (InputCount != 2) {
    RaiseError(kErrTooManyIdealGasInputs);
    return kPropertyFailValue;
  }
  TIdealGasState st;
  if (!StateOfCall(in, kEntropyRules, st)) return kPropertyFailValue;
  // Whichever pair was given, CompleteState has supplied both T and P by now.
  return Result(qkEntropy, EntropyAt(st.t, st.p));
}

Extended TIdealGasSubstance::Volume(const TPropertyInputs& in) {
  TIdealGasState st;
  if (!StateOfTwoInputCall(in, kVolumeRules, st)) return kPropertyFailValue;
  // Volume itself is not taken as an input here, so the ideal-gas law is applied to the completed
  // T and P.
  return Result(qkVolume, RGas * st.t / st.p);
}

}  // namespace ombrel
