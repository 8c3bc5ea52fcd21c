#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/HelpFileHarness.h"
#include "support/CorpusReplay.h"

namespace ombrel {
namespace {

TEST(HelpFuzzCorpusTest, EveryCorpusInputIsShownWithoutFault) {
  const std::filesystem::path folder = OMBREL_HELP_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::RunHelpRequestFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
