#include "fuzz/MacroLinesHarness.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroInterpreter.h"
#include "solver/analysis/TableRuns.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

namespace ombrel::fuzz {

namespace {

const std::array<const char*, 100> kTokens = {
    "OPEN ",     "UNITS ",     "QUIT",       "SOLVETABLE ", "SOLVE",       "SAVESOL ",  "SAVETABLE ", "LOADLIB ",
    "SAVE ",     "MERGE m.txt /", "NEW",     "UPDATEGUESS", "RESETGUESS",  "STOPCRIT ", "MINIMIZE ",  "MAXIMIZE ",
    "CHECK",     "RUN ",       "PRINT ",     "SHOW ",       "WORD ",       "VARINFO ",  "K ",         "F ",
    "BAR ",      "KJ ",        "MOLAR ",     "IT=",         "TIME=",       "RES=",      "VAR=",       "'Table 1'",
    "'Table 2' ", "ROWS ",     "..",         "1",           "3",           "-2",        "x ",         "y ",
    "m.txt",     "out.txt ",   "APPEND",     "a.lib",       "b.dlf",       " ",         "=",          ",",
    ";",         "'",          "[",          "]",           "%%1",         "%%",        "//",         "\n",
    "2.5E-3",    "99999",      "x.KUV",      "\t",
    // The table, variable, window, print and clipboard commands and their words.
    "NEWTABLE ", "ALTERVAL ",  "SAVELOOK ",  "SAVEARR ",    "NEWLOOK ",    "OPENLOOK ", "PARAMETRIC[", "LOOKUP[",
    "DEFVARINFO ", "PRINTSETUP ", "COPY ",   "PASTE ",      "FIRST=",      "LAST=",     "INC=",       "MULT=",
    "CLEAR",     "GUESS=",     "LOWER=",     "UPPER=",      "DISPLAY=",    "UNITS='",   "COLS=",      "PRINTER='",
    "ORIENTATION=", "COPIES=", "PORTRAIT",   "R1 ",         "C2",          "L2",        ":",          "EQU ",
    "SOL ",      "PAR1 ",      "LOOK1 ",     "PLOT12 ",     "ParametricTable ", "Equations ", "FORMAT", "INF",
};

char folderName[] = "/tmp/ombrel-macrofuzz-XXXXXX";

// The engine once for the whole run; the files the lines write go to a folder
// of their own, the working folder (so a fuzzer's corpus is named by absolute
// paths), removed at the end.
void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("LC_ALL", "C", 1);
  const char* folder = mkdtemp(folderName);
  if (!folder || chdir(folder) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folderName, ec);
  });
  if (!StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder())) std::abort();
  DefaultFolder = folder;
  InstallTableRunLinks();
}

}  // namespace

std::vector<std::string> MacroLinesFromBytes(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    const std::string token =
        b < kTokens.size() ? std::string(kTokens[b]) : std::string(1, static_cast<char>('a' + b % 26));
    if (token == "\n") {
      lines.emplace_back();
    } else {
      lines.back() += token;
    }
  }
  return lines;
}

void RunMacroLinesFromBytes(const uint8_t* data, size_t size) {
  StartOnce();
  static THeadlessPlatform platform;
  platform = THeadlessPlatform();
  platform.allowOutsidePrograms = false;
  InstallPlatform(&platform);
  static TKUV_D main;
  ResetModel();
  ResetTableStore();
  BatchMode = true;
  // QUIT does nothing and every command's own error stops the line.
  MacroWindowRunning = true;
  MemoryEditor().SetText("x = 2\r\ny = (x - 3)^2 + 1\r\nz = y + x\r\n");
  CompiledCurrent = false;
  ClearError();
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  for (const std::string& line : MacroLinesFromBytes(data, size)) {
    ClearError();
    bool matched = false;
    DoMacroCommand(line, matched, false);
    // Long solves would only slow the search down.
    StopCriteria = DefaultStopCriteria;
    if (line.size() > 255) break;
  }
  ClearError();
  ResetModel();
  ResetTableStore();
  MemoryEditor().SetText("");
  MacroWindowRunning = BatchMode = false;
  InstallPlatform(nullptr);
}

}  // namespace ombrel::fuzz
