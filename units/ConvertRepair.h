// The repair of a factor mismatch: the operand that differs is multiplied by a
// conversion between the two units texts in the equation's own line.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// Rewrites Equations line `line` (1-based): textB, found as a whole name, is
// wrapped as "(textB)*convert(unitsB,unitsA)"; failing that textA the other way
// round; nothing when neither is found.
void InsertConvertFactor(int32_t line, const std::string& textA, const std::string& textB,
                         const std::string& unitsA, const std::string& unitsB);
// The same on a line of text; false when neither text is found.
bool InsertConvertFactorInText(std::string& line, const std::string& textA, const std::string& textB,
                               const std::string& unitsA, const std::string& unitsB);

}  // namespace ombrel
