// The rules of the Equations editor that need no window: where words break,
// which parenthesis of a line is unmatched, how ranges are coloured, where the
// tab stops lie, the hover hint and the context menu's state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ColorTable.h"

namespace ombrel {

// Equations break words at operators, blanks, parentheses, "=", ":", ";", ","
// and control characters, but not inside names, numbers or bracketed units.
bool IsEquationDelimiter(char c);

// The codes a word-break procedure is called with.
enum TWordBreakCode : int32_t {
  WB_LEFT = 0,
  WB_RIGHT = 1,
  WB_ISDELIMITER = 2,
  WB_CLASSIFY = 3,
  WB_MOVEWORDLEFT = 4,
  WB_MOVEWORDRIGHT = 5,
  WB_LEFTBREAK = 6,
  WB_RIGHTBREAK = 7,
};

// The editor's word-break procedure over text[0..text.size()).
int32_t EquationWordBreak(std::string_view text, int32_t position, int32_t code, bool ctrlDown);

// The word a double click at `position` selects: [first, last).
struct TCharSpan {
  int32_t First = 0;
  int32_t Last = 0;
};
TCharSpan DoubleClickWord(std::string_view text, int32_t position);

// The one parenthesis of a line (its first 255 characters) to show bold: the
// last unmatched "(", or the first ")" without its "("; -1 when they balance.
int32_t UnmatchedParenthesis(std::string_view line);

// What ColorRange does to the characters it covers.
struct TColorRangeStyle {
  TColorValue Color = kBlack;
  // -1 leaves the style; otherwise 0 plain, 1 italic, 2 bold, 3 underline.
  int32_t Style = -1;
};
// The characters ColorRange(first, last) covers: from first - 1 (0 when first
// is 0 or less), last - first + 2 long. A negative first or last covers nothing.
TCharSpan ColorRangeSpan(int32_t first, int32_t last);
// Kinds 0 and 1 are the comment types 1 and 2 (colours and styles from the
// preferences), 8 a directive (teal), 9 inactive text (silver); others black.
TColorRangeStyle ColorRangeStyleOf(int32_t kind);

// The tab positions in screen pixels, 1..15 (entry 0 unused), from the five
// preference stops (hundredths of a pixel). False when the first stop is 0 or
// less: then only entries 1..5 become 20, 40, 60, 80, 100 and the editor keeps
// its tabs.
using TTabPixels = std::array<int32_t, 16>;
bool ComputeTabPixels(const std::array<int32_t, 5>& stops, TTabPixels& tabPixels);

// The characters stripped around a selection before its name is looked up.
bool IsNameTrimChar(char c);
// The selection without leading and trailing "+-*/^<>()= " characters.
std::string TrimNameText(std::string_view text);

// The context menu's items that change with the selection (positions of
// PopupMenu1: 0 and 1 the comment items, 3 Highlight, 4 Units List, 6 Cut,
// 7 Copy, 8 Paste, 12 Print Selection).
struct TContextMenuState {
  std::string CommentBraceCaption = "Comment { }";
  std::string CommentQuoteCaption = "Comment \" \"";
  bool CommentItems = false;   // positions 0, 1 and 3
  bool UnitsList = true;
  bool CutCopyPrint = false;   // positions 6, 7 and 12
  bool Paste = false;
  // The selection shortened by the line ends and tabs at its end.
  int32_t SelLength = 0;
};
TContextMenuState PrepareContextMenu(std::string_view selection, bool clipboardHasText,
                                     bool distributable);

}  // namespace ombrel
