// The settings of an uncertainty propagation, kept with the model: the
// calculated variable, the measured variables in the order the user chose
// them, and for each the partial derivative found by the last propagation and
// the variable (if any) whose value is its uncertainty. The measured
// uncertainties themselves live in the variables (TVariableRec::Uncertainty,
// RelativeUncertaintyFlag, UncertaintyListMark, MeasuredMark).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

constexpr int32_t kMaxMeasuredVariables = 30;

struct TUncertaintyEntryRec {
  int16_t Variable = -1;            // a Main variable number; -1 none
  Extended Derivative = 0;          // d(calculated) / d(this measured variable)
  int16_t UncertaintyVariable = 0;  // the variable whose value is the uncertainty; 0: a number
};

struct TUncertaintySettingsRec {
  // Entry 0 is the calculated variable, entries 1..MeasuredCount the measured ones.
  std::array<TUncertaintyEntryRec, kMaxMeasuredVariables + 1> Entries{};
  int16_t MeasuredCount = 0;

  int16_t Calculated() const { return Entries[0].Variable; }
  TUncertaintyEntryRec& Measured(int32_t i) { return Entries[static_cast<size_t>(i)]; }
  const TUncertaintyEntryRec& Measured(int32_t i) const { return Entries[static_cast<size_t>(i)]; }
};

extern TUncertaintySettingsRec UncertaintySettings;

// The settings a new model starts with: no variable chosen.
void ResetUncertaintySettings();

}  // namespace ombrel
