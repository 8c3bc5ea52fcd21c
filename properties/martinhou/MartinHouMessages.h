// The message texts the Martin-Hou slots share.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

// `x` in the automatic style with `digits` significant digits.
std::string MartinHouSignificant(Extended x, int32_t digits);
// Error 214 naming slot `name` and the quality `x`; `help` 0 leaves the help context.
void MartinHouRefuseTwoPhase(const char* name, Extended x, int32_t help);

}  // namespace ombrel
