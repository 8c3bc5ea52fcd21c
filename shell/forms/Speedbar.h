// The main tool bar on screen: one row of buttons 24 pixels high under the
// menu, each with its hint as tool tip. The states live in TSpeedbarState;
// the bar shows the buttons a change touched, and nothing else.
#pragma once

#include <QIcon>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#include "shell/ToolbarCommands.h"

class QAction;

namespace ombrel {

class TSpeedbarForm : public QToolBar {
 public:
  explicit TSpeedbarForm(QWidget* parent);

  TSpeedbarState& State() { return state_; }
  // The button's action, nullptr for a divider or an unknown name.
  QAction* Button(const std::string& name) const;
  QAction* Button(int32_t index) const;

  // Runs a click; the frame wraps it as it wraps its menu commands.
  std::function<void(const std::function<void()>&)> runClick;

  // Shows the state of each button listed.
  void Show(const std::vector<int32_t>& changed);
  void ShowAll();
  // The times a button's picture was set since the bar was made (the Unit
  // System button's pictures are set only when its image changes).
  int32_t PictureChanges() const { return pictureChanges_; }

  // Picture `image` of the image list; without `themed` always our own.
  static QIcon Picture(int32_t image, bool themed = true);
  // The picture of a button with its own pictures, normal and disabled.
  static QIcon OwnPicture(const std::string& name);
  // The desktop theme's picture for an image, when one fits: "" none.
  static const char* ThemeName(int32_t image);

 private:
  void ShowButton(int32_t index);

  TSpeedbarState state_;
  std::vector<QAction*> actions_;
  int32_t pictureChanges_ = 0;
};

}  // namespace ombrel
