// "Modify Hot Area Information": one hot area's name, enabled flag, owner
// window, and place and size (each a number or a variable whose value places
// the area at run time), and the deletion of an area with its child diagram.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

struct THotAreaRec;

// Reads one place or size entry. `value` comes in as the area's coordinate
// and goes out as the number typed, or that coordinate (0..limit) for a
// variable; `variable` goes out as the variable's number or 0. A name that
// names no variable of Main makes it, with the coordinate as its value.
// Refused: empty, a forbidden character, or a number that is not whole.
void ReadPositionEntry(const std::string& box, int32_t limit, int16_t& variable, bool& refused, int32_t& value);

class TModifyHotAreaDlg {
 public:
  static constexpr int32_t kHelpContext = 222;
  explicit TModifyHotAreaDlg(int32_t area) : Area(area) {}

  int32_t Area;  // 1-based number in Diagram.HotAreas
  int32_t ScreenWidth = 1400, ScreenHeight = 1000;

  std::string NameBox;
  bool EnabledRB = true;
  std::vector<std::string> AccessedFromBox;
  std::vector<int32_t> AccessedFromWindows;
  int32_t AccessedIndex = 0;
  std::string LeftBox, TopBox, WidthBox, HeightBox;
  std::string FocusedBox;

  void FormActivate();
  // mrOK, or mrNone with FocusedBox set (after a beep).
  TModalResult OKBtnClick();
  TModalResult DeleteClick();
};

// Removes hot area `area` (1-based) with the child windows opened from its
// window, all their items, objects and buttons, and the link buttons that
// opened any of them; later windows are renumbered. Link buttons that open
// surviving areas follow them.
void DeleteHotArea(int32_t area);

// The dialog on hot area `area` (1-based), as a press on the area opens it.
TModalResult ModifyHotAreaClick(int32_t area);

// The windows learn which window numbers went (-1) and which moved; index = old number.
extern std::function<void(const std::vector<int32_t>& oldToNew)> DiagramWindowsRenumbered;
// The forms show the dialog modally.
extern std::function<TModalResult(TModifyHotAreaDlg&)> ShowHotAreaDialog;

}  // namespace ombrel
