/*
 * Checks how an input's drop-down drives the variables behind it. Each test starts from an input
 * on S$ offering "A" and "B//X=1" and an output on X, then chooses a string, loads the list from
 * stored numbers or a file, or lets the model's value decide. Strings travel as numbers from
 * StoreStringValue, which GetStringValue turns back into text. The updates counter stands for
 * recompiles, due when a string with equations is chosen or left.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/CharTables.h"
#include "diagram/DiagramDropDowns.h"
#include "diagram/DiagramFixture.h"

namespace ombrel::testing {
namespace {

class DiagramDropDown : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    EquationSeparator = ';';
    x = AddVar("X", 7);
    // One fixed decimal is why the output's 7 turns into the input text "7.0".
    main().Var(x).DisplayFormat = {fkFixed, 1};
    s = AddString("S$", "A");
    TDiagramTextRec& input = AddItem(dkInput, static_cast<int16_t>(s), "A");
    input.DropDown.emplace();
    input.DropDown->Items = {"A", "B//X=1"};
    AddItem(dkOutput, static_cast<int16_t>(x), "", 10, 60);
    DiagramLinks.doDiagramUpdate = [this] { ++updates; };
  }
  int32_t x = 0, s = 0;
  int updates = 0;
};

TEST_F(DiagramDropDown, ChoosingAStringWithAssignmentsTurnsOutputsIntoInputs) {
  SelectionChanged(0, 1);
  const TDiagramTextRec& out = Diagram.TextItems[1];
  EXPECT_EQ(out.Kind, dkInput);
  EXPECT_EQ(out.Text, "7.0");
  EXPECT_EQ(out.Value, 7);
  EXPECT_EQ(Diagram.TextItems[0].SelectedString, 1);
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(Diagram.TextItems[0].Value)), "B//X=1");
  EXPECT_EQ(updates, 1);  // a choice with equations recompiles

  SelectionChanged(0, 0);
  EXPECT_EQ(Diagram.TextItems[1].Kind, dkOutput);
  EXPECT_EQ(updates, 2);  // leaving it does too
}

TEST_F(DiagramDropDown, PlainChoiceSetsTheVariable) {
  // Without // there is nothing to assign, so X stays an output and no recompile is asked for.
  Diagram.TextItems[0].DropDown->Items = {"A", "C"};
  SelectionChanged(0, 1);
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(main().Var(s).Value)), "C");
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(Diagram.TextItems[1].Kind, dkOutput);
}

TEST_F(DiagramDropDown, StoredNumbersNeedTheirBlank) {
  TDiagramTextRec& item = Diagram.TextItems[0];
  const int32_t p = StoreStringValue("P"), q = StoreStringValue("Q");
  item.Text = std::to_string(p) + " " + std::to_string(q) + " ";
  item.SelectedString = 1;
  LoadDropDownItems(item);
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"P", "Q"}));
  EXPECT_EQ(item.Text, "Q");
  // Without its closing blank the last number is dropped, so Q is lost from the list.
  item.Text = std::to_string(p) + " " + std::to_string(q);
  LoadDropDownItems(item);
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"P"}));
}

TEST_F(DiagramDropDown, StringsFileIsReadAgainOnlyWhenItChanged) {
  TempFolder folder;
  const std::string path = folder.path() + "/strings.txt";
  std::ofstream(path) << "one\r\ntwo\r\n";
  TDiagramTextRec& item = Diagram.TextItems[0];
  item.StringsFile = static_cast<int16_t>(StoreStringValue(path));
  Extended date = 0;
  EXPECT_TRUE(EnterList(item, date));
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"one", "two"}));
  // A marker in place of the file's strings: if it survives, the file was not read again.
  item.DropDown->Items = {"kept"};
  EXPECT_FALSE(EnterList(item, date));
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"kept"}));

  std::ofstream(path) << "three\n";
  // Two writes in quick succession can get the same time stamp, so the new one is moved ten
  // seconds on.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
  EXPECT_TRUE(EnterList(item, date));
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"three"}));

  std::filesystem::remove(path);
  EXPECT_FALSE(EnterList(item, date));
  // A missing file ends the link to it but leaves the strings last read.
  EXPECT_EQ(item.StringsFile, 0);
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"three"}));
}

TEST_F(DiagramDropDown, UpdateInputsReappliesAStoredChoice) {
  // The model holds the second string: the list shows the first.
  main().Var(s).Value = StoreStringValue("B//X=1");
  ResultsCurrent = true;
  int repaints = 0;
  DiagramLinks.invalidateAllWindows = [&] { ++repaints; };
  UpdateInputs();
  EXPECT_EQ(Diagram.TextItems[0].SelectedString, 1);
  EXPECT_EQ(Diagram.TextItems[1].Kind, dkInput);
  EXPECT_FALSE(ResultsCurrent);
  EXPECT_GE(repaints, 1);

  // And back: the first string's choice turns the input off again.
  main().Var(s).Value = StoreStringValue("A");
  UpdateInputs();
  EXPECT_EQ(Diagram.TextItems[0].SelectedString, 0);
  EXPECT_EQ(Diagram.TextItems[1].Kind, dkOutput);
}

TEST_F(DiagramDropDown, WidthIsTheWidestStringPlus28) {
  RecordingCanvas c;
  TDiagramTextRec& item = Diagram.TextItems[0];
  item.DropDown->Items = {"ab", "abcd"};
  // The canvas measures 7 pixels a character, so the 4 of "abcd" give 28 + 28 = 56.
  EXPECT_EQ(FitToItems(item, c), 4 * 7 + 28);
  EXPECT_EQ(CountDropDownStrings(), 2);
  EXPECT_TRUE(HasDropDownStrings());
}

}  // namespace
}  // namespace ombrel::testing
