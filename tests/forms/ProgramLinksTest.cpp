// The program's own installation sets every link through which the engine
// reaches a window, a dialog or another subsystem: started as the program
// starts, each link declared by the engine must be set. A link left empty on
// purpose is listed apart with the reason.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <QTextOption>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ProgramLinks.h"
#include "compiler/CompileDriver.h"
#include "compiler/Directives.h"
#include "compiler/ExternalRoutineLoading.h"
#include "compiler/SolverCalls.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementText.h"
#include "compiler/UserLibraryFolders.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/MainCommands.h"
#include "core/ModelRecords.h"
#include "core/PropertyCatalog.h"
#include "core/RichText.h"
#include "core/Substance.h"
#include "core/UnitListing.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramButtonDialogs.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramEdit.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramTextDialog.h"
#include "diagram/DiagramUndo.h"
#include "diagram/HotAreaDialog.h"
#include "diagram/forms/DiagramFormEdit.h"
#include "equations/EquationsPrint.h"
#include "equations/forms/EquationForm.h"
#include "evaluator/ConstantsDialog.h"
#include "evaluator/Evaluator.h"
#include "evaluator/FunctionInfo.h"
#include "evaluator/HelpWindow.h"
#include "evaluator/externals/ExternalCalls.h"
#include "plots/AlignDialog.h"
#include "plots/Animation.h"
#include "plots/HotWireDialog.h"
#include "plots/PlotLineBoxDialogs.h"
#include "plots/PlotObjectEditing.h"
#include "plots/PlotPictures.h"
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
#include "printing/PrintServices.h"
#include "report/LatexWriter.h"
#include "shell/AutoSave.h"
#include "shell/FatalError.h"
#include "shell/PreferencesDialog.h"
#include "shell/RunningCopies.h"
#include "shell/Splash.h"
#include "shell/StandAlone.h"
#include "shell/TextbookMenu.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroWindow.h"
#include "shell/macros/MacroWindowCommands.h"
#include "shell/macros/MacroWordCommands.h"
#include "solver/GuardedEvaluate.h"
#include "solver/NewtonSolver.h"
#include "solver/SolverLinks.h"
#include "solver/analysis/AnalysisDialogs.h"
#include "solver/analysis/TableRuns.h"
#include "solver/forms/AnalysisForms.h"
#include "tables/TabInfoDialog.h"
#include "tables/TableDialogLinks.h"
#include "tables/TableGrid.h"
#include "tables/TablePrint.h"
#include "tables/TableStore.h"
#include "tables/UncertColumnWidths.h"
#include "units/DefaultInfoDialog.h"
#include "units/RoutineUnitsDialog.h"
#include "units/VarInfoFile.h"
#include "varinfo/VarInfoWindow.h"
#include "files/SafeFileWrite.h"
#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "platform/qt/QtInputBox.h"
#include "platform/qt/QtPlatform.h"
#include "shell/forms/FileDialogs.h"
#include "core/DisplayFonts.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "results/SolutionWindow.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Checks that the program's start-up fills the links between the engine and its windows, and that
// some of them do their work when a model is compiled. EngineLinks() takes a snapshot of the link
// names with their state, EmptyByDesign() holds the agreed exceptions under the same names, and
// the first test compares the two in both directions. The later tests look at the installed
// services and drive compiles from typed equations, reading the effect from the dialogs shown or
// the window changed. Links and services are program-wide, so start-up has to run before the
// snapshot, and a test that swaps a service puts the test one back.
struct TLinkState {
  // Points to a string literal, either the text LINK makes of its argument or one written out in
  // the list, so nothing has to be freed. The same text is the key looked up in EmptyByDesign(),
  // which makes its exact spelling matter.
  const char* name;
  // Worked out once, when the list is built. A link filled or emptied afterwards does not change
  // an entry already made, so a fresh state needs a new call of EngineLinks().
  bool set;
};

// The # turns the argument into text just as it is written, so LINK(DirectiveLinks.chooseFile)
// gives the name "DirectiveLinks.chooseFile" beside true or false. The explicit cast is what lets
// one macro serve different kinds of link: it accepts a pointer as well as a callable object whose
// conversion to bool is explicit, as that of std::function is.
#define LINK(x) TLinkState{#x, static_cast<bool>(x)}

// Every link of the engine: the members of its link tables, its single
// links and the windows' registered views.
std::vector<TLinkState> EngineLinks() {
  // The list is written by hand, grouped under the header that declares each link, and a new link
  // joins the check by getting a LINK line under its header. Entries that are calls, such as
  // ChildWindows(), are evaluated here, so they report what is registered at this moment.
  // EquationsEditor() returns a reference and cannot be tested for null; it counts as set when it
  // is a different object from MemoryEditor(), which is why that entry is built without the macro.
  return {
      // compiler/CompileDriver.h
      LINK(CompileDriverLinks.parametricColumnVariables), LINK(CompileDriverLinks.minMaxDialog),
      LINK(CompileDriverLinks.showBlockVariableInfo), LINK(CompileDriverLinks.closeFormattedEquations),
      LINK(CompileDriverLinks.showWarnings), LINK(CompileDriverLinks.fillArraysTable),
      LINK(CompileDriverLinks.freeIntegralTable), LINK(CompileDriverLinks.setupIntegralTable),
      LINK(CompileDriverLinks.resetSolutionCaption),
      // compiler/Directives.h
      LINK(DirectiveLinks.tabStopsChanged), LINK(DirectiveLinks.chooseFile),
      // compiler/ExternalRoutineLoading.h
      LINK(LibraryLoadLinks.readLibraryFile), LINK(LibraryLoadLinks.helpMenuChanged),
      // compiler/SolverCalls.h
      LINK(SolverCalls.solveSingleUnknownEquations), LINK(SolverCalls.solveOneUnknown),
      LINK(SolverCalls.checkAllGuessBounds), LINK(SolverCalls.blockEquations), LINK(SolverCalls.solveAllBlocks),
      LINK(SolverCalls.checkResiduals), LINK(SolverCalls.checkMinMaxProblem), LINK(SolverCalls.findMinMax),
      // compiler/SourceReader.h
      LINK(IncludeLinks.loadVarInfoFile), LINK(IncludeLinks.loadUnitList),
      LINK(IncludeLinks.loadExternalRoutines), LINK(IncludeLinks.loadLibrary), LINK(IncludeLinks.browseForFile),
      // compiler/StatementText.h
      LINK(TableRunLinks.columnCell),
      // compiler/UserLibraryFolders.h
      LINK(UserLibraryLinks.addTextbookMenu),
      // core/CompileSummary.h
      LINK(CompileSummaryLinks.diagramInputCount),
      // core/ErrorState.h
      LINK(ErrorStateLinks.failedEquationPosition),
      // core/MainCommands.h
      LINK(MainCommands.showHelp), LINK(MainCommands.solve), LINK(MainCommands.solveTable),
      LINK(MainCommands.minMax), LINK(MainCommands.minMaxTable), LINK(MainCommands.checkUnits),
      LINK(MainCommands.diagramUpdate), LINK(MainCommands.canClear), LINK(MainCommands.openFile),
      LINK(MainCommands.openRecentFile), LINK(MainCommands.insertDeleteVarsAt), LINK(MainCommands.calculate),
      LINK(MainCommands.playMacro),
      // core/ModelRecords.h
      LINK(EquationRecordLinks.equationFreed),
      // core/PropertyCatalog.h
      LINK(PropertyLibraryLinks.clearFluidCaches), LINK(PropertyLibraryLinks.clearFluidSlot),
      LINK(PropertyLibraryLinks.resetLoadedFluidCount),
      // core/RichText.h
      LINK(RichTextDrawer),
      // core/Substance.h
      LINK(SubstanceLinks.resolveSubstanceName),
      // core/UnitListing.h
      LINK(UnitListingLinks.run),
      // core/UnitSettings.h
      LINK(UnitSettingsStoredHook),
      // core/VariableIndex.h
      LINK(CompilerLinks.inheritArrayUnits), LINK(CompilerLinks.recaseName), LINK(CompilerLinks.initVariableInfo),
      LINK(CompilerLinks.clearPendingPropertyCall), LINK(CompilerLinks.renewPropertyObjects),
      // core/WarningsList.h
      LINK(WarningsLinks.add), LINK(WarningsLinks.lineCount), LINK(WarningsLinks.clearAfter),
      // core/WindowLinks.h
      LINK(EndPlotAnimationHook), LINK(AskSaveAppend), LINK(MenuWindowLinks.addPlotState),
      LINK(MenuWindowLinks.addDiagramState), LINK(MenuWindowLinks.addTableState), LINK(MenuWindowLinks.showPlot),
      LINK(MenuWindowLinks.diagramInFront), LINK(MenuWindowLinks.showDiagram),
      LINK(MenuWindowLinks.toggleDiagramToolBar),
      // diagram/DiagramButtonDialogs.h
      LINK(ButtonDialogViews.calc), LINK(ButtonDialogViews.plot), LINK(ButtonDialogViews.help),
      LINK(ButtonDialogViews.link),
      // diagram/DiagramButtons.h
      LINK(DiagramButtonLinks.solve), LINK(DiagramButtonLinks.solveTable), LINK(DiagramButtonLinks.minMax),
      LINK(DiagramButtonLinks.minMaxTable), LINK(DiagramButtonLinks.canClear), LINK(DiagramButtonLinks.openModel),
      LINK(DiagramButtonLinks.openDistributedModel), LINK(DiagramButtonLinks.playMacro),
      LINK(DiagramButtonLinks.modelFileName), LINK(DiagramButtonLinks.printWindow),
      LINK(DiagramButtonLinks.showWindow), LINK(DiagramButtonLinks.closeWindow), LINK(DiagramButtonLinks.repaint),
      LINK(DiagramButtonLinks.syncButtons), LINK(DiagramButtonLinks.captionWidth),
      LINK(DiagramButtonLinks.clientSize), LINK(DiagramButtonLinks.showPlotWindow),
      // diagram/DiagramClipboard.h
      LINK(DiagramClipLinks.cut), LINK(DiagramClipLinks.copy), LINK(DiagramClipLinks.paste),
      // diagram/DiagramEdit.h
      LINK(DiagramEditorLinks.modifyHotArea), LINK(DiagramEditorLinks.selectAllRichText),
      LINK(DiagramEditorLinks.cut), LINK(DiagramEditorLinks.copy), LINK(DiagramEditorLinks.group),
      LINK(DiagramEditorLinks.ungroup),
      // diagram/DiagramInputs.h
      LINK(DiagramLinks.doDiagramUpdate), LINK(DiagramLinks.invalidateAllWindows), LINK(DiagramLinks.makeJpg),
      LINK(DiagramLinks.print), LINK(DiagramCommandLinks.commit), LINK(DiagramCommandLinks.inFront),
      LINK(DiagramCommandLinks.hasInput), LINK(DiagramCommandLinks.hasInputOrOutput),
      LINK(DiagramCommandLinks.activate), LINK(DiagramCommandLinks.afterRun),
      LINK(DiagramCommandLinks.bringToFront), LINK(DiagramCommandLinks.hasChildWindows),
      LINK(DiagramCommandLinks.toolBarShown), LINK(DiagramCommandLinks.doToolBars),
      LINK(DiagramCommandLinks.modelRead), LINK(DiagramCommandLinks.undo),
      LINK(DiagramCommandLinks.deleteSelection), LINK(DiagramCommandLinks.selectAll),
      // diagram/DiagramRecords.h
      LINK(DiagramReadLinks.diagramRead), LINK(DiagramReadLinks.reportTextRead),
      LINK(DiagramReadLinks.reportTextToRecord),
      // diagram/DiagramSelection.h
      LINK(DiagramEditLinks.updateToolbarButtons), LINK(DiagramEditLinks.editTextItem),
      LINK(DiagramEditLinks.editObject),
      // diagram/DiagramTextDialog.h
      LINK(ShowDiagramStringsDlg),
      // diagram/DiagramUndo.h
      LINK(DiagramUndoLinks.copyDropDown), LINK(DiagramUndoLinks.showDropDown),
      LINK(DiagramUndoLinks.showTextBox),
      // diagram/HotAreaDialog.h
      LINK(DiagramWindowsRenumbered), LINK(ShowHotAreaDialog),
      // diagram/forms/DiagramFormEdit.h
      LINK(FitDiagramObjectControl),
      // equations/EquationsPrint.h
      LINK(EquationPrintSelectionLink),
      // equations/forms/EquationForm.h
      LINK(EquationUnitsList), LINK(EquationVariableInfo),
      // evaluator/ConstantsDialog.h
      LINK(ConstantsDialogLinks.run), LINK(ConstantsDialogLinks.newConstant),
      // evaluator/Evaluator.h
      LINK(EvaluatorLinks.parametricTableName), LINK(EvaluatorLinks.isSetInTableRun),
      LINK(EvaluatorLinks.builtinConstant), LINK(EvaluatorLinks.solveModuleUnit),
      // evaluator/FunctionInfo.h
      LINK(FunctionInfoLinks.run), LINK(FunctionInfoLinks.loadedLibraries),
      LINK(FunctionInfoLinks.loadedDLLFiles), LINK(FunctionInfoLinks.chooseAutoLoad),
      LINK(FunctionInfoLinks.applyAutoLoad), LINK(FunctionInfoLinks.showHelp),
      // evaluator/HelpWindow.h
      LINK(HelpWindowLinks.show),
      // evaluator/externals/ExternalCalls.h
      LINK(ExternalCallLinks.janaf), LINK(ExternalCallLinks.outsideFluid), LINK(ExternalCallLinks.errorsSilent),
      // plots/AlignDialog.h
      LINK(ShowAllignDlg),
      // plots/Animation.h
      LINK(PlotCopyToClip),
      // plots/HotWireDialog.h
      LINK(ShowHotWirePropDlg),
      // plots/PlotLineBoxDialogs.h
      LINK(ShowPlotLineDlg), LINK(ShowPlotBoxDlg),
      // plots/PlotObjectEditing.h
      LINK(PlotEditingLinks.ShowAlignDialog), LINK(PlotEditingLinks.ShowNewTextDialog),
      LINK(PlotEditingLinks.RubberBandMoved),
      // plots/PlotPictures.h
      LINK(Plot3DViewLink.renderView),
      // plots/PlotTextDialog.h
      LINK(ShowPlotTextDlg),
      // plots/PlotWindow.h
      LINK(PlotDiagramLink.deletePlotButtons), LINK(PlotDiagramLink.renumberPlotButtons),
      LINK(PlotDiagramLink.returnToDiagram), LINK(ShowPlotTabInformation),
      // plots/ScaleMinMaxDialog.h
      LINK(ShowScaleMinMax),
      // plotsetup/ContourSetup.h
      LINK(ShowContourSetup),
      // plotsetup/CurveFit.h
      LINK(ShowCurveFit), LINK(ShowCurveFitGuess), LINK(ShowCurveFitStats),
      // plotsetup/DeletePlotDialog.h
      LINK(ShowDeletePlotDlg),
      // plotsetup/ErrorBarDialog.h
      LINK(ShowErrorBarDlg),
      // plotsetup/LinearRegression.h
      LINK(ShowLinearRegression),
      // plotsetup/ModifyAxisDialog.h
      LINK(ShowModAxisDlg),
      // plotsetup/ModifyPlotDialog.h
      LINK(ShowModPlotDlg),
      // plotsetup/PlotSetupDialog.h
      LINK(ShowPlotSetup),
      // plotsetup/PropertyPlot.h
      LINK(ShowPropPlotDlg),
      // printing/PrintServices.h
      LINK(PreparePrintDevice),
      // report/LatexWriter.h
      LINK(LatexLinks.ReportPlainTextWithTags), LINK(LatexLinks.MakeDiagramJpg), LINK(LatexLinks.DiagramHasItems),
      LINK(LatexLinks.DiagramChosen), LINK(LatexLinks.SetDiagramChosen), LINK(LatexLinks.WritePlotJpg),
      // shell/AutoSave.h
      LINK(AutoSaveLinks.askForName), LINK(AutoSaveLinks.modalWindowOpen),
      // shell/FatalError.h
      LINK(FatalErrorLinks.saveModel), LINK(FatalErrorLinks.showBox), LINK(FatalErrorLinks.endProgram),
      // shell/PreferencesDialog.h
      LINK(PreferencesDialogLinks.resetResultDisplays), LINK(PreferencesDialogLinks.invalidateWindow),
      LINK(PreferencesDialogLinks.setTableFont), LINK(PreferencesDialogLinks.setEquationsFontInfo),
      LINK(PreferencesDialogLinks.setAutoSaveTimer), LINK(PreferencesDialogLinks.setSpeedbarVisible),
      LINK(PreferencesDialogLinks.showModal),
      // shell/RunningCopies.h
      LINK(AskAnotherCopy),
      // shell/Splash.h
      LINK(SplashLinks.distributableAboutLines),
      // shell/StandAlone.h
      LINK(StdAloneLinks.setApplicationTitle), LINK(StdAloneLinks.runSetupDialog),
      // shell/TextbookMenu.h
      LINK(TextbookLinks.showIndexDlg), LINK(TextbookLinks.showHelp), LINK(TextbookLinks.menusChanged),
      // shell/macros/MacroInterpreter.h
      LINK(MacroLinks.terminate), LINK(MacroLinks.resetWordApplication), LINK(MacroLinks.clock),
      // shell/macros/MacroWindow.h
      LINK(MacroWindowFormLinks.create), LINK(MacroWindowFormLinks.close),
      // shell/macros/MacroWindowCommands.h
      LINK(MacroWindowLinks.plotCount), LINK(MacroWindowLinks.plotCaption), LINK(MacroWindowLinks.showPlot),
      LINK(MacroWindowLinks.copyPlot), LINK(MacroWindowLinks.printers), LINK(MacroWindowLinks.selectPrinter),
      LINK(MacroWindowLinks.setLandscape), LINK(MacroWindowLinks.setCopies),
      // shell/macros/MacroWordCommands.h
      LINK(ShowWordDocument),
      // solver/GuardedEvaluate.h
      LINK(EquationEvaluator),
      // solver/NewtonSolver.h
      LINK(SolverRandom),
      // solver/SolverLinks.h
      LINK(SolverLinks.integrals.numberIntegrationVariables), LINK(SolverLinks.integrals.stepIntegral),
      LINK(SolverLinks.integrals.automaticStepSetting), LINK(SolverLinks.integralTable),
      LINK(SolverLinks.showDebugWindow),
      // solver/analysis/AnalysisDialogs.h
      LINK(AnalysisDialogLinks.solveTable), LINK(AnalysisDialogLinks.minMaxTable),
      LINK(AnalysisDialogLinks.uncertainty),
      // solver/analysis/TableRuns.h
      LINK(TableSolveLinks.askSaveAppend),
      // solver/forms/AnalysisForms.h
      LINK(AnalysisFormLinks.diagramHasInput), LINK(AnalysisFormLinks.openVariableInformation),
      // tables/TabInfoDialog.h
      LINK(TabInfoLinks.savePicture),
      // tables/TableDialogLinks.h
      LINK(TableDialogLinks.newTable), LINK(TableDialogLinks.newLookup), LINK(TableDialogLinks.insertRuns),
      LINK(TableDialogLinks.deleteTables), LINK(TableDialogLinks.alterValues), LINK(TableDialogLinks.insertCols),
      // tables/TableGrid.h
      LINK(TableGridDialogs.lookupPaste), LINK(TableGridDialogs.formatColumn), LINK(TableGridDialogs.alterValues),
      // tables/TablePrint.h
      LINK(TablePrintSelectionLink),
      // tables/TableStore.h
      LINK(TableStoreLinks.repaint), LINK(TableStoreLinks.created), LINK(TableStoreLinks.destroyed),
      LINK(TableStoreLinks.shown), LINK(TableStoreLinks.solveTable), LINK(TableStoreLinks.remapPlotColumns),
      // tables/UncertColumnWidths.h
      LINK(TableCellTextWidth),
      // units/DefaultInfoDialog.h
      LINK(DefaultInfoLinks.run),
      // units/RoutineUnitsDialog.h
      LINK(FuncProcUnitsLinks.run),
      // units/VarInfoFile.h
      LINK(VarInfoFileLinks.modelFileName),
      // varinfo/VarInfoWindow.h
      LINK(VarInfoLinks.diagramDropDowns), LINK(VarInfoLinks.runWindow), LINK(VarInfoLinks.formatVariable),
      LINK(VarInfoLinks.repaintWindow),
      // The registered views of the windows.
      TLinkState{"EquationsEditor()", &EquationsEditor() != &MemoryEditor()}, LINK(ChildWindows()),
      LINK(ResultWindows()), LINK(Calculator()), LINK(ReportWindow()), LINK(MacroEditor()),
  };
}

// Empty by design, and why.
const std::map<std::string, std::string>& EmptyByDesign() {
  // The key has to be the exact text LINK produces, including the parentheses of an entry like
  // "MacroEditor()"; a key spelled otherwise excuses nothing, and the link would be reported under
  // its real name. The reason is there for the reader, since the test looks at the key alone. The
  // map is static, so it is built at the first call and the reference handed out stays valid for
  // later ones.
  static const std::map<std::string, std::string> links = {
      {"LatexLinks.WritePlotJpg",
       "left empty, the report writes each plot through the plot pictures itself; a test puts a recorder in its place"},
      {"FitDiagramObjectControl",
       "the Diagram form's formatted-text boxes are drawn, not held as controls: there is nothing to keep in place"},
      {"MacroEditor()", "the Macro window registers its editor while it is open; at start none is"},
      {"StdAloneLinks.setApplicationTitle",
       "set by the start-up only around the start of a distributable program, whose title it changes"},
      {"PropertyLibraryLinks.resetLoadedFluidCount",
       "the property library keeps no count of loaded user fluids: there is nothing to reset"},
      {"CompilerLinks.clearPendingPropertyCall",
       "not needed: a property object joins the end of its statement's chain, so none is left pending"},
      {"DiagramReadLinks.diagramRead",
       "the Diagram window rebuilds its controls through DiagramCommandLinks.modelRead once the whole model is "
       "read"},
      {"FatalErrorLinks.endProgram", "left empty, the program ends at once; a test puts a recorder in its place"},
      {"TextbookLinks.showHelp",
       "left empty, the help window is asked for the file directly; a test puts a recorder in its place"},
      {"MacroLinks.resetWordApplication",
       "the interpreter forgets its own document directly; no outside word processor is driven"},
      {"MacroLinks.clock", "left empty, the system clock is read; a test puts a fixed clock in its place"},
  };
  return links;
}

using ProgramLinksTest = testing::WindowTest;

// Each link falls into one of four cases. Set and unlisted, or empty and listed, is as expected;
// the other two go into a list of their own. The outcome is judged after the loop, so a single run
// names every mismatch instead of stopping at the first.
TEST_F(ProgramLinksTest, TheProgramsInstallationSetsEveryLinkOfTheEngine) {
  Start();
  std::vector<std::string> empty, setAfterAll;
  for (const TLinkState& link : EngineLinks()) {
    // The name is converted to a std::string for the lookup, so the characters are compared and
    // not the addresses of two literals. In a map the count is 0 or 1.
    const bool byDesign = EmptyByDesign().count(link.name) > 0;
    // With SolverRandom left empty, for example, set is false and the table has no such key, so
    // "SolverRandom" is added here and appears in the failure message.
    if (!link.set && !byDesign) empty.push_back(link.name);
    // The reverse direction keeps the table of exceptions true. If start-up began to set
    // MacroLinks.clock, its name would land here and the test would fail until the entry is taken
    // out of EmptyByDesign().
    if (link.set && byDesign) setAfterAll.push_back(link.name);
  }
  // An expectation rather than an assertion, so the second list is still checked and printed when
  // this one is not empty. PrintToString writes the whole vector, giving all the names in one
  // message.
  EXPECT_TRUE(empty.empty()) << "links the program leaves empty: " << ::testing::PrintToString(empty);
  EXPECT_TRUE(setAfterAll.empty()) << "set, though listed as empty by design: "
                                   << ::testing::PrintToString(setAfterAll);
  // Failure injection of the safe file writer, for tests only (-1: off).
  EXPECT_LT(SimulatedWriteFailureAt, 0);
  // TSurfaceFit::RowAllocationFails belongs to one fit's request, not to the
  // program: only tests fill it in.
}

// The services a user answers are the toolkit's in the program; the tests
// answer them headless in their place.
TEST_F(ProgramLinksTest, TheProgramAnswersItsDialogsWithTheToolkit) {
  // The platform object lives on this test's stack while the program-wide Platform() is made to
  // refer to it. It therefore has to be replaced before the test body ends. The checks below are
  // all EXPECT, which carry on after a failure; an ASSERT would return early and skip the lines
  // that put the test services back.
  TQtPlatform qt;
  // One call has to do several things, and the checks after it take them in turn: make qt the
  // program's platform, put the toolkit's file dialogs and input boxes in place, and fill the two
  // callbacks held by qt itself.
  InstallToolkitServices(qt);
  EXPECT_EQ(&Platform(), &qt);
  // The accessor returns a reference to the base type, so its address is cast to the concrete
  // class. The cast gives null for an object of another class, which means a headless service
  // still in place fails the check.
  EXPECT_TRUE(dynamic_cast<TQtFileDialogs*>(&FileDialogs()));
  EXPECT_TRUE(dynamic_cast<TQtInputBoxes*>(&InputBoxes()));
  // These two checks ask whether the callbacks are filled and do not call them, so no calculation
  // and no help window is needed here.
  EXPECT_TRUE(qt.calculationRunning);
  EXPECT_TRUE(qt.showHelpTopic);
  // From here the installation is undone, so that later tests in the same process do not meet the
  // toolkit's dialogs, which would wait for a user.
  InstallFileDialogs(nullptr);
  InstallInputBoxes(nullptr);
  // The lower-case platform() is the fixture's own object, the one whose answers other tests
  // script, while the upper-case Platform() returns whatever is installed. After this line the
  // program no longer refers to qt, which is destroyed at the closing brace.
  InstallPlatform(&platform());
}

// The file dialogs a compile opens are the program's: a missing $INCLUDE file
// is looked for through the open dialog and read, and "?" of a lookup
// directive asks for its file.
TEST_F(ProgramLinksTest, TheCompileAsksForFilesThroughTheProgramsDialogs) {
  Start();
  {
    // The stream has a block of its own so that its destructor closes the file, and the text is on
    // disk before the compile comes to read it.
    std::ofstream found(folder / "found.txt");
    found << "b = 2\r\n";
  }
  platform().answers = {mrYes};  // browse for the missing file
  // The headless dialogs are shared by the whole program and work with two lists: answers is the
  // script of replies still to be given, shown is the record of the dialogs asked for. Both are
  // cleared, or leftovers of the start-up or of another test would upset the count and the replies
  // below.
  THeadlessFileDialogs& dialogs = HeadlessFileDialogs();
  dialogs.answers.clear();
  dialogs.shown.clear();
  // The only reply put in the script. The $INCLUDE uses it up, and the second half of the test
  // relies on that when its own dialog finds no reply left.
  dialogs.answers.push_back({true, folder / "found.txt"});
  // No missing.txt is written to the test's folder, so the compile has to ask. The value of a
  // depends on b, which is defined in found.txt alone; a correct a therefore proves that the
  // chosen file was read and not merely picked.
  Type("$INCLUDE missing.txt\na = b + 1");
  main->Solve1Click();
  // An assertion, because the lines below index shown[0] and must not be reached with an empty
  // record. The exact count also shows that the file was asked for once, not again at a later
  // stage of the solve.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_FALSE(dialogs.shown[0].Save);
  EXPECT_TRUE(dialogs.shown[0].FileMustExist);
  // The name from the directive is offered in the dialog, so the user sees which file is being
  // looked for.
  EXPECT_EQ(dialogs.shown[0].FileName, "missing.txt");
  EXPECT_EQ(dialogs.shown[0].FilterIndex, 1) << "a .TXT file: the first filter";
  // The path picked in the dialog has to appear in the text of the Equations window itself, so the
  // choice is visible there and not just used for this one compile.
  EXPECT_NE(EquationsEditor().Text().find(folder / "found.txt"), std::string::npos);
  // FindVariable is given a name and no program unit, so the unit meant has to be made current
  // first. Without this line the result would hang on whichever unit the solve left current.
  CurrentProgramUnit = MainProgramUnit();
  const int32_t a = FindVariable("a");
  // A found variable has an index above 0. The test stops here otherwise, since the next line uses
  // the index to reach the variable's record.
  ASSERT_GT(a, 0);
  // The file gives b = 2, so a = 2 + 1 = 3.
  EXPECT_EQ(MainProgramUnit()->Var(a).Value, 3);

  // The record of the $INCLUDE dialog is dropped so that the count below starts from zero and
  // shown[0] is the lookup dialog.
  dialogs.shown.clear();
  // The window is emptied so that the $INCLUDE of the first half plays no part in the second
  // compile.
  EquationsEditor().ClearText();
  Type("$OPENLOOKUP ? T$\nx = 1");
  main->CheckFormat1Click();  // the dialog is cancelled: the script is used up
  // Checking the equations is enough to bring up the dialog; no solve is asked for. What the
  // cancelled directive does to the compile is not examined here, only how the file was asked for.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].Title, "Open Lookup File");
  EXPECT_TRUE(dialogs.shown[0].FileMustExist);
}

// $TABSTOPS sets the tab stops of the Equations window.
TEST_F(ProgramLinksTest, TabStopsSetByADirectiveReachTheEquationsWindow) {
  Start();
  Type("$TABSTOPS 1 2 in\nx = 1");
  main->CheckFormat1Click();
  // The stops are read from the document's default text option, which holds for the whole document
  // and not for a single paragraph, so this is the place where the effect of the directive on the
  // window shows.
  const QList<QTextOption::Tab> tabs = editor()->document()->defaultTextOption().tabs();
  // Guards the two index accesses below. More than two stops are allowed, because only the first
  // two come from the directive as typed.
  ASSERT_GE(tabs.size(), 2);
  // The directive gives its stops in inches and the editor holds them in pixels. At 96 pixels to
  // the inch the stops 1 and 2 belong at 96 and 192; the tolerance of one pixel leaves room for
  // rounding.
  EXPECT_NEAR(tabs[0].position, ScreenPixelsPerInch(), 1);
  EXPECT_NEAR(tabs[1].position, 2 * ScreenPixelsPerInch(), 1);
}

// The Solution window's caption of a failed solve goes once a compile succeeds.
TEST_F(ProgramLinksTest, ACleanCompileGivesTheSolutionWindowItsCaptionBack) {
  Start();
  // No real x has a negative square, so this solve is bound to fail whatever the guess value is.
  Type("x^2 = -4");
  main->Solve1Click();
  // The window is used through the returned pointer from here on, so the test has to stop if the
  // failed solve brought none up.
  ASSERT_NE(SolutionWindow(), nullptr);
  // Makes sure of the starting point. If the caption were still "Solution" after the failure, the
  // last check would pass without anything having been put back.
  ASSERT_NE(SolutionWindow()->Caption, "Solution") << "a failed solve shows its last iteration values";
  EquationsEditor().ClearText();
  Type("x = 2");
  // The equations are checked and not solved, so a caption that changes now was put back by the
  // compile and not by new results arriving in the window.
  main->CheckFormat1Click();
  EXPECT_EQ(SolutionWindow()->Caption, "Solution");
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
//   DiagramInputsInModel     QueueDiagramInputs at every compile: set while the Diagram's
//                            inputs are part of it (the check summary counts them)

}  // namespace
}  // namespace ombrel
