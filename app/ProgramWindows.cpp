/*
 * Builds the program's windows and ties the engine's link records to them. CreateMainWindow makes
 * the frame and the speedbar and has to run first; CreateChildWindows then makes the Equations
 * window and the others, and stores the functions by which commands, printing and dialogs reach
 * them. Many of those functions hold the frame's or this object's address, so the destructor
 * empties a number of link records before the windows go. The splash methods and
 * ShowEquationsWindow work on what these two steps made, and StartupDone ends the frame's busy
 * state. InstallWindowLinks sets the links that need no window, and expects a platform to be
 * installed already.
 */
#include "app/ProgramWindows.h"
#include "app/MacroLinks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <clocale>
#include <functional>

#include "compiler/forms/CompilingForm.h"
#include "core/forms/ConvertInfoForm.h"
#include "core/DisplayFonts.h"
#include "core/ProgramState.h"
#include "equations/forms/EquationForm.h"
#include "equations/forms/FormattedForm.h"
#include "report/forms/ReportForm.h"
#include "equations/forms/InsertArrayDlg.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "equations/forms/SearchDialogs.h"
#include "evaluator/forms/AddHelpDlg.h"
#include "evaluator/forms/ConstantsForm.h"
#include "evaluator/forms/FuncInfoForm.h"
#include "results/SolutionWindow.h"
#include "results/forms/ResultForms.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtInputBox.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "tables/TableHeaders.h"
#include "tables/UncertColumnWidths.h"
#include "plots/forms/PlotForm.h"
#include "plotsetup/forms/CurveFitForm.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramRecords.h"
#include "diagram/forms/DiagramForm.h"
#include "plotsetup/forms/LinearRegressionForm.h"
#include "plotsetup/forms/PlotModifyForms.h"
#include "plotsetup/forms/ContourSetupForm.h"
#include "plotsetup/forms/PlotSetupForm.h"
#include "plots/forms/PlotTextForm.h"
#include "plotsetup/forms/PropPlotForm.h"
#include "printing/forms/PrintCommands.h"
#include "report/forms/MakeLatexDlg.h"
#include "report/LatexWriter.h"
#include "report/ReportFields.h"
#include "printing/PrintJob.h"
#include "equations/EquationsPrint.h"
#include "equations/EditorRules.h"
#include "core/Preferences.h"
#include "files/Distributable.h"
#include "files/ModelFiles.h"
#include "shell/FatalError.h"
#include "shell/RunningCopies.h"
#include "shell/forms/CalculatorForm.h"
#include "shell/forms/FileDialogs.h"
#include "shell/PreferencesDialog.h"
#include "platform/qt/GForm.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/PreferencesDlg.h"
#include "compiler/UserLibraryFolders.h"
#include "shell/LibraryCommands.h"
#include "shell/TextbookMenu.h"
#include "shell/Splash.h"
#include "shell/forms/AboutBox.h"
#include "shell/forms/IndexDlg.h"
#include "shell/forms/SaveAppendDlg.h"
#include "shell/forms/Speedbar.h"
#include "shell/forms/WarnMultCopy.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/forms/MacroWindowForm.h"
#include "shell/macros/forms/WordDocumentForm.h"
#include "solver/forms/AnalysisForms.h"
#include "tables/TabInfoDialog.h"
#include "tables/forms/TableDialogs.h"
#include "tables/forms/TableForm.h"
#include "units/forms/DefaultInfoForm.h"
#include "units/forms/FuncProcUnitsForm.h"
#include "units/forms/NewConstForm.h"
#include "varinfo/forms/VarInfoForm.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt takes every category of the user's locale; the engine's number texts
  // (printf, strtod) must keep the point. The user's separator is read apart.
  std::setlocale(LC_NUMERIC, "C");
}

// Qt delivers events through this method, so an exception thrown in an event handler is caught
// here before it can unwind through Qt's event loop, which does not support that. Should
// HandleFatalError return, true reports the event as handled.
bool TProgramApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleFatalError(kFatalExitStatus);
    return true;
  }
}

TProgramWindows::TProgramWindows() = default;

TProgramWindows::~TProgramWindows() {
  // Assigning a fresh record drops the functions stored in it, among them those that captured the
  // frame's address, while the frame still exists.
  PreferencesDialogLinks = TPreferencesDialogLinks();
  TextbookLinks = TTextbookLinks();
  UserLibraryLinks = TUserLibraryLinks();
  UnitListingLinks = TUnitListingLinks();
  ConstantsDialogLinks = TConstantsDialogLinks();
  FunctionInfoLinks = TFunctionInfoLinks();
  DefaultInfoLinks = TDefaultInfoLinks();
  FuncProcUnitsLinks = TFuncProcUnitsLinks();
  ShowPlotTabInformation = nullptr;
  // The registration is withdrawn before the calculator it points to is destroyed.
  RegisterCalculator(nullptr);
  calculator_.reset();
  compiling_.reset();
  splash_.reset();
  // The child windows belong to the frame's area and go with it.
  equations_ = nullptr;
  // The frame goes after the calculator, which was made with a pointer to it.
  frame_.reset();
}

// The program's icon: a page with an equals sign, drawn here so that no
// toolkit logo stands in for it.
QIcon ProgramIcon() {
  QPixmap page(32, 32);
  // A new pixmap has undefined contents, so it is cleared before the page is drawn on it.
  page.fill(Qt::transparent);
  QPainter p(&page);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::white);
  p.drawRect(5, 2, 21, 27);
  // The bars are 3 pixels thick and 6 apart, which leaves a gap as wide as a bar. They run from 10
  // to 21 on a page from 5 to 26, so both side margins are 5.
  p.setPen(QPen(QColor(0, 0, 160), 3));
  p.drawLine(10, 13, 21, 13);
  p.drawLine(10, 19, 21, 19);
  return QIcon(page);
}

namespace {

// Keeps a window filling an area as the area is sized (a window manager sizes
// the frame only once it is shown) until the user takes the window's frame
// or the program places it elsewhere. A height cut to whole text lines is cut
// again by `fit`.
class TFillUntilChanged : public QObject {
 public:
  // The window is the parent, so this object goes with it if Stop has not ended it sooner. Fill
  // comes first because eventFilter compares the window with the geometry it records.
  TFillUntilChanged(QWidget* area, QWidget* window, std::function<void()> fit)
      : QObject(window), area_(area), window_(window), fit_(std::move(fit)) {
    Fill();
    area_->installEventFilter(this);
    window_->installEventFilter(this);
  }

 protected:
  // It only watches: false lets each event go on to its receiver. A press accepted by a widget
  // inside the window is not seen here, so typing and clicking in the text do not end the filling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress)) {
      Stop();
    } else if (watched == area_ && type == QEvent::Resize) {
      const QRect now = window_->geometry();
      // The area already has its new size here, while filled_ still holds the last fill. A smaller
      // height is allowed because `fit` makes one: after a fill of 800 by 600, a window of 800 by
      // 588 at the same corner still follows the area. A moved corner, another width or a height
      // above 600 ends it.
      if (now.topLeft() != filled_.topLeft() || now.width() != filled_.width() || now.height() > filled_.height()) {
        Stop();
      } else {
        // Noted before Fill, which overwrites both the window's height and filled_.
        const bool cut = now.height() != filled_.height();
        Fill();
        if (cut && fit_) fit_();
      }
    }
    return false;
  }

 private:
  void Fill() {
    // The position is relative to the area, so its corner is (0, 0).
    filled_ = QRect(QPoint(0, 0), area_->size());
    window_->setGeometry(filled_);
  }
  void Stop() {
    // Both filters are removed at once so that no further event arrives. The deletion waits for
    // the event loop because Stop is called from this object's own eventFilter.
    area_->removeEventFilter(this);
    window_->removeEventFilter(this);
    deleteLater();
  }
  QWidget* area_;
  QWidget* window_;
  std::function<void()> fit_;
  QRect filled_;
};

}  // namespace

void TProgramWindows::CreateMainWindow(TKUV_D& main) {
  // The display fonts are measured on this screen.
  static TQtScreenFonts screenFonts;
  // The fonts object is static because its address is registered and has to stay valid after this
  // method returns.
  RegisterScreenFonts(&screenFonts);
  QApplication::setWindowIcon(ProgramIcon());
  frame_ = std::make_unique<TKUV_DForm>(main);
  // The frame stays busy through the rest of the start, until StartupDone.
  frame_->SetBusy(true);
  CreateSpeedbar();
  InstallMacroWindowForm(*frame_);
  InstallWordDocumentWindow();
}

// Stores the functions behind the library and textbook commands, the LaTeX report and the report
// text of the model file. They outlive this call, so they hold the frame's pointer by value.
void TProgramWindows::LinkTextbookMenus() {
  TKUV_DForm* frame = frame_.get();
  TKUV_D& main = frame->Engine();
  frame->SetCommand("LoadLibrary1", [] { LoadLibrary1Click(); });
  frame->SetCommand("AboutKUV1", [frame] {
    // On top of every window and centred on the screen, as at start.
    TAboutBoxForm about(frame->Engine(), nullptr);
    about.WaitEvent();
  });
  // `main` is itself a reference, so capturing it by reference binds to the engine and not to a
  // local that ends with this method.
  frame->SetCommand("LoadTextbook1", [&main] { LoadTextbook1Click(main); });
  frame->SetTagCommand(kTextbookGroupItem, [&main](int32_t tag) { TextBookItemClick(main, tag); });
  frame->SetTagCommand(kTextbookHelpItem, [](int32_t) { doTextBookHelp(); });
  TextbookLinks.showIndexDlg = [frame](TIndexDlg& dialog) { return TIndexDlgForm::Run(dialog, frame); };
  TextbookLinks.menusChanged = [frame] { frame->MenusChanged(); };
  SplashLinks.distributableAboutLines = [] { return StdAloneInfo.Splash; };
  // The LaTeX report's figure of the main diagram; its colour follows the pictures' setting.
  LatexLinks.MakeDiagramJpg = [](const std::string& path, int32_t quality, bool) {
    // The result is false when no makeJpg is set.
    return DiagramLinks.makeJpg && DiagramLinks.makeJpg(path, quality);
  };
  LatexLinks.DiagramHasItems = [] { return !Diagram.TextItems.empty() || !Diagram.DrawObjects.empty(); };
  LatexLinks.DiagramChosen = [] { return Diagram.Main.ChosenForPrinting; };
  LatexLinks.SetDiagramChosen = [](bool on) { Diagram.Main.ChosenForPrinting = on; };
  // The model file carries the Report window's text in the diagram's records.
  DiagramReadLinks.reportTextRead = [] { LoadReportRtf(Diagram.ReportText.Rtf); };
  // The opposite direction of reportTextRead: the window's text is copied into the record.
  DiagramReadLinks.reportTextToRecord = [] { Diagram.ReportText.Rtf = ReportRtf(); };
  LatexLinks.ReportPlainTextWithTags = [] {
    TReportEdit& report = TypedReport();
    report.UpdateKUVInfo();
    std::string text;
    for (char c : report.Document.PlainText(true)) {
      // Line feeds and vertical tabs both become a carriage return and line feed: "a\vb\n" gives
      // "a\r\nb\r\n".
      if (c == '\n' || c == '\v') text += "\r\n";
      else text += c;
    }
    return text;
  };
  InstallTextbookLinks();
}

// Joins the bar and the frame in both directions. Clicks run through the frame's commands, and the
// frame reports idle passes and menu changes back; the bar's state turns each report into what
// Show displays.
void TProgramWindows::CreateSpeedbar() {
  TKUV_DForm* frame = frame_.get();
  speedbar_ = new TSpeedbarForm(frame);
  // The frame becomes the bar's parent here, so speedbar_ is a plain pointer that is not deleted
  // separately.
  frame->addToolBar(Qt::TopToolBarArea, speedbar_);
  TSpeedbarForm* bar = speedbar_;
  TSpeedbarState& state = bar->State();
  state.hasCommand = [frame](const std::string& name) { return frame->HasCommand(name); };
  state.runCommand = [frame](const std::string& name) { frame->RunCommand(name); };
  bar->runClick = [frame](const std::function<void()>& click) { frame->RunGuarded(click); };
  frame->idleApplied = [bar](const TIdleOutput& out) {
    // The active window and the mode are read at each idle pass, not when the link is made.
    bar->Show(bar->State().ApplyIdle(out, ActiveChildWindow, DistributableMode));
  };
  frame->menuApplied = [bar, frame](const std::string& name) {
    bar->Show(bar->State().ApplyMenu(name, frame->Engine().Menu, ActiveChildWindow));
  };
}

void TProgramWindows::SetApplicationTitle(const std::string& title) {
  // On a platform that is not a TQtPlatform the cast gives null and the title is dropped.
  if (auto* qt = dynamic_cast<TQtPlatform*>(&Platform())) qt->applicationTitle = QtFromWin1252(title);
}

// The order matters. The Equations window comes first because the print part, the hover hint, the
// preferences links and the fitting function take its pointer. The frame and the speedbar have to
// exist already.
void TProgramWindows::CreateChildWindows() {
  equations_ = new TEquationForm(frame_->MdiArea());
  frame_->SetChildWindow(cwEquations, equations_);
  find_ = new TFindDialog(frame_.get());
  replace_ = new TReplaceDialog(frame_.get());
  frame_->SetSearchDialogs(find_, replace_);
  compiling_ = std::make_unique<TCompilingForm>();
  calculator_ = std::make_unique<TCalculatorWindowLink>(frame_.get());
  RegisterCalculator(calculator_.get());
  // Fonts created earlier are kept, but they are measured in either case.
  if (!DisplayFonts[1]) CreateDisplayFonts();
  MeasureDisplayFont();
  CreateResultWindows(*frame_);
  CreateFormattedWindow(*frame_);
  CreateReportWindow(*frame_);
  TPrintPart equationsPart;
  equationsPart.Exists = [] { return true; };
  // The pointer is tested because the destructor sets it to null.
  equationsPart.Showing = [this] { return equations_ && equations_->Shown; };
  equationsPart.Print = [this](int32_t) {
    std::vector<std::string> lines;
    const std::string text = equations_->Editor->Text();
    size_t from = 0;
    // The test is <=, so text after the last line feed counts as a line even when empty: "a\r\nb"
    // gives "a" and "b", "a\n" gives "a" and "", and an empty text gives one empty line.
    while (from <= text.size()) {
      size_t end = text.find('\n', from);
      // The last line ends at the text's end; `from` then becomes size + 1, which stops the loop.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(from, end - from);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      from = end + 1;
    }
    TTabPixels tabs{};
    ComputeTabPixels(Preferences.TabStops, tabs);
    PrintEquationsText(lines, tabs, ScreenPixelsPerInch());
  };
  RegisterPrintPart(pkEquations, equationsPart);
  // The file name is passed as a function, so it is read when the command needs it and follows a
  // change of model.
  frame_->SetCommand("Print1", [this] { Print1Click(frame_.get(), [] { return ModelFileName; }); });
  frame_->SetCommand("PrintSetup1", [this] { PrintSetup1Click(frame_.get()); });
  frame_->SetCommand("CreateLaTeXPDFReport1", [this] { CreateLaTEXreport1Click(frame_.get()); });
  frame_->SetCommand("InsertModifyArray1", [this] { TInsertArrayDlg::Run(frame_.get()); });
  InstallPrintCommands(frame_.get(), [] { return ModelFileName; });
  LinkMacroWindows();
  // The grid's font, bold being the widest style a cell takes.
  TableCellTextWidth = [](const std::string& text) {
    // The metrics are made at the first call and kept, so measuring many cells does not build the
    // font each time.
    static const QFontMetrics metrics(QtFontOf(TableFont("Arial", 10, true)));
    return static_cast<int32_t>(metrics.horizontalAdvance(QtFromWin1252(text)));
  };
  CreateHelpWindow(frame_.get());
  // Made hidden at start: every model reaches its plots through it.
  CreatePlotWindow(*frame_);
  LinkPlotTabInformation();
  CreateDiagramWindow(*frame_);
  LinkPlotSetupDialogs(frame_.get());
  LinkLinearRegressionDialog(frame_.get());
  frame_->SetCommand("LinearRegression1", [] { LinearRegressionCommand(); });
  LinkCurveFitDialogs(frame_.get());
  frame_->SetCommand("CurveFit1", [] {
    // The fit starts only if SelectPlot succeeds; MainWindow is tested first as it may be null.
    if (MainWindow && MainWindow->SelectPlot()) CurveFitCommand();
  });
  LinkPlotDialogs(frame_.get());
  LinkPlotModifyDialogs(frame_.get());
  LinkPropPlotDialog(frame_.get());
  InstallPropertyPlotHooks();
  LinkContourSetupDialogs(frame_.get());
  LinkTableWindows(*frame_);
  LinkAnalysisWindows(frame_.get());
  LinkVarInfoWindows(frame_.get());
  LinkConstantsDialog(frame_.get());
  LinkFunctionInfoDialog(frame_.get());
  LinkNewConstantDialog(frame_.get());
  LinkDefaultInfoDialog(frame_.get());
  LinkFuncProcUnitsDialog(frame_.get());
  UnitListingLinks.run = [this] { RunConvertInfoDialog(frame_.get()); };
  TEquationForm* eq = equations_;
  frame_->editorHasSelection = [eq] { return eq->Editor->textCursor().hasSelection(); };
  frame_->updateHoverHint = [eq](THoverHintState& hint) {
    TOwnerDrawMemo& editor = *eq->Editor;
    const int32_t length = editor.SelLength();
    // A name is at most 30 characters: a long selection holds none to look up.
    if (length <= 0 || length > 255) {
      hint.HintOn = false;
      hint.Hint.clear();
    } else {
      UpdateHoverHint(hint, editor.SelText(), editor.SelStart(), editor.CharAtMouse(), Platform().TickCount());
    }
    // Called on both paths, so the window is told of a withdrawn hint as well as of a new one.
    eq->ShowHoverHint(hint.HintOn, hint.Hint);
  };
  // This copies equations_ and speedbar_ into static pointers, so both have to be set by now.
  LinkPreferencesDialog();
  LinkTextbookMenus();
  // The preferences and the program's kind are known now.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the bar starts as on a screen of kNarrowScreenWidth.
  speedbar_->Show(speedbar_->State().ApplyStart(screen ? screen->geometry().width() : kNarrowScreenWidth,
                                                DistributableMode));
  speedbar_->setVisible(SpeedbarVisible());
  frame_->fitEquationsWindow = [eq] {
    QWidget* client = eq->widget();
    const int line = eq->Editor->fontMetrics().lineSpacing();
    // A zero line height would divide by zero below.
    if (!client || line <= 0) return;
    // Cut, never grown: whole lines and the 8 pixels within the height it had.
    const int height = std::max(client->height() - 8, line) / line * line + 8;
    // The difference between window and client is the frame's own height, which is kept: a window
    // of 530 around a client of 500 becomes 518.
    eq->resize(eq->width(), eq->height() - client->height() + height);
  };
}

// A plot tab's right click opens the tab dialog the tables use, with its
// plot-only parts: the animation group and Save.
void TProgramWindows::LinkPlotTabInformation() {
  // The dialog works on its own copy of the tab's data, so `info` changes only after the dialog
  // has closed.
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
    // A single tab has no other position to move to.
    d.SpinPosEnabled = info.Positions > 1;
    d.doPrintCB = info.PrintDescription;
    d.FillColor = static_cast<int32_t>(info.TabColor);
    d.FormCreate();
    d.FormActivate();
    const int32_t result = RunTabInfoForm(d);
    d.FormDestroy();
    // A result other than OK, duplicate or delete counts as Cancel.
    info.Result = result == mrOK                ? TPlotTabInformation::OK
                  : result == kTabInfoDuplicate ? TPlotTabInformation::Duplicate
                  : result == kTabInfoDelete    ? TPlotTabInformation::Delete
                                                : TPlotTabInformation::Cancel;
    // For Duplicate, Delete and Cancel the caller gets only the result; edits made in the dialog
    // are dropped.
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

// The functions stored here capture nothing and reach the windows through static pointers. These
// are assigned anew at each call, so they follow newly made windows. CreateChildWindows has to
// have made the Equations window before.
void TProgramWindows::LinkPreferencesDialog() {
  static TKUV_DForm* frame = nullptr;
  static TEquationForm* equations = nullptr;
  frame = frame_.get();
  equations = equations_;
  TPreferencesDialogLinks& links = PreferencesDialogLinks;
  links.showModal = [](TPreferencesDlg& dialog) { return TPreferencesDlgForm::Run(dialog, frame); };
  links.resetResultDisplays = [] {
    // Either window may be missing; each is looked up when the link runs.
    if (TSolutionWindow* solution = SolutionWindow()) solution->ResetDisplay();
    if (TGForm* residuals = frame ? frame->ChildWindow(cwResiduals) : nullptr) residuals->update();
  };
  links.invalidateWindow = [](int32_t slot) {
    TGForm* form = frame ? frame->ChildWindow(slot) : nullptr;
    // A slot with no window is passed over.
    if (!form) return;
    form->update();
    if (QWidget* content = form->widget()) content->update();
  };
  // The link is copied as it is now, so it has to follow the assignment above.
  VarInfoLinks.repaintWindow = links.invalidateWindow;
  static TSpeedbarForm* bar = nullptr;
  bar = speedbar_;
  links.setSpeedbarVisible = [](bool visible) {
    // In distributable mode the bar stays hidden even when the preference asks for it.
    if (bar) bar->setVisible(visible && !DistributableMode);
  };
  links.setEquationsFontInfo = [] {
    if (equations) equations->SetFontInfo();
  };
}

void TProgramWindows::ShowMainWindow(bool minimised) {
  if (minimised) {
    frame_->showMinimized();
  } else {
    // Where no window manager maximises it, the frame still fills the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
  }
}

void TProgramWindows::ShowEquationsWindow() {
  // At first the window fills the frame's area, as a normal window, so that
  // the result windows can open beside it.
  if (!equations_->Shown) new TFillUntilChanged(frame_->MdiArea()->viewport(), equations_, frame_->fitEquationsWindow);
  frame_->ShowAndFocus(cwEquations);
  // An empty selection at 0 puts the caret at the start of the text.
  equations_->Editor->SetSelection(0, 0);
}

void TProgramWindows::SplashBeforeLibraries() {
  // The form is made even when it is not shown: SplashAfterLibraries returns at once without it,
  // and the textbook choice there would be skipped.
  splash_ = std::make_unique<TAboutBoxForm>(frame_->Engine(), nullptr);
  if (!BatchMode && !HiddenStart && ShowSplash) splash_->ShowLoading();
}

void TProgramWindows::SplashAfterLibraries() {
  if (!splash_) return;
  // The wait needs the same conditions as the showing, so a batch or hidden start does not stop
  // for a user.
  if (waitAtSplash && !BatchMode && !HiddenStart && ShowSplash) splash_->WaitEvent();
  splash_->hide();
  // The splash is gone before the textbook choice can open a dialog.
  splash_.reset();
  TKUV_DForm* frame = frame_.get();
  ChooseTextbookAfterSplash(frame->Engine(),
                            [frame](const std::vector<std::string>& names) { return ChooseTextbookFile(names, frame); });
}

// Call it after CreateChildWindows, as equations_ is used without a test.
void TProgramWindows::FocusEditor() { equations_->Editor->setFocus(); }

bool TProgramWindows::CtrlHeld() { return Platform().KeyDown(TKey::Ctrl); }

void TProgramWindows::StartupDone() {
  // Ends the busy state set in CreateMainWindow; without a frame there is nothing to do.
  if (frame_) frame_->SetBusy(false);
}

// Call it once the platform is installed, since the first links are stored in that object. On a
// platform of another class those two are skipped and the rest are still set.
void InstallWindowLinks() {
  if (auto* qt = dynamic_cast<TQtPlatform*>(&Platform())) {
    // MainWindow is tested at each call, so the link can be asked before the window exists; the
    // answer is then false.
    qt->calculationRunning = [] { return MainWindow && MainWindow->Calculating; };
    qt->showHelpTopic = [](int32_t context) {
      if (MainWindow) MainWindow->ShowHelp(context);
    };
  }
  AskAnotherCopy = TWarnMultCopy::Ask;
  InstallSaveAppendDialog();
  // quit tells the event loop to end and returns, so the code that called the link still runs on.
  MacroLinks.terminate = [] { QCoreApplication::quit(); };
  // The services are registered by address, so they are static and outlive this call.
  static TQtFileDialogs fileDialogs;
  InstallFileDialogs(&fileDialogs);
  static TQtInputBoxes inputBoxes;
  InstallInputBoxes(&inputBoxes);
  FatalErrorLinks.showBox = [](const std::string& caption, const std::string& text) {
    QString body = QtFromWin1252(text);
    // A lone '\r' becomes a line break, while a "\r\n" pair becomes two and shows an empty line.
    // trimmed drops such breaks at both ends.
    body.replace('\r', '\n');
    // With no parent the box can appear even when the program has no window.
    QMessageBox::critical(nullptr, QtFromWin1252(caption), body.trimmed());
  };
}

}  // namespace ombrel
