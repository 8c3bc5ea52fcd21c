// The layer check on small trees made for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>
#include <vector>

#include "layers/LayerCheck.h"
#include "support/EngineTest.h"

namespace ombrel::layers {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// results, equations and solver/analysis share floor 6 on purpose, so includes between equals can
// be tested. The trailing comment on one entry and the uneven spacing exercise the parser too.
const char* const kFloors = R"(# a small table of the real shape
platform          0
core              1
tables            2
properties        3
solver            4
results           6
equations         6
solver/analysis   6   # a subfolder on its own floor
shell             10
platform/qt       qt
*/forms           forms
app               app
tests             outside
)";

// Also checks that the table parses without errors, since the tests built on it would mean little
// otherwise.
TFloorTable SmallTable() {
  std::vector<std::string> errors;
  TFloorTable table = ReadFloorTable(kFloors, errors);
  EXPECT_TRUE(errors.empty());
  return table;
}

// Writes a file of the given includes, one a line.
void WriteSource(const TempFolder& root, const std::string& file, const std::vector<std::string>& includes) {
  // Opening a file for writing does not create its folders, so they are made first.
  fs::create_directories(fs::path(root / file).parent_path());
  std::ofstream out(root / file);
  out << "// " << file << "\n#pragma once\n";
  for (const std::string& include : includes) out << include << "\n";
}

TEST(LayerCheckTest, PlacesFilesByTheirFolder) {
  const TFloorTable table = SmallTable();
  const std::pair<const char*, const char*> cases[] = {
      {"core/Records.h", "core"},
      {"properties/steam/Steam.cpp", "properties"},     // a subfolder belongs to its folder
      {"solver/analysis/Runs.cpp", "solver/analysis"},  // unless it is listed
      {"solver/Solve.cpp", "solver"},
      {"shell/macros/forms/MacroForm.cpp", "*/forms"},
      {"tables/forms/GridForm.cpp", "*/forms"},
      {"platform/qt/Dialog.cpp", "platform/qt"},
      {"tests/forms/GridFormTest.cpp", "tests"},  // the tests' own forms/ are tests
      {"app/main.cpp", "app"},
      {"coreutils/Thing.cpp", ""},
      {"Top.cpp", ""},
  };
  for (const auto& [file, folder] : cases) {
    const TFloorEntry* e = table.Place(file);
    EXPECT_EQ(e ? e->Folder : "", folder) << file;
  }
}

TEST(LayerCheckTest, BadTableLinesAreNamed) {
  std::vector<std::string> errors;
  const TFloorTable table =
      ReadFloorTable("core 1\ncore/ 2\ntables\n\n# a comment\nsolver two\nunits 5 6\nplots -1\n", errors);
  // Only "core 1" survives; the second core line does not replace it.
  ASSERT_EQ(table.Entries.size(), 1u);
  const std::vector<std::string> expected = {
      "line 2: core/ is listed twice",
      "line 3: expected \"folder floor\", found \"tables\"",
      "line 6: \"two\" is not a floor (a number, qt, forms, app or outside)",
      "line 7: expected \"folder floor\", found \"units 5 6\"",
      "line 8: \"-1\" is not a floor (a number, qt, forms, app or outside)",
  };
  EXPECT_EQ(errors, expected);
}

// A tree with one of each fault beside includes that are allowed.
class LayerCheckTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSource(root, "platform/Canvas.h", {"#include \"core/Messages.h\""});  // up, and a loop with core
    WriteSource(root, "core/Messages.h", {});
    // "Messages.h" is found beside Records.h and so stays within core, and <vector> is ignored.
    // The platform include goes down from floor 1 to 0, which is allowed, yet it closes the loop
    // with Canvas.h.
    WriteSource(root, "core/Records.h",
                {"#include <vector>", "#include \"Messages.h\"", "#include \"platform/Canvas.h\""});
    // Together with Store.h including core/Records.h, this draws tables into the loop of core and
    // platform.
    WriteSource(root, "core/UpToTables.cpp", {"#include \"tables/Store.h\""});
    // Spaces before and after the '#' must not hide an include.
    WriteSource(root, "core/Paint.cpp", {"  #  include \"platform/qt/Dialog.h\""});
    // gtest/gtest.h is not in the tree, so it resolves to nothing and is not judged.
    WriteSource(root, "tables/Store.h", {"#include \"core/Records.h\"", "#include \"gtest/gtest.h\""});
    // steam/ is not listed and belongs to properties, so the includes back and forth between the
    // two are neither upward nor a loop.
    WriteSource(root, "properties/Family.h", {"#include \"properties/steam/Steam.h\""});
    WriteSource(root, "properties/steam/Steam.h", {});
    // "../Family.h" resolves from the file's own folder to properties/Family.h; the generated file
    // does not exist here and is passed over.
    WriteSource(
        root, "properties/steam/Steam.cpp",
        {"#include \"properties/Family.h\"", "#include \"../Family.h\"", "#include \"generated/Constants.inc\""});
    // solver/analysis has its own entry on floor 6, so this include goes up from floor 4. The one
    // back from Runs.h goes down and is allowed, but the pair still forms a loop.
    WriteSource(root, "solver/Solve.h", {"#include \"solver/analysis/Runs.h\""});
    WriteSource(root, "solver/analysis/Runs.h", {"#include \"solver/Solve.h\""});
    WriteSource(root, "equations/Format.h", {});
    // The shell include breaks two rules at once: shell's floor 10 is above 6, and a shell header
    // is used outside shell/. It is expected twice in the results.
    WriteSource(root, "equations/Format.cpp", {"#include \"equations/Format.h\"", "#include \"shell/Commands.h\""});
    WriteSource(root, "results/Solution.cpp",
                {"#include \"equations/Format.h\"", "#include \"tables/forms/GridForm.h\""});
    WriteSource(root, "shell/Commands.h", {"#include \"solver/Solve.h\""});
    WriteSource(root, "shell/macros/Play.cpp",
                {"#include \"shell/Commands.h\"", "#include \"solver/analysis/Runs.h\""});
    WriteSource(root, "shell/forms/MainForm.h",
                {"#include \"shell/Commands.h\"", "#include \"tables/forms/GridForm.h\""});
    WriteSource(root, "tables/forms/GridForm.h", {"#include \"platform/qt/Dialog.h\"", "#include \"tables/Store.h\""});
    // Forms are bound by no floor rule, so only the shell rule catches this one.
    WriteSource(root, "tables/forms/GridForm.cpp",
                {"#include \"tables/forms/GridForm.h\"", "#include \"shell/Commands.h\""});
    // Platform code may include the engine, and shell is an engine folder here, so this too is
    // reported by the shell rule alone.
    WriteSource(root, "platform/qt/Dialog.h", {"#include \"core/Records.h\"", "#include \"shell/Commands.h\""});
    WriteSource(root, "platform/qt/Dialog.cpp", {"#include \"tables/forms/GridForm.h\""});
    WriteSource(root, "app/main.cpp", {"#include \"shell/forms/MainForm.h\""});
    // Files outside the check may include whatever they like, even main.cpp.
    WriteSource(root, "tests/core/RecordsTest.cpp", {"#include \"shell/Commands.h\"", "#include \"app/main.cpp\""});
    WriteSource(root, "newfolder/Thing.cpp", {});
    // Build trees and hidden folders are not the program.
    WriteSource(root, "build/CMakeCache.txt", {});
    // Skipped because build/ holds a CMakeCache.txt, not because of its name.
    WriteSource(root, "build/generated/Moc.cpp", {"#include \"shell/Commands.h\""});
    // Skipped because the folder name starts with a dot.
    WriteSource(root, ".git/hooks/x.h", {"#include \"shell/Commands.h\""});
  }

  TempFolder root;
};

TEST_F(LayerCheckTreeTest, EveryViolationIsFoundAtOnce) {
  const std::vector<TViolation> found = CheckLayers(root.path(), SmallTable());
  using K = TViolationKind;
  // Listed in the order CheckLayers returns: by kind as the enum has them, then by file. The
  // comparison covers the order as well, so a violation too many, too few or misplaced fails the
  // test.
  const std::vector<std::tuple<K, std::string, std::string>> expected = {
      {K::NotOnAFloor, "newfolder/", ""},
      {K::UpInclude, "core/Paint.cpp", "platform/qt/Dialog.h"},
      {K::UpInclude, "core/UpToTables.cpp", "tables/Store.h"},
      {K::UpInclude, "equations/Format.cpp", "shell/Commands.h"},
      {K::UpInclude, "platform/Canvas.h", "core/Messages.h"},
      {K::UpInclude, "platform/qt/Dialog.cpp", "tables/forms/GridForm.h"},
      {K::UpInclude, "results/Solution.cpp", "equations/Format.h"},
      {K::UpInclude, "results/Solution.cpp", "tables/forms/GridForm.h"},
      {K::UpInclude, "solver/Solve.h", "solver/analysis/Runs.h"},
      {K::FolderLoop, "core/, platform/, tables/",
       "core/Records.h includes \"platform/Canvas.h\"; platform/Canvas.h includes \"core/Messages.h\""},
      {K::FolderLoop, "solver/, solver/analysis/",
       "solver/Solve.h includes \"solver/analysis/Runs.h\"; solver/analysis/Runs.h includes \"solver/Solve.h\""},
      {K::ShellInclude, "equations/Format.cpp", "shell/Commands.h"},
      {K::ShellInclude, "platform/qt/Dialog.h", "shell/Commands.h"},
      {K::ShellInclude, "tables/forms/GridForm.cpp", "shell/Commands.h"},
  };
  std::vector<std::tuple<K, std::string, std::string>> got;
  // The reason text is left out here; ViolationsSayWhy looks at it.
  for (const TViolation& v : found) got.emplace_back(v.Kind, v.File, v.Include);
  EXPECT_EQ(got, expected) << DescribeViolations(found);
}

// Searches for fragments of the report, so the wording is checked once for each kind of message
// without fixing the whole text. The last fragment holds all four totals, 1 + 8 + 2 + 3, which add
// up to the 14 violations expected above.
TEST_F(LayerCheckTreeTest, ViolationsSayWhy) {
  const std::vector<TViolation> found = CheckLayers(root.path(), SmallTable());
  const std::string report = DescribeViolations(found);
  const char* const lines[] = {
      "results/Solution.cpp: #include \"equations/Format.h\": equations/ stands on floor 6, the floor of results/\n",
      "core/UpToTables.cpp: #include \"tables/Store.h\": tables/ stands on floor 2, above core/ on floor 1\n",
      "core/Paint.cpp: #include \"platform/qt/Dialog.h\": platform/qt/ stands above the engine\n",
      "platform/qt/Dialog.cpp: #include \"tables/forms/GridForm.h\": */forms/ stands above platform/qt/\n",
      "loop core/, platform/, tables/: 3 engine folders include each other: core/ -> platform/ -> core/",
      "newfolder/: holds source files but stands on no floor of the table\n",
      ("1 x folder on no floor\n8 x include of the own or a higher floor\n2 x loop of folders\n"
       "3 x shell/ header outside shell/ and app/\n"),
  };
  for (const char* line : lines) EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
}

TEST_F(LayerCheckTreeTest, AMendedTreePasses) {
  for (const char* file :
       {"platform/Canvas.h", "core/UpToTables.cpp", "core/Paint.cpp", "solver/Solve.h", "equations/Format.cpp",
        "results/Solution.cpp", "tables/forms/GridForm.cpp", "platform/qt/Dialog.h", "platform/qt/Dialog.cpp"})
    WriteSource(root, file, {});
  // An unlisted folder is a violation as long as it holds any source file, so it has to go
  // altogether.
  fs::remove_all(root / "newfolder");
  const std::vector<TViolation> found = CheckLayers(root.path(), SmallTable());
  EXPECT_TRUE(found.empty()) << DescribeViolations(found);
}

}  // namespace
}  // namespace ombrel::layers
