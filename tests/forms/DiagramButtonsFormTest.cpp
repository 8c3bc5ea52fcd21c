// The Diagram window's buttons on screen: the faces of calculate, plot, link
// and print buttons with their pictures, the Save, Load and Help buttons, a
// calculate button that solves, and the set-up dialogs. Run under a real
// display (QT_QPA_PLATFORM=xcb) the test leaves screenshots in /tmp/shots/buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QTest>

#include <filesystem>

#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramRecords.h"
#include "diagram/HotAreaDialog.h"
#include "diagram/forms/DiagramButtonDlgs.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/DiagramFormButtons.h"
#include "diagram/forms/HotAreaDlg.h"
#include "plots/PlotRecords.h"
#include "shell/forms/MainForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Drives the Diagram window through the global Diagram record instead of drawing in it. Each test
// first calls OpenDiagram, which compiles one equation, gives x an input of 3 and y an output, and
// shows the window. A test then adds buttons or hot areas to the record; controls follow only
// after SyncControls, and Control finds them by index. For a dialog, the WhenShown handler is
// registered before the call that opens it, and the handler itself must close the form.
class DiagramButtonsFormTest : public testing::WindowTest {
 protected:
  TDiagramForm* diagram() { return dynamic_cast<TDiagramForm*>(frame()->ChildWindow(cwDiagram)); }
  void OpenDiagram() {
    Start();
    Type("y = 2*x");
    // The equation has to be compiled before the lookups below, because x and y exist as variables
    // only afterwards; the ASSERT on x guards this.
    main->DoDiagramUpdate();
    CurrentProgramUnit = MainProgramUnit();
    const int16_t x = static_cast<int16_t>(FindVariable("x")), y = static_cast<int16_t>(FindVariable("y"));
    ASSERT_GT(x, 0);
    TDiagramTextRec in;
    in.Kind = dkInput;
    in.Variable = x;
    in.Text = "3";
    in.Value = 3;
    // Only the left and top are given; right and bottom stay marked as not yet measured.
    in.Bounds = {20, 20, kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(in);
    TDiagramTextRec out = in;
    out.Kind = dkOutput;
    out.Variable = y;
    out.Bounds = {20, 50, kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(out);
    main->DiagramWindow1Click();
    QApplication::processEvents();
    ASSERT_NE(diagram(), nullptr);
    diagram()->resize(560, 330);
  }
  void Shot(QWidget* w, const char* name) {
    if (QGuiApplication::platformName() == "offscreen") return;
    std::filesystem::create_directories("/tmp/shots/buttons");
    // Pending layout and paint events run first, so the picture shows the current state.
    QApplication::processEvents();
    w->grab().save(QString("/tmp/shots/buttons/%1.png").arg(name));
  }
  // No label's text runs into a box or list beside it.
  static void ExpectLabelsClear(QWidget& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      // The width comes from the font, not from the label widget, so text longer than its label
      // still counts. Both rectangles are mapped to the dialog, as the widgets may have different
      // parents. Text 60 pixels wide starting at 10 covers 10 to 69: a box at 65 in the same row
      // fails, one at 70 passes.
      const QRect text(label->mapTo(&dialog, QPoint(0, 0)),
                       QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
      for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)) continue;
        EXPECT_FALSE(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()).intersects(text))
            << dialog.windowTitle().toStdString() << ": " << label->text().toStdString();
      }
    }
  }
  // Searches by the button's position in Diagram.Buttons; null when no control carries that index.
  TDiagramButtonControl* Control(int32_t index) {
    for (auto* b : diagram()->Area->findChildren<TDiagramButtonControl*>())
      if (b->Index == index) return b;
    return nullptr;
  }
};

TEST_F(DiagramButtonsFormTest, RunModeButtonsShowTheirPicturesAndCalculateSolves) {
  OpenDiagram();
  // The indexes used below depend on this order: calculate is 0, print 1, link 2 and table 3.
  MakeCalcButtonClick(0);
  MakePrintButtonClick(0);
  TPlotButtonRec link;
  link.Kind = bkLink;
  link.Action = laDocument;
  link.Target = "notes.txt";
  link.Caption = "Notes";
  link.GlyphNumber = 7;
  link.HasGlyph = true;
  link.Bounds = {200, 140, 290, 165};
  Diagram.Buttons.push_back(link);
  // The copy keeps the link's picture, action and target; only the kind, tag, caption and place
  // change.
  TPlotButtonRec table = link;
  table.Kind = bkCalculate;
  table.Tag = 1;
  table.Caption = "Table";
  table.Bounds = {200, 180, 290, 205};
  Diagram.Buttons.push_back(table);
  Diagram.Buttons[1].Bounds = {300, 20, 370, 45};
  Diagram.Main.SaveButton = {{20, 250, 80, 275}, true, "Save"};
  Diagram.Main.LoadButton = {{90, 250, 150, 275}, true, "Load"};
  Diagram.Main.HelpButton = {{160, 250, 230, 275}, true, "Help"};
  // The records were filled directly, so the controls must be brought in line before Control can
  // find them.
  diagram()->SyncControls();
  QApplication::processEvents();
  ASSERT_TRUE(diagram()->RunMode());

  TDiagramButtonControl* calc = Control(0);
  ASSERT_NE(calc, nullptr);
  EXPECT_FALSE(calc->icon().isNull());
  EXPECT_EQ(calc->text(), "Calculate");
  ASSERT_NE(Control(2), nullptr);
  EXPECT_FALSE(Control(2)->icon().isNull());
  EXPECT_TRUE(diagram()->SaveButton->isVisible());
  EXPECT_FALSE(diagram()->SaveButton->isEnabled());  // nothing solved yet
  Shot(frame(), "run-mode-diagram");

  QTest::mouseClick(calc, Qt::LeftButton);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(ResultsCurrent);
  CurrentProgramUnit = MainProgramUnit();
  // The input holds 3, so y = 2*3 = 6. On failure the error number and the count of messages shown
  // help to tell why the solve stopped.
  EXPECT_EQ(MainProgramUnit()->Var(FindVariable("y")).Value, 6) << ErrorNumber << " " << shown().size();
  EXPECT_EQ(diagram()->mdiArea()->activeSubWindow(), diagram());
  QApplication::processEvents();
  EXPECT_TRUE(diagram()->SaveButton->isEnabled());
  Shot(frame(), "run-mode-after-calculate");
}

TEST_F(DiagramButtonsFormTest, EditModeRightPressOpensTheCalculateDialog) {
  OpenDiagram();
  MakeCalcButtonClick(0);
  diagram()->SetEditMode(true);
  diagram()->SyncControls();
  // Proves that the handler ran; if no dialog opened, the checks inside it would be skipped
  // unnoticed.
  bool seen = false;
  testing::WhenShown<TCalcButtonForm>([&](TCalcButtonForm& form) {
    seen = true;
    EXPECT_EQ(form.Edit1->text(), "Calculate");
    EXPECT_FALSE(form.TableIDBox->isEnabled());
    // The second choice is what OK stores as Tag 1, checked at the end together with the new
    // caption.
    form.Radios[1]->click();
    ExpectLabelsClear(form);
    Shot(&form, "calculate-dialog");
    form.Edit1->setText("Run table");
    form.OKBtn->click();
  });
  QTest::mousePress(Control(0), Qt::RightButton);
  QApplication::processEvents();
  EXPECT_TRUE(seen);
  EXPECT_EQ(Diagram.Buttons[0].Tag, 1);
  EXPECT_EQ(Diagram.Buttons[0].Caption, "Run table");
}

TEST_F(DiagramButtonsFormTest, TheSetUpDialogsOpenWithTheirControls) {
  OpenDiagram();
  THotAreaRec area;
  area.Name = "Pump";
  area.Area = {40, 80, 140, 130};
  Diagram.HotAreas.push_back(area);

  TDiagLinkButtonDlg link;
  // No action is chosen yet, and the dialog is expected to fall back to its first radio button.
  link.Action = -1;
  link.Caption = "Link";
  link.FormActivate();
  testing::WhenShown<TLinkButtonForm>([&](TLinkButtonForm& form) {
    EXPECT_TRUE(form.Radios[0]->isChecked());
    EXPECT_EQ(form.ImageBox->currentIndex(), 2);
    ExpectLabelsClear(form);
    Shot(&form, "link-dialog");
    form.CancelBtn->click();
  });
  EXPECT_EQ(ButtonDialogViews.link(link), mrCancel);

  // The plot must be in the list before the dialog is activated; its entry is the position counted
  // from 1, then the title.
  PlotList.push_back(std::make_unique<TPlotRec>());
  PlotList.back()->Title = "Efficiency";
  TDiagPlotButtonDlg plot;
  plot.FormActivate();
  testing::WhenShown<TPlotButtonForm>([&](TPlotButtonForm& form) {
    EXPECT_EQ(form.PlotNameList->currentText(), "1. Efficiency");
    ExpectLabelsClear(form);
    Shot(&form, "plot-dialog");
    form.CancelBtn->click();
  });
  EXPECT_EQ(ButtonDialogViews.plot(plot), mrCancel);
  // PlotList is global, so the plot added here is taken out again.
  PlotList.clear();

  THelpButtonInfoDlg help;
  help.Caption = "Help";
  help.FormActivate();
  testing::WhenShown<THelpButtonForm>([&](THelpButtonForm& form) {
    EXPECT_FALSE(form.OKBtn->isEnabled());
    // OK is disabled while the target is empty; typed keys enable it as a user's would.
    QTest::keyClicks(form.Edit2, "pump.txt");
    EXPECT_TRUE(form.OKBtn->isEnabled());
    ExpectLabelsClear(form);
    Shot(&form, "help-dialog");
    form.OKBtn->click();
  });
  EXPECT_EQ(ButtonDialogViews.help(help), mrOK);
  EXPECT_EQ(help.HelpTarget, "pump.txt");

  testing::WhenShown<THotAreaForm_Dlg>([&](THotAreaForm_Dlg& form) {
    // The area runs from 40 to 140, hence a width of 100.
    EXPECT_EQ(form.WidthBox->text(), "100");
    ExpectLabelsClear(form);
    Shot(&form, "hot-area-dialog");
    // A negative left makes OK leave the dialog open, so Cancel is needed to end it.
    form.LeftBox->setText("-5");
    form.OKBtn->click();
    EXPECT_TRUE(form.isVisible());  // refused
    form.CancelBtn->click();
  });
  // Hot areas are counted from 1 here: 1 means HotAreas[0].
  EXPECT_EQ(ModifyHotAreaClick(1), mrCancel);

  // Every picture of the lists, three times their size.
  if (QGuiApplication::platformName() != "offscreen") {
    // Two rows of 29 cells, 20 pixels each, at triple size: 1740 by 120. The 28 link pictures fill
    // the first row up to its last cell. Saving relies on the folder that Shot made earlier.
    QPixmap strip(29 * 20 * 3, 2 * 20 * 3);
    strip.fill(Qt::white);
    QPainter g(&strip);
    g.scale(3, 3);
    for (int k = 0; k < 28; ++k) g.drawPixmap(2 + k * 20, 2, ButtonGlyph(TGlyphList::Link, k));
    for (int k = 0; k < 5; ++k) g.drawPixmap(2 + k * 20, 22, ButtonGlyph(TGlyphList::Calculate, k));
    g.drawPixmap(122, 22, ButtonGlyph(TGlyphList::Plot, 0));
    g.drawPixmap(142, 22, ButtonGlyph(TGlyphList::Print, 0));
    g.drawPixmap(162, 22, ButtonGlyph(TGlyphList::Help, 0));
    // The painter must let go of the pixmap before it is saved.
    g.end();
    strip.save("/tmp/shots/buttons/glyphs.png");
  }
}

}  // namespace
}  // namespace ombrel
