// The Diagram window's Align, Group and Ungroup tools with the program's
// windows: the tools follow the selection, Align opens the Alignment dialog,
// Group draws the selection as one object, and Undo brings back a drop-down's
// own control. Run under a real display (QT_QPA_PLATFORM=xcb) the test leaves
// screenshots in /tmp/shots/eobj.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <filesystem>

#include "diagram/DiagramObjectEdit.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "diagram/forms/DiagramForm.h"
#include "plots/forms/AlignForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Drives the Diagram window's toolbar as a user would and checks the records in the global Diagram
// after each step. OpenDiagram fills that global with four drawn objects and one label before it
// brings the window up in edit mode, so the tests rely on this order: objects 0 to 3 are circle,
// box and two lines, and text 0 is the label. Selection is written straight into the records,
// after which UpdateToolbarButtons must run for the buttons to follow. Clicks then go through the
// real tool buttons.
class DiagramObjectToolsTest : public testing::WindowTest {
 protected:
  TDiagramForm* diagram() { return dynamic_cast<TDiagramForm*>(frame()->ChildWindow(cwDiagram)); }
  // Any platform other than offscreen counts as a real display, so under offscreen Shot returns
  // before it touches the disk.
  static bool RealDisplay() { return QGuiApplication::platformName() != "offscreen"; }
  static void Shot(const QString& name) {
    if (!RealDisplay()) return;
    std::filesystem::create_directories("/tmp/shots/eobj");
    // Pending paint events are handled first, so that the picture shows the current state. The
    // grab takes the whole screen, which gets an open dialog into it as well.
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString("/tmp/shots/eobj/%1.png").arg(name));
  }
  // A pump drawn as a circle, a box and two lines, with a label, in edit mode.
  void OpenDiagram() {
    Start();
    TDiagramObject circle;
    circle.Rec.Kind = okEllipse;
    circle.Rec.Bounds = {60, 80, 120, 140};
    circle.Rec.LineColor = MakeColor(0, 0, 160);
    circle.Rec.FillStyle = 1;
    circle.Rec.FillColor = MakeColor(200, 220, 255);
    Diagram.DrawObjects.push_back(circle);
    TDiagramObject box;
    box.Rec.Kind = okBox;
    box.Rec.Bounds = {160, 90, 260, 130};
    box.Rec.LineStyle = 2;
    box.Rec.ArrowSize = 8;
    Diagram.DrawObjects.push_back(box);
    TDiagramObject line;
    line.Rec.Kind = okLine;
    line.Rec.Bounds = {120, 110, 160, 110};
    line.Rec.ArrowHead = 1;
    line.Rec.ArrowSize = 4;
    line.Rec.LineColor = MakeColor(200, 0, 0);
    Diagram.DrawObjects.push_back(line);
    // The same record is used again, so arrow head, arrow size and colour carry over and only the
    // bounds change. Left is greater than right here (330 to 260), which keeps a reversed line
    // among the objects.
    line.Rec.Bounds = {330, 180, 260, 110};  // drawn right to left
    Diagram.DrawObjects.push_back(line);
    TDiagramTextRec label;
    label.Kind = dkText;
    label.Text = "Feed pump";
    label.Background = 0;
    // Only the left and top are given; the right and bottom hold the marker kNotMeasured instead
    // of a size.
    label.Bounds = {60, 150, kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(label);
    DiagramEmpty = false;
    diagram()->BringToFront();
    diagram()->FormActivate();
    diagram()->SetEditMode(true);
    diagram()->resize(560, 360);
    diagram()->ToolBar->move(10, 250);
    QApplication::processEvents();
  }
  QPushButton* Tool(int k) { return diagram()->ToolButtons[static_cast<size_t>(k)]; }
};

TEST_F(DiagramObjectToolsTest, AlignOpensTheDialogForTheSelectionAndAligns) {
  OpenDiagram();
  EXPECT_FALSE(Tool(TDiagramForm::kAlignTool)->isEnabled()) << "disabled at start";
  Diagram.DrawObjects[0].Rec.Selected = 1;
  Diagram.DrawObjects[1].Rec.Selected = 1;
  Diagram.TextItems[0].Selected = 1;
  FirstSelectedOf(0) = {0, 2};
  UpdateToolbarButtons(0);
  EXPECT_TRUE(Tool(TDiagramForm::kAlignTool)->isEnabled());
  EXPECT_TRUE(Tool(TDiagramForm::kGroupTool)->isEnabled());
  // Ungroup stays off because none of the three selected elements is a group.
  EXPECT_FALSE(Tool(TDiagramForm::kUngroupTool)->isEnabled());
  diagram()->Area->repaint();
  bool pressed = false;
  // The handler is set up before the click, since the dialog is opened and answered within it. The
  // button state has to be read in the handler, as the tool is no longer checked once the click
  // returns.
  testing::WhenShown<TAllignForm>([&](TAllignForm& form) {
    pressed = Tool(TDiagramForm::kAlignTool)->isChecked();
    EXPECT_TRUE(form.Horz[4]->isEnabled()) << "three elements can be spaced";
    form.Vert[1]->setChecked(true);
    Shot("align-dialog");
    QTest::keyClick(&form, Qt::Key_Return);
  });
  QTest::mouseClick(Tool(TDiagramForm::kAlignTool), Qt::LeftButton);
  EXPECT_TRUE(pressed) << "the tool shows pressed while it works";
  EXPECT_FALSE(Tool(TDiagramForm::kAlignTool)->isChecked());
  // The circle's top is already 80, so it stays; the box moves up from 90 and the label from 150.
  EXPECT_EQ(Diagram.DrawObjects[1].Rec.Bounds.Top, 80) << "tops on the circle";
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Top, 80);
  // Aligning also drops the selection, and that is what disables the tool again.
  EXPECT_EQ(CountSelectedObjects(0) + CountSelectedTexts(0), 0);
  EXPECT_FALSE(Tool(TDiagramForm::kAlignTool)->isEnabled());
}

TEST_F(DiagramObjectToolsTest, GroupDrawsTheSelectionAsOneObjectAndUngroupBringsItBack) {
  OpenDiagram();
  for (size_t i = 0; i < 3; ++i) Diagram.DrawObjects[i].Rec.Selected = 1;
  Diagram.TextItems[0].Selected = 1;
  UpdateToolbarButtons(0);
  diagram()->Area->repaint();
  const QImage before = diagram()->Area->grab().toImage();
  QTest::mouseClick(Tool(TDiagramForm::kGroupTool), Qt::LeftButton);
  // Three of the four objects and the label become one group: the unselected line moves to index 0
  // and the group follows at index 1.
  ASSERT_EQ(Diagram.DrawObjects.size(), 2u);
  // This reference points into the vector, so it is not used after Ungroup changes the vector
  // below.
  const TDiagramObject& g = Diagram.DrawObjects[1];
  ASSERT_TRUE(g.IsGroup());
  EXPECT_TRUE(Diagram.TextItems.empty());
  EXPECT_TRUE(Tool(TDiagramForm::kUngroupTool)->isEnabled());
  EXPECT_FALSE(Tool(TDiagramForm::kGroupTool)->isEnabled());
  diagram()->Area->repaint();
  Shot("group-selected");
  // The picture shows the members where they were: the circle's fill is there.
  const QImage after = diagram()->Area->grab().toImage();
  // The point (90, 110) is the middle of the circle's bounds, 60 to 120 by 80 to 140. It is scaled
  // because a grabbed image can have more pixels than the widget has units on a high-density
  // display.
  const QPoint inside(90 * after.width() / diagram()->Area->width(), 110 * after.height() / diagram()->Area->height());
  EXPECT_EQ(after.pixelColor(inside), before.pixelColor(inside));
  EXPECT_EQ(after.pixelColor(inside), QColor(200, 220, 255));

  QTest::mouseClick(Tool(TDiagramForm::kUngroupTool), Qt::LeftButton);
  EXPECT_EQ(Diagram.DrawObjects.size(), 4u);
  EXPECT_EQ(Diagram.TextItems.size(), 1u);
  // The members come back behind the line that was never grouped, so the circle is now at index 1
  // with its old bounds.
  EXPECT_EQ(Diagram.DrawObjects[1].Rec.Bounds, (TShortRect{60, 80, 120, 140}));
}

TEST_F(DiagramObjectToolsTest, UndoShowsTheDropDownsItBringsBackAndHidesTheOthers) {
  OpenDiagram();
  TDiagramTextRec input;
  input.Kind = dkInput;
  input.Text = "Low";
  input.Bounds = {300, 30, kNotMeasured, kNotMeasured};
  input.DropDown.emplace();
  input.DropDown->Items = {"Low", "High"};
  Diagram.TextItems.push_back(input);
  diagram()->SyncControls();
  diagram()->SetEditMode(false);
  // The label is text 0, so the drop-down is text 1 in both the live list and the backup.
  TDropDown* live = DropDownOf(Diagram.TextItems[1]);
  ASSERT_NE(live, nullptr);
  MakeBackup();
  TDropDown* copy = DropDownOf(Diagram.BackupTextItems[1]);
  ASSERT_NE(copy, nullptr);
  // The backup holds a control of its own, hidden while it waits. That is why deleting the live
  // item cannot take the backup's control with it.
  EXPECT_NE(copy, live);
  EXPECT_TRUE(copy->isHidden());
  EXPECT_EQ(copy->count(), 2);
  Diagram.TextItems.erase(Diagram.TextItems.begin() + 1);  // deleting frees the live control only
  EXPECT_EQ(DropDownOf(Diagram.BackupTextItems[1]), copy);
  ASSERT_TRUE(RestoreBackup());
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  // Restoring hands over the backup's control itself, the same pointer, rather than building a
  // third one.
  EXPECT_EQ(DropDownOf(Diagram.TextItems[1]), copy);
  EXPECT_FALSE(copy->isHidden());
  EXPECT_TRUE(copy->isEnabled()) << "run mode";
}

}  // namespace
}  // namespace ombrel
