// The Bessel functions of the first and second kind and the modified ones, of
// orders 0 and 1, by the polynomial approximations of the handbook (about eight
// correct digits). An argument outside a function's range gives error 226 with
// the function's name and -1.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

// J0, J1: -3 <= x; I0, I1: -3.75 <= x; Y0, Y1, K0, K1: 0 < x.
Extended BesselJ0(Extended x);
Extended BesselJ1(Extended x);
Extended BesselY0(Extended x);
Extended BesselY1(Extended x);
Extended BesselI0(Extended x);
Extended BesselI1(Extended x);
Extended BesselK0(Extended x);
Extended BesselK1(Extended x);

using TBesselFunction = Extended (*)(Extended);
// The routine of a sub-code of the Bessel opcode: 1 I0, 2 I1, 3 J0, 4 J1, 5 K0,
// 6 K1, 7 Y0, 8 Y1; nullptr for any other (the opcode's error 9).
TBesselFunction BesselFunctionOfSubCode(int32_t subCode);

}  // namespace ombrel
