// Calls of user routines: the user-Function stage of the name resolver, CALL
// statements, and the taking apart of argument lists that routine and Module
// headers share with them.
//
// A call name(a, b) of user Function k compiles to the words of a and b, the
// constant k and opcode 208; its TArgListRec (kind k) joins the statement's
// call list 1 in code order, which is how the evaluator finds it. A CALL of a
// Procedure with n outputs becomes n statements output_j = name(inputs, j),
// whose lists all carry the input and output counts and the words of every
// argument, inputs then outputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

struct TNameFrame;
struct TArgListRec;

bool CompileUserFunctionCall(TNameFrame& frame);
// A statement beginning with "CALL ".
void CompileCallStatement(std::string& text);
// CALL of a user Procedure; true when `name` is one (and the call was compiled
// or an error set). `arguments` is the text from the "(" on.
bool CompileProcedureCall(const std::string& name, const std::string& arguments);
// CALL of a procedure of the loaded user libraries; none is loaded yet, so no
// name is recognised.
bool CompileExternalProcedureCall(const std::string& name, const std::string& arguments);

// The element names still to be handed out by NextArgumentName: the expansion
// of the last range argument taken.
struct TArgumentNames {
  std::vector<std::string> Pending;
};

// Takes the next argument of `text` (which runs up to and including the
// argument separator, ":" or ")" that ends the last argument) into `name`, cut
// to `maxLength`; the argument and its ending character leave `text`. A range
// such as A[1..2,1..3] gives its first element with `word` the range word of
// the argument as written, and its further elements on later calls with word
// -1; a plain name gives word 0. Errors 14 and 18.
void NextArgumentName(TArgumentNames& list, std::string& name, size_t maxLength, int32_t& word,
                      std::string& text);

struct TEquationRec;

// The statement of output k of a CALL, output = name(inputs, k) (":=" inside
// a routine), the output's name taken from `outputs` by NextArgumentName into
// `word`'s argument word. The record made; nullptr when none was.
TEquationRec* CompileCallOutput(TArgumentNames& names, std::string& outputs, const std::string& name,
                                const std::string& inputs, int32_t k, int32_t& word);

// What ScanCallArguments counted: arguments with array elements counted, and
// argument words (a range counted once).
struct TCallCounts {
  int32_t Inputs = 0;
  int32_t InputWords = 0;
  int32_t Outputs = 0;
  int32_t OutputWords = 0;
  bool HasColon = false;
  int32_t SplitPosition = 0;  // 0-based, after the separator that ended input `splitAfter`
};

// Counts the arguments of the CALL list whose "(" stands at 0-based `open`.
// With `list`, each argument's word is appended to it and its input and output
// counts are set. Errors 1, 3, 14 and 162.
void ScanCallArguments(const std::string& text, size_t open, int32_t splitAfter, TArgListRec* list,
                       TCallCounts& counts);

}  // namespace ombrel
