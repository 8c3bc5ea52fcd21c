// The Find and Replace dialogs apart from their widgets: what each keeps between
// openings and what its buttons do. The dialogs mirror their controls into
// Controls before calling a handler and show Controls afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

struct TSearchControls {
  std::string FindWhat;
  std::string ReplaceWith;
  bool WholeWord = false;
  bool MatchCase = false;
  bool CursorPosition = true;  // "Cursor position" checked; else "Top of file"
  bool StartGroupVisible = true;
  std::string CancelCaption = "Cancel";
};

// The window searched when SearchKind is 3; any other kind searches the Equations window.
constexpr int32_t kSearchResiduals = 3;

struct TFindDialogState {
  // Set at each activation and by "Top of file": the next Find Next applies the start choice.
  bool FirstSearch = false;
  uint8_t SearchOptions = 0;  // kSearchWholeWord, kSearchMatchCase
  bool FromCursor = true;
  std::string SearchText;     // (255)
  int32_t SearchKind = 1;     // the Tag of the window searched
  TSearchControls Controls;

  void FormCreate();
  void FormActivate();
  void FindNextClick();
  void TopRBClick() { FirstSearch = true; }
  void CancelClick();
};

struct TReplaceDialogState {
  bool FirstSearch = false;
  uint8_t SearchOptions = 0;
  bool FromCursor = true;
  std::string SearchText;     // (255)
  std::string ReplaceText;    // (255)
  TSearchControls Controls;

  void FormCreate();
  void FormActivate();
  void GetInfo();
  void FindNextClick();
  void ReplaceClick();
  void ReplaceAllClick();
  void TopRBClick() { FirstSearch = true; }
  void CancelClick();
};

// The two dialogs live from start-up to exit and share their search text.
extern TFindDialogState FindDialogState;
extern TReplaceDialogState ReplaceDialogState;

// The main editor's selection start moved on by one character (the selection
// collapses there), so that a search finds the next occurrence.
void MoveSelectionStartOn();

}  // namespace ombrel
