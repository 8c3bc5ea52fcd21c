#include "fuzz/DirectivesHarness.h"

#include <array>

#include "compiler/CompileDriver.h"
#include "compiler/ConditionalDirectives.h"
#include "compiler/Directives.h"
#include "compiler/IntegralTableSetup.h"
#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "support/CompilerState.h"
#include "support/ModelState.h"
#include "support/ReaderState.h"

namespace ombrel::fuzz {

namespace {

constexpr uint8_t kTokenCount = 64;
constexpr uint8_t kClipboardMark = 255;

// Directive keywords and their words, names and ranges, line ends and the
// equations that give variables values.
const std::array<const char*, kTokenCount> kTokens = {
    "$IF ",      "$IFNOT ",   "$ELSE",      "$ENDIF",       "$UNITS ",     "$TABSTOPS ", "$REFERENCE ", "$IMPORT ",
    "CLIPBOARD", "$EXPORT ",  "$SAVELOOKUP ", "$OPENLOOKUP ", "$INTEGRALTABLE ", "$DOLAST", "$ENDDOLAST", "$BOOKMARK ",
    "$WARN ",    "ON",        "OFF",        "$COMPLEX ",    "$ARRAY ",     "$SUMROW ",   "$CHECKUNITS ", "$PRIVATE",
    "$UPDATE",   "PARAMETRIC", "MINMAX",    "TABLERUN#",    "DIAGRAMWINDOW", "UNITSYSTEM(", ")",        "'",
    "X",         "A$",        "X[1..3]",    "[",            "]",           "..",         ",",           ";",
    " ",         "=",         "1",          "2.5",          "\r\n",        "SI",         "ENG",         "PA",
    "CM",        "?",         "'Lookup 1'", "x = 1\r\n",    "A$ = 'abc'\r\n", "{",       "}",           "$",
    "/A ",       "/T ",       "R134a ",     "IIR",          "n = 2\r\n",   "X[1..n]",    "-",           "&\r\n",
};

enum TFlag : uint8_t {
  kDecimalComma = 1,
  kTableRun = 2,
  kMinMax = 4,
  kEnglish = 8,
};

void PrepareModel(uint8_t flags) {
  testing::StartCompilerModel();
  if (flags & kDecimalComma) InitCharacterTables(',');
  if (flags & kTableRun) TableCurrentRun = TableFirstRun = TableLastRun = 3;
  MinMaxRunning = flags & kMinMax;
  if (flags & kEnglish) UnitSettings.UnitSystem = 1;
  BatchMode = true;
  ClearError();
}

}  // namespace

void DirectiveTextFromBytes(const uint8_t* data, size_t size, uint8_t& flags, std::string& text,
                            std::string& clipboard) {
  flags = size > 0 ? data[0] : 0;
  text.clear();
  clipboard.clear();
  size_t i = 1;
  for (; i < size && data[i] != kClipboardMark; ++i) {
    const uint8_t b = data[i];
    text += b < kTokenCount ? std::string(kTokens[b]) : std::string(1, static_cast<char>(b));
  }
  if (i < size) clipboard.assign(reinterpret_cast<const char*>(data) + i + 1, size - i - 1);
}

void ReadDirectivesFromBytes(const uint8_t* data, size_t size) {
  static THeadlessPlatform platform;
  InstallPlatform(&platform);
  platform.shown.clear();
  uint8_t flags = 0;
  std::string text, clipboard;
  DirectiveTextFromBytes(data, size, flags, text, clipboard);
  PrepareModel(flags);
  platform.clipboard = clipboard;
  MemoryEditor().SetText(text);
  // $INTEGRALTABLE is set up after each read.
  CompileDriverLinks.setupIntegralTable = SetupIntegralTable;
  for (int pass = 0; pass < 2; ++pass) {
    ClearError();
    CompileOnlyMode = true;
    CompiledCurrent = false;
    CompileEquations(false, true);
  }
  CompileDriverLinks.setupIntegralTable = nullptr;
  FreeIntegralTable();
  testing::FreeModelState();
  testing::ResetCompilerState();
  testing::ResetReaderProgramState();
  TableFirstRun = TableLastRun = 0;
  BatchMode = false;
  InstallPlatform(nullptr);
}

}  // namespace ombrel::fuzz
