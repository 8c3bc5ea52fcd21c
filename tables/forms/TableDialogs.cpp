/*
 * Builds two small modal dialogs in code, one for sorting a table and one for pasting into a
 * lookup table. Both follow the same path: create the widgets, run the dialog, and write the
 * caller's reference arguments only after OK. A cancelled dialog therefore leaves the caller's
 * values untouched. The dialogs live on the stack and own their widgets through Qt's parent links,
 * so nothing is deleted by hand.
 */
#include "tables/forms/TableDialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// Adding the buttons to the layout makes the box their parent. Radio buttons exclude each other
// per parent, so Order and Apply to keep separate choices; placed straight in the dialog, all four
// would form one group.
QGroupBox* Group(const char* title, std::initializer_list<QRadioButton*> buttons, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  for (QRadioButton* b : buttons) layout->addWidget(b);
  return box;
}

QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// Only the row range is preset from fields; the order and column choices start at Ascending and
// All Columns whatever fields holds.
bool RunSortDialog(QWidget* parent, const std::string& caption, TSortFields& fields) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QtFromWin1252(caption));
  auto* ascending = new QRadioButton("Ascending");
  auto* descending = new QRadioButton("Descending");
  auto* thisColumn = new QRadioButton("This column ");
  auto* allColumns = new QRadioButton("All Columns");
  ascending->setChecked(true);
  allColumns->setChecked(true);
  auto* range = new QGroupBox("Row Range", &dialog);
  auto* rangeLayout = new QFormLayout(range);
  auto* top = new QSpinBox(range);
  auto* bottom = new QSpinBox(range);
  // The ranges come before the values: with the default maximum of 99, a last row of 250 would be
  // shown as 99.
  top->setRange(1, 999999);
  bottom->setRange(1, 999999);
  top->setValue(fields.From);
  bottom->setValue(fields.To);
  rangeLayout->addRow("from:", top);
  rangeLayout->addRow("to:", bottom);
  auto* layout = new QVBoxLayout(&dialog);
  auto* groups = new QHBoxLayout;
  groups->addWidget(Group("Order", {ascending, descending}, &dialog));
  groups->addWidget(Group("Apply to", {thisColumn, allColumns}, &dialog));
  layout->addLayout(groups);
  layout->addWidget(range);
  layout->addWidget(OkCancel(dialog));
  if (dialog.exec() != QDialog::Accepted) return false;
  fields.Descending = descending->isChecked();
  fields.AllColumns = allColumns->isChecked();
  fields.From = top->value();
  fields.To = bottom->value();
  return true;
}

bool RunLookupPasteDialog(QWidget* parent, int32_t& option, int32_t& startColumn) {
  QDialog dialog(parent);
  // Stays true for as long as the dialog is up, for code elsewhere that reads this program-wide
  // flag.
  DialogShowing = true;
  dialog.setWindowTitle("Paste Special into Lookup Table");
  auto* optionsRG = new QGroupBox("Options", &dialog);
  auto* optionsLayout = new QVBoxLayout(optionsRG);
  QButtonGroup choice(&dialog);
  const char* items[] = {"Paste data starting in row 1", "Paste column names and data",
                         "Paste column names, units, and data"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(items[i], optionsRG);
    // The button's index is its id, so checkedId later gives 0, 1 or 2 directly. Since button 0 is
    // checked at the start and the group is exclusive, the -1 for no choice does not arise.
    choice.addButton(b, i);
    optionsLayout->addWidget(b);
  }
  choice.button(0)->setChecked(true);
  auto* rowEdit = new QSpinBox(&dialog);
  rowEdit->setRange(1, 99999999);
  rowEdit->setValue(1);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Start paste in column ", &dialog));
  row->addWidget(rowEdit);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(optionsRG);
  layout->addLayout(row);
  layout->addWidget(OkCancel(dialog));
  const bool ok = dialog.exec() == QDialog::Accepted;
  // Cleared before the result is tested, so that Cancel resets the flag as well as OK.
  DialogShowing = false;
  if (!ok) return false;
  option = choice.checkedId();
  startColumn = rowEdit->value();
  return true;
}

}  // namespace ombrel
