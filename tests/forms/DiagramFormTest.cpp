// The Diagram window with the program's windows: a model with a diagram
// (two inputs, one a drop-down whose strings carry equations, outputs, a
// rectangle and an arrow) is saved and opened again, a value is typed, F2
// solves and the outputs show the solved values. Run under a real display
// (QT_QPA_PLATFORM=xcb) the test leaves screenshots in /tmp/shots/diagview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <filesystem>

#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramTextMarkup.h"
#include "diagram/forms/DiagramForm.h"
#include "files/ModelFiles.h"
#include "printing/PrintServices.h"
#include "solver/forms/SolveTableForm.h"
#include "tables/NewTableDialog.h"
#include "support/FakePrintDevice.h"
#include "support/RecordingCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class DiagramFormTest : public testing::WindowTest {
 protected:
  TDiagramForm* diagram() { return dynamic_cast<TDiagramForm*>(frame()->ChildWindow(cwDiagram)); }
  int16_t Var(const char* name) {
    CurrentProgramUnit = MainProgramUnit();
    return static_cast<int16_t>(FindVariable(name));
  }
  TDiagramTextRec Item(uint8_t kind, int16_t v, int16_t left, int16_t top, const std::string& text = "") {
    TDiagramTextRec t;
    t.Kind = kind;
    t.Variable = v;
    t.Text = text;
    t.Bounds = {left, top, kNotMeasured, kNotMeasured};
    return t;
  }
  // The equations compiled once so that the variables exist, then the diagram
  // built on them, saved and opened again.
  void OpenFixture() {
    Start();
    Type("y = 2*x + c\nz = y + 1\nT$ = Mode$");
    main->DoDiagramUpdate();
    const int16_t x = Var("x"), y = Var("y"), z = Var("z"), c = Var("c"), mode = Var("Mode$"), t = Var("T$");
    ASSERT_GT(x, 0);
    ASSERT_GT(mode, 0);
    Diagram.TextItems.push_back(Item(dkText, 0, 20, 10, "Heater_1 with \\sa\\ and m\\u2"));
    Diagram.TextItems.push_back(Item(dkInput, x, 20, 40, "1"));
    TDiagramTextRec dd = Item(dkInput, mode, 20, 75, "Standard//c=0");
    dd.DropDown.emplace();
    dd.DropDown->Items = {"Standard//c=0", "Offset//c=?"};
    Diagram.TextItems.push_back(dd);
    Diagram.TextItems.push_back(Item(dkOutput, y, 20, 115));
    Diagram.TextItems.push_back(Item(dkOutput, z, 20, 145));
    Diagram.TextItems.push_back(Item(dkOutput, c, 220, 115));
    Diagram.TextItems.push_back(Item(dkOutput, t, 220, 145));
    TDiagramObject box;
    box.Rec.Kind = okBox;
    box.Rec.Bounds = {10, 105, 330, 175};
    box.Rec.LineColor = MakeColor(0, 0, 160);
    Diagram.DrawObjects.push_back(box);
    TDiagramObject arrow;
    arrow.Rec.Kind = okLine;
    arrow.Rec.Bounds = {120, 50, 200, 110};
    arrow.Rec.ArrowHead = 1;
    arrow.Rec.ArrowSize = 4;
    arrow.Rec.LineColor = MakeColor(200, 0, 0);
    Diagram.DrawObjects.push_back(arrow);
    const std::string path = folder / "fixture.kuv";
    ASSERT_TRUE(SaveModelFile(path, false, false, true));
    main->ReadaFile(path);
    // Names with subscripts, Greek letters and exponents.
    Preferences.DisplaySubscripts = 1;
    QApplication::processEvents();
    ASSERT_EQ(Diagram.TextItems.size(), 7u);
  }
  void ShowDiagram() {
    main->DiagramWindow1Click();
    QApplication::processEvents();
    ASSERT_NE(diagram(), nullptr);
    ASSERT_TRUE(diagram()->isVisible());
    diagram()->resize(420, 260);
  }
  // What the outputs show, painted on a recording canvas.
  std::string Shown(int index) {
    testing::RecordingCanvas canvas;
    TDiagramDrawState state;
    state.RunMode = true;
    TDiagramPainter painter(canvas, Diagram.Main, state);
    painter.DrawTextItem(Diagram.TextItems[static_cast<size_t>(index)]);
    std::string s;
    for (const auto& text : canvas.texts) s += text.Text;
    return s;
  }
  void Shot(const char* name) {
    if (QGuiApplication::platformName() == "offscreen") return;
    std::filesystem::create_directories("/tmp/shots/diagview");
    QApplication::processEvents();
    frame()->grab().save(QString("/tmp/shots/diagview/%1.png").arg(name));
  }
  // Clicks on input `index` and types `text` into the edit that opens.
  void TypeInto(int index, const QString& text) {
    const TShortRect b = Diagram.TextItems[static_cast<size_t>(index)].Bounds;
    QTest::mouseClick(diagram()->Area, Qt::LeftButton, {}, QPoint(b.Left + 3, b.Top + 3));
    ASSERT_TRUE(diagram()->theEdit->isVisible());
    diagram()->theEdit->selectAll();
    QTest::keyClicks(diagram()->theEdit, text);
  }
};

TEST_F(DiagramFormTest, TypedValueSolvesAndTheOutputsShowTheResults) {
  OpenFixture();
  ShowDiagram();
  EXPECT_TRUE(diagram()->RunMode());
  Shot("opened-run-mode");
  TypeInto(1, "5");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  // The Diagram stays in front and the outputs are current.
  EXPECT_EQ(frame()->ActiveSlot(), cwDiagram);
  EXPECT_TRUE(ResultsCurrent);
  EXPECT_EQ(MainProgramUnit()->Var(Var("y")).Value, 10);
  EXPECT_EQ(MainProgramUnit()->Var(Var("z")).Value, 11);
  EXPECT_EQ(Shown(3), "y = 10");
  EXPECT_EQ(Shown(4), "z = 11");
  Shot("solved-run-mode");

  // Choosing the second string makes c an input holding its value, to be typed.
  auto* box = diagram()->Area->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  box->setCurrentIndex(1);
  emit box->activated(1);
  QApplication::processEvents();
  EXPECT_EQ(Diagram.TextItems[5].Kind, dkInput);
  diagram()->Area->repaint();
  TypeInto(5, "5");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_EQ(MainProgramUnit()->Var(Var("y")).Value, 15);
  EXPECT_EQ(Shown(6), "T$ = Offset");

  // Ctrl+D in front switches to edit mode: the tool bar shows, with its text tool.
  main->DiagramWindow1Click();
  QApplication::processEvents();
  EXPECT_FALSE(diagram()->RunMode());
  EXPECT_TRUE(diagram()->ToolBar->isVisible());
  EXPECT_TRUE(diagram()->ToolButtons.front()->isEnabled());
  EXPECT_FALSE(box->isEnabled());
  Shot("edit-mode");
  diagram()->CloseToolBar->click();
  EXPECT_TRUE(diagram()->RunMode());

  // A new model while in edit mode starts in run mode, without the tool bar.
  main->DiagramWindow1Click();
  QApplication::processEvents();
  ASSERT_TRUE(diagram()->ToolBar->isVisible());
  ResetModel();
  EXPECT_TRUE(diagram()->RunMode());
  EXPECT_FALSE(diagram()->ToolBar->isVisible());
}

// Check/Format counts the values set in the Diagram as known: x and Mode$
// here, with c set by Mode$'s "//" assignment, leave no degree of freedom.
TEST_F(DiagramFormTest, TheCheckSummaryCountsTheValuesSetInTheDiagram) {
  OpenFixture();
  ShowDiagram();
  platform().shown.clear();
  main->CheckFormat1Click();
  QApplication::processEvents();
  ASSERT_FALSE(platform().shown.empty());
  const std::string& summary = platform().shown.back().text;
  EXPECT_EQ(summary.substr(0, summary.find('.')), "There are 4 equations and 6 variables with 2 set in the Diagram");
  EXPECT_EQ(DegreesOfFreedom, 0);
}

// Solve Table offers the Diagram's inputs while the Diagram window shows some.
TEST_F(DiagramFormTest, SolveTableOffersTheInputsOfTheDiagram) {
  OpenFixture();
  ShowDiagram();
  ASSERT_TRUE(CreateParametricTable(2, "Table 1"));
  bool offered = false, seen = false;
  testing::WhenShown<TSolveTableForm>([&](TSolveTableForm& form) {
    seen = true;
    offered = form.UseDiagramW->isEnabled();
    form.reject();
  });
  main->SolveTable1Click();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(offered);
}

TEST_F(DiagramFormTest, RefusedValueEndsTheSolveBeforeAnythingCloses) {
  OpenFixture();
  ShowDiagram();
  TypeInto(1, "abc");
  const Extended before = MainProgramUnit()->Var(Var("y")).Value;
  main->Solve1Click();
  QApplication::processEvents();
  ASSERT_FALSE(platform().shown.empty());
  EXPECT_EQ(platform().shown.back().text, "Illegal input for x.");
  EXPECT_TRUE(diagram()->theEdit->isVisible());
  EXPECT_EQ(MainProgramUnit()->Var(Var("y")).Value, before);
  EXPECT_EQ(frame()->ActiveSlot(), cwDiagram);
}

TEST_F(DiagramFormTest, CommittingOneInputRepaintsOnlyItsRectangle) {
  OpenFixture();
  ShowDiagram();
  // Painted once, the surface takes the extent's size.
  for (int k = 0; k < 3; ++k) {
    diagram()->Area->repaint();
    QApplication::processEvents();
  }
  TypeInto(1, "7");
  QApplication::processEvents();
  diagram()->Invalidated.clear();
  QTest::keyClick(diagram()->theEdit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(MainProgramUnit()->Var(Var("x")).Value, 7);
  // The item's old and new rectangles, nothing else.
  ASSERT_EQ(diagram()->Invalidated.size(), 2u);
  for (const TRect& r : diagram()->Invalidated) {
    EXPECT_LT(r.Right - r.Left, 150);
    EXPECT_LT(r.Bottom - r.Top, 40);
    EXPECT_GE(r.Top, 30);
  }
}

TEST_F(DiagramFormTest, PrintsTheDiagramCentredAtPrinterScale) {
  OpenFixture();
  ShowDiagram();
  testing::FakePrintDevice device;
  SetPrintDevice(&device);
  Printing = true;
  ASSERT_TRUE(BeginPrintJob("fixture.kuv", 1));
  diagram()->Print(true);
  EndPrintJob(false);
  Printing = false;
  SetPrintDevice(nullptr);
  ASSERT_FALSE(device.pages.empty());
  const testing::RecordingCanvas& page = *device.pages.front();
  // The rectangle (10, 105)-(330, 175) of a diagram that starts at 10 lands at
  // page scale 100 / 96, its left edge where the centring puts the extent's left.
  ASSERT_EQ(page.roundRects.size(), 1u);
  const TRect r = page.roundRects[0];
  EXPECT_NEAR(r.Right - r.Left, 320 * 100 / 96.0, 1.5);
  EXPECT_NEAR(r.Bottom - r.Top, 70 * 100 / 96.0, 1.5);
  bool solvedText = false;
  for (const auto& t : page.texts) solvedText = solvedText || t.Text.find("y") == 0;
  EXPECT_TRUE(solvedText);
}

// An empty Diagram window without its tool bar shows its three help lines whole.
TEST_F(DiagramFormTest, TheHelpLinesOfAnEmptyDiagramShowWhole) {
  Start();
  main->DiagramWindow1Click();
  TDiagramForm* form = diagram();
  ASSERT_NE(form, nullptr);
  form->SetEditMode(false);
  ASSERT_TRUE(form->RunMode());
  form->resize(900, 400);
  for (int i = 0; i < 3; ++i) {
    form->Area->repaint();
    QApplication::processEvents();
  }
  // The surface reaches past the longest line as the screen measures it.
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  TQtCanvas canvas(painter);
  SetDiagramFont(canvas, TDiagramFont{}, 1.0L, 10, false, false);
  int32_t longest = 0;
  for (int k = 0; k < 3; ++k) longest = std::max(longest, canvas.TextWidth(GetMessageText(439 + k)));
  EXPECT_GE(form->Area->width(), 10 + longest);
  if (const char* shots = std::getenv("OMBREL_SHOTS")) form->grab().save(QString(shots) + "/empty-diagram-run-mode.png");
}

}  // namespace
}  // namespace ombrel
