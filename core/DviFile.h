// The ".dvi" file of the default variable information: a short string of
// capacity 10 holding "DVI_1", then the 26 records of the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Guesses.h"

namespace ombrel {

constexpr size_t kDviHeaderSize = 11;
constexpr size_t kDviFileSize = kDviHeaderSize + kDefaultVarInfoTableSize;

std::vector<uint8_t> DviFileBytes(const TDefaultVarInfoTable& table);
// Reads a ".dvi" file into `table`; a file that cannot be read whole is
// reported (ReportIOError) and leaves `table` as it was: false then.
bool ReadDviFile(const std::string& path, TDefaultVarInfoTable& table);

}  // namespace ombrel
