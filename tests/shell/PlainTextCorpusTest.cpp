// Every input the plain-text reader's fuzzer kept, run through its harness:
// a crash or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/PlainTextModelHarness.h"
#include "support/CorpusReplay.h"

namespace ombrel {
namespace {

TEST(PlainTextCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = OMBREL_PLAIN_TEXT_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::ReadPlainTextModelFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
