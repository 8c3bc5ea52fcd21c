// The operator-precedence translator: the checked statement text in, its
// PostfixCode out. Numbers and quoted strings are compiled here; every name
// goes to the name resolver. Operators of equal rank apply from left to right,
// "^" included; a function's opcode character is emitted after its argument
// list by the operator, separator or parenthesis that follows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ModelRecords.h"

namespace ombrel {

// Index ranges such as X[1..5] may stand in the argument lists of the
// statement being compiled: set by the CALL compiler and by the stages of the
// list functions, user Functions and external functions; cleared by
// CompileStatement.
extern bool CallRangesAllowed;
extern bool FunctionRangesAllowed;
// A name may begin with "@": set while the equations of a Module expansion,
// which name the caller's copies of Module variables, are compiled.
extern bool AtSignNamesAllowed;

// One piece of a statement that an index-form SUM or PRODUCT expanded: the
// translator continues with the next piece where the text holds character 194.
struct TCodePieceRec {
  std::string Text;  // (255)
  std::unique_ptr<TCodePieceRec> Next;
};
// The pieces not yet read; empty between statements.
extern std::unique_ptr<TCodePieceRec> PendingPieces;
void AppendPendingPiece(std::string text);
void FreePendingPieces();

// The argument list of the user Function call being translated; opcode 208
// moves it to the end of the statement's call list 1.
extern std::unique_ptr<TArgListRec> PendingUserCall;

// Translates the checked text of CurrentEquation into its code; `text` is
// emptied. The first error ends the translation; the words emitted so far stay.
void TranslateToPostfix(std::string& text);

// The operand compilers. Each starts at 1-based `position` (the operand's first
// character) and leaves it at the operand's last character.
void CompileNumber(const std::string& text, int32_t& position);
// One past the last character of the number that begins at 0-based `start`,
// its units text included.
size_t NumberEnd(std::string_view text, size_t start);
void CompileStringConstant(const std::string& text, int32_t& position);
// True when the name was compiled as an operand; false when it was rewritten
// (the translator then reads on from `position`) or an error was set.
bool CompileName(std::string& text, int32_t& position);

}  // namespace ombrel
