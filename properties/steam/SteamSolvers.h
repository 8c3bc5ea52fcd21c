// The solvers behind SteamState: one per kind of given pair. Each works on the
// seven properties in SI per unit mass, with the given values in place, and
// leaves the complete state there or sets ErrorNumber.
#pragma once

#include <array>
#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

struct TSteamWorkState {
  std::array<Extended, 8> q{};  // by TPropertyInputKind: 1 T ... 7 x
  bool ice = false;             // the object stands for Ice
};

struct TSteamPhaseState;
// Takes u, h, s, v and the phase marker of a single-phase state.
void StorePhaseState(TSteamWorkState& w, const TSteamPhaseState& st);

// Direct solvers.
void SolveSteamTP(TSteamWorkState& w);
void SolveSteamTX(TSteamWorkState& w);
void SolveSteamPX(TSteamWorkState& w);
// Searches: T with y, P with y (y one of h, u, s, v), the isobar searches for
// the caloric and volume pairs, and the saturation line for y with x.
void SolveSteamTY(TSteamWorkState& w, int32_t y);
void SolveSteamPY(TSteamWorkState& w, int32_t y);
void SolveSteamIsobar(TSteamWorkState& w, int32_t lower, int32_t higher);
void SolveSteamSaturationLine(TSteamWorkState& w, int32_t y);
// The start temperature of the v, x search from the per-mass v.
Extended SteamVxStartTemperature(Extended v, Extended x, bool ice);

}  // namespace ombrel
