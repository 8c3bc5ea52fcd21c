/*
 * Turns the user's choice of windows, printer, pages and copies into one print job. For kinds with
 * items the choice lives in the registered parts, not in the check boxes: a click changes the
 * part, directly or through the selection list, and the box is then set from it. FormActivate
 * fills the dialog from the parts and the remembered settings, and OKBtnClick stores the settings,
 * builds the request and runs the job. Preview takes the same path with PrintPreviewing set, and
 * reinitialise_ decides whether the next FormActivate refills the boxes.
 */
#include "printing/forms/PrintDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "compiler/LibraryManagerFile.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtPrintDevice.h"
#include "platform/qt/QtText.h"
#include "printing/PrintServices.h"
#include "printing/forms/PrintProgressDlg.h"

namespace ombrel {

namespace {

struct TBoxSpec {
  int32_t kind;
  const char* caption;
  bool threeState;
};
// In the dialog's component order, which is the printing order.
constexpr TBoxSpec kBoxes[] = {
    {pkDiagram, "Diagram", true},          {pkEquations, "Equations", false},
    {pkFormatted, "Formatted Equations", false}, {pkSolution, "Solution", true},
    {pkArrays, "Arrays", false},           {pkResiduals, "Residuals", false},
    {pkParametric, "Parametric Tables", true}, {pkLookup, "Lookup Tables", true},
    {pkPlots, "Plots", true},              {pkReport, "Report", false},
    {pkIntegral, "Integral Tables", true},
};

// Kinds whose box is derived from the part's items through ChosenState. Integral tables are left
// out although their box has three states: a click on it is handled as one on the parametric
// tables, whose state it copies.
bool HasItems(int32_t kind) {
  return kind == pkSolution || kind == pkParametric || kind == pkLookup || kind == pkPlots || kind == pkDiagram;
}

Qt::CheckState StateOf(int32_t chosen) {
  return chosen == 0 ? Qt::Unchecked : chosen == 1 ? Qt::Checked : Qt::PartiallyChecked;
}

}  // namespace

// A part without ItemCount counts as one item. Zero is tested first, so a part with no items gives
// 0 and not "all". With three items, one chosen gives 2 and three chosen give 1.
int32_t ChosenState(const TPrintPart& part) {
  const int32_t count = part.ItemCount ? part.ItemCount() : 1;
  int32_t chosen = 0;
  for (int32_t i = 0; i < count; ++i) chosen += part.ItemChosen && part.ItemChosen(i);
  if (chosen == 0) return 0;
  return chosen == count ? 1 : 2;
}

// ---- selection list ----------------------------------------------------------

namespace {
const char* SelectionCaption(int32_t kind) {
  switch (kind) {
    case pkSolution: return "Select Solution Windows to print";
    case pkParametric: return "Select Parametric Tables to print";
    case pkLookup: return "Select Lookup Tables to print";
    case pkDiagram: return "Select Diagram Windows to print";
    case pkPlots: return "Select Plots to print";
    case pkIntegral: return "Select Integral Tables to print";
    case TPrintSelectDlg::kLibraryManager: return "Indicate files in \\USERLIB that automatically load";
    default: return "Select items to print";
  }
}
}  // namespace

TPrintSelectDlg::TPrintSelectDlg(int32_t kind, QWidget* parent) : QDialog(parent), kind_(kind) {
  setWindowTitle(SelectionCaption(kind));
  setMinimumSize(407, 174);
  auto* layout = new QVBoxLayout(this);
  List = new QListWidget(this);
  layout->addWidget(List);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* all = new QPushButton("All", this);
  auto* none = new QPushButton("None", this);
  ok->setDefault(true);
  for (QPushButton* b : {ok, cancel, all, none}) buttons->addWidget(b);
  layout->addLayout(buttons);
  if (kind == kLibraryManager) {
    LoadLibraryManager(LibraryManagerPath(), LibraryManagerReadPath());
  } else {
    TPrintPart* part = PrintPartOf(kind);
    const int32_t count = part && part->ItemCount ? part->ItemCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
      const bool chosen = part->ItemChosen && part->ItemChosen(i);
      // The choices as they stood at opening, by row, for CancelBtnClick to put back.
      saved_.push_back(chosen);
      AddItem(part->ItemName ? part->ItemName(i) : std::to_string(i + 1), chosen);
    }
  }
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(all, &QPushButton::clicked, this, [this] { AllButtonClick(); });
  connect(none, &QPushButton::clicked, this, [this] { NoneButtonClick(); });
  connect(List, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ItemClicked(List->row(item), Platform().TickCount()); });
}

void TPrintSelectDlg::AddItem(const std::string& text, bool checked) {
  auto* item = new QListWidgetItem(QtFromWin1252(text), List);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TPrintSelectDlg::LoadLibraryManager(const std::string& path, const std::string& readPath) {
  // OK writes to this path even when the list was read from `readPath`.
  libraryPath_ = path;
  List->clear();
  saved_.clear();
  for (const TLibraryChoice& c : LibraryChoicesOf(ReadLibraryManager(readPath.empty() ? path : readPath))) {
    saved_.push_back(c.Load);
    AddItem(c.Name, c.Load);
  }
}

void TPrintSelectDlg::AllButtonClick() {
  for (int32_t i = 0; i < List->count(); ++i) List->item(i)->setCheckState(Qt::Checked);
}
void TPrintSelectDlg::NoneButtonClick() {
  for (int32_t i = 0; i < List->count(); ++i) List->item(i)->setCheckState(Qt::Unchecked);
}

void TPrintSelectDlg::ItemClicked(int32_t row, uint32_t tick) {
  // Only a repeat on the same row is dropped: row 2 at tick 1000 and again at 1080 toggles once,
  // while a click at 1101 toggles again. A dropped click leaves lastTick_ alone, so the time runs
  // from the last click that counted. The initial row of -1 lets the first click through.
  if (row == lastRow_ && ElapsedTicks(lastTick_, tick) <= 100) return;
  lastRow_ = row;
  lastTick_ = tick;
  QListWidgetItem* item = List->item(row);
  if (item) item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// The boxes reach the part only here; until OK, clicks change nothing but the list. An empty list
// gives Result 0, because that test comes before the comparison with the row count.
void TPrintSelectDlg::OKBtnClick() {
  TPrintPart* part = kind_ == kLibraryManager ? nullptr : PrintPartOf(kind_);
  int32_t chosen = 0;
  std::vector<TLibraryChoice> choices;
  for (int32_t i = 0; i < List->count(); ++i) {
    const bool on = List->item(i)->checkState() == Qt::Checked;
    chosen += on;
    if (part && part->SetItemChosen) part->SetItemChosen(i, on);
    choices.push_back({Win1252FromQt(List->item(i)->text()), on});
  }
  Result = chosen == 0 ? 0 : chosen == List->count() ? 1 : 2;
  // A failed write is reported, but the dialog still closes as accepted.
  if (kind_ == kLibraryManager && !WriteLibraryChoices(libraryPath_, choices)) {
    MessageParams[1] = libraryPath_;
    ShowAlert(GetMessageText(616), akErrorOK, true);
  }
  accept();
}

// Result is counted from the saved choices, not from the boxes, so the caller gets the state from
// before the list was opened.
void TPrintSelectDlg::CancelBtnClick() {
  TPrintPart* part = kind_ == kLibraryManager ? nullptr : PrintPartOf(kind_);
  int32_t chosen = 0;
  for (size_t i = 0; i < saved_.size(); ++i) {
    if (part && part->SetItemChosen) part->SetItemChosen(static_cast<int32_t>(i), saved_[i]);
    chosen += saved_[i];
  }
  Result = chosen == 0 ? 0 : chosen == static_cast<int32_t>(saved_.size()) ? 1 : 2;
  reject();
}

// ---- Print dialog ------------------------------------------------------------

TPrintDlg::TPrintDlg(TQtPrintDevice& device, QWidget* parent) : QDialog(parent), device_(device) {
  setWindowTitle("Print");
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  PrinterListBox = new QListWidget(this);
  PrinterListBox->setMaximumHeight(90);
  left->addWidget(PrinterListBox);
  auto* parts = new QGroupBox("Print", this);
  auto* grid = new QGridLayout(parts);
  int row = 0;
  for (const TBoxSpec& spec : kBoxes) {
    auto* box = new QCheckBox(spec.caption, parts);
    box->setTristate(spec.threeState);
    // Indexed by kind, not by position in kBoxes, so code that looks up a kind must expect nullptr
    // where no box was made.
    Boxes[static_cast<size_t>(spec.kind)] = box;
    // Fills columns of six: the seventh box, with `row` 6, lands at the top of the second column.
    grid->addWidget(box, row % 6, row / 6);
    ++row;
    const int32_t kind = spec.kind;
    // `clicked` comes from the user and not from setCheckState, so ShowState can correct a box
    // without calling PartClick again.
    if (HasItems(kind) || kind == pkIntegral)
      connect(box, &QCheckBox::clicked, this, [this, kind] { PartClick(kind == pkIntegral ? pkParametric : kind); });
  }
  left->addWidget(parts);
  auto* options = new QHBoxLayout;
  PageB = new QCheckBox("Page breaks", this);
  PrintColorCB = new QCheckBox("Print in color", this);
  options->addWidget(PageB);
  options->addWidget(PrintColorCB);
  left->addLayout(options);
  auto* range = new QGroupBox("Page Range", this);
  auto* rangeLayout = new QHBoxLayout(range);
  AllRB = new QRadioButton("All", range);
  PagesRB = new QRadioButton("Pages", range);
  PageRangeEdit = new QLineEdit("1-99", range);
  AllRB->setChecked(true);
  rangeLayout->addWidget(AllRB);
  rangeLayout->addWidget(PagesRB);
  rangeLayout->addWidget(PageRangeEdit);
  left->addWidget(range);
  auto* copies = new QHBoxLayout;
  copies->addWidget(new QLabel("Copies:", this));
  SpinCopy = new QSpinBox(this);
  SpinCopy->setRange(1, 999);
  copies->addWidget(SpinCopy);
  copies->addStretch();
  left->addLayout(copies);
  outer->addLayout(left);
  auto* buttons = new QVBoxLayout;
  OKBtn = new QPushButton("Print", this);
  PreviewButton = new QPushButton("Preview", this);
  CancelBtn = new QPushButton("Cancel", this);
  OKBtn->setDefault(true);
  buttons->addWidget(OKBtn);
  buttons->addWidget(PreviewButton);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  outer->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  // `textEdited` is not sent for setText, so FormActivate can fill in the range without switching
  // from All to Pages.
  connect(PageRangeEdit, &QLineEdit::textEdited, this, [this] { PagesRB->setChecked(true); });

  Progress = new TPrintProgressDlg(this);
  // FormCreate
  PrintPageNumber = 0;
  PageInRange = true;
  SpinCopy->setValue(1);
  PrintColorCB->setChecked(Preferences.PrintInColor != 0);
  PreviewZoomCarry = false;
  OpenSelection = [this](int32_t kind) {
    TPrintSelectDlg select(kind, this);
    select.exec();
    return select.Result;
  };
}

TPrintDlg::~TPrintDlg() { DisposePrintFonts(); }

// Each show event runs FormActivate, so the printer list and the page range are read afresh
// whenever the dialog appears.
void TPrintDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TPrintDlg::ShowState(int32_t kind) {
  QCheckBox* box = Boxes[static_cast<size_t>(kind)];
  TPrintPart* part = PrintPartOf(kind);
  if (!box) return;
  box->setCheckState(part ? StateOf(ChosenState(*part)) : Qt::Unchecked);
}

void TPrintDlg::FormActivate() {
  PreviewTargetPage = 0;
  PageRangeEdit->setText(QtFromWin1252(PrintPageRange.empty() ? "1-99" : PrintPageRange));
  (PrintAllPages ? AllRB : PagesRB)->setChecked(true);
  PrinterListBox->clear();
  for (const std::string& name : PrinterNames()) {
    PrinterListBox->addItem(QtFromWin1252(name));
    if (name == device_.PrinterName()) PrinterListBox->setCurrentRow(PrinterListBox->count() - 1);
  }
  // While this is set PartClick returns at once, so filling the boxes cannot change the parts'
  // choices.
  filling_ = true;
  PrintPreviewing = false;
  // Skipped after a preview that ended without an error, which leaves the boxes as the user set
  // them.
  if (reinitialise_) {
    for (const TBoxSpec& spec : kBoxes) {
      QCheckBox* box = Boxes[static_cast<size_t>(spec.kind)];
      TPrintPart* part = PrintPartOf(spec.kind);
      // A part without an Exists function is taken to exist, provided it can print.
      const bool exists = part && part->Print && (!part->Exists || part->Exists());
      box->setEnabled(exists);
      if (!exists) {
        box->setCheckState(Qt::Unchecked);
        continue;
      }
      if (part->Caption) box->setText(QtFromWin1252(part->Caption()));
      const bool showing = part->Showing && part->Showing();
      const int16_t p = PrintSelection[static_cast<size_t>(spec.kind)];
      // The shown item is added only when nothing is chosen yet, so an earlier choice stands. A
      // part without ShownItem offers item 0.
      if (HasItems(spec.kind)) {
        // A window showing and never printed offers its shown item.
        if (showing && p < 0 && part->SetItemChosen && ChosenState(*part) == 0)
          part->SetItemChosen(part->ShownItem ? part->ShownItem() : 0, true);
        ShowState(spec.kind);
      } else {
        // The window's visibility is only the starting value; a remembered 0 or 1 overrides it. A
        // showing window with 0 comes up unchecked, and with -1 it stays checked.
        box->setCheckState(showing ? Qt::Checked : Qt::Unchecked);
        if (p == 0) box->setCheckState(Qt::Unchecked);
        if (p == 1) box->setCheckState(Qt::Checked);
      }
    }
  }
  filling_ = false;
}

// Qt has already changed the box when this runs, so each path past the filling test ends in
// ShowState, which sets it back to what the part really holds.
void TPrintDlg::PartClick(int32_t kind) {
  if (filling_) return;
  const uint32_t now = Platform().TickCount();
  TPrintPart* part = PrintPartOf(kind);
  // The time is shared by all boxes, so a click on a different box within 100 ms is dropped as
  // well. Zero means that no click has been taken yet.
  if (!part || (lastClick_ != 0 && ElapsedTicks(lastClick_, now) <= 100)) {
    ShowState(kind);
    return;
  }
  lastClick_ = now;
  const int32_t count = part->ItemCount ? part->ItemCount() : 1;
  if (count < 2) {
    if (part->SetItemChosen) part->SetItemChosen(0, !(part->ItemChosen && part->ItemChosen(0)));
  } else {
    // The returned result is not needed, since ShowState reads the choice from the part.
    OpenSelection(kind);
  }
  ShowState(kind);
  if (kind == pkParametric) Boxes[pkIntegral]->setCheckState(Boxes[pkParametric]->checkState());
}

void TPrintDlg::OKBtnClick() {
  const QListWidgetItem* printer = PrinterListBox->currentItem();
  const std::string name = printer ? Win1252FromQt(printer->text()) : std::string(kPrintToPdfName);
  // The job's abort test handles pending events, so another click can arrive while a job runs;
  // Printing turns it away.
  if (Printing) return;
  // Copied because PrintPreviewing is cleared before the last test below.
  const bool preview = PrintPreviewing;
  PrintAllPages = AllRB->isChecked();
  PrintPageRange.clear();
  if (!PrintAllPages) {
    PrintPageRange = Win1252FromQt(PageRangeEdit->text()).substr(0, 255);
    // Page 1 is tested only to have the range text parsed, and its answer is ignored. The error
    // must be cleared first, or an old one would be taken for a bad range.
    ClearError();
    PageInPrintRange(1);
    if (ErrorNumber != 0) {
      PrintPreviewing = false;
      ShowAlert(ErrorText, akErrorOK, true);
      return;
    }
  }
  std::string pdf = PdfPath;
  // A preview writes no file, so it asks for none. Cancelling the question leaves the dialog open
  // with nothing printed.
  if (name == kPrintToPdfName && pdf.empty() && !preview) {
    pdf = Win1252FromQt(QFileDialog::getSaveFileName(this, "Print to PDF file", QString(), "PDF files (*.pdf)"));
    if (pdf.empty()) return;
  }
  device_.SelectPrinter(name, pdf);
  PrintCopies = SpinCopy->value();
  Preferences.PrintInColor = PrintColorCB->isChecked() ? 1 : 0;
  // A partly checked box counts as chosen, and a disabled one does not. The request names only
  // kinds; which items were picked stays with the parts.
  TPrintRequest request;
  for (const TBoxSpec& spec : kBoxes)
    request.Chosen[static_cast<size_t>(spec.kind)] =
        Boxes[static_cast<size_t>(spec.kind)]->isEnabled() && Boxes[static_cast<size_t>(spec.kind)]->checkState() != Qt::Unchecked;
  request.PageBreaks = PageB->isChecked();
  request.Aborted = [this] { return Progress->Aborted(); };
  // Must be visible before the job starts: Aborted handles events only while the window shows, and
  // showing it drops earlier key presses and clicks.
  Progress->show();
  SetPrintDevice(&device_);
  const std::string title = PrintTitleOf(ModelFileName ? ModelFileName() : std::string());
  const bool started = RunPrintJob(title, request);
  Progress->hide();
  if (!started && !preview) ShowAlert(GetMessageText(412), akErrorOK, true);
  // Reset whether or not the job started, so the next click is not turned away.
  Printing = false;
  PrintJobActive = false;
  PrintPreviewing = false;
  reinitialise_ = true;
  // After a preview the dialog stays open, ready to print or preview again.
  if (!preview) accept();
}

void TPrintDlg::PreviewButtonClick() {
  PrintCopies = 1;
  PrintPreviewing = true;
  // Cleared so that the test after OKBtnClick sees only errors of this preview.
  ClearError();
  OKBtnClick();
  PrintPreviewing = false;
  // Must follow OKBtnClick, which sets reinitialise_ to true when its job ends.
  if (ErrorNumber == 0) reinitialise_ = false;
}

void TPrintDlg::CancelBtnClick() {
  reinitialise_ = true;
  reject();
}

}  // namespace ombrel
