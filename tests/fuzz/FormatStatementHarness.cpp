#include "fuzz/FormatStatementHarness.h"

#include <string>
#include <vector>

#include "compiler/CompileStatement.h"
#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "equations/EquationFormatter.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "fuzz/CompileStatementHarness.h"
#include "platform/PlatformServices.h"
#include "support/CompilerState.h"
#include "support/ModelState.h"
#include "support/RecordingCanvas.h"
#include "tables/TableStore.h"

namespace ombrel::fuzz {

namespace {

// Flags of byte 0 (the compiler's target reads the same byte its own way).
enum TFlag : uint8_t {
  kComplex = 1,
  kPlainNames = 2,
  kInRoutine = 4,
  kUnitsOfConstants = 8,
  kUnitsOfVariables = 16,
};

bool Sound(const BoxList& list) {
  for (const TFormatBox* b = list.first(); b; b = b->Next)
    if (b->Text.size() > kBoxTextLength) return false;
  return true;
}

// A library function LIBF, a library procedure LIBP and a Lookup table T of
// the columns x, y and z, for the calls that name them.
void AddCalledThings() {
  auto function = std::make_unique<TExternalFunctionRec>();
  function->Name = "LIBF";
  function->Number = 1;
  ExternalFunctions.push_back(std::move(function));
  auto procedure = std::make_unique<TExternalProcedureRec>();
  procedure->Name = "LIBP";
  procedure->Number = 1;
  ExternalProcedures.push_back(std::move(procedure));
  ResetTableStore();
  RegisterTableStore(&TableStoreService());
  if (TTableWindow* window = SetUpTable(tkLookup, 4, 3)) {
    window->Name = "T";
    const char* headers[] = {"x", "y", "z"};
    for (int32_t c = 1; c <= 3; ++c) FindColumn(window->Columns(), c)->Header = headers[c - 1];
  }
}

void RemoveCalledThings() {
  ExternalFunctions.clear();
  ExternalProcedures.clear();
  ResetTableStore();
  RegisterTableStore(nullptr);
}

}  // namespace

bool FormatStatementsFromBytes(const uint8_t* data, size_t size) {
  static THeadlessPlatform platform;
  InstallPlatform(&platform);
  platform.shown.clear();
  uint8_t flags = 0;
  const std::vector<std::string> statements = StatementsFromBytes(data, size, flags);
  const TPreferencesRec saved = Preferences;
  TProgramUnitRec* main = testing::StartCompilerModel();
  main->ComplexMode = (flags & kComplex) ? 1 : 0;
  Preferences.DisplaySubscripts = (flags & kPlainNames) ? 0 : 1;
  ShowUnitsOfConstants = flags & kUnitsOfConstants;
  ShowUnitsOfVariables = flags & kUnitsOfVariables;
  const int32_t routine = (flags & kInRoutine) ? testing::AddTestRoutine("F") : 0;
  if (routine) CurrentFuncProc = routine;
  TConstantRec g;
  g.Name = "g#";
  g.ValueText = {"9.81", "32.17"};
  g.Units = {"m/s^2", "ft/s^2"};
  ConstantsList.push_back(g);
  AddCalledThings();
  int32_t line = 0, from = 0;
  for (const std::string& statement : statements) {
    ClearError();
    std::string text = statement;
    CompileStatement(text, from, from + static_cast<int32_t>(statement.size()) - 1, ++line);
    from += static_cast<int32_t>(statement.size()) + 2;
  }
  testing::RecordingCanvas canvas;
  TEquationFormatter formatter;
  formatter.Fonts.Canvas = &canvas;
  formatter.Fonts.SetupFonts();
  bool sound = true;
  auto formatChain = [&](TEquationRec* first, int32_t index) {
    for (TEquationRec* e = first; e; e = e->Next) {
      ClearError();
      CurrentProgramUnit = main;
      BoxList list = formatter.doFormatEqn(e, 0, index);
      sound = sound && Sound(list);
    }
  };
  formatChain(main->FirstEquation, 0);
  if (TFuncProcRec* r = FuncProcAt(routine)) formatChain(r->FirstStatement, routine);
  ClearError();
  ShowUnitsOfConstants = ShowUnitsOfVariables = false;
  Preferences = saved;
  RemoveCalledThings();
  testing::FreeModelState();
  testing::ResetCompilerState();
  InstallPlatform(nullptr);
  return sound;
}

}  // namespace ombrel::fuzz
