// Program-wide flags that the core services, the compiler, the evaluator and the
// solver all read. They live here, below every reader, so that no engine library
// depends on one above it; each comment names the code that sets the flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// Unattended runs (set by the shell): dialogs do not wait, failures stay in ErrorNumber.
extern bool BatchMode;
extern bool DDEActive;
extern bool HiddenStart;
extern bool MacroRecording;
extern bool MacroWindowRunning;
// The program runs as a distributable program (its file ends with the marker).
extern bool DistributableMode;
// A distributable program's own file and the number (1..10) of the model it
// runs (set by its start); printed pages name them instead of the model file.
extern std::string DistributableProgramPath;
extern int32_t DistributableModelNumber;
// The model has no unsaved changes: set after reading, New and a save, cleared
// by every edit of the equations and by the main window's MarkChanged.
extern bool ModelSaved;
// One of the modal dialogs that the main window's key hook leaves alone is
// open (set by those dialogs while they are active).
extern bool DialogShowing;

// The parametric-table run being solved (0 outside table runs) and the range of
// runs (set by the table run loop).
extern int32_t TableCurrentRun;
extern int32_t TableFirstRun;
extern int32_t TableLastRun;
// A Min/Max command compiles and solves the model (set by the Min/Max commands
// before they compile, cleared by Solve): the $IF MIN/MAX condition and the
// compile summary read it.
extern bool MinMaxRunning;
// An optimisation was accepted in the Min/Max dialog for the next calculation
// (set by the dialog's OK, cleared by Cancel and by a refused problem).
extern bool MinMaxMode;
// A calculate button that skips confirmations runs the command: Min/Max then
// takes its settings without its dialog.
extern bool CalcButtonSkipConfirmations;
// Set by the evaluator's UNCERTAINTYOF while a propagation runs; the propagation
// clears it and solves once more when an equation read an uncertainty.
extern bool ResolveAfterUncertainty;
// Uncertainty propagation is running, over one point or over the parametric
// table (set by the Uncertainty Propagation commands and the Solution window).
extern bool UncertaintyMode;
extern bool UncertaintyTableMode;
// The tick at which the running calculation started (set by the commands that
// solve, the table loop, the min/max driver and the progress window).
extern uint32_t CalcStartTick;
// The tick at which the solve after a compile ended (set by the compile driver,
// or by the progress window before it waits for Continue, which then sets
// CalcEndRecorded so that the wait is not counted).
extern uint32_t CalcEndTicks;
extern bool CalcEndRecorded;
// Set by the ERROR and WARNING functions before they decide between the two.
extern bool ModelErrorRaised;

// Compile state (set by the compile driver and the reader).
extern bool CompiledCurrent;
extern bool CompileOnlyMode;
extern bool CheckOnlyCompile;
extern bool DetachedCompile;
// One line is compiled apart from the model (the calculator's): see CompileStatement.
extern bool SingleStatementMode;
extern int32_t CompilePass;
extern bool RecompileEachRun;
extern bool SolutionValid;
// A solve ended without convergence: the Residuals command has something to
// show (set by the solver).
extern bool ResidualsAvailable;
// The last blocking of the model succeeded: the Residuals window can list its
// blocks (set by the blocking, cleared by a compile and the model reset).
extern bool BlocksKnown;
// Library files are being read (set by the library loader).
extern bool LoadingLibrary;
// Libraries are being unloaded: the disposers then free library units and
// routines too (set by the library loader).
extern bool UnloadingLibraries;
// The statement being compiled came from the Diagram input queue (set by the reader).
extern bool DiagramInputLine;
// The Diagram window's inputs are part of the current compile (set by the
// calculation commands).
extern bool DiagramInputsInModel;
// Tick counts in ms at the start and the end of the last compile (set by the
// compile driver), and Main's degrees of freedom after it (set by the compile
// driver and the compile summary; read by the solver drivers).
extern uint32_t CompileStartTime;
extern uint32_t CompileEndTime;
extern int32_t DegreesOfFreedom;
// The letter that names the imaginary unit in complex mode ('i', or 'j' when the
// preferences ask for it), and the sign between magnitude and angle of a polar
// value (set at start-up).
extern char ImaginaryUnitLetter;
extern char PolarAngleSign;

// The folder of the program file, and the folder of the settings files (the
// working folder at start when it holds the preferences file, else the program
// folder). Upper case is not forced on Linux: these are real paths.
extern std::string ProgramFolder;
extern std::string DefaultFolder;
// The user-library folders that were scanned at start (set by the library scan).
extern std::vector<std::string> UserLibraryFolders;

// Child windows by slot (1 Equations, 2 Solution, 3 Residuals, 4 Parametric table,
// 5 Formatted Equations, 6 Lookup table, 7 Diagram, 8 Arrays table, 9 Plot,
// 10 Integral table, 11 Debug, 12 Report); 0 is none.
enum TChildWindowSlot : int32_t {
  cwNone = 0,
  cwEquations = 1,
  cwSolution = 2,
  cwResiduals = 3,
  cwParametric = 4,
  cwFormatted = 5,
  cwLookup = 6,
  cwDiagram = 7,
  cwArrays = 8,
  cwPlot = 9,
  cwIntegral = 10,
  cwDebug = 11,
  cwReport = 12,
};
extern int32_t ActiveChildWindow;

// Ends the program after a fatal start-up error. The default handler exits the
// process; the shell may install its own, and tests install one that returns,
// after which the caller gives up what it was doing.
using TProgramEndHandler = void (*)();
void SetProgramEndHandler(TProgramEndHandler handler);
void EndProgram();

}  // namespace ombrel
