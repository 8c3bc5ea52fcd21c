// The Warnings list: the lines that the evaluator, the solver and the property
// routines report while a model is compiled and solved (correlations used out
// of range, notes of the solver). The Warnings window shows these lines; the
// list itself lives here so that a model warns the same with no window open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// 1 when a warning has been reported since the list was last emptied, even one
// that was then dropped as a repeat or beyond the line limit.
extern bool WarningsPresent;

// The window's lines as it shows them: each accepted warning is its text and
// two empty lines, so that warnings stand apart.
const std::vector<std::string>& WarningLines();
// The accepted warnings in order, without the empty lines.
std::vector<std::string> WarningTexts();

// How many warnings have been reported since start, kept or dropped. A
// routine whose run reported one is run again at its next call instead of
// answering from its last arguments, so that its warnings come back at every
// evaluation as Main's do.
uint64_t WarningReportCount();

// Empties the list for a new compile and clears WarningsPresent.
void SetupForWarnings();
// Appends one warning (at most 255 characters, with the table run's prefix),
// unless the preferences hide warnings and `force` is off, the same line is
// already there, or the list is full; the first warning dropped for the limit
// closes the list with a line saying so.
void AddWarningToList(const std::string& text, bool force);
// Removes the lines from index `lines` on; 0 empties the list.
void ClearWarningsAfterLine(int32_t lines);
int32_t WarningListLineCount();

// The Warnings window while it exists: told after every change of the list.
class TWarningsView {
 public:
  virtual ~TWarningsView() = default;
  virtual void WarningsChanged() = 0;
};
void RegisterWarningsView(TWarningsView* view);

// How the evaluator, the solver and the property routines reach the list. A
// test may watch the calls in its place.
struct TWarningsLinks {
  // AddWarningToList; `force` shows the line even when the preference hides warnings.
  void (*add)(const std::string& text, bool force) = AddWarningToList;
  // The list's line count, and removing every line from index `lines` on (a
  // rejected Newton step leaves no warnings behind).
  int32_t (*lineCount)() = WarningListLineCount;
  void (*clearAfter)(int32_t lines) = ClearWarningsAfterLine;
};
extern TWarningsLinks WarningsLinks;

}  // namespace ombrel
