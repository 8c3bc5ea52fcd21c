// Services on names that the compiler's stages share: the test of a variable
// name, whole-word and string-name tests, the re-casing of names in the
// Equations window, the recompile mark, the set-up of a routine's local, the
// units of a new array element, and the decimal-comma conversion of text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CharTables.h"

namespace ombrel {

struct TLocalVariableRec;

// Kinds of RecaseName.
enum TRecaseKind : int32_t {
  rkFunction = 1,
  rkVariable = 2,
  rkExternalRoutine = 3,
  rkKeyword = 4,  // substance names and keywords
};

// Errors 16 (with the illegal character) and 18, or the subscript's error.
void CheckVariableName(const std::string& name);
// `word` stands at 1-based `position` of `text` as a whole word.
bool IsWholeWordAt(std::string_view word, std::string_view text, int32_t position,
                   std::string_view delimiters);
// The text's first "$" ends it or is followed by "[" or the argument separator.
bool IsStringVariableText(std::string_view text);
// Replaces the occurrence of `written` near `position` of the Equations text by
// `canonical` in the case the preferences ask for.
void RecaseName(const std::string& written, const std::string& canonical, int32_t position,
                int32_t kind);
// Re-cases `keyword` (written as it is shown) in the statement `text` at
// CurrentFromChar: at the start of `text` when `text` begins with it, else
// where it first stands as a whole word.
void RecaseKeyword(const std::string& text, std::string_view keyword);
// Puts "~" in front of a text that has none, so that the reader compiles the
// statement again next time.
void MarkEquationForRecompile(std::string& text);
// The same for CurrentEquation's text.
void MarkStatementForRecompile();
void InitVariableInfo(TLocalVariableRec& rec, int32_t routine, int32_t localNumber,
                      const std::string& name);
// Gives the variable just added to the current unit the units of the first
// earlier element of its array.
void InheritArrayUnits();
// The text a string variable or string-array element holds and its
// StringValues index; other names give themselves and 0.
void ResolveStringArrayName(const std::string& name, int32_t& index, std::string& text);
// The comma (or point) at 1-based `position` stands inside a number.
bool IsNumericComma(int32_t position, std::string_view text);
// Converts text written with SourceDecimalSeparator to the one in force.
void ConvertDecimalCommas(std::string& text);

// The local of CurrentFuncProc named `name` (cut to 30, any case), or nullptr.
TLocalVariableRec* LocalVariableNamed(std::string_view name);

// Installs the compiler's services that the variable index calls, and what
// the model reset clears of the compiler's flags.
void InstallCompilerLinks();

}  // namespace ombrel
