// The Scale limits dialog (TScaleMinMax), engine side: a minimum and a
// maximum typed as plain numbers. The caller sets the caption and both texts
// and, on OK, reads the two values; they are not compared.
#pragma once

#include <functional>
#include <string>

#include "core/Extended.h"
#include "platform/PlatformServices.h"
#include "plots/DialogEdit.h"

namespace ombrel {

class TScaleMinMax {
 public:
  std::string Caption = "ScaleMinMax";
  std::string Focus;
  TDialogEdit MinEdit{"MinEdit", &Focus}, MaxEdit{"MaxEdit", &Focus};
  Extended MinValue = 0, MaxValue = 0;
  TModalResult ModalResult = mrNone;

  void OKBtnClick();
  // A number with a decimal point and an optional exponent, nothing else.
  static bool PlainNumber(const std::string& text, Extended& value);
};

// Shows the dialog modally (the form installs it); unset, OK is taken as typed.
extern std::function<TModalResult(TScaleMinMax&)> ShowScaleMinMax;

}  // namespace ombrel
