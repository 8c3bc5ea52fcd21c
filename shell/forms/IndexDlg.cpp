/*
 * Shows a TIndexDlg model as a modal dialog and passes the user's clicks to it. The model decides
 * what is chosen and which buttons are enabled; the form only copies those states to its widgets
 * after a selection. A separate function runs a simpler list dialog with no model and returns the
 * chosen index.
 */
#include "shell/forms/IndexDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace ombrel {

// The form keeps a reference to the model, which must outlive it; choices are left in the model
// for the caller of Run.
TIndexDlgForm::TIndexDlgForm(TIndexDlg& dialog, QWidget* parent) : QDialog(parent), d_(dialog) {
  setObjectName("IndexDlg");
  setWindowTitle(QtFromWin1252(d_.Caption));
  auto* layout = new QVBoxLayout(this);
  for (size_t i = 0; i < d_.Titles.size(); ++i) {
    auto* title = new QLabel(QtFromWin1252(d_.Titles[i]), this);
    title->setObjectName(QString("Title%1").arg(i + 1));
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
  }
  theList = new QListWidget(this);
  theList->setObjectName("theList");
  for (const TTextbookProblemRec& p : d_.Problems) theList->addItem(QtFromWin1252(p.Name));
  // Set before the selection signal is connected, so a preset row does not call theListClick; the
  // buttons take the model's own states from ShowStates at the end.
  if (d_.ItemIndex >= 0) theList->setCurrentRow(d_.ItemIndex);
  layout->addWidget(theList);
  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton("OK", this);
  OKBtn->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  HelpBtn = new QPushButton("Help", this);
  buttons->addStretch();
  for (QPushButton* b : {OKBtn, cancel, HelpBtn}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  // Wide enough for the longest name and title.
  int width = 300;
  // The width stays between 300 and 900: a longest name of 400 pixels gives 460, one of 200 leaves
  // 300.
  for (int i = 0; i < theList->count(); ++i)
    width = std::max(width, theList->fontMetrics().horizontalAdvance(theList->item(i)->text()) + 60);
  for (const std::string& t : d_.Titles) width = std::max(width, fontMetrics().horizontalAdvance(QtFromWin1252(t)) + 40);
  resize(std::min(width, 900), 360);

  // A selection, not the current row: the list takes a current row on its own when it gets the focus.
  connect(theList, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = theList->selectedItems();
    // Clearing the selection tells the model nothing, so its last choice and button states stand.
    if (chosen.isEmpty()) return;
    d_.theListClick(theList->row(chosen.front()));
    ShowStates();
  });
  connect(theList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The row is handed over first, so that OKBtnClick acts on the item double-clicked.
    d_.theListClick(theList->row(item));
    d_.OKBtnClick();
    accept();
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (!d_.OKEnabled) return;
    // The model finishes its work before accept ends the loop in Run.
    d_.OKBtnClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { d_.HelpBtnClick(); });
  ShowStates();
}

void TIndexDlgForm::ShowStates() {
  OKBtn->setEnabled(d_.OKEnabled);
  HelpBtn->setEnabled(d_.HelpEnabled);
}

TModalResult TIndexDlgForm::Run(TIndexDlg& dialog, QWidget* parent) {
  TIndexDlgForm form(dialog, parent);
  // Closing the window by any way other than accept counts as mrCancel.
  return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

int32_t ChooseTextbookFile(const std::vector<std::string>& names, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("SelTXB");
  dialog.setWindowTitle("Select .TXB file");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("The following textbook menu (.txb) files are in the USERLIB folder.", &dialog));
  layout->addWidget(new QLabel("Select the file you wish to automatically load.", &dialog));
  auto* list = new QListWidget(&dialog);
  list->setObjectName("ListBox1");
  for (const std::string& name : names) list->addItem(QtFromWin1252(name));
  // The last name is preselected. With no names the row is -1, and OK then returns the same -1 as
  // Cancel.
  list->setCurrentRow(list->count() - 1);
  layout->addWidget(list);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", &dialog);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", &dialog);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted) return -1;
  // Items were added in the order of `names` and are not sorted, so the row is also the index into
  // `names`.
  return list->currentRow();
}

}  // namespace ombrel
