// Statements of Functions and Procedures: the steps CompileStatement and
// CompileEquationText take inside a routine body, and the compile state of the
// routine being read.
//
// A body is one chain of TEquationRec in reading order (the routine's first
// statement, then the Next links). Control flow is carried by three things:
// - a GOTO statement's code is {tgLabel, n}; after the reading its GotoTarget
//   is the one statement of the routine whose Label is n;
// - an IF condition statement (code "truth value = 0") holds a TIfBranchPair:
//   WhenTrue the THEN statement, WhenFalse the ELSE statement or, without ELSE,
//   the statement after the IF, and After the statement after the IF. The THEN
//   and ELSE statements stand in the chain right after their condition; they
//   are reached only through the pair and continue at After;
// - a label alone is a statement without code, which only marks the place.
// Generated labels: block IF k of a routine uses 30001 + 2k (its false branch)
// and 30002 + 2k (the end of its ELSE part), REPEAT n uses 32000 + n, and the
// END of a routine 99999.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

struct TIfBranchPair;
struct TEquationRec;

constexpr int32_t kEndLabel = 99999;
constexpr int32_t kFirstBlockIfLabel = 30001;
constexpr int32_t kFirstRepeatLabel = 32000;
constexpr int32_t kMaxUserLabel = 30000;

// One open block IF of the routine being read.
struct TIfBlockNode {
  int32_t Number = 0;
  bool HasElse = false;
};

// The compile state of the routine (or Module) being read. The IF stack and
// its count belong to one routine; the REPEAT stack and count are emptied at
// every FUNCTION, PROCEDURE and MODULE header and before each reading.
struct TRoutineCompileState {
  int32_t IfBlockCount = 0;
  std::vector<TIfBlockNode> IfBlockStack;
  int32_t RepeatCount = 0;
  std::vector<int32_t> RepeatStack;
  // The pair of the IF compiled last, waiting for the statement after it.
  TIfBranchPair* PendingIfPair = nullptr;
  bool IfHadElse = false;
  TEquationRec* LastIfCondition = nullptr;
  // Generated labels pass the label check.
  bool InternalStatement = false;
};
extern TRoutineCompileState RoutineCompile;

// Before each reading of the source, and at every routine or Module header
// (`header`: the IF state is the routine's own and goes too).
void ResetRoutineCompileState(bool header);

// A statement of a routine body: REPEAT and UNTIL, a leading label, IF ...
// THEN ... ELSE, and what is left as an assignment.
void CompileRoutineStatement(std::string& text, int32_t fromChar, int32_t toChar, int32_t line);
// Inside CompileEquationText, before the syntax check: GOTO, ":=" and the
// label. True when the statement needs nothing more.
bool PrepareRoutineStatement(std::string& text, bool isCondition);
// Compiles the empty statement that carries `label`.
void CompileLabelStatement(int32_t label);
// Completes a pending IF with CurrentEquation as the statement after it.
void LinkIfBranches(TIfBranchPair*& pair);

// The condition of an IF rewritten into the relational operation: "(a<b)"
// becomes the truth value of opcode 199 followed by "=0". Errors 89 and 100.
void TranslateCondition(std::string& condition, bool negated);

}  // namespace ombrel
