// The base of the program's modal dialogs: F1, or the help button where the
// desktop shows one, opens the dialog's own help topic.
#pragma once

#include <QDialog>

#include <cstdint>

namespace ombrel {

class TDlgForm : public QDialog {
 public:
  explicit TDlgForm(QWidget* parent = nullptr);
  int32_t HelpContext = 0;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowHelp();
};

}  // namespace ombrel
