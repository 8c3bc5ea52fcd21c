// The name resolver of the translator. A name met in the statement is offered,
// in a fixed order, to the function stages (each a branch below), then to the
// built-in constants and the special names, and is otherwise compiled as an
// unknown function (when a "(" follows) or as a variable.
//
// A branch receives the frame of the name. It declines by returning false with
// ErrorNumber untouched. It accepts by returning true after it has compiled the
// name: either by emitting code and leaving Position at the last character it
// consumed, or by rewriting Text (for a function: the name replaced by its
// opcode character before the argument list) and setting Position to the
// character before the one the translator must read next. A branch that sets
// an error ends the statement, whatever it returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ombrel {

struct TNameFrame {
  TNameFrame(std::string& text, int32_t& position) : Text(text), Position(position) {}

  std::string& Text;          // the statement in translator form, rewritten in place
  int32_t& Position;          // 1-based; the translator goes on at Position + 1
  int32_t Start = 0;          // the name's first character
  int32_t End = 0;            // its last character, subscript included
  std::string Name;           // as written, subscripts evaluated
  std::string UpperName;
  char Delimiter = 0;         // the character after the name; 0 at the end of the text
  bool IsCall = false;        // the name is followed by "("
  bool ArrayElementForm = false;  // a subscript is left to ARRAYELMT at run time
};

using TNameBranch = bool (*)(TNameFrame& frame);

// The function stages, in the order they are tried.
enum TNameBranchSlot : int32_t {
  nbBuiltinFunction,   // the built-in function catalogue
  nbExternalFunction,  // functions of the loaded user libraries
  nbPropertyFunction,  // property functions
  nbModuleName,        // a Module or Subprogram named in a generated call
  nbUserFunction,      // user Functions
  nbBranchCount
};

// Filled with the stages' entry points; a slot may be emptied or replaced (tests).
extern std::array<TNameBranch, nbBranchCount> NameBranches;
// The entry points as built.
extern const std::array<TNameBranch, nbBranchCount> DefaultNameBranches;

// Compiles the name of `frame`: steps of the fixed order until one accepts it
// or sets an error.
void ResolveName(TNameFrame& frame);

// The place in the Equations text of 1-based `position` of the translator's
// text, for re-casing and the errors of one name.
int32_t EquationTextPosition(int32_t position);

}  // namespace ombrel
