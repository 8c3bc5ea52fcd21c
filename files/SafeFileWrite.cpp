#include "files/SafeFileWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "core/BinaryIO.h"

namespace ombrel {

int64_t SimulatedWriteFailureAt = -1;

bool WriteWholeFile(const std::string& given, const std::vector<uint8_t>& bytes) {
  std::string path;
  if (!ResolveSaveTarget(given, path, false)) return false;
  struct stat old{};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  // A file marked read-only stays as it is, also for a user whom the system would let write.
  if (exists && (::access(path.c_str(), W_OK) != 0 || (old.st_mode & S_IWUSR) == 0)) {
    FailIO(ioAccessDenied, false);
    return false;
  }
  const size_t failAfter = SimulatedWriteFailureAt >= 0 ? static_cast<size_t>(SimulatedWriteFailureAt) : SIZE_MAX;
  SimulatedWriteFailureAt = -1;
  if (!ReplaceFileBytes(path, bytes, failAfter)) {
    FailIO(IOResultOfErrno(errno), false);
    return false;
  }
  LastIOResult = ioOK;
  return true;
}

}  // namespace ombrel
