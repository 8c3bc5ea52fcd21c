// The numerical core of water substance: the 1984 Helmholtz-energy formulation
// (base function, 40-term residual, 18-term ideal-gas part), the density search
// at given pressure and temperature, the equal-Gibbs-function correction of the
// saturation pressure, an approximate saturation-pressure equation with its
// inverse, and simple ice properties below 273.15 K.
//
// Inside, the formulation's own units: T in K, density in g/cm3, pressure in
// MPa, energies in kJ/kg. The two state entry points and
// SteamSaturationTemperature take and give kPa and m3/kg.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/Extended.h"

namespace ombrel {

inline constexpr Extended kSteamGasConstant = 0.461522L;  // kJ/kg-K
inline constexpr Extended kSteamTz = 647.073L;            // K
inline constexpr Extended kWaterMolarMass = 18.015268L;   // kg/kmol
// Above this temperature no two-phase state exists for the core.
inline constexpr Extended kSteamCoreTCrit = 647.1421L;

struct TNBSSteamCoefficients {
  std::array<Extended, 4> ExtraT{}, ExtraRho{}, ExtraBeta{}, ExtraAlpha{};
  std::array<Extended, 10> B1Coef{}, B2Coef{};
  std::array<Extended, 40> ResidualCoef{};
  std::array<int32_t, 40> ResidualK{}, ResidualL{};
  std::array<Extended, 18> IdealCoef{};
  std::array<Extended, 8> VaporPressureCoef{};
};

// Allocated by the first steam object, released at exit.
extern std::unique_ptr<TNBSSteamCoefficients> NBSSteamCoefficients;

// Fills the coefficient block (allocating it when needed) and empties the base cache.
void InitSteamConstants();
// Allocates and fills the block unless that was done already.
void EnsureSteamConstants();
void DisposeSteamConstants();

// Saturation pressure over liquid, or over ice below 273.15 K [MPa].
Extended WaterSaturationPressure(Extended t);
// The sublimation pressure of ice at t [K] (used below 273.15 K), in kPa; a
// temperature that is not positive gives error 6 through SafeLn.
Extended IceSaturationPressureKPa(Extended t);
// T dPs/dT of the high-temperature form [MPa].
Extended WaterSaturationSlope(Extended t);
// The temperature below 273.15 K whose sublimation pressure is p [MPa]; 210 after 21 steps.
Extended IceSublimationTemperature(Extended p);
// Saturation or sublimation temperature [K] at p [kPa]; 999 with 208 (negative) or 209 (supercritical).
Extended SteamSaturationTemperature(Extended pKPa);

struct TSteamBase {
  Extended y = 0, z = 0, dzdy = 0, ub = 0, sb = 0;  // U_B/(RT), S_B/R
};
struct TSteamResidual {
  Extended q0 = 0, q5 = 0, ur = 0, sr = 0;  // MPa, MPa cm3/g, U_R/(RT), S_R/R
};
struct TSteamReduced {
  Extended u = 0, h = 0, s = 0;  // u/(RT), h/(RT), s/R
};

void SteamBaseCoefficients(Extended t);
TSteamBase SteamBaseFunction(Extended rho, Extended t);
TSteamResidual SteamResidualFunction(Extended rho, Extended t);
// U_I, S_I.
void SteamIdealPart(Extended t, Extended& ui, Extended& si);
// Density [g/cm3] at p [MPa] from the start rho0; dpdrho gets dP/drho.
Extended SteamDensityAtPT(Extended p, Extended rho0, Extended t, Extended& dpdrho);
TSteamReduced SteamPropertiesAtDT(Extended rho, Extended t);
// Pressure [MPa] at (rho, t).
Extended SteamPressureAtDT(Extended rho, Extended t);

Extended IceEnthalpy(Extended psat, Extended t);
Extended IceEntropy(Extended psat, Extended t);
struct TIceState {
  Extended psat = 0, v = 0, u = 0, h = 0, s = 0;  // MPa, m3/kg, kJ/kg, kJ/kg-K
};
// Ice at t; pKPa is raised to the sublimation pressure when below it.
TIceState IceProperties(Extended t, Extended& pKPa);

// (gL - gV)/(RT) at (t, p [MPa]); rhoL and rhoV in: start values (0: none), out: densities.
Extended SteamGibbsDifference(Extended t, Extended p, Extended& rhoL, Extended& rhoV);
// The saturation pressure [MPa] at which both phases have one Gibbs function, with their densities.
Extended SteamCorrectedSaturationPressure(Extended t, Extended& rhoL, Extended& rhoV);

// Both saturated phases at t (f: liquid or ice, g: vapour), pressures in kPa.
struct TSteamSaturation {
  Extended p = 0, vf = 0, vg = 0, uf = 0, ug = 0, hf = 0, hg = 0, sf = 0, sg = 0;
};
TSteamSaturation SteamSaturationState(Extended t);

// One phase at (t, pKPa); x is 100 for vapour (or above the critical
// temperature) and -100 for liquid or ice.
struct TSteamPhaseState {
  Extended u = 0, h = 0, s = 0, v = 0, x = 0;
};
TSteamPhaseState SteamStateTP(Extended t, Extended pKPa);

// Forgets the three one-entry caches of the formulation.
void MarkSteamCoreCachesEmpty();

}  // namespace ombrel
