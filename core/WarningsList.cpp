/*
 * Keeps the lines of the Warnings list and tells the registered view when they change. A warning
 * passes the preference test, is counted, gets its run prefix, and is then dropped as a repeat or
 * stored with two empty lines. The report count never goes down, even when lines are removed.
 */
#include "core/WarningsList.h"

#include <algorithm>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"

namespace ombrel {

TWarningsLinks WarningsLinks;

bool WarningsPresent = false;

namespace {

uint64_t reports = 0;

// Warnings are accepted while the window holds fewer lines than this: 42
// warnings of three lines each fit.
constexpr size_t kWarningLineLimit = 125;
const char* const kClosingLine = "Additional warnings are not displayed...";

std::vector<std::string> lines;
TWarningsView* view = nullptr;

void Changed() {
  if (view) view->WarningsChanged();
}

}  // namespace

const std::vector<std::string>& WarningLines() { return lines; }

std::vector<std::string> WarningTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : lines) {
    if (!line.empty()) texts.push_back(line);
  }
  return texts;
}

uint64_t WarningReportCount() { return reports; }

void SetupForWarnings() {
  lines.clear();
  WarningsPresent = false;
  Changed();
}

void AddWarningToList(const std::string& text, bool force) {
  if (!Preferences.DisplayWarnings && !force) return;
  // Before the tests below: a repeat or a warning beyond the limit still counts.
  WarningsPresent = true;
  ++reports;
  std::string line = text;
  // The prefix is added before the search for repeats, so the same text from two runs is kept
  // twice.
  if (TableCurrentRun > 0) line = "Run " + std::to_string(TableCurrentRun) + ": " + line;
  CutInPlace(line, kShortStringCapacity);
  if (std::find(lines.begin(), lines.end(), line) != lines.end()) return;
  // At 123 lines a 42nd warning still enters and makes 126; the next new one adds only the closing
  // line.
  if (lines.size() < kWarningLineLimit) {
    lines.push_back(line);
    lines.emplace_back();
    lines.emplace_back();
  } else if (lines.back() != kClosingLine) {
    lines.emplace_back(kClosingLine);
  } else {
    return;
  }
  Changed();
}

void ClearWarningsAfterLine(int32_t count) {
  if (count <= 0) {
    lines.clear();
  } else if (static_cast<size_t>(count) < lines.size()) {
    lines.resize(static_cast<size_t>(count));
  } else {
    return;
  }
  if (lines.empty()) WarningsPresent = false;
  Changed();
}

int32_t WarningListLineCount() { return static_cast<int32_t>(lines.size()); }

// The view is not owned, and null ends the notifications.
void RegisterWarningsView(TWarningsView* registered) { view = registered; }

}  // namespace ombrel
