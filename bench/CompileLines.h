// Compiles model lines into the main program as the reader hands them over,
// for benches that time what comes after the compile.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/CompileStatement.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementStages.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/ProgramUnits.h"

namespace ombrel {

// The main program unit, or nullptr when a line did not compile.
template <typename Lines>
TProgramUnitRec* CompileLinesIntoMain(const Lines& lines) {
  if (ProgramUnits.empty()) NewProgramUnit();
  TProgramUnitRec& main = *MainProgramUnit();
  CurrentProgramUnit = &main;
  ResetRoutineCompileState(false);
  int32_t from = 0;
  for (const std::string& line : lines) {
    std::string text = line;
    CurrentFromChar = from;
    CurrentToChar = from + static_cast<int32_t>(line.size()) - 1;
    if (!OfferToStatementStages(text)) CompileStatement(text, CurrentFromChar, CurrentToChar, 1);
    if (ErrorNumber != 0) return nullptr;
    from += static_cast<int32_t>(line.size()) + 2;
  }
  ResolveGotoLabels(1);
  return ErrorNumber == 0 ? &main : nullptr;
}

}  // namespace ombrel
