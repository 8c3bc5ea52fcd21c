// The macro-lines fuzz target's corpus, replayed with the normal build.
#include <gtest/gtest.h>

#include "fuzz/MacroLinesHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

TEST(MacroFuzzCorpus, EveryKeptInputRunsThrough) {
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("macrolines"), fuzz::RunMacroLinesFromBytes), 0);
}

TEST(MacroFuzzCorpus, BytesBecomeLinesOfTokensAndLetters) {
  const uint8_t bytes[] = {4, 55, 5, 41, 200};
  EXPECT_EQ(fuzz::MacroLinesFromBytes(bytes, sizeof bytes), (std::vector<std::string>{"SOLVE", "SAVESOL out.txt s"}));
}

}  // namespace
}  // namespace ombrel
