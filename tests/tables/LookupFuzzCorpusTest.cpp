// Every input the lookup-file fuzzer kept as interesting, run through its
// harness with the normal build: a crash, hang or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/LookupFilesHarness.h"
#include "support/CorpusReplay.h"
#include "platform/PlatformServices.h"

namespace ombrel {
namespace {

TEST(LookupFuzzCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = OMBREL_LOOKUP_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  THeadlessPlatform headless;
  InstallPlatform(&headless);
  const int files = testing::ReplayCorpus(folder, fuzz::ReadLookupFilesFromBytes);
  InstallPlatform(nullptr);
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ombrel
