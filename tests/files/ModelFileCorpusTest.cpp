// Every input the model reader's fuzzer kept, run through its harness: a
// crash or leak it once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fuzz/ModelFileHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

TEST(ModelFileCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("modelfile");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::ReadModelFileFromBytes), 0);
}

}  // namespace
}  // namespace ombrel

#include "files/GoldenModel.h"

namespace ombrel::testing {
namespace {

// Run once by hand (--gtest_also_run_disabled_tests) to seed the corpus with
// model files of each kind built from the layouts.
TEST(ModelFileCorpusSeeds, DISABLED_WriteSeeds) {
  const std::filesystem::path folder = testing::CorpusFolder("modelfile");
  auto write = [&](const std::string& name, char form, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << form << bytes;
  };
  write("golden", 0, GoldenModel());
  write("golden-comma-landscape", 0, GoldenModel({.header = "X6.927,L", .text = "a = 1,5\r\nb = max(a; 2)"}));
  write("golden-rich", 0, GoldenModel({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green255\\blue0;}"
                                               "x = \\highlight1 2\\highlight0\\par\r\ny = 1\\'e9}"}));
}

}  // namespace
}  // namespace ombrel::testing
