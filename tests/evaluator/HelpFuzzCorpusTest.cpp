/*
 * Runs the inputs of the helpfile corpus folder through the fuzz harness as an ordinary unit test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/HelpFileHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

TEST(HelpFuzzCorpusTest, EveryCorpusInputIsShownWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("helpfile");
  // Fatal, so a missing folder ends the test before the replay.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::RunHelpRequestFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
