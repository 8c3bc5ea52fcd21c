// The Preferences dialog on screen, offscreen: the menu item opens it on its
// page, the controls show and edit the engine's fields, a radio click runs its
// handler, a refused plot width keeps the focus, and every caption fits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>

#include "core/Preferences.h"
#include "platform/qt/QtDrawGrid.h"
#include "core/UnitSettings.h"
#include "shell/PreferencesDialog.h"
#include "shell/forms/PreferencesDlg.h"
#include "support/WindowTest.h"
#include "tables/NewTableDialog.h"
#include "tables/forms/TableForm.h"

namespace ombrel {
namespace {

// The dialog edits global settings, so the fixture saves UnitSettings and StopCriteria after Start
// and puts them back in TearDown; otherwise one test's choices would carry over into the next. Two
// ways of driving the dialog are used: through the menu with WhenShown, or by building the engine
// and its form directly.
class PreferencesFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    savedUnits = UnitSettings;
    savedCriteria = StopCriteria;
  }
  void TearDown() override {
    UnitSettings = savedUnits;
    StopCriteria = savedCriteria;
    WindowTest::TearDown();
  }
  // Runs `act` on the dialog once it is up.
  void WhenShown(std::function<void(TPreferencesDlgForm&)> act) {
    // The timer is set before the menu item is triggered and fires inside the modal dialog's own
    // event loop. `act` is captured by value because this function has returned by then. It has to
    // close the dialog, or the trigger call would not come back.
    QTimer::singleShot(20, [act] {
      auto* form = dynamic_cast<TPreferencesDlgForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      act(*form);
    });
  }
  template <class W>
  static W* Control(QWidget& form, const char* name) {
    W* w = form.findChild<W*>(name);
    // EXPECT is used because ASSERT can only stand in a function that returns void.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  TUnitSettingsRec savedUnits;
  TStopCriteriaRec savedCriteria;
};

TEST_F(PreferencesFormTest, UnitSystemItemOpensTheFirstPageAndOkTakesTheClicks) {
  QAction* item = frame()->Action("UnitSystem1");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  // The test starts from default units, with the one field changed that makes the MPa button the
  // checked one.
  UnitSettings = TUnitSettingsRec();
  UnitSettings.PressureUnit = 3;
  std::vector<std::string> tabs;
  int page = -1;
  // These start at the opposite of what is expected, so the test fails if the handler never runs.
  bool mpaChecked = false, energyAfter = true, paAfter = true;
  std::string psia;
  WhenShown([&](TPreferencesDlgForm& form) {
    for (int i = 0; i < form.TabSet->count(); ++i) tabs.push_back(form.TabSet->tabText(i).toStdString());
    page = form.Notebook->currentIndex();
    mpaChecked = Control<QRadioButton>(form, "MPaButton")->isChecked();
    QRadioButton* english = Control<QRadioButton>(form, "EngButton");
    // A radio button reacts on its indicator and caption, not on its whole width. A point 6 pixels
    // in hits the indicator, where the default centre might miss in a wide control.
    QTest::mouseClick(english, Qt::LeftButton, {}, QPoint(6, english->height() / 2));
    psia = Control<QRadioButton>(form, "kPbutton")->text().toStdString();
    // Visibility has to be read while the dialog is up: once it is closed, isVisible is false for
    // every child.
    energyAfter = Control<QGroupBox>(form, "EnergyBox")->isVisible();
    paAfter = Control<QRadioButton>(form, "PaButton")->isVisible();
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
  });
  item->trigger();
  EXPECT_EQ(tabs, (std::vector<std::string>{"Unit System", "Stop Crit", "Integration", "Options", "General",
                                            "Equations", "Printer", "Plots", "Complex", "Directories"}));
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(mpaChecked);
  EXPECT_EQ(psia, "psia");
  EXPECT_FALSE(energyAfter);
  EXPECT_FALSE(paAfter);
  EXPECT_EQ(UnitSettings.UnitSystem, 1);
  // The pressure choice is translated and not kept by number: 3 among the SI units turns into 1
  // among the English ones.
  EXPECT_EQ(UnitSettings.PressureUnit, 1) << "MPa becomes atm";
  EXPECT_EQ(UnitSettings.EnergyKJ, 1);
  EXPECT_FALSE(DialogShowing);
}

TEST_F(PreferencesFormTest, StopCriteriaRefusalStaysOpenAndCancelRestores) {
  bool stayed = false;
  std::string focused;
  int page = -1;
  WhenShown([&](TPreferencesDlgForm& form) {
    EXPECT_EQ(form.Notebook->currentIndex(), 1);
    // The help context follows the page: 38 here on page 1, and 214 after the move to page 7
    // below.
    EXPECT_EQ(form.HelpContext, 38);
    auto* iters = Control<QLineEdit>(form, "Iters");
    // "abc" is not a number, so OK has to refuse it and leave the dialog open on this field.
    iters->setText("abc");
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    stayed = form.isVisible();
    // The window's own focus child: under a loaded machine the offscreen
    // window may not be the active one yet.
    focused = form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "";
    // The page is noted before the tab is changed, so it shows where the refusal left the dialog.
    page = form.Notebook->currentIndex();
    form.TabSet->setCurrentIndex(7);
    EXPECT_EQ(form.HelpContext, 214);
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
  });
  frame()->Action("StopCriteria1")->trigger();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(focused, "Iters");
  EXPECT_EQ(page, 1);
  EXPECT_EQ(StopCriteria.MaxIterations, savedCriteria.MaxIterations);
}

// OK with another display font size gives the open table its new font.
TEST_F(PreferencesFormTest, OkGivesTheOpenTablesTheNewFont) {
  Type("y = 2*x");
  main->CheckFormat1Click();
  ASSERT_TRUE(CreateParametricTable(3, "Table 1"));
  auto* table = dynamic_cast<TTableForm*>(frame()->ChildWindow(cwParametric));
  ASSERT_NE(table, nullptr);
  Preferences.ScreenFontSize = 1;  // 8 points
  table->SetFont();
  // This is a copy, so it keeps the small font when the table's own font changes.
  const QFont small = table->View->font();
  WhenShown([](TPreferencesDlgForm& form) {
    Control<QComboBox>(form, "SizeSBox")->setCurrentIndex(6);  // 24 points
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
  });
  frame()->Action("Preferences1")->trigger();
  EXPECT_EQ(Preferences.ScreenFontSize, 6);
  // QFontInfo reports the font really used. The test asks for a larger one and not an exact size,
  // which would depend on the fonts installed.
  EXPECT_GT(QFontInfo(table->View->font()).pixelSize(), QFontInfo(small).pixelSize());
}

// The leave check hands the focus back through the event loop, which a loaded
// machine may take a while to run.
static void WaitForFocus(QWidget* expected) {
  // The wait lasts at most 200 rounds of 10 ms, about two seconds. Running out of time is not
  // reported here; the caller's EXPECT on the focus widget does that.
  for (int i = 0; i < 200 && QApplication::focusWidget() != expected; ++i) QTest::qWait(10);
}

TEST_F(PreferencesFormTest, ARefusedPlotWidthKeepsTheFocus) {
  UnitSettings.UnitSystem = 1;
  TPreferencesDlg dialog;
  dialog.FormCreate();
  // The page is chosen on the engine before the form is built, so the form comes up on Plots.
  dialog.TabIndex = ppPlots;
  dialog.TabSetClick();
  TPreferencesDlgForm form(dialog, frame());
  // The form is shown without a modal loop, so the test can move the focus and wait between steps
  // in plain sequence.
  form.show();
  QApplication::setActiveWindow(&form);
  // QApplication::focusWidget needs an active window, so the focus checks mean nothing before
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* width = Control<QLineEdit>(form, "PWidth");
  auto* height = Control<QLineEdit>(form, "PHeight");
  width->setFocus();
  width->setText("0.1");
  // Moving the focus away triggers the check of the width, which refuses 0.1 and takes the focus
  // back.
  height->setFocus();
  WaitForFocus(width);
  EXPECT_EQ(QApplication::focusWidget(), width);
  EXPECT_TRUE(width->hasSelectedText());
  width->setText("4");
  height->setFocus();
  WaitForFocus(height);
  EXPECT_EQ(QApplication::focusWidget(), height);
  EXPECT_EQ(dialog.SpinWidth.Tag, 336);  // round(4 x 96 x 0.875)
  // The spin button steps the tag and shows it again.
  QTest::mouseClick(Control<QWidget>(form, "SpinWidthUp"), Qt::LeftButton);
  // One click adds 1 to the tag, from 336 to 337, so the steps are in the tag's units and not in
  // those of the text.
  EXPECT_EQ(dialog.SpinWidth.Tag, 337);
  auto* resolution = Control<QWidget>(form, "PaintResolution");
  ASSERT_NE(resolution, nullptr);
  auto* grid = Control<QComboBox>(form, "GridColorBox");
  EXPECT_EQ(grid->count(), 16);
  // The form holds a reference to the engine, so it is closed before the engine is torn down.
  form.reject();
  dialog.FormDestroy();
}

// Every caption is as wide as it needs, on every page.
TEST_F(PreferencesFormTest, EveryCaptionFitsItsControl) {
  // Both systems are tried because the choice changes captions, as with "psia" in the first test,
  // and so the width they need.
  for (uint8_t system : {0, 1}) {
    UnitSettings.UnitSystem = system;
    TPreferencesDlg dialog;
    dialog.FormCreate();
    TPreferencesDlgForm form(dialog, frame());
    form.show();
    for (int page = 0; page < kPreferencesPageCount; ++page) {
      form.TabSet->setCurrentIndex(page);
      // The page change has to be laid out before widths are measured.
      QApplication::processEvents();
      QWidget* shown = form.Notebook->currentWidget();
      for (QAbstractButton* b : shown->findChildren<QAbstractButton*>()) {
        // Hidden controls are skipped, since the unit system decides which of them a page shows.
        if (!b->isVisible() || b->text().isEmpty()) continue;
        // The size hint covers the indicator and margins as well as the text, so a narrower
        // control would cut its caption off.
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << " on page " << page;
      }
      for (QLabel* l : shown->findChildren<QLabel*>()) {
        if (!l->isVisible()) continue;
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString() << " on page " << page;
      }
      for (QComboBox* c : shown->findChildren<QComboBox*>()) {
        if (c->isVisible()) {
          EXPECT_GE(c->width(), c->minimumSizeHint().width()) << c->objectName().toStdString();
        }
      }
    }
    form.reject();
    dialog.FormDestroy();
  }
}

}  // namespace
}  // namespace ombrel
