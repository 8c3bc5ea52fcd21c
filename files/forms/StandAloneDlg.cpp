/*
 * Builds the set-up dialog in code and keeps its contents in step with State, which holds the
 * values and does the file work. ReadControls copies every field and box into State and
 * WriteControls copies State back. The button handlers read first, let State act, and then show
 * what it changed. Boxes and text fields signal program changes as well as the user's, so writing_
 * is set while WriteControls runs and the handlers that would feed back into State return at once.
 * Browse works on the field that last had the focus, which FocusChanged records in State.
 */
#include "files/forms/StandAloneDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "files/forms/StdAloneMsgDlg.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

constexpr int kHelpTopic = 187;

// Caption k belongs to the box CB[r][k] on every page, so the order must agree with the option
// indices used below, such as soMaximize and soFitDiagramToScreen.
const char* const kOptionCaptions[kStdAloneOptions] = {
    "Equations Window visible",        "Equations Window read-only",
    "Formatted Equations Window visible", "Diagram Window foremost at startup",
    "Maximize windows",                "Allow access to Table menu",
    "Allow access to Plot menu",       "Allow access to Lookup table",
    "Adjust Diagram Windows to Fit Screen", "Allow access to Report window",
};

// State keeps its text in Windows-1252 and the widgets keep QString; all text crosses between them
// through Q and W.
QString Q(const std::string& s) { return QtFromWin1252(s); }
std::string W(const QString& s) { return Win1252FromQt(s); }

}  // namespace

// ProgramFile and RunNotice get their defaults here and are read only when OK is pressed, so a
// caller may replace either after construction.
TStandAloneDlg::TStandAloneDlg(QWidget* parent) : TDlgForm(parent) {
  HelpContext = kHelpTopic;
  setWindowTitle("Distributable Program Setup");
  ProgramFile = OwnProgramPath();
  RunNotice = [this] {
    // The notice is built anew for each run, because its constructor gathers the file list.
    TStdAloneMsgDlg notice(this);
    return notice.exec() == QDialog::Accepted;
  };
  FormCreate();
}

// Creates the widgets, connects them and shows State's initial values. The pages come first since
// the connections and the final WriteControls use all the fields and boxes.
void TStandAloneDlg::FormCreate() {
  auto* tabs = new QWidget(this);
  auto* left = new QVBoxLayout(tabs);
  left->setContentsMargins(0, 0, 0, 0);
  TabSet = new QTabBar(tabs);
  TabSet->setObjectName("TabSet");
  TabSet->addTab("Startup");
  // The tabs are numbered like the pages of Notebook: Startup is 0 and File 1 is 1. TabSetClick
  // passes the index straight on, so tabs and pages must be added in the same order.
  for (int i = 1; i <= kStdAloneSlots; ++i) TabSet->addTab(QString("File %1").arg(i));
  TabSet->setExpanding(false);
  // Every page's tab in view: the dialog is as wide as the row of tabs.
  TabSet->setUsesScrollButtons(false);
  Notebook = new QStackedWidget(tabs);
  Notebook->setObjectName("Notebook");
  left->addWidget(TabSet);
  left->addWidget(Notebook, 1);

  // The Startup page.
  auto* startup = new QWidget(Notebook);
  auto* startupLayout = new QVBoxLayout(startup);
  auto* info = new QGroupBox("Program Information", startup);
  auto* infoLayout = new QGridLayout(info);
  EXEName = new QLineEdit(info);
  EXEName->setObjectName("EXEName");
  infoLayout->addWidget(new QLabel("EXE Name", info), 0, 0);
  infoLayout->addWidget(EXEName, 0, 1);
  ShowMessage = new QCheckBox("Display following message at startup", info);
  ShowMessage->setObjectName("ShowMessage");
  infoLayout->addWidget(ShowMessage, 1, 0, 1, 2);
  StartupMessage = new QPlainTextEdit(info);
  StartupMessage->setObjectName("StartupMessage");
  infoLayout->addWidget(StartupMessage, 2, 0, 1, 2);
  startupLayout->addWidget(info);
  auto* splash = new QGroupBox("Splash screen message", startup);
  auto* splashLayout = new QVBoxLayout(splash);
  for (int n = 0; n < 3; ++n) {
    Splash[static_cast<size_t>(n)] = new QLineEdit(splash);
    Splash[static_cast<size_t>(n)]->setObjectName(QString("Splash%1").arg(n + 1));
    Splash[static_cast<size_t>(n)]->setMaxLength(255);
    splashLayout->addWidget(Splash[static_cast<size_t>(n)]);
  }
  startupLayout->addWidget(splash);
  ForceUSCB = new QCheckBox("Force US setting", startup);
  ForceUSCB->setObjectName("ForceUSCB");
  startupLayout->addWidget(ForceUSCB);
  startupLayout->addStretch();
  Notebook->addWidget(startup);

  // One page per model, the fields and boxes kept in tables by row.
  for (int i = 0; i < kStdAloneSlots; ++i) {
    // Row r counts from 0 while captions and object names count from 1: row 0 is the page "File 1"
    // with the fields FN1, FH1 and MN1.
    const auto r = static_cast<size_t>(i);
    auto* page = new QWidget(Notebook);
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QString("File %1").arg(i + 1), page);
    auto* grid = new QGridLayout(group);
    FN[r] = new QLineEdit(group);
    FH[r] = new QLineEdit(group);
    MN[r] = new QLineEdit(group);
    FN[r]->setObjectName(QString("FN%1").arg(i + 1));
    FH[r]->setObjectName(QString("FH%1").arg(i + 1));
    MN[r]->setObjectName(QString("MN%1").arg(i + 1));
    for (QLineEdit* e : {FN[r], FH[r], MN[r]}) e->setMaxLength(255);
    grid->addWidget(new QLabel("File name", group), 0, 0);
    grid->addWidget(FN[r], 0, 1);
    grid->addWidget(new QLabel("Help file", group), 1, 0);
    grid->addWidget(FH[r], 1, 1);
    grid->addWidget(new QLabel("Menu text", group), 2, 0);
    grid->addWidget(MN[r], 2, 1);
    for (int k = 0; k < kStdAloneOptions; ++k) {
      QCheckBox* box = new QCheckBox(kOptionCaptions[k], group);
      // Page number and option number are joined: row 0, option 4 gives "CB15", the box whose
      // handler is CB15Click.
      box->setObjectName(QString("CB%1%2").arg(i + 1).arg(k + 1));
      CB[r][static_cast<size_t>(k)] = box;
      // The three text fields take grid rows 0 to 2, so option 0 lands in row 3.
      grid->addWidget(box, 3 + k, 0, 1, 2);
    }
    // The row is captured by value, since the loop variable is gone by the time the box is
    // toggled.
    connect(CB[r][soMaximize], &QCheckBox::toggled, this, [this, i] { CB15Click(i); });
    pageLayout->addWidget(group);
    pageLayout->addStretch();
    Notebook->addWidget(page);
  }
  connect(TabSet, &QTabBar::currentChanged, this, &TStandAloneDlg::TabSetClick);
  connect(StartupMessage, &QPlainTextEdit::textChanged, this, [this] {
    // Without this test, showing a stored message would tick ShowMessage even where State has it
    // off; only an edit by the user should tick it.
    if (writing_) return;
    State.StartupMessageChange(W(StartupMessage->toPlainText()));
    ShowMessage->setChecked(true);
  });

  // The right-hand panel.
  auto* panel = new QVBoxLayout;
  OpenVarInfoFile = new QPushButton("Load...", this);
  OpenVarInfoFile->setObjectName("OpenVarInfoFile");
  OpenVarInfoFile->setToolTip("Load Make Distributable Information (.MDI) file");
  SaveMDIFile = new QPushButton("Save...", this);
  SaveMDIFile->setObjectName("SaveMDIFile");
  SaveMDIFile->setToolTip("Save Make Distributable Information (.MDI) file");
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = new QPushButton("Help", this);
  HelpBtn->setObjectName("HelpBtn");
  HelpBtn->hide();
  Browse = new QPushButton("Browse", this);
  Browse->setObjectName("Browse");
  // Nothing can be browsed for until a file-name or help-file field has the focus.
  Browse->setEnabled(false);
  for (QPushButton* b : {OpenVarInfoFile, SaveMDIFile, OKBtn, CancelBtn, HelpBtn}) panel->addWidget(b);
  panel->addStretch();
  panel->addWidget(Browse);
  connect(OpenVarInfoFile, &QPushButton::clicked, this, &TStandAloneDlg::OpenVarInfoFileClick);
  connect(SaveMDIFile, &QPushButton::clicked, this, &TStandAloneDlg::SaveMDIFileClick);
  connect(OKBtn, &QPushButton::clicked, this, &TStandAloneDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Browse, &QPushButton::clicked, this, &TStandAloneDlg::BrowseClick);
  // The signal covers the whole application, so FocusChanged has to sort out the widgets of other
  // windows itself.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(tabs, 1);
  layout->addLayout(panel);
  WriteControls();
  resize(620, 520);
}

// State fills in its defaults for the model first; the controls are then overwritten from it
// without being read, so earlier entries in them are not carried over.
void TStandAloneDlg::FormActivate(const std::string& modelFileName) {
  State.FormActivate(modelFileName);
  WriteControls();
}

void TStandAloneDlg::TabSetClick(int index) {
  // QTabBar reports -1 when it has no current tab, which the range test ignores.
  if (index >= 0 && index < Notebook->count()) Notebook->setCurrentIndex(index);
}

// Keeps State's Browse target in step with the focus. Entering the help-file field of File 3 sets
// BrowseRow to 2 and BrowseHelpField to true; entering another widget of this dialog sets
// BrowseRow to -1 and disables the button.
void TStandAloneDlg::FocusChanged(QWidget* now) {
  // The target is kept when the focus leaves the application, moves to another window or lands on
  // Browse itself. Otherwise clicking Browse would clear the field it is meant to fill.
  if (!now || now == Browse || now->window() != this) return;
  for (int i = 0; i < kStdAloneSlots; ++i) {
    const auto r = static_cast<size_t>(i);
    if (now == FN[r] || now == FH[r]) {
      State.BrowseRow = i;
      State.BrowseHelpField = now == FH[r];
      Browse->setEnabled(true);
      return;
    }
  }
  State.BrowseRow = -1;
  Browse->setEnabled(false);
}

// Lets State apply a change of the Maximize box, then shows the result.
void TStandAloneDlg::CB15Click(int row) {
  if (writing_) return;
  // Pending edits must reach State before WriteControls runs, or it would replace them with older
  // values.
  ReadControls();
  State.SetMaximize(row, CB[static_cast<size_t>(row)][soMaximize]->isChecked());
  WriteControls();
}

void TStandAloneDlg::BrowseClick() {
  ReadControls();
  // The controls are rewritten only when State reports success; otherwise they stay as the user
  // left them.
  if (State.BrowseClick()) WriteControls();
}

void TStandAloneDlg::SaveMDIFileClick() {
  // State writes the file from its own copy, so the controls have to be read first.
  ReadControls();
  State.SaveMDIFileClick();
}

void TStandAloneDlg::OpenVarInfoFileClick() {
  ReadControls();
  if (State.OpenVarInfoFileClick()) WriteControls();
}

// Hands the notice and the program path to State and closes the dialog only if State reports the
// program made. After a failure the dialog stays open with State's values shown.
void TStandAloneDlg::OKBtnClick() {
  ReadControls();
  const bool made = State.OKBtnClick(RunNotice, ProgramFile);
  WriteControls();
  if (made) {
    // A name without ".EXE", in any letter case, is selected for retyping: "model" is, "model.exe"
    // is not. After other failures the focus is left alone.
    accept();
  } else if (EXEName->text() != Q(State.EXEName) || !EXEName->text().toUpper().contains(".EXE")) {
    EXEName->selectAll();
    EXEName->setFocus();
  }
}

// Copies only what the user can edit. ForceUSEnabled, AdjustEnabled and the Browse target are not
// touched here.
void TStandAloneDlg::ReadControls() {
  State.EXEName = W(EXEName->text());
  State.ShowMessage = ShowMessage->isChecked();
  State.StartupMessage = W(StartupMessage->toPlainText());
  for (size_t n = 0; n < 3; ++n) State.Splash[n] = W(Splash[n]->text());
  State.ForceUS = ForceUSCB->isChecked();
  for (size_t r = 0; r < kStdAloneSlots; ++r) {
    TStandAloneDlgState::TRow& row = State.Rows[r];
    row.FN = W(FN[r]->text());
    row.FH = W(FH[r]->text());
    row.MN = W(MN[r]->text());
    for (size_t k = 0; k < kStdAloneOptions; ++k) row.CB[k] = CB[r][k]->isChecked();
  }
}

// Shows State in the controls, including which boxes may be used. The flag must stay set until the
// last control is written, because setChecked and setPlainText send the signals connected in
// FormCreate.
void TStandAloneDlg::WriteControls() {
  writing_ = true;
  EXEName->setText(Q(State.EXEName));
  ShowMessage->setChecked(State.ShowMessage);
  // setPlainText resets the cursor and the undo history, so an unchanged message is left alone.
  if (StartupMessage->toPlainText() != Q(State.StartupMessage)) StartupMessage->setPlainText(Q(State.StartupMessage));
  for (size_t n = 0; n < 3; ++n) Splash[n]->setText(Q(State.Splash[n]));
  ForceUSCB->setChecked(State.ForceUS);
  ForceUSCB->setEnabled(State.ForceUSEnabled);
  for (size_t r = 0; r < kStdAloneSlots; ++r) {
    const TStandAloneDlgState::TRow& row = State.Rows[r];
    FN[r]->setText(Q(row.FN));
    FH[r]->setText(Q(row.FH));
    MN[r]->setText(Q(row.MN));
    for (size_t k = 0; k < kStdAloneOptions; ++k) CB[r][k]->setChecked(row.CB[k]);
    // Whether the fit-to-screen box can be used is decided in State for each row; its tick is
    // shown either way.
    CB[r][soFitDiagramToScreen]->setEnabled(row.AdjustEnabled);
  }
  writing_ = false;
}

}  // namespace ombrel
