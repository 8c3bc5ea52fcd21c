/*
 * Defines the globals that carry file-bound state between reads and saves, with separate resets
 * for the model's records and for the colour list.
 */
#include "files/ModelFileState.h"

#include "diagram/DiagramRecords.h"
#include "files/ModelFiles.h"

namespace ombrel {

std::array<TStoredWindowRec, 10> StoredWindows;
int16_t StoredActiveWindow = 1;
std::array<uint8_t, kUncertaintyBlockSize> UncertaintySettingsBlock{};
namespace {

// The colour dialog's sixteen custom colours as the main window makes it.
std::vector<std::string> DefaultCustomColors() {
  return {"ColorA=000000", "ColorB=FF0000", "ColorC=0000FF", "ColorD=408000",
          "ColorE=800080", "ColorF=004080", "ColorG=00FFFF", "ColorH=00FF00",
          "ColorI=008080", "ColorJ=FFFF80", "ColorK=808080", "ColorL=FF80FF",
          "ColorM=C0C0C0", "ColorN=800000", "ColorO=808040", "ColorP=4080FF"};
}

}  // namespace

std::vector<std::string> CustomColorEntries = DefaultCustomColors();
bool PrinterIsLandscape = false;
std::vector<int32_t> NoUnitCheckLines;
std::string ModelFileName;
// While true, a binary save over ModelFileName that is not quiet asks first; once such a save
// succeeds, the flag is cleared.
bool OldPlotsDropped = false;

void ResetCustomColors() { CustomColorEntries = DefaultCustomColors(); }

// ModelFileName and PrinterIsLandscape keep their values here, so an untitled model needs its name
// cleared separately.
void ResetModelFileState() {
  // Brings back the member defaults, not zeros: each record is again 20, 20, 40, 40 with Held
  // false.
  StoredWindows = {};
  StoredActiveWindow = 1;
  UncertaintySettingsBlock = {};
  ResetDiagramState();
  OldPlotsDropped = false;
  NoUnitCheckLines.clear();
}

}  // namespace ombrel
