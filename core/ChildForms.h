// The rules of the child windows' base form that need no window: where a
// window may appear inside the frame, and which mouse-downs count.
#pragma once

#include <cstdint>

namespace ombrel {

// A window never starts further right or lower than this inside the frame's
// client area, so that its caption stays reachable.
void ClampChildPosition(int32_t& left, int32_t& top, int32_t clientWidth, int32_t clientHeight);

// A mouse-down in a child window counts only when the window is in front and
// at least 100 ms have passed since it was activated: the click that activates
// a window never also acts inside it.
bool ChildClickCounts(bool windowInFront, uint32_t now, uint32_t activatedTick);

}  // namespace ombrel
