#include "tables/TablePrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/Preferences.h"
#include "core/StringValues.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "support/FakePrintDevice.h"
#include "tables/TablesFixture.h"

namespace ombrel {
namespace {

using testing::FakePrintDevice;
using testing::RecordingCanvas;

// The fake printer: 850 x 1100 at 100 pixels per inch, 7 pixels a character,
// so margins are 50, the column spacing 4 x 7 = 28 and the row labels
// "Run " + D digits + 2 x 28 wide.
class TablePrintTest : public testing::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    savedPreferences = Preferences;
    Preferences.PrintSpacing = 2;
    Preferences.PrinterFont = 1;
    device.fontHeight = 13;
    SetPrintDevice(&device);
    ResetPrintState();
    PrintPreviewing = false;
  }
  void TearDown() override {
    if (PrintJobActive) EndPrintJob(true);
    Printing = false;
    SetPrintDevice(nullptr);
    ClearPrintParts();
    Preferences = savedPreferences;
    TablesTest::TearDown();
  }
  // Prints table `number` of `window` as the Print dialog does.
  void PrintJob(TTableWindow& window, int32_t number) {
    Printing = true;
    ASSERT_TRUE(BeginPrintJob("t.kuv", 1));
    PrintTable(window, number);
    EndPrintJob(false);
    Printing = false;
  }
  // Every text of every page, in order.
  std::vector<const RecordingCanvas::TText*> Texts(size_t page) const {
    std::vector<const RecordingCanvas::TText*> out;
    for (const auto& t : device.pages.at(page)->texts) out.push_back(&t);
    return out;
  }
  const RecordingCanvas::TText* Find(size_t page, const std::string& text, size_t nth = 0) const {
    for (const auto* t : Texts(page))
      if (t->Text == text && nth-- == 0) return t;
    return nullptr;
  }
  size_t Count(size_t page, const std::string& text) const {
    size_t n = 0;
    for (const auto* t : Texts(page)) n += t->Text == text;
    return n;
  }
  // The x of the label rule: the vertical lines of a page.
  std::set<int32_t> VerticalRules(size_t page) const {
    std::set<int32_t> xs;
    for (const TRect& l : device.pages.at(page)->lines)
      if (l.Left == l.Right) xs.insert(l.Left);
    return xs;
  }
  // A Parametric table of `columns` columns X1..Xn and `runs` runs, cell (r, c) = 1000 r + c.
  TTableWindow& Filled(int32_t columns, int32_t runs) {
    std::vector<std::string> names;
    for (int32_t c = 1; c <= columns; ++c) names.push_back("X" + std::to_string(c));
    TTableWindow& w = NewParametricTable(names, runs);
    for (int32_t r = 1; r <= runs; ++r)
      for (int32_t c = 1; c <= columns; ++c) Cell(w, r, c) = 1000 * r + c;
    for (int32_t c = 1; c <= columns; ++c) w.FillSumAvg(c);
    return w;
  }

  FakePrintDevice device;
  TPreferencesRec savedPreferences;
};

// A table wider than the page prints in blocks, each with the title, the
// names, the units and its row labels; the sum row closes each block in bold.
TEST_F(TablePrintTest, WideTablePrintsInBlocksWithTheSumRowInBold) {
  Preferences.ParametricSumRow = 1;
  TTableWindow& w = Filled(14, 3);
  Add("unused");
  CurrentProgramUnit->Var(FindVariable("X1")).Units = "m";
  w.Name = "Runs";
  w.MultipleTableRefresh();
  PrintJob(w, 1);
  ASSERT_EQ(device.pages.size(), 1u);
  const size_t blocks = Count(0, "Parametric Table: Runs");
  ASSERT_GE(blocks, 2u);
  EXPECT_EQ(Count(0, "Run 1"), blocks);
  EXPECT_EQ(Count(0, "Sum"), blocks);
  EXPECT_EQ(Find(0, "Sum")->Font.Weight, kBoldWeight);
  EXPECT_EQ(Find(0, "Run 1")->Font.Weight, kNormalWeight);
  EXPECT_TRUE(Find(0, "Parametric Table: Runs")->Font.Underline);
  // The first and the last column stand in different blocks, each name
  // above its own column of cells, right-aligned with them.
  const auto* first = Find(0, "X1");
  const auto* last = Find(0, "X14");
  ASSERT_TRUE(first && last);
  EXPECT_GT(last->Y, first->Y);
  EXPECT_EQ(Count(0, "[m]"), 1u);
  const auto* cell = Find(0, "1001");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->X + 7 * 4, first->X + 7 * 2);
  // Sums in bold: 1001 + 2001 + 3001.
  const auto* sum = Find(0, "6003");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->Font.Weight, kBoldWeight);
  EXPECT_EQ(Find(0, "1001")->Font.Weight, kNormalWeight);
  // Row labels 28 + 7 + 56 = 91 wide: the rule stands at 50 + 91 - 28.
  EXPECT_EQ(VerticalRules(0), std::set<int32_t>{113});
}

// With "Display subscripts and Greek symbols" on, the names are typeset in
// the bold print font, the size the rest of the table prints in; a
// subscript takes 2 points less.
TEST_F(TablePrintTest, FormattedColumnNamesPrintInThePrintFont) {
  for (const uint8_t formatted : {0, 1}) {
    Preferences.DisplaySubscripts = formatted;
    device.pages.clear();
    TTableWindow& w = Filled(3, 2);
    PrintJob(w, 1);
    ASSERT_EQ(device.pages.size(), 1u);
    const auto* cell = Find(0, "1001");
    const auto* header = Find(0, "X1");
    ASSERT_TRUE(cell && header) << int(formatted);
    EXPECT_EQ(header->Font.Height, cell->Font.Height) << int(formatted);
    EXPECT_EQ(header->Font.Weight, kBoldWeight) << int(formatted);
    ResetTableStore();
  }
  // Printed at 100 pixels per inch in 8 points, a subscript in 6.
  device.pages.clear();
  TTableWindow& w = NewParametricTable({"T_in"}, 1);
  PrintJob(w, 1);
  const auto* base = Find(0, "T");
  const auto* sub = Find(0, "in");
  ASSERT_TRUE(base && sub);
  EXPECT_EQ(base->Font.Height, -11);
  EXPECT_EQ(sub->Font.Height, -8);
  EXPECT_GT(sub->X, base->X);
}

TEST_F(TablePrintTest, APageBreakRepeatsTheBlockHeader) {
  device.height = 400;  // 15 lines of 26
  TTableWindow& w = Filled(2, 30);
  PrintJob(w, 0);
  ASSERT_GE(device.pages.size(), 3u);
  std::set<std::string> labels;
  for (size_t p = 0; p < device.pages.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Count(p, "Parametric Table"), 1u);
    const auto* title = Find(p, "Parametric Table");
    const auto* name = Find(p, "X1");
    ASSERT_TRUE(name);
    EXPECT_GT(name->Y, title->Y);
    for (const auto* t : Texts(p)) {
      if (t->Text.rfind("Run ", 0) != 0) continue;
      EXPECT_GT(t->Y, name->Y);
      EXPECT_TRUE(labels.insert(t->Text).second) << t->Text << " printed twice";
    }
  }
  EXPECT_EQ(labels.size(), 30u);
}

// 1,000 runs size the labels for four digits: 28 + 28 + 56 = 112.
TEST_F(TablePrintTest, AThousandRunsSizeTheLabelsForFourDigits) {
  TTableWindow& w = Filled(1, 1000);
  PrintJob(w, 0);
  EXPECT_EQ(VerticalRules(0), std::set<int32_t>{50 + 112 - 28});
  EXPECT_NE(Find(device.pages.size() - 1, "Run 1000"), nullptr);
}

// Lookup cells: an empty cell prints nothing, a string cell its text; the
// rows are "Row i" and the title names the table.
TEST_F(TablePrintTest, EmptyAndStringCellsOfALookupTable) {
  TTableWindow& w = NewLookupTable("Metals", 3, 2);
  TColumnRec* names = FindColumn(w.Columns(), 2);
  names->Format = {fkString, 0};
  names->IsString = 1;
  names->Header = "Metal";
  FindColumn(w.Columns(), 1)->Header = "k\r[W/m-K]";
  Cell(w, 1, 1) = 16.2L;
  Cell(w, 3, 1) = 401;
  Cell(w, 1, 2) = StoreStringValue("steel");
  Cell(w, 3, 2) = StoreStringValue("copper");
  w.MultipleTableRefresh();
  PrintJob(w, 1);
  EXPECT_NE(Find(0, "Lookup Table: Metals"), nullptr);
  EXPECT_NE(Find(0, "steel"), nullptr);
  EXPECT_NE(Find(0, "copper"), nullptr);
  EXPECT_NE(Find(0, "[W/m-K]"), nullptr);
  const auto* row2 = Find(0, "Row 2");
  ASSERT_NE(row2, nullptr);
  // Row 2 holds only its label.
  size_t onRow2 = 0;
  for (const auto* t : Texts(0)) onRow2 += t->Y == row2->Y;
  EXPECT_EQ(onRow2, 1u);
}

// Print Selection of rows 3 to 5 and columns 2 to 3: those cells only, with
// their own row numbers, in a job of its own.
TEST_F(TablePrintTest, PrintSelectionPrintsTheSelectedCells) {
  TTableWindow& w = Filled(4, 8);
  w.Selection = {2, 3, 3, 5};
  ASSERT_TRUE(PrintTableSelection(w, ""));
  EXPECT_EQ(device.title, "(Untitled)");
  EXPECT_TRUE(device.ended);
  EXPECT_FALSE(Printing);
  for (const char* shown : {"Run 3", "Run 5", "X2", "X3", "3002", "5003"}) EXPECT_NE(Find(0, shown), nullptr) << shown;
  for (const char* hidden : {"Run 2", "Run 6", "X1", "X4", "3001", "3004"}) EXPECT_EQ(Find(0, hidden), nullptr) << hidden;

  device.failBegin = true;
  EXPECT_FALSE(PrintTableSelection(w, ""));
  EXPECT_FALSE(Printing);
}

// The Print dialog's parts: a table number other than the current one prints
// from its record and leaves the window as it was.
TEST_F(TablePrintTest, ATableThatIsNotCurrentPrintsFromItsRecord) {
  TTableWindow& first = NewLookupTable("First", 2, 1);
  Cell(first, 1, 1) = 11;
  first.MultipleTableRefresh();
  TTableWindow& w = NewLookupTable("Second", 2, 1);
  Cell(w, 1, 1) = 22;
  w.MultipleTableRefresh();
  ASSERT_EQ(w.CurrentTable, 2);
  RegisterTablePrintParts();
  TPrintPart* part = PrintPartOf(pkLookup);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->ItemCount(), 2);
  EXPECT_EQ(part->ItemName(0), "First");
  EXPECT_EQ(part->ShownItem(), 1);
  Printing = true;
  ASSERT_TRUE(BeginPrintJob("t", 1));
  part->Print(0);
  EndPrintJob(false);
  EXPECT_NE(Find(0, "Lookup Table: First"), nullptr);
  EXPECT_NE(Find(0, "11"), nullptr);
  EXPECT_EQ(Find(0, "22"), nullptr);
  EXPECT_EQ(w.CurrentTable, 2);
  EXPECT_EQ(w.Name, "Second");
  EXPECT_EQ(PrintPartOf(pkIntegral)->Caption(), "Integral Table");
}

}  // namespace
}  // namespace ombrel
