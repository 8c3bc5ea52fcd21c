// Lookup tables saved and opened in their three forms: the text layouts, the
// naming of a table after its file, round trips, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "TablesFixture.h"
#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "tables/LookupTableFiles.h"

namespace ombrel {
namespace {

using testing::TablesTest;
using testing::TempFolder;

class LookupTableFilesTest : public TablesTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ / name;
    WriteFile(path, text);
    return path;
  }
  static TTableWindow& Lookup() { return *TableWindow(tkLookup); }
  static const TColumnRec& Column(int32_t n) { return *FindColumn(Lookup().Columns(), n); }

  TempFolder folder_;
};

TEST_F(LookupTableFilesTest, TextFilesGiveRowsColumnsAndColumnFormats) {
  ASSERT_EQ(OpenLookupFile(Write("plain.txt", "3 2\r\n1 2\r\n3 4\r\n5 6\r\n")), 0);
  EXPECT_EQ(TableRows[tkLookup], 3);
  EXPECT_EQ(TableCols[tkLookup], 2);
  EXPECT_EQ(Column(2).Cell(3), 6);
  EXPECT_EQ(Column(1).Format.kind, fkAutomatic);
  EXPECT_EQ(Column(1).Format.digits, 3);
  EXPECT_EQ(Lookup().Name, "plain");
  EXPECT_EQ(Lookup().CurrentRecord()->LookupFileName, folder_ / "plain.txt");

  ASSERT_EQ(OpenLookupFile(Write("named.txt", "3 -2\r\nF2 x [m]\r\nE4 y\r\n1\t2\t\r\n3\t4\t\r\n5\t6\t\r\n")), 0);
  EXPECT_EQ(Lookup().TableCount(), 2) << "a file always adds a table";
  EXPECT_EQ(Column(1).Header, "x\r[m]");
  EXPECT_EQ(Column(2).Header, "y");
  EXPECT_EQ(Column(1).Format.kind, fkFixed);
  EXPECT_EQ(Column(1).Format.digits, 2);
  EXPECT_EQ(Column(2).Format.kind, fkExponential);
  EXPECT_EQ(Column(2).Format.digits, 4);
  EXPECT_EQ(Column(1).Cell(2), 3);

  // Rows counted from the lines after the first; Linux line ends read alike.
  ASSERT_EQ(OpenLookupFile(Write("counted.txt", "-1 2\n1 2\n3 4\n")), 0);
  EXPECT_EQ(TableRows[tkLookup], 2);
  EXPECT_EQ(Column(2).Cell(2), 4);

  // An empty column line ends the reading: no cells, the default name.
  ASSERT_EQ(OpenLookupFile(Write("short.txt", "2 -2\r\nA3 a\r\n\r\n1 2\r\n")), 0);
  EXPECT_EQ(Lookup().Name, "Lookup 4");
  EXPECT_EQ(Column(1).Cell(1), UnsetValue);
}

TEST_F(LookupTableFilesTest, UnicodeTextIsTakenAsTheEnginesText) {
  // UTF-8, as a text file on Linux holds it, becomes Windows-1252.
  ASSERT_EQ(OpenLookupFile(Write("utf8.txt", "1 -1\r\nA3 T [\xC2\xB0" "C]\r\n20\r\n")), 0);
  EXPECT_EQ(Column(1).Header, "T\r[\xB0" "C]");
  // A folder is no lookup file.
  std::filesystem::create_directory(folder_ / "folder.csv");
  BatchMode = true;
  EXPECT_EQ(OpenLookupFile(folder_ / "folder.csv"), 810);
  EXPECT_EQ(Lookup().TableCount(), 1);
}

TEST_F(LookupTableFilesTest, CsvFilesCountTheirColumnsOnTheFirstLine) {
  ASSERT_EQ(OpenLookupFile(Write("a.csv", "1,2,3,\r\n4, 5,6,\r\n")), 0);
  EXPECT_EQ(TableCols[tkLookup], 3) << "a separator that ends the line adds no column";
  EXPECT_EQ(TableRows[tkLookup], 2);
  EXPECT_EQ(Column(2).Cell(2), 5);
  ASSERT_EQ(OpenLookupFile(Write("b.csv", "1\t2,5\n3\t4\n")), 0);
  EXPECT_EQ(TableCols[tkLookup], 2) << "a line with a TAB is split at TABs only";
  EXPECT_EQ(Column(1).Cell(2), 3);
}

TEST_F(LookupTableFilesTest, EveryFormReadsBackAsItWasWritten) {
  TTableWindow& window = NewLookupTable("Data", 3, 3);
  TColumnRec& x = *FindColumn(window.Columns(), 1);
  x.Header = "x\r[m]";
  x.Format = {fkFixed, 2};
  x.Values = {1.5L, -2.25E-7L, 3, UnsetValue, UnsetValue};
  TColumnRec& y = *FindColumn(window.Columns(), 2);
  y.Header = "y";
  y.Format = {fkExponential, 4};
  y.Values = {10, UnsetValue, 1E300L, UnsetValue, UnsetValue};
  TColumnRec& s = *FindColumn(window.Columns(), 3);
  s.Header = "Label";
  s.Format = {fkString, 0};
  s.Values = {static_cast<Extended>(StoreStringValue("pump A")), UnsetValue, static_cast<Extended>(StoreStringValue("b")),
              UnsetValue, UnsetValue};
  // Copies: each form starts from a new store.
  const TColumnRec columns[3] = {x, y, s};
  for (const char* name : {"out.lkt", "out.txt", "out.csv"}) {
    SCOPED_TRACE(name);
    ResetTableStore();
    TTableWindow& again = NewLookupTable("Data", 3, 3);
    for (int32_t c = 1; c <= 3; ++c) {
      TColumnRec& to = *FindColumn(again.Columns(), c);
      const TColumnRec& from = columns[c - 1];
      to.Header = from.Header;
      to.Format = from.Format;
      to.Values = from.Values;
    }
    const std::string path = folder_ / name;
    SaveLookupFile(path);
    ASSERT_EQ(ErrorNumber, 0);
    const std::string first = FileBytes(path);
    ResetTableStore();
    ASSERT_EQ(OpenLookupFile(path), 0);
    EXPECT_EQ(Lookup().Name, "out");
    EXPECT_EQ(Column(3).Format.kind, fkString) << "quoted cells make a string column";
    EXPECT_EQ(Column(2).Cell(2), UnsetValue) << "an empty cell stays empty";
    EXPECT_EQ(Column(1).Cell(1), 1.5L);
    SaveLookupFile(path);
    EXPECT_EQ(FileBytes(path), first) << "written, read and written again";
  }
  // The text of the ".TXT" form as the layout gives it.
  EXPECT_EQ(FileBytes(folder_ / "out.txt"),
            "3 -3\r\nF2 x [m]\r\nE4 y\r\nS0 Label\r\n"
            "1.50000000E+00\t1.00000000E+01\t'pump A'\t\r\n"
            "-2.25000000E-07\t9.99000000E+3998\t' '\t\r\n"
            "3.00000000E+00\t1.00000000E+300\t'b'\t\r\n");
  EXPECT_EQ(FileBytes(folder_ / "out.csv").substr(0, 32), "1.50000000E+00,1.00000000E+01,'p");
}

TEST_F(LookupTableFilesTest, AFileNamedLikeATableAsksBeforeReplacingIt) {
  const std::string path = Write("data.txt", "1 1\r\n5\r\n");
  NewLookupTable("data", 2, 1);
  platform().answers = {mrCancel};
  EXPECT_EQ(OpenLookupFile(path), 0);
  EXPECT_EQ(ErrorNumber, 58);
  EXPECT_EQ(Lookup().TableCount(), 1) << "the old table stays and no new tab";
  EXPECT_EQ(Lookup().Name, "data");
  EXPECT_EQ(TableRows[tkLookup], 2);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "A Lookup table with name data exists.  Delete the existing table?");
  ClearError();
  platform().answers = {mrOK};
  EXPECT_EQ(OpenLookupFile(path), 0);
  EXPECT_EQ(Lookup().TableCount(), 1);
  EXPECT_EQ(Lookup().Name, "data");
  EXPECT_EQ(TableRows[tkLookup], 1) << "the file's table replaced the old one";
}

TEST_F(LookupTableFilesTest, DamagedFilesGiveAMessageAndLoadNothing) {
  NewLookupTable("Kept", 2, 2);
  Cell(Lookup(), 1, 1) = 42;
  SaveLookupFile(folder_ / "good.lkt");
  const std::string good = FileBytes(folder_ / "good.lkt");
  ResetTableStore();
  NewLookupTable("Kept", 2, 2);
  Cell(Lookup(), 1, 1) = 42;
  BatchMode = true;
  // Cut anywhere after its 16-byte header, the file is refused whole.
  for (size_t n = 16; n < good.size(); ++n) {
    ClearError();
    const std::string path = Write("cut.lkt", good.substr(0, n));
    EXPECT_NE(OpenLookupFile(path), 0) << n;
    EXPECT_EQ(Lookup().TableCount(), 1) << n;
  }
  // Counts beyond the bytes present.
  std::string lie = good;
  lie[16] = '\xFF';
  lie[17] = '\x7F';
  EXPECT_NE(OpenLookupFile(Write("lie.lkt", lie)), 0);
  EXPECT_EQ(Lookup().TableCount(), 1);
  EXPECT_EQ(Cell(Lookup(), 1, 1), 42) << "what was loaded stays";

  ClearError();
  EXPECT_EQ(OpenLookupFile(Write("lie.txt", "30000 -2\r\nA3 x\r\nA3 y\r\n1 2\r\n")), 841);
  EXPECT_EQ(MessageParams[2], "30000");
  EXPECT_EQ(Lookup().TableCount(), 1);
  ClearError();
  EXPECT_EQ(OpenLookupFile(Write("bad.txt", "2 2\r\n1 2\r\n3 x\r\n")), 355);
  EXPECT_EQ(MessageParams[1], "in row 2");
  ClearError();
  EXPECT_EQ(OpenLookupFile(folder_ / "missing.lkt"), 0);
  EXPECT_EQ(ErrorNumber, 374);
}

}  // namespace
}  // namespace ombrel
