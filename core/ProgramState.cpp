#include "core/ProgramState.h"

#include <cstdlib>

namespace ombrel {

bool BatchMode = false;
bool DDEActive = false;
bool HiddenStart = false;
bool MacroRecording = false;
bool MacroWindowRunning = false;
bool DistributableMode = false;
std::string DistributableProgramPath;
int32_t DistributableModelNumber = 1;
bool ModelSaved = true;
bool DialogShowing = false;

int32_t TableCurrentRun = 0;
int32_t TableFirstRun = 0;
int32_t TableLastRun = 0;
bool MinMaxRunning = false;
bool MinMaxMode = false;
bool CalcButtonSkipConfirmations = false;
bool ResolveAfterUncertainty = false;
bool UncertaintyMode = false;
bool UncertaintyTableMode = false;
uint32_t CalcStartTick = 0;
uint32_t CalcEndTicks = 0;
bool CalcEndRecorded = false;
bool ModelErrorRaised = false;

bool CompiledCurrent = false;
bool CompileOnlyMode = false;
bool CheckOnlyCompile = false;
bool DetachedCompile = false;
bool SingleStatementMode = false;
int32_t CompilePass = 1;
bool RecompileEachRun = false;
bool SolutionValid = false;
bool ResidualsAvailable = false;
bool BlocksKnown = false;
bool LoadingLibrary = false;
bool UnloadingLibraries = false;
bool DiagramInputLine = false;
bool DiagramInputsInModel = false;
uint32_t CompileStartTime = 0;
uint32_t CompileEndTime = 0;
int32_t DegreesOfFreedom = 0;
char ImaginaryUnitLetter = 'i';
char PolarAngleSign = '<';

std::string ProgramFolder;
std::string DefaultFolder;
std::vector<std::string> UserLibraryFolders;

int32_t ActiveChildWindow = cwNone;

namespace {
void ExitProgram() { std::exit(EXIT_FAILURE); }
TProgramEndHandler programEndHandler = ExitProgram;
}  // namespace

void SetProgramEndHandler(TProgramEndHandler handler) {
  programEndHandler = handler ? handler : ExitProgram;
}

void EndProgram() { programEndHandler(); }

}  // namespace ombrel
