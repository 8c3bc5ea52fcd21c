// The Martin-Hou equation of state P(v, T) and its correlations (vapour and
// dew-point pressure, saturated-liquid density, ideal-gas heat capacity, latent
// heat of blends), evaluated for the fluid whose coefficients are loaded.
//
// Everything here is in English units whatever the user's settings: R, psia,
// ft3/lbm, lbm/ft3, Btu/lbm, Btu/lbm-R. Failures set error 210 and give -999
// unless said otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "core/Extended.h"
#include "properties/martinhou/MartinHouCoefficients.h"

namespace ombrel {

// The working copy of the current fluid's slots 0 to 65 (528 bytes): every
// routine of the family reads its coefficients from here.
using TMartinHouCoefs = std::array<double, kMartinHouEquationSlots>;
static_assert(sizeof(TMartinHouCoefs) == 528);
extern TMartinHouCoefs MartinHouCoefs;
// The fluid number of MartinHouCoefs: below 9 the vapour pressure is in common
// logarithms, from 9 on (and for user fluids) in natural ones.
extern int32_t MartinHouFluidNo;

// A state in English units. x is the quality; 100 marks a superheated or
// supercritical state, -100 a compressed liquid.
struct TMartinHouStateRec {
  Extended T = 0, P = 0, h = 0, u = 0, s = 0, v = 0, x = 0;
};
// Where the state solvers leave their state.
extern TMartinHouStateRec MartinHouWorkState;

// Btu per psia ft3 in enthalpy, entropy and latent heat.
constexpr Extended kMartinHouJ = 0.185053L;
// The same conversion as the internal-energy terms use it: not 0.185053, and
// states rely on the difference.
constexpr Extended kMartinHouJu = 0.18509L;

// Loads the working copy and the fluid number; every entry point of the family
// does this before it calls the routines below.
void UseMartinHouCoefficients(const TMartinHouCoefRec& record, int32_t fluidNo);

// The coefficient in working slot `slot`.
inline Extended MHCoef(int32_t slot) { return MartinHouCoefs[static_cast<size_t>(slot)]; }

Extended MartinHouPressure(Extended T, Extended v);
// dP/dv at constant T, psia/(ft3/lbm).
Extended MartinHouDPDV(Extended T, Extended v);
// dP/dT at constant v, psia/R.
Extended MartinHouDPDT(Extended T, Extended v);
// Bubble-point pressure; 210 and -999 when T is not in (0, 10000].
Extended MartinHouPsat(Extended T);
// Dew-point pressure of a glide blend; as MartinHouPsat.
Extended MartinHouPdew(Extended T);
// Saturation temperature at P. Clears ErrorNumber first. At or above
// Psat(Tc - 0.01) it gives Tc, with 209 above Pc; 210 after 50 steps with the
// last T.
Extended MartinHouTsat(Extended P);
Extended MartinHouLiquidDensity(Extended T);
// Specific volume at (T, P): the saturated liquid's for a compressed liquid,
// else the vapour root; 210 when none is found away from Tc (v still set).
void MartinHouVolume(Extended T, Extended P, Extended& v);
void MartinHouEnthalpy(Extended T, Extended v, Extended P, Extended& h);
void MartinHouEntropy(Extended T, Extended v, Extended& s);
Extended MartinHouLatentHeat(Extended T, Extended vg, Extended vf, Extended Psat);
// u = h - 0.18509 P v of MartinHouWorkState.
Extended MartinHouIntEnergy();

// The value forms of the result-variable routines.
inline Extended MartinHouVolumeAt(Extended T, Extended P) {
  Extended v;
  MartinHouVolume(T, P, v);
  return v;
}
inline Extended MartinHouEnthalpyAt(Extended T, Extended v, Extended P) {
  Extended h;
  MartinHouEnthalpy(T, v, P, h);
  return h;
}
inline Extended MartinHouEntropyAt(Extended T, Extended v) {
  Extended s;
  MartinHouEntropy(T, v, s);
  return s;
}

// Whether the loaded fluid is a blend whose dew-point curve and latent-heat
// correlation are used.
inline bool MartinHouHasGlide() { return MHCoef(mhGlideFlag) > 0.001; }
// The saturation pressure at quality x: between bubble and dew point for a
// glide blend, the bubble point otherwise.
Extended MartinHouPsatAtQuality(Extended T, Extended x);

}  // namespace ombrel
