// Complex numbers between rectangular and polar form; angles in radians.
#pragma once

#include "core/Extended.h"

namespace ombrel {

// The angle lies in (-pi, pi]: an angle at -pi, or within 1e-7 above it, is
// given as its positive counterpart near +pi.
void RectToPolar(Extended& magnitude, Extended& angle, Extended re, Extended im);
void PolarToRect(Extended& re, Extended& im, Extended magnitude, Extended angle);

}  // namespace ombrel
