#include "core/EditValueChecks.h"

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {

bool PassesKind(int32_t kind, Extended v, Extended lower, Extended upper) {
  switch (kind) {
    case ecAbove: return v > lower;
    case ecAtLeast: return v >= lower;
    case ecWithin:
    case ecWithinToo: return v >= lower && v <= upper;
    case ecAtMost: return v <= upper;
    case ecStrictlyBetween: return v > lower && v < upper;
    case ecFromUpTo: return v >= lower && v < upper;
    default: return true;
  }
}

}  // namespace

void ShowEditRangeError(TEditBox& edit, bool& ok) {
  ThrottledBeep();
  ok = false;
  edit.SetFocus();
  edit.SelectAll();
}

void CheckEditValue(TEditBox& edit, Extended& value, bool& ok, int32_t kind, Extended lower,
                    Extended upper) {
  std::string text = CutTo(edit.Text(), kShortStringCapacity);
  ok = true;
  if (text.empty()) text.push_back(' ');
  Extended number = 0;
  int32_t errorPos = 0;
  TextToExtended(text, number, errorPos);
  if (kind < 0) ShowEditRangeError(edit, ok);
  if (errorPos != 0) ShowEditRangeError(edit, ok);
  if (ok && !PassesKind(kind, number, lower, upper)) ShowEditRangeError(edit, ok);
  value = ok ? number : 0;
}

}  // namespace ombrel
