// Scoped changes of the program-wide unit flag that property routines make
// around their own internal calls; restored on every way out.
#pragma once

#include <cstdint>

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

}  // namespace ombrel
