// Calls of external routines while the evaluator runs: the outside procedure
// (opcode 254) and the outside function (255), the result cache of procedures
// between calls with equal inputs, and the two procedures the program answers
// itself (JANAF and the outside fluid-property library).
#pragma once

#include <cstdint>
#include <string>

#include "evaluator/externals/ExternalRoutines.h"

namespace ombrel {

struct TEvalFrame;

// The built-in bodies, installed by the property library; with none installed
// the routine's own entry point is called.
struct TExternalCallLinks {
  // The JANAF procedure with its data file in `folder`.
  void (*janaf)(const std::string& folder, char* text, int32_t mode, TExternalNode* inputs,
                TExternalNode* outputs) = nullptr;
  // The body of the outside fluid-property procedure, in the FORTRAN form.
  void (*outsideFluid)(char* text, int32_t textLength, int32_t* error, int32_t* inputCount, double* inputs,
                       int32_t* outputCount, double* outputs) = nullptr;
  // A failure inside a routine passes silently (a Min/Max search or a table
  // run whose "Stop if error occurs" is off).
  bool (*errorsSilent)() = nullptr;
};
extern TExternalCallLinks ExternalCallLinks;

// Opcode 254: from the top k, the procedure's number, the output count, the
// input count and the inputs (the first the string argument's index); leaves
// output k where the inputs began.
void ExternalProcedureOpcode(TEvalFrame& f);
// Opcode 255: from the bottom the function's number, the string index (0 or
// less: none), the numeric arguments and their count plus one.
void ExternalFunctionOpcode(TEvalFrame& f);

// The routine's calling example, asked for with mode -1 the way a run-time
// call asks (its load folder current, the program's own bodies for JANAF and
// the outside fluid library). False when the routine raised an exception.
bool ExternalRoutineExample(TExternalFunctionRec& rec, std::string& example);
bool ExternalRoutineExample(TExternalProcedureRec& rec, std::string& example);

}  // namespace ombrel
