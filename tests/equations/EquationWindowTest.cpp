// The Equations window's search, edit and change rules on the in-memory editor.
#include <gtest/gtest.h>

#include <string>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "equations/SearchDialogs.h"
#include "support/EngineTest.h"
#include "support/FakeFrame.h"

namespace ombrel {
namespace {

class EquationWindowTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    RegisterResultWindows(&results);
    FindDialogState = TFindDialogState();
    ReplaceDialogState = TReplaceDialogState();
    EquationWindow = TEquationWindowState();
    RecordedMacroLines().clear();
    MacroRecording = false;
    savedPreferences = Preferences;
  }
  void TearDown() override {
    Preferences = savedPreferences;
    MacroRecording = false;
    RegisterChildWindows(nullptr);
    RegisterResultWindows(nullptr);
    MemoryEditor().SetText("");
    EngineTest::TearDown();
  }
  TTextEditor& editor() { return MemoryEditor(); }
  std::string Selected() { return editor().SelText(); }

  testing::FakeFrame frame;
  testing::FakeResults results;
  TPreferencesRec savedPreferences;
};

TEST_F(EquationWindowTest, FindNextSelectsOneOccurrenceAfterAnother) {
  editor().SetText("x = a\r\ny = a\r\nz = a");
  TFindDialogState& find = FindDialogState;
  find.FormCreate();
  find.FormActivate();
  find.Controls.FindWhat = "a";
  find.FindNextClick();
  EXPECT_EQ(editor().SelStart(), 4);
  EXPECT_EQ(editor().SelLength(), 1);
  EXPECT_EQ(find.Controls.CancelCaption, "Done");
  find.FindNextClick();
  EXPECT_EQ(editor().SelStart(), 11);
  EXPECT_EQ(ReplaceDialogState.SearchText, "a");  // the dialogs share their text

  // "Top of file" applies to the first search of an opening.
  editor().SetSelection(16, 0);
  find.FormActivate();
  find.Controls.CursorPosition = false;
  find.FindNextClick();
  EXPECT_EQ(editor().SelStart(), 4);
  find.FindNextClick();  // then on from there
  EXPECT_EQ(editor().SelStart(), 11);
}

TEST_F(EquationWindowTest, FindWithWholeWordAndCaseAndNothingFound) {
  editor().SetText("T_1 = t\r\nT = 2");
  EXPECT_TRUE(EquationFind("T", kSearchWholeWord));
  EXPECT_EQ(editor().SelStart(), 6);  // "t": case is ignored, T_1 is no whole word
  editor().SetSelection(0, 0);
  EXPECT_TRUE(EquationFind("T", kSearchWholeWord | kSearchMatchCase));
  EXPECT_EQ(editor().SelStart(), 9);
  editor().SetSelection(3, 2);
  EXPECT_FALSE(EquationFind("Q", 0));
  EXPECT_EQ(editor().SelStart(), 3);  // the selection stays
  EXPECT_EQ(editor().SelLength(), 2);
  EXPECT_EQ(platform().beeps, 1);
}

TEST_F(EquationWindowTest, FindInTheResidualsWindowSearchesWholeWordsFromTheTop) {
  TFindDialogState& find = FindDialogState;
  find.SearchKind = kSearchResiduals;
  find.FormActivate();
  EXPECT_FALSE(find.Controls.StartGroupVisible);
  EXPECT_TRUE(find.Controls.WholeWord);
  find.Controls.FindWhat = "Q_dot";
  find.FindNextClick();
  ASSERT_EQ(results.searches.size(), 1u);
  EXPECT_EQ(results.searches[0], "Q_dot|top|word");
}

TEST_F(EquationWindowTest, ReplaceAllDoublesEveryOccurrenceOnceAndBeeps) {
  editor().SetText("x = 2*x\r\ny = x^2");
  TReplaceDialogState& r = ReplaceDialogState;
  r.FormCreate();
  r.FormActivate();
  r.Controls.FindWhat = "x";
  r.Controls.ReplaceWith = "xx";
  r.Controls.CursorPosition = false;
  r.ReplaceAllClick();
  EXPECT_EQ(editor().Text(), "xx = 2*xx\r\ny = xx^2");
  EXPECT_EQ(platform().beeps, 1);
  EXPECT_EQ(r.Controls.CancelCaption, "Done");
}

TEST_F(EquationWindowTest, ReplaceAllWithAnEmptySearchTextEnds) {
  editor().SetText("a = 1");
  EquationReplace("", "b", 0, true);
  EXPECT_EQ(editor().Text(), "a = 1");
  EXPECT_EQ(platform().beeps, 1);
}

TEST_F(EquationWindowTest, ReplaceAllStopsAtTheEditorsCapacity) {
  std::string text(10, 'x');
  text += std::string(static_cast<size_t>(kEditorCapacity) - 5 - 10, ' ');
  editor().SetText(text);
  EquationReplace("x", "xx", 0, true);
  EXPECT_EQ(editor().TextLength(), kEditorCapacity);
  EXPECT_EQ(editor().Text().substr(0, 16), std::string(15, 'x') + " ");
}

TEST_F(EquationWindowTest, ReplaceTakesASelectionThatDiffersInCaseAndSelectsTheNext) {
  editor().SetText("X = 1\r\nx = 2\r\nx = 3");
  editor().SetSelection(0, 1);
  TReplaceDialogState& r = ReplaceDialogState;
  r.FormActivate();
  r.Controls.FindWhat = "x";
  r.Controls.ReplaceWith = "y";
  r.Controls.MatchCase = true;
  r.ReplaceClick();
  EXPECT_EQ(editor().Text(), "y = 1\r\nx = 2\r\nx = 3");
  EXPECT_EQ(editor().SelStart(), 7);  // the next occurrence is selected
  EXPECT_EQ(editor().SelLength(), 1);
  r.ReplaceClick();  // and the next press replaces it
  EXPECT_EQ(editor().Text(), "y = 1\r\ny = 2\r\nx = 3");
  EXPECT_EQ(editor().SelStart(), 14);
}

TEST_F(EquationWindowTest, CopyDropsATrailingLineEndAndRecordsItsMacroLine) {
  editor().SetText("abc\r\nabcdefgh\r\nlast");
  MacroRecording = true;
  editor().SetSelection(7, 5);  // characters 3 to 7 of line 2
  EquationCopy();
  EXPECT_EQ(platform().clipboard, "cdefg");
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0], "COPY Equations L2 C3:L2 C7");

  editor().SetSelection(5, 10);  // the whole second line with its line end
  EquationCopy();
  EXPECT_EQ(platform().clipboard, "abcdefgh");
  EXPECT_EQ(editor().SelLength(), 8);
}

TEST_F(EquationWindowTest, CutAndPasteGoThroughTheClipboardWithCrLfLineEnds) {
  editor().SetText("a = 1\r\nb = 2");
  editor().SetSelection(0, 5);
  EquationCut();
  EXPECT_EQ(platform().clipboard, "a = 1");
  EXPECT_EQ(editor().Text(), "\r\nb = 2");
  platform().clipboard = "c = 3\nd = 4";
  editor().SetSelection(0, 0);
  EquationPaste();
  EXPECT_EQ(editor().Text(), "c = 3\r\nd = 4\r\nb = 2");

  // Text beyond the editor's capacity is refused whole.
  platform().clipboard = std::string(static_cast<size_t>(kEditorCapacity), 'z');
  EquationPaste();
  EXPECT_EQ(editor().Text(), "c = 3\r\nd = 4\r\nb = 2");
}

TEST_F(EquationWindowTest, TypingWithHideSolutionClosesTheResultWindowsOnce) {
  Preferences.HideSolutionAfterChange = 1;
  frame.exists = {cwSolution, cwResiduals, cwDebug, cwFormatted};
  frame.shown = {cwSolution, cwResiduals, cwFormatted};
  SolutionValid = true;
  ModelSaved = true;
  EquationTextChanged(10, false);
  EXPECT_EQ(frame.closed, (std::vector<int32_t>{cwSolution, cwResiduals, cwFormatted}));
  EXPECT_EQ(frame.released, std::vector<int32_t>{cwDebug});
  EXPECT_FALSE(SolutionValid);
  EXPECT_FALSE(ModelSaved);
  EXPECT_FALSE(CompiledCurrent);
  EquationTextChanged(11, false);
  EquationTextChanged(12, false);
  EXPECT_EQ(frame.closed.size(), 3u);  // the windows are closed already

  // The reader's own edits and those of a library load are no change.
  frame.shown = {cwSolution};
  EquationTextChanged(40, true);
  LoadingLibrary = true;
  EquationTextChanged(41, false);
  LoadingLibrary = false;
  EXPECT_EQ(frame.closed.size(), 3u);
}

}  // namespace
}  // namespace ombrel
