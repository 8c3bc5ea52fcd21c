#include "shell/EngineStart.h"

#include "compiler/CompileDriver.h"
#include "compiler/ConditionalDirectives.h"
#include "compiler/Directives.h"
#include "compiler/ExternalRoutineLoading.h"
#include "compiler/IntegralTableSetup.h"
#include "compiler/Names.h"
#include "compiler/SourceReader.h"
#include "compiler/UnitArguments.h"
#include "compiler/UserLibraryFolders.h"
#include "core/FunctionCatalog.h"
#include "core/ModelReset.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/UnitConversion.h"
#include "core/UnitSettings.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/RunTimeChecks.h"
#include "evaluator/externals/ExternalCalls.h"
#include "evaluator/externals/JanafProcedure.h"
#include "evaluator/externals/OutsideFluidLibrary.h"
#include "platform/SystemSettings.h"
#include "printing/PrintServices.h"
#include "properties/SubstanceFactory.h"
#include "solver/MinMaxSettings.h"
#include "solver/SolverReset.h"
#include "tables/ArraysTable.h"
#include "tables/TableStore.h"
#include "units/UnitsList.h"
#include "units/VarInfoFile.h"

namespace ombrel {

namespace {

// The compile driver's flags and the directives' lists as a new run starts
// with them: a second start in one process (the tests) must not inherit the
// last run's.
void ResetCompilerProgramState() {
  DoLastPresent = DoLastCollecting = DoLastPass = false;
  DoLastList.clear();
  SecondPassNeeded = false;
  IntegralTableRequested = false;
  ResidualsAvailable = false;
  BlocksKnown = false;
  ResetCompilerFlags();
  ClearDirectiveRequests();
  ReferenceStates.clear();
  IfLinesActive = true;
  IfStack.clear();
  SetupForWarnings();
}

bool ShownParametricTableName(std::string& name) {
  const TTableWindow* window = TableWindow(tkParametric);
  if (!window) return false;
  name = window->Name;
  return true;
}

bool ParametricColumnVariables(std::vector<int32_t>& variables) {
  TTableWindow* window = TableWindow(tkParametric);
  if (!window) return false;
  variables.clear();
  for (const auto& column : window->Columns()) variables.push_back(column->Variable);
  return true;
}

// The table store: the directives' link, the model reset of the tables and
// the lookup files, and what the evaluator and the compile driver ask of it.
void InstallTableStore() {
  RegisterTableStore(&TableStoreService());
  SetResetHook(TResetHook::Tables, [] {
    DisposeAll(tkParametric);
    DisposeAll(tkLookup);
    DestroyTableWindow(tkArrays);
    DestroyTableWindow(tkIntegral);
  });
  SetResetHook(TResetHook::LookupFiles, DisposeLookupFileList);
  SetStartupHook(TStartupHook::ProgramLists, [] {
    ResetTableStore();
    LookupFileList.clear();
  });
  EvaluatorLinks.parametricTableName = ShownParametricTableName;
  EvaluatorLinks.isSetInTableRun = IsSetInTableRun;
  CompileDriverLinks.parametricColumnVariables = ParametricColumnVariables;
  CompileDriverLinks.fillArraysTable = FillArraysTable;
}

// The procedures the program answers itself, and when a failure inside an
// external routine passes silently.
void InstallExternalRoutines() {
  ExternalCallLinks.janaf = JanafProcedure;
  ExternalCallLinks.outsideFluid = CallOutsideFluidLibrary;
  ExternalCallLinks.errorsSilent = [] { return MinMaxRunning && !MinMaxSettings.StopOnError; };
  IncludeLinks.loadExternalRoutines = IncludeExternalRoutines;
}

// What $INCLUDE reads besides models and routines: unit lists and .VAR files.
void InstallIncludeReaders() {
  IncludeLinks.loadUnitList = LoadIncludedUnitList;
  IncludeLinks.loadVarInfoFile = LoadIncludedVarInfoFile;
}

}  // namespace

bool StartEngine(const std::string& programFolder, const std::string& defaultFolder) {
  // The core's services reach the evaluator and the compiler through these
  // links, which must be in place before the first variable or equation is made.
  InstallEvaluatorLinks();
  InstallCompilerLinks();
  InstallReaderResetHooks();
  InstallSolverResetHooks();
  InstallEvaluatorStartup();
  InstallUnitSettingsResetHook();
  InstallTableStore();
  InstallIntegralTable();
  InstallPropertyLibrary();
  InstallExternalRoutines();
  InstallIncludeReaders();
  InstallPrintServices();
  SetStartupHook(TStartupHook::SourceDecimalSeparator, [] { SourceDecimalSeparator = SystemDecimalSeparator(); });
  SetStartupHook(TStartupHook::ProgramState, ResetCompilerProgramState);
  return InitializeProgram(programFolder, defaultFolder);
}

void StopEngine() {
  ResetModel();
  ResetLibraryLoading();
  CurrentProgramUnit = nullptr;
  ProgramUnits.clear();
  DisposeUnitsTable();
  DisposeFunctionCatalog();
  DisposePropertyCatalogs();
}

}  // namespace ombrel
