#include "evaluator/MathLibrary.h"

#include <cfenv>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"

namespace ombrel {

namespace {

constexpr Extended kHalfPiRounded = 1.570796326795L;

// Taylor coefficients c1..c26 of 1/Gamma(z) at z = 0: Abramowitz and Stegun,
// Handbook of Mathematical Functions, 6.1.34, taken to 30 significant digits
// (computed) rather than as printed: the printed 16-decimal table is off in the
// last place in several entries and gives c26 the wrong sign (+1E-16 for
// -1.18E-16), which alone costs two units of 1E-16 at |z| = 1.
constexpr Extended kReciprocalGamma[] = {
    1.00000000000000000000000000000L,       // c1
    5.77215664901532860606512090082e-1L,    // c2
    -6.55878071520253881077019515145e-1L,   // c3
    -4.20026350340952355290039348754e-2L,   // c4
    1.66538611382291489501700795102e-1L,    // c5
    -4.21977345555443367482083012892e-2L,   // c6
    -9.62197152787697356211492167235e-3L,   // c7
    7.21894324666309954239501034045e-3L,    // c8
    -1.16516759185906511211397108402e-3L,   // c9
    -2.15241674114950972815729963054e-4L,   // c10
    1.28050282388116186153198626328e-4L,    // c11
    -2.01348547807882386556893914210e-5L,   // c12
    -1.25049348214267065734535947383e-6L,   // c13
    1.13302723198169588237412962033e-6L,    // c14
    -2.05633841697760710345015413002e-7L,   // c15
    6.11609510448141581786249868286e-9L,    // c16
    5.00200764446922293005566504806e-9L,    // c17
    -1.18127457048702014458812656544e-9L,   // c18
    1.04342671169110051049154033231e-10L,   // c19
    7.78226343990507125404993731136e-12L,   // c20
    -3.69680561864220570818781587809e-12L,  // c21
    5.10037028745447597901548132286e-13L,   // c22
    -2.05832605356650678322242954486e-14L,  // c23
    -5.34812253942301798237001731873e-15L,  // c24
    1.22677862823826079015889384662e-15L,   // c25
    -1.18125930169745876951376458684e-16L,  // c26
};

}  // namespace

Extended PolynomialValue(int32_t n, const Extended* coefficients, Extended t) {
  Extended sum = coefficients[n];
  for (int32_t k = n - 1; k >= 0; --k) sum = sum * t + coefficients[k];
  return sum;
}

Extended GuardedExp(Extended x) {
  if (x < -10000) return 0;
  if (x > 10000) {
    RaiseError(kErrExpTooLarge, FormatValue({fkAutomatic, 4}, x));
    return 1;
  }
  return std::exp(x);
}

Extended GuardedTan(Extended x) {
  if (x == kHalfPiRounded) return InfinityValue;
  return std::sin(x) / std::cos(x);
}

Extended GuardedArcSin(Extended x) {
  if (x >= 1) return kHalfPiRounded;
  if (x <= -1) return -kHalfPiRounded;
  return std::atan(x / std::sqrt(1 - x * x));
}

Extended GuardedArcCos(Extended x) {
  if (x >= 1) return 0;
  if (x <= -1) return kPiRounded;
  return kHalfPiRounded - std::atan(x / std::sqrt(1 - x * x));
}

Extended ReciprocalGammaSeries(Extended x) {
  // The series has no constant term: x (c1 + c2 x + ... + c26 x^25).
  return x * PolynomialValue(static_cast<int32_t>(std::size(kReciprocalGamma)) - 1,
                             kReciprocalGamma, x);
}

Extended Gamma(Extended x) {
  if (x <= 0 && x == std::floor(x)) {
    // The truncated series is not exactly 0 at -1, -2 ..., so the pole is
    // taken here: the division by zero the evaluator reports as a fault.
    std::feraiseexcept(FE_DIVBYZERO);
    return std::numeric_limits<Extended>::infinity();
  }
  if (std::fabs(x) < 1) return 1 / ReciprocalGammaSeries(x);
  Extended p = 1;
  if (x > 1) {
    while (x > 1) {
      x -= 1;
      p *= x;
      // Overflowed (beyond about 1755): the result stays infinite, and above
      // 2^64 x - 1 == x would never end the loop.
      if (std::isinf(p)) return p;
    }
  } else {
    while (x < -1) {
      x += 1;
      p /= x - 1;
      // Underflowed: the result is 0 whatever follows.
      if (p == 0) return 0;
    }
  }
  return p / ReciprocalGammaSeries(x);
}

// The C library's long-double functions, accurate to a few units in the last
// place over the whole range; the truncated series they replace lost five
// digits of ERFC near 4.
Extended Erf(Extended x) { return std::erf(x); }

Extended Erfc(Extended x) { return std::erfc(x); }

bool CheckLogicalOperands(Extended a, Extended b) {
  auto isLogical = [](Extended v) {
    Extended r = std::nearbyint(v);
    return r == 0 || r == 1;
  };
  if (isLogical(a) && isLogical(b)) return true;
  ErrorNumber = kErrLogicalOperands;
  ErrorHelpContext = kHelpLogicalOperands;
  return false;
}

}  // namespace ombrel
