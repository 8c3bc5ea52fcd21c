// Writing a whole file so that a failure never costs the old one: the bytes go
// to a temporary file of the same folder, which is renamed over the old file
// only when all of them are on disk. A read-only target is refused (388)
// rather than replaced; the old file's permissions are kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// False after a failure, which has been reported (ReportIOError) and left in
// ErrorNumber; nothing of the temporary file is left.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Test hook: the next WriteWholeFile fails after writing this many bytes of
// the temporary file (as a full disk would); negative: no failure.
extern int64_t SimulatedWriteFailureAt;

}  // namespace ombrel
