// The main tool bar in the frame, offscreen: its place and buttons, the idle
// pass on its buttons and the Unit System picture, the preference that hides
// it, and clicks that reach the frame's commands.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/UnitSettings.h"
#include "shell/PreferencesDialog.h"
#include "shell/forms/PreferencesDlg.h"
#include "shell/forms/Speedbar.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// With OMBREL_SHOTS set, the window as it is drawn goes to that folder.
void Shot(QWidget& window, const char* name) {
  if (const char* dir = std::getenv("OMBREL_SHOTS")) {
    QApplication::processEvents();
    window.grab().save(QString(dir) + "/" + name + ".png");
  }
}

class SpeedbarFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    savedUnits = UnitSettings;
  }
  void TearDown() override {
    UnitSettings = savedUnits;
    WindowTest::TearDown();
  }
  TSpeedbarForm* bar() { return windows->Speedbar(); }
  QToolButton* ButtonWidget(const char* name) {
    return qobject_cast<QToolButton*>(bar()->widgetForAction(bar()->Button(name)));
  }
  TUnitSettingsRec savedUnits;
};

TEST_F(SpeedbarFormTest, TheBarSitsUnderTheMenuWithEveryHintAndPicture) {
  Start();
  ASSERT_NE(bar(), nullptr);
  EXPECT_TRUE(bar()->isVisible());
  EXPECT_EQ(frame()->toolBarArea(bar()), Qt::TopToolBarArea);
  EXPECT_EQ(bar()->height(), 24);
  // Over the bar the cursor is the arrow, whatever the window below shows.
  EXPECT_EQ(ButtonWidget("SolveButton1")->cursor().shape(), Qt::ArrowCursor);
  QStringList hints;
  int dividers = 0;
  for (QAction* a : bar()->actions()) {
    if (a->isSeparator()) {
      ++dividers;
      continue;
    }
    hints << a->toolTip();
    EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
    QWidget* button = bar()->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(23, 22)) << a->objectName().toStdString();
  }
  QStringList expected;
  for (const TSpeedButtonRec& b : SpeedbarButtons())
    if (*b.Name) expected << b.Hint;
  EXPECT_EQ(hints, expected);
  EXPECT_EQ(dividers, 7);
  Shot(*frame(), "speedbar-frame");
  // The commands this frame has run; the Diagram window's is not among them yet.
  EXPECT_TRUE(bar()->Button("SolveButton1")->isEnabled());
  EXPECT_EQ(bar()->Button("DiagramWindowButton1")->isEnabled(), frame()->HasCommand("DiagramWindow1"));
}

TEST_F(SpeedbarFormTest, EveryPictureIsDrawnWithoutATheme) {
  for (const TSpeedButtonRec& b : SpeedbarButtons()) {
    if (!*b.Name) continue;
    const QIcon own = b.Image == kOwnPicture ? TSpeedbarForm::OwnPicture(b.Name) : TSpeedbarForm::Picture(b.Image, false);
    const QImage normal = own.pixmap(16, 16).toImage();
    ASSERT_FALSE(normal.isNull()) << b.Name;
    // Not blank: some pixel is painted.
    bool painted = false;
    for (int y = 0; y < normal.height() && !painted; ++y)
      for (int x = 0; x < normal.width() && !painted; ++x) painted = qAlpha(normal.pixel(x, y)) > 0;
    EXPECT_TRUE(painted) << b.Name;
    if (b.Image == kOwnPicture) {
      EXPECT_NE(own.pixmap(16, 16, QIcon::Disabled).toImage(), normal) << b.Name << ": its own disabled picture";
    }
  }
  // The desktop's pictures where one fits, from the fallback theme without a desktop.
  if (QFileInfo::exists("/usr/share/icons/Adwaita/index.theme")) {
    for (int32_t image : {0, 1, 2, 3, 4, 5, 26})
      EXPECT_NE(TSpeedbarForm::Picture(image).cacheKey(), TSpeedbarForm::Picture(image, false).cacheKey()) << image;
  }
  EXPECT_NE(TSpeedbarForm::Picture(kSIImage).pixmap(16, 16).toImage(),
            TSpeedbarForm::Picture(kEnglishImage).pixmap(16, 16).toImage());
}

TEST_F(SpeedbarFormTest, IdlePassSetsTheSaveButtonAndTheUnitPictureOnlyOnChange) {
  Start();
  ModelSaved = true;
  frame()->Idle();
  EXPECT_FALSE(bar()->Button("SaveButton1")->isEnabled());
  Type("x = 1");
  ASSERT_FALSE(ModelSaved);
  frame()->Idle();
  EXPECT_TRUE(bar()->Button("SaveButton1")->isEnabled());

  // The Unit System button opens the page; English there turns its picture at the next pass.
  const qint64 si = TSpeedbarForm::Picture(kSIImage).cacheKey();
  const qint64 english = TSpeedbarForm::Picture(kEnglishImage).cacheKey();
  QAction* units = bar()->Button("UnitSystemButton1");
  EXPECT_EQ(units->icon().cacheKey(), si);
  const int32_t changes = bar()->PictureChanges();
  QTimer::singleShot(20, [] {
    auto* form = dynamic_cast<TPreferencesDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    auto* button = form->findChild<QRadioButton*>("EngButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  });
  QTest::mouseClick(ButtonWidget("UnitSystemButton1"), Qt::LeftButton);
  ASSERT_TRUE(EnglishUnits(UnitSettings));
  frame()->Idle();
  EXPECT_EQ(units->icon().cacheKey(), english);
  frame()->Idle();
  frame()->Idle();
  EXPECT_EQ(bar()->PictureChanges(), changes + 1) << "set once, not at every pass";
  UnitSettings.UnitSystem = 0;
  frame()->Idle();
  EXPECT_EQ(units->icon().cacheKey(), si);
}

TEST_F(SpeedbarFormTest, TheHidingPreferenceLeavesTheButtonsAlone) {
  Start();
  ModelSaved = true;
  frame()->Idle();
  ASSERT_FALSE(bar()->Button("SaveButton1")->isEnabled());
  // The Preferences dialog's OK with its check box cleared.
  Preferences.SpeedbarHidden = 1;
  ASSERT_NE(PreferencesDialogLinks.setSpeedbarVisible, nullptr);
  PreferencesDialogLinks.setSpeedbarVisible(false);
  EXPECT_FALSE(bar()->isVisible());
  ModelSaved = false;
  UnitSettings.UnitSystem = 1;
  frame()->Idle();
  EXPECT_FALSE(bar()->Button("SaveButton1")->isEnabled());
  EXPECT_EQ(bar()->Button("UnitSystemButton1")->icon().cacheKey(), TSpeedbarForm::Picture(kSIImage).cacheKey());
  Preferences.SpeedbarHidden = 0;
  PreferencesDialogLinks.setSpeedbarVisible(true);
  EXPECT_TRUE(bar()->isVisible());
  frame()->Idle();
  EXPECT_TRUE(bar()->Button("SaveButton1")->isEnabled());
}

TEST_F(SpeedbarFormTest, AClickRunsTheFramesCommandOnceItIsThere) {
  Start();
  frame()->Idle();
  if (!frame()->HasCommand("ReportWindow1")) { EXPECT_FALSE(bar()->Button("ReportButton")->isEnabled()); }
  int reports = 0, helps = 0;
  frame()->SetCommand("ReportWindow1", [&] { ++reports; });
  frame()->SetCommand("HelpIndex1", [&] { ++helps; });
  frame()->Idle();
  ASSERT_TRUE(bar()->Button("ReportButton")->isEnabled());
  QTest::mouseClick(ButtonWidget("ReportButton"), Qt::LeftButton);
  QTest::mouseClick(ButtonWidget("HelpButton1"), Qt::LeftButton);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(helps, 1);
  // A disabled button: its command never runs.
  ModelSaved = true;
  frame()->Idle();
  int saves = 0;
  frame()->SetCommand("Save1", [&] { ++saves; });
  frame()->Idle();
  QTest::mouseClick(ButtonWidget("SaveButton1"), Qt::LeftButton);
  EXPECT_EQ(saves, 0);
}

}  // namespace
}  // namespace ombrel
