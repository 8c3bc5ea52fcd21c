// The question a further copy of the program asks before it starts.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace ombrel {

class TWarnMultCopy : public QDialog {
 public:
  explicit TWarnMultCopy(QWidget* parent = nullptr);
  QLabel* Label1 = nullptr;
  QCheckBox* nomoreWarnCB = nullptr;

  // Shows the dialog modally: true for Yes, with the check box's state.
  static bool Ask(bool& doNotAskAgain);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

}  // namespace ombrel
