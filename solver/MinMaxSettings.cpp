/*
 * Holds the optimisation settings and their defaults, and converts the two genetic counts to one
 * packed word and back, where only powers of two survive, so that 100 generations return as 128.
 */
#include "solver/MinMaxSettings.h"

#include <algorithm>

namespace ombrel {

TMinMaxSettingsRec MinMaxSettings;

void ResetMinMaxSettings() {
  MinMaxSettings = TMinMaxSettingsRec();
  MinMaxSettings.MaxCalls = 400;
  MinMaxSettings.Tolerance = 1e-4L;
  MinMaxSettings.Method = 2;
  MinMaxSettings.StopOnError = true;
  MinMaxSettings.Individuals = 32;
  MinMaxSettings.Generations = 128;
}

int32_t IndividualsPosition(int32_t individuals) {
  int32_t position = 4;
  while (individuals > 16 && position < 7) {
    individuals /= 2;
    ++position;
  }
  return position;
}

int32_t GenerationsPosition(int32_t generations) {
  for (int32_t k = 1; k <= 8; ++k) {
    if ((8 << k) >= generations) return k;
  }
  return 8;
}

int16_t PackGeneticControls(const TMinMaxSettingsRec& settings) {
  // The default 32 individuals and 128 generations give 5 + 100 * 4 = 405.
  return static_cast<int16_t>(IndividualsPosition(settings.Individuals) +
                              100 * GenerationsPosition(settings.Generations));
}

void UnpackGeneticControls(int16_t word, TMinMaxSettingsRec& settings) {
  // Clamping both parts keeps the shifts below in range for an unexpected word: 0 gives 16
  // individuals and 16 generations.
  const int32_t kg = std::clamp(word / 100, 1, 8);
  const int32_t ki = std::clamp(word - 100 * (word / 100), 4, 7);
  settings.Individuals = 1 << ki;
  settings.Generations = 8 << kg;
}

}  // namespace ombrel
