// The unit list fuzzer's corpus, replayed by the normal build.
#include <gtest/gtest.h>

#include "fuzz/UnitListFileHarness.h"
#include "platform/PlatformServices.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

TEST(UnitListCorpusTest, EveryFileReadsSavesAndReadsBack) {
  THeadlessPlatform headless;
  InstallPlatform(&headless);
  const int files = testing::ReplayCorpus(testing::CorpusFolder("unitlist"), fuzz::ReadUnitListFromBytes);
  InstallPlatform(nullptr);
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ombrel
