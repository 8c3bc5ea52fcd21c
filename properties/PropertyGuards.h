// Scoped changes of the program-wide unit flag that property routines make
// around their own internal calls, restored on every way out; and the keeping
// of an error that a later call would clear.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ErrorState.h"
#include "core/UnitSettings.h"

namespace ombrel {

class TUnitsFlag {
 public:
  explicit TUnitsFlag(uint8_t value) : saved_(ConvertPropertyUnits) { ConvertPropertyUnits = value; }
  ~TUnitsFlag() { ConvertPropertyUnits = saved_; }
  TUnitsFlag(const TUnitsFlag&) = delete;
  TUnitsFlag& operator=(const TUnitsFlag&) = delete;

 private:
  uint8_t saved_;
};

// The first positive error of a slot stays: an earlier failure is never
// wiped out by a later success, nor replaced by a later failure.
struct TPendingError {
  int32_t number = 0, help = 0;
  std::array<std::string, 5> params;
  void Keep() {
    number = ErrorNumber;
    if (number > 0) {
      help = ErrorHelpContext;
      params = MessageParams;
    }
  }
  void Restore() const {
    if (number <= 0) return;
    ErrorNumber = number;
    ErrorHelpContext = help;
    MessageParams = params;
  }
};

}  // namespace ombrel
