// The windows of the Alter Parametric Table Values and Insert or Delete
// Lookup Table Columns dialogs; they mirror TAlterValuesDlg and TInsertColsDlg.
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

// Builds two modal windows over engine dialog objects that hold the state and take the decisions,
// while the widgets mirror them. A user action calls a handler on `d`, and the local `show` then
// copies the fields of `d` into the widgets with signals blocked, so that a refresh does not count
// as input. The values window runs `take` before handlers that need typed input; the columns
// window reads its spin boxes on OK. OK closes a window only when `OKBtnClick` returns mrOK, and
// any other way out gives mrCancel.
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
  // The position in this list is what `LastIncBox` holds: 0 for Last value, 1 for Increment, 2 for
  // Multiplier. Reordering the texts would change the meaning of the stored index.
  mode->addItems({"Last value", "Increment", "Multiplier"});
  auto* second = new QLineEdit;
  layout->addWidget(table, 0, 0, 1, 4);
  layout->addWidget(new QLabel("First Run"), 1, 0);
  layout->addWidget(first, 1, 1);
  layout->addWidget(new QLabel("Last Run"), 1, 2);
  layout->addWidget(last, 1, 3);
  layout->addWidget(columns, 2, 0, 5, 2);
  layout->addWidget(clear, 2, 2, 1, 2);
  layout->addWidget(set, 3, 2, 1, 2);
  layout->addWidget(firstLabel, 4, 2);
  layout->addWidget(firstValue, 4, 3);
  layout->addWidget(mode, 5, 2);
  layout->addWidget(second, 5, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
  layout->addWidget(buttons, 7, 0, 1, 4);

  auto show = [&] {
    // These four widgets have handlers that call `show` again. Unblocked, `columns->clear()` would
    // report row -1 to `ListBoxClick`, and checking a radio button would run the Clear or Set
    // handler in the middle of the refresh.
    const QSignalBlocker blockTable(table), blockList(columns), blockClear(clear), blockSet(set);
    table->clear();
    for (const std::string& name : d.TableNameBox) table->addItem(QtFromWin1252(name));
    table->setCurrentIndex(d.TableNameIndex);
    first->setValue(d.SpinFirst);
    last->setValue(d.SpinLast);
    columns->clear();
    // A header may hold a carriage return between its parts; a space keeps it on one list line, so
    // "T\rK" is shown as "T K".
    for (const std::string& header : d.ListBox) columns->addItem(QtFromWin1252(header).replace('\r', ' '));
    columns->setCurrentRow(d.ListIndex);
    (d.ClearValues ? clear : set)->setChecked(true);
    set->setEnabled(d.SetValuesEnabled);
    firstValue->setText(QtFromWin1252(d.FirstValue));
    mode->setCurrentIndex(d.LastIncBox);
    for (QWidget* w : std::initializer_list<QWidget*>{firstLabel, firstValue, mode, second})
      w->setEnabled(d.ValueControlsEnabled);
  };
  // Moves the typed range, values and mode into `d`. It must run before a handler that reads them
  // and before a `show` that would overwrite the edits with older fields.
  auto take = [&] {
    d.SpinFirst = first->value();
    d.SpinLast = last->value();
    d.FirstValue = Win1252FromQt(firstValue->text());
    d.IncorLast = Win1252FromQt(second->text());
    d.LastIncBox = mode->currentIndex();
  };
  auto refused = [&] {
    // `Focus` names the field that was turned down; anything other than "IncorLast" leads to the
    // first value. Selecting the text lets the user type over it at once.
    QLineEdit* edit = d.Focus == "IncorLast" ? second : firstValue;
    edit->setFocus();
    edit->selectAll();
  };
  QObject::connect(table, &QComboBox::activated, &dialog, [&](int index) {
    d.TableNameBoxChange(index);
    show();
  });
  QObject::connect(columns, &QListWidget::currentRowChanged, &dialog, [&](int row) {
    d.ListBoxClick(row);
    show();
  });
  // The two radio buttons share a parent and exclude each other, so a click on either one toggles
  // `clear`. Listening to this one is enough: `on` means Clear, off means Set.
  QObject::connect(clear, &QRadioButton::toggled, &dialog, [&](bool on) {
    take();
    on ? d.ClearValuesClick() : d.SetValuesClick();
    show();
  });
  // Apply fills the table and leaves the window open whether or not `FillTable` succeeds; only a
  // refusal moves the focus.
  QObject::connect(apply, &QPushButton::clicked, &dialog, [&] {
    take();
    if (!d.FillTable()) refused();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    take();
    if (d.OKBtnClick() == mrOK) return dialog.accept();
    refused();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  show();
  // The result tells how the window was closed, so mrCancel can also follow an Apply that filled
  // the table.
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

TModalResult RunInsertColsForm(QWidget* parent, TInsertColsDlg& d) {
  QDialog dialog(parent);
  dialog.setObjectName("TInsertColsDlg");
  dialog.setWindowTitle("Insert or Delete Lookup Table Columns");
  auto* layout = new QGridLayout(&dialog);
  auto* table = new QComboBox;
  for (const std::string& name : d.TableIDBox) table->addItem(QtFromWin1252(name));
  table->setCurrentIndex(d.TableIDIndex);
  layout->addWidget(table, 0, 0, 1, 2);
  auto* insert = new QRadioButton("Insert Columns");
  auto* remove = new QRadioButton("Delete Columns");
  (d.InsertMode ? insert : remove)->setChecked(true);
  auto* mode = new QGroupBox;
  auto* modeLayout = new QVBoxLayout(mode);
  modeLayout->addWidget(insert);
  modeLayout->addWidget(remove);
  layout->addWidget(mode, 1, 0);
  auto* where = new QGroupBox;
  auto* whereLayout = new QGridLayout(where);
  auto* left = new QRadioButton;
  auto* right = new QRadioButton;
  auto* after = new QRadioButton("After column");
  auto* afterEdit = new QSpinBox;
  afterEdit->setRange(1, TInsertColsDlg::kMaxCols);
  // A stored position of 0 is shown as 1, the lowest number the box accepts.
  afterEdit->setValue(std::max(d.AfterNo, 1));
  whereLayout->addWidget(left, 0, 0);
  whereLayout->addWidget(right, 1, 0);
  whereLayout->addWidget(after, 2, 0);
  whereLayout->addWidget(afterEdit, 2, 1);
  layout->addWidget(where, 1, 1);
  auto* count = new QSpinBox;
  count->setRange(1, TInsertColsDlg::kMaxCols);
  count->setValue(d.NumCols);
  layout->addWidget(new QLabel("No. of Columns"), 2, 0, Qt::AlignRight);
  layout->addWidget(count, 2, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons, 3, 0, 1, 2);

  // Captions are read again each time because they are fields of `d` that the Insert and Delete
  // handlers can change. The blockers stop `setChecked` from calling `SetPosition` and this
  // refresh again.
  auto show = [&] {
    left->setText(QtFromWin1252(d.AtLeftCaption));
    right->setText(QtFromWin1252(d.AtRightCaption));
    const QSignalBlocker a(left), b(right), c(after);
    (d.InsertPos == TInsertColsDlg::ipLeft ? left : d.InsertPos == TInsertColsDlg::ipRight ? right : after)
        ->setChecked(true);
    afterEdit->setEnabled(d.AfterColEnabled);
  };
  QObject::connect(insert, &QRadioButton::toggled, &dialog, [&](bool on) {
    on ? d.InsertButtonClick() : d.DeleteButtonClick();
    show();
  });
  for (auto [button, position] : {std::pair{left, TInsertColsDlg::ipLeft}, std::pair{right, TInsertColsDlg::ipRight},
                                  std::pair{after, TInsertColsDlg::ipAfter}}) {
    QObject::connect(button, &QRadioButton::toggled, &dialog, [&d, &show, position](bool on) {
      // One choice makes two buttons toggle, the one switched off and the one switched on. Only
      // the second reports its position, which is captured by value because it belongs to the
      // loop.
      if (!on) return;
      d.SetPosition(position);
      show();
    });
  }
  // Changing the number also selects "After column", and the toggle that follows passes `ipAfter`
  // to `d`. If that button is already checked, nothing more happens. The connection comes after
  // the initial `setValue`, so opening the window does not select it.
  QObject::connect(afterEdit, &QSpinBox::valueChanged, &dialog, [&] { after->setChecked(true); });
  QObject::connect(table, &QComboBox::activated, &dialog, [&](int index) { d.TableIDIndex = index; });
  // `AfterNo` and `NumCols` reach `d` only here, just before the check that needs them.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    d.AfterNo = afterEdit->value();
    d.NumCols = count->value();
    if (d.OKBtnClick() == mrOK) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  show();
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
