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

// The genetic controls as the dialog's track bars and the model file hold
// them: ki is 4 plus one for each doubling of the individuals above 16 (at
// most 7), kg the smallest k from 1 to 8 with 8 x 2^k at least the
// generations (8 when none is).
int32_t IndividualsPosition(int32_t individuals);
int32_t GenerationsPosition(int32_t generations);
// ki + 100 kg, and back (ki limited to 4..7, kg to 1..8).
int16_t PackGeneticControls(const TMinMaxSettingsRec& settings);
void UnpackGeneticControls(int16_t word, TMinMaxSettingsRec& settings);

}  // namespace ombrel
