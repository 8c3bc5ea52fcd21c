/*
 * Shows a fixed explanation above a list of outside files and lets the user go on or stop. The
 * constructor builds the widgets and then calls FormCreate, which fills the list once; the caller
 * learns the choice from the dialog's result.
 */
#include "files/forms/StdAloneMsgDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "files/DistributableSetup.h"
#include "platform/qt/QtText.h"

namespace ombrel {

TStdAloneMsgDlg::TStdAloneMsgDlg(QWidget* parent) : TDlgForm(parent) {
  HelpContext = 187;
  setWindowTitle("Notice!");
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setPlainText(
      "The files listed below were read from the USERLIB folder, loaded with the Load Library command "
      "or used as outside lookup files.  They must be shipped with the distributable program.  Outside "
      "property data, functions, procedures and modules must lie in a USERLIB folder beside the "
      "distributable program to be loaded when it starts.");
  // The notice's few lines, the rest of the height for the files.
  Memo->setFixedHeight(Memo->fontMetrics().lineSpacing() * 6 + 12);
  FileList = new QListWidget(this);
  FileList->setObjectName("FileList");
  OK = new QPushButton("OK", this);
  OK->setObjectName("OK");
  OK->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  // TStandAloneDlg's default RunNotice tests for Accepted, so OK and Cancel must end the dialog
  // with different results.
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OK);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo);
  layout->addWidget(FileList, 1);
  layout->addLayout(buttons);
  // The list is filled only now because FormCreate adds to FileList, which must exist.
  FormCreate();
  resize(480, 360);
}

void TStdAloneMsgDlg::FormCreate() {
  // The names come in Windows-1252 and are converted for Qt. With no files the list is simply
  // empty.
  for (const std::string& file : StdAloneNoticeFiles()) FileList->addItem(QtFromWin1252(file));
}

}  // namespace ombrel
