// The one road from the property slots of every Martin-Hou substance to the
// pair solvers: checks and orders the two given properties, reuses the last
// state when the same one is asked for again, converts into and out of the
// English units of the equation of state, and posts the range warnings.
#pragma once

#include <array>
#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

// Entries 1 to 7: T, P, h, u, s, v, x of the last completed state in the
// user's units of that moment. A transport request leaves v (ft3/lbm) in 6 and
// the saturation pressure (psia) in 8, the rest unset. Entry 0 is not used.
extern std::array<Extended, 12> MartinHouLastState;
// The fluid number MartinHouLastState belongs to; -99 after a transport
// request, 0 until a first state.
extern int32_t MartinHouLastFluid;
constexpr int32_t kMartinHouTransportFluid = -99;

// The wanted kinds of the transport request (Viscosity, Conductivity).
constexpr int32_t kMartinHouWantViscosity = 9;
constexpr int32_t kMartinHouWantConductivity = 10;

// What MartinHouState is given by the calling slot; MartinHouCoefs and
// MartinHouFluidNo must be the fluid's.
struct TMartinHouRequest {
  int32_t TableIndex = 0;     // the object's FluidTable index
  uint8_t Quiet = 0;          // the compiler's test call: checks only
  uint8_t IsBlend = 0;
  Extended MolarMass = 0;
  Extended PressureLimit = 0; // psia; at or below 0: none
  int32_t InputCount = 0;
  int32_t Wanted = 0;         // 1..7 the property returned; 9 or 10 the transport request
  int32_t Kind1 = 0, Kind2 = 0;
  Extended Value1 = 0, Value2 = 0;  // user's units (English for the transport request)
};

// The state of the request into MartinHouLastState, or the failure in ErrorNumber.
void MartinHouState(const TMartinHouRequest& request);

// The transport request's state at T (R) and P (psia): the volume and the
// saturation pressure (9.99E99 at or above Tc), every other entry unset.
void MHStoreVolumeAndPsat(Extended T, Extended P);

// The model reset's presets: entries 1 to 6 at -999 (ResetModel), or 1 to 10
// unset (ClearCompiledEquations).
void ResetMartinHouLastState();
void ClearMartinHouLastState();

}  // namespace ombrel
