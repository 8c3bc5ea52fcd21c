// The frame that holds the subsystems' child windows, as their windows see
// it: its area, the windows by slot, and the menu commands that a subsystem's
// windows carry out. The main window is the one frame.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <string>

#include "core/WindowLinks.h"

class QMdiArea;

namespace ombrel {

class TGForm;

class TMdiHost : public QMainWindow, public TChildWindowLink {
 public:
  virtual QMdiArea* MdiArea() = 0;
  // The window of a slot joins the frame (hidden); nullptr empties the slot.
  virtual void SetChildWindow(int32_t slot, TGForm* form) = 0;
  virtual TGForm* ChildWindow(int32_t slot) const = 0;
  // A menu command that a subsystem's windows carry out.
  virtual void SetCommand(const std::string& name, std::function<void()> run) = 0;
  // A command by name, run as the menus run theirs.
  virtual void RunCommand(const std::string& name) = 0;
};

}  // namespace ombrel
