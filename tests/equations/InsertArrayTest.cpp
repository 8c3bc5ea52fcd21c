// The Insert Array dialog's engine: the block it writes into the Equations
// text, what it loads back, its limits and its clipboard text.
#include "equations/InsertArray.h"

#include <gtest/gtest.h>

#include "compiler/ReaderFixture.h"
#include "core/CharTables.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"

namespace ombrel {
namespace {

class InsertArrayTest : public testing::ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    platform().shown.clear();
  }
  static TArrayCells Column(const std::vector<std::string>& values) {
    TArrayCells cells(static_cast<int32_t>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) cells.SetCell(1, static_cast<int32_t>(i) + 1, values[i]);
    return cells;
  }
  const std::string sep = std::string(1, EquationSeparator) + "  ";
};

TEST_F(InsertArrayTest, BlocksOfAssignments) {
  EXPECT_EQ(ArrayBlockText("T", Column({"1", "2", "3"}), 1000),
            "{Array T}\r\nT[1]=1" + sep + "T[2]=2" + sep + "T[3]=3\r\n{Array T end}\r\n");
  // Two dimensions in row order; an empty cell writes nothing.
  TArrayCells square(2, 2);
  square.SetCell(1, 1, " 1 ");
  square.SetCell(2, 1, "2");
  square.SetCell(2, 2, "4");
  EXPECT_EQ(ArrayBlockText("M", square, 1000),
            "{Array M}\r\nM[1,1]=1" + sep + "M[1,2]=2" + sep + "M[2,2]=4\r\n{Array M end}\r\n");
  EXPECT_EQ(ArrayBlockText("M", TArrayCells(2, 2), 1000), "");
  // A line ends once its length times (character width + 2) passes the width.
  DisplayCharWidth = 7;
  const std::string narrow = ArrayBlockText("T", Column({"1", "2", "3"}), 6 * 9);
  // "T[1]=1" is 6 x 9 = 54, not past 54; with T[2] it is 15 x 9.
  EXPECT_EQ(narrow, "{Array T}\r\nT[1]=1" + sep + "T[2]=2\r\nT[3]=3\r\n{Array T end}\r\n");
}

TEST_F(InsertArrayTest, WritingReplacesTheOldBlockInPlace) {
  editor_.SetText("x = 1\r\n{Array T}\r\nT[1]=5\r\n{Array T end}\r\ny = 2");
  ASSERT_EQ(WriteArrayBlock("T", Column({"1", "2"}), 1000), 0);
  EXPECT_EQ(editor_.Text(), "x = 1\r\n{Array T}\r\nT[1]=1" + sep + "T[2]=2\r\n{Array T end}\r\ny = 2");
  EXPECT_EQ(LastArrayName, "T");
  // Without an old block the new one goes at the end; all empty deletes it.
  editor_.SetText("x = 1");
  ASSERT_EQ(WriteArrayBlock("A", Column({"7"}), 1000), 0);
  EXPECT_EQ(editor_.Text(), "x = 1\r\n{Array A}\r\nA[1]=7\r\n{Array A end}\r\n");
  ASSERT_EQ(WriteArrayBlock("A", Column({""}), 1000), 0);
  EXPECT_EQ(editor_.Text(), "x = 1\r\n");
}

TEST_F(InsertArrayTest, LinesWrapToTheEditorsClientWidth) {
  DisplayCharWidth = 7;
  // "T[1]=1" + separator + "T[2]=2" is 15 characters, 15 x 9 = 135 pixels.
  struct TCase {
    int32_t width;
    std::string body;
  } cases[] = {
      {134, "T[1]=1" + sep + "T[2]=2\r\nT[3]=3\r\n"},
      {135, "T[1]=1" + sep + "T[2]=2" + sep + "T[3]=3\r\n"},
  };
  for (const TCase& c : cases) {
    editor_.clientWidth = c.width;
    editor_.SetText("");
    ASSERT_EQ(WriteArrayBlock("T", Column({"1", "2", "3"})), 0);
    EXPECT_EQ(editor_.Text(), "{Array T}\r\n" + c.body + "{Array T end}\r\n") << c.width;
  }
}

TEST_F(InsertArrayTest, DialogSizeBounds) {
  // Two data columns and ten data rows of 96 x 20 with 146 pixels of panels:
  // the whole grid is 3 x 97 + 2 = 293 wide and 11 x 21 + 146 + 2 = 379 high.
  TArrayGridMetrics m;
  m.Columns = 3;
  struct TCase {
    int32_t width, height;
    TClientBounds expected;
  } cases[] = {
      // Everything shown: 2 x 96 + 4 = 196 to 293; 146 + 2 x 20 + 4 = 190 to 379.
      {293, 379, {196, 293, 190, 379}},
      // Neither direction shown whole: a 16-pixel scroll bar on every bound.
      {250, 300, {212, 309, 206, 395}},
  };
  for (const TCase& c : cases) {
    const TClientBounds b = ArrayDialogBounds(m, c.width, c.height);
    EXPECT_EQ(b.MinWidth, c.expected.MinWidth) << c.width;
    EXPECT_EQ(b.MaxWidth, c.expected.MaxWidth) << c.width;
    EXPECT_EQ(b.MinHeight, c.expected.MinHeight) << c.width;
    EXPECT_EQ(b.MaxHeight, c.expected.MaxHeight) << c.width;
  }
  // One data column: 2 x 97 + 2 = 196, the least width too.
  m.Columns = 2;
  const TClientBounds one = ArrayDialogBounds(m, 196, 379);
  EXPECT_EQ(one.MinWidth, 196);
  EXPECT_EQ(one.MaxWidth, 196);
}

TEST_F(InsertArrayTest, AnOpeningLineWithoutItsEndTakesNothingElse) {
  editor_.SetText("{Array T}\r\nx = 1\r\ny = 2");
  ASSERT_EQ(WriteArrayBlock("T", Column({"3"}), 1000), 0);
  EXPECT_EQ(editor_.Text(), "{Array T}\r\nT[1]=3\r\n{Array T end}\r\nx = 1\r\ny = 2");
}

TEST_F(InsertArrayTest, NamesAreChecked) {
  editor_.SetText("x = 1");
  EXPECT_EQ(WriteArrayBlock("-> Enter Array Name", Column({"1"}), 1000), 422);
  EXPECT_EQ(WriteArrayBlock("T[1]", Column({"1"}), 1000), 423);
  EXPECT_EQ(WriteArrayBlock("2T", Column({"1"}), 1000), 423);
  EXPECT_EQ(editor_.Text(), "x = 1");
  ASSERT_EQ(platform().shown.size(), 3u);
  EXPECT_EQ(platform().shown[0].text, "Please enter the array name.");
  EXPECT_EQ(platform().shown[1].text, "Please enter a valid name (without brackets) for the array.");
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(InsertArrayTest, ReopeningLoadsTheSetValues) {
  SetText({"T[1]=1; T[2]=2; T[3]=3", "M[2,3]=6", "x = 1"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  CurrentProgramUnit = MainProgramUnit();
  EXPECT_EQ(ArrayNamesOfUnit(), (std::vector<std::string>{"M", "T"}));
  for (TVariableRec& v : MainProgramUnit()->Variables) {
    v.DisplayFormat = {fkAutomatic, 3};
    if (v.Name == "T[1]") v.Status = 0;
    if (v.Name == "T[2]") {
      v.Status = -1;
      v.Value = 2.5L;
    }
  }
  TArrayCells cells;
  ASSERT_TRUE(LoadArrayValues("t", cells));
  EXPECT_EQ(cells.Rows(), 3);
  EXPECT_EQ(cells.Columns(), 1);
  EXPECT_EQ(cells.Cell(1, 2), "2.5");
  EXPECT_EQ(cells.Cell(1, 1), "") << "a value not set shows nothing";
  ASSERT_TRUE(LoadArrayValues("M", cells));
  EXPECT_EQ(cells.Rows(), 2);
  EXPECT_EQ(cells.Columns(), 3);
  EXPECT_FALSE(LoadArrayValues("Q", cells)) << "a typed name not in the list loads nothing";
}

TEST_F(InsertArrayTest, GridLimitsCopyAndPaste) {
  EXPECT_EQ(ArrayCountFromText("250", 5), 200);
  EXPECT_EQ(ArrayCountFromText("0", 5), 1);
  EXPECT_EQ(ArrayCountFromText(" ", 5), 5);
  TArrayCells big(250, 300);
  EXPECT_EQ(big.Rows(), 200);
  EXPECT_EQ(big.Columns(), 200);

  TArrayCells cells(3, 2);
  ASSERT_TRUE(PasteCellsText("1\t2\n3", cells, 1, 1));
  EXPECT_EQ(cells.Cell(1, 1), "1");
  EXPECT_EQ(cells.Cell(2, 1), "2");
  EXPECT_EQ(cells.Cell(1, 2), "3");
  EXPECT_EQ(CopyCellsText(cells, 1, 1, 2, 2), "1\t2\r\n3\t");
  // Past the last column the line's rest is skipped; a word stops the paste.
  ASSERT_TRUE(PasteCellsText("4\t5\t6\r\n7", cells, 2, 2));
  EXPECT_EQ(cells.Cell(2, 2), "4");
  EXPECT_EQ(cells.Cell(2, 3), "7");
  EXPECT_FALSE(PasteCellsText("8\tx\t9", cells, 1, 3));
  EXPECT_EQ(cells.Cell(1, 3), "8");
  EXPECT_EQ(cells.Cell(2, 3), "7");
}

}  // namespace
}  // namespace ombrel
