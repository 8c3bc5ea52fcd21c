#include "core/PolarForm.h"

#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {

void RectToPolar(Extended& magnitude, Extended& angle, Extended re, Extended im) {
  angle = std::atan2(im, re);
  // An angle a hair above -pi is turned positive too.
  if (angle + kPiRounded < 1e-7L) angle = std::fabs(angle);
  magnitude = std::sqrt(re * re + im * im);
}

void PolarToRect(Extended& re, Extended& im, Extended magnitude, Extended angle) {
  re = magnitude * std::cos(angle);
  im = magnitude * std::sin(angle);
}

}  // namespace ombrel
