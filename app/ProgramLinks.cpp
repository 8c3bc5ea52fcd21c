#include "app/ProgramLinks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>

#include <string>

#include "app/MacroLinks.h"
#include "compiler/CompileDriver.h"
#include "compiler/Directives.h"
#include "compiler/SourceReader.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramRecords.h"
#include "equations/forms/EquationForm.h"
#include "equations/forms/InsertArrayDlg.h"
#include "evaluator/forms/ConstantsForm.h"
#include "evaluator/forms/FuncInfoForm.h"
#include "files/Distributable.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "platform/qt/GForm.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtInputBox.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "plotsetup/PropertyPlot.h"
#include "plotsetup/forms/ContourSetupForm.h"
#include "plotsetup/forms/CurveFitForm.h"
#include "plotsetup/forms/LinearRegressionForm.h"
#include "plotsetup/forms/PlotModifyForms.h"
#include "plotsetup/forms/PlotSetupForm.h"
#include "plotsetup/forms/PropPlotForm.h"
#include "plots/PlotRecords.h"
#include "plots/PlotWindow.h"
#include "plots/forms/PlotTextForm.h"
#include "printing/forms/PrintCommands.h"
#include "report/LatexWriter.h"
#include "report/ReportFields.h"
#include "report/forms/MakeLatexDlg.h"
#include "results/SolutionWindow.h"
#include "shell/FatalError.h"
#include "shell/LibraryCommands.h"
#include "shell/MainWindow.h"
#include "shell/PreferencesDialog.h"
#include "shell/RunningCopies.h"
#include "shell/Splash.h"
#include "shell/TextbookMenu.h"
#include "shell/forms/AboutBox.h"
#include "shell/forms/FileDialogs.h"
#include "shell/forms/IndexDlg.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/PreferencesDlg.h"
#include "shell/forms/SaveAppendDlg.h"
#include "shell/forms/Speedbar.h"
#include "shell/forms/WarnMultCopy.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/forms/MacroWindowForm.h"
#include "shell/macros/forms/WordDocumentForm.h"
#include "solver/analysis/TableRuns.h"
#include "solver/forms/AnalysisForms.h"
#include "tables/TabInfoDialog.h"
#include "tables/TableHeaders.h"
#include "tables/TableStore.h"
#include "tables/UncertColumnWidths.h"
#include "tables/forms/TableDialogs.h"
#include "tables/forms/TableForm.h"
#include "units/forms/DefaultInfoForm.h"
#include "units/forms/FuncProcUnitsForm.h"
#include "units/forms/NewConstForm.h"
#include "varinfo/VarInfoWindow.h"
#include "varinfo/forms/VarInfoForm.h"
#include "core/forms/ConvertInfoForm.h"

namespace ombrel {

namespace {

// The engine's questions and boxes that need no window of the program.
void LinkProgramBoxes() {
  AskAnotherCopy = TWarnMultCopy::Ask;
  InstallSaveAppendDialog();
  MacroLinks.terminate = [] { QCoreApplication::quit(); };
  FatalErrorLinks.showBox = [](const std::string& caption, const std::string& text) {
    QString body = QtFromWin1252(text);
    body.replace('\r', '\n');
    QMessageBox::critical(nullptr, QtFromWin1252(caption), body.trimmed());
  };
}

// The file dialogs a compile opens: "?" in place of a file name in the
// lookup and import directives, and a missing $INCLUDE file.
bool ChooseFile(TFileDialogRec& dialog, std::string& chosen) {
  if (!FileDialogs().Run(dialog)) return false;
  chosen = dialog.FileName;
  return true;
}

bool ChooseDirectiveFile(const TFileDialogRequest& request, std::string& chosen) {
  TFileDialogRec dialog;
  dialog.Save = request.Save;
  dialog.Title = request.Title;
  dialog.Filter = request.Filter;
  dialog.FileName = request.FileName;
  dialog.DefaultExt = request.DefaultExtension;
  dialog.OverwritePrompt = request.Save;
  dialog.FileMustExist = !request.Save;
  return ChooseFile(dialog, chosen);
}

bool BrowseForIncludeFile(const std::string& name, const std::string& filter, int32_t filterIndex,
                          std::string& chosen) {
  TFileDialogRec dialog;
  dialog.Filter = filter;
  dialog.FilterIndex = filterIndex;
  dialog.FileName = name;
  dialog.FileMustExist = true;
  return ChooseFile(dialog, chosen);
}

void LinkCompileWindows() {
  DirectiveLinks.chooseFile = ChooseDirectiveFile;
  IncludeLinks.browseForFile = BrowseForIncludeFile;
  CompileDriverLinks.resetSolutionCaption = [] {
    if (TResultWindowsLink* results = ResultWindows()) results->SetSolutionCaption("Solution");
  };
}

// Print, the LaTeX report and the array dialog of the Edit menu.
void LinkPrintCommands(TKUV_DForm& frame) {
  TKUV_DForm* f = &frame;
  frame.SetCommand("Print1", [f] { Print1Click(f, [] { return ModelFileName; }); });
  frame.SetCommand("PrintSetup1", [f] { PrintSetup1Click(f); });
  frame.SetCommand("CreateLaTeXPDFReport1", [f] { CreateLaTEXreport1Click(f); });
  frame.SetCommand("InsertModifyArray1", [f] { TInsertArrayDlg::Run(f); });
  InstallPrintCommands(f, [] { return ModelFileName; });
}

// A plot tab's right click opens the tab dialog the tables use, with its
// plot-only parts: the animation group and Save.
void LinkPlotTabInformation() {
  ShowPlotTabInformation = [](TPlotTabInformation& info) {
    TTabInfoDlg d;
    d.IsPlot = true;
    d.AnimationState = info.AnimationMode;
    d.SpeedPosition = info.AnimationSpeed;
    d.PictureFileName = info.PictureFileName;
    d.ThreeDPlot = info.ThreeD;
    d.Caption = info.Caption;
    d.TitleEdit = info.Title;
    d.DescriptionEdit = info.Description;
    d.SpinPos = info.Position;
    d.SpinPosMax = info.Positions;
    d.SpinPosEnabled = info.Positions > 1;
    d.doPrintCB = info.PrintDescription;
    d.FillColor = static_cast<int32_t>(info.TabColor);
    d.FormCreate();
    d.FormActivate();
    const int32_t result = RunTabInfoForm(d);
    d.FormDestroy();
    info.Result = result == mrOK                ? TPlotTabInformation::OK
                  : result == kTabInfoDuplicate ? TPlotTabInformation::Duplicate
                  : result == kTabInfoDelete    ? TPlotTabInformation::Delete
                                                : TPlotTabInformation::Cancel;
    if (info.Result != TPlotTabInformation::OK) return;
    info.Title = d.TitleEdit;
    info.Description = d.DescriptionEdit;
    info.PrintDescription = d.doPrintCB;
    info.TabColor = static_cast<uint32_t>(d.FillColor);
    info.Position = d.SpinPos;
    info.AnimationMode = d.AnimationState;
    info.AnimationSpeed = static_cast<int16_t>(d.SpeedPosition);
  };
}


// The Preferences dialog on screen, and what its OK redraws.
void LinkPreferencesDialog(TKUV_DForm& programFrame, TSpeedbarForm& speedbar) {
  // The links are plain functions: they reach the frame and the bar through these.
  static TKUV_DForm* frame = nullptr;
  static TSpeedbarForm* bar = nullptr;
  frame = &programFrame;
  bar = &speedbar;
  TPreferencesDialogLinks& links = PreferencesDialogLinks;
  links.showModal = [](TPreferencesDlg& dialog) { return TPreferencesDlgForm::Run(dialog, frame); };
  links.resetResultDisplays = [] {
    if (TSolutionWindow* solution = SolutionWindow()) solution->ResetDisplay();
    if (TGForm* residuals = frame ? frame->ChildWindow(cwResiduals) : nullptr) residuals->update();
  };
  links.invalidateWindow = [](int32_t slot) {
    TGForm* form = frame ? frame->ChildWindow(slot) : nullptr;
    if (!form) return;
    form->update();
    if (QWidget* content = form->widget()) content->update();
  };
  VarInfoLinks.repaintWindow = links.invalidateWindow;
  links.setTableFont = [](int32_t slot) {
    if (auto* table = dynamic_cast<TTableForm*>(frame ? frame->ChildWindow(slot) : nullptr)) {
      table->SetFont();
      table->Refresh();
    }
  };
  links.setSpeedbarVisible = [](bool visible) {
    if (bar) bar->setVisible(visible && !DistributableMode);
  };
  // The Equations window is made after the links: it is looked up when asked for.
  links.setEquationsFontInfo = [] {
    if (auto* equations = dynamic_cast<TEquationForm*>(frame ? frame->ChildWindow(cwEquations) : nullptr))
      equations->SetFontInfo();
  };
  // $TABSTOPS changes the tab stops of the preferences, which the font information carries.
  DirectiveLinks.tabStopsChanged = links.setEquationsFontInfo;
}

// Load Library, Load Textbook, the textbook menus, the About box, and what the
// LaTeX report and the model file take from the Diagram and Report windows.
void LinkTextbookMenus(TKUV_DForm& programFrame) {
  TKUV_DForm* frame = &programFrame;
  TKUV_D& main = frame->Engine();
  frame->SetCommand("LoadLibrary1", [] { LoadLibrary1Click(); });
  frame->SetCommand("AboutKUV1", [frame] {
    // On top of every window and centred on the screen, as at start.
    TAboutBoxForm about(frame->Engine(), nullptr);
    about.WaitEvent();
  });
  frame->SetCommand("LoadTextbook1", [&main] { LoadTextbook1Click(main); });
  frame->SetTagCommand(kTextbookGroupItem, [&main](int32_t tag) { TextBookItemClick(main, tag); });
  frame->SetTagCommand(kTextbookHelpItem, [](int32_t) { doTextBookHelp(); });
  TextbookLinks.showIndexDlg = [frame](TIndexDlg& dialog) { return TIndexDlgForm::Run(dialog, frame); };
  TextbookLinks.menusChanged = [frame] { frame->MenusChanged(); };
  SplashLinks.distributableAboutLines = [] { return StdAloneInfo.Splash; };
  // The LaTeX report's figure of the main diagram; its colour follows the pictures' setting.
  LatexLinks.MakeDiagramJpg = [](const std::string& path, int32_t quality, bool) {
    return DiagramLinks.makeJpg && DiagramLinks.makeJpg(path, quality);
  };
  LatexLinks.DiagramHasItems = [] { return !Diagram.TextItems.empty() || !Diagram.DrawObjects.empty(); };
  LatexLinks.DiagramChosen = [] { return Diagram.Main.ChosenForPrinting; };
  LatexLinks.SetDiagramChosen = [](bool on) { Diagram.Main.ChosenForPrinting = on; };
  // The model file carries the Report window's text in the diagram's records.
  DiagramReadLinks.reportTextRead = [] { LoadReportRtf(Diagram.ReportText.Rtf); };
  DiagramReadLinks.reportTextToRecord = [] { Diagram.ReportText.Rtf = ReportRtf(); };
  LatexLinks.ReportPlainTextWithTags = [] {
    TReportEdit& report = TypedReport();
    report.UpdateKUVInfo();
    std::string text;
    for (char c : report.Document.PlainText(true)) {
      if (c == '\n' || c == '\v') text += "\r\n";
      else text += c;
    }
    return text;
  };
  InstallTextbookLinks();
}

// The plot set-up, fit, plot edit and property plot dialogs.
void LinkPlotWindows(TKUV_DForm& frame) {
  LinkPlotTabInformation();
  LinkPlotSetupDialogs(&frame);
  LinkLinearRegressionDialog(&frame);
  frame.SetCommand("LinearRegression1", [] { LinearRegressionCommand(); });
  LinkCurveFitDialogs(&frame);
  frame.SetCommand("CurveFit1", [] {
    if (MainWindow && MainWindow->SelectPlot()) CurveFitCommand();
  });
  LinkPlotDialogs(&frame);
  LinkPlotModifyDialogs(&frame);
  LinkPropPlotDialog(&frame);
  InstallPropertyPlotHooks();
  LinkContourSetupDialogs(&frame);
}

// The information dialogs of the Options menu: constants, functions, units.
void LinkInformationDialogs(TKUV_DForm& frame) {
  LinkConstantsDialog(&frame);
  LinkFunctionInfoDialog(&frame);
  InstallFunctionInfoLinks();
  LinkNewConstantDialog(&frame);
  LinkDefaultInfoDialog(&frame);
  LinkFuncProcUnitsDialog(&frame);
  TKUV_DForm* f = &frame;
  UnitListingLinks.run = [f] { RunConvertInfoDialog(f); };
}

}  // namespace

void InstallProgramLinks(TKUV_DForm& frame, TSpeedbarForm& speedbar) {
  LinkProgramBoxes();
  InstallMacroWindowForm(frame);
  InstallWordDocumentWindow();
  LinkMacroWindows();
  LinkCompileWindows();
  LinkPrintCommands(frame);
  // The grid's font, bold being the widest style a cell takes.
  TableCellTextWidth = [](const std::string& text) {
    static const QFontMetrics metrics(QtFontOf(TableFont("Arial", 10, true)));
    return static_cast<int32_t>(metrics.horizontalAdvance(QtFromWin1252(text)));
  };
  LinkPlotWindows(frame);
  LinkTableWindows(frame);
  // Curves drawn from a Lookup or Arrays table follow its moved columns.
  TableStoreLinks.remapPlotColumns = RemapPlotColumns;
  LinkAnalysisWindows(&frame);
  InstallTableRunLinks();
  // Solve Table offers the Diagram's inputs while the Diagram window has some.
  AnalysisFormLinks.diagramHasInput = [] { return DiagramCommandLinks.hasInput && DiagramCommandLinks.hasInput(); };
  LinkVarInfoWindows(&frame);
  LinkInformationDialogs(frame);
  LinkPreferencesDialog(frame, speedbar);
  LinkTextbookMenus(frame);
}

void InstallToolkitServices(TQtPlatform& platform) {
  platform.calculationRunning = [] { return MainWindow && MainWindow->Calculating; };
  platform.showHelpTopic = [](int32_t context) {
    if (MainWindow) MainWindow->ShowHelp(context);
  };
  InstallPlatform(&platform);
  static TQtFileDialogs fileDialogs;
  InstallFileDialogs(&fileDialogs);
  static TQtInputBoxes inputBoxes;
  InstallInputBoxes(&inputBoxes);
}

}  // namespace ombrel
