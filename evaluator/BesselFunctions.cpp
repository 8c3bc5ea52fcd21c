#include "evaluator/BesselFunctions.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "core/ErrorState.h"
#include "evaluator/MathLibrary.h"

namespace ombrel {

namespace {

// Coefficients of Abramowitz and Stegun, Handbook of Mathematical Functions,
// in ascending powers of the variable named; the comment gives the formula and
// the error bound the handbook states.

// 9.4.1: J0 in (x/3)^2, |x| <= 3; |e| < 5E-8.
constexpr Extended kJ0Small[] = {1.0L,       -2.2499997L, 1.2656208L, -0.3163866L,
                                 0.0444479L, -0.0039444L, 0.0002100L};
// 9.4.2: Y0 - (2/pi) ln(x/2) J0 in (x/3)^2, 0 < x <= 3; |e| < 1.4E-8.
constexpr Extended kY0Small[] = {0.36746691L,  0.60559366L, -0.74350384L, 0.25300117L,
                                 -0.04261214L, 0.00427916L, -0.00024846L};
// 9.4.3: modulus f0 in 3/x, x >= 3; |e| < 1.6E-8.
constexpr Extended kF0[] = {0.79788456L, -0.00000077L, -0.00552740L, -0.00009512L,
                            0.00137237L, -0.00072805L, 0.00014476L};
// 9.4.3: phase theta0 - x in 3/x, x >= 3; |e| < 7E-8.
constexpr Extended kTheta0[] = {-0.78539816L, -0.04166397L, -0.00003954L, 0.00262573L,
                                -0.00054125L, -0.00029333L, 0.00013558L};
// 9.4.4: J1 / x in (x/3)^2, |x| <= 3; |e| < 1.3E-8.
constexpr Extended kJ1Small[] = {0.5L,        -0.56249985L, 0.21093573L, -0.03954289L,
                                 0.00443319L, -0.00031761L, 0.00001109L};
// 9.4.5: x Y1 - (2/pi) x ln(x/2) J1 in (x/3)^2, 0 < x <= 3; |e| < 1.1E-7.
constexpr Extended kY1Small[] = {-0.6366198L, 0.2212091L,  2.1682709L, -1.3164827L,
                                 0.3123951L,  -0.0400976L, 0.0027873L};
// 9.4.6: modulus f1 in 3/x, x >= 3; |e| < 4E-8.
constexpr Extended kF1[] = {0.79788456L,  0.00000156L, 0.01659667L, 0.00017105L,
                            -0.00249511L, 0.00113653L, -0.00020033L};
// 9.4.6: phase theta1 - x in 3/x, x >= 3; |e| < 9E-8.
constexpr Extended kTheta1[] = {-2.35619449L, 0.12499612L, 0.00005650L, -0.00637879L,
                                0.00074348L,  0.00079824L, -0.00029166L};
// 9.8.1: I0 in (x/3.75)^2, |x| <= 3.75; |e| < 1.6E-7.
constexpr Extended kI0Small[] = {1.0L,       3.5156229L, 3.0899424L, 1.2067492L,
                                 0.2659732L, 0.0360768L, 0.0045813L};
// 9.8.2: x^(1/2) e^(-x) I0 in 3.75/x, x >= 3.75; |e| < 1.9E-7.
constexpr Extended kI0Large[] = {0.39894228L,  0.01328592L, 0.00225319L,  -0.00157565L, 0.00916281L,
                                 -0.02057706L, 0.02635537L, -0.01647633L, 0.00392377L};
// 9.8.3: I1 / x in (x/3.75)^2, |x| <= 3.75; |e| < 8E-9.
constexpr Extended kI1Small[] = {0.5L,        0.87890594L, 0.51498869L, 0.15084934L,
                                 0.02658733L, 0.00301532L, 0.00032411L};
// 9.8.4: x^(1/2) e^(-x) I1 in 3.75/x, x >= 3.75; |e| < 2.2E-7.
constexpr Extended kI1Large[] = {0.39894228L, -0.03988024L, -0.00362018L, 0.00163801L, -0.01031555L,
                                 0.02282967L, -0.02895312L, 0.01787654L,  -0.00420059L};
// 9.8.5: K0 + ln(x/2) I0 in (x/2)^2, 0 < x <= 2; |e| < 1E-8.
constexpr Extended kK0Small[] = {-0.57721566L, 0.42278420L, 0.23069756L, 0.03488590L,
                                 0.00262698L,  0.00010750L, 0.00000740L};
// 9.8.6: x^(1/2) e^x K0 in 2/x, x >= 2; |e| < 1.9E-7.
constexpr Extended kK0Large[] = {1.25331414L, -0.07832358L, 0.02189568L, -0.01062446L,
                                 0.00587872L, -0.00251540L, 0.00053208L};
// 9.8.7: x K1 - x ln(x/2) I1 in (x/2)^2, 0 < x <= 2; |e| < 8E-9.
constexpr Extended kK1Small[] = {1.0L,         0.15443144L,  -0.67278579L, -0.18156897L,
                                 -0.01919402L, -0.00110404L, -0.00004686L};
// 9.8.8: x^(1/2) e^x K1 in 2/x, x >= 2; |e| < 2.2E-7.
constexpr Extended kK1Large[] = {1.25331414L,  0.23498619L, -0.03655620L, 0.01504268L,
                                 -0.00780353L, 0.00325614L, -0.00068245L};

constexpr Extended kTwoOverPi = 2 * std::numbers::inv_pi_v<Extended>;

template <size_t N>
Extended Series(const Extended (&coefficients)[N], Extended t) {
  return PolynomialValue(static_cast<int32_t>(N) - 1, coefficients, t);
}

Extended OutOfRange(const char* name) {
  RaiseError(kErrArgumentRange, name);
  return -1;
}

// x^(-1/2) f(3/x) times the cosine (first kind) or sine (second kind) of the phase.
Extended ModulusAndPhase(const Extended (&modulus)[7], const Extended (&phase)[7], Extended x,
                         bool secondKind) {
  Extended u = 3 / x;
  Extended theta = x + Series(phase, u);
  return Series(modulus, u) * (secondKind ? std::sin(theta) : std::cos(theta)) / std::sqrt(x);
}

}  // namespace

Extended BesselJ0(Extended x) {
  if (x < -3) return OutOfRange("BESSEL_J0");
  if (x <= 3) return Series(kJ0Small, (x / 3) * (x / 3));
  return ModulusAndPhase(kF0, kTheta0, x, false);
}

Extended BesselY0(Extended x) {
  if (x <= 0) return OutOfRange("BESSEL_Y0");
  if (x <= 3) return kTwoOverPi * std::log(x / 2) * BesselJ0(x) + Series(kY0Small, (x / 3) * (x / 3));
  return ModulusAndPhase(kF0, kTheta0, x, true);
}

Extended BesselJ1(Extended x) {
  if (x < -3) return OutOfRange("BESSEL_J1");
  if (x <= 3) return x * Series(kJ1Small, (x / 3) * (x / 3));
  return ModulusAndPhase(kF1, kTheta1, x, false);
}

Extended BesselY1(Extended x) {
  if (x <= 0) return OutOfRange("BESSEL_Y1");
  if (x <= 3)
    return (kTwoOverPi * x * std::log(x / 2) * BesselJ1(x) + Series(kY1Small, (x / 3) * (x / 3))) / x;
  return ModulusAndPhase(kF1, kTheta1, x, true);
}

Extended BesselI0(Extended x) {
  if (x < -3.75L) return OutOfRange("BESSEL_I0");
  if (x <= 3.75L) return Series(kI0Small, (x / 3.75L) * (x / 3.75L));
  return Series(kI0Large, 3.75L / x) * GuardedExp(x) / std::sqrt(x);
}

Extended BesselI1(Extended x) {
  if (x < -3.75L) return OutOfRange("BESSEL_I1");
  if (x <= 3.75L) return x * Series(kI1Small, (x / 3.75L) * (x / 3.75L));
  return Series(kI1Large, 3.75L / x) * GuardedExp(x) / std::sqrt(x);
}

Extended BesselK0(Extended x) {
  if (x <= 0) return OutOfRange("BESSEL_K0");
  if (x <= 2) return -std::log(x / 2) * BesselI0(x) + Series(kK0Small, (x / 2) * (x / 2));
  return Series(kK0Large, 2 / x) * GuardedExp(-x) / std::sqrt(x);
}

Extended BesselK1(Extended x) {
  if (x <= 0) return OutOfRange("BESSEL_K1");
  if (x <= 2) return (x * std::log(x / 2) * BesselI1(x) + Series(kK1Small, (x / 2) * (x / 2))) / x;
  return Series(kK1Large, 2 / x) * GuardedExp(-x) / std::sqrt(x);
}

TBesselFunction BesselFunctionOfSubCode(int32_t subCode) {
  static constexpr TBesselFunction kBySubCode[] = {BesselI0, BesselI1, BesselJ0, BesselJ1,
                                                   BesselK0, BesselK1, BesselY0, BesselY1};
  if (subCode < 1 || subCode > static_cast<int32_t>(std::size(kBySubCode))) return nullptr;
  return kBySubCode[subCode - 1];
}

}  // namespace ombrel
