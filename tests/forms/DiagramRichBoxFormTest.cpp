// Formatted-text boxes in the Diagram window: values in run mode, the live
// editor with its references in edit mode, the Formatting menu, and Copy and
// Paste through the clipboard. Run under a real display (QT_QPA_PLATFORM=xcb)
// the test leaves screenshots in /tmp/shots/richbox.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <filesystem>

#include "core/ColorTable.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramEdit.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramRichText.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/RichEdit.h"
#include "platform/qt/SetTabsDlg.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtSvgPicture.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Runs formatted-text boxes through the whole Diagram window, from stored RTF to the values or
// references on screen. SetUpDiagram types a small model, gives DELTA_T its value, units and
// format, and stores a text box as object 0 and a plain rectangle as object 1. EditBox then
// selects the box and points the Formatting menu at its editor widget, which the menu tests need
// first. Checks compare two sides that must agree: the engine's text and formats, and the Qt
// widget's document. Choosers that would ask the user are replaced by functions set in the test.
class DiagramRichBoxFormTest : public testing::WindowTest {
 protected:
  TDiagramForm* diagram() { return dynamic_cast<TDiagramForm*>(frame()->ChildWindow(cwDiagram)); }
  // Makes the main program the current unit before the lookup and leaves it so. SetUpDiagram takes
  // a result of 0 or less as not found.
  int16_t Var(const char* name) {
    CurrentProgramUnit = MainProgramUnit();
    return static_cast<int16_t>(FindVariable(name));
  }
  void SetUpDiagram() {
    Start();
    Type("DELTA_T = 4\nT_1 = 300 \"[K]\"\nx = 2.5");
    // The update comes before the first lookup, because the variables of the typed text have to be
    // known before their records can be given units and formats.
    main->DoDiagramUpdate();
    ASSERT_GT(Var("DELTA_T"), 0);
    MainProgramUnit()->Var(Var("DELTA_T")).Units = "K";
    MainProgramUnit()->Var(Var("DELTA_T")).Value = 4;
    // One fixed decimal is what turns the value 4 into the "4.0" that the run mode test expects.
    MainProgramUnit()->Var(Var("DELTA_T")).DisplayFormat = {fkFixed, 1};
    TDiagramObject box;
    box.Rec.Kind = okTextBox;
    box.Rec.Bounds = {20, 45, 380, 135};
    TRichCharFormat f;
    // Sizes are in half points, so 28 means 14-point Arial.
    f.Face = "Arial";
    f.SizeHalfPoints = 28;
    const std::string rtf = WriteRtf(RichDocumentFromText("The rise is #3DELTA_T here", f));
    box.RichText.assign(rtf.begin(), rtf.end());
    Diagram.DrawObjects.push_back(box);
    TDiagramObject rect;
    rect.Rec.Kind = okBox;
    rect.Rec.Bounds = {20, 150, 120, 200};
    rect.Rec.LineColor = MakeColor(0, 0, 160);
    Diagram.DrawObjects.push_back(rect);
    main->DiagramWindow1Click();
    QApplication::processEvents();
    ASSERT_NE(diagram(), nullptr);
    diagram()->resize(420, 260);
    diagram()->SyncControls();
  }
  TDiagramObject& Box() { return Diagram.DrawObjects[0]; }
  // Reads the engine's text, not the widget's, so a test can tell whether typing or a menu command
  // has reached the engine.
  std::string Shown() { return RichEditOf(Box())->Lines.PlainText(); }
  void Paint() {
    diagram()->Area->repaint();
    QApplication::processEvents();
  }
  void Shot(const char* name) {
    if (QGuiApplication::platformName() == "offscreen") return;
    std::filesystem::create_directories("/tmp/shots/richbox");
    QApplication::processEvents();
    frame()->grab().save(QString("/tmp/shots/richbox/%1.png").arg(name));
  }
  // Edit mode with the box selected: its editor shows, and the menu targets it.
  TRichEditWidget* EditBox() {
    // The order matters: the mode and the selection are set, then a paint is forced, and only then
    // is the editor expected to be visible.
    diagram()->SetEditMode(true);
    Box().Rec.Selected = 1;
    Paint();
    TRichEditWidget* w = RichEditWidgetOf(*diagram(), Box());
    EXPECT_TRUE(w && w->isVisible());
    diagram()->RichEdPopup->SetTarget(w);
    return w;
  }
  void Select(TRichEditWidget* w, int from, int to) {
    QTextCursor c = w->textCursor();
    // The first call moves anchor and caret together, the second moves the caret alone. Equal
    // positions therefore leave a bare caret. The cursor is a copy, so it has to be set back on
    // the widget.
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    w->setTextCursor(c);
  }
};

TEST_F(DiagramRichBoxFormTest, RunModeShowsValuesAndEditModeTheReferences) {
  SetUpDiagram();
  diagram()->SetEditMode(false);
  Paint();
  // "#3DELTA_T" is replaced by name, value and units. The Greek delta is the letter D in the
  // Symbol font; "The rise is " takes characters 0 to 11, so that D is character 12.
  EXPECT_EQ(Shown(), "The rise is DT=4.0 [K] here");
  EXPECT_EQ(RichEditOf(Box())->Lines.FormatAt(12).Face, "Symbol");
  Shot("run-mode-values");
  TRichEditWidget* w = EditBox();
  EXPECT_EQ(Shown(), "The rise is #3DELTA_T here");
  EXPECT_EQ(w->toPlainText().toStdString(), "The rise is #3DELTA_T here");
  Shot("edit-mode-references");
  // Typing in edit mode reaches the template at the switch to run mode.
  QTextCursor c = w->textCursor();
  c.movePosition(QTextCursor::End);
  w->setTextCursor(c);
  // The "#1" form gives the value alone, so " #1x" ends up as " 2.5" behind the old text.
  QTest::keyClicks(w, " #1x");
  Box().Rec.Selected = 0;
  diagram()->SetEditMode(false);
  Paint();
  EXPECT_EQ(Shown(), "The rise is DT=4.0 [K] here 2.5");
  EXPECT_FALSE(w->isVisible());
}

TEST_F(DiagramRichBoxFormTest, SelectAllWithABoxSelectedTakesAllOfItsText) {
  SetUpDiagram();
  TRichEditWidget* w = EditBox();
  // The rectangle is selected too, and the command must still go to the text of the box.
  Diagram.DrawObjects[1].Rec.Selected = 1;
  Select(w, 2, 2);
  diagram()->Editor->DoSelectAll();
  EXPECT_EQ(w->textCursor().selectionStart(), 0);
  // Qt counts the closing paragraph separator as a character, so the last caret position is one
  // less than the count.
  EXPECT_EQ(w->textCursor().selectionEnd(), w->document()->characterCount() - 1);
  EXPECT_EQ(RichEditOf(Box())->SelLength, static_cast<int32_t>(Shown().size())) << "the engine follows";
  EXPECT_TRUE(w->hasFocus());
}

TEST_F(DiagramRichBoxFormTest, FormattingMenuActsOnTheSelection) {
  SetUpDiagram();
  TRichEditWidget* w = EditBox();
  TRichEdPopup& menu = *diagram()->RichEdPopup;
  Select(w, 0, 3);
  menu.S8Click(18);
  menu.SLargerClick();
  // 18 points are 36 half points, and one step larger adds 2, giving 38. That is 19 points, which
  // matches no entry in the Size menu, so none may be checked.
  EXPECT_EQ(w->Edit().Lines.FormatAt(0).SizeHalfPoints, 38);
  menu.SizeRTFClick();
  for (const char* size : {"8", "10", "12", "14", "16", "18"}) EXPECT_FALSE(menu.Items[std::string("Size>") + size]->isChecked());
  menu.S8Click(12);
  menu.SizeRTFClick();
  EXPECT_TRUE(menu.Items["Size>12"]->isChecked());
  menu.SubscriptRTFClick();
  EXPECT_LT(w->Edit().Lines.FormatAt(1).OffsetTwips, 0);
  // Choosing Subscript again takes it off: the offset returns to 0 and the size is the full 12
  // points, or 24 half points.
  menu.SubscriptRTFClick();
  EXPECT_EQ(w->Edit().Lines.FormatAt(1).OffsetTwips, 0);
  EXPECT_EQ(w->Edit().Lines.FormatAt(1).SizeHalfPoints, 24);
  menu.BlackRTFClick(13);
  EXPECT_EQ(w->Edit().Lines.FormatAt(0).Color, PlotColorRGB(13));
  // The editor shows it: the characters are in that colour.
  QTextCursor at(w->document());
  // A cursor reports the format of the character before it, so position 1 gives the first
  // character.
  at.setPosition(1);
  const TRGBColor teal = PlotColorRGB(13);
  EXPECT_EQ(at.charFormat().foreground().color(), QColor(teal.Red, teal.Green, teal.Blue));
  menu.FontFaceClick(5);
  menu.FontRTFClick();
  EXPECT_TRUE(menu.Items["Font>MS LineDraw"]->isChecked());
  EXPECT_FALSE(menu.Items["Font>Arial"]->isChecked());
  menu.BoldRTFClick(1);
  menu.StyleRTFClick();
  EXPECT_TRUE(menu.Items["Style>Bold"]->isChecked());
}

TEST_F(DiagramRichBoxFormTest, InsertVariableAndTabs) {
  SetUpDiagram();
  TRichEditWidget* w = EditBox();
  TRichEdPopup& menu = *diagram()->RichEdPopup;
  Select(w, 0, 0);
  const int16_t t1 = Var("T_1");
  // A chooser that returns false stands for a cancelled choice, and the text must stay as it was.
  menu.chooseVariable = [](int32_t&, int32_t&) { return false; };
  menu.InsertVariableRTFClick();
  EXPECT_EQ(w->toPlainText().toStdString(), "The rise is #3DELTA_T here");
  menu.chooseVariable = [t1](int32_t& type, int32_t& number) {
    type = 3;
    number = t1;
    return true;
  };
  menu.InsertVariableRTFClick();
  // Type 3 becomes the "#3" prefix, and a blank is added after the name to keep it apart from the
  // text that follows the caret.
  EXPECT_EQ(w->toPlainText().toStdString(), "#3T_1 The rise is #3DELTA_T here");
  bool opened = false;
  // The handler has to be in place before the menu command, which opens the dialog. Rejecting it
  // closes the dialog so that the command can return.
  testing::WhenShown<TSetTabsDlg>([&](TSetTabsDlg& dialog) {
    opened = dialog.windowTitle() == "Set Tab Positions";
    dialog.reject();
  });
  menu.Tabs1Click();
  EXPECT_TRUE(opened);
}

TEST_F(DiagramRichBoxFormTest, MenuOpensFromTheBox) {
  SetUpDiagram();
  TRichEditWidget* w = EditBox();
  Select(w, 4, 8);
  // Characters 4 to 8 hold "rise", and this selection is what lets Copy be enabled. The menu wants
  // a screen position, hence the mapping from the widget.
  diagram()->RichEdPopup->RightButtonDown(*w, w->mapToGlobal(QPoint(30, 10)));
  QApplication::processEvents();
  EXPECT_TRUE(diagram()->RichEdPopup->Menu->isVisible());
  EXPECT_TRUE(diagram()->RichEdPopup->Items["Copy"]->isEnabled());
  diagram()->RichEdPopup->SizeMenu->popup(diagram()->RichEdPopup->Menu->mapToGlobal(QPoint(diagram()->RichEdPopup->Menu->width(), 120)));
  QApplication::processEvents();
  if (QGuiApplication::platformName() != "offscreen") {
    std::filesystem::create_directories("/tmp/shots/richbox");
    // The wait gives the desktop time to draw both menus before the screen is grabbed.
    QTest::qWait(300);
    QApplication::primaryScreen()->grabWindow(0).save("/tmp/shots/richbox/formatting-menu.png");
  }
  diagram()->RichEdPopup->SizeMenu->hide();
  diagram()->RichEdPopup->Menu->hide();
}

TEST_F(DiagramRichBoxFormTest, CopyPutsFormatsAndPictureAndPasteAddsSelectedCopies) {
  SetUpDiagram();
  diagram()->SetEditMode(true);
  Diagram.DrawObjects[1].Rec.Selected = 1;
  diagram()->CopytoClip(0);
  EXPECT_TRUE(platform().ClipboardHasBytes(kClipDrawObjects));
  EXPECT_FALSE(platform().clipboardSvg.empty());
  // The rectangle is 100 by 50 units, and the picture includes both edge lines: 120 - 20 + 1 = 101
  // and 200 - 150 + 1 = 51.
  EXPECT_EQ(platform().clipboardImage.Width, 101);
  EXPECT_EQ(platform().clipboardImage.Height, 51);
  // The same content on the desktop's clipboard, and the PNG taken from it.
  {
    // The test platform keeps clipboard content in plain fields. Handing the same content to the
    // Qt platform checks the formats that other programs would see.
    TQtPlatform qt;
    TClipboardContent c;
    c.Bytes = platform().clipboardBytes;
    c.Svg = platform().clipboardSvg;
    c.Image = platform().clipboardImage;
    ASSERT_TRUE(qt.SetClipboardContent(c));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-ombrel-diagram-objects"));
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(101, 51));
    std::filesystem::create_directories("/tmp/shots/richbox");
    image.save("/tmp/shots/richbox/clipboard-selection.png");
  }
  diagram()->Paste();
  ASSERT_EQ(Diagram.DrawObjects.size(), 3u);
  // A pasted copy lies 10 units right and down of its source, so 20, 150 becomes 30, 160. The
  // selection passes from the source to the copy.
  EXPECT_EQ(Diagram.DrawObjects[2].Rec.Bounds, (TShortRect{30, 160, 130, 210}));
  EXPECT_EQ(Diagram.DrawObjects[2].Rec.Selected, 1);
  EXPECT_EQ(Diagram.DrawObjects[1].Rec.Selected, 0);
  // The whole window, boxes drawn with their values.
  for (TDiagramObject& o : Diagram.DrawObjects) o.Rec.Selected = 0;
  diagram()->SetEditMode(false);
  Paint();
  diagram()->CopytoClip(0);
  // With nothing selected the copy is a picture of the window, without object records.
  EXPECT_FALSE(platform().ClipboardHasBytes(kClipDrawObjects));
  ASSERT_FALSE(platform().clipboardImage.Empty());
  QtImageOf(platform().clipboardImage).save("/tmp/shots/richbox/clipboard-window.png");
}

TEST_F(DiagramRichBoxFormTest, PastedTextGoesIntoTheSelectedBoxOrANewBox) {
  SetUpDiagram();
  diagram()->SetEditMode(true);
  QApplication::clipboard()->setText("pasted");
  diagram()->choosePasteFormat = [](std::string& mime) {
    mime = "text/plain";
    return true;
  };
  diagram()->Paste();
  ASSERT_EQ(Diagram.DrawObjects.size(), 3u);
  const TDiagramObject& made = Diagram.DrawObjects[2];
  const int cw = diagram()->Scroller->viewport()->width(), ch = diagram()->Scroller->viewport()->height();
  // A new box starts at 5, 20 and is fitted to the visible area: it ends 20 short of the
  // viewport's width and at its full height.
  EXPECT_EQ(made.Rec.Bounds, (TShortRect{5, 20, static_cast<int16_t>(cw - 20), static_cast<int16_t>(ch)}));
  EXPECT_EQ(RichEditOf(Diagram.DrawObjects[2])->Lines.PlainText(), "pasted");
  // With that box selected, the text goes into it.
  QApplication::clipboard()->setText("more");
  // The first paste left the new box selected. Text then has one place to go, so a call to this
  // chooser fails the test.
  diagram()->choosePasteFormat = [](std::string&) {
    ADD_FAILURE() << "no format is asked for";
    return false;
  };
  diagram()->Paste();
  EXPECT_EQ(Diagram.DrawObjects.size(), 3u);
  EXPECT_NE(RichEditOf(Diagram.DrawObjects[2])->Lines.PlainText().find("more"), std::string::npos);
}

}  // namespace
}  // namespace ombrel
