// The variable-information file (".VAR"): one tab-separated line per variable
// with its guess, bounds, format, display code and units, merged into an
// existing file by the Variable Information window's Save and read back by
// its Open, by $INCLUDE and by the Diagram window's Load.
#pragma once

#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/ProgramUnits.h"

namespace ombrel {

// What the loader needs of the open model, filled by the program's frame; with
// nothing installed the model counts as untitled.
struct TVarInfoFileLinks {
  std::string (*modelFileName)() = nullptr;
};
extern TVarInfoFileLinks VarInfoFileLinks;

// The first field of a line: the upper-case name, after "UNIT/" outside Main.
std::string VarInfoKey(const TProgramUnitRec& unit, const TVariableRec& v);
std::string VarInfoLine(const TProgramUnitRec& unit, const TVariableRec& v);

// The lines of a file after a Save of `unit`: each variable of its ordered list
// replaces the line of its key or is appended, all sorted without regard to
// case, and a model line "//" + path leads when the model is a ".KUV" file.
std::vector<std::string> MergeVarInfoLines(const std::vector<std::string>& lines,
                                           const TProgramUnitRec& unit,
                                           const std::string& modelFileName);
// Merges into the file at `path` (when it exists) and replaces it whole. False
// with the I/O error reported when it cannot be written; nothing is written
// when there is no line at all.
bool SaveVarInfoFile(const std::string& path, const TProgramUnitRec& unit,
                     const std::string& modelFileName);

// Takes the field before the first tab off `line` and reads it as a number
// ("infinity" in any case included); error is set for a text that cannot be read.
Extended ReadVarInfoNumber(std::string& line, bool& error);

// Applies the file's lines to the current program unit. force: also to
// variables the compiled equations do not use; check: ask (567) when the file
// was saved with another model. A file with a field that cannot be read gives
// message 370 and is not applied at all.
void LoadVarInfoFile(const std::string& fileName, bool force, bool check);

// The loader of $INCLUDE (force on, check off); the message is shown, and the
// compile stops without showing it again.
void LoadIncludedVarInfoFile(const std::string& path);

}  // namespace ombrel
