/*
 * Runs a name through the entries of NameBranches and, if none takes it, through the constants and
 * special names to a function error, a variable or a routine's local. Everything travels in one
 * TNameFrame, whose Text and Position refer to the translator's own. ErrorNumber ends the search
 * just as an acceptance does, so a branch that declines must leave it at 0.
 */
#include "compiler/NameResolver.h"

#include "compiler/BuiltinCalls.h"
#include "compiler/TextMatching.h"
#include "compiler/ModuleCalls.h"
#include "compiler/Names.h"
#include "compiler/Operands.h"
#include "compiler/PropertyCalls.h"
#include "compiler/RoutineCalls.h"
#include "compiler/SyntaxCheck.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ProgramState.h"

namespace ombrel {

const std::array<TNameBranch, nbBranchCount> DefaultNameBranches = {
    CompileBuiltinCall, CompileExternalCall, CompilePropertyCall, CompileModuleName, CompileUserFunctionCall,
};
std::array<TNameBranch, nbBranchCount> NameBranches = DefaultNameBranches;

int32_t EquationTextPosition(int32_t position) {
  // Position 2, just after that "(", gives the statement's own start when RewriteOffset is 0.
  const int32_t from = CurrentEquation ? CurrentEquation->FromChar : CurrentFromChar;
  // The translator's text begins with the "(" of the left side.
  return from + position - 2 + RewriteOffset;
}

void ResolveName(TNameFrame& frame) {
  for (TNameBranch branch : NameBranches) {
    if (!branch) continue;
    const bool accepted = branch(frame);
    if (accepted || ErrorNumber != 0) return;
  }
  frame.Position = frame.End;
  if (!frame.Name.empty() && frame.Name.back() == '#' && CompileBuiltinConstant(frame.Name)) return;
  if (CompileSpecialName(frame.Name)) return;
  if (frame.IsCall) {
    SetMessageParam(1, "Function " + frame.Name);
    ErrorHelpContext = kHelpFunctionCall;
    if (CompilePass == 1) {
      // The function may be defined further down: the driver reads again.
      RaiseError(kErrMissingFunction);
      MarkStatementForRecompile();
    } else {
      // After the first pass no later definition is awaited, so the statement gets no recompile
      // mark.
      RaiseError(kErrNotDefined);
    }
    return;
  }
  if (CurrentFuncProc == 0) {
    CompileVariable(frame);
  } else {
    CompileLocal(frame);
  }
}

}  // namespace ombrel
