// The Macro window on screen, offscreen: opened by the File command and docked
// at the bottom, recording, Play stopping at a failing line, its layout, and
// the save question on closing.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <iterator>

#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "platform/FileDialogs.h"
#include "shell/macros/MacroWindow.h"
#include "shell/macros/forms/MacroWindowForm.h"
#include "shell/forms/SaveAppendDlg.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Each test gets a started frame with the Macro window's form installed, and the temporary folder
// as DefaultFolder, so that macros and the play log stay out of the real one.
class MacroWindowFormTest : public testing::WindowTest {
 protected:
  // The order matters: Start makes the frame that InstallMacroWindowForm needs, and answers left
  // in the shared file dialog are dropped so that Open's own answer comes first.
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    DefaultFolder = folder.path();
    InstallMacroWindowForm(*frame());
    HeadlessFileDialogs().answers.clear();
  }
  // The document is marked unmodified before the window goes, so that no save question comes up
  // during cleanup. The window is deleted and its links are reset before the base class takes the
  // frame down.
  void TearDown() override {
    if (TMacroWindow* w = MacroWindow()) {
      w->MacroMemo->document()->setModified(false);
      delete w;
    }
    MacroWindowFormLinks = TMacroWindowFormLinks();
    WindowTest::TearDown();
  }
  // Queues the file dialog's answer first, since the command asks for the name while it runs. A
  // name without an extension gets one: "rec" becomes rec.emf. The same command closes a window
  // that is already open, so call this only when none is.
  TMacroWindow* Open(const std::string& name) {
    THeadlessFileDialogs::TAnswer answer;
    answer.FileName = folder / name;
    HeadlessFileDialogs().answers.push_back(answer);
    main->MakeMacro1Click();
    QApplication::processEvents();
    return MacroWindow();
  }
};

// While recording, a child window maximised in the frame leaves the Macro window in view over it.
TEST_F(MacroWindowFormTest, TheDockedWindowStaysInViewOverAMaximisedWindow) {
  TMacroWindow* w = Open("rec");
  ASSERT_NE(w, nullptr);
  auto* equations = windows->Equations();
  frame()->ShowAndFocus(cwEquations);
  equations->showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(w->isVisible());
  const QList<QMdiSubWindow*> order = frame()->MdiArea()->subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(order.isEmpty());
  EXPECT_EQ(order.last(), w) << "the Macro window is in front";
  // childAt gives the innermost widget at a point, so the window itself or one of its descendants
  // must be found there. Visibility and stacking order alone would not show that nothing covers
  // its centre.
  QWidget* at = frame()->MdiArea()->viewport()->childAt(w->geometry().center());
  EXPECT_TRUE(at == w || w->isAncestorOf(at));
  equations->showNormal();
}

TEST_F(MacroWindowFormTest, TheFileCommandDocksTheWindowAtTheBottomAndRecords) {
  TMacroWindow* w = Open("rec");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Building Macro Command List in " + (folder / "rec.emf"));
  const QWidget* viewport = frame()->MdiArea()->viewport();
  // QRect::bottom() is top + height - 1, so a window touching the lower edge ends at the
  // viewport's height less one.
  EXPECT_EQ(w->geometry().bottom(), viewport->height() - 1);
  EXPECT_EQ(w->width(), viewport->width());
  EXPECT_EQ(w->widget()->height(), 86);
  EXPECT_LE(windows->Equations()->geometry().bottom(), w->y()) << "the Equations window ends above it";
  EXPECT_EQ(ActiveChildWindow, 99);
  EXPECT_EQ(MacroEditor(), static_cast<TMacroEditorLink*>(w));

  editor()->setPlainText("x = 2");
  // A recorded solve offers to save its results too: not here.
  std::string asked;
  // Registered before the solve, because the dialog has to be answered while Solve1Click is still
  // running. The title is copied out so that it can be checked after the dialog is gone.
  testing::WhenShown<TSaveAppendDlg>([&](TSaveAppendDlg& save) {
    asked = save.windowTitle().toStdString();
    save.reject();
  });
  main->Solve1Click();
  EXPECT_EQ(asked, "Save Solution Results in File");
  main->UpdateGuesses1Click();
  // The rejected save dialog adds no line of its own: two commands, two lines.
  EXPECT_EQ(w->Lines(), (std::vector<std::string>{"Solve", "UpdateGuesses"}));

  w->widget()->resize(300, 100);
  // The buttons keep 71 pixels from the right edge (300 - 71 = 229), and the memo stops 10 pixels
  // short of them at 219 while taking the full height.
  EXPECT_EQ(w->PlayB->pos(), QPoint(229, 18));
  EXPECT_EQ(w->HelpB->pos(), QPoint(229, 58));
  EXPECT_EQ(w->MacroMemo->size(), QSize(219, 100));
}

TEST_F(MacroWindowFormTest, PlayStopsAtTheFailingLineSelectsItAndRecordsNothing) {
  TMacroWindow* w = Open("play.emf");
  ASSERT_NE(w, nullptr);
  editor()->setPlainText("x = 2");
  w->SetLines({"SOLVE", "; note", "Bogus line", "NEW"});
  // Counted before playing, so that the check is for one new box whatever was shown earlier.
  const size_t boxes = shown().size();
  QTest::mouseClick(w->PlayB, Qt::LeftButton);
  ASSERT_EQ(shown().size(), boxes + 1);
  EXPECT_EQ(shown().back().text, "Unrecognized command: Bogus line.");
  EXPECT_EQ(w->MacroMemo->textCursor().selectedText().toStdString(), "Bogus line");
  // Still the four lines set above: recording is on during the play, yet the SOLVE it runs is not
  // appended to the macro being played.
  EXPECT_EQ(w->LineCount(), 4) << "the Solve it ran recorded nothing";
  EXPECT_TRUE(MacroRecording);
  EXPECT_EQ(editor()->toPlainText().toStdString(), "x = 2") << "NEW did not run";

  w->SetLines({});
  QTest::mouseClick(w->PlayB, Qt::LeftButton);
  std::ifstream in(folder / "KUVMacro.log", std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(SplitTextLines(log).size(), 2u) << log;
}

TEST_F(MacroWindowFormTest, ClosingAfterTypingAsksOnceAndUnchangedAsksNothing) {
  TMacroWindow* w = Open("typed.emf");
  ASSERT_NE(w, nullptr);
  QTest::keyClicks(w->MacroMemo, "SOLVE");
  const size_t boxes = shown().size();
  platform().answers = {mrYes};
  // The command that opened the window now closes it. The typed text makes the memo modified, so
  // one question comes up, and mrYes has been queued to answer it.
  main->MakeMacro1Click();
  QApplication::processEvents();
  ASSERT_EQ(shown().size(), boxes + 1);
  EXPECT_EQ(shown().back().text, "Save macro in file " + (folder / "typed.emf") + "?");
  EXPECT_EQ(MacroWindow(), nullptr);
  EXPECT_FALSE(MacroRecording);
  std::ifstream in(folder / "typed.emf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The one typed line had no line end; the saved file gives it a CR LF.
  EXPECT_EQ(text, "SOLVE\r\n");

  w = Open("typed.emf");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Lines(), std::vector<std::string>{"SOLVE"});
  w->close();
  QApplication::processEvents();
  // The reopened text is unmodified, so close() goes through without a question and the count
  // stays where the first closing left it.
  EXPECT_EQ(shown().size(), boxes + 1);
  EXPECT_EQ(MacroWindow(), nullptr);
}

}  // namespace
}  // namespace ombrel
