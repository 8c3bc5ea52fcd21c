// Every window and dialog of the program opened from its menu on a model that
// fills them, at the size it opens with: no label, caption, drop-down item,
// header or cell text is wider than its control in the control's own font.
// With OMBREL_SHOTS naming a folder each window is photographed there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "platform/qt/QtInputBox.h"
#include "plots/PlotWindow.h"
#include "shell/FatalError.h"
#include "shell/RunningCopies.h"
#include "shell/forms/FileDialogs.h"
#include "shell/macros/MacroInterpreter.h"
#include "solver/analysis/TableRuns.h"
#include "plots/forms/PlotForm.h"
#include "tables/TableStore.h"
#include "tables/forms/TableForm.h"
#include "report/forms/ReportForm.h"
#include "results/forms/ResultView.h"
#include "results/forms/SolutionForm.h"
#include "support/TextFit.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class EveryWindowTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    testing::WindowTest::SetUp();
    askSaveAppend_ = AskSaveAppend;
    tableAskSaveAppend_ = TableSolveLinks.askSaveAppend;
    askAnotherCopy_ = AskAnotherCopy;
    macroLinks_ = MacroLinks;
    fatalErrorLinks_ = FatalErrorLinks;
  }
  // What the program's links installed goes back to what the other tests expect.
  void TearDown() override {
    InstallFileDialogs(nullptr);
    InstallInputBoxes(nullptr);
    AskSaveAppend = askSaveAppend_;
    TableSolveLinks.askSaveAppend = tableAskSaveAppend_;
    AskAnotherCopy = askAnotherCopy_;
    MacroLinks = macroLinks_;
    FatalErrorLinks = fatalErrorLinks_;
    PlotWindow().DisposeAll();
    testing::WindowTest::TearDown();
  }
  // A model with arrays made by DUPLICATE, an integral table, a Parametric
  // table, a Lookup table and a plot, solved.
  void FilledModel() {
    Start();
    // The desktop's file dialogs and input boxes in place of the scripted
    // ones, as the program's toolkit services install them: the test opens them.
    InstallFileDialogs(&desktopDialogs_);
    InstallInputBoxes(&desktopBoxes_);
    Type("T[1] = 300 [K]\n"
         "DUPLICATE i=2,4\n"
         "  T[i] = T[i-1] + 12.5 [K]\n"
         "END\n"
         "m_dot_h = 2 [kg/s]; c_p_h = 2.1 [kJ/kg-K]\n"
         "Q_dot_exchanger = m_dot_h*c_p_h*(T[4] - T[1])\n"
         "x = 3\n"
         "y = x^2 + 1\n"
         "h = INTEGRAL(2*s, s, 0, 1, 0.1)\n"
         "$IntegralTable s:0.1, h\n");
    QTest::keyClick(frame(), Qt::Key_F2);
    QApplication::processEvents();
    CurrentProgramUnit = MainProgramUnit();
    ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
    TTableWindow* table = SetUpTable(tkParametric, 6, 2);
    for (int32_t r = 1; r <= 6; ++r) {
      table->SetmyCell(kShownTable, tkParametric, r, r, 1, 1);
      table->SetmyCell(kShownTable, tkParametric, r, r * r + 1, 2, 1);
    }
    table->MultipleTableRefresh();
    if (TTableWindow* lookup = SetUpTable(tkLookup, 4, 2)) lookup->MultipleTableRefresh();
    TPlotWindow& plot = PlotWindow();
    plot.DisposeAll();
    plot.CreateMPRPtr();
    plot.SelectTab(0);
    auto curve = std::make_unique<TCurveRec>();
    curve->XMin = 0, curve->XMax = 1, curve->YMin = 0, curve->YMax = 1;
    for (int i = 0; i < 20; ++i) {
      curve->XValues.push_back(i / 19.0L);
      curve->YValues.push_back(i / 19.0L * (i / 19.0L));
    }
    curve->NPoints = 20;
    plot.Current()->Curves.push_back(std::move(curve));
    plot.MPRFreshen(plot.PlotNumber);
  }
  TQtFileDialogs desktopDialogs_;
  TQtInputBoxes desktopBoxes_;
  static void Shot(QWidget* w, const std::string& name) {
    if (const char* dir = std::getenv("OMBREL_SHOTS")) w->grab().save(QString(dir) + "/" + QString::fromStdString(name) + ".png");
  }
  void Look(QWidget* w, const std::string& name) {
    QApplication::processEvents();
    Shot(w, name);
    for (const std::string& cut : testing::CutTexts(w)) cuts.push_back(name + " | " + cut);
  }
  // Runs a menu item as a user picks it.
  void Pick(const std::string& item) {
    for (const char* top : {"File1", "Edit1", "Search1", "Options1", "Calculate1", "Tables1", "Plots1", "NewPlotWindow1", "Windows1", "Help1"})
      frame()->ApplyMenu(top);
    QAction* action = frame()->Action(item);
    if (!action || !action->isEnabled()) {
      notPicked.push_back(item);
      return;
    }
    Open(item, [action] { action->trigger(); });
  }
  // Runs `act`; each dialog it opens, and one opened from that, is looked at
  // and cancelled, then each window it opened beside the frame.
  void Open(const std::string& name, const std::function<void()>& act) {
    if (std::getenv("OMBREL_TRACE")) std::cerr << "opening " << name << std::endl;
    std::set<QWidget*> seen;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) seen.insert(w);
    const size_t before = seen.size();
    QTimer poll;
    poll.start(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // A dialog that waits in a loop of its own is not modal.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (!dialog && qobject_cast<QDialog*>(w) && w->isVisible() && !seen.count(w)) dialog = static_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible() || seen.count(dialog)) return;
      seen.insert(dialog);
      // A file dialog lists its folder in the background.
      if (qobject_cast<QFileDialog*>(dialog)) QTest::qWait(400);
      Look(dialog, name + "-" + std::to_string(seen.size() - before));
      if (dialog->isModal()) {
        dialog->reject();
        return;
      }
      for (QPushButton* ok : dialog->findChildren<QPushButton*>())
        if (ok->isVisible() && ok->text().remove('&') == "OK") return ok->click();
      dialog->close();
    });
    act();
    poll.stop();
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      const Qt::WindowType type = w->windowType();
      if (w == frame() || !w->isVisible() || seen.count(w) || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)) continue;
      Look(w, name + "-window");
      w->close();
    }
  }
  void LookAtChildWindows() {
    for (QMdiSubWindow* sub : frame()->MdiArea()->subWindowList()) {
      if (!sub->isVisible()) continue;
      Look(sub, "child-" + sub->windowTitle().toStdString());
    }
  }
  std::vector<std::string> cuts, notPicked;

 private:
  TSaveAppendAsk askSaveAppend_{};
  decltype(TableSolveLinks.askSaveAppend) tableAskSaveAppend_{};
  decltype(AskAnotherCopy) askAnotherCopy_{};
  TMacroLinks macroLinks_;
  TFatalErrorLinks fatalErrorLinks_;
};

std::string Listing(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(EveryWindowTest, NoTextIsWiderThanItsControl) {
  FilledModel();
  for (const char* window : {"Solution1", "Arrays1", "Residuals1", "ParametricTable1", "IntegralTables1",
                             "PlotWindows1", "LookupTables1", "DiagramWindow1", "ReportWindow1", "FormattedEquations1",
                             "DebugWindow1", "Equations1"})
    Pick(window);
  LookAtChildWindows();
  for (const char* item :
       {"VariableInformation1", "FunctionInfo1", "UnitConversionInfo1", "Constants1", "UnitSystem1", "StopCriteria1",
        "DefaultInfo1", "Preferences1", "SolveTable1", "MinMax1", "MinMaxTable1", "UncertaintyPropagation1",
        "UncertaintyPropagationTable1", "NewParametricTable1", "AlterValues1", "StoreParametricTable1",
        "RetrieveParametricTable1", "InsertDeleteRuns1", "InsertDeleteVars1", "NewLookupTable1",
        "InsertDeleteLookupRows1", "InsertDeleteLookupCols1", "SaveLookupTable1", "OpenLookupTable1",
        "LinearRegression1", "XYPlot1", "BarPlot1", "XYZPlot1", "OverlayPlot1", "ModifyPlot1", "ModifyAxes1",
        "PropertyPlot1", "CurveFit1", "Warnings1", "Calculator1",
        "AboutKUV1", "HelpIndex1", "MakeDistributableProgram1", "CreateLaTeXPDFReport1", "Open1", "Merge1",
        "SaveAs1", "LoadLibrary1"})
    Pick(item);
  // The items that act on the Equations window.
  for (const char* item : {"InsertModifyArray1", "Find1", "Replace1"}) {
    frame()->ShowAndFocus(cwEquations);
    editor()->setFocus();
    QApplication::processEvents();
    Pick(item);
  }
  // The dialogs a window opens itself.
  Open("FormatTableColumn", [this] {
    auto* table = dynamic_cast<TTableForm*>(frame()->ChildWindow(cwParametric));
    ASSERT_NE(table, nullptr);
    table->Grid.FormatColumn = 1;
    table->Grid.doFormat();
  });
  Open("SetTabs", [this] {
    frame()->ShowAndFocus(cwReport);
    auto* report = dynamic_cast<TReportForm*>(frame()->ChildWindow(cwReport));
    ASSERT_NE(report, nullptr);
    report->Tabs1Click();
  });
  Open("FormatSolution", [this] {
    frame()->ShowAndFocus(cwSolution);
    auto* solution = dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution));
    ASSERT_NE(solution, nullptr);
    solution->View->viewport()->repaint();
    CurrentProgramUnit = MainProgramUnit();
    const TLongRect r = MainProgramUnit()->Var(FindVariable("x")).Rectangle;
    const QPoint at(r.Left + 4 - solution->View->HorzScroll(), r.Top + 4 - solution->View->VertScroll());
    // Presses count 100 ms after the activation.
    now += 150;
    QTest::mouseClick(solution->View->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(solution->View->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  });
  EXPECT_TRUE(cuts.empty()) << cuts.size() << " texts are cut:\n" << Listing(cuts);
  if (!notPicked.empty()) std::cout << "not enabled: " << Listing(notPicked);
}

}  // namespace
}  // namespace ombrel
