// The files a fuzz harness hands to a reader: a folder of the process's own,
// made once, and the fuzzer's bytes written into it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ombrel::fuzz {

// A new folder "/tmp/<prefix>-XXXXXX"; "/tmp" when none can be made.
inline std::string MakeFuzzFolder(const std::string& prefix) {
  std::string name = "/tmp/" + prefix + "-XXXXXX";
  const char* made = mkdtemp(name.data());
  return made ? std::string(made) : std::string("/tmp");
}

inline void WriteFuzzBytes(const std::string& path, const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace ombrel::fuzz
