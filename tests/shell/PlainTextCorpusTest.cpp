// Every input the plain-text reader's fuzzer kept, run through its harness:
// a crash or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/PlainTextModelHarness.h"

namespace ombrel {
namespace {

TEST(PlainTextCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = OMBREL_PLAIN_TEXT_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    fuzz::ReadPlainTextModelFromBytes(bytes.data(), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ombrel
