// The directive interpreter: statements that begin with "$".
#pragma once

#include <string>

namespace ombrel {

// True when `line` was taken as a directive.
bool ProcessDirective(std::string& line);

}  // namespace ombrel
