// The main tool bar on a real X display: a solved model in SI, then in
// English units; a screenshot of each is saved beside the build for a person
// to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QScreen>

#include "core/ProgramState.h"
#include "core/UnitSettings.h"
#include "shell/forms/Speedbar.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class SpeedbarSessionTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    UnitSettings.UnitSystem = 0;
    WindowTest::TearDown();
  }
  // The event loop as the program runs it, waiting between events: the idle pass runs.
  void RunLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  void Shoot(const char* name) {
    RunLoop(300);
    QDir().mkpath(testing::ScreenshotFolder());
    const QString shot = testing::ScreenshotFolder() + "/" + name;
    EXPECT_TRUE(frame()->screen()->grabWindow(0).save(shot, "PNG")) << shot.toStdString();
  }
};

TEST_F(SpeedbarSessionTest, TheBarShowsTheUnitSystemAndWhatCanBeDoneNow) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  Type("x = 2\ny = x^2 + 1");
  QTest::keyClick(frame(), Qt::Key_F2);
  QTest::qWait(300);
  frame()->ShowAndFocus(cwEquations);
  TSpeedbarForm* bar = windows->Speedbar();
  ASSERT_NE(bar, nullptr);
  RunLoop(300);
  // Solved and edited: Save and the Solution button on; no table, so no table buttons.
  EXPECT_TRUE(bar->Button("SaveButton1")->isEnabled());
  EXPECT_TRUE(bar->Button("SolnWindowButton1")->isEnabled());
  EXPECT_FALSE(bar->Button("SolveTableButton1")->isEnabled());
  EXPECT_FALSE(bar->Button("LookupButton")->isEnabled());
  EXPECT_EQ(bar->Button("UnitSystemButton1")->icon().cacheKey(), TSpeedbarForm::Picture(kSIImage).cacheKey());
  Shoot("session-speedbar-si.png");
  UnitSettings.UnitSystem = 1;
  RunLoop(100);
  EXPECT_EQ(bar->Button("UnitSystemButton1")->icon().cacheKey(), TSpeedbarForm::Picture(kEnglishImage).cacheKey());
  Shoot("session-speedbar-english.png");
}

}  // namespace
}  // namespace ombrel
