/*
 * Shows the Min/Max dialog, for a single problem or a table, on top of Dlg, which holds the state
 * and makes the decisions. ReadFields copies the widgets into Dlg, a Dlg handler acts on the
 * values, and ShowFields or ShowLists writes Dlg back to the widgets. The flag syncing_ keeps
 * signals raised by that writing back from being taken for user input. RunMinMaxDialog runs the
 * form modally and reduces its outcome to mrOK or mrCancel.
 */
#include "solver/forms/MinMaxForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "solver/forms/AnalysisForms.h"

namespace ombrel {

namespace {

constexpr int kClientWidth = 465;
constexpr int kClientHeight = 373;

QString Q(const std::string& text) { return QtFromWin1252(text); }

}  // namespace

TMinMaxForm::TMinMaxForm(bool tableMode, QWidget* parent) : TDlgForm(parent) {
  Dlg.TableMode = tableMode;
  Dlg.openVariableInformation = AnalysisFormLinks.openVariableInformation;
  setFixedSize(kClientWidth, kClientHeight);

  ListBox1 = new QListWidget(this);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox2 = new QListWidget(this);
  // Each click toggles one item; no ranges with Shift.
  ListBox2->setSelectionMode(QAbstractItemView::MultiSelection);
  SelectLabel = new QLabel(this);
  Label2 = new QLabel(this);
  ShowArrays1CB = new QCheckBox(QStringLiteral("Show array variables"), this);
  ShowArrays2CB = new QCheckBox(QStringLiteral("Show array variables"), this);
  MinimizeRB = new QRadioButton(QStringLiteral("Minimize"), this);
  MaximizeRB = new QRadioButton(QStringLiteral("Maximize"), this);
  auto* sense = new QButtonGroup(this);
  sense->addButton(MinimizeRB);
  sense->addButton(MaximizeRB);
  auto* methodBox = new QGroupBox(QStringLiteral("Method"), this);
  // These three exclude each other because they share methodBox as parent, so they need no button
  // group and do not disturb Minimize and Maximize.
  Algorithm1 = new QRadioButton(methodBox);
  Algorithm2 = new QRadioButton(methodBox);
  Algorithm3 = new QRadioButton(methodBox);
  MaxItLabel = new QLabel(this);
  RelConvLabel = new QLabel(this);
  MaxItV = new QLineEdit(this);
  TolV = new QLineEdit(this);
  IndividualsTB = new QSlider(Qt::Horizontal, this);
  // Qt clamps a value set outside the range: a Dlg.IndividualsTB of 9 would show as 7, and
  // ReadFields would then store 7. The other slider and the spin boxes behave alike.
  IndividualsTB->setRange(4, 7);
  GenerationsTB = new QSlider(Qt::Horizontal, this);
  GenerationsTB->setRange(1, 8);
  for (QSlider* s : {IndividualsTB, GenerationsTB}) {
    s->setTickPosition(QSlider::TicksBelow);
    s->setPageStep(1);
  }
  StoponErrorCB = new QCheckBox(QStringLiteral("Stop if error occurs"), this);
  LogFileCB = new QCheckBox(this);
  LogFileCB->setTristate(true);
  LogFileNameEdit = new QLineEdit(this);
  BoundsB = new QPushButton(QStringLiteral("Bounds"), this);
  TableGroup = new QGroupBox(this);
  SpinFirst = new QSpinBox(TableGroup);
  SpinLast = new QSpinBox(TableGroup);
  for (QSpinBox* spin : {SpinFirst, SpinLast}) spin->setRange(1, 99999);
  UpdateCB = new QCheckBox(QStringLiteral("Update guess values"), TableGroup);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

  auto* methods = new QVBoxLayout(methodBox);
  for (QRadioButton* rb : {Algorithm1, Algorithm2, Algorithm3}) methods->addWidget(rb);
  auto* tableLayout = new QGridLayout(TableGroup);
  tableLayout->addWidget(new QLabel(QStringLiteral("First run"), TableGroup), 0, 0);
  tableLayout->addWidget(SpinFirst, 0, 1);
  tableLayout->addWidget(new QLabel(QStringLiteral("Last run"), TableGroup), 0, 2);
  tableLayout->addWidget(SpinLast, 0, 3);
  tableLayout->addWidget(UpdateCB, 0, 4);

  auto* grid = new QGridLayout(this);
  grid->addWidget(MinimizeRB, 0, 0);
  grid->addWidget(MaximizeRB, 0, 1);
  auto* selectRow = new QHBoxLayout;
  selectRow->addWidget(SelectLabel);
  selectRow->addWidget(Label2);
  selectRow->addStretch();
  grid->addLayout(selectRow, 0, 2, 1, 2);
  grid->addWidget(ListBox1, 1, 0, 1, 2);
  grid->addWidget(ListBox2, 1, 2, 1, 2);
  grid->addWidget(ShowArrays1CB, 2, 0, 1, 2);
  grid->addWidget(ShowArrays2CB, 2, 2, 1, 2);
  grid->addWidget(methodBox, 3, 0, 3, 2);
  // The track bars take the place of the two edits for the genetic method.
  grid->addWidget(MaxItLabel, 3, 2);
  grid->addWidget(MaxItV, 3, 3);
  grid->addWidget(IndividualsTB, 3, 3);
  grid->addWidget(RelConvLabel, 4, 2);
  grid->addWidget(TolV, 4, 3);
  grid->addWidget(GenerationsTB, 4, 3);
  grid->addWidget(StoponErrorCB, 5, 2, 1, 2);
  grid->addWidget(LogFileCB, 6, 0, 1, 2);
  grid->addWidget(LogFileNameEdit, 6, 2, 1, 2);
  grid->addWidget(TableGroup, 7, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BoundsB);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 8, 0, 1, 4);

  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    Dlg.CancelBtnClick();
    reject();
  });
  // This signal also fires when code clears or refills the list, hence the syncing_ test. Without
  // it ShowLists would call back into Dlg with passing rows, such as -1 for the emptied list, and
  // start itself again.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (syncing_) return;
    Dlg.ListBox1Click(row);
    ShowLists();
  });
  // Needs no syncing_ test, since itemClicked comes from the mouse and not from setSelected in
  // ShowLists.
  connect(ListBox2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    Dlg.ListBox2Click(ListBox2->row(item));
    ShowLists();
  });
  connect(Algorithm1, &QRadioButton::clicked, this, [this] {
    // Must come before ShowFields, which rewrites every edit from Dlg: a limit typed just before
    // the click would otherwise be lost.
    ReadFields();
    Dlg.Method = 1;
    Dlg.Algorithm1Click();
    ShowFields();
  });
  connect(Algorithm2, &QRadioButton::clicked, this, [this] {
    ReadFields();
    Dlg.Method = 2;
    Dlg.Algorithm1Click();
    ShowFields();
  });
  connect(Algorithm3, &QRadioButton::clicked, this, [this] {
    ReadFields();
    Dlg.Method = 3;
    Dlg.Algorithm3Click();
    ShowFields();
  });
  connect(LogFileCB, &QCheckBox::stateChanged, this, [this](int state) {
    // Unlike clicked, stateChanged is also raised by setCheckState in ShowFields, which would lead
    // back here.
    if (syncing_) return;
    ReadFields();
    // ReadFields leaves out the check state, so it is passed here as 0, 1 or 2, the same coding
    // ShowFields uses for LogState.
    Dlg.LogFileCBClick(state == Qt::Unchecked ? 0 : state == Qt::PartiallyChecked ? 1 : 2);
    ShowFields();
  });
  connect(ShowArrays1CB, &QCheckBox::clicked, this, [this](bool checked) {
    Dlg.ShowArrays1CBClick(checked);
    ShowLists();
  });
  connect(ShowArrays2CB, &QCheckBox::clicked, this, [this](bool checked) {
    Dlg.ShowArrays2CBClick(checked);
    ShowLists();
  });
  connect(BoundsB, &QPushButton::clicked, this, [this] { Dlg.BoundsBClick(); });
  // Runs after TableMode and the link are set. The widgets stay unfilled until showEvent.
  Dlg.FormCreate();
}

TMinMaxForm::~TMinMaxForm() { Dlg.FormDestroy(); }

// FormActivate goes first so that ShowFields displays what it leaves in Dlg, and both precede the
// base class handler.
void TMinMaxForm::showEvent(QShowEvent* event) {
  Dlg.FormActivate();
  ShowFields();
  TDlgForm::showEvent(event);
}

// Rebuilds both lists from Dlg, so row numbers in the widgets match the indexes in List1 and
// List2, which the click handlers rely on.
void TMinMaxForm::ShowLists() {
  syncing_ = true;
  ListBox1->clear();
  for (const TMinMaxDlg::TItem& item : Dlg.List1) ListBox1->addItem(Q(item.Text));
  ListBox1->setCurrentRow(Dlg.List1Index);
  ListBox2->clear();
  for (size_t i = 0; i < Dlg.List2.size(); ++i) {
    ListBox2->addItem(Q(Dlg.List2[i].Text));
    // List2Selected must have an entry for each item of List2, as both are read with the same
    // index.
    ListBox2->item(static_cast<int>(i))->setSelected(Dlg.List2Selected[i]);
  }
  ShowArrays1CB->setChecked(Dlg.ShowArrays1);
  ShowArrays2CB->setChecked(Dlg.ShowArrays2);
  syncing_ = false;
}

void TMinMaxForm::ShowFields() {
  syncing_ = true;
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  TableGroup->setVisible(Dlg.TableGroupVisible);
  TableGroup->setTitle(Q(Dlg.TableIDText));
  SpinFirst->setValue(Dlg.SpinFirst);
  SpinLast->setValue(Dlg.SpinLast);
  UpdateCB->setChecked(Dlg.Update);
  MinimizeRB->setChecked(!Dlg.Maximize);
  MaximizeRB->setChecked(Dlg.Maximize);
  Algorithm1->setText(Q(Dlg.Algorithm1Text));
  Algorithm2->setText(Q(Dlg.Algorithm2Text));
  Algorithm3->setText(Q(Dlg.Algorithm3Text));
  Algorithm3->setVisible(Dlg.Algorithm3Visible);
  (Dlg.Method == 1 ? Algorithm1 : Dlg.Method == 3 ? Algorithm3 : Algorithm2)->setChecked(true);
  MaxItLabel->setText(Q(Dlg.MaxItLabel));
  RelConvLabel->setText(Q(Dlg.RelConvLabel));
  MaxItV->setText(Q(Dlg.MaxItV));
  TolV->setText(Q(Dlg.TolV));
  IndividualsTB->setValue(Dlg.IndividualsTB);
  GenerationsTB->setValue(Dlg.GenerationsTB);
  IndividualsTB->setVisible(Dlg.TrackBarsVisible);
  GenerationsTB->setVisible(Dlg.TrackBarsVisible);
  MaxItV->setVisible(!Dlg.TrackBarsVisible);
  TolV->setVisible(!Dlg.TrackBarsVisible);
  SelectLabel->setText(Q(Dlg.SelectText));
  Label2->setText(Q(Dlg.Label2Text));
  StoponErrorCB->setChecked(Dlg.StoponErrorCB);
  LogFileCB->setCheckState(Dlg.LogState == 0 ? Qt::Unchecked : Dlg.LogState == 1 ? Qt::PartiallyChecked : Qt::Checked);
  LogFileCB->setText(Q(Dlg.LogCaption));
  LogFileNameEdit->setText(Q(Dlg.LogFileNameEdit));
  // Cleared before ShowLists, which sets and clears the flag itself. The flag does not nest, so a
  // ShowLists call further up would leave the remaining lines unguarded.
  syncing_ = false;
  ShowLists();
}

void TMinMaxForm::ReadFields() {
  Dlg.SpinFirst = SpinFirst->value();
  Dlg.SpinLast = SpinLast->value();
  Dlg.Update = UpdateCB->isChecked();
  Dlg.Maximize = MaximizeRB->isChecked();
  // Method 2 is the fallback here and in ShowFields: a Dlg.Method of 0 would check Algorithm2 and
  // be read back as 2.
  Dlg.Method = Algorithm1->isChecked() ? 1 : Algorithm3->isChecked() ? 3 : 2;
  Dlg.MaxItV = Win1252FromQt(MaxItV->text());
  Dlg.TolV = Win1252FromQt(TolV->text());
  Dlg.IndividualsTB = IndividualsTB->value();
  Dlg.GenerationsTB = GenerationsTB->value();
  Dlg.StoponErrorCB = StoponErrorCB->isChecked();
  Dlg.LogFileNameEdit = Win1252FromQt(LogFileNameEdit->text());
}

void TMinMaxForm::OKBtnClick() {
  ReadFields();
  const TModalResult result = Dlg.OKBtnClick();
  // mrNone keeps the window open. Only the lists are refreshed, so the typed text stays as it is,
  // and the focus moves if Dlg names one of the two edits.
  if (result == mrNone) {
    if (Dlg.Focus == "MaxItV") MaxItV->setFocus();
    if (Dlg.Focus == "TolV") TolV->setFocus();
    ShowLists();
    return;
  }
  // Any result other than mrOK closes the form as rejected, which RunMinMaxDialog reports as
  // mrCancel.
  done(result == mrOK ? QDialog::Accepted : QDialog::Rejected);
}

TModalResult RunMinMaxDialog(QWidget* parent, bool tableMode) {
  // The form is local, so its destructor has called Dlg.FormDestroy by the time the caller gets
  // the result.
  TMinMaxForm form(tableMode, parent);
  return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
