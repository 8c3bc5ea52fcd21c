#include "app/ProgramWindows.h"
#include "app/ProgramLinks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <clocale>
#include <functional>

#include "compiler/forms/CompilingForm.h"
#include "core/DisplayFonts.h"
#include "core/UnitListing.h"
#include "evaluator/FunctionInfo.h"
#include "core/ProgramState.h"
#include "equations/forms/EquationForm.h"
#include "equations/forms/FormattedForm.h"
#include "report/forms/ReportForm.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "equations/forms/SearchDialogs.h"
#include "evaluator/forms/AddHelpDlg.h"
#include "evaluator/forms/ConstantsForm.h"
#include "results/SolutionWindow.h"
#include "results/forms/ResultForms.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "plots/forms/PlotForm.h"
#include "diagram/forms/DiagramForm.h"
#include "printing/forms/PrintCommands.h"
#include "report/ReportFields.h"
#include "printing/PrintJob.h"
#include "equations/EquationsPrint.h"
#include "equations/EditorRules.h"
#include "core/Preferences.h"
#include "files/ModelFiles.h"
#include "shell/FatalError.h"
#include "shell/RunningCopies.h"
#include "shell/forms/CalculatorForm.h"
#include "shell/PreferencesDialog.h"
#include "platform/qt/GForm.h"
#include "shell/forms/IndexDlg.h"
#include "shell/forms/MainForm.h"
#include "compiler/UserLibraryFolders.h"
#include "shell/TextbookMenu.h"
#include "shell/Splash.h"
#include "shell/forms/AboutBox.h"
#include "shell/forms/Speedbar.h"
#include "shell/macros/MacroInterpreter.h"
#include "units/forms/DefaultInfoForm.h"
#include "units/forms/FuncProcUnitsForm.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt takes every category of the user's locale; the engine's number texts
  // (printf, strtod) must keep the point. The user's separator is read apart.
  std::setlocale(LC_NUMERIC, "C");
}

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
  PreferencesDialogLinks = TPreferencesDialogLinks();
  TextbookLinks = TTextbookLinks();
  UserLibraryLinks = TUserLibraryLinks();
  UnitListingLinks = TUnitListingLinks();
  ConstantsDialogLinks = TConstantsDialogLinks();
  FunctionInfoLinks = TFunctionInfoLinks();
  DefaultInfoLinks = TDefaultInfoLinks();
  FuncProcUnitsLinks = TFuncProcUnitsLinks();
  ShowPlotTabInformation = nullptr;
  AskAnotherCopy = nullptr;
  AskSaveAppend = nullptr;
  MacroLinks.terminate = nullptr;
  FatalErrorLinks.showBox = nullptr;
  RegisterCalculator(nullptr);
  calculator_.reset();
  compiling_.reset();
  splash_.reset();
  // The child windows belong to the frame's area and go with it.
  equations_ = nullptr;
  frame_.reset();
}

// The program's icon: a page with an equals sign, drawn here so that no
// toolkit logo stands in for it.
QIcon ProgramIcon() {
  QPixmap page(32, 32);
  page.fill(Qt::transparent);
  QPainter p(&page);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::white);
  p.drawRect(5, 2, 21, 27);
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
  TFillUntilChanged(QWidget* area, QWidget* window, std::function<void()> fit)
      : QObject(window), area_(area), window_(window), fit_(std::move(fit)) {
    Fill();
    area_->installEventFilter(this);
    window_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress)) {
      Stop();
    } else if (watched == area_ && type == QEvent::Resize) {
      const QRect now = window_->geometry();
      if (now.topLeft() != filled_.topLeft() || now.width() != filled_.width() || now.height() > filled_.height()) {
        Stop();
      } else {
        const bool cut = now.height() != filled_.height();
        Fill();
        if (cut && fit_) fit_();
      }
    }
    return false;
  }

 private:
  void Fill() {
    filled_ = QRect(QPoint(0, 0), area_->size());
    window_->setGeometry(filled_);
  }
  void Stop() {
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
  RegisterScreenFonts(&screenFonts);
  QApplication::setWindowIcon(ProgramIcon());
  frame_ = std::make_unique<TKUV_DForm>(main);
  frame_->SetBusy(true);
  CreateSpeedbar();
  InstallProgramLinks(*frame_, *speedbar_);
}

void TProgramWindows::CreateSpeedbar() {
  TKUV_DForm* frame = frame_.get();
  speedbar_ = new TSpeedbarForm(frame);
  frame->addToolBar(Qt::TopToolBarArea, speedbar_);
  TSpeedbarForm* bar = speedbar_;
  TSpeedbarState& state = bar->State();
  state.hasCommand = [frame](const std::string& name) { return frame->HasCommand(name); };
  state.runCommand = [frame](const std::string& name) { frame->RunCommand(name); };
  bar->runClick = [frame](const std::function<void()>& click) { frame->RunGuarded(click); };
  frame->idleApplied = [bar](const TIdleOutput& out) {
    bar->Show(bar->State().ApplyIdle(out, ActiveChildWindow, DistributableMode));
  };
  frame->menuApplied = [bar, frame](const std::string& name) {
    bar->Show(bar->State().ApplyMenu(name, frame->Engine().Menu, ActiveChildWindow));
  };
}

void TProgramWindows::SetApplicationTitle(const std::string& title) {
  if (auto* qt = dynamic_cast<TQtPlatform*>(&Platform())) qt->applicationTitle = QtFromWin1252(title);
}

void TProgramWindows::CreateChildWindows() {
  equations_ = new TEquationForm(frame_->MdiArea());
  frame_->SetChildWindow(cwEquations, equations_);
  find_ = new TFindDialog(frame_.get());
  replace_ = new TReplaceDialog(frame_.get());
  frame_->SetSearchDialogs(find_, replace_);
  compiling_ = std::make_unique<TCompilingForm>();
  calculator_ = std::make_unique<TCalculatorWindowLink>(frame_.get());
  RegisterCalculator(calculator_.get());
  if (!DisplayFonts[1]) CreateDisplayFonts();
  MeasureDisplayFont();
  CreateResultWindows(*frame_);
  CreateFormattedWindow(*frame_);
  CreateReportWindow(*frame_);
  TPrintPart equationsPart;
  equationsPart.Exists = [] { return true; };
  equationsPart.Showing = [this] { return equations_ && equations_->Shown; };
  equationsPart.Print = [this](int32_t) {
    std::vector<std::string> lines;
    const std::string text = equations_->Editor->Text();
    size_t from = 0;
    while (from <= text.size()) {
      size_t end = text.find('\n', from);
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
  CreateHelpWindow(frame_.get());
  // Made hidden at start: every model reaches its plots through it.
  CreatePlotWindow(*frame_);
  CreateDiagramWindow(*frame_);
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
    eq->ShowHoverHint(hint.HintOn, hint.Hint);
  };
  // The preferences and the program's kind are known now.
  const QScreen* screen = QGuiApplication::primaryScreen();
  speedbar_->Show(speedbar_->State().ApplyStart(screen ? screen->geometry().width() : kNarrowScreenWidth,
                                                DistributableMode));
  speedbar_->setVisible(SpeedbarVisible());
  frame_->fitEquationsWindow = [eq] {
    QWidget* client = eq->widget();
    const int line = eq->Editor->fontMetrics().lineSpacing();
    if (!client || line <= 0) return;
    // Cut, never grown: whole lines and the 8 pixels within the height it had.
    const int height = std::max(client->height() - 8, line) / line * line + 8;
    eq->resize(eq->width(), eq->height() - client->height() + height);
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
  equations_->Editor->SetSelection(0, 0);
}

void TProgramWindows::SplashBeforeLibraries() {
  splash_ = std::make_unique<TAboutBoxForm>(frame_->Engine(), nullptr);
  if (!BatchMode && !HiddenStart && ShowSplash) splash_->ShowLoading();
}

void TProgramWindows::SplashAfterLibraries() {
  if (!splash_) return;
  if (waitAtSplash && !BatchMode && !HiddenStart && ShowSplash) splash_->WaitEvent();
  splash_->hide();
  splash_.reset();
  TKUV_DForm* frame = frame_.get();
  ChooseTextbookAfterSplash(frame->Engine(),
                            [frame](const std::vector<std::string>& names) { return ChooseTextbookFile(names, frame); });
}

void TProgramWindows::FocusEditor() { equations_->Editor->setFocus(); }

bool TProgramWindows::CtrlHeld() { return Platform().KeyDown(TKey::Ctrl); }

void TProgramWindows::StartupDone() {
  if (frame_) frame_->SetBusy(false);
}

}  // namespace ombrel
