// The base of every window inside the main frame: it hides instead of closing,
// so the frame keeps one instance of each kind for the whole run, and it never
// appears where its caption cannot be reached.
#pragma once

#include <QMdiSubWindow>

#include <cstdint>

namespace ombrel {

class TCanvas;

class TGForm : public QMdiSubWindow {
 public:
  TGForm(int32_t tag, QWidget* parent = nullptr);

  // The kind number, which is the window's ChildWindows slot.
  int32_t Tag() const { return tag_; }
  // Shown by Show and not hidden since.
  bool Shown = false;
  // Where the window's drawing routines draw: the screen, a printer or a picture.
  TCanvas* OutputCanvas = nullptr;
  // The tick count of the last activation.
  uint32_t ActivatedTick = 0;

  // Restores a minimised window, else shows it where it was; then keeps it
  // inside the frame and repaints it.
  void Show();
  // Hides the window; it and its contents stay.
  void Hide();
  // A mouse-down counts only in the front window and not within 100 ms of its activation.
  bool ClickCounts() const;
  // Called when the frame makes the window the active one.
  virtual void FormActivate();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int32_t tag_;
};

}  // namespace ombrel
