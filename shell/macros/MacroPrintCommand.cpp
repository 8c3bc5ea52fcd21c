// The macro PRINT: the named windows printed in one job, no dialog.
// Declared in shell/macros/MacroCommands.h.
#include <optional>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "files/ModelFiles.h"
#include "shell/macros/MacroCommands.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroWindow.h"
#include "shell/macros/MacroWords.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr int32_t kErrPrintPart = 367;
constexpr int32_t kErrPrinterException = 412;

bool PartExists(const TPrintPart* part) { return part && part->Print && (!part->Exists || part->Exists()); }

// One table item: false ends the command (no window, no such table, or a
// table number that is not whole, which stops the macro naming the line).
bool PrintTableItem(int32_t kind, const std::string& word, size_t prefix, const char* windowName,
                    std::string& log, const TMacroLine& line) {
  TPrintPart* part = PrintPartOf(kind);
  if (!PartExists(part)) {
    RaiseError(kErrPrintPart, windowName);
    return false;
  }
  const std::string number = word.substr(std::min(prefix, word.size()));
  if (number.empty()) return false;
  const std::optional<int32_t> n = WholeNumber(number, line);
  const int32_t tables = part->ItemCount ? part->ItemCount() : 1;
  if (!n || *n < 1 || *n > tables) return false;
  if (TTableWindow* window = TableWindow(WindowKindToTableKind(kind))) window->SelectTab(*n - 1);
  part->Print(*n - 1);
  log += (kind == pkParametric ? " PAR" : " LOOK") + std::to_string(*n);
  return true;
}

// One item; false ends the items.
bool PrintItem(const std::string& word, std::string& log, const TMacroLine& line) {
  auto starts = [&word](const char* prefix) { return word.rfind(prefix, 0) == 0; };
  auto simple = [&log](int32_t kind, const char* piece) {
    if (TPrintPart* part = PrintPartOf(kind); PartExists(part)) {
      part->Print(0);
      log += piece;
    }
  };
  if (starts("DIAG")) {
    simple(pkDiagram, " DIAG");
  } else if (starts("EQU")) {
    simple(pkEquations, " EQU");
  } else if (starts("FOR")) {
    if (!SolutionValid) EnsureCompiled(false);
    if (ErrorNumber != 0) return false;
    simple(pkFormatted, " FOR");
  } else if (starts("SOL") || starts("RES")) {
    const bool solution = starts("SOL");
    if (!SolutionValid) {
      RaiseError(kErrPrintPart, solution ? "Solution" : "Residuals");
      return false;
    }
    simple(solution ? pkSolution : pkResiduals, solution ? " SOL" : " RES");
  } else if (starts("PAR")) {
    if (!PrintTableItem(pkParametric, word, 3, "Parametric Table Window", log, line)) return false;
  } else if (starts("LOOK")) {
    if (!PrintTableItem(pkLookup, word, 4, "Lookup Table Window", log, line)) return false;
  } else if (starts("ARR")) {
    TPrintPart* part = PrintPartOf(pkArrays);
    if (!PartExists(part)) {
      RaiseError(kErrPrintPart, "Arrays Table Window");
      return false;
    }
    part->Print(0);
    log += " ARR";
  } else if (starts("PLOT")) {
    // Only the one character after PLOT is read: PLOT12 prints plot 1.
    TPrintPart* part = PrintPartOf(pkPlots);
    const int32_t n = word.size() > 4 && word[4] >= '1' && word[4] <= '9' ? word[4] - '0' : 0;
    if (n == 0 || !PartExists(part) || n > (part->ItemCount ? part->ItemCount() : 0)) return true;
    part->Print(n - 1);
    log += " PLOT" + std::to_string(n);
  } else {
    return true;
  }
  AdvancePrintLines(1);
  return true;
}

}  // namespace

void MacroPrint(const TMacroLine& line) {
  std::string rest = line.text, word;
  SplitFirstWord(rest, word);
  std::string log = "Printing ";
  if (PreparePrintDevice && !PreparePrintDevice()) {
    RaiseError(kErrPrinterException);
    if (line.logging) WriteMacroLog(log);
    return;
  }
  PrintPreviewing = false;
  PrintStopState = 0;
  Printing = true;
  if (!BeginPrintJob(ModelFileName + " from " + MacroWindowFileName, 1)) {
    Printing = false;
    RaiseError(kErrPrinterException);
    if (line.logging) WriteMacroLog(log);
    return;
  }
  for (;;) {
    SplitFirstWord(rest, word);
    if (word.empty() || !PrintItem(word, log, line)) break;
  }
  if (line.logging) WriteMacroLog(log);
  EndPrintJob(ErrorNumber != 0);
  Printing = false;
}

}  // namespace ombrel
