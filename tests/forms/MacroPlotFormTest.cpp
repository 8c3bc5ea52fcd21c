// A plot a macro built (a new plot, a right-axis overlay, a changed axis)
// shows in the Plot window once the macro asks for it. With OMBREL_SHOTS
// naming a folder the window is photographed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <QTextDocument>

#include "core/RichText.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtPlatform.h"
#include "shell/macros/MacroWordCommands.h"
#include "shell/macros/forms/WordDocumentForm.h"
#include "plots/PlotWindow.h"
#include "plots/forms/PlotForm.h"
#include "shell/macros/MacroInterpreter.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// No fixture code is added of its own; the tests use WindowTest's folder, frame and Start
// directly.
class MacroPlotFormTest : public testing::WindowTest {};

TEST_F(MacroPlotFormTest, TheMacroPlotShowsInThePlotWindow) {
  Start();
  {
    // The inner block ends the lifetime of both streams, which flushes and closes the files before
    // PlayMacro opens them.
    std::ofstream model(folder / "m.txt", std::ios::binary);
    model << "P = 2*T\r\nQ = T^2\r\n";
    std::ofstream m(folder / "plot.emf", std::ios::binary);
    // T runs 1, 2, ... 10, so P = 2*T reaches 20 while Q = T^2 reaches 100; the overlay therefore
    // puts Q on the right axis. The table name PAR1 in the plot commands is the same table that
    // NEWTABLE called 'Runs'.
    m << "OPEN " << (folder / "m.txt") << "\r\nNEWTABLE 'Runs' 10 T P Q\r\n"
      << "ALTERVAL 'Runs' T ROWS 1..10 FIRST=1 INC=1\r\nSOLVETABLE 'Runs' 1..10\r\n"
      << "NEWPLOT TABLE=PAR1 X=T Y=P COLOR=RED SYMBOL=2\r\n"
      << "OVERLAYPLOT 1 TABLE=PAR1 X=T Y=Q RIGHT COLOR=BLUE\r\n"
      << "MODIFYAXIS X Plot=1 Min=0 Max=12 Int=2 Grids=ON\r\nSHOW PLOT\r\n";
  }
  const TMacroOutcome out = PlayMacro(folder / "plot.emf", false);
  ASSERT_EQ(out.End, TMacroEnd::RanToEnd) << out.LastError;
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_EQ(PlotList[0]->Curves.size(), 2u);
  // The data end at T = 10, so the 12 is the Max given by MODIFYAXIS, read back from the curve of
  // the first plot.
  EXPECT_EQ(PlotList[0]->Curves[0]->XMax, 12);
  auto* form = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  form->resize(760, 560);
  QApplication::processEvents();
  // repaint draws at once instead of queuing a paint event, so the drawing code runs even when no
  // picture folder is set.
  form->PlotArea->repaint();
  if (const char* dir = std::getenv("OMBREL_SHOTS")) form->grab().save(QString(dir) + "/macro-plot.png");
}

// A report a macro builds: a heading and the copied plot in the WORD
// document, shown in its window.
TEST_F(MacroPlotFormTest, ThePastedPlotShowsInTheDocumentWindow) {
  Start();
  TQtPlatform qt;
  // The macro runs against the Qt platform, a local of this test. It is taken out again before the
  // first ASSERT, because a failing ASSERT returns at once and would leave the pointer to a
  // destroyed object installed.
  InstallPlatform(&qt);
  {
    std::ofstream model(folder / "m.txt", std::ios::binary);
    model << "P = 2*T\r\n";
    std::ofstream m(folder / "report.emf", std::ios::binary);
    m << "OPEN " << (folder / "m.txt") << "\r\nNEWTABLE 'Runs' 5 T P\r\n"
      << "ALTERVAL 'Runs' T ROWS 1..5 FIRST=1 INC=1\r\nSOLVETABLE 'Runs' 1..5\r\n"
      << "NEWPLOT TABLE=PAR1 X=T Y=P COLOR=RED SYMBOL=2\r\nCOPY PLOT 1\r\n"
      << "WORD.FILENEW\r\nWORD.INSERT('Pressure against temperature')\r\n"
      << "WORD.PASTESPECIAL(PICTURE)\r\nWORD.INSERT('End of report')\r\nWORD.SHOW\r\n";
  }
  const TMacroOutcome out = PlayMacro(folder / "report.emf", false);
  InstallPlatform(nullptr);
  ASSERT_EQ(out.End, TMacroEnd::RanToEnd) << out.LastError;
  ASSERT_NE(WordDocument(), nullptr);
  int32_t pictures = 0;
  for (const TRichParagraph& p : WordDocument()->Paragraphs)
    for (const TRichRun& r : p.Runs) pictures += r.Picture ? 1 : 0;
  EXPECT_EQ(pictures, 1);
  // 9360 twips at 1440 to the inch is 6.5 inches. The picture count above has already shown that
  // this loop meets one picture, so the check can't pass merely by finding none.
  for (const TRichParagraph& p : WordDocument()->Paragraphs)
    for (const TRichRun& r : p.Runs)
      if (r.Picture) { EXPECT_EQ(r.Picture->GoalWidthTwips, 9360) << "a wide plot is shown at the text's width"; }
  TWordDocumentWindow* window = WordDocumentWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->View->isReadOnly());
  EXPECT_TRUE(window->View->document()->toPlainText().startsWith("Pressure against temperature"));
  QApplication::processEvents();
  if (const char* dir = std::getenv("OMBREL_SHOTS")) window->grab().save(QString(dir) + "/word-document.png");
  // QUIT closes the window with the document.
  {
    std::ofstream m(folder / "quit.emf", std::ios::binary);
    m << "WORD.FILENEW\r\nWORD.QUIT\r\n";
  }
  // Events are processed before the check so that closing work left in the queue is done first.
  PlayMacro(folder / "quit.emf", false);
  QApplication::processEvents();
  EXPECT_EQ(WordDocumentWindow(), nullptr);
}

}  // namespace
}  // namespace ombrel
