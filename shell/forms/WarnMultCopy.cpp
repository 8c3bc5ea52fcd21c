#include "shell/forms/WarnMultCopy.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "platform/qt/QtText.h"

namespace ombrel {

TWarnMultCopy::TWarnMultCopy(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Warning");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  Label1 = new QLabel(this);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setContentsMargins(12, 8, 12, 8);
  Label1->setText(QtFromWin1252(GetMessageText(kMsgAnotherCopy)));
  nomoreWarnCB = new QCheckBox("Do not show this dialog next time", this);
  auto* yes = new QPushButton("&Yes", this);
  auto* no = new QPushButton("&No", this);
  yes->setDefault(true);
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(yes);
  buttons->addWidget(no);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(nomoreWarnCB, 0, Qt::AlignHCenter);
  layout->addLayout(buttons);
}

void TWarnMultCopy::showEvent(QShowEvent* event) {
  DialogShowing = true;
  Label1->setText(QtFromWin1252(GetMessageText(kMsgAnotherCopy)));
  adjustSize();
  QDialog::showEvent(event);
}

void TWarnMultCopy::hideEvent(QHideEvent* event) {
  DialogShowing = false;
  QDialog::hideEvent(event);
}

bool TWarnMultCopy::Ask(bool& doNotAskAgain) {
  TWarnMultCopy dialog;
  const bool yes = dialog.exec() == QDialog::Accepted;
  doNotAskAgain = dialog.nomoreWarnCB->isChecked();
  return yes;
}

}  // namespace ombrel
