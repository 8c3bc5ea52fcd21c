// The splash window and About box offscreen: the keys and buttons that end
// its wait, and Continue alone, centred, once the preferences exist.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <fstream>

#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "shell/MainWindow.h"
#include "shell/forms/AboutBox.h"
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

class AboutBoxFormTest : public testing::WindowTest {
 protected:
  // Runs the wait with `act` done once it is up; false when it did not end by itself.
  bool WaitEnds(TAboutBoxForm& box, const std::function<void(TAboutBoxForm&)>& act) {
    bool forced = false;
    QTimer action, limit;
    action.setSingleShot(true);
    limit.setSingleShot(true);
    QObject::connect(&action, &QTimer::timeout, [&] { act(box); });
    QObject::connect(&limit, &QTimer::timeout, [&] {
      forced = true;
      box.OKButton->click();
    });
    action.start(20);
    limit.start(400);
    box.WaitEvent();
    return !forced;
  }
};

TEST_F(AboutBoxFormTest, KeysAndButtonsEndTheWait) {
  Start();
  TAboutBoxForm box(*main, nullptr);
  EXPECT_EQ(box.size(), QSize(470, 259));
  EXPECT_EQ(box.VersionStr->text(), "6.927-3D (10/16/03)");
  EXPECT_TRUE(box.OS->text().startsWith("Linux "));
  EXPECT_TRUE(WaitEnds(box, [](TAboutBoxForm& b) {
    Shot(b, "about-box");
    QTest::keyClick(&b, Qt::Key_C);
  }));
  EXPECT_FALSE(WaitEnds(box, [](TAboutBoxForm& b) { QTest::keyClick(&b, Qt::Key_C, Qt::ControlModifier); }));
  EXPECT_TRUE(WaitEnds(box, [](TAboutBoxForm& b) { QTest::keyClick(&b, Qt::Key_Escape); }));
  EXPECT_FALSE(WaitEnds(box, [](TAboutBoxForm& b) { QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(20, 20)); }))
      << "a click outside the buttons does nothing";
  EXPECT_TRUE(WaitEnds(box, [](TAboutBoxForm& b) { QTest::mouseClick(b.OKButton, Qt::LeftButton); }));
}

TEST_F(AboutBoxFormTest, OnlyContinueOnceThePreferencesExist) {
  Start();
  const std::string savedPrefs = PreferencesFileName, savedFolder = DefaultFolder;
  DefaultFolder = folder.path();
  PreferencesFileName = folder / "KUV.PRF";
  std::ofstream(PreferencesFileName, std::ios::binary) << "x";
  TAboutBoxForm box(*main, nullptr);
  PreferencesFileName = savedPrefs;
  DefaultFolder = savedFolder;
  QTimer::singleShot(20, &box, [&box] {
    Shot(box, "about-continue-only");
    box.OKButton->click();
  });
  box.WaitEvent();
  EXPECT_FALSE(box.SETUPPRFButton->isVisible());
  EXPECT_EQ(box.OKButton->x(), (470 - box.OKButton->width()) / 2);
}

}  // namespace
}  // namespace ombrel
