// Every input the formatter's fuzzer kept, compiled and formatted with the
// normal build: a crash, leak or overlong box it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FormatStatementHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

void FormatOne(const uint8_t* data, size_t size) { EXPECT_TRUE(fuzz::FormatStatementsFromBytes(data, size)); }

TEST(FormatterFuzzCorpusTest, EveryCorpusInputFormatsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("formatter");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(testing::ReplayCorpus(folder, FormatOne), 0);
}

}  // namespace
}  // namespace ombrel
