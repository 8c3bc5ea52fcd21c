// The one road from every state, derived and transport property of a real
// fluid to its pair solvers: checks and orders the two given properties,
// reuses the last state, converts to the internal units (K, kPa, kJ/kg,
// kJ/kg-K, m^3/kg) with the reference offsets, and writes the solved state in
// the user's units into RealFluidStateValues.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

class TRealFluid;

// Entries 1..7: T, P, h, u, s, v, x of the last solved state in the user's
// units and basis; 10: the fluid's Identity; 11: its entry's ReferenceState
// when solved. 999 in every entry after a failed solve. Entry 0 is not used.
inline constexpr size_t kRealFluidIdentityKey = 10;
inline constexpr size_t kRealFluidReferenceKey = 11;
extern std::array<Extended, 12> RealFluidStateValues;

// The model reset's presets: 999 everywhere (ResetModel), or 0 in entries 1
// to 10 (ClearCompiledEquations).
void ResetRealFluidStateValues();
void ClearRealFluidStateValues();

// How many solves have reached a pair solver since start: the tests count
// what the cache spares.
int64_t RealFluidSolveCount();

// The state of kinds kind1/kind2 with values value1/value2 (user's units) for
// a slot returning kind `wanted`; into RealFluidStateValues, or the failure in
// ErrorNumber. A positive error standing before the call is kept.
void RealFluidState(TRealFluid& fluid, int32_t inputCount, int32_t wanted, int32_t kind1, int32_t kind2,
                    Extended value1, Extended value2);

// The range check of one converted input: 137 (T), 140 (P), 211 (x).
void CheckRealFluidRange(TRealFluid& fluid, int32_t kind, Extended value);

// Drives the saturated-density estimate `rho0` at T (K) until the equation's
// pressure is AncillaryPsat(T, x) within 0.001 kPa; `rho0` itself after 15
// steps without that. Sets no error.
Extended RefineSaturatedDensity(TRealFluid& fluid, Extended T, Extended rho0, Extended x);

// The single-phase state of a transport slot's inputs.
struct TTransportState {
  Extended T = 0;     // K
  Extended P = 0;     // kPa
  Extended v = 0;     // m^3/kg
  Extended rho = 0;   // kg/m^3, or kmol/m^3 on the molar basis
  Extended rhoM = 0;  // kmol/m^3 on either basis
  Extended x = 0;     // as solved: -100 compressed liquid, 100 vapour
  bool liquid = false;  // x = -100 or at most 0.001
};

// The first step of every transport slot: the state of the object's inputs;
// false when the slot answers -999 (quiet call, failed solve, or a two-phase
// state refused with 214 naming Viscosity or Conductivity, with that
// property's help context when `help`).
bool TransportState(TRealFluid& fluid, const std::array<Extended, 3>& in, bool viscosity, bool help,
                    TTransportState& state);

// The working state of one solve, internal units.
struct TRealFluidWork {
  TRealFluid* fluid = nullptr;
  Extended T = 0, P = 0, v = 0, u = 0, h = 0, s = 0, x = 0;
  // The two given properties (ordered kinds) as converted, which the
  // solvers may overwrite while they iterate, and as the user gave them.
  int32_t kind1 = 0, kind2 = 0;
  Extended value1 = 0, value2 = 0;
  Extended user1 = 0, user2 = 0;
  // The second try of a search whose first answer lay outside the fluid's
  // range or did not give the inputs again: it starts from the other
  // phase's side.
  bool otherStart = false;
};

// The state at tau and delta, two-phase between the ancillary saturated
// densities: T, P, v, u, h, s of `w`.
void StateAtTauDelta(TRealFluidWork& w, Extended tau, Extended delta);
// u, h and s at tau and delta with T and P of `w` already set.
void CaloricAtTauDelta(TRealFluidWork& w, Extended tau, Extended delta);
// 217 naming the two given properties of `w` in the user's units.
void RaiseNotConverged(const TRealFluidWork& w);

}  // namespace ombrel
