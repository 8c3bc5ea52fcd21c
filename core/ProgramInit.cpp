#include "core/ProgramInit.h"

#include <optional>

#include "core/BinaryIO.h"
#include "core/BuiltInConstants.h"
#include "core/CharTables.h"
#include "core/DefaultsFile.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FuncProcs.h"
#include "core/FunctionCatalog.h"
#include "core/HookTable.h"
#include "core/Guesses.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/UnitConversion.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/SystemSettings.h"

namespace ombrel {

std::string ProgramVersion;
std::string ProgramReleaseDate;
TCurveFitSettingsRec CurveFitSettings;

namespace {

constexpr size_t kVarInfoFileHeaderSize = 11;  // a short string of capacity 10, "DVI_1"

THookTable<TStartupHook> startupHooks;

void RunHook(TStartupHook slot) { startupHooks.Run(slot); }

// The core's own program-wide flags, as a new run starts with them.
void ResetCoreProgramState() {
  CompiledCurrent = false;
  CompileOnlyMode = false;
  CheckOnlyCompile = false;
  DetachedCompile = false;
  SingleStatementMode = false;
  CompilePass = 1;
  RecompileEachRun = false;
  SolutionValid = false;
  LoadingLibrary = false;
  UnloadingLibraries = false;
  DiagramInputLine = false;
  DiagramInputsInModel = false;
  TableCurrentRun = 0;
  MinMaxRunning = false;
  MinMaxMode = false;
  UncertaintyMode = false;
  ModelErrorRaised = false;
  UserName = CutTo(NetworkUserName(), kUserNameCapacity);
}

}  // namespace

void SetStartupHook(TStartupHook slot, std::function<void()> hook) { startupHooks.Set(slot, std::move(hook)); }

void ClearStartupHooks() { startupHooks.Clear(); }

bool StartupHookFilled(TStartupHook slot) { return startupHooks.Filled(slot); }

void InitMainProgramUnit() {
  RunHook(TStartupHook::ChildWindows);
  CurrentProgramUnit = nullptr;
  ProgramUnits.clear();
  TProgramUnitRec* main = NewProgramUnit();
  if (!main) return;
  main->IsLibrary = 0;
  main->WasCalled = 1;
  main->HeaderRead = 1;
  main->OrderedCount = 0;
  main->UnknownCount = 0;
  main->RangeFirst = 0;
  main->RangeLast = 0;
  main->ComplexMode = Preferences.ComplexMode;
  CurrentProgramUnit = main;
}

void InitCurveFitSettings() { CurveFitSettings = TCurveFitSettingsRec{}; }

void ReadDefaultVarInfoFile() {
  std::optional<std::string> path = ResolveWindowsPath("KUV_DFLT.DVI", DefaultFolder);
  if (!path || !IsOrdinaryFile(*path)) return;
  const int32_t savedError = ErrorNumber;
  TBinaryReader reader(true);
  if (reader.Open(*path) && reader.Skip(kVarInfoFileHeaderSize)) {
    ReadDefaultVarInfoTable(reader, DefaultVarInfoTable);
  }
  if (reader.Failed()) ReportIOError(LastIOResult);
  ErrorNumber = savedError;
}

bool InitializeProgram(const std::string& programFolder, const std::string& defaultFolder) {
  ProgramFolder = programFolder;
  DefaultFolder = defaultFolder;

  const char systemSeparator = SystemDecimalSeparator();
  RunHook(TStartupHook::SourceDecimalSeparator);
  DefaultVarInfoTable = {};
  DefaultsVarInfoTable = {};
  ProgramVersion = "6.927";
  ProgramReleaseDate = " (10/16/03)";
  RunHook(TStartupHook::RandomSeed);
  if (PropertyLibraryLinks.clearFluidCaches) PropertyLibraryLinks.clearFluidCaches();
  RunHook(TStartupHook::ChildWindows);
  // The initial tables, then their change for a decimal comma, then DigitsAndPoint.
  InitCharacterTables(systemSeparator);
  InitMainProgramUnit();
  ClearDisplayFonts();
  InitCurveFitSettings();
  BuildFunctionCatalog();
  BuildPropertyCatalogs();

  if (TProgramUnitRec* main = MainProgramUnit()) {
    main->TextFrom = 0;
    main->TextTo = kMainTextEnd;
    AllocateStructuralArrays(*main);
  }
  for (auto& routine : FuncProcs) routine.reset();
  FuncProcCount = 0;
  CurrentFuncProc = 0;
  ResetCoreProgramState();
  RunHook(TStartupHook::ProgramState);
  StartUserBreakPoll(Platform().TickCount());

  ErrorNumber = 0;
  if (!ReadStartupDefaults(std::string())) return false;
  ReadDefaultVarInfoFile();
  RunHook(TStartupHook::FailedEquationMark);
  LoadUnitsTable(ProgramFolder);
  RunHook(TStartupHook::ProgramLists);
  LoadConstants(ProgramFolder);
  ErrorHelpContext = 0;

  DefaultUnitsList.clear();
  ChooseDefaultUnitsFile(DefaultFolder);
  SaveDefaultUnitsOnExit = true;
  DefaultUnitsChanged = false;
  return true;
}

}  // namespace ombrel
