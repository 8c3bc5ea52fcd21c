// The windows of the Insert or Delete Table Runs and Delete Tables dialogs.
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

TModalResult RunInsertRunsForm(QWidget* parent, TInsertRunsDlg& d) {
  QDialog dialog(parent);
  dialog.setObjectName("TInsertRunsDlg");
  dialog.setWindowTitle(QtFromWin1252(d.Caption));
  auto* layout = new QGridLayout(&dialog);
  auto* table = new QComboBox;
  for (const std::string& name : d.TableIDBox) table->addItem(QtFromWin1252(name));
  table->setCurrentIndex(d.TableIDIndex);
  layout->addWidget(table, 0, 0, 1, 2);
  auto* insert = new QRadioButton(QtFromWin1252(d.InsertCaption));
  auto* remove = new QRadioButton(QtFromWin1252(d.DeleteCaption));
  (d.InsertMode ? insert : remove)->setChecked(true);
  auto* mode = new QGroupBox;
  auto* modeLayout = new QVBoxLayout(mode);
  modeLayout->addWidget(insert);
  modeLayout->addWidget(remove);
  layout->addWidget(mode, 1, 0);
  auto* where = new QGroupBox;
  auto* whereLayout = new QGridLayout(where);
  auto* top = new QRadioButton;
  auto* bottom = new QRadioButton;
  auto* after = new QRadioButton(QtFromWin1252(d.AfterCaption));
  auto* afterEdit = new QSpinBox;
  afterEdit->setRange(1, TInsertRunsDlg::kMaxRows);
  afterEdit->setValue(std::max(d.AfterNo, 1));
  whereLayout->addWidget(top, 0, 0);
  whereLayout->addWidget(bottom, 1, 0);
  whereLayout->addWidget(after, 2, 0);
  whereLayout->addWidget(afterEdit, 2, 1);
  layout->addWidget(where, 1, 1);
  (d.InsertPos == TInsertRunsDlg::ipTop ? top : d.InsertPos == TInsertRunsDlg::ipBottom ? bottom : after)->setChecked(true);
  auto* rows = new QSpinBox;
  rows->setRange(1, TInsertRunsDlg::kMaxRows);
  rows->setValue(d.NumRows);
  layout->addWidget(new QLabel(QtFromWin1252(d.NumberCaption)), 2, 0, Qt::AlignRight);
  layout->addWidget(rows, 2, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons, 3, 0, 1, 2);

  auto show = [&] {
    top->setText(QtFromWin1252(d.AtTopCaption));
    bottom->setText(QtFromWin1252(d.AtBottomCaption));
    afterEdit->setEnabled(d.AfterRowEnabled);
  };
  QObject::connect(insert, &QRadioButton::toggled, &dialog, [&](bool on) {
    on ? d.InsertButtonClick() : d.DeleteButtonClick();
    show();
  });
  for (auto [button, position] : {std::pair{top, TInsertRunsDlg::ipTop}, std::pair{bottom, TInsertRunsDlg::ipBottom},
                                  std::pair{after, TInsertRunsDlg::ipAfter}}) {
    QObject::connect(button, &QRadioButton::toggled, &dialog, [&d, &show, position](bool on) {
      if (!on) return;
      d.SetPosition(position);
      show();
    });
  }
  QObject::connect(afterEdit, &QSpinBox::valueChanged, &dialog, [&] { after->setChecked(true); });
  QObject::connect(table, &QComboBox::activated, &dialog, [&](int index) { d.TableIDBoxChange(index); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    d.AfterNo = afterEdit->value();
    d.NumRows = rows->value();
    if (d.OKBtnClick() == mrOK) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  show();
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

TModalResult RunDeleteTablesForm(QWidget* parent, TDeleteTableDlg& d) {
  QDialog dialog(parent);
  dialog.setObjectName("TDeleteTableDlg");
  dialog.setWindowTitle(QtFromWin1252(d.Caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget;
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const auto& line : d.TableListBox) {
    list->addItem(QtFromWin1252(line.Text));
    list->item(list->count() - 1)->setSelected(line.Selected);
  }
  if (QListWidgetItem* current = list->selectedItems().value(0)) list->scrollToItem(current, QAbstractItemView::PositionAtTop);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  QPushButton* remove = buttons->addButton("Delete", QDialogButtonBox::AcceptRole);
  layout->addWidget(buttons);
  auto follow = [&] {
    dialog.setWindowTitle(QtFromWin1252(d.Caption));
    remove->setEnabled(d.DeleteEnabled);
  };
  QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog, [&] {
    for (int i = 0; i < list->count(); ++i) d.TableListBox[static_cast<size_t>(i)].Selected = list->item(i)->isSelected();
    d.TableListBoxClick();
    follow();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (d.DeleteClick() == mrOK) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  follow();
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
