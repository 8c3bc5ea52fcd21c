#include "core/ChildForms.h"

namespace ombrel {

namespace {
constexpr int32_t kKeepCaptionBelow = 72;
constexpr int32_t kKeepCaptionRight = 96;
constexpr uint32_t kActivationClickPause = 100;
}  // namespace

void ClampChildPosition(int32_t& left, int32_t& top, int32_t clientWidth, int32_t clientHeight) {
  if (top > clientHeight - kKeepCaptionBelow) top = clientHeight - kKeepCaptionBelow;
  if (left > clientWidth - kKeepCaptionRight) left = clientWidth - kKeepCaptionRight;
}

bool ChildClickCounts(bool windowInFront, uint32_t now, uint32_t activatedTick) {
  if (!windowInFront) return false;
  // Tick counts wrap; the distance either way is what counts.
  const uint32_t forward = now - activatedTick, backward = activatedTick - now;
  return (forward < backward ? forward : backward) >= kActivationClickPause;
}

}  // namespace ombrel
