// The edit box of the plot dialogs, engine side.
#pragma once

#include <string>
#include <utility>

#include "core/EditValueChecks.h"

namespace ombrel {

// An edit box of a dialog: its text, and the focus and selection a refusal gives it.
class TDialogEdit : public TEditBox {
 public:
  TDialogEdit(std::string name, std::string* focus) : Name(std::move(name)), focus_(focus) {}
  std::string Text() const override { return Value; }
  void SetFocus() override { *focus_ = Name; }
  void SelectAll() override { Selected = true; }
  std::string Value;
  std::string Name;
  bool Enabled = true, Visible = true, Selected = false;

 private:
  std::string* focus_;
};

}  // namespace ombrel
