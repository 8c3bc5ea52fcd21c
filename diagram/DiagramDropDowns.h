// Drop-down inputs: a string input offering a list of allowable strings. A
// string may carry, after "//", assignments whose variables turn from outputs
// into inputs while it is chosen. The strings can come from a text file that
// is read again when it changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "diagram/DiagramRecords.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// Fills the list from the item's text of StringValues numbers, each followed
// by a blank (a last number without one is not read), and selects the stored string.
void LoadDropDownItems(TDiagramTextRec& item);

// Applies the assignments after the "//" at `mark` in `s` to the items of
// `window`: turning on makes outputs of the named variables inputs, turning
// off makes such inputs outputs again. Returns the indices changed.
std::vector<int32_t> ApplyStringAssignments(int32_t window, const std::string& s, bool turnOn, size_t mark);

// The list gets the focus: a strings file changed since `fileDate` is read
// again (one string a line) and its date kept; one that is gone is forgotten.
// True when the list was read.
bool EnterList(TDiagramTextRec& item, Extended& fileDate);

// The user chose entry `choice` of input `index`: the old choice's
// assignments go, the new one's come, the value is committed; a choice with
// assignments recompiles quietly (DiagramLinks.doDiagramUpdate).
void SelectionChanged(int32_t index, int32_t choice);

// The control's width: its widest string + 28 (formatted strings measured as drawn).
int32_t FitToItems(const TDiagramTextRec& item, TCanvas& canvas);

// True when an item has a drop-down; the number of strings in all of them.
bool HasDropDownStrings();
int32_t CountDropDownStrings();

}  // namespace ombrel
