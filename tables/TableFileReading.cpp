#include "tables/TableFileReading.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/BinaryIO.h"

namespace ombrel {

bool ReadLookupFileBytes(const std::string& path, std::string& bytes, int32_t& ioResult) {
  bytes.clear();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    ioResult = IOResultOfErrno(errno);
    return false;
  }
  // A folder, a device or a pipe is no lookup file; a file beyond the bound
  // would only exhaust memory.
  if (!S_ISREG(st.st_mode)) {
    ioResult = ioAccessDenied;
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxLookupFileBytes) {
    ioResult = ioReadError;
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    ioResult = IOResultOfErrno(errno);
    return false;
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
    bytes.append(buffer, n);
    if (bytes.size() > kMaxLookupFileBytes) {
      ioResult = ioReadError;
      return false;
    }
  }
  if (std::ferror(f.get())) {
    ioResult = IOResultOfErrno(errno);
    return false;
  }
  ioResult = ioOK;
  return true;
}

bool ReadLookupFileText(const std::string& path, std::string& text, int32_t& ioResult) {
  return ReadLookupFileBytes(path, text, ioResult);
}

}  // namespace ombrel
