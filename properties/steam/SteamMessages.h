// The numbered messages of the steam and moist-air routines.
#pragma once

#include <cstdint>

namespace ombrel {

// Names error numbers that go to RaiseError and then stand in ErrorNumber. The values must stay
// positive, because the searches and the plot code recognise a failure by ErrorNumber > 0.
constexpr int32_t kErrHumRatInputs = 123;
constexpr int32_t kErrRelHumInputs = 124;
constexpr int32_t kErrDewPointInputs = 125;
constexpr int32_t kErrWetBulbInputs = 126;
constexpr int32_t kErrMoistEnthalpyInputs = 127;
constexpr int32_t kErrRelHumRange = 128;
constexpr int32_t kErrMoistTemperatureInputs = 129;
constexpr int32_t kErrMoistIntEnergyInputs = 131;
constexpr int32_t kErrVapourPressureTooHigh = 132;
constexpr int32_t kErrPsychrometricInputs = 133;
constexpr int32_t kErrNotForPsychrometrics = 134;
constexpr int32_t kErrNegativeHumRat = 135;
constexpr int32_t kErrDataNotForConditions = 142;
constexpr int32_t kErrWetBulbNotConverged = 145;
constexpr int32_t kErrSteamSameInputs = 202;
constexpr int32_t kErrSteamInputIsResult = 203;
constexpr int32_t kErrSteamUnavailablePair = 205;
constexpr int32_t kErrSteamNegativePressure = 208;
constexpr int32_t kErrSteamSupercritical = 209;
// SolveSteamSaturationLine raises this before it starts to search. The quality there is a
// fraction, with 0 and 1 both allowed, so a value such as 50 is refused.
constexpr int32_t kErrSteamQualityRange = 211;
constexpr int32_t kErrSteamEnthalpyEnergy = 212;
constexpr int32_t kErrSteamOneInputOnly = 213;
constexpr int32_t kErrSteamTwoPhase = 214;
constexpr int32_t kErrSteamNotConvergedWith = 217;
constexpr int32_t kErrMoistMolarMass = 337;
constexpr int32_t kErrSearchNotConverged = 383;

}  // namespace ombrel
