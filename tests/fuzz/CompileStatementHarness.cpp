#include "fuzz/CompileStatementHarness.h"

#include <array>

#include "compiler/CompileStatement.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/StatementText.h"
#include "compiler/Translator.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/FuncProcs.h"
#include "core/ModelReset.h"
#include "platform/PlatformServices.h"
#include "support/CompilerState.h"
#include "support/ModelState.h"
#include "units/UnitsCheck.h"

namespace ombrel::fuzz {

namespace {

constexpr uint8_t kSeparator = 64;
constexpr size_t kMaxStatements = 4;

// The pieces statements are made of, chosen so that random sequences reach
// every rewrite of the compiler: names of each kind, numbers with exponents,
// units and angle suffixes, operators and their doubled forms, brackets,
// quotes, ranges, complex suffixes and the words that start other statements.
const std::array<const char*, kSeparator> kTokens = {
    "x",     "y",      "X",       "N",      "A$",        "Z_r",   "Z_i",     "i",
    "g#",    "TABLERUN#", "DATE$", "TABLENAME$", "1",    "2.5",   "0",       "3E-2",
    "30DEG", "1.2RAD", "=",       "+",      "-",         "*",     "/",       "^",
    "(",     ")",      "[",       "]",      ",",         ";",     ":",       "'",
    "'abc'", "..",     " ",       "[m/s]",  "<",         "_R",    "_I",      "**",
    "--",    "%",      "$",       "#",      "SUM(",     "foo(",  "IF ",     "GOTO ",
    "CALL ", "X[N+1]", "X[1..3]", "@",      "_",         "E",     "\"",      "{",
    "}",     "x := ",  "''",      "CONVERT", "LOOKUP(",  "k",     "&",       "\x05",
};

enum TFlag : uint8_t {
  kComplex = 1,
  kSecondPass = 2,
  kInRoutine = 4,
  kDecimalComma = 8,
  kCompileOnly = 16,
  kDetached = 32,
  kTableSetup = 64,
  kTableRun = 128,
};

bool EveryOtherColumn(int32_t variable, int32_t run, Extended& cell, bool& isSet) {
  cell = run;
  isSet = variable % 3 != 0;
  return variable % 2 == 0;
}

void PrepareModel(uint8_t flags) {
  TProgramUnitRec* main = testing::StartCompilerModel();
  main->ComplexMode = (flags & kComplex) ? 1 : 0;
  if (flags & kDecimalComma) InitCharacterTables(',');
  CompilePass = (flags & kSecondPass) ? 2 : 1;
  CompileOnlyMode = flags & kCompileOnly;
  TableSetupCompile = flags & kTableSetup;
  if (flags & kTableRun) {
    TableCurrentRun = 3;
    TableRunLinks.columnCell = EveryOtherColumn;
  }
  if (flags & kInRoutine) CurrentFuncProc = testing::AddTestRoutine("F");
  TConstantRec g;
  g.Name = "g#";
  g.Units = {"m/s^2", "ft/s^2"};
  ConstantsList.push_back(g);
  ClearError();
}

void CompileAll(const std::vector<std::string>& statements, uint8_t flags) {
  int32_t line = 0;
  int32_t from = 0;
  for (const std::string& statement : statements) {
    ClearError();
    const bool detached = (flags & kDetached) && line == 0;
    // Outside a routine the detached line takes the calculator's road.
    SingleStatementMode = detached && !(flags & kInRoutine);
    DetachedCompile = detached && !SingleStatementMode;
    std::string text = statement;
    CompileStatement(text, from, from + static_cast<int32_t>(statement.size()) - 1, ++line);
    SingleStatementMode = false;
    from += static_cast<int32_t>(statement.size()) + 2;
    // The caller of a detached compile owns its record, as the calculator does.
    if (detached && DetachedEquation) FreeEquationRecord(DetachedEquation);
    ClearError();
    EvaluateLimitText(statement, "Duplicate");
    std::string converted = statement;
    ConvertDecimalCommas(converted);
  }
  DetachedCompile = false;
  ClearError();
  // The units check walks whatever code the compiler wrote.
  if (TProgramUnitRec* main = MainProgramUnit()) {
    CurrentProgramUnit = main;
    for (TEquationRec* e = main->FirstEquation; e; e = e->Next) {
      ClearError();
      CheckEquationUnits(e, 0, 0, 0);
    }
  }
  ClearError();
}

}  // namespace

std::vector<std::string> StatementsFromBytes(const uint8_t* data, size_t size, uint8_t& flags) {
  std::vector<std::string> statements(1);
  flags = size > 0 ? data[0] : 0;
  for (size_t i = 1; i < size; ++i) {
    const uint8_t b = data[i];
    if (b == kSeparator) {
      if (statements.size() == kMaxStatements) break;
      statements.emplace_back();
    } else if (b < kSeparator) {
      statements.back() += kTokens[b];
    } else {
      statements.back() += static_cast<char>(b);
    }
  }
  return statements;
}

void CompileStatementsFromBytes(const uint8_t* data, size_t size) {
  static THeadlessPlatform platform;
  InstallPlatform(&platform);
  platform.shown.clear();
  uint8_t flags = 0;
  const std::vector<std::string> statements = StatementsFromBytes(data, size, flags);
  PrepareModel(flags);
  SourceDecimalSeparator = (flags & kDecimalComma) ? '.' : ',';
  CompileAll(statements, flags);
  // The next compile takes over the unchanged statements.
  TProgramUnitRec* main = MainProgramUnit();
  ReuseChain = main->FirstEquation;
  main->FirstEquation = nullptr;
  main->LastEquation = nullptr;
  CurrentEquation = nullptr;
  main->UnknownCount = main->OrderedCount = main->EquationCount = 0;
  for (TVariableRec& v : main->Variables) v.Status = 0;
  // A routine's body is read anew with its header.
  if (TFuncProcRec* routine = FuncProcAt(CurrentFuncProc)) DisposeEquationChain(routine->FirstStatement);
  CompileAll(statements, flags);
  testing::FreeModelState();
  testing::ResetCompilerState();
  InstallPlatform(nullptr);
}

}  // namespace ombrel::fuzz
