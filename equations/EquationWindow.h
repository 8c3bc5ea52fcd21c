// The Equations window's rules that need no window: its change tracking, the
// search commands on its text, and Cut, Copy, Paste and Undo. The window
// registers a TEquationWindowView; every index counts a line end as two
// characters.
#pragma once

#include <cstdint>
#include <string>

#include "core/WindowLinks.h"

namespace ombrel {

// What the commands need of the window itself.
class TEquationWindowView {
 public:
  virtual ~TEquationWindowView() = default;
  // The editor that has the focus: the second pane's when it has it, else the main one.
  virtual TEquationsEditor& ActiveMemo() = 0;
};

void RegisterEquationWindowView(TEquationWindowView* view);
// The registered window's active editor, or the registered main editor.
TEquationsEditor& ActiveMemo();

// TEquationForm's fields that outlive one event.
struct TEquationWindowState {
  // EquationsChanged has acted since the last activation or the last edit.
  bool ChangeNoted = false;
  // The text length recorded at the last change.
  int32_t LastTextLength = 0;
};
extern TEquationWindowState EquationWindow;

// The text or a setting changed: the Debug window is released and, with the
// preference "Hide Solution window after change", the result windows close.
void EquationsChanged();
// The editor's change handler, with the text length after the change;
// `reading` while the model reader holds the editor.
void EquationTextChanged(int32_t textLength, bool reading);
// The window became the front window.
void EquationFormActivate();

// The searches of the Find and Replace dialogs. SearchOptions bit 1: whole words
// only; bit 2: match case.
constexpr uint8_t kSearchWholeWord = 1;
constexpr uint8_t kSearchMatchCase = 2;
// The first match of `pattern` in `text` at or after `from`, -1 when none. A
// whole word has no letter, digit or "_" on either side; an empty pattern
// matches nothing.
int32_t FindTextFrom(const std::string& text, const std::string& pattern, int32_t from,
                     uint8_t options);
// Selects the next occurrence from the main editor's selection start; beeps when
// there is none.
bool EquationFind(const std::string& pattern, uint8_t options);
// Replaces the selection when it is the search text (in any case), then looks
// for the next occurrence; with `all`, replaces every occurrence up to the end.
void EquationReplace(const std::string& searchText, const std::string& replaceText,
                     uint8_t options, bool all);

// The Equations window's edit commands, on the active editor.
void EquationCut();
void EquationCopy();
void EquationPaste();
void EquationUndo();
// The macro line that repeats a Copy of start..start+length.
std::string CopyMacroLine(const TEquationsEditor& editor, int32_t start, int32_t length);
// Text from outside (the clipboard) with every line end as CR LF.
std::string WithCrLfLineEnds(const std::string& text);

}  // namespace ombrel
