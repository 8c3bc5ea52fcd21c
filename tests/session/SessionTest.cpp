// The program's windows on a real X display (CTest runs this under xvfb-run):
// a model typed into the Equations window, F2, the values checked, and a
// screenshot saved beside the build for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QScreen>

#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "support/FakeFrame.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class SessionTest : public testing::WindowTest {};

TEST_F(SessionTest, TypeAModelPressF2AndLook) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  testing::FakeResults results;
  RegisterResultWindows(&results);
  Type("{ Two lines crossing }\nx + y = 10\nx - y = 4\nz = (x + y)*2");
  QTest::keyClick(frame(), Qt::Key_F2);
  RegisterResultWindows(nullptr);
  QTest::qWait(200);

  CurrentProgramUnit = MainProgramUnit();
  ASSERT_GT(FindVariable("z"), 0);
  auto value = [](const char* name) { return static_cast<double>(MainProgramUnit()->Var(FindVariable(name)).Value); };
  EXPECT_NEAR(value("x"), 7, 1e-12);
  EXPECT_NEAR(value("y"), 3, 1e-12);
  EXPECT_NEAR(value("z"), 20, 1e-12);
  EXPECT_EQ(results.captions, std::vector<std::string>{"Solution"});
  EXPECT_TRUE(shown().empty());

  QDir().mkpath(OMBREL_SCREENSHOT_DIR);
  const QString file = QString(OMBREL_SCREENSHOT_DIR) + "/session.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(file, "PNG")) << file.toStdString();
}

}  // namespace
}  // namespace ombrel
