// The Plot window's mouse and keys reach the editing gestures: a text dragged
// by the mouse, a double click's dialog link, and the read-out's caption while
// Shift and Ctrl are held.
#include <gtest/gtest.h>

#include <QScrollArea>

#include <cstdlib>
#include <filesystem>

#include "plots/PlotPainter.h"
#include "plots/forms/PlotForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class PlotEditFormTest : public testing::WindowTest {
 protected:
  TPlotForm* ShowPlot() {
    TPlotWindow& w = PlotWindow();
    w.CreateMPRPtr();
    w.SelectTab(static_cast<int32_t>(PlotList.size()) - 1);
    w.Settings.PlotRect = {100, 60, 500, 360};
    auto c = std::make_unique<TCurveRec>();
    c->XMin = 0, c->XMax = 10, c->YMin = 0, c->YMax = 100;
    c->NPoints = 3;
    c->XValues = {1, 5, 9};
    c->YValues = {10, 80, 30};
    w.Current()->Curves.push_back(std::move(c));
    auto t = std::make_unique<TPlotTextRec>();
    t->TextString = "Legend";
    t->TextLeft = 200, t->TextTop = 100;
    w.Current()->TextItems.push_back(std::move(t));
    w.MPRFreshen(w.PlotNumber);
    w.Show();
    auto* form = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
    if (!form) return nullptr;
    form->resize(700, 520);
    QApplication::processEvents();
    form->PlotArea->repaint();  // the text is measured as it is drawn
    return form;
  }
  // A widget point of the plot area for a plot point.
  static QPoint At(int x, int y) { return QPoint(x, y - kPlotTabHeight); }
  void Shot(QWidget* w, const char* name) {
    if (const char* dir = std::getenv("OMBREL_SHOTS")) w->grab().save(QString(dir) + "/" + name + ".png");
  }
};

TEST_F(PlotEditFormTest, MouseDragsATextAndKeysReadTheCursor) {
  Start();
  TPlotForm* form = ShowPlot();
  ASSERT_NE(form, nullptr);
  QWidget* area = form->PlotArea;
  TPlotTextRec& text = *PlotWindow().Current()->TextItems[0];
  ASSERT_NE(text.TextRight, 999);

  QTest::mousePress(area, Qt::LeftButton, {}, At(205, 105));
  QTest::mouseMove(area, At(245, 125));
  area->repaint();
  Shot(form, "text-drag");
  EXPECT_TRUE(form->Gestures->MovingTexts);
  EXPECT_EQ(form->Gestures->Overlay().size(), 1u);
  QTest::mouseRelease(area, Qt::LeftButton, {}, At(245, 125));
  EXPECT_EQ(text.TextLeft, 240);
  EXPECT_EQ(text.TextTop, 120);
  EXPECT_EQ(PlotList[0]->TextItems[0]->TextLeft, 240);

  // A double click inside the frame goes to the Modify Plot link.
  int modifyPlot = 0;
  form->Gestures->Links.openModifyPlot = [&] { ++modifyPlot; };
  // The test's double click comes without its first click: a user's has one.
  QTest::mouseClick(area, Qt::LeftButton, {}, At(300, 300));
  QTest::mouseDClick(area, Qt::LeftButton, {}, At(300, 300));
  EXPECT_EQ(modifyPlot, 1);
  EXPECT_FALSE(form->Gestures->IgnoreNextPress);

  // Shift and Ctrl with a key: the caption reads the pointer (held to the frame).
  QCursor::setPos(area->mapToGlobal(At(300, 210)));
  QTest::keyPress(area, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(form->Gestures->Readout.Active);
  QTest::mouseMove(area, At(300, 210));
  area->repaint();
  Shot(form, "readout");
  EXPECT_EQ(form->windowTitle(), "X=5.000   Y=50.00");
  QTest::keyRelease(area, Qt::Key_Control, Qt::ShiftModifier);
  EXPECT_FALSE(form->Gestures->Readout.Active);
  EXPECT_EQ(form->windowTitle().toStdString(), PlotWindow().Caption);
}

}  // namespace
}  // namespace ombrel
