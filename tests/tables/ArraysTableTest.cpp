// The Arrays table rebuilt from the array variables of Main: rows by the first
// index, columns by array and remaining index, and what a rebuild keeps.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "tables/ArraysTable.h"

namespace ombrel {
namespace {

using testing::TablesTest;

class ArraysTableTest : public TablesTest {
 protected:
  // A variable the solved model determined.
  static int32_t Solved(const std::string& name) {
    const int32_t v = Add(name);
    CurrentProgramUnit->Var(v).Status = -1;
    return v;
  }
  // Adds the elements name[from..to] with the values 10 * index.
  static void Elements(const std::string& name, int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) {
      const int32_t v = Solved(name + "[" + std::to_string(i) + "]");
      CurrentProgramUnit->Var(v).Value = 10 * i;
      CurrentProgramUnit->Var(v).DisplayFormat = {fkAutomatic, 3};
    }
  }
  static std::vector<std::string> Headers() {
    std::vector<std::string> names;
    for (const auto& c : TableWindow(tkArrays)->Columns()) names.push_back(GetColumnName(c.get()));
    return names;
  }
  static TColumnRec& Column(int32_t n) { return *FindColumn(TableWindow(tkArrays)->Columns(), n); }
};

TEST_F(ArraysTableTest, RowsRunOverEveryFirstIndexAndColumnsOverEveryArray) {
  Elements("X", 1, 5);
  Elements("Y", 3, 7);
  Add("scalar");
  FillArraysTable(false);
  ASSERT_NE(TableWindow(tkArrays), nullptr);
  EXPECT_EQ(TableRows[tkArrays], 7);
  EXPECT_EQ(ArraysFirstIndex, 1);
  EXPECT_EQ(Headers(), (std::vector<std::string>{"X[i]", "Y[i]"}));
  EXPECT_EQ(Column(1).Cell(5), 50);
  EXPECT_EQ(Column(1).Cell(6), UnsetValue);
  EXPECT_EQ(Column(2).Cell(1), UnsetValue);
  EXPECT_EQ(Column(2).Cell(3), 30);
  EXPECT_EQ(Column(2).Cell(7), 70);
  EXPECT_FALSE(TableWindow(tkArrays)->Shown) << "shown only when asked and the preference is on";

  // The other indexes of a two-dimensional array make columns of their own.
  ResetTableStore();
  FreeModel();
  main_ = NewProgramUnit();
  CurrentProgramUnit = main_;
  for (const char* name : {"T[1,1]", "T[1,2]", "T[2,1]", "T[2,2]"}) CurrentProgramUnit->Var(Solved(name)).Value = 1;
  Preferences.UseArraysWindow = 1;
  FillArraysTable(true);
  EXPECT_EQ(Headers(), (std::vector<std::string>{"T[i,1]", "T[i,2]"}));
  EXPECT_EQ(TableRows[tkArrays], 2);
  EXPECT_TRUE(TableWindow(tkArrays)->Shown);
  EXPECT_EQ(ActiveChildWindow, cwArrays);
}

TEST_F(ArraysTableTest, WhileRecordingAShownTableAsksWhereItsResultsGo) {
  struct TCase {
    bool recording, ok, append;
    std::vector<std::string> lines;
  };
  static std::string caption;
  static TCase current;
  Elements("X", 1, 2);
  Preferences.UseArraysWindow = 1;
  for (const TCase& c : {TCase{true, true, true, {"SaveArrays C:\\out.txt  /APPEND"}},
                         TCase{true, true, false, {"SaveArrays C:\\out.txt"}}, TCase{true, false, false, {}},
                         TCase{false, true, false, {}}}) {
    current = c;
    caption.clear();
    AskSaveAppend = [](const std::string& title, std::string& file, bool& append) {
      caption = title;
      file = "C:\\out.txt";
      append = current.append;
      return current.ok;
    };
    MacroRecording = c.recording;
    RecordedMacroLines().clear();
    FillArraysTable(true);
    EXPECT_EQ(RecordedMacroLines(), c.lines) << c.recording << c.ok << c.append;
    EXPECT_EQ(caption, c.recording ? "Save Arrays Table Results in File" : "");
  }
  // A rebuild that does not show the window asks nothing.
  MacroRecording = true;
  caption.clear();
  FillArraysTable(false);
  EXPECT_EQ(caption, "");
  MacroRecording = false;
  AskSaveAppend = nullptr;
  RecordedMacroLines().clear();
}

TEST_F(ArraysTableTest, ARebuildKeepsTheUsersColumnsAndOrdersNewArrays) {
  Elements("X", 1, 2);
  Elements("Y", 1, 2);
  CurrentProgramUnit->Var(FindVariable("Y[1]")).Units = "kPa";
  FillArraysTable(false);
  EXPECT_EQ(GetColumnName(&Column(2)), "Y[i]");
  EXPECT_EQ(Column(2).Header, "Y[i]\r[kPa]");
  // The user moves Y[i] to the front and widens it; X[i] is made too wide.
  TColumnList& columns = TableWindow(tkArrays)->Columns();
  std::swap(columns[0], columns[1]);
  columns[0]->Number = 1;
  columns[1]->Number = 2;
  columns[0]->Width = 150;
  columns[0]->Colour = 4;
  columns[1]->Width = 300;
  Elements("Z", 1, 1);
  Elements("B", 1, 1);
  Elements("A", 1, 1);
  FillArraysTable(false);
  EXPECT_EQ(Headers(), (std::vector<std::string>{"Y[i]", "X[i]", "A[i]", "B[i]", "Z[i]"}));
  EXPECT_EQ(Column(1).Width, 150);
  EXPECT_EQ(Column(1).Colour, 4);
  EXPECT_EQ(Column(2).Width, 90) << "a width beyond 240 is not kept";
  EXPECT_EQ(Column(1).Cell(2), 20) << "the values follow their column";
  EXPECT_EQ(Column(5).Cell(1), 10);
  EXPECT_EQ(ArraysColumnOfVariable(FindVariable("X[2]")), 2);
}

TEST_F(ArraysTableTest, HiddenElementsTakeNoPartAndNoArrayMeansNoTable) {
  Elements("X", 1, 3);
  Elements("H", 9, 9);
  CurrentProgramUnit->Var(FindVariable("H[9]")).DisplayCode = 0;
  // Only a DisplayCode above 0 takes part, and only what the model uses: a
  // name of a DUPLICATE loop's line as written is in no equation.
  Elements("N", 0, 0);
  CurrentProgramUnit->Var(FindVariable("N[0]")).DisplayCode = -1;
  Add("X[i]");
  FillArraysTable(false);
  EXPECT_EQ(Headers(), (std::vector<std::string>{"X[i]"}));
  EXPECT_EQ(TableRows[tkArrays], 3);
  EXPECT_EQ(ArraysFirstIndex, 1);
  // A string array gets the string format.
  Solved("S$[1]");
  FillArraysTable(false);
  EXPECT_EQ(Column(2).Format.kind, fkString);

  FreeModel();
  main_ = NewProgramUnit();
  CurrentProgramUnit = main_;
  Add("x");
  FillArraysTable(false);
  EXPECT_EQ(TableWindow(tkArrays), nullptr);
  EXPECT_EQ(TableRows[tkArrays], -10);
}

}  // namespace
}  // namespace ombrel
