// The Calculator window and the compile progress window offscreen: Enter
// evaluates into a blue bold line, the frame's commands reach the calculator,
// and a long compile keeps the program responsive and can be aborted from its
// window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <string>

#include "compiler/CompileDriver.h"
#include "compiler/CompileProgress.h"
#include "compiler/forms/CompilingForm.h"
#include "core/ErrorState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "shell/forms/CalculatorForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// The headless answers, with the messages pumped as the program pumps them;
// its clock lets every statement of a compile pump and look at the window.
class PumpingPlatform : public THeadlessPlatform {
 public:
  uint32_t TickCount() override { return now += TCompiling::kUpdateInterval; }
  void PumpMessages() override {
    ++pumps;
    QCoreApplication::processEvents();
  }
  uint32_t now = 0;
};

class CalculatorAndCompilingTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallPlatform(&pumping);
    CalculatorOpenings = 0;
  }
  const std::vector<THeadlessPlatform::TShownBox>& shown() { return pumping.shown; }
  PumpingPlatform pumping;
  TCalculatorWindowLink* link() { return static_cast<TCalculatorWindowLink*>(Calculator()); }
  TCompilingForm* compiling() { return windows->Compiling(); }
  // A model of `lines` equations, compiled as Check/Format compiles it.
  void CompileModel(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    EquationsEditor().SetText(text);
    ClearError();
    CompiledCurrent = false;
    CompileOnlyMode = true;
    CompileEquations(false, false);
  }
};

TEST_F(CalculatorAndCompilingTest, EnterWritesTheValueBlueAndBoldBelowTheLine) {
  Start();
  Type("X = 1\nY = 2");
  QTest::keyClick(frame(), Qt::Key_F2);
  ASSERT_TRUE(SolutionValid);
  ASSERT_NE(link(), nullptr);
  main->Calculator1Click();
  TCalculatorForm* form = link()->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(link()->Visible());
  EXPECT_EQ(form->windowTitle(), "Calculator");
  EXPECT_EQ(form->size(), QSize(616, 175));
  EXPECT_EQ(form->property("Tag").toInt(), 98);
  EXPECT_EQ(form->property("HelpContext").toInt(), 419);
  EXPECT_EQ(form->parentWidget(), frame());
  EXPECT_EQ(form->Editor->document()->blockCount(), 7) << "the help text";
  EXPECT_EQ(form->Editor->document()->firstBlock().text().toStdString(), std::string(CalculatorHelpLines[0]));

  form->Editor->clear();
  QTest::keyClicks(form->Editor, "?(X+Y)/2");
  QTest::keyClick(form->Editor, Qt::Key_Return);
  QTextDocument* doc = form->Editor->document();
  ASSERT_EQ(doc->blockCount(), 3);
  const QTextBlock value = doc->findBlockByNumber(1);
  EXPECT_EQ(value.text(), "1.5");
  const QTextCharFormat format = value.begin().fragment().charFormat();
  EXPECT_EQ(format.foreground().color(), QColor(Qt::blue));
  EXPECT_EQ(format.fontWeight(), QFont::Bold);
  EXPECT_EQ(form->Editor->textCursor().blockNumber(), 2) << "the caret below the value";
  QTest::keyClicks(form->Editor, "NewVar=X*4");
  EXPECT_EQ(doc->findBlockByNumber(2).begin().fragment().charFormat().fontWeight(), QFont::Normal);
  QTest::keyClick(form->Editor, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(doc->blockCount(), 4) << "Shift+Enter breaks the line too";
  QTest::keyClicks(form->Editor, "?NewVar");
  QTest::keyClick(form->Editor, Qt::Key_Enter);
  EXPECT_EQ(doc->findBlockByNumber(4).text(), "4");
  EXPECT_TRUE(shown().empty());

  // The frame's Edit commands act on the calculator's editor.
  main->SelectAll1Click();
  EXPECT_EQ(form->Editor->textCursor().selectedText().size(), doc->characterCount() - 1);

  // Solve closes it first, and its variable goes with it.
  QTest::keyClick(frame(), Qt::Key_F2);
  EXPECT_EQ(link()->Form(), nullptr);
  EXPECT_FALSE(link()->Visible());
  CurrentProgramUnit = MainProgramUnit();
  EXPECT_EQ(FindVariable("NewVar"), 0);

  // A new calculator starts empty.
  main->Calculator1Click();
  ASSERT_NE(link()->Form(), nullptr);
  EXPECT_TRUE(link()->Form()->Editor->toPlainText().isEmpty());
  link()->Form()->close();
  QApplication::processEvents();
  EXPECT_EQ(link()->Form(), nullptr);
}

TEST_F(CalculatorAndCompilingTest, TheCompileWindowIsMadeHiddenAndRegistered) {
  Start();
  TCompilingForm* form = compiling();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->size(), QSize(219, 88));
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form->CaptionLabel->text(), "Compiling line ");
  EXPECT_TRUE(form->CaptionLabel->font().bold());
  EXPECT_TRUE(form->NumberLabel->font().bold());
  EXPECT_EQ(form->AbortButton->text(), "Abort");
}

// While the compile runs the window is shown, timers fire and the label is
// painted; the label ends on the last line compiled.
TEST_F(CalculatorAndCompilingTest, ALongCompileStaysResponsiveAndRepaints) {
  Start();
  TCompilingForm* form = compiling();
  ASSERT_NE(form, nullptr);
  int ticks = 0, paints = 0;
  bool shownDuring = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    shownDuring = shownDuring || form->isVisible();
  });
  // Paints of a line number past the first: painted while the compile ran.
  struct TPaintCounter : QObject {
    int& count;
    QLabel* label;
    TPaintCounter(int& c, QLabel* l) : count(c), label(l) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && label->text() != "0") ++count;
      return false;
    }
  } counter(paints, form->NumberLabel);
  form->NumberLabel->installEventFilter(&counter);
  timer.start();
  CompileModel(12000);
  timer.stop();
  form->NumberLabel->removeEventFilter(&counter);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(shownDuring);
  EXPECT_GT(paints, 0);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->NumberLabel->text(), "12000");
}

TEST_F(CalculatorAndCompilingTest, AbortAndKeysButShiftStopTheCompile) {
  Start();
  TCompilingForm* form = compiling();
  ASSERT_NE(form, nullptr);
  struct Case {
    const char* what;
    std::function<void()> input;
    bool aborts;
  };
  const Case cases[] = {
      {"Shift", [&] { QTest::keyClick(form, Qt::Key_Shift); }, false},
      {"a click beside Abort", [&] { QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(5, 80)); }, false},
      {"a right click on Abort", [&] { QTest::mouseClick(form->AbortButton, Qt::RightButton); }, false},
      {"a key", [&] { QTest::keyClick(form, Qt::Key_A); }, true},
      {"Escape at the button", [&] { QTest::keyClick(form->AbortButton, Qt::Key_Escape); }, true},
      {"Abort", [&] { QTest::mouseClick(form->AbortButton, Qt::LeftButton); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pumping.shown.clear();
    QTimer::singleShot(0, c.input);
    CompileModel(3000);
    EXPECT_EQ(ErrorNumber, c.aborts ? kErrCancelled : 0);
    EXPECT_EQ(CompiledCurrent, !c.aborts);
    EXPECT_TRUE(shown().empty()) << "an abort shows no message";
    EXPECT_FALSE(form->isVisible());
    if (c.aborts) { EXPECT_LT(form->NumberLabel->text().toInt(), 3000); }
  }
  ClearError();
}

}  // namespace
}  // namespace ombrel
