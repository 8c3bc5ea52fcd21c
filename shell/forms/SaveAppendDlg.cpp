/*
 * Asks for a file name and whether to append to it, and returns both to the caller. Ask builds the
 * dialog, runs it modally and reads the controls once it closes, while BrowseClick fills the name
 * from the file picker. InstallSaveAppendDialog hands Ask to two engine hooks, so it has to run
 * before the engine can reach this dialog through them.
 */
#include "shell/forms/SaveAppendDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "core/TextServices.h"
#include "platform/FileDialogs.h"
#include "platform/qt/QtText.h"
#include "shell/SaveDialog.h"
#include "solver/analysis/TableRuns.h"

namespace ombrel {

TSaveAppendDlg::TSaveAppendDlg(QWidget* parent) : TDlgForm(parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("File name"), 0, 0);
  FileNameEdit = new QLineEdit;
  FileNameEdit->setMinimumWidth(280);
  grid->addWidget(FileNameEdit, 0, 1);
  auto* browse = new QPushButton("Browse");
  grid->addWidget(browse, 0, 2);
  doAppendCB = new QCheckBox("Append to existing file");
  grid->addWidget(doAppendCB, 1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  grid->addWidget(buttons, 2, 0, 1, 3);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TSaveAppendDlg::BrowseClick() {
  TFileDialogRec dialog;
  dialog.Title = "Select File";
  dialog.Filter = "Text Files (*.txt)|*.txt|All Files (*.*) |*.*";
  dialog.DefaultExt = "txt";
  // A cancelled picker leaves the typed name as it was.
  if (!FileDialogs().Run(dialog)) return;
  FileNameEdit->setText(QtFromWin1252(dialog.FileName));
  // A bare name such as "run.txt" has no parent, so the folder is empty and is not added.
  const std::string folder = std::filesystem::path(dialog.FileName).parent_path().string();
  if (!folder.empty()) AddSearchFolder(folder);
}

bool TSaveAppendDlg::Ask(const std::string& caption, std::string& file, bool& append) {
  TSaveAppendDlg dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QtFromWin1252(caption));
  // On Cancel the caller's file and append stay untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  // The name goes back as typed, in Windows-1252, and is empty when the box is blank.
  file = Win1252FromQt(dialog.FileNameEdit->text());
  append = dialog.doAppendCB->isChecked();
  return true;
}

void InstallSaveAppendDialog() {
  AskSaveAppend = TSaveAppendDlg::Ask;
  TableSolveLinks.askSaveAppend = TSaveAppendDlg::Ask;
}

}  // namespace ombrel
