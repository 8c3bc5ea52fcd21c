// Every input the lookup-file fuzzer kept as interesting, run through its
// harness with the normal build: a crash, hang or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/LookupFilesHarness.h"
#include "platform/PlatformServices.h"

namespace ombrel {
namespace {

TEST(LookupFuzzCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = OMBREL_LOOKUP_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  THeadlessPlatform headless;
  InstallPlatform(&headless);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    fuzz::ReadLookupFilesFromBytes(bytes.data(), bytes.size());
    ++files;
  }
  InstallPlatform(nullptr);
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ombrel
