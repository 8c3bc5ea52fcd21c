// Every input the lookup-file and stored-table fuzzers kept as interesting, run
// through their harnesses with the normal build: a crash, hang or leak they once
// found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/LookupFilesHarness.h"
#include "fuzz/StoredTableHarness.h"
#include "support/CorpusReplay.h"
#include "platform/PlatformServices.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

TEST(LookupFuzzCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("lookup");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  THeadlessPlatform headless;
  InstallPlatform(&headless);
  const int files = testing::ReplayCorpus(folder, fuzz::ReadLookupFilesFromBytes);
  InstallPlatform(nullptr);
  EXPECT_GT(files, 0);
}

TEST(StoredTableFuzzCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("storedtable");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  THeadlessPlatform headless;
  InstallPlatform(&headless);
  const int files = testing::ReplayCorpus(folder, fuzz::RetrieveStoredTableFromBytes);
  InstallPlatform(nullptr);
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ombrel
