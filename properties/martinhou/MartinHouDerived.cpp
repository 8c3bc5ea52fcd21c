// The derived slots of the Martin-Hou fluids: specific heats, speed of sound,
// expansion coefficient and fugacity as differences of states in the user's
// units, and the surface-tension correlation.
// Members of TMartinHouFluid (properties/martinhou/MartinHouSubstance.h); the
// messages of properties/martinhou/MartinHouMessages.h.
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "properties/martinhou/MartinHouMessages.h"
#include "properties/martinhou/MartinHouState.h"
#include "properties/martinhou/MartinHouSubstance.h"

namespace ombrel {

namespace {

constexpr int32_t kHelpSpecHeat = 139;
constexpr int32_t kErrTwoPhaseRefused = 214;
constexpr int32_t kHelpVolExpCoef = 347;

// MartinHouLastState saved by a derived slot and put back on every way out, so
// that the state of the given inputs is the last state again.
class TSavedLastState {
 public:
  // The copy is taken at construction, so a guard has to be declared after the state of the inputs
  // is solved and before the first shifted one; declared earlier it would bring back the state of
  // some previous call.
  TSavedLastState() : saved_(MartinHouLastState) {}
  ~TSavedLastState() { MartinHouLastState = saved_; }
  TSavedLastState(const TSavedLastState&) = delete;
  TSavedLastState& operator=(const TSavedLastState&) = delete;

 private:
  std::array<Extended, 12> saved_;
};

// The markers for single-phase states fall outside by themselves: 100 fails the upper test and
// -100 the lower. Exactly 0.001 and 0.999 still count as saturated.
bool IsTwoPhase(Extended x) { return x > 0.001L && x < 0.999L; }

// Reads whichever state was solved last, so a value that is needed later must be fetched before
// the next StateOf call.
Extended Entry(int32_t kind) { return MartinHouLastState[static_cast<size_t>(kind)]; }

}  // namespace

// cp is dh/dT at constant pressure, taken over a step of 0.001 degree in the user's temperature
// unit. A two-phase state is refused because its temperature cannot change at constant pressure.
Extended TMartinHouFluid::SpecHeat(const TPropertyInputs& in) {
  OwnState(slSpecHeat, WholeStateKind(), in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended x = Entry(pkQuality);
  if (IsTwoPhase(x)) {
    MartinHouRefuseTwoPhase("SpecHeat", x, kHelpSpecHeat);
    return kPropertyFailValue;
  }
  TSavedLastState saved;
  const Extended t = Entry(pkTemperature);
  Extended p = Entry(pkPressure);
  // A saturated state is moved just into its liquid or its vapour.
  if (x >= 0 && x <= 0.01L)
    p *= 1.0001L;
  else if (x >= 0.999L && x <= 1)
    p *= 0.9999L;
  if (Quiet || ErrorNumber > 0) return kPropertyFailValue;
  // The enthalpy is solved again rather than read from the last state, since p may have been
  // moved: at x = 0 a pressure of 100 has become 100.01, at x = 1 it is 99.99.
  const Extended h1 = StateOf(0, 2, pkEnthalpy, pkTemperature, t, pkPressure, p);
  const Extended x1 = Entry(pkQuality);
  const Extended h2 = StateOf(0, 2, pkEnthalpy, pkTemperature, t - 0.001L, pkPressure, p);
  const Extended x2 = Entry(pkQuality);
  // Quality serves as a phase mark here. With 100 at both temperatures the step stayed in the
  // vapour; 100 at t and -100 at t - 0.001 would put the latent heat into the difference.
  if (x2 == x1) return (h1 - h2) / 0.001L;
  // The backward step crossed a phase boundary.
  const Extended h3 = StateOf(0, 2, pkEnthalpy, pkTemperature, t + 0.001L, pkPressure, p);
  return (h3 - h1) / 0.001L;
}

// Ignores its inputs and starts from MartinHouLastState, so SpecHeat must have run for the same
// inputs just before; its guard leaves their state there.
Extended TMartinHouFluid::CalcCv(const TPropertyInputs&) {
  TSavedLastState saved;
  const Extended t = Entry(pkTemperature);
  if (Quiet || ErrorNumber > 0) return kPropertyFailValue;
  // Saturated liquid (0) and compressed liquid (-100) get the same mark, so passing from one to
  // the other does not count as a phase change.
  auto phase = [](Extended q) { return q < 1e-6L ? -100 : q; };
  const Extended u1 = Entry(pkIntEnergy);
  const Extended x1 = phase(Entry(pkQuality));
  const Extended v = Entry(pkVolume);
  constexpr Extended d = 0.01L;
  // On the saturated-liquid line the difference runs along it; elsewhere at constant volume.
  const bool alongLiquidLine = std::fabs(x1) < 0.001L;
  const int32_t kind2 = alongLiquidLine ? pkQuality : pkVolume;
  const Extended value2 = alongLiquidLine ? 0 : v;
  const Extended u2 = StateOf(0, 2, pkIntEnergy, pkTemperature, t - d, kind2, value2);
  const Extended x2 = phase(Entry(pkQuality));
  if (x2 == x1) return (u1 - u2) / d;
  const Extended u3 = StateOf(0, 2, pkIntEnergy, pkTemperature, t + d, kind2, value2);
  return (u3 - u1) / d;
}

Extended TMartinHouFluid::Cv(const TPropertyInputs& in) {
  // Called for its checks and for the state it leaves behind; the cp value itself is dropped.
  SpecHeat(in);
  // Set ahead of the error test, so that a refusal raised inside SpecHeat is reported under this
  // property's name.
  SetMessageParam(1, "Cv");
  if (ErrorNumber > 0) return kPropertyFailValue;
  return CalcCv(in);
}

Extended TMartinHouFluid::SoundSpeed(const TPropertyInputs& in) {
  const Extended cp = SpecHeat(in);
  SetMessageParam(1, "SoundSpeed");
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended cv = CalcCv(in);
  if (Quiet) return kPropertyFailValue;
  Extended t = Entry(pkTemperature);
  Extended v = Entry(pkVolume);
  ConvertToEnglish(qkTemperature, t, MolMass);
  ConvertToEnglish(qkVolume, v, MolMass);
  // Works in R and ft3/lbm on the loaded coefficients, hence the two conversions above.
  const Extended dpdv = MartinHouDPDV(t, v);
  // c^2 = -v^2 (cp/cv) (dP/dv at constant T). The factor 144 turns psi into lbf/ft2 and 32.17
  // turns lbf into lbm ft/s2, giving ft2/s2. With v = 1, cp/cv = 1.1 and a slope of -20 the
  // radicand is about 101915 and c about 319 ft/s. The ratio cp/cv has no unit, so both may stay
  // in the user's.
  const Extended radicand = -v * v * (cp / cv) * dpdv * 144 * 32.17L;
  // A state where P does not fall with v at constant T (inside the spinodal)
  // has no speed of sound: say so instead of answering NaN.
  if (!(radicand >= 0)) {
    // A NaN radicand ends here too, because the negated comparison is true for it; a plain "< 0"
    // would let it through.
    RaiseError(kErrSquareRoot);
    return kPropertyFailValue;
  }
  Extended c = std::sqrt(radicand);
  ConvertFromEnglish(qkVelocity, c, MolMass);
  return c;
}

Extended TMartinHouFluid::VolExpCoef(const TPropertyInputs& in) {
  {
    const uint8_t quiet = Quiet;
    // The state is solved with Quiet off whatever the caller set; the caller's value is back
    // before the tests below look at it.
    Quiet = 0;
    OwnState(slVolExpCoef, WholeStateKind(), in);
    Quiet = quiet;
  }
  TSavedLastState saved;
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended x = Entry(pkQuality);
  if (IsTwoPhase(x)) {
    MartinHouRefuseTwoPhase("VolExpCoef", x, kHelpVolExpCoef);
    return kPropertyFailValue;
  }
  const Extended t = Entry(pkTemperature);
  Extended p = Entry(pkPressure);
  // The shift off the saturation line is 1 %, so 200 becomes 202 for the liquid or 198 for the
  // vapour. The marks 100 and -100 match neither range and leave p alone.
  if (x >= 0 && x <= 0.001L)
    p *= 1.01L;
  else if (x >= 0.99L && x <= 1)
    p *= 0.99L;
  if (Quiet || ErrorNumber > 0) return kPropertyFailValue;
  const Extended r1 = 1 / StateOf(0, 2, pkVolume, pkTemperature, t, pkPressure, p);
  const Extended x1 = Entry(pkQuality);
  const Extended r2 = 1 / StateOf(0, 2, pkVolume, pkTemperature, t - 0.001L, pkPressure, p);
  const Extended x2 = Entry(pkQuality);
  // Density falls on heating, so the sign is turned to give a positive coefficient: r1 = 50 and r2
  // = 50.0001 give 0.0001 / (50 * 0.001) = 0.002 per degree. The forward form below gets the same
  // sign by subtracting r3 from r1.
  if (x2 == x1) return -(r1 - r2) / (r1 * 0.001L);
  const Extended r3 = 1 / StateOf(0, 2, pkVolume, pkTemperature, t + 0.001L, pkPressure, p);
  return (r1 - r3) / (r1 * 0.001L);
}

Extended TMartinHouFluid::Fugacity(const TPropertyInputs& in) {
  const int32_t wanted = WholeStateKind();
  {
    const uint8_t quiet = Quiet;
    Quiet = 0;
    OwnState(slFugacity, wanted, in);
    Quiet = quiet;
  }
  if (Quiet) return 1;
  if (ErrorNumber > 0) return kPropertyFailValue;
  // These three belong to the given state and must be read before the reference state is solved
  // over them.
  const Extended t = Entry(pkTemperature);
  const Extended h = Entry(pkEnthalpy);
  const Extended s = Entry(pkEntropy);
  // The reference is 1 psia at the same temperature, low enough to take the gas as ideal there,
  // with its fugacity equal to its pressure.
  Extended pRef = 1;
  ConvertFromEnglish(qkPressure, pRef, MolMass);
  StateOf(0, 2, wanted, pkTemperature, t, pkPressure, pRef);
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended h0 = Entry(pkEnthalpy);
  const Extended s0 = Entry(pkEntropy);
  Extended r = 1.9858L / MolMass;
  ConvertFromEnglish(qkEntropy, r, MolMass);
  Extended tAbs = t;
  // The enthalpy difference is divided by temperature, which needs an absolute scale: 25 C becomes
  // 298.15, 77 F becomes 536.67.
  if (!AbsoluteTemperatures(UnitSettings)) tAbs += EnglishUnits(UnitSettings) ? 459.67L : 273.15L;
  // At constant T, r ln(f / pRef) = (h - h0)/T - (s - s0). For an ideal gas h equals h0, and an
  // entropy lower by r ln 10 gives f = 10 pRef.
  return pRef * std::exp(((h - h0) / tAbs - (s - s0)) / r);
}

Extended TMartinHouFluid::SurfaceTension(const TPropertyInputs& in) {
  // A negative lower limit marks a fluid without this correlation.
  if (SigmaTLow < 0) {
    RaiseError(kErrDataNotAvailable, "Surface tension");
    ErrorHelpContext = HelpContext;
    return kPropertyFailValue;
  }
  // The correlation depends on temperature alone, so no state is solved and MartinHouLastState
  // stays untouched.
  if (InputCount != 1 || InputKinds[0] != pkTemperature) {
    RaiseError(kErrTemperatureOnly, "SurfaceTension");
    ErrorHelpContext = HelpContext;
    return kPropertyFailValue;
  }
  Extended t = in[0];
  ConvertToSI(qkTemperature, t);
  if (t < SigmaTLow || t > SigmaTHigh) {
    RaiseError(kMsgTemperatureRange,
               MartinHouSignificant(SigmaTLow, 3) + " K < T < " + MartinHouSignificant(SigmaTHigh, 3) + " K",
               MartinHouSignificant(t, 3) + " K", "");
    ErrorHelpContext = HelpContext;
    return kPropertyFailValue;
  }
  // Slot mhTc is in R while t is now in K. It is read from the fluid's own record, so the working
  // copy need not be loaded.
  const Extended tc = Coefficients->Slot[mhTc] / 1.8L;
  // At T = Tc the film is gone: 0, where RealPower(0, e) would give 1.
  const Extended base = 1 - t / tc;
  Extended sigma = base <= 0 ? 0 : SigmaCoef * RealPower(base, SigmaExp);
  ConvertFromSI(qkSurfaceTension, sigma);
  return sigma;
}

}  // namespace ombrel

namespace ombrel {

std::string MartinHouSignificant(Extended x, int32_t digits) {
  // The digit count is a global setting of the formatter, borrowed for one call and then put back.
  const int32_t saved = AutoFormatDigits;
  AutoFormatDigits = digits;
  std::string text = FormatValue({fkAutomatic, static_cast<int16_t>(digits)}, x);
  AutoFormatDigits = saved;
  return text;
}

void MartinHouRefuseTwoPhase(const char* name, Extended x, int32_t help) {
  RaiseError(kErrTwoPhaseRefused, name, MartinHouSignificant(x, 4));
  // Set after RaiseError so that the topic given here is the one that stands; 0 keeps whatever
  // context is already there.
  if (help != 0) ErrorHelpContext = help;
}

}  // namespace ombrel
