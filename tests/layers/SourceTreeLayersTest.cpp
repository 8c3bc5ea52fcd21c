// The program's own tree against its floors. The source folder comes from
// OMBREL_SOURCE_DIR, which CTest sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "layers/LayerCheck.h"

namespace ombrel::layers {
namespace {

TEST(SourceTreeLayers, EveryIncludeRunsDown) {
  const char* source = std::getenv("OMBREL_SOURCE_DIR");
  ASSERT_TRUE(source && *source) << "set OMBREL_SOURCE_DIR to the source folder";
  const std::filesystem::path root(source);
  std::ifstream in(root / "tests/layers/Floors.txt");
  ASSERT_TRUE(in) << "no floors table in " << root;
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  const TFloorTable table = ReadFloorTable(text.str(), errors);
  for (const std::string& e : errors) ADD_FAILURE() << "Floors.txt " << e;
  const std::vector<TViolation> violations = CheckLayers(root, table);
  EXPECT_TRUE(violations.empty()) << DescribeViolations(violations);
}

}  // namespace
}  // namespace ombrel::layers
