/*
 * Runs a print job by walking the registered parts in kPrintPartOrder and handing each chosen one
 * to PrintPart, which calls its Print callback per item and returns the words for the macro line.
 * Page position and Next, Back or Cancel come from the globals of PrintServices, above all
 * PrintStopState, PrintLine and PrintPageNumber. In a preview, Back ends the job and RunPrintJob
 * draws everything again from page one, showing nothing until the wanted page. Parts must be
 * registered before the job starts, since an unregistered kind is passed over.
 */
#include "printing/PrintJob.h"

#include <map>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "printing/PrintServices.h"

namespace ombrel {

std::array<int16_t, 13> PrintSelection{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
bool PageBreaksBetweenParts = false;

namespace {

std::map<int32_t, TPrintPart> parts;
std::string lastMacroLine;

const char* WordOf(int32_t kind) {
  switch (kind) {
    case pkEquations: return " Equ";
    case pkSolution: return " Sol";
    case pkResiduals: return " Res";
    case pkParametric: return " PAR";
    case pkFormatted: return " For";
    case pkLookup: return " LOOK";
    case pkDiagram: return " Diag";
    case pkArrays: return " Arr";
    case pkPlots: return " PLOT";
    case pkIntegral: return " Int";
    default: return "";
  }
}

// Prints one kind's part and returns its macro words.
std::string PrintPart(int32_t kind, TPrintPart& part, bool& stop, const TPrintRequest& request) {
  std::string words;
  // A part without ItemCount has one item, and one without ItemChosen has every item chosen.
  const int32_t count = part.ItemCount ? part.ItemCount() : 1;
  auto chosen = [&](int32_t i) { return !part.ItemChosen || part.ItemChosen(i); };
  switch (kind) {
    case pkSolution:
    case pkPlots:
      // Item 0 is tried even when the count is 0, unlike the tables below, which then print
      // nothing. Cancel or Back (above 1) ends the loop.
      for (int32_t i = 0; i < std::max(count, 1) && PrintStopState <= 1; ++i) {
        if (!chosen(i)) continue;
        part.Print(i);
        if (kind == pkPlots) AdvancePrintLines(1);
        words += WordOf(kind);
        if (kind == pkPlots) words += std::to_string(i + 1);
      }
      break;
    case pkParametric:
    case pkLookup:
      for (int32_t i = 0; i < count && !stop; ++i) {
        if (!chosen(i)) continue;
        // A table does not start in the last lines of a page.
        AdvancePrintLines(1);
        while (PrintJobActive && PrintStopState <= 1 && PrintLine >= PrintLinesPerPage - 7) AdvancePrintLines(1);
        part.Print(i);
        words += WordOf(kind) + std::to_string(i + 1);
        // Asked after each table, so a long run of tables can stop before the next one; the caller
        // sees stop and leaves its loop too.
        if (request.Aborted && request.Aborted()) stop = true;
      }
      break;
    case pkArrays:
    case pkIntegral:
      while (PrintJobActive && PrintStopState <= 1 && PrintLine >= PrintLinesPerPage - 6) AdvancePrintLines(1);
      part.Print(0);
      words += WordOf(kind);
      break;
    case pkReport:
      AdvancePrintLines(1);
      part.Print(0);
      break;
    default:
      part.Print(0);
      AdvancePrintLines(1);
      words += WordOf(kind);
      break;
  }
  return words;
}

}  // namespace

void RegisterPrintPart(int32_t kind, TPrintPart part) { parts[kind] = std::move(part); }
TPrintPart* PrintPartOf(int32_t kind) {
  auto it = parts.find(kind);
  return it == parts.end() ? nullptr : &it->second;
}
void ClearPrintParts() { parts.clear(); }

std::string PrintTitleOf(const std::string& modelFileName) {
  if (modelFileName.empty()) return "(Untitled)";
  std::string title = modelFileName;
  if (title.size() > 72) {
    // A 90-character path ending in "\pump.kuv" becomes "pump.kuv"; without a slash the text is
    // just cut at 72.
    const size_t slash = title.find_last_of("\\/");
    if (slash != std::string::npos) title = title.substr(slash + 1);
  }
  return title.substr(0, 72);
}

const std::string& LastPrintMacroLine() { return lastMacroLine; }

bool RunPrintJob(const std::string& title, const TPrintRequest& request) {
  std::string line;
  bool startedOnce = false;
  for (;;) {
    PrintStopState = 0;
    Printing = true;
    if (!BeginPrintJob(title, static_cast<int16_t>(PrintCopies))) {
      Printing = false;
      PrintJobActive = false;
      // False only if the first start failed; a replay that cannot start still counts as a job
      // that ran.
      return startedOnce;
    }
    startedOnce = true;
    PageBreaksBetweenParts = request.PageBreaks;
    bool printedSomething = false, stop = false;
    line = "PRINT ";
    for (int32_t kind : kPrintPartOrder) {
      if (stop) break;
      if (request.Aborted && request.Aborted()) {
        stop = true;
        break;
      }
      // A kind reached but not printed goes from -1 to 0; kinds after an abort keep their old
      // value.
      PrintSelection[kind] = 0;
      TPrintPart* part = PrintPartOf(kind);
      if (!request.Chosen[kind] || !part || !part->Print) continue;
      PrintSelection[kind] = 1;
      if (printedSomething && PageBreaksBetweenParts) NewPrintPage();
      if (PrintStopState <= 1) line += PrintPart(kind, *part, stop, request);
      printedSomething = true;
    }
    TPrintPreview* preview = ActivePrintPreview();
    if (PrintPreviewing && preview) {
      preview->SetLastPage();
      if (PrintStopState == kPrintStopBack) PreviewZoomCarry = preview->Zoomed();
    }
    const bool wasPreview = PrintPreviewing;
    // In a preview this shows the last page and waits, so PrintStopState can turn to Back here and
    // must be tested afterwards.
    EndPrintJob(stop);
    if (PrintStopState != kPrintStopBack) break;
    // The page counter stands one past the page shown: stop on the one before it.
    PreviewTargetPage = std::max(PrintPageNumber - 2, 1);
    // EndPrintJob cleared PrintPreviewing; without this the replay would go to the printer.
    PrintPreviewing = wasPreview;
    PrintStopState = 0;
  }
  lastMacroLine = line;
  if (MacroRecording) AppendMacroLine(line);
  Printing = false;
  PrintJobActive = false;
  return true;
}

}  // namespace ombrel
