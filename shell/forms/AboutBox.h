// The splash window and About box on screen: 470 x 259 pixels inside, white,
// on top and centred. At start it shows "Loading user library... " while the
// libraries load, then waits for Continue, Preferences or their keys.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace ombrel {

class TKUV_D;

class TAboutBoxForm : public QDialog {
 public:
  TAboutBoxForm(TKUV_D& main, QWidget* parent);

  // Shown and painted with the loading line, before the library scan.
  void ShowLoading();
  // The wait: a local event loop until the user continues (or the Preferences
  // dialog closes).
  void WaitEvent();

  QLabel* VersionStr = nullptr;
  QLabel* OS = nullptr;
  QLabel* Loading = nullptr;
  QPushButton* SETUPPRFButton = nullptr;
  QPushButton* OKButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Preferences();
  void EndWait();
  void Centre();
  TKUV_D& main_;
  std::function<void()> quit_;
  bool waiting_ = false;
};

}  // namespace ombrel
