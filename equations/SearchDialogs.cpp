#include "equations/SearchDialogs.h"

#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"

namespace ombrel {

TFindDialogState FindDialogState;
TReplaceDialogState ReplaceDialogState;

namespace {

uint8_t OptionsOf(const TSearchControls& c) {
  return static_cast<uint8_t>((c.WholeWord ? kSearchWholeWord : 0) | (c.MatchCase ? kSearchMatchCase : 0));
}

void ShowOptions(TSearchControls& c, uint8_t options, bool fromCursor) {
  c.WholeWord = options & kSearchWholeWord;
  c.MatchCase = options & kSearchMatchCase;
  c.CursorPosition = fromCursor;
}

}  // namespace

void MoveSelectionStartOn() {
  TEquationsEditor& editor = EquationsEditor();
  editor.SetSelection(editor.SelStart() + 1, 0);
}

void TFindDialogState::FormCreate() { FromCursor = true; }

void TFindDialogState::FormActivate() {
  Controls.CancelCaption = "Cancel";
  FirstSearch = true;
  Controls.FindWhat = SearchText;
  ShowOptions(Controls, SearchOptions, FromCursor);
  Controls.StartGroupVisible = SearchKind != kSearchResiduals;
  if (SearchKind == kSearchResiduals) {
    Controls.CursorPosition = false;
    Controls.WholeWord = true;
  }
}

void TFindDialogState::FindNextClick() {
  SearchOptions = OptionsOf(Controls);
  if (!FirstSearch) {
    FromCursor = true;
  } else {
    FromCursor = SearchKind == kSearchResiduals ? false : Controls.CursorPosition;
  }
  TEquationsEditor& editor = EquationsEditor();
  if (!FromCursor) {
    editor.SetSelection(0, 0);
  } else if (editor.SelLength() > 0) {
    MoveSelectionStartOn();
  }
  SearchText = CutTo(Controls.FindWhat, kShortStringCapacity);
  ReplaceDialogState.SearchText = SearchText;
  if (SearchKind == kSearchResiduals) {
    if (TResultWindowsLink* results = ResultWindows())
      results->FindInResiduals(SearchText, FromCursor, FirstSearch, Controls.WholeWord, Controls.MatchCase);
  } else {
    EquationFind(SearchText, SearchOptions);
    FirstSearch = false;
  }
  Controls.CancelCaption = "Done";
}

void TFindDialogState::CancelClick() { EquationsEditor().Repaint(); }

void TReplaceDialogState::FormCreate() { FromCursor = true; }

void TReplaceDialogState::FormActivate() {
  Controls.CancelCaption = "Cancel";
  FirstSearch = true;
  Controls.FindWhat = SearchText;
  FindDialogState.SearchText = SearchText;
  Controls.ReplaceWith = ReplaceText;
  ShowOptions(Controls, SearchOptions, FromCursor);
}

void TReplaceDialogState::GetInfo() {
  SearchOptions = OptionsOf(Controls);
  FromCursor = FirstSearch ? Controls.CursorPosition : true;
  if (!FromCursor) EquationsEditor().SetSelection(0, 0);
  SearchText = CutTo(Controls.FindWhat, kShortStringCapacity);
  FindDialogState.SearchText = SearchText;
  ReplaceText = CutTo(Controls.ReplaceWith, kShortStringCapacity);
}

void TReplaceDialogState::FindNextClick() {
  GetInfo();
  if (!FirstSearch) MoveSelectionStartOn();
  EquationFind(SearchText, SearchOptions);
  FirstSearch = false;
  Controls.CancelCaption = "Done";
}

void TReplaceDialogState::ReplaceClick() {
  GetInfo();
  EquationReplace(SearchText, ReplaceText, SearchOptions, false);
  MoveSelectionStartOn();
  EquationFind(SearchText, SearchOptions);
  FirstSearch = false;
  Controls.CancelCaption = "Done";
}

void TReplaceDialogState::ReplaceAllClick() {
  GetInfo();
  EquationReplace(SearchText, ReplaceText, SearchOptions, true);
  EquationsEditor().Repaint();
  Controls.CancelCaption = "Done";
}

void TReplaceDialogState::CancelClick() { EquationsEditor().Repaint(); }

}  // namespace ombrel
