/*
 * Asks for one line of text in a modal Qt dialog, converting between Windows-1252 and Qt strings,
 * and changes the caller's answer only when the user accepts.
 */
#include "platform/qt/QtInputBox.h"

#include <QApplication>
#include <QInputDialog>

#include "platform/qt/QtText.h"

namespace ombrel {

bool TQtInputBoxes::Ask(const std::string& caption, const std::string& prompt, std::string& answer) {
  bool ok = false;
  QWidget* parent = parent_ ? parent_ : QApplication::activeWindow();
  const QString text = QInputDialog::getText(parent, QtFromWin1252(caption), QtFromWin1252(prompt), QLineEdit::Normal,
                                             QtFromWin1252(answer), &ok);
  if (ok) answer = Win1252FromQt(text);
  return ok;
}

}  // namespace ombrel
