// Every input the fuzzer kept as interesting, run through the fuzz harness
// with the normal compiler: a crash, hang or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/CompileStatementHarness.h"
#include "fuzz/DirectivesHarness.h"
#include "fuzz/ModelBlocksHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::ReplayCorpus;

// The folder is asserted first, so a wrong path is reported as such. The count must be above zero
// because an empty folder would otherwise pass without running anything.
TEST(FuzzCorpusTest, EveryCorpusInputCompilesWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("compiler");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(ReplayCorpus(folder, fuzz::CompileStatementsFromBytes), 0);
}

TEST(FuzzCorpusTest, EveryDirectivesInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("directives");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(ReplayCorpus(folder, fuzz::ReadDirectivesFromBytes), 0);
}

TEST(FuzzCorpusTest, EveryModelBlocksInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("modelblocks");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(ReplayCorpus(folder, fuzz::ReadModelBlocksFromBytes), 0);
}

// Same pattern as the tests above, with its own folder and harness, so each corpus is replayed
// through the entry point it was collected for.
TEST(FuzzCorpusTest, EveryCheckThenSolveInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("checkthensolve");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(ReplayCorpus(folder, fuzz::CheckThenSolveFromBytes), 0);
}

// Pins the byte encoding the corpus files depend on: if it changed, the kept inputs would stand
// for other statements. The first byte, 5, comes back as the flags; the eleven after it make two
// statements, and the letter Q passes through as itself.
TEST(FuzzCorpusTest, BytesStandForTokensSeparatorsAndThemselves) {
  const uint8_t bytes[] = {5, 1, 34, 18, 34, 12, 19, 'Q', 64, 2, 18, 13};
  uint8_t flags = 0;
  const std::vector<std::string> statements = fuzz::StatementsFromBytes(bytes, sizeof bytes, flags);
  EXPECT_EQ(flags, 5);
  EXPECT_EQ(statements, (std::vector<std::string>{"y = 1+Q", "X=2.5"}));
}

}  // namespace
}  // namespace ombrel
