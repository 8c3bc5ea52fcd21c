// Program-wide state of the result windows: the line pitch, the key variables
// of Main with their notes, and the flags of the drivers whose results the
// Solution window shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

constexpr int32_t kMaxKeyVariables = 500;

// The line pitch in pixels of the Solution and Residuals windows, set before
// each drawing.
extern int32_t ResultLineHeight;

// Main's key variables in key order, entries 1..KeyVariableCount.
extern std::array<int16_t, kMaxKeyVariables + 1> KeyVariableOrder;
extern int32_t KeyVariableCount;
// One note per Main variable, by variable number; line breaks are stored as "|".
extern std::vector<std::string> KeyVariableNotes;
std::string KeyVariableNote(int32_t variable);
void SetKeyVariableNote(int32_t variable, const std::string& note);

// Uncertainty and min/max results are on show: set by the Calculate menu's
// commands after their run, cleared as the next calculation closes the result
// windows. MinMaxIterations is the count of calls of the last search.
extern bool UncertaintyDone;
extern bool MinMaxDone;
extern int32_t MinMaxIterations;

// The first block the evaluator could not evaluate: the evaluator's
// CurrentBlock, left set only by a failed evaluation.
int32_t EvaluatedBlock();

// "Check Units automatically": the Residuals window's units column and the
// Solution window's count of unit problems.
bool AutoCheckUnits();

// Main runs in complex mode.
bool ComplexModeOn();

// Forgets the key variables' order and notes (the model reset).
void ResetResultState();

}  // namespace ombrel
