// The settings of the Min/Max dialog, kept with the model.
#pragma once

#include <array>
#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

constexpr int32_t kMaxIndependentVariables = 10;

struct TMinMaxSettingsRec {
  bool Maximize = false;
  int16_t Objective = 0;            // the objective variable of the main program
  uint16_t MaxCalls = 0;            // "Max. function calls"
  Extended Tolerance = 0;           // "Rel. conv. tolerance"
  int16_t Count = 0;                // independent variables chosen
  std::array<int16_t, kMaxIndependentVariables> Variables{};
  int16_t Method = 0;               // 1 golden section or direct search, 2 quadratic or variable metric, 3 genetic
  bool StopOnError = false;         // "Stop if error occurs"
  int32_t Individuals = 0;          // population of the genetic method
  int32_t Generations = 0;
  int32_t Calls = 0;                // function calls of the current optimisation
  int32_t GenerationsRun = 0;
  int32_t BestMark = 0;             // generation at which the best point was found
};

extern TMinMaxSettingsRec MinMaxSettings;

// The settings a new model starts with.
void ResetMinMaxSettings();

}  // namespace ombrel
