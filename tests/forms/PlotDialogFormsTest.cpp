// The plot text, line, box and alignment dialogs offscreen: the form hands
// the text selection to the code buttons, the symbol grid answers a press on
// its button released over a cell, a press on the arrow samples picks the
// row, a refused position keeps the dialog open, and the choices the engine
// disables stay disabled. With OMBREL_PLOT_DIALOG_SHOTS naming a folder the
// dialogs are shown on the display and photographed there.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>

#include "core/Preferences.h"
#include "plots/PlotWindow.h"
#include "plots/forms/AlignForm.h"
#include "plots/forms/PlotBoxForm.h"
#include "plots/forms/PlotTextForm.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plotsetup/forms/PlotSetupForm.h"
#include "plotsetup/forms/PropPlotForm.h"
#include "tables/TableStore.h"
#include "support/WindowTest.h"

namespace ombrel::testing {
namespace {

// Checks the plot dialogs in two layers: an engine object holds the choices, and a Qt form built
// over it shows them and passes the user's actions back. The engine object is given its inputs and
// activated or created first, because the form is built from its state; the tests then work the
// form's widgets and look at the widgets or the plot's records. The plot window is shared by the
// whole program, so it is emptied before and after each test and given one fresh plot to work on.
class PlotDialogFormsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Plots left by an earlier test go first; then a plot is made and its tab selected, since
    // Plot() dereferences the current plot without a check.
    PlotWindow().DisposeAll();
    PlotWindow().CreateMPRPtr();
    PlotWindow().SelectTab(0);
  }
  void TearDown() override {
    // The plots are released while the window fixture is still up.
    PlotWindow().DisposeAll();
    WindowTest::TearDown();
  }
  static TPlotRec& Plot() { return *PlotWindow().Current(); }
  // The plot takes ownership of the record. The returned reference is to the heap object itself,
  // so it stays good when more objects are added. Objects are selected by default because the line
  // and box dialogs work on the selection.
  static TDrawObjectRec& AddObject(uint8_t kind, TShortRect bounds, bool selected = true) {
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = kind;
    o->Bounds = bounds;
    o->Selected = selected;
    Plot().DrawObjects.push_back(std::move(o));
    return *Plot().DrawObjects.back();
  }
};

TEST_F(PlotDialogFormsTest, TheTextFormPassesTheSelectionAndTheGridToTheEngine) {
  PlotWindow().NewText(1, "H2O", 0, 0, 1, 12, 0, 1, 0);
  TPlotTextDlg dialog(PlotWindow());
  // The index of the existing item to edit must be set before FormActivate, which loads that item.
  dialog.TextIndex = 0;
  dialog.FormActivate();
  TPlotTextForm form(dialog, nullptr);
  form.show();
  QApplication::processEvents();
  EXPECT_TRUE(form.DeleteBtn->isVisible());
  EXPECT_FALSE(form.ApplyBtn->isVisible());
  // Selects the single character "2". The subscript button wraps just that part in codes, so H2O
  // becomes H\d2\O.
  form.TextEdit->setSelection(1, 1);
  form.SubscriptB->click();
  EXPECT_EQ(form.TextEdit->text(), "H\\d2\\O");
  // Pressed on the lowercase Greek button, dragged to the first cell, released there.
  form.TextEdit->setCursorPosition(0);
  // The press opens the grid and the button is held down, as a user would do before dragging to a
  // cell.
  QTest::mousePress(form.Symbol1B, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(form.Panel1->isVisible());
  // The button pressed keeps the mouse until the release, so the move and the release go to it and
  // not to the panel. The cell's point is therefore taken from the panel through screen
  // coordinates into those of the button.
  const QPoint cell = form.Symbol1B->mapFromGlobal(form.Panel1->mapToGlobal(QPoint(6, 6)));
  QTest::mouseMove(form.Symbol1B, cell);
  QTest::mouseRelease(form.Symbol1B, Qt::LeftButton, {}, cell);
  EXPECT_FALSE(form.Panel1->isVisible());
  // The cursor was set to 0, so the symbol's codes land in front of the text already there.
  EXPECT_EQ(form.TextEdit->text(), "\\sa\\nH\\d2\\O");
  EXPECT_FALSE(form.AngleRB->isEnabled()) << "a text with codes is not inclined";
  form.OKBtn->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Plot().TextItems[0]->TextString, "\\sa\\nH\\d2\\O");
}

// A bar plot has no line: the line box and its label are both hidden.
TEST_F(PlotDialogFormsTest, TheBarPlotSetupShowsNoLineLabel) {
  TTableWindow* w = SetUpTable(tkLookup, 3, 2);
  ASSERT_NE(w, nullptr);
  // The x-y plot runs as the counterpart: it shows that the line box does appear when the plot is
  // not a bar plot.
  for (bool bars : {false, true}) {
    SCOPED_TRACE(bars ? "bar plot" : "x-y plot");
    TPlotSetup dialog;
    // The kind of plot must be known before FormCreate sets up the choices.
    dialog.BarPlot = bars;
    dialog.FormCreate();
    TPlotSetupDlg form(dialog, nullptr);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.LineBox->isVisible(), !bars);
    EXPECT_EQ(form.LineLabel->isVisible(), !bars);
    EXPECT_EQ(form.BarBox->isVisible(), bars);
    // The form is closed before FormDestroy because it still refers to the dialog object.
    form.close();
    dialog.FormDestroy();
  }
}

TEST_F(PlotDialogFormsTest, TheTextFormKeepsARefusedSizeOpenAndCancelsOnEscape) {
  PlotWindow().NewText(1, "a", 0, 0, 1, 12, 0, 1, 0);
  TPlotTextDlg dialog(PlotWindow());
  dialog.NewTextMode = true;
  dialog.FormActivate();
  // In new text mode FormActivate itself adds the item to the plot, before anything is confirmed.
  // Cancelling must therefore take it out again, back to 1 item.
  ASSERT_EQ(Plot().TextItems.size(), 2u);
  TPlotTextForm form(dialog, nullptr);
  form.show();
  QApplication::processEvents();
  form.SizeV->setText("1.5");
  form.OKBtn->click();
  EXPECT_TRUE(form.isVisible());
  // The refused entry is left selected, so typing replaces it.
  EXPECT_TRUE(form.SizeV->hasSelectedText());
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(dialog.ModalResult, mrCancel);
  EXPECT_EQ(Plot().TextItems.size(), 1u) << "the new item is removed";
}

TEST_F(PlotDialogFormsTest, TheLineFormPicksTheRowPressedAndRefusesAnEmptyPosition) {
  TDrawObjectRec& line = AddObject(okLine, {10, 10, 90, 10});
  TPlotObjectHost host(PlotWindow());
  TPlotLineDlg dialog(host);
  dialog.FormActivate();
  TPlotLineForm form(dialog, nullptr);
  form.show();
  QApplication::processEvents();
  EXPECT_TRUE(form.PlainB->isChecked());
  // Only the height of the press matters to the user here: 80 pixels down the samples lies the row
  // of SimpleB, which is stored as arrow head 3 on OK.
  QTest::mouseClick(form.SolidArrowImage, Qt::LeftButton, {}, QPoint(40, 80));
  EXPECT_TRUE(form.SimpleB->isChecked());
  form.EndXE->clear();
  form.OKBtn->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.EndXE->hasFocus());
  // Nothing is written while one field is refused: the new arrow head is already picked in the
  // form, but the record still has its old value.
  EXPECT_EQ(line.ArrowHead, 0);
  form.EndXE->setText("120");
  form.OKBtn->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(line.ArrowHead, 3);
  // The end's x position is stored as the right bound, which moves from 90 to 120.
  EXPECT_EQ(line.Bounds.Right, 120);
}

TEST_F(PlotDialogFormsTest, TheBoxFormDisablesTheBoundsOfSeveralAndTheAlignmentItsSpacing) {
  AddObject(okBox, {0, 0, 40, 30});
  AddObject(okEllipse, {50, 50, 90, 70});
  TPlotObjectHost host(PlotWindow());
  TPlotBoxDlg dialog(host);
  dialog.FormActivate();
  TPlotBoxForm form(dialog, nullptr);
  // Two objects are selected and they have different bounds, so there is no single position or
  // size to edit. The form need not be shown for this, as isEnabled does not depend on visibility.
  EXPECT_FALSE(form.BoundsG->isEnabled());
  EXPECT_FALSE(form.SizeGroup->isEnabled());
  EXPECT_EQ(form.FillStyleBox->count(), 8);

  for (auto [count, enabled] : {std::pair{2, false}, {3, true}}) {
    TAllignDlg align;
    align.NumSelected = count;
    align.FormActivate();
    TAllignForm alignForm(align, nullptr);
    // Entry 4 is the spacing choice. It needs at least three objects, since two have none between
    // them to move.
    EXPECT_EQ(alignForm.Horz[4]->isEnabled(), enabled);
    EXPECT_EQ(alignForm.Vert[4]->isEnabled(), enabled);
    EXPECT_TRUE(alignForm.Horz[0]->isChecked());
  }
}

// Shown on the display for a person to look at (run under Xvfb with the variable set).
TEST_F(PlotDialogFormsTest, Screenshots) {
  const char* dir = std::getenv("OMBREL_PLOT_DIALOG_SHOTS");
  // Skips unless a folder is named and there is a real display to photograph.
  if (!dir || QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "no display asked for";
  QDir().mkpath(dir);
  Preferences.DisplaySubscripts = 1;
  auto curve = std::make_unique<TCurveRec>();
  curve->CurveNumber = 1;
  curve->Symbol = 2;
  curve->Color = 2;
  Plot().Curves.push_back(std::move(curve));
  // Takes the whole screen, not just the widget, so that a separate popup is in the picture too.
  // The extra 300 ms after the window is exposed lets its contents be painted.
  auto shoot = [dir](QWidget& w, const char* name) {
    w.show();
    w.move(40, 40);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w)) << name;
    QTest::qWait(300);
    w.screen()->grabWindow(0).save(QString::fromLatin1(dir) + "/" + name, "PNG");
  };
  {
    PlotWindow().NewText(1, "\\sa\\n_p = \\sDr\\n\\d12\\", 0, 1, 2, 16, 0, 4, 1);
    TPlotTextDlg d(PlotWindow());
    d.TextIndex = 0;
    d.FormActivate();
    TPlotTextForm form(d, nullptr);
    shoot(form, "format-text-item.png");
    // The button stays pressed while the picture is taken, because the release closes the grid.
    QTest::mousePress(form.Symbol1B, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint cell = form.Symbol1B->mapFromGlobal(form.Panel1->mapToGlobal(QPoint(30, 25)));
    QTest::mouseMove(form.Symbol1B, cell);
    QTest::qWait(200);
    form.screen()->grabWindow(0).save(QString::fromLatin1(dir) + "/format-text-item-grid.png", "PNG");
    QTest::mouseRelease(form.Symbol1B, Qt::LeftButton, {}, cell);
    QTest::mousePress(form.Symbol3B, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint hat = form.Symbol3B->mapFromGlobal(form.Panel1->mapToGlobal(QPoint(100, 60)));
    QTest::mouseMove(form.Symbol3B, hat);
    QTest::qWait(200);
    form.screen()->grabWindow(0).save(QString::fromLatin1(dir) + "/format-text-item-symbols.png", "PNG");
    // Released 200 pixels above and to the left of the button, away from the cell pointed at for
    // the picture.
    QTest::mouseRelease(form.Symbol3B, Qt::LeftButton, {}, QPoint(-200, -200));
    form.KUVVarRB->click();
    QTest::qWait(200);
    form.screen()->grabWindow(0).save(QString::fromLatin1(dir) + "/format-text-item-variable.png", "PNG");
    form.TextRB->click();
  }
  TDrawObjectRec& line = AddObject(okLine, {10, 10, 90, 10});
  line.ArrowSize = 4;
  {
    TPlotObjectHost host(PlotWindow());
    TPlotLineDlg d(host);
    d.FormActivate();
    // Set after FormActivate, which loads the dialog's state, and before the form is built from
    // it.
    d.DoubleArrowB = false;
    TPlotLineForm form(d, nullptr);
    shoot(form, "plot-line-characteristics.png");
  }
  // Leaves the box as the only selected object. With the line still selected the dialog would
  // cover two objects and its bounds would be disabled.
  line.Selected = 0;
  TDrawObjectRec& box = AddObject(okBox, {100, 100, 40, 60});
  box.FillColor = MakeColor(255, 255, 0);
  box.FillStyle = 4;
  box.ArrowSize = 12;
  {
    TPlotObjectHost host(PlotWindow());
    TPlotBoxDlg d(host);
    d.FormActivate();
    TPlotBoxForm form(d, nullptr);
    shoot(form, "plot-object-characteristics.png");
  }
  {
    TAllignDlg d;
    // With two objects the picture shows the spacing choices disabled.
    d.NumSelected = 2;
    d.FormActivate();
    TAllignForm form(d, nullptr);
    shoot(form, "alignment.png");
  }
}

// Typing a fluid's name in the Property Plot list chooses it and brings it into view.
TEST_F(PlotDialogFormsTest, ThePropertyPlotListScrollsToTheTypedFluid) {
  Start();
  // Set inside the handler and checked at the end, so the test fails if the dialog never opened
  // and the checks in it never ran.
  bool seen = false;
  WhenShown<TPropPlotForm>([&](TPropPlotForm& form) {
    seen = true;
    // The keys go to the list, which gathers quickly typed letters into one search text.
    form.ListBox1->setFocus();
    QTest::keyClicks(form.ListBox1, "Water");
    QApplication::processEvents();
    ASSERT_NE(form.ListBox1->currentItem(), nullptr);
    EXPECT_TRUE(form.ListBox1->currentItem()->text().startsWith("Water")) << form.ListBox1->currentItem()->text().toStdString();
    const QRect shown = form.ListBox1->visualItemRect(form.ListBox1->currentItem());
    // The whole row must lie inside the viewport; a current item that is scrolled out of view or
    // cut off at the edge fails.
    EXPECT_TRUE(form.ListBox1->viewport()->rect().contains(shown)) << shown.y();
    // Closes the dialog so that the trigger which opened it can return.
    form.reject();
  });
  frame()->Action("PropertyPlot1")->trigger();
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace ombrel::testing
