// The Select Problem dialog on screen: the textbook's three title lines, the
// group's problems, and OK only once one is chosen.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "platform/PlatformServices.h"
#include "shell/TextbookMenu.h"

class QListWidget;
class QPushButton;

namespace ombrel {

class TIndexDlgForm : public QDialog {
 public:
  TIndexDlgForm(TIndexDlg& dialog, QWidget* parent);
  // Shows the dialog modally over `parent`.
  static TModalResult Run(TIndexDlg& dialog, QWidget* parent);

  QListWidget* theList = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

 private:
  void ShowStates();
  TIndexDlg& d_;
};

// The "Select .TXB file" dialog (TSelTXB): the index chosen, -1 for Cancel.
int32_t ChooseTextbookFile(const std::vector<std::string>& names, QWidget* parent);

}  // namespace ombrel
