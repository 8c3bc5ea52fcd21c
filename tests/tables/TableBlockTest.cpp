// The stored forms of tables: the 643-byte header against a layout built from
// its offsets, the table block with string cells, widths, colours and row
// attributes, the tables section, and damaged blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "TablesFixture.h"
#include "core/BinaryIO.h"
#include "core/Preferences.h"
#include "tables/TableBlock.h"

namespace ombrel {
namespace {

using testing::TablesTest;

// 643 bytes laid out field by field at the offsets of the stored header.
struct THeaderBytes {
  std::vector<uint8_t> b = std::vector<uint8_t>(kTableHeaderBytes);
  void I32(size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
  void I16(size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  }
  void Text(size_t at, const std::string& s) {
    b[at] = static_cast<uint8_t>(s.size());
    std::memcpy(&b[at + 1], s.data(), s.size());
  }
  void F64(size_t at, double v) { std::memcpy(&b[at], &v, 8); }
};

class TableBlockTest : public TablesTest {
 protected:
  static std::vector<uint8_t> Section(int32_t kind) {
    TBinaryWriter out;
    EXPECT_TRUE(WriteTablesSection(out, kind));
    return out.Bytes();
  }
  static bool ReadSection(const std::vector<uint8_t>& bytes, int32_t kind, Extended version) {
    TBinaryReader in;
    in.Assign(bytes);
    return ReadTablesSection(in, kind, version);
  }
  static std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n)};
  }
};

TEST_F(TableBlockTest, TheStoredHeaderOfTwoLookupTablesLiesAtItsOffsetsAndReadsBack) {
  TTableWindow& window = NewLookupTable("Pressures", 3, 2);
  window.LeftColumn = 2;
  window.TopRow = 3;
  window.MultipleTableRefresh();
  TTableRec& first = *window.CurrentRecord();
  first.Description = "measured";
  first.PrintDescription = 1;
  first.TabColour = 0x00FF00;
  first.LookupFileDate = 45000.5;
  Cell(window, 2, 1) = 1.25L;
  NewLookupTable("Lookup 2", 2, 1);

  THeaderBytes one;
  one.I32(0, 1);
  one.I32(4, 3);
  one.I32(8, 2);
  one.I32(12, 4);
  one.I32(16, 3);
  one.I32(24, 2);
  one.I32(28, 3);
  one.Text(48, "Pressures");
  one.Text(304, "measured");
  one.I32(560, 4);
  for (size_t at : {568, 572, 576, 580}) one.I32(at, 1);
  one.I32(584, -1);
  one.I32(588, -1);
  one.b[594] = 1;
  one.b[595] = 1;
  one.I32(603, 1);
  one.I32(607, 3);
  one.F64(611, 45000.5);
  one.I32(619, 0x00FF00);
  THeaderBytes two;
  two.I32(0, 2);
  two.I32(4, 2);
  two.I32(8, 1);
  two.I32(12, 3);
  two.I32(16, 2);
  two.I32(24, 1);
  two.I32(28, 1);
  two.Text(48, "Lookup 2");
  two.I32(560, 3);
  for (size_t at : {568, 572, 576, 580}) two.I32(at, 1);
  two.I32(584, -1);
  two.I32(588, -1);
  two.b[594] = 1;
  two.I32(603, 1);
  two.I32(607, 2);
  two.I32(619, static_cast<int32_t>(0x8000000F));

  const std::vector<uint8_t> bytes = Section(tkLookup);
  // Count 2, the list flag, the current table 2; then header and block per table.
  EXPECT_EQ(Slice(bytes, 0, 9), (std::vector<uint8_t>{2, 0, 0, 0, 1, 2, 0, 0, 0}));
  EXPECT_EQ(Slice(bytes, 9, kTableHeaderBytes), one.b);
  const size_t firstBlock = 2 + 2 + 2 * (31 + 3 * 10 + 3 + 3);
  EXPECT_EQ(Slice(bytes, 9 + kTableHeaderBytes + firstBlock, kTableHeaderBytes), two.b);
  ASSERT_EQ(bytes.size(), 9 + 2 * kTableHeaderBytes + firstBlock + 2 + 2 + (31 + 2 * 10 + 2 + 3));

  // The link fields at 40 and 564 carry no meaning for a reader.
  std::vector<uint8_t> altered = bytes;
  for (size_t k = 0; k < 4; ++k) altered[9 + 40 + k] = altered[9 + 564 + k] = 0xAB;
  for (const auto& image : {bytes, altered}) {
    ResetTableStore();
    ASSERT_TRUE(ReadSection(image, tkLookup, 6.927L));
    TTableWindow& read = *TableWindow(tkLookup);
    ASSERT_EQ(read.TableCount(), 2);
    EXPECT_EQ(read.CurrentTable, 2) << "the stored current table is shown";
    const TTableRec& back = *read.TableNumber(1);
    EXPECT_EQ(back.Name, "Pressures");
    EXPECT_EQ(back.LeftColumn, 2);
    EXPECT_EQ(back.TopRow, 3);
    EXPECT_EQ(back.Description, "measured");
    EXPECT_EQ(back.PrintDescription, 1);
    EXPECT_EQ(back.TabColour, 0x00FF00);
    EXPECT_EQ(back.LookupFileDate, 45000.5);
    EXPECT_EQ(back.ColumnList[0]->Values[1], 1.25L);
    EXPECT_EQ(read.TableNumber(2)->Name, "Lookup 2");
    // Written again, it gives the same bytes.
    EXPECT_EQ(Section(tkLookup), bytes);
  }

  // Older files: the description slot held the lookup file name; the tab
  // colour came later.
  ResetTableStore();
  ASSERT_TRUE(ReadSection(bytes, tkLookup, 6.5L));
  const TTableRec& old = *TableWindow(tkLookup)->TableNumber(1);
  EXPECT_EQ(old.Description, "");
  EXPECT_EQ(old.LookupFileName, "measured");
  EXPECT_EQ(old.PrintDescription, 0);
  EXPECT_EQ(old.TabColour, static_cast<int32_t>(0x8000000F));
  ResetTableStore();
  ASSERT_TRUE(ReadSection(bytes, tkLookup, 6.515L));
  EXPECT_EQ(TableWindow(tkLookup)->TableNumber(1)->Description, "measured");
  EXPECT_EQ(TableWindow(tkLookup)->TableNumber(1)->TabColour, static_cast<int32_t>(0x8000000F));
}

TEST_F(TableBlockTest, AParametricHeaderKeepsItsRunRangeAndRunVariables) {
  TTableWindow& window = NewParametricTable({"A", "B", "C"}, 6);
  window.Name = "Table 1";
  RunRangeFirst = 2;
  RunRangeLast = 5;
  window.FirstRunVariable = 2;
  window.LastRunVariable = 3;
  window.ShowUncert = 1;
  Cell(window, 4, 3) = -7;
  const std::vector<uint8_t> bytes = Section(tkParametric);
  EXPECT_EQ(bytes[9 + 596], 1) << "show uncertainties";
  EXPECT_EQ(Slice(bytes, 9 + 603, 8), (std::vector<uint8_t>{2, 0, 0, 0, 5, 0, 0, 0}));
  EXPECT_EQ(Slice(bytes, 9 + 623, 4), (std::vector<uint8_t>{2, 0, 3, 0}));
  EXPECT_EQ(Slice(bytes, 9 + 627, 16), std::vector<uint8_t>(16));
  // The block names each column's variable.
  EXPECT_EQ(Slice(bytes, 9 + kTableHeaderBytes, 10), (std::vector<uint8_t>{3, 0, 6, 0, 1, 0, 2, 0, 3, 0}));

  ResetTableStore();
  ASSERT_TRUE(ReadSection(bytes, tkParametric, 6.927L));
  TTableWindow& read = *TableWindow(tkParametric);
  EXPECT_EQ(RunRangeFirst, 2);
  EXPECT_EQ(RunRangeLast, 5);
  EXPECT_EQ(read.FirstRunVariable, 2);
  EXPECT_EQ(read.LastRunVariable, 3);
  EXPECT_EQ(Cell(read, 4, 3), -7);
  EXPECT_EQ(ParametricColumnVars, (std::vector<int16_t>{0, 1, 2, 3}));
}

TEST_F(TableBlockTest, StringCellsWidthsColoursAndRowAttributesRoundTrip) {
  TTableWindow& window = NewLookupTable("S", 3, 2);
  TColumnRec& text = *FindColumn(window.Columns(), 1);
  text.Header = "Name";
  text.Format = {fkString, 0};
  text.Width = 150;
  text.Colour = 3;
  text.Values = {static_cast<Extended>(StoreStringValue("abc")), UnsetValue, static_cast<Extended>(StoreStringValue("x y")),
                 UnsetValue, UnsetValue};
  TColumnRec& wide = *FindColumn(window.Columns(), 2);
  wide.Header = std::string(28, 'w');
  wide.Width = 200;
  wide.Values[0] = 2.5L;
  window.RowInfo()[2] = {1, 0, 5};

  TBinaryWriter out;
  ASSERT_TRUE(WriteTableBlock(out, 6));
  const std::vector<uint8_t>& bytes = out.Bytes();
  EXPECT_EQ(Slice(bytes, 0, 2), (std::vector<uint8_t>{0xFE, 0xFF})) << "-2: string cells follow";
  EXPECT_EQ(bytes[2], 6);
  EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 9), "T6.927");
  EXPECT_EQ(Slice(bytes, 18, 2), (std::vector<uint8_t>{0xFD, 0xFF})) << "-3: row attributes follow";
  EXPECT_EQ(Slice(bytes, 20, 12), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 1, 0, 5, 0, 0, 0, 0xFF, 0xFF}));
  // The name field: the header, LF, the width as a character, the colour.
  EXPECT_EQ(Slice(bytes, 32, 8), (std::vector<uint8_t>{7, 'N', 'a', 'm', 'e', 10, 150, 3}));

  ResetTableStore();
  TBinaryReader in;
  in.Assign(bytes);
  ASSERT_TRUE(ReadTableBlock(in, 6, 6.927L));
  TTableWindow& read = *TableWindow(tkLookup);
  const TColumnRec& back = *FindColumn(read.Columns(), 1);
  EXPECT_EQ(back.Header, "Name");
  EXPECT_EQ(back.Width, 150);
  EXPECT_EQ(back.Colour, 3);
  EXPECT_EQ(back.Format.kind, fkString);
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(back.Cell(1))), "abc");
  EXPECT_EQ(back.Cell(2), UnsetValue);
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(back.Cell(3))), "x y");
  EXPECT_EQ(FindColumn(read.Columns(), 2)->Header, std::string(28, 'w'));
  EXPECT_EQ(FindColumn(read.Columns(), 2)->Width, 90) << "a header of 28 characters stores no width";
  EXPECT_EQ(read.RowInfo()[2].Colour, 5);
  EXPECT_EQ(read.RowInfo()[2].Border, 1);
  TBinaryWriter again;
  ASSERT_TRUE(WriteTableBlock(again, 6));
  EXPECT_EQ(again.Bytes().size(), bytes.size());

  // Read with Ctrl held: widths 90 and no row attributes.
  ResetTableStore();
  platform().ctrlDown = true;
  TBinaryReader held;
  held.Assign(bytes);
  ASSERT_TRUE(ReadTableBlock(held, 6, 6.927L));
  EXPECT_EQ(FindColumn(TableWindow(tkLookup)->Columns(), 1)->Width, 90);
  EXPECT_EQ(TableWindow(tkLookup)->RowInfo()[2].Colour, 0);
}

TEST_F(TableBlockTest, PlainTablesStoreAPositiveCountAndOldFilesTheirEmptyMarker) {
  TTableWindow& window = NewLookupTable("P", 2, 1);
  Cell(window, 1, 1) = 9.99E98L;
  TBinaryWriter out;
  ASSERT_TRUE(WriteTableBlock(out, 6));
  EXPECT_EQ(Slice(out.Bytes(), 0, 4), (std::vector<uint8_t>{1, 0, 2, 0}));
  for (const auto& [version, empty] : {std::pair{4.71L, true}, std::pair{4.72L, false}}) {
    ResetTableStore();
    TBinaryReader in;
    in.Assign(out.Bytes());
    ASSERT_TRUE(ReadTableBlock(in, 6, version));
    EXPECT_EQ(Cell(*TableWindow(tkLookup), 1, 1) == UnsetValue, empty) << static_cast<double>(version);
  }
  // No window: an empty block, which reads back as nothing.
  ResetTableStore();
  TBinaryWriter none;
  ASSERT_TRUE(WriteTableBlock(none, 6));
  EXPECT_EQ(none.Bytes(), (std::vector<uint8_t>{0, 0}));
  TBinaryReader in;
  in.Assign(none.Bytes());
  EXPECT_TRUE(ReadTableBlock(in, 6, 6.927L));
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  TBinaryWriter section;
  ASSERT_TRUE(WriteTablesSection(section, tkIntegral));
  EXPECT_EQ(section.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0})) << "integral tables are never stored";
}

TEST_F(TableBlockTest, DamagedBlocksGiveAMessageAndMakeNoTable) {
  TTableWindow& window = NewLookupTable("D", 4, 3);
  Cell(window, 1, 1) = 1;
  TBinaryWriter out;
  ASSERT_TRUE(WriteTableBlock(out, 6));
  const std::vector<uint8_t> good = out.Bytes();
  BatchMode = true;
  for (size_t n = 1; n < good.size(); ++n) {
    ResetTableStore();
    ClearError();
    TBinaryReader in(true);
    in.Assign(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_FALSE(ReadTableBlock(in, 6, 6.927L)) << n;
    EXPECT_NE(ErrorNumber, 0) << n;
    EXPECT_EQ(TableWindow(tkLookup), nullptr) << n;
  }
  // Counts far beyond the bytes present are refused before anything is made.
  const std::vector<std::vector<uint8_t>> lies = {
      {0xFF, 0x7F, 0xFF, 0x7F},              // 32767 columns of 32767 rows
      {0x01, 0x00, 0x01, 0x80},              // -32767 rows of attributes
      {0x01, 0x00, 0x00, 0x00},              // no rows: error 100
  };
  for (const auto& bytes : lies) {
    ResetTableStore();
    ClearError();
    TBinaryReader in(true);
    in.Assign(bytes);
    EXPECT_FALSE(ReadTableBlock(in, 6, 6.927L));
    EXPECT_NE(ErrorNumber, 0);
    EXPECT_EQ(TableWindow(tkLookup), nullptr);
  }
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "Error in reading table");
}

TEST_F(TableBlockTest, ATableBeyondTheStoredCountsIsRefusedWhole) {
  NewLookupTable("Big", 40000, 1);
  TBinaryWriter out;
  EXPECT_FALSE(WriteTableBlock(out, 6));
  EXPECT_EQ(ErrorNumber, 840);
  EXPECT_TRUE(out.Bytes().empty());
}

}  // namespace
}  // namespace ombrel
