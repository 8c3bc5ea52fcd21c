// The terms of the hyperbolic ideal-gas heat capacity
//   cp0 = A + B ((C/T)/sinh(C/T))^2 + D ((E/T)/cosh(E/T))^2 + ...
// integrated in closed form: each function gives one term's share of the
// enthalpy (integral of cp0 dT) or of the entropy (integral of cp0/T dT), up
// to a constant that the reference offsets absorb.
#pragma once

#include <cmath>

#include "core/Extended.h"

namespace ombrel {

// B ((C/T)/sinh(C/T))^2: enthalpy B C coth(C/T), entropy B ((C/T) coth(C/T) - ln sinh(C/T)).
inline Extended SinhTermEnthalpy(Extended b, Extended c, Extended t) { return b * c / std::tanh(c / t); }
inline Extended SinhTermEntropy(Extended b, Extended c, Extended t) {
  const Extended x = c / t;
  return b * (x / std::tanh(x) - std::log(std::sinh(x)));
}
// D ((E/T)/cosh(E/T))^2: enthalpy -D E tanh(E/T), entropy -D ((E/T) tanh(E/T) - ln cosh(E/T)).
inline Extended CoshTermEnthalpy(Extended d, Extended e, Extended t) { return -d * e * std::tanh(e / t); }
inline Extended CoshTermEntropy(Extended d, Extended e, Extended t) {
  const Extended y = e / t;
  return -d * (y * std::tanh(y) - std::log(std::cosh(y)));
}

}  // namespace ombrel
