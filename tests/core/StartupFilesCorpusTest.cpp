// Every input the start-up files' fuzzer kept, run through its harness with
// the normal build: a crash, hang or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/StartupFilesHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

TEST(StartupFilesCorpusTest, EveryCorpusInputIsReadWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("startup");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::ReadStartupFileFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
