// Start-up: InitializeProgram prepares the program-wide state once, before the
// preferences file is read and before any model: character tables, the
// catalogues, the defaults, the default variable information, the units table,
// the built-in constants and the default units list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Extended.h"

namespace ombrel {

// Written into model files, lookup files and stored tables, and compared by their readers.
extern std::string ProgramVersion;
// Shown by the about box beside the version.
extern std::string ProgramReleaseDate;

// The settings of curve fitting, kept for the whole run: what the curve-fit
// dialog showed last, and the limits of its nonlinear fit.
struct TCurveFitSettingsRec {
  int32_t FitKind = 1;  // 1 polynomial, 2 exponential, 3 power, 4 logarithmic, 5 the user's own
  int32_t PolyOrder = 1;  // 0..6
  bool PlaceOnPlot = true;
  bool CopyEquation = false;
  std::string UserEquation;  // 255
  int32_t MaxIterations = 100;
  int32_t Iterations = 0;  // of the last nonlinear fit
  // The relative decrease of chi-square that counts as converged.
  Extended StopTolerance = 0.0001L;
};
extern TCurveFitSettingsRec CurveFitSettings;

// The steps of the start-up that belong to other subsystems, in the order
// InitializeProgram runs them. Each subsystem fills its own slots; an empty
// slot does nothing.
enum class TStartupHook : int32_t {
  SourceDecimalSeparator,  // compiler: SourceDecimalSeparator := SystemDecimalSeparator()
  RandomSeed,              // evaluator: RANDOM seeded from the clock
  ChildWindows,            // main window: the twelve ChildWindows slots cleared (run twice)
  ProgramState,            // each subsystem: its flags, counters, timers and work areas
  FailedEquationMark,      // evaluator: no failed equation
  ProgramLists,            // lookup files, tables, warnings and the other program-wide lists, empty
  Count
};

// Fills (or, with an empty function, empties) one slot.
void SetStartupHook(TStartupHook slot, std::function<void()> hook);
void ClearStartupHooks();
bool StartupHookFilled(TStartupHook slot);

// Runs the whole start-up with `programFolder` (the folder of the program file)
// and `defaultFolder` (at start the same folder). False when the defaults could
// not be read: the program was then ended (EndProgram) and nothing after that
// step ran.
bool InitializeProgram(const std::string& programFolder, const std::string& defaultFolder);
// A new Main program unit as the first entry of ProgramUnits.
void InitMainProgramUnit();
void InitCurveFitSettings();
// Reads KUV_DFLT.DVI of the default folder, when there is one, into
// DefaultVarInfoTable: an 11-byte header, then the 1,664-byte table.
void ReadDefaultVarInfoFile();

}  // namespace ombrel
