// The road of a print: one job, the chosen windows printed in the dialog's
// order, the equivalent macro line, and the preview's Back replaying the job.
// Each window registers its part; a part not registered is never chosen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ombrel {

enum TPrintKind : int32_t {
  pkEquations = 1,
  pkSolution = 2,
  pkResiduals = 3,
  pkParametric = 4,
  pkFormatted = 5,
  pkLookup = 6,
  pkDiagram = 7,
  pkArrays = 8,
  pkPlots = 9,
  pkIntegral = 10,
  pkDebug = 11,
  pkReport = 12,
};
// The dialog's boxes top to bottom, which is the printing order.
constexpr std::array<int32_t, 11> kPrintPartOrder{pkDiagram,  pkEquations, pkFormatted, pkSolution,
                                                  pkArrays,   pkResiduals, pkParametric, pkLookup,
                                                  pkPlots,    pkReport,    pkIntegral};

struct TPrintPart {
  std::function<bool()> Exists;
  std::function<bool()> Showing;
  // Items of a kind that has several (Solution tabs, tables, plots); 1 otherwise.
  std::function<int32_t()> ItemCount;
  std::function<bool(int32_t item)> ItemChosen;
  std::function<void(int32_t item, bool chosen)> SetItemChosen;
  // The text the selection list shows for an item.
  std::function<std::string(int32_t item)> ItemName;
  // The item a showing window offers when its kind was never printed.
  std::function<int32_t()> ShownItem;
  // The dialog box's caption when it depends on the window.
  std::function<std::string()> Caption;
  // Draws item (0-based) into the open job.
  std::function<void(int32_t item)> Print;
};
void RegisterPrintPart(int32_t kind, TPrintPart part);
// The registered part of a kind, or nullptr.
TPrintPart* PrintPartOf(int32_t kind);
void ClearPrintParts();

// Per kind: -1 not printed since the model was opened, 0 not chosen last time, 1 chosen.
extern std::array<int16_t, 13> PrintSelection;
extern bool PageBreaksBetweenParts;

struct TPrintRequest {
  // Per kind: the dialog's box is checked or grayed.
  std::array<bool, 13> Chosen{};
  bool PageBreaks = false;
  // Polled between parts; true stops the job after the part printing.
  std::function<bool()> Aborted;
};

// "(Untitled)" without a file name; the path, or past 72 characters the name alone.
std::string PrintTitleOf(const std::string& modelFileName);

// Runs the job (and its replays after Back). False when it could not start
// (the message was shown). The macro line is recorded while recording macros.
bool RunPrintJob(const std::string& title, const TPrintRequest& request);
// The macro line of the last job: "PRINT " and a word per part printed.
const std::string& LastPrintMacroLine();

}  // namespace ombrel
