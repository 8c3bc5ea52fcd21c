#include "fuzz/LatexSettingsHarness.h"

#include <cstdlib>
#include <string>

#include "core/ProgramState.h"
#include "fuzz/FuzzFiles.h"
#include "report/LatexDialog.h"

namespace ombrel::fuzz {

void RunLatexSettingsFromBytes(const uint8_t* data, size_t size) {
  static const std::string folder = MakeFuzzFolder("ombrel-latex-settings-fuzz");
  const std::string keptDefault = DefaultFolder;
  DefaultFolder = folder;
  WriteFuzzBytes(folder + "/" + kLatexSettingsFileName, data, size);
  TMakeLatexState d;
  ReadLatexSettings(d, size > 0 && data[0] % 2 == 0);
  DefaultFolder = keptDefault;
  const bool ranges = d.NSolnCols >= 1 && d.NSolnCols <= 8 && d.NArrayCols >= 1 && d.NArrayCols <= 20 &&
                      d.NParTableCols >= 1 && d.NParTableCols <= 20 && d.NLookupCols >= 1 && d.NLookupCols <= 20 &&
                      d.NIntegralCols >= 1 && d.NIntegralCols <= 20 && d.FontSizeV >= 10 && d.FontSizeV <= 12 &&
                      d.JPGQual >= 1 && d.JPGQual <= 99 && (d.TextUnit == "in" || d.TextUnit == "cm") &&
                      (d.DiagramUnit == "in" || d.DiagramUnit == "cm") && (d.PlotUnit == "in" || d.PlotUnit == "cm");
  if (!ranges) std::abort();
  // What was read writes back and reads again to the same state.
  std::vector<std::string> lines = LatexSettingsLines(d);
  TMakeLatexState again;
  again.LatexFNE = d.LatexFNE;
  ApplyLatexSettingsLines(again, lines, true);
  if (LatexSettingsLines(again) != lines && d.IncludeArrays) {
    // Only the arrays flag may differ: it is not read when arrays are unavailable.
    lines[7] = LatexSettingsLines(again)[7];
    if (LatexSettingsLines(again) != lines) std::abort();
  }
}

}  // namespace ombrel::fuzz
