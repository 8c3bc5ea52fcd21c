// Making compiled equation records and appending to their code tables: the
// routines the translator calls for every word, constant and argument list.
// They act on CurrentEquation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

// The record NewEquation made last.
extern TEquationRec* CurrentEquation;
// The previous compile's equations that unchanged statements take over, in order
// (owned while a read is in progress), and the main program's chain kept while a
// routine body is read.
extern TEquationRec* ReuseChain;
extern TEquationRec* SavedReuseChain;
// The body of a Module or routine takes over the unit's own old records: they
// become ReuseChain (and leave `unitChain`) while the main program's rest waits
// aside. The two chains change hands together, so that no chain is ever held
// under both names, whatever stops the header.
void EnterUnitReuseChain(TEquationRec*& unitChain);
// The body ended (or the read did): what the unit did not take over is freed
// and the main program's rest is ReuseChain again. Nothing while no body holds
// a chain.
void LeaveUnitReuseChain();
// Forgets a body's chains without freeing (after the model's records are freed).
void ForgetUnitReuseChain();
// The main program has an equation.
extern bool MainEquationSeen;
// The record made while DetachedCompile is set; linked nowhere, owned by the caller
// that asked for it.
extern TEquationRec* DetachedEquation;
// $CHECKUNITS: equations made from now on take part in the units check.
extern bool UnitsCheckOn;
// The reader's current statement: its first and last character in the Equations
// text, and whether it comes from outside that text (an included file, a library
// or a Diagram input). Set by the reader.
extern int32_t CurrentFromChar;
extern int32_t CurrentToChar;
extern bool ReadingOutsideText;

// Makes CurrentEquation and links it into the current unit or routine. True when
// the record was taken over from ReuseChain and needs no compiling.
bool NewEquation(std::string_view text, int32_t line);
// Takes the first record of ReuseChain whose text equals `text` exactly into
// CurrentEquation and marks its variables used.
bool ReuseCompiledEquation(std::string_view text);

void EmitCode(int32_t word);
// Appends a constant with its unit text (cut to 30; "" for none), then word -1.
void AddConstant(std::string_view unitText, Extended value);
// Appends a StringValues index to the string constants, then word -5.
void AddStringConstant(int32_t stringIndex);

// A new argument list put in front of the list at `head`; nullptr (error 75) when
// it cannot be made.
TArgListRec* NewArgList(int32_t kind, std::string_view name, std::unique_ptr<TArgListRec>& head);
// Appends one word to `list`; a word >= 0 starts a new argument. A list that
// would pass 300 arguments is refused with error 790.
void AddArgWord(TArgListRec* list, int32_t word);
// Moves the first record of the list at `head` (which keeps the rest) to the end
// of CurrentEquation's call list 1 or 2.
void AppendEquationCall(std::unique_ptr<TArgListRec>& head);
void AppendBuiltinCall(std::unique_ptr<TArgListRec>& head);

}  // namespace ombrel
