#include "equations/EquationWindow.h"

#include <algorithm>

#include "compiler/CompileProgress.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "equations/Search.h"
#include "platform/PlatformServices.h"

namespace ombrel {

TEquationWindowState EquationWindow;

namespace {

TEquationWindowView* registeredView = nullptr;
constexpr size_t kMacroLineCapacity = 255;

void CloseWhenShown(TChildWindowLink& frame, int32_t slot) {
  if (frame.Exists(slot) && frame.Shown(slot)) frame.Close(slot);
}

bool WordCharAt(const std::string& text, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(text.size()) && !IsWordDelimiter(text[static_cast<size_t>(i)]);
}

}  // namespace

void RegisterEquationWindowView(TEquationWindowView* view) { registeredView = view; }

TEquationsEditor& ActiveMemo() { return registeredView ? registeredView->ActiveMemo() : EquationsEditor(); }

void EquationsChanged() {
  if (EquationWindow.ChangeNoted || LoadingLibrary) return;
  EquationWindow.ChangeNoted = true;
  TChildWindowLink* frame = ChildWindows();
  if (frame && frame->Exists(cwDebug)) frame->Release(cwDebug);
  if (!Preferences.HideSolutionAfterChange) return;
  SolutionValid = false;
  ResidualsAvailable = false;
  BlocksKnown = false;
  if (!frame) return;
  for (int32_t slot : {cwSolution, cwResiduals, cwArrays, cwIntegral, cwFormatted}) CloseWhenShown(*frame, slot);
}

void EquationTextChanged(int32_t textLength, bool reading) {
  if (Compiling.Shown() || LoadingLibrary || reading) return;
  EquationWindow.ChangeNoted = false;
  CompiledCurrent = false;
  if (textLength != EquationWindow.LastTextLength) EquationsChanged();
  ModelSaved = false;
  EquationWindow.LastTextLength = textLength;
}

void EquationFormActivate() {
  ActiveChildWindow = cwEquations;
  EquationWindow.ChangeNoted = false;
}

int32_t FindTextFrom(const std::string& text, const std::string& pattern, int32_t from,
                     uint8_t options) {
  const int32_t n = static_cast<int32_t>(text.size()), m = static_cast<int32_t>(pattern.size());
  if (m == 0 || from < 0 || from > n - m) return -1;
  const bool matchCase = options & kSearchMatchCase;
  const std::string wanted = matchCase ? pattern : AnsiUpperCase(pattern);
  for (int32_t i = from; i <= n - m; ++i) {
    int32_t k = 0;
    while (k < m) {
      const char c = text[static_cast<size_t>(i + k)];
      if ((matchCase ? c : AnsiUpCaseChar(c)) != wanted[static_cast<size_t>(k)]) break;
      ++k;
    }
    if (k < m) continue;
    if ((options & kSearchWholeWord) && (WordCharAt(text, i - 1) || WordCharAt(text, i + m))) continue;
    return i;
  }
  return -1;
}

bool EquationFind(const std::string& pattern, uint8_t options) {
  TEquationsEditor& editor = EquationsEditor();
  const int32_t at = FindTextFrom(editor.Text(), pattern, editor.SelStart(), options);
  if (at < 0) {
    ThrottledBeep();
    return false;
  }
  editor.BringForward();
  editor.SetSelection(at, static_cast<int32_t>(pattern.size()));
  return true;
}

void EquationReplace(const std::string& searchText, const std::string& replaceText,
                     uint8_t options, bool all) {
  TEquationsEditor& editor = EquationsEditor();
  // The editor's text is mirrored here, so that a Replace All over a long model
  // does not fetch the whole text for every occurrence.
  std::string text = editor.Text();
  const int32_t grow = static_cast<int32_t>(replaceText.size()) - static_cast<int32_t>(searchText.size());
  auto replaceSelection = [&]() -> bool {
    if (static_cast<int32_t>(text.size()) + grow > kEditorCapacity) return false;
    text.replace(static_cast<size_t>(editor.SelStart()), searchText.size(), replaceText);
    editor.SetSelText(replaceText);
    return true;
  };
  if (searchText.empty()) {
    ThrottledBeep();
    return;
  }
  if (editor.SelLength() == static_cast<int32_t>(searchText.size()) &&
      SameTextNoCase(editor.SelText(), searchText) && !replaceSelection()) {
    ThrottledBeep();
    return;
  }
  int32_t at = FindTextFrom(text, searchText, editor.SelStart(), options);
  while (all && at >= 0) {
    editor.SetSelection(at, static_cast<int32_t>(searchText.size()));
    if (!replaceSelection()) break;
    at = FindTextFrom(text, searchText, editor.SelStart(), options);
  }
  if (at < 0 || all) ThrottledBeep();
}

void EquationCut() {
  TEquationsEditor& memo = ActiveMemo();
  if (memo.SelLength() <= 0) return;
  Platform().SetClipboardText(memo.SelText());
  memo.SetSelText(std::string());
}

void EquationCopy() {
  TEquationsEditor& memo = ActiveMemo();
  std::string selected = memo.SelText();
  if (selected.size() > 2 && selected.compare(selected.size() - 2, 2, "\r\n") == 0) {
    memo.SetSelection(memo.SelStart(), memo.SelLength() - 2);
    selected.resize(selected.size() - 2);
  }
  Platform().SetClipboardText(selected);
  if (MacroRecording) AppendMacroLine(CopyMacroLine(memo, memo.SelStart(), memo.SelLength()));
}

void EquationPaste() {
  TEquationsEditor& memo = ActiveMemo();
  const std::string pasted = WithCrLfLineEnds(Platform().ClipboardText());
  if (pasted.empty()) return;
  if (memo.TextLength() - memo.SelLength() + static_cast<int32_t>(pasted.size()) > kEditorCapacity) {
    ThrottledBeep();
    return;
  }
  memo.SetSelText(pasted);
}

void EquationUndo() { ActiveMemo().Undo(); }

std::string CopyMacroLine(const TEquationsEditor& editor, int32_t start, int32_t length) {
  const int32_t end = start + length;
  const int32_t l1 = editor.LineFromChar(start), l2 = editor.LineFromChar(end);
  std::string line = "COPY Equations L" + std::to_string(l1 + 1) + " C" +
                     std::to_string(start - editor.LineStart(l1) + 1) + ":L" + std::to_string(l2 + 1) +
                     " C" + std::to_string(end - editor.LineStart(l2));
  CutInPlace(line, kMacroLineCapacity);
  return line;
}

std::string WithCrLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace ombrel
