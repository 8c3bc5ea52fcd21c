// The unit list fuzzer's corpus, replayed by the normal build.
#include <gtest/gtest.h>

#include "fuzz/UnitListFileHarness.h"
#include "platform/PlatformServices.h"
#include "support/CorpusReplay.h"

namespace ombrel {
namespace {

TEST(UnitListCorpusTest, EveryFileReadsSavesAndReadsBack) {
  THeadlessPlatform headless;
  InstallPlatform(&headless);
  const int files = testing::ReplayCorpus(OMBREL_UNITLIST_CORPUS_DIR, fuzz::ReadUnitListFromBytes);
  InstallPlatform(nullptr);
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ombrel
