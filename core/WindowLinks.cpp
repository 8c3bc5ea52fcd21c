/*
 * Keeps one registered pointer for each window the engine talks to, and supplies an editor held in
 * memory for when no equations editor is registered. A lookup returns what is registered at that
 * moment; apart from the equations editor, which has that fallback, the result can be null and
 * callers must test for it. Registered objects are not owned or freed here. The in-memory editor
 * answers its line queries from an index of line starts, so a change of its text must rebuild that
 * index.
 */
#include "core/WindowLinks.h"

#include <algorithm>

namespace ombrel {

namespace {
TEquationsEditor* registeredEditor = nullptr;
TChildWindowLink* registeredFrame = nullptr;
TResultWindowsLink* registeredResults = nullptr;
TCalculatorLink* registeredCalculator = nullptr;
TMacroEditorLink* registeredMacroEditor = nullptr;
TMacroLineSink macroLineSink = nullptr;
}  // namespace

TTextEditor& MemoryEditor() {
  static TTextEditor editor;
  return editor;
}

TEquationsEditor& EquationsEditor() {
  // The choice is made on each call: registering null brings the in-memory editor back, while a
  // reference fetched earlier still points at the former editor.
  return registeredEditor ? *registeredEditor : MemoryEditor();
}

void RegisterEquationsEditor(TEquationsEditor* editor) { registeredEditor = editor; }

TChildWindowLink* ChildWindows() { return registeredFrame; }

void RegisterChildWindows(TChildWindowLink* link) { registeredFrame = link; }

TResultWindowsLink* ResultWindows() { return registeredResults; }

void RegisterResultWindows(TResultWindowsLink* link) { registeredResults = link; }

TCalculatorLink* Calculator() { return registeredCalculator; }

void RegisterCalculator(TCalculatorLink* link) { registeredCalculator = link; }

TMacroEditorLink* MacroEditor() { return registeredMacroEditor; }

void RegisterMacroEditor(TMacroEditorLink* link) { registeredMacroEditor = link; }

namespace {
TReportWindowLink* registeredReportWindow = nullptr;
}

TReportWindowLink* ReportWindow() { return registeredReportWindow; }

void RegisterReportWindow(TReportWindowLink* link) { registeredReportWindow = link; }

void RegisterMacroLineSink(TMacroLineSink sink) { macroLineSink = sink; }

TSaveAppendAsk AskSaveAppend = nullptr;

std::vector<std::string>& RecordedMacroLines() {
  static std::vector<std::string> lines;
  return lines;
}

void (*EndPlotAnimationHook)() = nullptr;
TMenuWindowLinks MenuWindowLinks;

void AppendMacroLine(const std::string& line) {
  if (macroLineSink) {
    macroLineSink(line);
  } else {
    // Lines kept here are not passed on when a sink registers later.
    RecordedMacroLines().push_back(line);
  }
}

std::string TEquationsEditor::SelText() const {
  const std::string text = Text();
  // A start past the end would make substr throw, so it is pulled back to the size, where the
  // result is empty; substr itself cuts an overlong length.
  const size_t start = std::min(static_cast<size_t>(std::max(SelStart(), 0)), text.size());
  return text.substr(start, static_cast<size_t>(std::max(SelLength(), 0)));
}

void TTextEditor::IndexLines() {
  lineStarts_.assign(1, 0);
  for (size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\n') lineStarts_.push_back(static_cast<int32_t>(i + 1));
  }
}

void TTextEditor::SetText(const std::string& text) {
  text_ = text;
  highlights_.clear();
  IndexLines();
  selStart_ = selLength_ = 0;
  modified_ = false;
}

void TTextEditor::SetSelection(int32_t start, int32_t length) {
  int32_t n = static_cast<int32_t>(text_.size());
  selStart_ = std::clamp(start, 0, n);
  // The length is limited to what is left after the clamped start: in 10 characters, start 8 and
  // length 5 select 2.
  selLength_ = std::clamp(length, 0, n - selStart_);
}

void TTextEditor::SetSelText(const std::string& text) {
  text_.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), text);
  IndexLines();
  selStart_ += static_cast<int32_t>(text.size());
  selLength_ = 0;
  modified_ = true;
}

int32_t TTextEditor::LineFromChar(int32_t index) const {
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), index);
  return static_cast<int32_t>(it - lineStarts_.begin()) - 1;
}

int32_t TTextEditor::LineStart(int32_t line) const {
  if (line < 0 || line >= LineCount()) return -1;
  return lineStarts_[static_cast<size_t>(line)];
}

std::string TTextEditor::LineText(int32_t line) const {
  if (line < 0 || line >= LineCount()) return std::string();
  size_t b = static_cast<size_t>(lineStarts_[static_cast<size_t>(line)]);
  size_t e = line + 1 < LineCount() ? static_cast<size_t>(lineStarts_[line + 1]) : text_.size();
  std::string s = text_.substr(b, e - b);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

void TTextEditor::ReplaceLine(int32_t line, const std::string& text) {
  if (line < 0 || line >= LineCount()) return;
  size_t b = static_cast<size_t>(lineStarts_[static_cast<size_t>(line)]);
  // LineText drops the line end, so the replacement leaves the CR LF in place.
  size_t len = LineText(line).size();
  text_.replace(b, len, text);
  IndexLines();
  modified_ = true;
}

TEquationsEditor::TView TTextEditor::SaveView() const {
  return {firstVisibleLine, selStart_, selLength_, 0, 0};
}

void TTextEditor::RestoreView(const TView& view) {
  firstVisibleLine = view.FirstVisibleLine;
  SetSelection(view.SelStart, view.SelLength);
}

void TTextEditor::ShowRange(int32_t start, int32_t stop, int32_t line) {
  firstVisibleLine = line;
  SetSelection(start, stop - start);
}

}  // namespace ombrel
