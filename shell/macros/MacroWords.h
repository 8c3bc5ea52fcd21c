// Reading the words of a macro line, shared by the command families.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Extended.h"
#include "shell/macros/MacroCommands.h"

namespace ombrel {

// The command's progress line, when it logs.
void MacroLog(const TMacroLine& line, const std::string& text);
// The words after the command's keyword.
std::string AfterKeyword(const std::string& text);
std::string NextWord(std::string& rest);
// A whole number of at most nine digits, nothing otherwise.
std::optional<int32_t> ReadWhole(const std::string& text);
// A real number written with "." as the decimal point whatever the setting.
bool ReadPointNumber(const std::string& text, Extended& value);
// A whole number of a macro line; a text that is not one stops the macro
// with a message naming the line.
std::optional<int32_t> WholeNumber(const std::string& text, const TMacroLine& line);
// A file a command writes: an existing file in another case is reused, a
// missing folder is left to the writer to report.
std::string PathForWrite(const std::string& name);
// 359 naming the trimmed line: the command did not take it after all.
void RaiseMacroUnrecognized(const std::string& line);

}  // namespace ombrel
