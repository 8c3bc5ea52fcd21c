/*
 * Shows a list of unit strings that the user can edit, load, save, or pick from to paste. The list
 * itself lives in Dlg; the buttons change it there, and Fill then rebuilds the list box from it.
 * Every way of closing ends in done, which deactivates Dlg, while Dlg.Closed records whether the
 * user pasted, cancelled or left with the changes kept. RunSelUnitsDialog wraps this for callers
 * who want just the chosen string.
 */
#include "units/forms/SelUnitsForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

constexpr int32_t kHelpUnitList = 429;
// Captions and patterns alternate between the bars; Load and Save share this filter.
const char* const kUnitFilter = "KUV units files (*.unt)|*.unt|Text files (*.txt)|*.txt|All files (*.*)|*.*";

}  // namespace

TSelUnitsForm::TSelUnitsForm(QWidget* parent) : TDlgForm(parent) {
  HelpContext = kHelpUnitList;
  ListBox1 = new QListWidget(this);
  auto* paste = new QPushButton(QStringLiteral("Paste"), this);
  paste->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* group = new QGroupBox(this);
  const auto button = [&](const char* caption, const char* hint) {
    auto* b = new QPushButton(QString::fromLatin1(caption), group);
    b->setToolTip(QString::fromLatin1(hint));
    return b;
  };
  QPushButton* load = button("Load", "Load unit file");
  QPushButton* save = button("Save ", "Save unit file");
  QPushButton* add = button("Add New", "Add a new unit");
  QPushButton* merge = button("Merge", "Merge variables in current file");
  QPushButton* remove = button("Remove", "Remove unit from list");
  QPushButton* clear = button("Clear All", "Remove all units from list");
  ExitB = button("Exit", "Save changes and exit without pasting");
  auto* grid = new QGridLayout(group);
  grid->addWidget(load, 0, 0);
  grid->addWidget(save, 0, 1);
  grid->addWidget(add, 1, 0);
  grid->addWidget(merge, 1, 1);
  grid->addWidget(remove, 2, 0);
  grid->addWidget(clear, 2, 1);
  grid->addWidget(ExitB, 3, 0, 1, 2);
  auto* side = new QVBoxLayout;
  side->addWidget(paste);
  side->addWidget(cancel);
  side->addWidget(group);
  side->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ListBox1, 1);
  layout->addLayout(side);
  resize(360, 330);

  // Handlers capture this lambda by copy, since it is local to the constructor and they run long
  // after it returns.
  const auto edited = [this] {
    Fill();
    ExitB->setEnabled(Dlg.ExitEnabled);
  };
  connect(paste, &QPushButton::clicked, this, [this] {
    // currentRow is -1 when nothing is selected, and Paste and Remove receive it unchanged.
    Dlg.Paste(ListBox1->currentRow());
    Close(TSelUnitsModel::crOk);
  });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
    Dlg.Paste(ListBox1->currentRow());
    Close(TSelUnitsModel::crOk);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { Close(TSelUnitsModel::crCancel); });
  connect(ExitB, &QPushButton::clicked, this, [this] { Close(TSelUnitsModel::crRetry); });
  connect(add, &QPushButton::clicked, this, [this, edited] {
    std::string answer;
    // The question comes in front: what the list holds so far is kept.
    Dlg.Deactivate();
    if (InputBoxes().Ask("New Unit String", "Enter a unit designation", answer)) Dlg.AddNew(answer);
    edited();
  });
  connect(merge, &QPushButton::clicked, this, [this, edited] {
    Dlg.Merge();
    edited();
  });
  connect(remove, &QPushButton::clicked, this, [this, edited] {
    Dlg.Remove(ListBox1->currentRow());
    edited();
  });
  connect(clear, &QPushButton::clicked, this, [this, edited] {
    Dlg.ClearAll();
    edited();
  });
  connect(load, &QPushButton::clicked, this, [this, edited] {
    TFileDialogRec d;
    d.Title = "Open Units List File";
    d.DefaultExt = "unt";
    d.Filter = kUnitFilter;
    d.FileMustExist = d.PathMustExist = true;
    Dlg.Deactivate();
    if (FileDialogs().Run(d)) Dlg.Load(d.FileName);
    setWindowTitle(QtFromWin1252(Dlg.Caption));
    edited();
  });
  connect(save, &QPushButton::clicked, this, [this] {
    TFileDialogRec d;
    d.Save = true;
    d.Title = "Save Units List File as";
    d.DefaultExt = "unt";
    d.Filter = kUnitFilter;
    d.OverwritePrompt = true;
    Dlg.Deactivate();
    // The dialog closes only when a file was chosen and written; otherwise it stays open with the
    // list as it was.
    if (FileDialogs().Run(d) && Dlg.Save(d.FileName)) Close(TSelUnitsModel::crRetry);
  });
}

void TSelUnitsForm::Fill() {
  // Read before clear, which loses the current row. Removing the last of five items leaves row 4
  // with a count of 4, so row 3 is selected; an empty list gives -1, no selection.
  const int row = ListBox1->currentRow();
  ListBox1->clear();
  for (const std::string& item : Dlg.Items) ListBox1->addItem(QtFromWin1252(item));
  ListBox1->setCurrentRow(std::min(row, ListBox1->count() - 1));
}

void TSelUnitsForm::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  // Activate comes before the caption and items are read, so that both show the state it leaves.
  // Exit stays disabled until an edit.
  Dlg.Activate();
  setWindowTitle(QtFromWin1252(Dlg.Caption));
  Fill();
  ExitB->setEnabled(false);
  ListBox1->setFocus();
}

void TSelUnitsForm::Close(TSelUnitsModel::TCloseResult result) {
  // Must be set before done, which takes crNone for a cancel.
  Dlg.Closed = result;
  done(result == TSelUnitsModel::crOk ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and the window's close button arrive here through QDialog::reject without passing Close,
// so Closed is still crNone and becomes crCancel.
void TSelUnitsForm::done(int result) {
  if (Dlg.Closed == TSelUnitsModel::crNone) Dlg.Closed = TSelUnitsModel::crCancel;
  Dlg.Deactivate();
  TDlgForm::done(result);
}

bool RunSelUnitsDialog(QWidget* parent, int x, int y, std::string& chosen) {
  TSelUnitsForm form(parent);
  // Keeps the title bar reachable: a caller whose top edge is at 20 asks for 20 - 36 = -16 and
  // gets 10.
  form.move(x, std::max(10, y));
  // Leaving by Exit or after Save gives crRetry, which counts as no choice here, and chosen is
  // left untouched.
  if (form.exec() != QDialog::Accepted || form.Dlg.Closed != TSelUnitsModel::crOk) return false;
  chosen = form.Dlg.Result;
  return true;
}

}  // namespace ombrel
