/*
 * Asks what to do when auto-save meets a file with no name: the two buttons accept or reject the
 * dialog, and Ask turns that into a modal result.
 */
#include "shell/forms/AutoSaveDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel {

TAutoSaveDlg::TAutoSaveDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Message from  AutoSave");
  // The customized title bar names no close button, so the choice is made with the buttons or the
  // keyboard.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* text = new QLabel("Autosave requires that you provide a name for this new file.", this);
  text->setContentsMargins(12, 12, 12, 8);
  auto* saveAs = new QPushButton("Save File As...", this);
  auto* disable = new QPushButton("Disable Autosave", this);
  saveAs->setDefault(true);
  connect(saveAs, &QPushButton::clicked, this, &QDialog::accept);
  connect(disable, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(saveAs);
  buttons->addWidget(disable);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(buttons);
}

TModalResult TAutoSaveDlg::Ask(QWidget* parent) {
  TAutoSaveDlg dialog(parent);
  // Escape rejects a QDialog too, so it counts as Disable Autosave.
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
