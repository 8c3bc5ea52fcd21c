// Puts the reader's and the directives' program-wide state, and the links the
// windows would install, back to the start values of a freshly started
// program: shared by the reader's tests and the directives' fuzz harness.
#pragma once

#include "compiler/CompileDriver.h"
#include "compiler/CompileProgress.h"
#include "compiler/DiagramInputs.h"
#include "compiler/Directives.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementStages.h"
#include "core/ProgramState.h"
#include "core/TableStoreLink.h"
#include "core/WarningsList.h"
#include "solver/SolverLinks.h"

namespace ombrel::testing {

inline void ResetReaderProgramState() {
  StatementStages = DefaultStatementStages;
  CompileDriverLinks = {};
  IncludeLinks = {};
  SolverLinks = {};
  RegisterDiagramInputSource(nullptr);
  RegisterCompileProgressView(nullptr);
  IfLinesActive = true;
  IfStack.clear();
  SkippedLines.clear();
  DoLastPresent = DoLastCollecting = DoLastPass = false;
  DoLastList.clear();
  SecondPassNeeded = false;
  CommentRecords.clear();
  SavedCommentAttributes.clear();
  DiagramInputQueue.clear();
  ReadingIncludedFile = false;
  DiagramInputLine = false;
  HiddenStart = false;
  DirectiveLinks = {};
  RegisterTableStore(nullptr);
  ClearDirectiveRequests();
  ReferenceStates.clear();
  IntegralTableRequested = false;
  SetupForWarnings();
}

}  // namespace ombrel::testing
