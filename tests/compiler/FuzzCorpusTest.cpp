// Every input the fuzzer kept as interesting, run through the fuzz harness
// with the normal compiler: a crash, hang or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/CompileStatementHarness.h"
#include "fuzz/DirectivesHarness.h"

namespace ombrel {
namespace {

// Runs `run` on every file of a corpus folder; the number of files.
int ReplayCorpus(const std::filesystem::path& folder, void (*run)(const uint8_t*, size_t)) {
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

TEST(FuzzCorpusTest, EveryCorpusInputCompilesWithoutFault) {
  const std::filesystem::path folder = OMBREL_FUZZ_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(ReplayCorpus(folder, fuzz::CompileStatementsFromBytes), 0);
}

TEST(FuzzCorpusTest, EveryDirectivesInputReadsWithoutFault) {
  const std::filesystem::path folder = OMBREL_DIRECTIVES_CORPUS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(ReplayCorpus(folder, fuzz::ReadDirectivesFromBytes), 0);
}

TEST(FuzzCorpusTest, BytesStandForTokensSeparatorsAndThemselves) {
  const uint8_t bytes[] = {5, 1, 34, 18, 34, 12, 19, 'Q', 64, 2, 18, 13};
  uint8_t flags = 0;
  const std::vector<std::string> statements = fuzz::StatementsFromBytes(bytes, sizeof bytes, flags);
  EXPECT_EQ(flags, 5);
  EXPECT_EQ(statements, (std::vector<std::string>{"y = 1+Q", "X=2.5"}));
}

}  // namespace
}  // namespace ombrel
