/*
 * Leads F1 and the caption's help button to one help callback, which receives the dialog's
 * HelpContext.
 */
#include "platform/qt/DlgForm.h"

#include <QKeyEvent>
#include <QWhatsThis>

#include "core/MainCommands.h"

namespace ombrel {

TDlgForm::TDlgForm(QWidget* parent) : QDialog(parent) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

void TDlgForm::ShowHelp() {
  // Without a callback set, the request does nothing.
  if (MainCommands.showHelp) MainCommands.showHelp(HelpContext);
}

bool TDlgForm::event(QEvent* event) {
  // The caption's help button opens the topic and nothing else.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    // Qt has already entered the mode when this event arrives, so it must be left explicitly.
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp();
    return true;
  }
  return QDialog::event(event);
}

void TDlgForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace ombrel
