// The named physical constants of the equation language (names end in "#"),
// read from Constants.txt. Compiled code names a constant by its index in
// ConstantsList and takes the value of the current unit system.
//
// Constants.txt: one line per constant; a line beginning with "//" is a comment.
// Six fields separated by tabs: name, description, SI value, SI units, English
// value, English units. An English value beginning with "?" is the SI value
// converted into the English units.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

constexpr size_t kConstantNameCapacity = 30;
constexpr size_t kConstantDescriptionCapacity = 255;
constexpr size_t kConstantFieldCapacity = 30;

// The SI and English fields are pairs indexed by the unit-system byte of
// UnitSettings (0 SI, 1 English).
struct TConstantRec {
  std::string Name;                     // as written, normally ending in "#"
  std::string Description;
  std::array<std::string, 2> ValueText;  // as written, or as computed for "?"
  std::array<Extended, 2> Value{};
  std::array<std::string, 2> Units;
};

extern std::vector<TConstantRec> ConstantsList;
// False while the default folder holds no Constants.txt: the Constants menu
// item is then disabled.
extern bool ConstantsAvailable;

// Reads folder + "\Constants.txt" into ConstantsList, sorted by description. A
// missing file keeps the list; a bad line shows message 491 or 492 and ends the
// reading, keeping the constants before it.
void LoadConstants(const std::string& folder);
// The same for the text of such a file (a distributable program's own copy).
void LoadConstantsText(const std::string& text);

}  // namespace ombrel
