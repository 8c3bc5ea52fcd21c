// Compiling the model and what follows: EnsureCompiled for the commands that
// need a compiled model, CompileEquations for one complete compile (a second
// pass when a routine was used above its definition, the $DOLAST pass after a
// solution), and SolveAfterCompile, which solves a square main program or shows
// the compile summary and offers the Debug window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"

namespace ombrel {

// $DOLAST: the model holds such a block; it is being collected; its pass runs;
// the statements collected.
extern bool DoLastPresent;
extern bool DoLastCollecting;
extern bool DoLastPass;
extern std::vector<std::string> DoLastList;
// A statement called a user routine that is defined further down (error 15 in
// the first pass): the model is read a second time.
extern bool SecondPassNeeded;
// The read met $INTEGRALTABLE.
extern bool IntegralTableRequested;

// What the compile needs of the windows; each window installs its entry, and an
// empty entry is what an unattended run does without that window.
struct TCompileDriverLinks {
  // The variables of the Parametric table's columns; false while its window is closed.
  bool (*parametricColumnVariables)(std::vector<int32_t>& variables) = nullptr;
  // The "Find Minimum or Maximum" dialog, modal; without it FindMinMax runs at once.
  TModalResult (*minMaxDialog)() = nullptr;
  // The Variable Information of the block that failed.
  void (*showBlockVariableInfo)() = nullptr;
  void (*closeFormattedEquations)() = nullptr;
  // The Warnings window, modal.
  void (*showWarnings)() = nullptr;
  // Rebuilds the Arrays table, brought forward when `show`.
  void (*fillArraysTable)(bool show) = nullptr;
  // Frees the Integral table when the model no longer asks for one.
  void (*freeIntegralTable)() = nullptr;
  // $INTEGRALTABLE: sets the Integral table up after a read; errors in ErrorNumber.
  void (*setupIntegralTable)() = nullptr;
  // The Solution window's caption back to "Solution".
  void (*resetSolutionCaption)() = nullptr;
};
extern TCompileDriverLinks CompileDriverLinks;

// Compiles unless the compiled model matches the text. With `prepareSolver`
// the one-unknown equations are solved and the Parametric table's columns
// count as used. Main is current afterwards; ErrorNumber is 0 when it returns
// after preparing.
void EnsureCompiled(bool prepareSolver);
void CompileEquations(bool showCheckSummary, bool setupIntegralTable);
// Called by the reader after a clean read outside CompileOnlyMode.
void SolveAfterCompile();
// ErrorNumber at the place of the current unit's last equation.
void ShowUnitError();

// A compile made for opening a model or for the Diagram shows nothing: no
// message box, and the user's selection and scroll position stay as they were.
class TQuietCompile {
 public:
  TQuietCompile();
  ~TQuietCompile();
  TQuietCompile(const TQuietCompile&) = delete;
  TQuietCompile& operator=(const TQuietCompile&) = delete;

 private:
  TEquationsEditor::TView view_;
  bool batchMode_;
};

}  // namespace ombrel
