// The Diagram window in edit mode with the program's windows: the mouse
// selects, drags and draws through the window's own events, the keys move the
// selection, the tool bar's drawing tools stay pressed while they work and
// the Edit menu's Select All, Delete and Undo reach the diagram in front.
// Under a real display (QT_QPA_PLATFORM=xcb) it leaves screenshots in
// /tmp/shots/emouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "diagram/DiagramEdit.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramSelection.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/DiagramFormEdit.h"
#include "platform/InputBox.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class DiagramEditFormTest : public testing::WindowTest {
 protected:
  TDiagramForm* diagram() { return dynamic_cast<TDiagramForm*>(frame()->ChildWindow(cwDiagram)); }
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    TDiagramTextRec title;
    title.Text = "Feed water heater";
    title.FontSize = 14;
    title.Bounds = {30, 20, kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(title);
    TDiagramTextRec note = title;
    note.Text = "Bleed steam";
    note.FontSize = 12;
    note.Bounds = {260, 150, kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(note);
    TDiagramObject box;
    box.Rec.Kind = okBox;
    box.Rec.Bounds = {40, 60, 200, 140};
    box.Rec.LineColor = MakeColor(0, 0, 160);
    box.Rec.ArrowSize = 12;
    Diagram.DrawObjects.push_back(box);
    TDiagramObject pipe;
    pipe.Rec.Kind = okLine;
    pipe.Rec.Bounds = {200, 100, 330, 100};
    pipe.Rec.ArrowHead = 1;
    pipe.Rec.ArrowSize = 5;
    Diagram.DrawObjects.push_back(pipe);
    TDiagramObject drum;
    drum.Rec.Kind = okEllipse;
    drum.Rec.Bounds = {240, 40, 320, 90};
    drum.Rec.FillStyle = 1;
    drum.Rec.FillColor = MakeColor(220, 235, 255);
    Diagram.DrawObjects.push_back(drum);
    DiagramEmpty = false;
    main->DiagramWindow1Click();
    QApplication::processEvents();
    ASSERT_NE(diagram(), nullptr);
    diagram()->resize(560, 320);
    main->DiagramWindow1Click();  // in front already: edit mode
    QApplication::processEvents();
    ASSERT_FALSE(diagram()->RunMode());
    // The tool bar out of the way of the drawing.
    diagram()->ToolBar->move(130, 235);
    Area()->repaint();
    QApplication::processEvents();
  }
  QWidget* Area() { return diagram()->Area; }
  void Send(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), Area()->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, mods);
    QApplication::sendEvent(Area(), &e);
  }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {}) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton, mods); }
  void Move(QPoint p, Qt::KeyboardModifiers mods = {}) { Send(QEvent::MouseMove, p, Qt::LeftButton, mods); }
  void Release(QPoint p, Qt::KeyboardModifiers mods = {}) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, mods); }
  void Shot(const char* name) {
    if (QGuiApplication::platformName() == "offscreen") return;
    std::filesystem::create_directories("/tmp/shots/emouse");
    QApplication::processEvents();
    diagram()->grab().save(QString("/tmp/shots/emouse/%1.png").arg(name));
  }
  TDrawObjectRec& Obj(size_t i) { return Diagram.DrawObjects[i].Rec; }
  // Ctrl+Shift drag frames the area; the name is asked for.
  void DrawHotArea(const std::string& name) {
    HeadlessInputBoxes().answers = {name};
    Press({360, 170}, Qt::ShiftModifier | Qt::ControlModifier);
    Move({420, 210}, Qt::ShiftModifier | Qt::ControlModifier);
    Move({460, 230}, Qt::ShiftModifier | Qt::ControlModifier);
    Release({460, 230}, Qt::ShiftModifier | Qt::ControlModifier);
  }
  // A click inside the area drawn by DrawHotArea, after the click delay: its child diagram.
  TDiagramForm* ClickHotArea() {
    now += 1000;
    Press({400, 200});
    Release({400, 200});
    QApplication::processEvents();
    return ExistingDiagramForm(1);
  }
};

TEST_F(DiagramEditFormTest, TheMouseSelectsDragsAndBandsWithTheKeysMovingTheSelection) {
  // A click selects; a drag after the click delay moves.
  Press({100, 100});
  Release({100, 100});
  EXPECT_TRUE(Obj(0).Selected);
  Press({100, 100});
  now += 300;
  Move({110, 105});
  Release({110, 105});
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{50, 65, 210, 145}));
  // Shift adds the ellipse and a text item; the arrow keys move all three.
  Press({280, 65}, Qt::ShiftModifier);
  Release({280, 65}, Qt::ShiftModifier);
  const TShortRect title = Diagram.TextItems[0].Bounds;
  ASSERT_NE(title.Right, kNotMeasured);
  Press({title.Left + 5, title.Top + 5}, Qt::ShiftModifier);
  Release({title.Left + 5, title.Top + 5}, Qt::ShiftModifier);
  EXPECT_EQ(CountSelectedObjects(0), 2);
  EXPECT_EQ(CountSelectedTexts(0), 1);
  QTest::keyClick(Area(), Qt::Key_Right);
  QTest::keyClick(Area(), Qt::Key_Down);
  EXPECT_EQ(Obj(0).Bounds.Left, 51);
  EXPECT_EQ(Obj(2).Bounds.Top, 41);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, title.Left + 1);
  Area()->repaint();
  Shot("edit-selection-handles");

  // A band from empty space: what lies inside is selected, the rest not.
  Press({20, 145});
  EXPECT_EQ(CountSelectedObjects(0) + CountSelectedTexts(0), 0);
  Move({340, 200});
  Move({360, 230});
  EXPECT_EQ(diagram()->Editor->Overlay().Kind, TEditOverlay::SelectionBand);
  Area()->repaint();
  Shot("edit-rubber-band");
  Release({360, 230});
  EXPECT_EQ(diagram()->Editor->Overlay().Kind, TEditOverlay::None);
  EXPECT_EQ(CountSelectedTexts(0), 1);
  EXPECT_TRUE(Diagram.TextItems[1].Selected);
  EXPECT_EQ(CountSelectedObjects(0), 0);
}

TEST_F(DiagramEditFormTest, TheLineToolStaysDownUntilItsLineIsDrawnAndEscapeDropsIt) {
  QPushButton* line = diagram()->ToolButtons[1];
  ASSERT_TRUE(line->isEnabled());
  line->click();
  EXPECT_TRUE(line->isChecked());
  QTest::keyClick(Area(), Qt::Key_Escape);
  EXPECT_FALSE(line->isChecked());
  EXPECT_EQ(Diagram.DrawObjects.size(), 3u);

  line->click();
  Press({30, 180});
  Move({120, 200}, Qt::ShiftModifier);
  EXPECT_EQ(diagram()->Editor->Overlay().Kind, TEditOverlay::NewLine);
  Area()->repaint();
  Shot("edit-new-line");
  Release({120, 200}, Qt::ShiftModifier);
  EXPECT_FALSE(line->isChecked());
  ASSERT_EQ(Diagram.DrawObjects.size(), 4u);
  // It copies the last line, and Shift made it horizontal.
  EXPECT_EQ(Obj(3).Bounds, (TShortRect{30, 180, 120, 180}));
  EXPECT_EQ(Obj(3).ArrowHead, 1);
  EXPECT_EQ(Obj(3).ArrowSize, 5);

  QPushButton* ellipse = diagram()->ToolButtons[3];
  ellipse->click();
  Press({400, 40});
  Release({460, 80});
  EXPECT_FALSE(ellipse->isChecked());
  ASSERT_EQ(Diagram.DrawObjects.size(), 5u);
  EXPECT_EQ(Obj(4).Kind, okEllipse);
  EXPECT_EQ(Obj(4).FillStyle, 1);  // as the ellipse before it

  // A box still waiting for its first press goes when the window changes mode.
  QPushButton* box = diagram()->ToolButtons[2];
  box->click();
  EXPECT_TRUE(diagram()->Editor->DrawingNewObject());
  diagram()->HideorShowToolBar();
  EXPECT_FALSE(diagram()->Editor->DrawingNewObject());
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(Diagram.DrawObjects.size(), 5u);
}

TEST_F(DiagramEditFormTest, TheEditMenuSelectsAllDeletesAndUndoesInTheDiagramInFront) {
  ASSERT_EQ(ActiveChildWindow, cwDiagram);
  main->SelectAll1Click();
  EXPECT_EQ(CountSelectedObjects(0), 3);
  EXPECT_EQ(CountSelectedTexts(0), 2);
  // A press takes the undo copy; Delete then removes everything selected.
  Press({500, 280}, Qt::ShiftModifier | Qt::ControlModifier);
  Release({500, 280}, Qt::ShiftModifier | Qt::ControlModifier);
  main->SelectAll1Click();
  main->Clear1Click();
  EXPECT_TRUE(Diagram.DrawObjects.empty());
  EXPECT_TRUE(Diagram.TextItems.empty());
  main->Undo1Click();
  EXPECT_EQ(Diagram.DrawObjects.size(), 3u);
  EXPECT_EQ(Diagram.TextItems.size(), 2u);
  main->Undo1Click();
  EXPECT_TRUE(Diagram.DrawObjects.empty());
}

TEST_F(DiagramEditFormTest, ARightPressOpensTheMenuOfTheObjectUnderIt) {
  Send(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton);
  Send(QEvent::MouseButtonRelease, {100, 100}, Qt::RightButton);
  QMenu* menu = Area()->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Properties", "Cut", "Copy", "Move Forward", "Move to Front", "Move Backward",
                                   "Move to Back", "Ungroup"}));
  EXPECT_TRUE(Obj(0).Selected);
  // Move to Front from the menu puts the rectangle last in the list.
  menu->actions()[4]->trigger();
  menu->close();
  EXPECT_EQ(Obj(2).Kind, okBox);
}

TEST_F(DiagramEditFormTest, AClickInANamedHotAreaShowsItsChildDiagramSizedInFront) {
  DrawHotArea("Pump");
  ASSERT_EQ(Diagram.HotAreas.size(), 1u);
  EXPECT_EQ(Diagram.HotAreas[0].Name, "Pump");
  for (const bool runMode : {false, true}) {
    SCOPED_TRACE(runMode ? "run mode" : "edit mode");
    if (runMode) {
      if (TDiagramForm* child = ExistingDiagramForm(1)) child->hide();
      diagram()->BringToFront();
      diagram()->SetEditMode(false);
      QApplication::processEvents();
      ASSERT_TRUE(diagram()->RunMode());
    }
    // Nothing covers the area where the user clicks.
    const QPoint inside = diagram()->mapFromGlobal(Area()->mapToGlobal(QPoint(400, 200)));
    EXPECT_EQ(diagram()->childAt(inside), Area());
    TDiagramForm* child = ClickHotArea();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->windowTitle().toStdString(), "Pump");
    EXPECT_GE(child->width(), 200);
    EXPECT_GE(child->height(), 150);
    ASSERT_NE(child->mdiArea(), nullptr);
    EXPECT_EQ(child->mdiArea()->activeSubWindow(), child);
  }
  if (QGuiApplication::platformName() != "offscreen") frame()->grab().save("/tmp/shots/emouse/hot-area-child.png");
}

// Windows > Tile shares the frame's area among the shown windows, the child
// diagram of a hot area among them, with no large part left empty.
TEST_F(DiagramEditFormTest, TileCoversTheAreaWithTheShownWindowsTheChildDiagramAmongThem) {
  DrawHotArea("Pump");
  TDiagramForm* child = ClickHotArea();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->isVisible());
  frame()->RunCommand("Tile1");
  QApplication::processEvents();
  QWidget* viewport = frame()->MdiArea()->viewport();
  std::vector<QRect> shown;
  for (QMdiSubWindow* w : frame()->MdiArea()->subWindowList())
    if (w->isVisible() && !w->isMinimized()) shown.push_back(w->geometry());
  ASSERT_GE(shown.size(), 3u);  // Equations, Diagram and the child diagram
  // The area sampled every 8 pixels: the points no window covers.
  int points = 0, uncovered = 0;
  for (int y = 4; y < viewport->height(); y += 8) {
    for (int x = 4; x < viewport->width(); x += 8) {
      ++points;
      if (std::none_of(shown.begin(), shown.end(), [&](const QRect& r) { return r.contains(x, y); })) ++uncovered;
    }
  }
  ASSERT_GT(points, 0);
  EXPECT_LT(uncovered * 100 / points, 3) << uncovered << " of " << points << " points uncovered";
  for (const QRect& r : shown) EXPECT_TRUE(viewport->rect().contains(r)) << r.x() << "," << r.y() << " " << r.width()
                                                                         << "x" << r.height();
  if (QGuiApplication::platformName() != "offscreen") {
    std::filesystem::create_directories("/tmp/shots/emouse");
    frame()->grab().save("/tmp/shots/emouse/tile.png");
  }
}

}  // namespace
}  // namespace ombrel
