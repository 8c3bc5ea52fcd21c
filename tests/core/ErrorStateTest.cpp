#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/WindowLinks.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

class ErrorStateTest : public EngineTest {};

TEST_F(ErrorStateTest, MessageFillsPlaceholdersOnceFromTheirSlots) {
  // 389 is "Unexpected I/O error: number %%1".
  SetMessageParam(1, "%%1 and %%2");
  EXPECT_EQ(GetMessageText(389), "Unexpected I/O error: number %%1 and %%2");
  SetMessageParam(1, std::string(200, 'x'));
  EXPECT_EQ(MessageParams[1].size(), 120u);
  std::string long_text = GetMessageText(389);
  EXPECT_EQ(long_text, "Unexpected I/O error: number " + std::string(120, 'x'));
}

TEST_F(ErrorStateTest, MessageIsCutAt255Characters) {
  SetMessageParam(1, std::string(120, 'a'));
  SetMessageParam(2, std::string(120, 'b'));
  // 343 is "Unmatched quote marks. %%1"; a long parameter pushes no further than 255.
  std::string t = GetMessageText(343);
  EXPECT_LE(t.size(), 255u);
}

TEST_F(ErrorStateTest, UnknownNumberGivesEmptyText) {
  EXPECT_EQ(CatalogText(900), nullptr);
  EXPECT_EQ(GetMessageText(900), "");
}

TEST_F(ErrorStateTest, ShowAlertReturnsTheScriptedButtonOfEachKind) {
  struct Case {
    int32_t kind;
    TModalResult scripted;
    TModalResult defaultAnswer;
  };
  const Case cases[] = {
      {0, mrOK, mrOK},   {1, mrOK, mrOK},   {2, mrCancel, mrOK}, {3, mrNo, mrYes},
      {4, mrOK, mrOK},   {5, mrNo, mrYes},  {6, mrYes, mrYes},   {7, mrAll, mrYes},
      {8, mrCancel, mrYes},
  };
  for (const Case& c : cases) {
    platform().answers.push_back(c.scripted);
    EXPECT_EQ(ShowAlert("text", c.kind, false), c.scripted) << "kind " << c.kind;
    EXPECT_EQ(ShowAlert("text", c.kind, false), c.defaultAnswer) << "kind " << c.kind;
    EXPECT_EQ(shown().back().kind, c.kind);
  }
}

TEST_F(ErrorStateTest, HelpContextLastsUntilTheNextBox) {
  ErrorHelpContext = 17;
  ShowAlert("first", 1, false);
  ShowAlert("second", 1, false);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].helpContext, 17);
  EXPECT_EQ(shown()[1].helpContext, 0);
  EXPECT_EQ(ErrorHelpContext, 0);
}

TEST_F(ErrorStateTest, NegativeKindSkipsTheMessagePump) {
  ShowAlert("x", -1, false);
  EXPECT_EQ(platform().pumps, 0);
  EXPECT_EQ(shown().back().kind, 1);
  ShowAlert("x", 1, false);
  EXPECT_EQ(platform().pumps, 1);
}

TEST_F(ErrorStateTest, ThrottledBeepSoundsAtMostOncePerSecond) {
  LastBeepTime = 0;
  ThrottledBeep();
  EXPECT_EQ(platform().beeps, 1);
  now += 600;
  ThrottledBeep();
  EXPECT_EQ(platform().beeps, 1);
  now += 401;
  ThrottledBeep();
  EXPECT_EQ(platform().beeps, 2);
}

TEST_F(ErrorStateTest, ReportIOErrorTextsByCode) {
  ReportIOError(2);
  EXPECT_EQ(shown().back().text, "Unexpected I/O error: number 2");
  EXPECT_EQ(shown().back().kind, 0);
  ReportIOError(5);
  EXPECT_EQ(shown().back().text, GetMessageText(388));
  ReportIOError(101);
  EXPECT_TRUE(shown().back().text.ends_with(":  Disk full"));
  ReportIOError(0);
  EXPECT_TRUE(shown().back().text.ends_with(":  Disk full"));
  ReportIOError(105);
  EXPECT_TRUE(shown().back().text.ends_with(GetMessageText(105)));
  EXPECT_EQ(ErrorNumber, 0) << "ReportIOError leaves the error number to its caller";
}

TEST_F(ErrorStateTest, CancelIsNeverShown) {
  ShowEquationError(58, 1, 2, 3);
  ShowEquationError(-58, 1, 2, 3);
  EXPECT_TRUE(shown().empty());
}

TEST_F(ErrorStateTest, EvaluatorWarningFollowsThePreference) {
  ErrorText = "Too hot";
  Preferences.DisplayWarnings = false;
  ShowEquationError(900, 0, 0, 0);
  EXPECT_TRUE(shown().empty());
  Preferences.DisplayWarnings = true;
  LastBeepTime = 0;
  ShowEquationError(900, 0, 0, 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, 1);
  EXPECT_EQ(shown()[0].text, "Too hot");
  EXPECT_EQ(platform().beeps, 0);
}

TEST_F(ErrorStateTest, EquationErrorDuringTableRunNamesTheRun) {
  TableCurrentRun = 3;
  ShowEquationError(389, 0, 0, 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Run 3: " + GetMessageText(389));
  EXPECT_EQ(shown()[0].kind, 0);
}

TEST_F(ErrorStateTest, EquationErrorSelectsTheOffendingText) {
  TTextEditor& editor = MemoryEditor();
  editor.SetText("x = 1\r\ny = 2 +\r\n");
  editor.hideSelection = true;
  ShowEquationError(-389, 7, 13, 1);
  EXPECT_FALSE(editor.hideSelection);
  EXPECT_EQ(editor.SelStart(), 7);
  EXPECT_EQ(editor.SelLength(), 6);
  EXPECT_EQ(editor.firstVisibleLine, 1);
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(ErrorStateTest, BatchModeShowsNothingAndKeepsTheNumber) {
  BatchMode = true;
  ErrorNumber = 389;
  ShowEquationError(389, 0, 0, 0);
  ShowEquationError(75, 0, 0, 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(ErrorNumber, 389);
}

TEST_F(ErrorStateTest, DiagramInputErrorLeadsWithTheInputLine) {
  DiagramInputLine = true;
  ErrorText = "Diagram input error: X=3";
  ShowEquationError(389, 0, 0, 0);
  DiagramInputLine = false;
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Diagram input error: X=3.  " + GetMessageText(389));
}

TEST_F(ErrorStateTest, CheckUserAbortTurnsTheFlagIntoTheSilentCancel) {
  CheckUserAbort();
  EXPECT_EQ(ErrorNumber, 0);
  AbortRequested = true;
  CheckUserAbort();
  EXPECT_EQ(ErrorNumber, 58);
  EXPECT_TRUE(AbortRequested) << "the flag stays set for the driver to clear";
  ShowEquationError(ErrorNumber, 0, 0, 0);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace ombrel
