// A file's bytes in one string, for tests that check what was written.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace ombrel::testing {

// Empty when the file cannot be read.
inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace ombrel::testing
