#include "core/ProgramState.h"

namespace ombrel {

bool BatchMode = false;
bool DDEActive = false;
bool HiddenStart = false;
bool MacroRecording = false;
bool MacroWindowRunning = false;
bool DistributableMode = false;

int32_t CurrentRunNumber = 0;
int32_t FirstTableRun = 0;
int32_t LastTableRun = 0;
bool MinMaxRunning = false;
bool UncertaintyAnalysisMode = false;
bool ModelErrorRaised = false;

bool CompiledCurrent = false;
bool CompileOnlyMode = false;
bool CheckOnlyCompile = false;
bool DetachedCompile = false;
int32_t CompilePass = 1;
bool RunDependent = false;
bool SolutionValid = false;
bool LoadingLibrary = false;
bool UnloadingLibraries = false;
bool DiagramInputLine = false;
char ImaginaryUnitLetter = 'i';
char PolarAngleSign = '<';

std::string ProgramFolder;
std::string DefaultFolder;
std::vector<std::string> UserLibraryFolders;

int32_t ActiveChildWindow = cwNone;

}  // namespace ombrel
