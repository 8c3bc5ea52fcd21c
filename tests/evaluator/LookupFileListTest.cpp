// Lookup files loaded at run time: the text forms, one record per file
// however it is named, reloading when the file changes, what a reset keeps,
// and files that cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <fstream>

#include "EvaluatorFixture.h"
#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ProgramInit.h"
#include "evaluator/LookupFileList.h"
#include "tables/LookupTableFiles.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::EvaluatorTest;
using testing::TempFolder;

class LookupFileListTest : public EvaluatorTest {
 protected:
  void SetUp() override {
    EvaluatorTest::SetUp();
    InitCharacterTables('.');
    LookupFileList.clear();
    ResetTableStore();
  }
  void TearDown() override {
    LookupFileList.clear();
    ResetTableStore();
    EvaluatorTest::TearDown();
  }
  std::string File(const std::string& name, const std::string& text, time_t modified = 1700000000) {
    const std::string path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    const utimbuf times{modified, modified};
    utime(path.c_str(), &times);
    return path;
  }
  static const TLookupColumnRec& Column(const TLookupFileRec& r, int32_t n) { return *r.Column(n); }

  TempFolder folder_;
};

TEST_F(LookupFileListTest, TextFormsAtRunTime) {
  TLookupFileRec* r = nullptr;
  // Counted rows and named columns with units.
  const std::string txt = File("a.txt", "-1 -2\r\nF2  x [ m ]\r\nE4 speed\r\n1 2\r\n3 4  trailing words\r\n5 6\r\n\r\n");
  ASSERT_EQ(FindLookupTable(txt, r), 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Rows, 3) << "a blank line at the end is no row";
  EXPECT_EQ(Column(*r, 1).Name, "x");
  EXPECT_EQ(Column(*r, 1).Units, "m");
  EXPECT_EQ(Column(*r, 1).Style, fkFixed);
  EXPECT_EQ(Column(*r, 2).Name, "speed");
  EXPECT_EQ(Column(*r, 2).Digits, 4);
  EXPECT_EQ(Column(*r, 2).Values[1], 4) << "what follows a row's numbers is skipped";
  EXPECT_EQ(FindLookupColumn("SPEED", r, 1), 2);

  // CSV: a blank after a comma is ignored, a short line repeats its last
  // value, a line of the first line's TABs is split at TABs.
  const std::string csv = File("b.csv", "1, 2,3\r\n4,5\r\n7\r\n");
  ASSERT_EQ(FindLookupTable(csv, r), 2);
  EXPECT_EQ(r->Columns, 3);
  EXPECT_EQ(Column(*r, 3).Values[1], 5);
  EXPECT_EQ(Column(*r, 2).Values[2], 7);
  EXPECT_EQ(Column(*r, 1).Name, "Column1");
  const std::string tabs = File("t.csv", "1\t2.5\n3\t4\n");
  ASSERT_EQ(FindLookupTable(tabs, r), 3);
  EXPECT_EQ(Column(*r, 2).Values[0], 2.5L);
  const std::string single = File("one.csv", "8\n9\n");
  ASSERT_EQ(FindLookupTable(single, r), 4);
  EXPECT_EQ(r->Columns, 1);
  EXPECT_EQ(Column(*r, 1).Values[1], 9);

  const std::string bad = File("bad.csv", "1,2\n3,x\n");
  EXPECT_EQ(FindLookupTable(bad, r), 0);
  EXPECT_EQ(ErrorNumber, 370);
  EXPECT_EQ(MessageParams[2], "x");
  EXPECT_EQ(LookupFileList.size(), 4u) << "a file that fails to load leaves the list";
  ClearError();
  EXPECT_EQ(FindLookupTable(File("short.txt", "3 2\r\n1 2\r\n"), r), 0);
  EXPECT_EQ(ErrorNumber, 841);
  ClearError();
  EXPECT_EQ(FindLookupTable(File("cut.txt", "2 2\r\n1 2\r\n3\r\n"), r), 0);
  EXPECT_EQ(ErrorNumber, 368);
  EXPECT_EQ(MessageParams[1], "100");
}

TEST_F(LookupFileListTest, OneRecordPerFileHoweverItIsNamed) {
  // A binary file written by the Lookup window, named without its extension.
  TTableWindow* window = SetUpTable(tkLookup, 2, 1);
  ASSERT_NE(window, nullptr);
  FindColumn(window->Columns(), 1)->Header = "h\r[kg]";
  FindColumn(window->Columns(), 1)->Values[1] = 3.5L;
  ProgramVersion = "6.927";
  SaveLookupFile(folder_ / "data.lkt");
  ASSERT_EQ(ErrorNumber, 0);
  ResetTableStore();
  ASSERT_EQ(chdir(folder_.path().c_str()), 0);
  TLookupFileRec* r = nullptr;
  EXPECT_EQ(FindLookupTable("data", r), 1) << ".LKT is assumed";
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Path, folder_ / "data.lkt");
  EXPECT_EQ(Column(*r, 1).Name, "h");
  EXPECT_EQ(Column(*r, 1).Units, "kg");
  EXPECT_EQ(Column(*r, 1).Values[1], 3.5L);
  TLookupFileRec* again = nullptr;
  EXPECT_EQ(FindLookupTable(folder_ / "DATA.LKT", again), 1);
  EXPECT_EQ(FindLookupTable("Data.lkt", again), 1);
  EXPECT_EQ(again, r);
  EXPECT_EQ(LookupFileList.size(), 1u);
  EXPECT_EQ(FindLookupTable("PARAMETRIC", again), kParametricTableRef);
  EXPECT_EQ(FindLookupTable("absent", again), 0);
  EXPECT_EQ(ErrorNumber, 354);
  EXPECT_EQ(MessageParams[1], "absent");
  ClearError();

  // A Lookup table named like the file wins over the file.
  TTableWindow* tab = SetUpTable(tkLookup, 1, 1);
  tab->Name = "data.lkt";
  EXPECT_EQ(FindLookupTable("DATA.LKT", again), -1);
  EXPECT_EQ(again, nullptr);
}

TEST_F(LookupFileListTest, AChangedFileIsReadAgainAtMostEveryTenthOfASecond) {
  const std::string path = File("v.csv", "1,2\n", 1700000000);
  TLookupFileRec* r = nullptr;
  ASSERT_EQ(FindLookupTable(path, r), 1);
  EXPECT_EQ(Column(*r, 2).Values[0], 2);
  File("v.csv", "1,7\n", 1700000100);
  now += 50;
  RefreshLookupFile(*r);
  EXPECT_EQ(Column(*r, 2).Values[0], 2) << "checked less than 100 ms ago";
  now += 100;
  RefreshLookupFile(*r);
  EXPECT_EQ(Column(*r, 2).Values[0], 7);
  // An unchanged date reads nothing; a deleted file keeps what was loaded.
  std::ofstream(path, std::ios::binary) << "1,9\n";
  const utimbuf same{1700000100, 1700000100};
  utime(path.c_str(), &same);
  now += 200;
  RefreshLookupFile(*r);
  EXPECT_EQ(Column(*r, 2).Values[0], 7);
  std::remove(path.c_str());
  now += 200;
  RefreshLookupFile(*r);
  EXPECT_EQ(Column(*r, 2).Values[0], 7);
  // A file damaged on disk keeps what was loaded, and says why.
  File("v.csv", "1,x\n", 1700000200);
  now += 200;
  RefreshLookupFile(*r);
  EXPECT_EQ(ErrorNumber, 370);
  EXPECT_EQ(Column(*r, 2).Values[0], 7);
}

TEST_F(LookupFileListTest, AResetKeepsOnlyTheFilesOfLibrariesWithTheirNumbers) {
  TLookupFileRec* r = nullptr;
  ASSERT_EQ(FindLookupTable(File("model.csv", "1\n"), r), 1);
  LoadingLibrary = true;
  ASSERT_EQ(FindLookupTable(File("library.csv", "2\n"), r), 2);
  LoadingLibrary = false;
  DisposeLookupFileList();
  ASSERT_EQ(LookupFileList.size(), 1u);
  EXPECT_EQ(LookupFileList[0]->FileNumber, 2);
  EXPECT_EQ(LookupFileNumbered(2), LookupFileList[0].get());
  // A file loaded after the reset takes a number of its own.
  ASSERT_EQ(FindLookupTable(File("later.csv", "3\n"), r), 3);
  EXPECT_EQ(FindLookupTable(folder_ / "library.csv", r), 2);
}

}  // namespace
}  // namespace ombrel
