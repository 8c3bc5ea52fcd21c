#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WarningsList.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

class WarningsListTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Preferences = {};
    SetupForWarnings();
  }
  void TearDown() override {
    RegisterWarningsView(nullptr);
    SetupForWarnings();
    Preferences = {};
    EngineTest::TearDown();
  }
  static void AddNumbered(int from, int to) {
    for (int k = from; k <= to; ++k) AddWarningToList("Warning " + std::to_string(k), false);
  }
};

TEST_F(WarningsListTest, EachWarningStandsApartOnItsOwnLine) {
  AddWarningToList("T is out of range", false);
  AddWarningToList("P is out of range", false);
  EXPECT_EQ(WarningLines(), (std::vector<std::string>{"T is out of range", "", "", "P is out of range", "", ""}));
  EXPECT_EQ(WarningTexts(), (std::vector<std::string>{"T is out of range", "P is out of range"}));
  EXPECT_TRUE(WarningsPresent);
}

TEST_F(WarningsListTest, HiddenWarningsLeaveNoTraceUnlessForced) {
  Preferences.DisplayWarnings = 0;
  AddWarningToList("quiet", false);
  EXPECT_TRUE(WarningLines().empty());
  EXPECT_FALSE(WarningsPresent);
  AddWarningToList("WARNING function", true);
  EXPECT_EQ(WarningTexts(), std::vector<std::string>{"WARNING function"});
  EXPECT_TRUE(WarningsPresent);
}

TEST_F(WarningsListTest, ARepeatIsDroppedButStillCounts) {
  AddWarningToList("same", false);
  WarningsPresent = false;
  AddWarningToList("same", false);
  EXPECT_EQ(WarningListLineCount(), 3);
  EXPECT_TRUE(WarningsPresent);
  // Case tells lines apart.
  AddWarningToList("SAME", false);
  EXPECT_EQ(WarningListLineCount(), 6);
}

TEST_F(WarningsListTest, TableRunsPrefixTheirWarnings) {
  TableCurrentRun = 3;
  AddWarningToList("W", false);
  AddWarningToList("W", false);
  TableCurrentRun = 4;
  AddWarningToList("W", false);
  TableCurrentRun = 0;
  EXPECT_EQ(WarningTexts(), (std::vector<std::string>{"Run 3: W", "Run 4: W"}));
  // With the prefix a line still holds at most 255 characters.
  TableCurrentRun = 12;
  AddWarningToList(std::string(300, 'x'), false);
  TableCurrentRun = 0;
  EXPECT_EQ(WarningTexts().back(), "Run 12: " + std::string(247, 'x'));
}

TEST_F(WarningsListTest, FortyTwoWarningsFitAndTheNextClosesTheList) {
  AddNumbered(1, 42);
  EXPECT_EQ(WarningListLineCount(), 126);
  EXPECT_EQ(WarningLines().back(), "");
  AddNumbered(43, 43);
  ASSERT_EQ(WarningListLineCount(), 127);
  EXPECT_EQ(WarningLines().back(), "Additional warnings are not displayed...");
  EXPECT_EQ(WarningLines()[123], "Warning 42");
  AddNumbered(44, 50);
  EXPECT_EQ(WarningListLineCount(), 127) << "the closing line stands once";
}

TEST_F(WarningsListTest, ClearingAfterALineKeepsTheLinesBeforeIt) {
  AddNumbered(1, 4);
  ClearWarningsAfterLine(6);
  EXPECT_EQ(WarningLines(), (std::vector<std::string>{"Warning 1", "", "", "Warning 2", "", ""}));
  EXPECT_TRUE(WarningsPresent);
  ClearWarningsAfterLine(10);
  EXPECT_EQ(WarningListLineCount(), 6) << "nothing beyond the end";
  ClearWarningsAfterLine(0);
  EXPECT_TRUE(WarningLines().empty());
  EXPECT_FALSE(WarningsPresent);
  AddNumbered(1, 1);
  SetupForWarnings();
  EXPECT_TRUE(WarningLines().empty());
  EXPECT_FALSE(WarningsPresent);
}

TEST_F(WarningsListTest, TheWindowIsToldOfEveryChange) {
  struct TView : TWarningsView {
    int changes = 0;
    void WarningsChanged() override { ++changes; }
  } view;
  RegisterWarningsView(&view);
  AddWarningToList("a", false);
  AddWarningToList("a", false);
  ClearWarningsAfterLine(0);
  EXPECT_EQ(view.changes, 2) << "a dropped repeat changes nothing";
}

}  // namespace
}  // namespace ombrel
