// The table windows on a real X display: a model file with two Parametric
// tables is opened, a run value typed and the triangle clicked; then a Lookup
// window with the clipboard holding text. Screenshots land beside the build.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "files/ModelFiles.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtDrawGrid.h"
#include "shell/forms/MainForm.h"
#include "support/WindowTest.h"
#include "tables/forms/TableForm.h"

namespace ombrel {
namespace {

class TableWindowSession : public testing::WindowTest {
 protected:
  void Shot(const char* name) {
    QTest::qWait(300);
    QDir().mkpath(testing::ScreenshotFolder());
    const QString file = testing::ScreenshotFolder() + "/" + name;
    EXPECT_TRUE(frame()->screen()->grabWindow(0).save(file, "PNG")) << file.toStdString();
  }
  TTableForm* Form(int32_t slot) { return dynamic_cast<TTableForm*>(frame()->ChildWindow(slot)); }
  void Click(TTableForm* form, int x, int y) {
    QTest::mouseClick(form->View->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  }
};

TEST_F(TableWindowSession, OpenTypeSolveAndLook) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  Type("T_in = 2*x + 1\nz_dot = T_in^2");
  main->CheckFormat1Click();
  CurrentProgramUnit = MainProgramUnit();
  const int32_t x = FindVariable("x"), t = FindVariable("T_in"), z = FindVariable("z_dot");
  ASSERT_GT(x * t * z, 0);
  MainProgramUnit()->Var(t).Units = "m2";
  Preferences.ParametricSumRow = 1;
  Preferences.DisplaySubscripts = 1;

  // Two tables, the first with five entered runs and a yellow bordered row.
  ParametricColumnVars = {0, static_cast<int16_t>(x), static_cast<int16_t>(t), static_cast<int16_t>(z)};
  TTableWindow* w = SetUpTable(tkParametric, 6, 3);
  ASSERT_NE(w, nullptr);
  for (int32_t r = 1; r <= 5; ++r) w->SetmyCell(kShownTable, tkParametric, r, r, 1, 1);
  w->RowInfo()[3].Colour = 3;
  w->RowInfo()[3].Border = 1;
  w->CurrentRecord()->TabColour = static_cast<int32_t>(MakeColor(170, 220, 255));
  w->MultipleTableRefresh();
  ASSERT_NE(SetUpTable(tkParametric, 3, 3), nullptr);
  w->CurrentRecord()->TabColour = static_cast<int32_t>(MakeColor(255, 200, 150));
  w->MultipleTableRefresh();
  const std::string path = folder.path() + "/tables.kuv";
  ASSERT_TRUE(SaveModelFile(path, false, false, true));

  main->OpenFileName(path);
  QTest::qWait(100);
  w = TableWindow(tkParametric);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->TableCount(), 2);
  // The model's own preferences came with it.
  Preferences.ParametricSumRow = 1;
  Preferences.DisplaySubscripts = 1;
  main->ShowParametricTable(1);
  // The run range the Solve Table dialog would have left.
  RunRangeFirst = 1;
  RunRangeLast = 6;
  TTableForm* form = Form(cwParametric);
  ASSERT_NE(form, nullptr);
  form->resize(560, 330);
  QTest::qWait(200);

  // Clicks count 100 ms after the window's activation.
  uint32_t now = Platform().TickCount() + 500;
  platform().clock = &now;
  // Run 6, column x: typed, Enter.
  const TDrawGrid::TCellRect cell = form->Grid.Grid.CellRect(1, 6);
  Click(form, cell.Left + 20, cell.Top + 5);
  QTest::keyClicks(form->View, "6");
  QTest::keyClick(form->View->focusWidget(), Qt::Key_Return);
  QTest::qWait(100);
  EXPECT_EQ(FindColumn(w->Columns(), 1)->Cell(6), 6);

  // The triangle solves the stored run range.
  const TRect mark = form->Grid.RunMarkArea;
  Click(form, mark.Left + 3, mark.Top + 7);
  QTest::qWait(300);
  EXPECT_NEAR(static_cast<double>(FindColumn(w->Columns(), 2)->Cell(6)), 13, 1e-9);
  EXPECT_NEAR(static_cast<double>(FindColumn(w->Columns(), 3)->Cell(3)), 49, 1e-9);
  EXPECT_EQ(FindColumn(w->Columns(), 1)->Cell(7), 21);  // the sum row
  Shot("table.png");

  TTableWindow* lookup = SetUpTable(tkLookup, 4, 2);
  ASSERT_NE(lookup, nullptr);
  FindColumn(lookup->Columns(), 1)->Header = "P\r[kPa]";
  platform().clipboard = "1\t2";
  main->ShowLookupTable(1);
  TTableForm* lookupForm = Form(cwLookup);
  ASSERT_NE(lookupForm, nullptr);
  lookupForm->move(300, 200);
  lookupForm->resize(420, 260);
  lookupForm->Refresh();
  Shot("lookup.png");
  EXPECT_NE(lookupForm->Grid.PasteArea.Right, 0);
}

}  // namespace
}  // namespace ombrel
