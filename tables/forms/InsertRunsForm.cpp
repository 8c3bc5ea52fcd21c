// The windows of the Insert or Delete Table Runs, Insert or Delete Lookup Table
// Columns and Delete Tables dialogs.
// Declared in tables/forms/TableDialogs.h.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "tables/RunDialogs.h"
#include "tables/forms/TableDialogs.h"

namespace ombrel {

namespace {

// What the runs and the columns dialog show differently.
struct TInsertDeleteTexts {
  // The callers fill this struct by position, so the order of the fields must match their lists.
  // This one is a plain pointer and needs text that outlives the call, such as a literal; the
  // strings below are copies in Windows-1252.
  const char* objectName;
  std::string caption, insert, remove, after, number;
  // The first limits the "after" position and the second the number to insert or delete; both
  // ranges start at 1.
  int32_t maxAfter, maxCount;
};

// The Insert or Delete dialogs of runs and of Lookup columns: one table list,
// insert or delete, where, and how many. `count`, `firstCaption`,
// `secondCaption` and `afterEnabled` reach the fields the two name apart.
template <class D, class Count, class Captions, class AfterEnabled, class TableChanged>
TModalResult RunInsertDeleteForm(QWidget* parent, D& d, const TInsertDeleteTexts& texts, Count count,
                                 Captions captions, AfterEnabled afterEnabled, TableChanged tableChanged) {
  // The form is built once, and the callables bridge the differing field names. `captions` and
  // `afterEnabled` are asked again on each refresh, so they must read the live fields of `d`.
  // `count` returns a reference, which serves for the starting number and for storing the result.
  QDialog dialog(parent);
  dialog.setObjectName(texts.objectName);
  dialog.setWindowTitle(QtFromWin1252(texts.caption));
  auto* layout = new QGridLayout(&dialog);
  auto* table = new QComboBox;
  for (const std::string& name : d.TableIDBox) table->addItem(QtFromWin1252(name));
  table->setCurrentIndex(d.TableIDIndex);
  layout->addWidget(table, 0, 0, 1, 2);
  auto* insert = new QRadioButton(QtFromWin1252(texts.insert));
  auto* remove = new QRadioButton(QtFromWin1252(texts.remove));
  (d.InsertMode ? insert : remove)->setChecked(true);
  // Each pair or trio of radio buttons gets its own group box as parent. Qt makes buttons with the
  // same parent exclusive, so without the boxes choosing a place would undo the choice of Insert
  // or Delete.
  auto* mode = new QGroupBox;
  auto* modeLayout = new QVBoxLayout(mode);
  modeLayout->addWidget(insert);
  modeLayout->addWidget(remove);
  layout->addWidget(mode, 1, 0);
  auto* where = new QGroupBox;
  auto* whereLayout = new QGridLayout(where);
  auto* first = new QRadioButton;
  auto* second = new QRadioButton;
  auto* after = new QRadioButton(QtFromWin1252(texts.after));
  auto* afterEdit = new QSpinBox;
  afterEdit->setRange(1, texts.maxAfter);
  afterEdit->setValue(std::max(d.AfterNo, 1));
  whereLayout->addWidget(first, 0, 0);
  whereLayout->addWidget(second, 1, 0);
  whereLayout->addWidget(after, 2, 0);
  whereLayout->addWidget(afterEdit, 2, 1);
  layout->addWidget(where, 1, 1);
  auto* number = new QSpinBox;
  number->setRange(1, texts.maxCount);
  number->setValue(count());
  layout->addWidget(new QLabel(QtFromWin1252(texts.number)), 2, 0, Qt::AlignRight);
  layout->addWidget(number, 2, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons, 3, 0, 1, 2);

  // The index in this array is the value of `InsertPos` and the argument of `SetPosition`: 0 for
  // the first place, 1 for the second, 2 for "after".
  QRadioButton* const places[] = {first, second, after};
  auto show = [&] {
    const auto [firstText, secondText] = captions();
    first->setText(QtFromWin1252(firstText));
    second->setText(QtFromWin1252(secondText));
    // Checking a button in code would otherwise report a new position and start another refresh.
    const QSignalBlocker a(first), b(second), c(after);
    // Values above 2 are treated as "after", so a position of 3 still stays inside the array.
    places[std::min<int>(d.InsertPos, 2)]->setChecked(true);
    afterEdit->setEnabled(afterEnabled());
  };
  QObject::connect(insert, &QRadioButton::toggled, &dialog, [&](bool on) {
    on ? d.InsertButtonClick() : d.DeleteButtonClick();
    show();
  });
  for (uint8_t position = 0; position < 3; ++position) {
    QObject::connect(places[position], &QRadioButton::toggled, &dialog, [&d, &show, position](bool on) {
      // The button being switched off also emits this signal; ignoring it leaves one `SetPosition`
      // call for each choice.
      if (!on) return;
      d.SetPosition(position);
      show();
    });
  }
  // Typing a number implies the "after" place, so the button follows it. This is connected once
  // the starting value is in, so that opening the window keeps the stored place.
  QObject::connect(afterEdit, &QSpinBox::valueChanged, &dialog, [&] { after->setChecked(true); });
  QObject::connect(table, &QComboBox::activated, &dialog, [&](int index) { tableChanged(index); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    d.AfterNo = afterEdit->value();
    // Assigns through the returned reference, straight into `NumRows` or `NumCols`, before
    // `OKBtnClick` reads it.
    count() = number->value();
    if (d.OKBtnClick() == mrOK) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  show();
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace

// The explicit `int32_t&` return type matters: without it the lambda would return a copy and the
// form could not store the count. One limit, `kMaxRows`, serves for both position and number, and
// a new table choice goes through the engine's handler.
TModalResult RunInsertRunsForm(QWidget* parent, TInsertRunsDlg& d) {
  return RunInsertDeleteForm(
      parent, d,
      {"TInsertRunsDlg", d.Caption, d.InsertCaption, d.DeleteCaption, d.AfterCaption, d.NumberCaption,
       TInsertRunsDlg::kMaxRows, TInsertRunsDlg::kMaxRows},
      [&]() -> int32_t& { return d.NumRows; }, [&] { return std::pair{d.AtTopCaption, d.AtBottomCaption}; },
      [&] { return d.AfterRowEnabled; }, [&](int index) { d.TableIDBoxChange(index); });
}

// Captions for the window and its buttons are fixed here, while the left and right texts still
// come from `d`. Choosing a table only records its index.
TModalResult RunInsertColsForm(QWidget* parent, TInsertColsDlg& d) {
  return RunInsertDeleteForm(
      parent, d,
      {"TInsertColsDlg", "Insert or Delete Lookup Table Columns", "Insert Columns", "Delete Columns", "After column",
       "No. of Columns", TInsertColsDlg::kMaxCols, TInsertColsDlg::kMaxCols},
      [&]() -> int32_t& { return d.NumCols; }, [&] { return std::pair{d.AtLeftCaption, d.AtRightCaption}; },
      [&] { return d.AfterColEnabled; }, [&](int index) { d.TableIDIndex = index; });
}

// Lets the user mark several tables and delete them together. List rows and `TableListBox` entries
// correspond by index throughout, so the list must not be sorted or filtered on its own.
TModalResult RunDeleteTablesForm(QWidget* parent, TDeleteTableDlg& d) {
  QDialog dialog(parent);
  dialog.setObjectName("TDeleteTableDlg");
  dialog.setWindowTitle(QtFromWin1252(d.Caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget;
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const auto& line : d.TableListBox) {
    list->addItem(QtFromWin1252(line.Text));
    // An item can be selected only once it belongs to the list, hence the order. No handler is
    // connected yet, so filling the list does not trigger `TableListBoxClick`.
    list->item(list->count() - 1)->setSelected(line.Selected);
  }
  // `value(0)` gives a null pointer when nothing is selected, and the scroll is then skipped.
  if (QListWidgetItem* current = list->selectedItems().value(0)) list->scrollToItem(current, QAbstractItemView::PositionAtTop);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  // The accept role makes this button emit `accepted`, which is where the deletion is requested.
  QPushButton* remove = buttons->addButton("Delete", QDialogButtonBox::AcceptRole);
  layout->addWidget(buttons);
  auto follow = [&] {
    dialog.setWindowTitle(QtFromWin1252(d.Caption));
    remove->setEnabled(d.DeleteEnabled);
  };
  QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog, [&] {
    // All marks are copied before the engine is called, because one action, such as dragging over
    // rows, can change several. The handler's new caption and Delete state are then shown by
    // `follow`.
    for (int i = 0; i < list->count(); ++i) d.TableListBox[static_cast<size_t>(i)].Selected = list->item(i)->isSelected();
    d.TableListBoxClick();
    follow();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // The window closes only if the deletion was carried out as mrOK; otherwise the marks stay for
    // another try.
    if (d.DeleteClick() == mrOK) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  follow();
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
