#include "files/OldModelFile.h"

#include <cstring>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "files/ByteImage.h"
#include "files/ModelFileState.h"
#include "files/ModelSections.h"
#include "tables/TableBlock.h"
#include "tables/TableStore.h"

namespace ombrel {

std::function<void(TBinaryWriter& out, const std::vector<int16_t>* newNumbers)> OldDiagramSectionsWriter;

namespace {

constexpr const char* kOldVersionText = "5.182";
constexpr size_t kObjectSize = 115;
constexpr size_t kOldObjectSize = 67;
constexpr size_t kDiagramHeadSize = 75;
constexpr int32_t kMaxNesting = 16;

std::string OldModeAndVersion() { return std::string(Preferences.ComplexMode ? "C" : "X") + kOldVersionText; }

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

// ----- the diagram sections from the current layout into the old one

class TDiagramConverter {
 public:
  explicit TDiagramConverter(const std::vector<uint8_t>& bytes) { in_.Assign(bytes); }
  bool Convert(std::vector<uint8_t>& old);

 private:
  bool Copy(size_t n) {
    if (n > in_.Remaining()) return false;
    out_.WriteBytes(in_.Data() + in_.Position(), n);
    in_.Skip(n);
    return true;
  }
  bool Skip(int64_t n) {
    if (n < 0 || static_cast<uint64_t>(n) > in_.Remaining()) return false;
    in_.Skip(static_cast<size_t>(n));
    return true;
  }
  // A picture: int32 flag; above 0, four int16, int32 m and m bytes.
  bool Picture(bool keep) {
    if (in_.Remaining() < 4) return false;
    const size_t at = in_.Position();
    const int32_t flag = in_.ReadI32();
    if (flag > 0) {
      if (!Skip(8)) return false;
      const int32_t bytes = in_.ReadI32();
      if (in_.Failed() || !Skip(bytes)) return false;
    }
    if (keep) out_.WriteBytes(in_.Data() + at, in_.Position() - at);
    return true;
  }
  bool Record(int32_t& counted, bool keep);
  bool ObjectList(int32_t depth, TBinaryWriter& list, int16_t& emitted);

  TBinaryReader in_{true};
  TBinaryWriter out_{true};
};

// One diagram record with its drop-down string records; a child picture
// record loses its inline picture, which that version kept in a file apart.
bool TDiagramConverter::Record(int32_t& counted, bool keep) {
  if (in_.Remaining() < kDiagramHeadSize) return false;
  const uint8_t* head = in_.Data() + in_.Position();
  const int16_t marker = GetI16(head + 61);
  const bool item = marker >= 0 && marker < 1000 && (head[0] < 3 || head[0] > 11);
  const int16_t strings = item && GetI32(head + 5) != 0 ? GetI16(head + 65) : 0;
  const int64_t text = static_cast<int64_t>(GetI16(head + 73)) + 1;
  if (text < 1) return false;
  if (keep ? !Copy(kDiagramHeadSize + static_cast<size_t>(text)) : !Skip(kDiagramHeadSize + text)) return false;
  ++counted;
  if (marker == -2) return Picture(false);
  for (int16_t s = 0; s < strings; ++s) {
    if (in_.Remaining() < kDiagramHeadSize) return false;
    const int64_t n = static_cast<int64_t>(GetI16(in_.Data() + in_.Position() + 73)) + 1;
    if (n < 1) return false;
    if (keep ? !Copy(kDiagramHeadSize + static_cast<size_t>(n)) : !Skip(kDiagramHeadSize + n)) return false;
    ++counted;
  }
  return true;
}

// The entries of one object list, written to `list` (counted in `emitted`):
// a group's members stand in its place; the records after a separator, which
// that version held in the diagram section, and the Report window's text are
// left out.
bool TDiagramConverter::ObjectList(int32_t depth, TBinaryWriter& list, int16_t& emitted) {
  if (depth > kMaxNesting || in_.Remaining() < 2) return false;
  const int16_t count = in_.ReadI16();
  if (count < 0) return false;
  bool records = false;
  int32_t counted = 0;
  while (counted < count) {
    if (records) {
      if (!Record(counted, false)) return false;
      continue;
    }
    if (in_.Remaining() < kObjectSize) return false;
    uint8_t object[kObjectSize];
    in_.ReadBytes(object, kObjectSize);
    ++counted;
    if (object[0] == 4) {
      records = true;
      continue;
    }
    if (GetI32(object + 103) != 0) {
      if (!ObjectList(depth + 1, list, emitted)) return false;
      continue;
    }
    const bool report = object[0] == 5 && GetI16(object + 57) == -999;
    std::vector<uint8_t> data;
    if (object[0] == 3 || object[0] == 5) {
      if (in_.Remaining() < 4) return false;
      const int32_t bytes = in_.ReadI32();
      if (bytes > 0 && static_cast<uint64_t>(bytes) > in_.Remaining()) return false;
      const size_t n = bytes > 0 ? static_cast<size_t>(bytes) : 0;
      data.assign(in_.Data() + in_.Position(), in_.Data() + in_.Position() + n);
      in_.Skip(n);
      if (report) continue;
      list.WriteBytes(object, kOldObjectSize);
      list.WriteI32(bytes);
      list.WriteBytes(data.data(), data.size());
    } else {
      list.WriteBytes(object, kOldObjectSize);
    }
    if (emitted == INT16_MAX) return false;
    ++emitted;
  }
  return counted == count;
}

bool TDiagramConverter::Convert(std::vector<uint8_t>& old) {
  if (!Picture(true) || in_.Remaining() < 2) return false;
  const int16_t records = in_.ReadI16();
  if (records < 0) return false;
  out_.WriteI16(records);
  int32_t counted = 0;
  while (counted < records) {
    if (!Record(counted, true)) return false;
  }
  if (counted != records) return false;
  if (in_.Remaining() < 4) return false;
  const int32_t strings = in_.ReadI32();
  if (strings < 0 || static_cast<uint64_t>(strings) > in_.Remaining()) return false;
  out_.WriteI32(strings);
  if (!Copy(static_cast<size_t>(strings))) return false;
  TBinaryWriter list(true);
  int16_t emitted = 0;
  if (!ObjectList(0, list, emitted) || !in_.AtEnd()) return false;
  out_.WriteI16(emitted);
  out_.WriteBytes(list.Bytes().data(), list.Size());
  old = out_.Bytes();
  return true;
}

void WriteOldDiagramSections(TBinaryWriter& out, const std::vector<int16_t>* newNumbers) {
  if (OldDiagramSectionsWriter) {
    OldDiagramSectionsWriter(out, newNumbers);
    return;
  }
  TBinaryWriter current(true);
  WriteDiagramSections(current, newNumbers);
  std::vector<uint8_t> old;
  if (OldLayoutDiagramSections(current.Bytes(), old)) {
    out.WriteBytes(old.data(), old.size());
    return;
  }
  // Sections that do not walk are not written as something else: the empty
  // diagram (no picture, no records) and no objects.
  out.WriteI32(0);
  out.WriteI16(0);
  out.WriteI32(1);
  out.WriteU8(0);
  out.WriteI16(0);
}

}  // namespace

bool OldLayoutDiagramSections(const std::vector<uint8_t>& current, std::vector<uint8_t>& old) {
  old.clear();
  TDiagramConverter converter(current);
  if (converter.Convert(old)) return true;
  old.clear();
  return false;
}

bool WriteOldModelFile(std::vector<uint8_t>& bytes, bool purge) {
  TBinaryWriter out;
  std::string header = OldModeAndVersion();
  if (DecimalSeparator != '.') header += DecimalSeparator;
  if (PrinterIsLandscape) header += 'L';
  out.WriteShortString(header, 15);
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
  WriteOldDiagramSections(out, newNumbers);
  WriteSubprogramsSection(out);
  CurrentProgramUnit = main;
  WriteUncertaintySection(out, purge);
  WriteCustomColorsSection(out);
  bytes = out.Bytes();
  return true;
}

bool WriteOldLibraryFile(std::vector<uint8_t>& bytes) {
  TBinaryWriter out;
  std::string header = "$SB1-";
  if (DecimalSeparator != '.') header += DecimalSeparator;
  header += OldModeAndVersion() + '\r';
  out.WriteShortString(header, kNameCapacity);
  WriteOldEquations(out);
  WriteSubprogramsSection(out);
  CurrentProgramUnit = MainProgramUnit();
  bytes = out.Bytes();
  return true;
}

}  // namespace ombrel
