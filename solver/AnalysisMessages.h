// The numbered messages of the analysis drivers (table runs, uncertainty
// propagation, optimisation).
#pragma once

#include <cstdint>

namespace ombrel {

constexpr int32_t kErrSetInTableAndEquations = 44;
constexpr int32_t kMsgRunsConstrained = 46;
constexpr int32_t kMsgCallLimitReached = 65;   // never shown: it becomes question 239
constexpr int32_t kMsgDoubleCallLimit = 239;
constexpr int32_t kMsgSetBounds = 240;
constexpr int32_t kErrTableIntegralRecompiled = 228;
constexpr int32_t kMsgRunsFailed = 335;
constexpr int32_t kErrNoDegreesOfFreedom = 385;
constexpr int32_t kErrTooManyDegreesOfFreedom = 386;
constexpr int32_t kMsgRunVariableRange = 479;
constexpr int32_t kErrUncertaintyBand = 579;
constexpr int32_t kErrUnrecognizedVariable = 594;
constexpr int32_t kErrUncertaintyVariableUnset = 597;
constexpr int32_t kErrUncertaintyVariableNotInTable = 598;
constexpr int32_t kErrUncertaintyCellEmpty = 599;
constexpr int32_t kMsgCommonNotOptimised = 613;
constexpr int32_t kErrDoLastInTable = 703;
constexpr int32_t kErrRunNotSquare = 1000;    // its text is in ErrorText

}  // namespace ombrel
