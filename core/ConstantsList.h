// The named physical constants (names ending in "#") read at start-up from
// Constants.txt. Compiled code names a constant by its index in ConstantsList
// (from 0), so a new order takes effect at the next compile.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

// The SI and English fields stand side by side, indexed by the unit-system byte
// of UnitSettings (0 SI, 1 English).
struct TConstantRec {
  std::string Name;                      // as written, normally ending in "#" (30)
  std::string Description;               // (255)
  std::array<std::string, 2> ValueText;  // (30 each)
  std::array<Extended, 2> Value{};
  std::array<std::string, 2> Units;      // (30 each)
};

extern std::vector<TConstantRec> ConstantsList;

}  // namespace ombrel
