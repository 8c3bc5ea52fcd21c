// DUPLICATE loops: the lines between DUPLICATE and END are collected and
// expanded once per value of the loop index.
#pragma once

#include <string>

namespace ombrel {

// True when the line belongs to a DUPLICATE loop and was taken.
bool ProcessDuplicateLine(std::string& line);

}  // namespace ombrel
