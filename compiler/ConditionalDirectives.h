// $IF and $IFNOT with a condition, $ELSE and $ENDIF: lines of the model that
// are compiled only during a table run, in a given run, during a min/max
// optimisation, while the Diagram window is shown, in a given unit system, or
// when a string variable holds a given text. The reader compiles a line while
// IfLinesActive is set and skips it otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// One open $IF or $IFNOT block.
struct TIfBlockRec {
  std::string Text;       // the directive text, upper case, without the "$"
  bool Value = false;     // what the condition made of IfLinesActive
  bool Enclosing = true;  // the lines around the block were active
  bool InElse = false;    // an $ELSE of the block has been read
  // The directive's place, where a block left open is shown.
  int32_t FromChar = 0, ToChar = 0, Line = 0;
};

extern bool IfLinesActive;
extern std::vector<TIfBlockRec> IfStack;

// `text`: the directive text, beginning "IF " (negate false) or "IFNOT "
// (negate true), upper case, and `written` the same text as the model gives it.
// Evaluates the condition and opens a block, or sets ErrorNumber.
void EvaluateIfDirective(const std::string& text, const std::string& written, bool negate);
// A $IF or $IFNOT met among skipped lines: its block is skipped as a whole, so
// that its own $ELSE and $ENDIF do not act on the block around it.
void SkipNestedIfDirective(const std::string& text);
void ElseDirective();
void EndifDirective();

// True when `line` (as read, any case) begins a conditional directive that
// opens a block.
bool StartsIfDirective(const std::string& line);

}  // namespace ombrel
