#include "fuzz/ModelBlocksHarness.h"

#include <array>

#include "compiler/CompileDriver.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/SolverCalls.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "support/CompilerState.h"
#include "support/ModelState.h"
#include "support/ReaderState.h"

namespace ombrel::fuzz {

namespace {

constexpr uint8_t kTokenCount = 64;

// The words that open and close the blocks, the names of units, variables and
// indices, argument lists and ranges, operators, numbers and line ends.
const std::array<const char*, kTokenCount> kTokens = {
    "MODULE ",  "SUBPROGRAM ", "DUPLICATE ", "END",     "CALL ",   "$COMMON ", "FUNCTION ", "PROCEDURE ",
    "M",        "N",           "S",          "F",       "(",       ")",        ":",         ",",
    "=",        "+",           "*",          "^",       "a",       "b",        "c",         "x",
    "y",        "i",           "j",          "X[i]",    "X[1..3]", "A[1..2,1..3]", "1",     "2",
    "3",        "10",          "\r\n",       " ",       "i=1,3",   "j=1,2",    "i=1",       "[",
    "]",        "..",          "-",          "/",       "IF ",     " THEN ",   "ENDIF",     "ELSE",
    ":=",       "SUM(",        "Integral(",  "t",       "$PRIVATE", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "'s'", "$",
    "{",        "}",           ";",          "&\r\n",   "@",       "x$",       "0",         "X[i-1]",
};

enum TFlag : uint8_t {
  kDecimalComma = 1,
  kComplexPreference = 2,
  kCheckOnly = 4,
};

// Byte 0 of the two-read road: the first read is a Solve (a macro's two SOLVE
// lines) in place of a Check; the solves fail as a model that does not
// converge does.
enum TTwoReadsFlag : uint8_t {
  kSolveFirst = 4,
  kSolvesFail = 8,
};

bool SolvesFail = false;

// The model of `data` in a model of its own, read by `read` twice; every read
// frees its loop records and gives back the chain a Module or routine held,
// whatever stopped it.
void ReadTwice(const uint8_t* data, size_t size, void (*read)(uint8_t flags, int pass)) {
  static THeadlessPlatform platform;
  InstallPlatform(&platform);
  platform.shown.clear();
  uint8_t flags = 0;
  std::string text;
  ModelBlocksTextFromBytes(data, size, flags, text);
  testing::StartCompilerModel();
  if (flags & kDecimalComma) InitCharacterTables(',');
  Preferences.ComplexMode = (flags & kComplexPreference) ? 1 : 0;
  BatchMode = true;
  MemoryEditor().SetText(text);
  for (int pass = 0; pass < 2; ++pass) {
    ClearError();
    read(flags, pass);
    if (!DuplicateList.empty() || DuplicateLoopOpen() || SavedReuseChain) __builtin_trap();
  }
  SolverCalls = DefaultSolverCalls;
  CheckOnlyCompile = false;
  testing::FreeModelState();
  testing::ResetCompilerState();
  testing::ResetReaderProgramState();
  InitCharacterTables('.');
  BatchMode = false;
  InstallPlatform(nullptr);
}

void CompileOnlyRead(uint8_t flags, int) {
  CheckOnlyCompile = flags & kCheckOnly;
  // Nothing is solved: the reader and the compiler are what is fuzzed.
  SolverCalls.solveOneUnknown = [](TEquationRec*, TEquationRec*, bool& solved, int32_t&, bool) { solved = false; };
  CompileOnlyMode = true;
  CompiledCurrent = false;
  CompileEquations(false, false);
}

// As the Check and Solve commands read; the solver's calls are stand-ins that
// solve nothing and end as a solve that converged (or failed) would.
void CheckOrSolveRead(uint8_t flags, int pass) {
  SolvesFail = flags & kSolvesFail;
  SolverCalls.solveSingleUnknownEquations = [](bool) {};
  SolverCalls.solveOneUnknown = [](TEquationRec*, TEquationRec*, bool& solved, int32_t&, bool) { solved = false; };
  SolverCalls.checkAllGuessBounds = [] {};
  SolverCalls.blockEquations = [] {};
  SolverCalls.solveAllBlocks = [] {
    if (SolvesFail) ErrorNumber = kErrNotConverged;
  };
  SolverCalls.checkResiduals = [](bool) { SolutionValid = !SolvesFail; };
  SolverCalls.checkMinMaxProblem = nullptr;
  SolverCalls.findMinMax = nullptr;
  CheckOnlyCompile = false;
  if (pass == 0 && !(flags & kSolveFirst)) {
    ClearCompiledEquations();
    CompileOnlyMode = true;
    CompileEquations(true, false);
  } else {
    CompileOnlyMode = false;
    CompileEquations(false, true);
  }
}

}  // namespace

void ModelBlocksTextFromBytes(const uint8_t* data, size_t size, uint8_t& flags, std::string& text) {
  flags = size > 0 ? data[0] : 0;
  text.clear();
  for (size_t i = 1; i < size; ++i) {
    const uint8_t b = data[i];
    text += b < kTokenCount ? std::string(kTokens[b]) : std::string(1, static_cast<char>(b));
  }
}

void ReadModelBlocksFromBytes(const uint8_t* data, size_t size) { ReadTwice(data, size, CompileOnlyRead); }

void CheckThenSolveFromBytes(const uint8_t* data, size_t size) { ReadTwice(data, size, CheckOrSolveRead); }

}  // namespace ombrel::fuzz
