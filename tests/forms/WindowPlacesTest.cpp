// The windows follow the user across a save and an open: the window the user
// worked in stays in front, and each window comes back where it was left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <fstream>

#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "files/ModelFiles.h"
#include "platform/qt/GForm.h"
#include "tables/TableStore.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class WindowPlacesTest : public testing::WindowTest {
 protected:
  QRect Place(int32_t slot) { return frame()->ChildWindow(slot)->geometry(); }
  void Reopen(const std::string& path) {
    platform().answers = {mrNo};
    main->OpenFileName(path);
    QApplication::processEvents();
  }
};

TEST_F(WindowPlacesTest, TheEquationsWindowStaysInFrontAfterOpen) {
  Start();
  const std::string text = folder / "model.txt";
  std::ofstream(text) << "x = 2\r\ny = 3*x\r\n";
  Reopen(text);
  EXPECT_EQ(frame()->ActiveSlot(), cwEquations);
  Type("\nz = y + 1");
  const std::string model = folder / "model.KUV";
  ASSERT_TRUE(SaveModelFile(model, false, false, true));
  Reopen(model);
  EXPECT_EQ(frame()->ActiveSlot(), cwEquations);
  const QWidget* diagram = frame()->ChildWindow(cwDiagram);
  EXPECT_TRUE(!diagram || !diagram->isVisible() || frame()->MdiArea()->activeSubWindow() != diagram);
}

TEST_F(WindowPlacesTest, WindowsComeBackWhereTheyWereLeft) {
  Start();
  Type("x = 2\ny = 3*x");
  main->CheckFormat1Click();
  CurrentProgramUnit = MainProgramUnit();
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
  TTableWindow* table = SetUpTable(tkParametric, 4, 2);
  ASSERT_NE(table, nullptr);
  table->MultipleTableRefresh();
  frame()->ShowAndFocus(cwParametric);
  QApplication::processEvents();
  frame()->ChildWindow(cwParametric)->setGeometry(30, 5, 320, 180);
  frame()->ChildWindow(cwEquations)->setGeometry(40, 200, 420, 260);
  frame()->ShowAndFocus(cwEquations);
  QApplication::processEvents();
  const QRect tablePlace = Place(cwParametric), equations = Place(cwEquations);
  const std::string model = folder / "placed.KUV";
  ASSERT_TRUE(SaveModelFile(model, false, false, true));
  // Moved since: the read puts them back.
  frame()->ChildWindow(cwParametric)->setGeometry(200, 300, 250, 150);
  frame()->ChildWindow(cwEquations)->setGeometry(0, 0, 300, 200);
  Reopen(model);
  EXPECT_EQ(Place(cwParametric), tablePlace);
  // The Equations window is then fitted to the frame; it keeps its corner.
  EXPECT_EQ(Place(cwEquations).topLeft(), equations.topLeft());
  EXPECT_EQ(frame()->ActiveSlot(), cwEquations);
  EXPECT_TRUE(frame()->ChildWindow(cwParametric)->isVisible());
}

}  // namespace
}  // namespace ombrel
