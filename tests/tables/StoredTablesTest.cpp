// Tables leaving their window as files: the scientific field, SaveTable's
// text, and the stored Parametric table written, read back and refused.
#include <gtest/gtest.h>

#include <cerrno>

#include "TablesFixture.h"
#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/StringValues.h"
#include "tables/StoredTables.h"

namespace ombrel {
namespace {

using testing::TablesTest;
using testing::TempFolder;

TEST(ScientificFieldTest, WidthGivesDigitsSignAndFourExponentDigits) {
  struct Case {
    Extended x;
    int width;
    const char* text;
  } cases[] = {
      {1234.567L, 14, " 1.23457E+0003"},
      {1234.567L, 12, " 1.235E+0003"},
      {1234.56789012L, 20, " 1.23456789012E+0003"},
      {UnsetValue, 14, " 9.99000E+3998"},
      {UnsetValue, 20, " 9.99000000000E+3998"},
      {-0.5L, 14, "-5.00000E-0001"},
      {0, 14, " 0.00000E+0000"},
      {9.999996L, 14, " 1.00000E+0001"},
      // 18 digits at most; the rest of the width is leading blanks.
      {1, 30, "     1.00000000000000000E+0000"},
      // Two digits at least.
      {1, 5, " 1.0E+0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScientificField(c.x, c.width), c.text) << c.width;
}

class StoredTablesTest : public TablesTest {
 protected:
  void TearDown() override {
    Preferences.ParametricSumRow = 0;
    TablesTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder_ / name; }
  TempFolder folder_;
};

TEST_F(StoredTablesTest, SaveTableWritesTheRunsWithoutTheSumRow) {
  Preferences.ParametricSumRow = 1;
  TTableWindow& w = NewParametricTable({"x", "y"}, 2);
  Cell(w, 1, 1) = 1;
  Cell(w, 2, 1) = -2.5L;
  Cell(w, 1, 2) = 1234.567L;
  w.FillSumAvg(1);
  ASSERT_TRUE(SaveTable(tkParametric, Path("t.txt"), false));
  EXPECT_EQ(FileBytes(Path("t.txt")),
            "x\ty\r\n"
            " 1.00000E+0000\t 1.23457E+0003\r\n"
            "-2.50000E+0000\t 9.99000E+3998\r\n");

  // ".CSV" anywhere in the name, in any case, separates with the argument separator.
  for (const char* name : {"t.csv", "U.CsV", "v.csv.txt"}) {
    ASSERT_TRUE(SaveTable(tkParametric, Path(name), false));
    EXPECT_EQ(FileBytes(Path(name)).substr(0, 5), "x,y\r\n") << name;
  }
  // Appended after what the file held.
  WriteFile(Path("a.txt"), "old\r\n");
  ASSERT_TRUE(SaveTable(tkParametric, Path("a.txt"), true));
  EXPECT_EQ(FileBytes(Path("a.txt")).substr(0, 10), "old\r\nx\ty\r\n");
}

TEST_F(StoredTablesTest, SaveTableHeadersStringCellsAndFailures) {
  TTableWindow& w = NewLookupTable("L", 3, 2);
  FindColumn(w.Columns(), 1)->Header = "abcdefghijklmn\r[opqrstuvwxyz]";  // 30 characters
  TColumnRec& s = *FindColumn(w.Columns(), 2);
  s.Header = "s";
  s.Format.kind = fkString;
  s.IsString = 1;
  s.Values[0] = StoreStringValue("a b");
  s.Values[1] = StringValueCount() + 5;  // names no string
  ASSERT_TRUE(SaveTable(tkLookup, Path("l.txt"), false));
  EXPECT_EQ(FileBytes(Path("l.txt")),
            "abcdefghijklmn[opqrstuvwxyz]\ts\r\n"
            " 9.99000E+3998\ta b\r\n"
            " 9.99000E+3998\t\r\n"
            " 9.99000E+3998\t\r\n");

  // A failed write is reported and leaves the old file whole.
  WriteFile(Path("keep.txt"), "keep");
  SimulatedWriteErrno = ENOSPC;
  EXPECT_FALSE(SaveTable(tkLookup, Path("keep.txt"), true));
  SimulatedWriteErrno = 0;
  EXPECT_NE(ErrorNumber, 0);
  EXPECT_EQ(FileBytes(Path("keep.txt")), "keep");
  EXPECT_FALSE(platform().shown.empty());
  // No window of the kind: nothing written.
  EXPECT_FALSE(SaveTable(tkParametric, Path("none.txt"), false));
  EXPECT_FALSE(std::filesystem::exists(Path("none.txt")));
}

// The bytes of a length-prefixed string of `capacity`.
std::string ShortString(const std::string& text, size_t capacity) {
  std::string s(1, static_cast<char>(text.size()));
  s += text;
  s.resize(capacity + 1, '\0');
  return s;
}
std::string Int32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

TEST_F(StoredTablesTest, StoredTableBytesAndTheirWayBack) {
  TTableWindow& w = NewParametricTable({"X"}, 2);
  Cell(w, 1, 1) = 1;
  Cell(w, 2, 1) = 2;
  FindColumn(w.Columns(), 1)->InputFlags[0] = 1;
  w.Top = 10;
  w.Left = 20;
  w.Width = 300;
  w.Height = 200;
  ASSERT_TRUE(StoreTable(Path("Model.par"), "/models/pump.kuv"));
  // 1.0 and 2.0 as 80-bit numbers: mantissa 8000000000000000, exponents 3FFF and 4000.
  const std::string one("\0\0\0\0\0\0\0\x80\xFF\x3F", 10), two("\0\0\0\0\0\0\0\x80\x00\x40", 10);
  std::string expected = ShortString("6.927", 15) + ShortString("PUMP.KUV", 255) + Int32(10) + Int32(20) +
                         Int32(300) + Int32(200);
  expected += std::string("\x01\x00\x02\x00\x01\x00", 6);           // 1 column, 2 rows, variable 1
  expected += ShortString(std::string("X\n") + char(90), 30);       // name, width 90
  expected += one + two + std::string("\x01\x00", 2);               // values, flags
  expected += std::string(40, '\0');
  EXPECT_EQ(FileBytes(Path("Model.par")), expected);

  // Into another model: its column binds to a variable of its name, which is made.
  FreeModel();
  ResetTableStore();
  CurrentProgramUnit = NewProgramUnit();
  Add("A");
  ASSERT_TRUE(RetrieveParametricTable(Path("Model.par"), "/models/pump.kuv"));
  TTableWindow& back = *TableWindow(tkParametric);
  EXPECT_EQ(back.Name, "Model");
  EXPECT_EQ(back.TableCaption(0), "Model");
  EXPECT_EQ(back.Left, 20);
  EXPECT_EQ(back.Height, 200);
  const TColumnRec& x = *FindColumn(back.Columns(), 1);
  ASSERT_EQ(FindVariable("X"), 2);
  EXPECT_EQ(x.Variable, 2);
  EXPECT_EQ(ParametricColumnVars[1], 2);
  EXPECT_EQ(x.Cell(2), 2);
  EXPECT_EQ(x.Flag(1), 1);
  EXPECT_EQ(x.Flag(2), 0);
  EXPECT_TRUE(platform().shown.empty()) << "the same model asks nothing";
}

TEST_F(StoredTablesTest, StringColumnsOfAnotherModelComeBackByName) {
  // Here s$ is variable 1; in the reading model variable 1 is a number.
  TTableWindow& w = NewParametricTable({"s$", "n"}, 1);
  Cell(w, 1, 1) = StoreStringValue("wet");
  Cell(w, 1, 2) = 7;
  ASSERT_TRUE(StoreTable(Path("s.par"), ""));
  FreeModel();
  ResetTableStore();
  CurrentProgramUnit = NewProgramUnit();
  Add("n");
  platform().answers.push_back(mrYes);
  ASSERT_TRUE(RetrieveParametricTable(Path("s.par"), "other.kuv"));
  ASSERT_EQ(platform().shown.size(), 1u);
  EXPECT_EQ(platform().shown[0].text, "This table was saved from an KUV file with a different name.  Continue?");
  TTableWindow& back = *TableWindow(tkParametric);
  std::string text;
  uint8_t flag = 0;
  back.GetMyCell(0, 1, 1, text, flag, wcEither);
  EXPECT_EQ(text, "wet");
  EXPECT_EQ(FindColumn(back.Columns(), 2)->Variable, 1);
  EXPECT_EQ(FindColumn(back.Columns(), 2)->Cell(1), 7);
}

TEST_F(StoredTablesTest, RefusedStoredTablesChangeNothing) {
  NewParametricTable({"X"}, 2);
  ASSERT_TRUE(StoreTable(Path("t.par"), "a.kuv"));
  // No to another model's table.
  platform().answers.push_back(mrNo);
  EXPECT_FALSE(RetrieveParametricTable(Path("t.par"), "b.kuv"));
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_EQ(TableWindow(tkParametric)->TableCount(), 1);

  // A version text that is no number.
  std::string bytes = FileBytes(Path("t.par"));
  bytes.replace(0, 3, std::string("\x02" "A6", 3));
  WriteFile(Path("bad.par"), bytes);
  platform().shown.clear();
  ModelSaved = true;
  EXPECT_FALSE(RetrieveParametricTable(Path("bad.par"), "a.kuv"));
  EXPECT_EQ(ErrorNumber, kErrIllegalDataCharacter);
  ASSERT_EQ(platform().shown.size(), 1u);
  EXPECT_EQ(platform().shown[0].text, "An illegal character was encountered in position 1 of the string A6 while reading " +
                                          Path("bad.par") + ". ");
  EXPECT_EQ(TableWindow(tkParametric)->TableCount(), 1);
  EXPECT_TRUE(ModelSaved);

  // A block cut short.
  WriteFile(Path("short.par"), FileBytes(Path("t.par")).substr(0, 300));
  EXPECT_FALSE(RetrieveParametricTable(Path("short.par"), "a.kuv"));
  EXPECT_EQ(TableWindow(tkParametric)->TableCount(), 1);
  EXPECT_EQ(StoredTableName("C:\\Runs\\pump.Par.old"), "pump");
}

}  // namespace
}  // namespace ombrel
