// The help and Warnings window on screen, offscreen: the Warnings list as the
// window shows it, Copy of the selection only, a help request's text and
// selection, and the window that a Yes to the warnings question opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <string>

#include "compiler/CompileDriver.h"
#include "core/WarningsList.h"
#include "evaluator/HelpWindow.h"
#include "evaluator/forms/AddHelpDlg.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class HelpWindowFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    Preferences.DisplayWarnings = 1;
    SetupForWarnings();
  }
  void TearDown() override {
    SetupForWarnings();
    WindowTest::TearDown();
  }
  static QStringList Lines(const TAddHelpDlg& dlg) {
    QStringList lines;
    for (QTextBlock b = dlg.HelpMemo->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
    return lines;
  }
  // Runs `open`, which shows the window modally; its lines and title are read
  // once it is up, and it is closed with OK. False when it never came.
  static bool ReadShownWindow(const std::function<void()>& open, QStringList& lines, QString& title) {
    bool came = false;
    QTimer::singleShot(50, [&] {
      auto* dlg = dynamic_cast<TAddHelpDlg*>(QApplication::activeModalWidget());
      if (!dlg) return;
      came = true;
      lines = Lines(*dlg);
      title = dlg->windowTitle();
      dlg->OKBtn->click();
    });
    open();
    return came;
  }
};

TEST_F(HelpWindowFormTest, TheWarningsWindowShowsTheListLineForLine) {
  ASSERT_NE(CompileDriverLinks.showWarnings, nullptr);
  for (int k = 1; k <= 45; ++k) AddWarningToList("Warning " + std::to_string(k), false);
  QStringList lines;
  QString title;
  ASSERT_TRUE(ReadShownWindow(CompileDriverLinks.showWarnings, lines, title));
  EXPECT_EQ(title, "Warnings");
  ASSERT_EQ(lines.size(), 127);
  EXPECT_EQ(lines[0], "Warning 1");
  EXPECT_EQ(lines[123], "Warning 42");
  EXPECT_EQ(lines[126], "Additional warnings are not displayed...");
  EXPECT_FALSE(lines.contains("Warning 43"));
  // Hidden, not destroyed: the same window comes back.
  EXPECT_EQ(HelpWindowForm(), HelpWindowForm());
  EXPECT_FALSE(HelpWindowForm()->isVisible());

  // The Newton step taken back: the window follows the list's own lines.
  SetupForWarnings();
  for (int k = 1; k <= 4; ++k) AddWarningToList("W" + std::to_string(k), false);
  ClearWarningsAfterLine(6);
  ASSERT_TRUE(ReadShownWindow(CompileDriverLinks.showWarnings, lines, title));
  EXPECT_EQ(lines, (QStringList{"W1", "", "", "W2", "", ""}));
}

TEST_F(HelpWindowFormTest, ARequestShowsItsTextWithTheCallSelectedAndCopiesTheSelectionOnly) {
  TAddHelpDlg& dlg = *HelpWindowForm();
  THelpWindow request;
  request.Caption = "Listing of PUMP.LIB";
  request.Text = "x = 1\r\ny = MYFUNC(x)\r\n";
  request.SelStart = 11;
  request.SelLength = 7;
  request.FirstVisibleLine = 1;
  dlg.ShowRequestText(request);
  EXPECT_EQ(dlg.windowTitle(), "Listing of PUMP.LIB");
  EXPECT_EQ(dlg.HelpMemo->textCursor().selectedText(), "MYFUNC(");
  EXPECT_TRUE(dlg.CopyB->isEnabled());
  dlg.CopyB->click();
  EXPECT_EQ(platform().clipboard, "MYFUNC(");
  EXPECT_TRUE(dlg.HelpMemo->isReadOnly());

  QTextCursor none = dlg.HelpMemo->textCursor();
  none.clearSelection();
  dlg.HelpMemo->setTextCursor(none);
  EXPECT_FALSE(dlg.CopyB->isEnabled());
}

TEST_F(HelpWindowFormTest, YesToTheWarningsQuestionShowsTheWindow) {
  editor()->SetText("x = 2\r\ny = 0*WARNING('a note') + x");
  platform().answers = {mrYes};
  QStringList lines;
  QString title;
  ASSERT_TRUE(ReadShownWindow([this] { main->Solve1Click(); }, lines, title));
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown()[0].text.rfind("One or more warning messages were generated", 0), 0u);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], "a note");
}

}  // namespace
}  // namespace ombrel
