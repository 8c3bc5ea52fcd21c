// The optimisation's driver, objective and log, declared in solver/MinMax.h
// and solver/MinMaxSearch.h.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "solver/AnalysisMessages.h"
#include "solver/Blocking.h"
#include "solver/GeneticSearch.h"
#include "solver/IncidenceLists.h"
#include "solver/MinMax.h"
#include "solver/MinMaxSearch.h"
#include "solver/OneUnknownSolver.h"
#include "solver/ProgressWindow.h"
#include "solver/SolveDriver.h"
#include "solver/SolverLinks.h"

namespace ombrel {

// Multiplied into the objective so that one comparison serves both goals. The line-based methods
// look for the lowest signed value, so it is 1 to minimise and -1 to maximise. The genetic method
// looks for the highest, so FindMinMax reverses it there.
Extended MinMaxObjectiveSign = 1;
// Best signed objective so far. It starts at UnsetValue where lower is better and GeneticDriver
// sets the negative of that where higher is better, so that a first good call replaces it.
Extended MinMaxBestValue = UnsetValue;
std::array<Extended, kMaxIndependentVariables> MinMaxBestPoint{};
int32_t MinMaxGeneration = 0;
int32_t MinMaxLogState = mlNone;
std::string MinMaxLogFileName;
std::FILE* MinMaxLogFile = nullptr;
bool MinMaxShowArrays1 = true;
bool MinMaxShowArrays2 = true;
TMinMaxSearchState MinMaxSearch;

namespace {

constexpr Extended kUnsetMark = 9.99E3998L;

TVariableRec& MainVariable(int32_t v) { return MainProgramUnit()->Var(v); }

// Returns a reference, so an assignment writes straight into the model. The index counts the
// independent variables from 0 and is not a variable number.
Extended& IndependentValue(int32_t i) { return MainVariable(MinMaxSearch.Variables[static_cast<size_t>(i)]).Value; }

// The solver's tolerance is on relative residuals: an absolute one would
// penalise converged points of large-valued equations.
bool ResidualTooLarge() {
  for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) {
    // Equations left out, or without a computed residual, say nothing about convergence and must
    // not penalise the call.
    if (eq->LeftOutFlag || eq->Residual == UnsetValue || eq->RelativeResidual == UnsetValue) continue;
    if (std::fabs(eq->RelativeResidual) > StopCriteria.RelativeResidual) return true;
  }
  return false;
}

// Solves for a call when nothing stopped the search and unknowns remain.
void SolveIfAllowed(bool afterStop) {
  // With no unknowns left nothing is solved and the call is not counted, because Calls rises in
  // SolveForObjective. afterStop lets the solve run although an error is pending.
  TProgramUnitRec* main = MainProgramUnit();
  main->SolverState.IterationCount = 1;
  if ((ErrorNumber <= 0 || afterStop) && main->UnknownCount > 0) SolveForObjective();
}

// Writes one tab-separated row: the objective, each independent variable, the call count and, for
// the genetic method, the generation. MinMaxLogHeader names the same columns, so change the two
// together.
void LogLine(Extended first, const Extended* values) {
  if (!MinMaxLogFile) return;
  std::string line = LogNumberText(first);
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) line += "\t" + LogNumberText(values[i]);
  line += "\t" + std::to_string(MinMaxSettings.Calls);
  if (MinMaxSearch.Genetic) line += "\t" + std::to_string(MinMaxGeneration);
  // The log is opened in binary mode, so the line end has to be written out in full.
  line += "\r\n";
  std::fputs(line.c_str(), MinMaxLogFile);
}

// The "Log all points" line of a call, with the values the call put into the model.
void LogCall(Extended first) {
  if (MinMaxLogState != mlAllPoints || ErrorNumber != 0) return;
  Extended values[kMaxIndependentVariables];
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) values[i] = IndependentValue(i);
  LogLine(first, values);
}

// The row is taken from MinMaxBestPoint, so callers must store the new best point before they call
// this.
void LogBest(Extended first) {
  if (MinMaxLogState == mlBestPoints) LogLine(first, MinMaxBestPoint.data());
}

// The call limit was reached: the user may double it and go on.
void AskContinueOptimisation(bool& stop) {
  Platform().SetCursor(TCursorKind::Normal);
  ProgressDraw();
  ClearError();
  // A limit of 400 becomes 800, while 40000 would double to 80000 and is held at 65535. Calls is
  // not reset, so the new limit also covers the calls already made.
  if (ShowAlert(GetMessageText(kMsgDoubleCallLimit), akInfoYesNo, true) == mrYes) {
    // The limit is a 16-bit count in the settings and the model file.
    MinMaxSettings.MaxCalls = static_cast<uint16_t>(std::min<int32_t>(2 * MinMaxSettings.MaxCalls, 65535));
    Platform().SetCursor(TCursorKind::Hourglass);
  } else {
    stop = true;
    ClearError();
    // The limit message comes after the call that passes the limit. A one-variable search that
    // stops at call 401 of 400 goes back to 400, which FinishMinMax accepts as a valid solution.
    --MinMaxSettings.Calls;
  }
}

void FinishMinMax(const std::vector<int16_t>& savedStatus, int32_t geneticStatus) {
  CloseMinMaxLog();
  FreeIncidenceLists();
  TProgramUnitRec* main = MainProgramUnit();
  // FindMinMax set these variables to status -1 for the search. savedStatus has the same order as
  // MinMaxSearch.Variables.
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i)
    main->Var(MinMaxSearch.Variables[static_cast<size_t>(i)]).Status = savedStatus[static_cast<size_t>(i)];
  // An error leaves the solution invalid but its residuals available. Otherwise the genetic method
  // is judged by its returned status and the others by whether they kept within the call limit.
  SolutionValid = false;
  if (ErrorNumber > 0) {
    ResidualsAvailable = true;
  } else if (MinMaxSearch.Genetic) {
    SolutionValid = geneticStatus == 0;
  } else {
    SolutionValid = MinMaxSettings.Calls <= MinMaxSettings.MaxCalls;
  }
}

void OneVariableSearch() {
  const int32_t v = MinMaxSearch.Variables[0];
  TSearchPoints points;
  bool asked = false;
  // Each pass is a whole search from the bounds and the guess. When the user goes on after the
  // call limit, the search starts again, but the best point and the call count are kept.
  do {
    asked = false;
    ClearError();
    MinMaxSearch.Stop = false;
    points.A.X = MinMaxSearch.Lower[0];
    points.B.X = MinMaxSearch.Upper[0];
    points.Start.X = MainVariable(v).Guess;
    Extended x = points.Start.X;
    if (MinMaxSettings.Method == 2) {
      // An end where the model cannot be solved is moved inward by a thousandth of the range: with
      // bounds 0 and 10, a failing lower end becomes 0.01.
      const Extended inward = 0.001L * (points.B.X - points.A.X);
      points.A.F = ObjectiveAlongLine(points.A.X);
      if (MinMaxSearch.FailedCall || ErrorNumber != 0) points.A.X += inward;
      if (ErrorNumber > 0) break;
      points.B.F = ObjectiveAlongLine(points.B.X);
      if (MinMaxSearch.FailedCall || ErrorNumber != 0) points.B.X -= inward;
      if (ErrorNumber > 0) break;
      // QuadraticSearch reads just the X of the three points. The calls made here still matter,
      // because each can set the best point.
      points.Start.F = ObjectiveAlongLine(points.Start.X);
      QuadraticSearch(points, x);
    } else {
      GoldenSectionSearch(points, x);
    }
    if (ErrorNumber == kMsgCallLimitReached) {
      AskContinueOptimisation(MinMaxSearch.Stop);
      asked = !MinMaxSearch.Stop;
    }
  } while (asked);
}

// Runs the genetic search on variables scaled to 0..1, then solves once more at the best point so
// that the model holds that solution.
void GeneticDriver() {
  MinMaxBestValue = -UnsetValue;
  TGeneticControls controls;
  controls.fill(-1.0L);
  controls[0] = MinMaxSettings.Individuals;
  controls[1] = MinMaxSettings.Generations;
  TMinMaxVector start{}, best{};
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
    const Extended range = MinMaxSearch.Upper[i] - MinMaxSearch.Lower[i];
    // With bounds 2 and 6 a value of 3 becomes 0.25, which GeneticFitness turns back into 3. A
    // zero range gives 0 and avoids a division by zero.
    start[i] = range != 0 ? (IndependentValue(i) - MinMaxSearch.Lower[i]) / range : 0;
  }
  int32_t status = 0;
  GeneticSearch(MinMaxSearch.Count, controls, start, status, best);
  MinMaxSearch.GeneticStatus = status;
  TMinMaxVector u{};
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
    const Extended range = MinMaxSearch.Upper[i] - MinMaxSearch.Lower[i];
    u[i] = range != 0 ? (MinMaxBestPoint[i] - MinMaxSearch.Lower[i]) / range : 0;
  }
  // The stop request is set aside for the closing call and put back afterwards, because FindMinMax
  // still has to see it.
  const bool aborted = AbortRequested;
  AbortRequested = false;
  if (aborted) Platform().SetCursor(TCursorKind::AppStarting);
  GeneticFitness(u);
  if (MinMaxSearch.FailedCall) {
    // Its warning is wanted now, whatever the preference says.
    const uint8_t shown = Preferences.DisplayWarnings;
    Preferences.DisplayWarnings = 1;
    GeneticFitness(u);
    Preferences.DisplayWarnings = shown;
  }
  AbortRequested = aborted;
}

// Runs the chosen method again as long as the user extends the call limit. DirectSearch and
// VariableMetricSearch begin at the variables' current values, which EvaluateBestPoint left at the
// best point, so they carry on from there.
void SeveralVariableSearch() {
  bool asked = false;
  do {
    asked = false;
    ClearError();
    MinMaxSearch.Stop = false;
    if (MinMaxSearch.Genetic) {
      GeneticDriver();
    } else if (MinMaxSettings.Method == 2) {
      VariableMetricSearch(MinMaxSearch.Count);
    } else {
      DirectSearch(MinMaxSearch.Count);
    }
    if (ErrorNumber == kMsgCallLimitReached) {
      AskContinueOptimisation(MinMaxSearch.Stop);
      asked = !MinMaxSearch.Stop;
    }
  } while (asked);
  // Multiplying by the sign again gives back the user's own value: a maximum of 5 is kept as -5 by
  // the direct search and becomes 5 here.
  if (MinMaxSettings.Objective > 0) MainVariable(MinMaxSettings.Objective).Value = MinMaxBestValue * MinMaxObjectiveSign;
}

}  // namespace

Extended SignedObjective() {
  TProgramUnitRec* main = MainProgramUnit();
  const int32_t objective = MinMaxSettings.Objective;
  if (!main->HasVariable(objective)) return 0;
  return MinMaxObjectiveSign * main->Var(objective).Value;
}

// Solves the model once and turns a failure into one of two outcomes. With StopOnError the error
// number stays set and ends the search; otherwise the failure becomes a warning and FailedCall
// tells the objective functions to penalise the point.
void SolveForObjective() {
  ClearError();
  MinMaxSearch.FailedCall = false;
  // Counted before the solve, so failed calls use up the limit too.
  ++MinMaxSettings.Calls;
  SolveAllBlocks();
  if (ErrorNumber <= 0) return;
  std::string text = ErrorNumber == kErrFreeText ? ErrorText : GetMessageText(ErrorNumber);
  bool aborted = false;
  if (ErrorNumber == kErrNotConverged) {
    ErrorHelpContext = 46;
    // Just the first sentence of the message is kept, without its full stop.
    const size_t stop = text.find('.');
    if (stop != std::string::npos) text.resize(stop);
  } else if (ErrorNumber == kErrCancelled) {
    aborted = true;
  }
  text = "Call " + std::to_string(MinMaxSettings.Calls).substr(0, 5) + ": " + text;
  // Inside a table the text reads, for example, "Run 3, Call 12: " and then the message.
  if (TableCurrentRun > 0) text = "Run " + std::to_string(TableCurrentRun) + ", " + text;
  if (MinMaxSettings.StopOnError) {
    ErrorText = text.substr(0, 255);
    // A cancelled solve keeps its own number, so that it can still be told from a failed one.
    if (!aborted) ErrorNumber = kErrFreeText;
  } else {
    MinMaxSearch.FailedCall = true;
    AddWarning(text, false);
    ClearError();
  }
}

Extended ObjectiveOfOneVariable(Extended x) {
  IndependentValue(0) = x;
  SolveIfAllowed(false);
  Extended value = SignedObjective();
  // A failed or poorly converged point gets a value just worse than the best: with a best of 5 it
  // returns 6. It therefore cannot become the best point, yet the search can go on comparing.
  if (MinMaxSearch.FailedCall || ResidualTooLarge()) {
    MinMaxSearch.FailedCall = true;
    value = MinMaxBestValue + 1;
  }
  LogCall(value);
  if (value < MinMaxBestValue) {
    MinMaxBestValue = value;
    MinMaxBestPoint[0] = x;
    LogBest(value);
  }
  return value;
}

// Solves at a point of several variables, each held within its bounds, and records it if it is the
// best so far.
Extended ObjectiveAtPoint(const TMinMaxVector& point) {
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i)
    IndependentValue(i) = std::clamp(point[i], MinMaxSearch.Lower[i], MinMaxSearch.Upper[i]);
  SolveIfAllowed(false);
  Extended value = SignedObjective();
  if (MinMaxSearch.FailedCall || ResidualTooLarge()) {
    MinMaxSearch.FailedCall = true;
    // The penalty grows with the size of the best value: a best of 2 gives 22 and a best of -2
    // gives 18. With a best of 0 the value equals the best, and the strict comparison below still
    // rejects it.
    value = MinMaxBestValue + 10 * std::fabs(MinMaxBestValue);
  }
  LogCall(value);
  if (value < MinMaxBestValue) {
    MinMaxBestValue = value;
    MinMaxBestPoint = point;
    LogBest(value);
  }
  return value;
}

// Takes variables scaled to 0..1 and returns a fitness where higher is better, the reverse of the
// other objective functions.
Extended GeneticFitness(const TMinMaxVector& u) {
  TMinMaxVector x{};
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
    Extended c = u[i];
    // A value that is not a number would pass both range tests, so it is caught here and taken as
    // the lower bound.
    if (std::isnan(c) || c < 0) c = 0;
    if (c > 1) c = 1;
    x[i] = MinMaxSearch.Lower[i] + (MinMaxSearch.Upper[i] - MinMaxSearch.Lower[i]) * c;
    IndependentValue(i) = x[i];
  }
  SolveIfAllowed(MinMaxSearch.Stop);
  Extended value = SignedObjective();
  // The penalty is measured from the best value, so it applies only once there is one. A best of 4
  // gives 4 - 40 = -36, which is worse because this method maximises.
  if ((MinMaxSearch.FailedCall || ResidualTooLarge()) && MinMaxBestValue > -kUnsetMark) {
    MinMaxSearch.FailedCall = true;
    value = MinMaxBestValue - 10 * std::fabs(MinMaxBestValue);
  }
  // The fitness already carries the sign, so multiplying by it again logs the objective as the
  // user sees it.
  LogCall(value * MinMaxObjectiveSign);
  if (value > MinMaxBestValue) {
    MinMaxBestValue = value;
    MinMaxBestPoint = x;
    MinMaxSettings.BestMark = MinMaxGeneration;
    const int32_t objective = MinMaxSettings.Objective;
    LogBest(MainProgramUnit()->HasVariable(objective) ? MainVariable(objective).Value : 0);
  }
  return value;
}

// The entry through which the line searches evaluate a point. With one variable t is its value;
// with several it is the step from MinMaxSearch.Point along MinMaxSearch.Direction.
Extended ObjectiveAlongLine(Extended t) {
  PollUserBreak();
  // SolveForObjective also clears this flag, but it does not run when an error is pending or no
  // unknowns remain.
  MinMaxSearch.FailedCall = false;
  Extended value;
  if (MinMaxSearch.Count == 1) {
    value = ObjectiveOfOneVariable(t);
  } else {
    TMinMaxVector point{};
    for (int32_t i = 0; i < MinMaxSearch.Count; ++i)
      point[i] = MinMaxSearch.Point[i] + t * MinMaxSearch.Direction[i];
    value = ObjectiveAtPoint(point);
  }
  // Tested after the call, so the call that passes the limit is still evaluated. An error already
  // set is left alone because it is the real cause of the stop.
  if (MinMaxSettings.Calls > MinMaxSettings.MaxCalls && ErrorNumber <= 0) ErrorNumber = kMsgCallLimitReached;
  return value;
}

void EvaluateBestPoint() {
  const bool aborted = AbortRequested;
  AbortRequested = false;
  if (aborted) Platform().SetCursor(TCursorKind::AppStarting);
  const int32_t kept = ErrorNumber;
  // The solve of the best point must run even after an error ended the search.
  if (ErrorNumber > 0) ErrorNumber = 0;
  ObjectiveAtPoint(MinMaxBestPoint);
  // The earlier error comes back so that SeveralVariableSearch can still recognise the call limit.
  // Without one, an error from this last solve stays set.
  if (kept > 0) ErrorNumber = kept;
  AbortRequested = aborted;
}

// Runs a whole optimisation: it resets the shared state, fixes the independent variables at their
// guesses, blocks the remaining equations, searches, and restores the variables' status at the
// end.
void FindMinMax() {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  CurrentProgramUnit = main;
  const bool wasRunning = MinMaxRunning;
  MinMaxRunning = true;
  MinMaxSettings.Calls = 0;
  MinMaxSettings.BestMark = 0;
  MinMaxGeneration = 0;
  MinMaxSearch = TMinMaxSearchState();
  MinMaxSearch.Count = std::clamp<int32_t>(MinMaxSettings.Count, 0, kMaxIndependentVariables);
  // The genetic method needs at least two variables. With one, method 3 falls through to the
  // golden section search.
  MinMaxSearch.Genetic = MinMaxSettings.Method == 3 && MinMaxSearch.Count > 1;
  MinMaxObjectiveSign = MinMaxSettings.Maximize ? -1.0L : 1.0L;
  if (MinMaxSearch.Genetic) MinMaxObjectiveSign = -MinMaxObjectiveSign;
  // Within a table run the clock and the progress window are neither started nor released here.
  const bool ownProgress = TableCurrentRun == 0;
  if (ownProgress) {
    CalcStartTick = Platform().TickCount();
    CreateProgressDlg();
  }
  const int32_t objective = MinMaxSettings.Objective;
  if (ProgressDlg && main->HasVariable(objective))
    ProgressDlg->MinMaxTitle = (MinMaxSettings.Maximize ? "Maximization of " : "Minimization of ") + main->Var(objective).Name;
  MinMaxBestValue = UnsetValue;
  std::vector<int16_t> savedStatus(static_cast<size_t>(MinMaxSearch.Count));
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
    const int16_t v = MinMaxSettings.Variables[static_cast<size_t>(i)];
    MinMaxSearch.Variables[static_cast<size_t>(i)] = v;
    // Saved before the loop below overwrites it; FinishMinMax puts it back.
    savedStatus[static_cast<size_t>(i)] = main->HasVariable(v) ? main->Var(v).Status : 0;
  }

  SolveSingleUnknownEquations(true);
  if (ErrorNumber <= 0) {
    for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
      const int16_t v = MinMaxSearch.Variables[static_cast<size_t>(i)];
      if (!main->HasVariable(v)) continue;
      // The independent variables must leave the unknowns before BlockEquations runs, since the
      // blocks are to solve for the other variables only.
      RemoveFromVarOrder(v);
      TVariableRec& var = main->Var(v);
      var.Status = -1;
      MinMaxSearch.Lower[i] = var.Lower;
      MinMaxSearch.Upper[i] = var.Upper;
      MinMaxSearch.Point[i] = var.Value = var.Guess;
    }
    if (MinMaxSearch.Count > 0) MinMaxSearch.StartGuess = main->Var(MinMaxSearch.Variables[0]).Guess;
    BlockEquations();
    CurrentProgramUnit = main;
  }
  if (ErrorNumber <= 0 && MinMaxSearch.Count == 1) {
    OneVariableSearch();
  } else if (ErrorNumber <= 0 && MinMaxSearch.Count > 1) {
    SeveralVariableSearch();
  }
  // Declining to continue is passed on as an abort, which also skips the completed display below.
  if (MinMaxSearch.Stop) AbortRequested = true;

  if (!AbortRequested && ErrorNumber <= 0 && ownProgress) {
    if (ResidualTooLarge()) ThrottledBeep();
    if (ProgressDlg) {
      ProgressDlg->Completed = true;
      ProgressDlg->ForceDraw = true;
      ProgressDlg->Draw();
      ProgressDlg->WaitEvent();
    }
  }
  if (ownProgress) ReleaseProgressDlg();
  FinishMinMax(savedStatus, MinMaxSearch.GeneticStatus);
  MinMaxRunning = wasRunning;
}

// Formats a number for the log: E+03 is widened to E+0003, and a number that is not negative gets
// a leading space where the minus sign would stand. Text without an E, such as INF, keeps its
// form.
std::string LogNumberText(Extended value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17LE", value);
  std::string text = buffer;
  // The exponent with its sign and four digits, as the program's files write it.
  const size_t e = text.find('E');
  if (e != std::string::npos && e + 2 < text.size()) {
    std::string digits = text.substr(e + 2);
    while (digits.size() < 4) digits = "0" + digits;
    text = text.substr(0, e + 2) + digits;
  }
  return value < 0 ? text : " " + text;
}

// Reads the settings rather than MinMaxSearch, and repeats FindMinMax's test for the genetic
// method. The two tests must stay the same, or the header and the rows will differ in their
// columns.
std::string MinMaxLogHeader() {
  TProgramUnitRec* main = MainProgramUnit();
  auto name = [&](int32_t v) { return main && main->HasVariable(v) ? main->Var(v).Name : std::string(); };
  std::string line = name(MinMaxSettings.Objective) + "\t";
  for (int32_t i = 0; i < MinMaxSettings.Count && i < kMaxIndependentVariables; ++i)
    line += name(MinMaxSettings.Variables[static_cast<size_t>(i)]) + "\t";
  line += "Function Calls";
  if (MinMaxSettings.Method == 3 && MinMaxSettings.Count > 1) line += "\tGeneration";
  return line;
}

bool OpenMinMaxLog() {
  CloseMinMaxLog();
  MinMaxLogFile = std::fopen(MinMaxLogFileName.c_str(), "wb");
  // Remembered before CloseMinMaxLog clears the pointer, so that a failed open and a failed write
  // are reported with different codes.
  const bool opened = MinMaxLogFile != nullptr;
  if (!opened || std::fputs((MinMaxLogHeader() + "\r\n").c_str(), MinMaxLogFile) < 0) {
    CloseMinMaxLog();
    ReportIOError(opened ? 101 : 2);
    // Turns logging off, so that LogCall and LogBest write nothing after the failure.
    MinMaxLogState = mlNone;
    return false;
  }
  return true;
}

// Clearing the pointer makes a repeated call harmless and makes LogLine skip its output.
void CloseMinMaxLog() {
  if (MinMaxLogFile) std::fclose(MinMaxLogFile);
  MinMaxLogFile = nullptr;
}

}  // namespace ombrel
