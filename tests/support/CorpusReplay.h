// Runs a fuzz harness on every input a fuzzer kept: the corpus tests of each
// fuzz target replay their folder through it with the normal build.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace ombrel::testing {

// Runs `run` on every file of a corpus folder; the number of files.
inline int ReplayCorpus(const std::filesystem::path& folder, void (*run)(const uint8_t*, size_t)) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    run(bytes.data(), bytes.size());
    ++files;
  }
  return files;
}

}  // namespace ombrel::testing
