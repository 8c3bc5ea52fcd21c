// MODULE and SUBPROGRAM headers with their END, and the $COMMON directive of a
// routine or Module.
#pragma once

#include <string>

namespace ombrel {

// Offered only while no routine is open. True when the line was taken.
bool ProcessModuleLine(std::string& line);
// Offered only inside a routine or a Module. True when the line was taken.
bool ProcessCommonDirective(std::string& line);

}  // namespace ombrel
