// The numbered messages of the real fluids that core does not name.
#pragma once

#include <cstdint>

namespace ombrel {

constexpr int32_t kErrFluidConductivityPressure = 141;
constexpr int32_t kErrFluidDataForConditions = 142;
constexpr int32_t kErrEnthalpyAndEnergy = 212;
constexpr int32_t kErrFluidOneInputOnly = 213;
constexpr int32_t kErrTwoPhaseProperty = 214;
constexpr int32_t kErrFluidReferenceOption = 674;

// Help topics of the two-phase refusals.
constexpr int32_t kHelpSpecHeat = 139;
constexpr int32_t kHelpConductivity = 130;
constexpr int32_t kHelpViscosity = 144;
constexpr int32_t kHelpVolExpCoef = 347;
constexpr int32_t kHelpSoundSpeed = 367;

}  // namespace ombrel
