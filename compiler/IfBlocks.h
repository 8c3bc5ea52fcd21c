// The rewriting of block IF ... THEN ... ELSE ... ENDIF inside routines and
// Modules into conditional GOTOs.
#pragma once

#include <string>

namespace ombrel {

// True when nothing of the line is left for the later stages.
bool RewriteIfBlock(std::string& line);

}  // namespace ombrel
