// Numbers typed into dialog edit boxes, read and tested against the limits a
// dialog asks for. A rejected entry is selected for retyping, never replaced.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

// What a check needs of an edit box; the dialogs' boxes implement it.
class TEditBox {
 public:
  virtual ~TEditBox() = default;
  virtual std::string Text() const = 0;
  virtual void SetFocus() = 0;
  virtual void SelectAll() = 0;
};

// Kinds of test: the value is rejected when it is no number (every kind) or
//   1 <= lower | 2 < lower | 3, 6 outside lower..upper | 4 > upper |
//   5 not strictly between | 65 < lower or >= upper | below 0: always.
enum TEditCheckKind : int32_t {
  ecNumber = 0,
  ecAbove = 1,
  ecAtLeast = 2,
  ecWithin = 3,
  ecAtMost = 4,
  ecStrictlyBetween = 5,
  ecWithinToo = 6,
  ecFromUpTo = 65,
};

void CheckEditValue(TEditBox& edit, Extended& value, bool& ok, int32_t kind, Extended lower,
                    Extended upper);
// Rejects the current entry: a short beep, ok cleared, the box focused with its
// whole text selected.
void ShowEditRangeError(TEditBox& edit, bool& ok);

}  // namespace ombrel
