// The window of the Alter Parametric Table Values dialog; it mirrors TAlterValuesDlg.
// Declared in tables/forms/TableDialogs.h.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "tables/RunDialogs.h"
#include "tables/forms/TableDialogs.h"

namespace ombrel {

// Runs a modal window that edits a range of runs in a chosen table and column, with `d` as the
// single holder of state. Two local functions form the exchange: `take` stores what was typed and
// `show` redraws from the fields. Table and column picks call their handler and redraw, the Clear
// or Set choice stores the input first, and Apply and OK store it and then ask the engine to act.
// Only a successful OK returns mrOK.
TModalResult RunAlterValuesTableForm(QWidget* parent, TAlterValuesDlg& d) {
  QDialog dialog(parent);
  dialog.setObjectName("TAlterValuesDlg");
  dialog.setWindowTitle("Alter Parametric Table Values");
  auto* layout = new QGridLayout(&dialog);
  auto* table = new QComboBox;
  auto* first = new QSpinBox;
  first->setRange(1, TAlterValuesDlg::kMaxFirst);
  auto* last = new QSpinBox;
  last->setRange(1, TAlterValuesDlg::kMaxLast);
  auto* columns = new QListWidget;
  auto* clear = new QRadioButton("Clear Values");
  auto* set = new QRadioButton("Set Values");
  auto* firstLabel = new QLabel("First Value");
  auto* firstValue = new QLineEdit;
  auto* mode = new QComboBox;
  mode->addItems({"Last value", "Increment", "Multiplier"});
  auto* second = new QLineEdit;
  layout->addWidget(table, 0, 0, 1, 4);
  layout->addWidget(new QLabel("First Run"), 1, 0);
  layout->addWidget(first, 1, 1);
  layout->addWidget(new QLabel("Last Run"), 1, 2);
  layout->addWidget(last, 1, 3);
  layout->addWidget(columns, 2, 0, 5, 2);
  layout->addWidget(clear, 2, 2, 1, 2);
  // The list takes grid rows 2 to 6 beside the value fields, which is why the buttons sit in row
  // 7.
  layout->addWidget(set, 3, 2, 1, 2);
  layout->addWidget(firstLabel, 4, 2);
  layout->addWidget(firstValue, 4, 3);
  layout->addWidget(mode, 5, 2);
  layout->addWidget(second, 5, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
  layout->addWidget(buttons, 7, 0, 1, 4);

  auto show = [&] {
    // Refilling the lists and checking a button would otherwise emit the signals connected below
    // and re-enter `show`. The spin boxes and edits need no blocker because nothing listens to
    // them.
    const QSignalBlocker blockTable(table), blockList(columns), blockClear(clear), blockSet(set);
    table->clear();
    for (const std::string& name : d.TableNameBox) table->addItem(QtFromWin1252(name));
    table->setCurrentIndex(d.TableNameIndex);
    first->setValue(d.SpinFirst);
    last->setValue(d.SpinLast);
    columns->clear();
    for (const std::string& header : d.ListBox) columns->addItem(QtFromWin1252(header).replace('\r', ' '));
    // The selection is restored from `ListIndex` because clearing the list has lost it; -1 leaves
    // no current row.
    columns->setCurrentRow(d.ListIndex);
    (d.ClearValues ? clear : set)->setChecked(true);
    set->setEnabled(d.SetValuesEnabled);
    firstValue->setText(QtFromWin1252(d.FirstValue));
    mode->setCurrentIndex(d.LastIncBox);
    for (QWidget* w : std::initializer_list<QWidget*>{firstLabel, firstValue, mode, second})
      w->setEnabled(d.ValueControlsEnabled);
  };
  // Text is converted back to Windows-1252, the encoding of the strings in `d`, as the counterpart
  // of the conversion in `show`.
  auto take = [&] {
    d.SpinFirst = first->value();
    d.SpinLast = last->value();
    d.FirstValue = Win1252FromQt(firstValue->text());
    d.IncorLast = Win1252FromQt(second->text());
    d.LastIncBox = mode->currentIndex();
  };
  auto refused = [&] {
    QLineEdit* edit = d.Focus == "IncorLast" ? second : firstValue;
    edit->setFocus();
    edit->selectAll();
  };
  QObject::connect(table, &QComboBox::activated, &dialog, [&](int index) {
    d.TableNameBoxChange(index);
    show();
  });
  // The handler rebuilds the very list that sent the signal. It therefore works with the row
  // number and keeps no item pointer, since `show` deletes the items.
  QObject::connect(columns, &QListWidget::currentRowChanged, &dialog, [&](int row) {
    d.ListBoxClick(row);
    show();
  });
  QObject::connect(clear, &QRadioButton::toggled, &dialog, [&](bool on) {
    // Without this step, a value typed just before switching between Clear and Set would be
    // replaced by the older field when `show` runs.
    take();
    on ? d.ClearValuesClick() : d.SetValuesClick();
    show();
  });
  // The Apply role closes nothing by itself, so the user can fill one column, pick another and go
  // on.
  QObject::connect(apply, &QPushButton::clicked, &dialog, [&] {
    take();
    if (!d.FillTable()) refused();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    take();
    // Anything but mrOK leaves the window open and sends the user to the field named by `Focus`.
    if (d.OKBtnClick() == mrOK) return dialog.accept();
    refused();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  show();
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
