// "Printing in progress..." with Abort, shown while the Print dialog prints.
// The job polls Aborted between parts; the window itself never stops anything.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace ombrel {

class TPrintProgressDlg : public QDialog {
 public:
  explicit TPrintProgressDlg(QWidget* parent = nullptr);
  // Takes what is pending for this window: a key press, or Abort clicked
  // (with a beep), since the last call.
  bool Aborted();
  // A key or an Abort click that the next Aborted answers.
  void KeyPressed();
  void AbortClicked();

  QLabel* Panel;
  QPushButton* AbortBtn;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class TPending { None, Key, Abort };
  TPending pending_ = TPending::None;
};

}  // namespace ombrel
