#include "files/OldModelFile.h"

#include <cstring>

#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/MessageNumbers.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "files/ByteImage.h"
#include "files/DiagramSections.h"
#include "files/ModelSections.h"
#include "tables/TableBlock.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr const char* kOldVersionText = "5.182";

// Plain text and its NUL, counted in n.
void WriteOldEquations(TBinaryWriter& out) {
  const std::string text = EquationsEditor().Text();
  out.WriteI32(static_cast<int32_t>(text.size() + 1));
  out.WriteBytes(text.data(), text.size());
  out.WriteU8(0);
}

// The five unit bytes and the angle factor: the block of that version.
void WriteOldUnitSettings(TBinaryWriter& out) {
  uint8_t bytes[kUnitSettingsSize];
  UnitSettingsToBytes(UnitSettings, bytes);
  out.WriteBytes(bytes, 5);
  out.WriteExtended(UnitSettings.AngleFactor);
}

}  // namespace

bool WriteOldModelFile(std::vector<uint8_t>& bytes, bool purge, const std::string& fileName) {
  TBinaryWriter out;
  WriteModelHeader(out, kOldVersionText);
  WriteOldEquations(out);
  WriteOldUnitSettings(out);
  WriteStopCriteria(out, StopCriteria);
  WriteDefaultVarInfoTable(out, DefaultVarInfoTable);
  TProgramUnitRec* main = MainProgramUnit();
  CurrentProgramUnit = main;
  std::vector<int16_t> numbers;
  if (purge) numbers = PurgeNumbering(*main);
  const std::vector<int16_t>* newNumbers = purge ? &numbers : nullptr;
  WriteVariablesSection(out, *main, newNumbers);
  // That version knew one table of each kind: the Parametric table shown and the first Lookup table.
  if (TTableWindow* lookup = TableWindow(tkLookup); lookup && lookup->TableCount() > 1 && lookup->TabIndex != 0) {
    lookup->SelectTab(0);
  }
  if (!WriteTableBlock(out, kParametricWindow, newNumbers) || !WriteTableBlock(out, kLookupWindow) ||
      !WriteTableBlock(out, kArraysWindow))
    return false;
  WritePlotsSection(out, true);
  WriteOptionFlagsSection(out);
  WriteWindowsSection(out, true);
  // The old form keeps child pictures in files of their own beside the model.
  if (!WriteDiagramSections(out, newNumbers, TDiagramWriteForm{true, fileName})) {
    RaiseError(kMsgCannotWrite);
    return false;
  }
  WriteSubprogramsSection(out);
  CurrentProgramUnit = main;
  WriteUncertaintySection(out, purge);
  WriteCustomColorsSection(out);
  bytes = out.Bytes();
  return true;
}

bool WriteOldLibraryFile(std::vector<uint8_t>& bytes) {
  TBinaryWriter out;
  WriteLibraryHeader(out, kOldVersionText);
  WriteOldEquations(out);
  WriteSubprogramsSection(out);
  CurrentProgramUnit = MainProgramUnit();
  bytes = out.Bytes();
  return true;
}

}  // namespace ombrel
