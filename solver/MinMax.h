// The Min/Max driver: one optimisation of the model over its independent
// variables with the settings of the Min/Max dialog, by golden section or
// quadratic search (one variable), direct search, variable metric or the
// genetic method (several). Every function call puts trial values into the
// independent variables, solves the remaining blocks and reads the objective.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Extended.h"
#include "solver/MinMaxSettings.h"

namespace ombrel {

struct TProgramUnitRec;

// +1 to minimise, -1 to maximise; negated once more for the genetic method,
// which maximises its fitness.
extern Extended MinMaxObjectiveSign;
// The best signed objective so far (the largest fitness for the genetic
// method) and the independent variables' values there.
extern Extended MinMaxBestValue;
extern std::array<Extended, kMaxIndependentVariables> MinMaxBestPoint;
// The genetic method's current generation; 0 otherwise.
extern int32_t MinMaxGeneration;

// The log of the function calls chosen in the dialog.
enum TMinMaxLogState : int32_t { mlNone = 0, mlAllPoints = 1, mlBestPoints = 2 };
extern int32_t MinMaxLogState;
extern std::string MinMaxLogFileName;
// The open log file, while one is open (the dialog's OK opens it).
extern std::FILE* MinMaxLogFile;
// The dialog's two "Show array variables" boxes.
extern bool MinMaxShowArrays1;
extern bool MinMaxShowArrays2;

// Checks that the compiled main program leaves 1 to 10 degrees of freedom
// (385 and 386 otherwise, shown with the Debug offer) and blocks it. In table
// mode the Parametric table's entered values of TableFirstRun count as set.
bool CheckMinMaxProblem(bool tableMode);
// Numbers the unit's integration variables; each slot's variable leaves the
// unknowns with status -3.
void NumberIntegrationSlots(TProgramUnitRec& unit);
// Runs one optimisation and leaves the model solved at the optimum found.
void FindMinMax();
// The log file's header line for the current settings (the dialog writes it).
std::string MinMaxLogHeader();
// Opens the log file anew and writes its header; false (and log state 0) on
// an I/O failure, which is reported.
bool OpenMinMaxLog();
void CloseMinMaxLog();
// The standard exponential text of an 80-bit value used in the log.
std::string LogNumberText(Extended value);


}  // namespace ombrel
