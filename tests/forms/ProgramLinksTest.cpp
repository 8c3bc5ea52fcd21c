// The program's own installation sets every link through which the engine
// reaches a window: started as the program starts (the start-up and main's
// window links), each link below must be set. A link left empty on purpose is
// listed apart with the reason.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/WindowLinks.h"
#include "diagram/DiagramTextDialog.h"
#include "diagram/HotAreaDialog.h"
#include "diagram/forms/DiagramFormEdit.h"
#include "equations/forms/EquationForm.h"
#include "evaluator/Evaluator.h"
#include "files/SafeFileWrite.h"
#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "plots/AlignDialog.h"
#include "plots/Animation.h"
#include "plots/HotWireDialog.h"
#include "plots/PlotLineBoxDialogs.h"
#include "plots/PlotTextDialog.h"
#include "plots/PlotWindow.h"
#include "plots/ScaleMinMaxDialog.h"
#include "plotsetup/ContourSetup.h"
#include "plotsetup/CurveFit.h"
#include "plotsetup/DeletePlotDialog.h"
#include "plotsetup/ErrorBarDialog.h"
#include "plotsetup/LinearRegression.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plotsetup/ModifyPlotDialog.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plotsetup/PropertyPlot.h"
#include "report/LatexWriter.h"
#include "shell/macros/MacroWordCommands.h"
#include "support/WindowTest.h"
#include "tables/TabInfoDialog.h"

namespace ombrel {
namespace {

class ProgramLinksTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    InstallFileDialogs(nullptr);
    InstallInputBoxes(nullptr);
    WindowTest::TearDown();
  }
};

#define LINK(x) std::pair<const char*, bool>(#x, static_cast<bool>(x))

TEST_F(ProgramLinksTest, TheProgramsInstallationSetsEveryLinkOfTheEngine) {
  Start();
  InstallWindowLinks();
  const std::vector<std::pair<const char*, bool>> links = {
      // The dialogs the plot and diagram engines open.
      LINK(ShowPlotTabInformation), LINK(ShowScaleMinMax), LINK(ShowHotWirePropDlg), LINK(ShowAllignDlg),
      LINK(ShowPlotLineDlg), LINK(ShowPlotBoxDlg), LINK(PlotCopyToClip), LINK(ShowPlotTextDlg),
      LINK(ShowDiagramStringsDlg), LINK(DiagramWindowsRenumbered), LINK(ShowHotAreaDialog),
      LINK(ShowWordDocument), LINK(ShowModPlotDlg), LINK(ShowModAxisDlg),
      LINK(ShowContourSetup), LINK(ShowPropPlotDlg), LINK(ShowDeletePlotDlg), LINK(ShowErrorBarDlg),
      LINK(ShowCurveFit), LINK(ShowCurveFitGuess), LINK(ShowCurveFitStats), LINK(ShowPlotSetup),
      LINK(ShowLinearRegression), LINK(EquationUnitsList), LINK(EquationVariableInfo),
      LINK(TabInfoLinks.savePicture), LINK(PlotDiagramLink.deletePlotButtons),
      LINK(PlotDiagramLink.renumberPlotButtons), LINK(PlotDiagramLink.returnToDiagram),
      // What the evaluator asks of the tables and the solver.
      LINK(EvaluatorLinks.parametricTableName), LINK(EvaluatorLinks.isSetInTableRun),
      LINK(EvaluatorLinks.builtinConstant), LINK(EvaluatorLinks.solveModuleUnit),
      // The LaTeX report's windows.
      LINK(LatexLinks.ReportPlainTextWithTags), LINK(LatexLinks.MakeDiagramJpg), LINK(LatexLinks.DiagramHasItems),
      LINK(LatexLinks.DiagramChosen), LINK(LatexLinks.SetDiagramChosen),
      // The registered views of the windows.
      LINK(ChildWindows()), LINK(ResultWindows()), LINK(Calculator()), LINK(ReportWindow()),
  };
  std::vector<std::string> empty;
  for (const auto& [name, set] : links)
    if (!set) empty.push_back(name);
  EXPECT_TRUE(empty.empty()) << "links the program leaves empty: " << ::testing::PrintToString(empty);

  // Empty by design, and why:
  const std::vector<std::pair<const char*, bool>> byDesign = {
      // Left empty, the report writes each plot through the plot pictures
      // itself; a test puts a recorder in its place.
      LINK(LatexLinks.WritePlotJpg),
      // The Diagram form's formatted-text boxes are drawn, not held as
      // controls: there is nothing to keep in place.
      LINK(FitDiagramObjectControl),
      // Failure injection of the safe file writer, for tests only (-1: off).
      std::pair<const char*, bool>("SimulatedWriteFailureAt", SimulatedWriteFailureAt >= 0),
  };
  for (const auto& [name, set] : byDesign) EXPECT_FALSE(set) << name << " is set: move it to the list above";
  // TSurfaceFit::RowAllocationFails belongs to one fit's request, not to the
  // program: only tests fill it in.
}

// The program-wide flags that decide what a window shows, and what sets them
// (each is driven by a window test of its road):
//   UncertaintyDone          TKUV_D::UncertaintyPropagation1Click after the run;
//                            cleared by TKUV_D::CloseResultWindows at the next calculation
//   MinMaxDone, MinMaxIterations  TKUV_D::MinMax1Click after the search; cleared likewise
//   OldPlotsDropped          the plots reader when a plot is too old to read;
//                            cleared by a save and by the model reset
//   ResultsCurrent           the Diagram window's after-run link (DiagramCommandLinks.afterRun)
//   DiagramEmpty             the Diagram window's model-read link and the diagram editor

}  // namespace
}  // namespace ombrel
