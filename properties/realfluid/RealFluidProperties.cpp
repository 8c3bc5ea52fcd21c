// The state slots of the real fluids and the derived properties, which are
// differences of neighbouring states in the user's units.
// Members of TRealFluid (properties/realfluid/RealFluid.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Puts T and P as the object's input kinds and restores the kinds and the
// state record of the user's state on every way out.
class TNeighbourStates {
 public:
  // The initialisers copy the user's kinds and count before the body overwrites them. The second
  // kind is a parameter because CalcCv steps at constant volume, the other callers at constant
  // pressure.
  TNeighbourStates(TRealFluid& fluid, const std::array<Extended, 12>& saved, int32_t kind2)
      : fluid_(fluid), saved_(saved), kinds_(fluid.InputKinds), count_(fluid.InputCount) {
    fluid.InputKinds = {pkTemperature, kind2, 0};
    fluid.InputCount = 2;
  }
  // Runs after the caller's return expression is evaluated, so a difference can still read the
  // neighbours' slots before the user's record goes back.
  ~TNeighbourStates() {
    fluid_.InputKinds = kinds_;
    fluid_.InputCount = count_;
    RealFluidStateValues = saved_;
  }
  TNeighbourStates(const TNeighbourStates&) = delete;
  TNeighbourStates& operator=(const TNeighbourStates&) = delete;

 private:
  TRealFluid& fluid_;
  const std::array<Extended, 12> saved_;
  const std::array<int32_t, 3> kinds_;
  const int32_t count_;
};

void RefuseTwoPhase(const char* name, Extended x, int32_t help) {
  RaiseError(kErrTwoPhaseProperty, name, FormatValue({fkAutomatic, 4}, x));
  ErrorHelpContext = help;
}

}  // namespace

// Asks for internal energy unless that is already an input, then for enthalpy: (T, P) gives
// internal energy, (T, u) gives enthalpy. The callers want the whole record, not just this slot.
int32_t TRealFluid::WholeStateKind() const {
  return InputKinds[0] == pkIntEnergy || InputKinds[1] == pkIntEnergy ? pkEnthalpy : pkIntEnergy;
}

// The property kinds double as indices into the state record. The call also leaves the other slots
// behind, which is why the derivatives can read slot 7 right after asking for h, u or v.
Extended TRealFluid::StateSlot(int32_t wanted, const TPropertyInputs& in) {
  SkipRangeCheck = 0;
  RealFluidState(*this, InputCount, wanted, InputKinds[0], InputKinds[1], in[0], in[1]);
  return RealFluidStateValues[static_cast<size_t>(wanted)];
}

Extended TRealFluid::Temperature(const TPropertyInputs& in) { return StateSlot(pkTemperature, in); }
Extended TRealFluid::Pressure(const TPropertyInputs& in) { return StateSlot(pkPressure, in); }
Extended TRealFluid::Enthalpy(const TPropertyInputs& in) { return StateSlot(pkEnthalpy, in); }
Extended TRealFluid::IntEnergy(const TPropertyInputs& in) { return StateSlot(pkIntEnergy, in); }
Extended TRealFluid::Entropy(const TPropertyInputs& in) { return StateSlot(pkEntropy, in); }
Extended TRealFluid::Quality(const TPropertyInputs& in) { return StateSlot(pkQuality, in); }

Extended TRealFluid::Volume(const TPropertyInputs& in) {
  const Extended v = StateSlot(pkVolume, in);
  // So that a density formed as 1/v never divides by zero.
  return v == 0 ? kPropertyFailValue : v;
}

bool TRealFluid::PrepareDerivative(const TPropertyInputs& in, const char* name, int32_t help, Extended& T,
                                   Extended& P, std::array<Extended, 12>& saved) {
  const uint8_t quiet = Quiet;
  Quiet = 0;
  SkipRangeCheck = 0;
  RealFluidState(*this, InputCount, WholeStateKind(), InputKinds[0], InputKinds[1], in[0], in[1]);
  Quiet = quiet;
  // Copied before the error test, because the callers write `saved` back to the record even when
  // they get false.
  saved = RealFluidStateValues;
  if (ErrorNumber > 0) return false;
  const Extended x = saved[7];
  // Inside the dome T and P are not independent, so a derivative at constant P has no finite
  // value. x = 0.5 is refused, while x = 0.0005 counts as saturated liquid; the single-phase marks
  // -100 and 100 pass untouched.
  if (x > 0.001L && x < 0.999L) {
    RefuseTwoPhase(name, x, help);
    return false;
  }
  T = saved[1];
  P = saved[2];
  // A saturated state is moved into the single phase on its own side.
  if (x >= 0 && x <= 0.001L) P *= 1.01L;
  // Lower pressure is the vapour's side: saturated vapour at P = 100 is evaluated at 99, saturated
  // liquid at 101.
  if (x >= 0.99L && x <= 1) P *= 0.99L;
  return true;
}

Extended TRealFluid::SpecHeat(const TPropertyInputs& in) {
  if (Quiet) return kPropertyFailValue;
  Extended T, P;
  std::array<Extended, 12> saved;
  if (!PrepareDerivative(in, "SpecHeat", kHelpSpecHeat, T, P, saved)) {
    RealFluidStateValues = saved;
    return kPropertyFailValue;
  }
  // Must come after PrepareDerivative, which solves the state from the user's own input kinds.
  TNeighbourStates neighbours(*this, saved, pkPressure);
  constexpr Extended dT = 0.001L;
  const Extended h1 = Enthalpy({T, P, 0});
  // Read at once, since the next Enthalpy call overwrites the record.
  const Extended x1 = RealFluidStateValues[7];
  const Extended h2 = Enthalpy({T - dT, P, 0});
  const Extended x2 = RealFluidStateValues[7];
  // Equal x means that both states lie in the same phase. If cooling by dT crossed the saturation
  // line, the latent heat would swamp the quotient, so the warmer neighbour is used instead. With
  // h1 - h2 = 0.00418 the result is 4.18.
  if (x1 == x2) return (h1 - h2) / dT;
  return (Enthalpy({T + dT, P, 0}) - h1) / dT;
}

Extended TRealFluid::VolExpCoef(const TPropertyInputs& in) {
  Extended T, P;
  std::array<Extended, 12> saved;
  if (!PrepareDerivative(in, "VolExpCoef", kHelpVolExpCoef, T, P, saved)) {
    RealFluidStateValues = saved;
    return kPropertyFailValue;
  }
  TNeighbourStates neighbours(*this, saved, pkPressure);
  constexpr Extended dT = 0.001L;
  const Extended rho1 = 1 / Volume({T, P, 0});
  const Extended x1 = RealFluidStateValues[7];
  const Extended rho2 = 1 / Volume({T - dT, P, 0});
  const Extended x2 = RealFluidStateValues[7];
  // The coefficient is -(1/rho) drho/dT at constant P. For rho1 = 997 and rho2 = 997.00025 this
  // gives 0.00025 / 0.997, about 2.5e-4.
  if (x1 == x2) return -(rho1 - rho2) / (rho1 * dT);
  const Extended rho3 = 1 / Volume({T + dT, P, 0});
  // The warmer density is subtracted from rho1, so the swapped order already carries the minus
  // sign.
  return (rho1 - rho3) / (rho1 * dT);
}

// Takes (du/dT) at constant v from the user's state itself. It neither refuses two-phase states
// nor shifts a saturated one; Cv and SoundSpeed run SpecHeat first for the refusal.
Extended TRealFluid::CalcCv(const TPropertyInputs& in) {
  SkipRangeCheck = 0;
  const uint8_t quiet = Quiet;
  Quiet = 0;
  RealFluidState(*this, InputCount, WholeStateKind(), InputKinds[0], InputKinds[1], in[0], in[1]);
  Quiet = quiet;
  const std::array<Extended, 12> saved = RealFluidStateValues;
  if (Quiet || ErrorNumber > 0) return kPropertyFailValue;
  const Extended T = saved[1], u = saved[4], x = saved[7], v = saved[6];
  Extended kelvin = T;
  ConvertToSI(qkTemperature, kelvin);
  // Within 10 K of T_c the step shrinks tenfold, as u bends sharply there. Only the comparison
  // uses kelvin; the steps are made on T in the user's unit.
  const Extended dT = std::fabs(kelvin - T_c) >= 10 ? 0.1L : 0.01L;
  TNeighbourStates neighbours(*this, saved, pkVolume);
  const Extended u2 = IntEnergy({T - dT, v, 0});
  Extended x2 = RealFluidStateValues[7];
  // Cooling a compressed liquid near saturation at constant volume ends
  // inside the saturation boundary, whose interpolated u is no neighbour of
  // the liquid's: a single-phase start takes the forward difference then.
  const bool singlePhase = std::fabs(x) == 100;
  // A quality under 1e-6 is counted as liquid. From x = -100, a neighbour at -100 keeps the
  // backward difference, but one at x2 = 0 stays 0, differs from x and leads to the forward one.
  if (x2 < 1e-6L && !(singlePhase && x2 >= 0)) x2 = -100;
  if (x == x2) return (u - u2) / dT;
  return (IntEnergy({T + dT, v, 0}) - u) / dT;
}

Extended TRealFluid::Cv(const TPropertyInputs& in) {
  // The value is dropped: the call is made for its error on a two-phase state, which CalcCv would
  // not raise.
  SpecHeat(in);
  SetMessageParam(1, "Cv");
  if (ErrorNumber > 0) return kPropertyFailValue;
  return CalcCv(in);
}

// Uses w^2 = -v^2 (dP/dv at constant T) cp/cv. cp and cv share the user's units, so these cancel
// in the ratio, and only v^2 dP/dv needs the conversions at the end.
Extended TRealFluid::SoundSpeed(const TPropertyInputs& in) {
  const Extended cp = SpecHeat(in);
  SetMessageParam(1, "SoundSpeed");
  if (ErrorNumber > 0) {
    if (ErrorNumber == kErrTwoPhaseProperty) ErrorHelpContext = kHelpSoundSpeed;
    return kPropertyFailValue;
  }
  const Extended cv = CalcCv(in);
  if (Quiet) return kPropertyFailValue;
  Extended T, P;
  std::array<Extended, 12> saved;
  if (!PrepareDerivative(in, "SoundSpeed", kHelpSoundSpeed, T, P, saved)) {
    RealFluidStateValues = saved;
    return kPropertyFailValue;
  }
  const TUnitSettingsRec& units = UnitSettings;
  const bool english = units.UnitSystem == 1;
  // The step is in the user's pressure unit and follows its size: outside the English system,
  // 0.001, 100 and 0.0001 are 0.1 divided by 100, multiplied by 1000 and divided by 1000, matching
  // the factors applied to w below.
  Extended dP = 0.1L;
  if (english) {
    dP = units.PressureUnit == 1 ? 0.001L : 0.1L;
  } else if (units.PressureUnit == 1) {
    dP = 0.001L;
  } else if (units.PressureUnit == 2) {
    dP = 100;
  } else if (units.PressureUnit == 3) {
    dP = 0.0001L;
  }
  // The central difference errs by about (dP/P)^2: a step above 1 % of the
  // pressure becomes 1 % of it.
  if (dP / P > 0.01L) dP = P / 100;
  // The volume of the user's own state, even where P was shifted off saturation.
  const Extended v = saved[6];
  TNeighbourStates neighbours(*this, saved, pkPressure);
  const Extended vPlus = Volume({T, P + dP, 0});
  const Extended xPlus = RealFluidStateValues[7];
  const Extended vMinus = Volume({T, P - dP, 0});
  const Extended xMinus = RealFluidStateValues[7];
  Extended dPdv;
  if (xPlus == xMinus) {
    if (std::fabs(vMinus - vPlus) < 1e-12L) {
      // Volumes this close give no usable quotient. The ideal-gas slope -P/v stands in so that the
      // arithmetic can finish, and the error marks the result.
      dPdv = -P / v;
      RaiseError(kErrFluidDataForConditions, "SoundSpeed");
    } else {
      dPdv = 2 * dP / (vPlus - vMinus);
    }
  } else {
    // The two sides lie in different phases, so the slope is taken between P + dP and P + 2 dP.
    // That span is one dP, not two.
    const Extended vPlus2 = Volume({T, P + 2 * dP, 0});
    if (std::fabs(vPlus2 - vPlus) < 1e-12L) {
      dPdv = -P / v;
      RaiseError(kErrFluidDataForConditions, "SoundSpeed");
    } else {
      dPdv = dP / (vPlus2 - vPlus);
    }
  }
  // Pressure falls as volume grows, so dPdv is negative and the leading minus makes the root
  // positive.
  const Extended root = -v * v * dPdv * cp / cv;
  Extended w;
  if (english) {
    w = std::sqrt(root * 144 * 32.17L * (units.PressureUnit == 1 ? 14.697L : 1));
    // Brings the English result to SI, so that both branches share the one ConvertFromSI at the
    // end.
    ConvertToSI(qkVelocity, w);
  } else {
    w = std::sqrt(root * 1000);
    // These factors act on w, after the root: a pressure factor of 100 appears as 10.
    if (units.PressureUnit == 1) w *= 10;
    else if (units.PressureUnit == 2) w /= std::sqrt(1000.0L);
    else if (units.PressureUnit == 3) w *= std::sqrt(1000.0L);
  }
  // v^2 dP/dv scales with v, so a molar volume makes the root M times too large and w sqrt(M)
  // times.
  if (MolarUnits(units)) w /= std::sqrt(M);
  ConvertFromSI(qkVelocity, w);
  return w;
}

}  // namespace ombrel
