/*
 * Offers a statement to a fixed sequence of handlers until one takes it or an error is set,
 * leaving out those that do not apply inside or outside a routine or Module.
 */
#include "compiler/StatementStages.h"

#include "compiler/Directives.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/IfBlocks.h"
#include "compiler/ModuleHeaders.h"
#include "compiler/RoutineHeaders.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ProgramUnits.h"

namespace ombrel {

// OfferedHere judges by index, so each entry must stay at its ss slot.
const std::array<TStatementStage, ssStageCount> DefaultStatementStages = {
    ProcessDirective,       ProcessProcedureHeader, ProcessFunctionLine, ProcessModuleLine,
    ProcessCommonDirective, RewriteIfBlock,         ProcessDuplicateLine,
};

// A null entry is skipped.
std::array<TStatementStage, ssStageCount> StatementStages = DefaultStatementStages;

namespace {

bool OfferedHere(int32_t slot) {
  const bool inRoutine = CurrentFuncProc != 0;
  switch (slot) {
    case ssModuleLine: return !inRoutine;
    case ssCommonDirective: return inRoutine || CurrentModule != 0;
    // Block IFs of a DUPLICATE body are rewritten as the loop is expanded.
    case ssIfBlock: return (inRoutine || CurrentModule != 0) && !DuplicateLoopOpen();
    default: return true;
  }
}

}  // namespace

bool OfferToStatementStages(std::string& statement) {
  for (int32_t slot = 0; slot < ssStageCount; ++slot) {
    // Also stops after a stage that set an error yet returned false.
    if (ErrorNumber != 0) return true;
    const TStatementStage stage = StatementStages[static_cast<size_t>(slot)];
    if (stage && OfferedHere(slot) && stage(statement)) return true;
  }
  // Catches an error from the last stage, which the loop no longer tests; true therefore means
  // taken or failed.
  return ErrorNumber != 0;
}

}  // namespace ombrel
