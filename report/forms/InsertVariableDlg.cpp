/*
 * Lets the user pick one variable and a mix of name, value and units, and leaves the choice behind
 * as two numbers. The list is refilled on showing and whenever the array filter is toggled. The OK
 * button and a double click on a row share one handler, which accepts the dialog only after both
 * results are set.
 */
#include "report/forms/InsertVariableDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/PlatformServices.h"
#include "platform/qt/QtText.h"
#include "report/ReportFields.h"

namespace ombrel {

TInsertVarintoRTFDlg::TInsertVarintoRTFDlg(QWidget* parent) : TDlgForm(parent) {
  setWindowTitle("Insert Variable");
  HelpContext = 396;
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  ListBox1 = new QListWidget(this);
  left->addWidget(ListBox1);
  HideArrayElmtsCB = new QCheckBox("Hide array variables", this);
  left->addWidget(HideArrayElmtsCB);
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  auto* group = new QGroupBox("Insertion Type", this);
  auto* boxes = new QVBoxLayout(group);
  NameBox = new QCheckBox("Name", group);
  ValueBox = new QCheckBox("Value", group);
  UnitsBox = new QCheckBox("Units", group);
  for (QCheckBox* box : {NameBox, ValueBox, UnitsBox}) {
    box->setChecked(true);
    boxes->addWidget(box);
  }
  right->addWidget(group);
  right->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
  OKBtn = buttons->button(QDialogButtonBox::Ok);
  right->addWidget(buttons);
  layout->addLayout(right);
  // Nothing is connected to the button box's accepted signal, so OK closes the dialog only if
  // OKBtnClick calls accept().
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(HideArrayElmtsCB, &QCheckBox::toggled, this, [this] { FillVarList(); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
  resize(420, 320);
}

void TInsertVarintoRTFDlg::FillVarList() {
  ListBox1->clear();
  for (const TVarListEntry& e : InsertVariableList(HideArrayElmtsCB->isChecked())) {
    auto* item = new QListWidgetItem(QtFromWin1252(e.Name), ListBox1);
    // The number travels with the row, because row positions shift when array elements are hidden.
    item->setData(Qt::UserRole, e.Number);
  }
}

void TInsertVarintoRTFDlg::FormActivate() {
  FillVarList();
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

void TInsertVarintoRTFDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  FormActivate();
}

void TInsertVarintoRTFDlg::OKBtnClick() {
  const int32_t type = InsertionTypeOf(NameBox->isChecked(), ValueBox->isChecked(), UnitsBox->isChecked());
  // A refused combination beeps and keeps the dialog open, with the earlier results untouched.
  if (type == 0) {
    Platform().Beep();
    return;
  }
  InsertionType = type;
  const QListWidgetItem* item = ListBox1->currentItem();
  // Without a current row, as in an empty list, the result is 0, and the dialog is accepted all
  // the same.
  VariableNumber = item ? item->data(Qt::UserRole).toInt() : 0;
  accept();
}

}  // namespace ombrel
