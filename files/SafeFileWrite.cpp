#include "files/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/BinaryIO.h"

namespace ombrel {

int64_t SimulatedWriteFailureAt = -1;

namespace {

bool WriteBytes(int fd, const std::vector<uint8_t>& bytes) {
  size_t limit = bytes.size();
  bool simulated = false;
  if (SimulatedWriteFailureAt >= 0) {
    if (static_cast<uint64_t>(SimulatedWriteFailureAt) < limit) limit = static_cast<size_t>(SimulatedWriteFailureAt);
    simulated = true;
    SimulatedWriteFailureAt = -1;
  }
  size_t done = 0;
  while (done < limit) {
    const ssize_t w = ::write(fd, bytes.data() + done, limit - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  if (simulated) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  struct stat old{};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  // A file marked read-only stays as it is, also for a user whom the system would let write.
  if (exists && (::access(path.c_str(), W_OK) != 0 || (old.st_mode & S_IWUSR) == 0)) {
    FailIO(ioAccessDenied, false);
    return false;
  }
  std::filesystem::path target(path);
  std::string folder = target.parent_path().string();
  if (folder.empty()) folder = ".";
  std::string temp = folder + "/." + target.filename().string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    FailIO(IOResultOfErrno(errno), false);
    return false;
  }
  mode_t mode = old.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = WriteBytes(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    FailIO(IOResultOfErrno(err), false);
    return false;
  }
  LastIOResult = ioOK;
  return true;
}

}  // namespace ombrel
