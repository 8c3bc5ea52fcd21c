// The Min/Max block and the sections that later versions of the format added:
// Modules and Subprograms, uncertainty settings, custom colours, the units of
// routine locals and the key-variable notes.
//
// Min/Max block (43 bytes): byte maximise, int16 objective, uint16 maximum
// calls, extended tolerance, int16 count, 10 x int16 variables, int16 method,
// byte stop on error, byte 0, int16 genetic settings word a + 100 b.
//
// Unit header (133 bytes): string[30] name, byte library, byte in use, byte
// header colon (33), byte inlined (34), byte Subprogram (35), int16 index,
// caller, inputs, outputs and equations (36..45), byte 0, int16 variable
// count (47), zeros to 57, six bytes at 57, six int16 at 63, six extended at
// 75 of which the sixth keeps only its first 8 bytes.
//
// Local-unit record (170 bytes): string[30] name, string[30] the owning
// routine's upper-case name (31), extended value, two extended, string[30]
// units (92), byte format kind (123), int16 digits, int16 display code, int32
// position (128), int32 0, int32 routine (136), int32 0, bytes string flag,
// units mark, format flag (146), three display flags, 4 x int32 rectangle
// (150), 4 bytes not significant.
// Declared in files/ModelSections.h.
#include <algorithm>
#include <cstring>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"
#include "files/ByteImage.h"
#include "files/ModelFileState.h"
#include "files/ModelSections.h"
#include "solver/MinMaxSettings.h"

namespace ombrel {
namespace {

// Moves program state between globals and fixed byte layouts, with one writer and one reader for
// each section of the file. Where a section holds a list, the writer puts the count first, so it
// counts or collects the entries before it writes one of them. The matching reader compares that
// count with the bytes remaining before it loops or allocates, and returns false on damage, which
// the model reader reports. Order matters: uncertainties and key-variable notes are matched to the
// main program's variables by number, so those variables must already be read. A layout change has
// to be made in writer and reader together.
constexpr size_t kOptionFlagsSize = 43;
constexpr size_t kUnitHeaderSize = 133;
constexpr size_t kLocalRecordSize = 170;
constexpr int32_t kUncertaintyTag = 30;
// One entry is int32 number, extended value, two int16 marks and two single bytes: 4 + 10 + 2 + 2
// + 1 + 1 = 20.
constexpr size_t kUncertaintyEntrySize = 20;

// Where the integration settings stand in the uncertainty block.
constexpr size_t kStepFractionAt = 402;
constexpr size_t kMaxStepFractionAt = 412;
constexpr size_t kMinStepFractionAt = 422;
constexpr size_t kReduceAboveAt = 432;
constexpr size_t kIncreaseBelowAt = 442;
constexpr size_t kStepIntervalAt = 574;
constexpr size_t kRichardsonAt = 606;

// A string[255] image: int32 n, then the length byte and the text (n = length + 1).
void WriteStringImage(TBinaryWriter& out, const std::string& text) {
  // Cutting first keeps the length within the single length byte. "abc" is written as int32 4,
  // byte 3, then the three letters; an empty text as int32 1 and byte 0.
  const std::string cut = CutTo(text, kShortStringCapacity);
  out.WriteI32(static_cast<int32_t>(cut.size() + 1));
  out.WriteU8(static_cast<uint8_t>(cut.size()));
  out.WriteBytes(cut.data(), cut.size());
}

bool ReadStringImage(TBinaryReader& in, std::string& text) {
  const int32_t n = in.ReadI32();
  // The limit of 256 is the size of the buffer below, one length byte plus 255 characters, so a
  // larger n must be refused before the bytes are copied.
  if (in.Failed() || n < 1 || n > 256 || in.Remaining() < static_cast<size_t>(n)) return false;
  uint8_t buffer[256];
  in.ReadBytes(buffer, static_cast<size_t>(n));
  // Two lengths describe the text, and the smaller one wins. With n = 4 and a length byte of 200,
  // only the 3 characters really read are taken, not stale bytes of the buffer.
  text.assign(reinterpret_cast<const char*>(buffer + 1), std::min<size_t>(buffer[0], static_cast<size_t>(n - 1)));
  return true;
}

// The count and the records of the Modules and Subprograms section both go through this test. If
// they used different conditions, the count would not match the records that follow it.
bool IsStoredUnit(const TProgramUnitRec& unit) { return unit.HeaderRead && !unit.IsLibrary; }

// Fills one local-unit record at the offsets LocalOfRecord reads. The caller supplies
// kLocalRecordSize bytes; clearing them first gives the last four, 166 to 169, a fixed value,
// since no field covers them.
void StoreLocal(const TLocalVariableRec& local, const std::string& routineName, uint8_t* r) {
  std::memset(r, 0, kLocalRecordSize);
  PutShort(r, local.Name, kNameCapacity);
  PutShort(r + 31, routineName, kNameCapacity);
  ExtendedToBytes(local.Value, r + 62);
  ExtendedToBytes(local.Value2, r + 72);
  ExtendedToBytes(local.Value3, r + 82);
  PutShort(r + 92, local.Units, kNameCapacity);
  r[123] = local.DisplayFormat.kind;
  PutI16(r + 124, local.DisplayFormat.digits);
  PutI16(r + 126, local.DisplayCode);
  PutI32(r + 128, local.LocalNumber);
  PutI32(r + 132, local.Reserved1);
  PutI32(r + 136, local.RoutineNumber);
  PutI32(r + 140, local.Reserved2);
  r[144] = local.IsString;
  r[145] = local.UnitsMark;
  r[146] = local.FormatSet;
  std::memcpy(r + 147, local.DisplayFlags.data(), 3);
  PutI32(r + 150, local.DisplayRect.Left);
  PutI32(r + 154, local.DisplayRect.Top);
  PutI32(r + 158, local.DisplayRect.Right);
  PutI32(r + 162, local.DisplayRect.Bottom);
}

TLocalVariableRec LocalOfRecord(const uint8_t* r) {
  TLocalVariableRec local;
  local.Name = GetShort(r, kNameCapacity);
  // Bytes 31 to 61 hold the name of the owning routine, so in a record read back UpperName is the
  // routine's name and not the upper-case form of Name.
  local.UpperName = GetShort(r + 31, kNameCapacity);
  local.Value = ExtendedOfBytes(r + 62);
  local.Value2 = ExtendedOfBytes(r + 72);
  local.Value3 = ExtendedOfBytes(r + 82);
  local.Units = GetShort(r + 92, kNameCapacity);
  local.DisplayFormat.kind = r[123];
  local.DisplayFormat.digits = GetI16(r + 124);
  local.DisplayCode = GetI16(r + 126);
  local.LocalNumber = GetI32(r + 128);
  local.Reserved1 = GetI32(r + 132);
  local.RoutineNumber = GetI32(r + 136);
  local.Reserved2 = GetI32(r + 140);
  local.IsString = r[144];
  local.UnitsMark = r[145];
  local.FormatSet = r[146];
  std::memcpy(local.DisplayFlags.data(), r + 147, 3);
  local.DisplayRect = {GetI32(r + 150), GetI32(r + 154), GetI32(r + 158), GetI32(r + 162)};
  return local;
}

}  // namespace

// The packing is the Min/Max settings' own (the dialog's track bars use it too).
int16_t GeneticSettingsWord(int32_t individuals, int32_t generations) {
  TMinMaxSettingsRec s;
  s.Individuals = individuals;
  s.Generations = generations;
  return PackGeneticControls(s);
}

// Inverse of GeneticSettingsWord. Both go through a temporary settings record, so MinMaxSettings
// is untouched until the caller stores the two counts.
void GeneticCounts(int16_t word, int32_t& individuals, int32_t& generations) {
  TMinMaxSettingsRec s;
  UnpackGeneticControls(word, s);
  individuals = s.Individuals;
  generations = s.Generations;
}

void WriteOptionFlagsSection(TBinaryWriter& out) {
  const TMinMaxSettingsRec& s = MinMaxSettings;
  out.WriteBool(s.Maximize);
  out.WriteI16(s.Objective);
  out.WriteU16(s.MaxCalls);
  out.WriteExtended(s.Tolerance);
  out.WriteI16(s.Count);
  // The whole array is written whatever Count says, because the block has a fixed size: 1 + 2 + 2
  // + 10 + 2 + 20 + 2 + 1 + 1 + 2 = 43 bytes.
  for (int16_t v : s.Variables) out.WriteI16(v);
  out.WriteI16(s.Method);
  out.WriteBool(s.StopOnError);
  out.WriteU8(0);
  out.WriteI16(GeneticSettingsWord(s.Individuals, s.Generations));
}

bool ReadOptionFlagsSection(TReadContext& rc) {
  TBinaryReader& in = rc.In;
  if (in.Remaining() < kOptionFlagsSize) return false;
  TMinMaxSettingsRec& s = MinMaxSettings;
  s.Maximize = in.ReadU8() != 0;
  s.Objective = in.ReadI16();
  s.MaxCalls = in.ReadU16();
  s.Tolerance = in.ReadExtended();
  // The stored count may be out of range in a damaged file. It is clamped instead of failing the
  // section, so -3 becomes 0.
  s.Count = std::clamp<int16_t>(in.ReadI16(), 0, kMaxIndependentVariables);
  for (int16_t& v : s.Variables) v = in.ReadI16();
  s.Method = in.ReadI16();
  s.StopOnError = in.ReadU8() != 0;
  in.ReadU8();
  const int16_t word = in.ReadI16();
  // Older files still have this byte and the genetic word, so both are read to keep the position
  // right and then replaced by fixed values. The version carries an added 0.0001: a file marked
  // 6.742 compares as 6.7421 and keeps its own stop flag, but still gets 32 and 128 below.
  if (rc.Version < 6.742) s.StopOnError = true;
  if (rc.Version < 6.78) {
    s.Individuals = 32;
    s.Generations = 128;
  } else {
    GeneticCounts(word, s.Individuals, s.Generations);
  }
  return !in.Failed();
}

void WriteSubprogramsSection(TBinaryWriter& out) {
  int16_t count = 0;
  for (size_t i = 1; i < ProgramUnits.size(); ++i) count += IsStoredUnit(*ProgramUnits[i]);
  out.WriteI16(count);
  // The two extra bytes take the tail of the sixth extended value, which starts at 75 + 50 = 125
  // and ends at 134, while the header ends at 132. Without them the last ExtendedToBytes would
  // write past the array.
  uint8_t h[kUnitHeaderSize + 2];
  for (size_t i = 1; i < ProgramUnits.size(); ++i) {
    const TProgramUnitRec& unit = *ProgramUnits[i];
    if (!IsStoredUnit(unit)) continue;
    std::memset(h, 0, sizeof h);
    PutShort(h, unit.Name, kNameCapacity);
    h[31] = 0;
    h[32] = unit.WasCalled;
    h[33] = unit.HeaderColon;
    h[34] = unit.Inlined;
    h[35] = unit.IsSubprogram;
    PutI16(h + 36, unit.UnitIndex);
    PutI16(h + 38, unit.CallerUnit);
    PutI16(h + 40, unit.InputCount);
    PutI16(h + 42, unit.OutputCount);
    PutI16(h + 44, unit.EquationCount);
    PutI16(h + 47, unit.VariableCount());
    for (size_t k = 0; k < 6; ++k) {
      h[57 + k] = unit.StoredBytes[k];
      PutI16(h + 63 + 2 * k, unit.StoredWords[k]);
      ExtendedToBytes(unit.StoredValues[k], h + 75 + 10 * k);  // the sixth runs 2 bytes past the header
    }
    out.WriteBytes(h, kUnitHeaderSize);
    // The unit's variables follow its header directly, and the reader relies on this alternation
    // of header and variables; there is no table of offsets.
    WriteVariablesSection(out, unit, nullptr);
  }
}

bool ReadSubprogramsSection(TReadContext& rc) {
  TBinaryReader& in = rc.In;
  const int16_t count = in.ReadI16();
  // Each unit is taken to need at least 135 bytes, so a count of 10 with fewer than 1350 bytes
  // left is refused before a unit is created.
  if (in.Failed() || count < 0 || in.Remaining() < static_cast<size_t>(count) * (kUnitHeaderSize + 2)) return false;
  TProgramUnitRec* main = MainProgramUnit();
  bool ok = true;
  uint8_t h[kUnitHeaderSize + 2] = {};
  for (int16_t i = 0; i < count && ok; ++i) {
    if (!in.ReadBytes(h, kUnitHeaderSize)) return false;
    const std::string name = GetShort(h, kNameCapacity);
    if (name.empty()) return false;
    TProgramUnitRec* unit = FindOrAddModuleUnit(name);
    // A stored name that leads to the main program is refused, since reading on would put the
    // module's variables into the main program's unit.
    if (!unit || unit == main) return false;
    CurrentProgramUnit = unit;
    unit->Name = name;
    // The unit comes from the file and not from a header in the text, so it is marked as having
    // none. IsStoredUnit rejects it while HeaderRead stays 0. The indices and counts at 36 to 48
    // are not taken over either.
    unit->HeaderRead = 0;
    unit->HeaderLine = -1;
    unit->HeaderColon = h[33];
    unit->Inlined = h[34];
    unit->IsSubprogram = h[35] != 0;
    for (size_t k = 0; k < 6; ++k) {
      unit->StoredBytes[k] = h[57 + k];
      unit->StoredWords[k] = GetI16(h + 63 + 2 * k);
      // The sixth value keeps the 8 bytes the header holds, so that it is written back as read.
      uint8_t value[10] = {};
      std::memcpy(value, h + 75 + 10 * k, k < 5 ? 10 : 8);
      unit->StoredValues[k] = ExtendedOfBytes(value);
    }
    ok = ReadVariablesSection(rc, *unit);
    unit->UpperName = UpperCase(unit->Name);
  }
  CurrentProgramUnit = main;
  return ok;
}

void WriteUncertaintySection(TBinaryWriter& out, bool purge) {
  out.WriteI32(kUncertaintyTag);
  // The settings are laid over a copy, so the global block stays as it was read and its other
  // bytes go back to the file unchanged.
  std::array<uint8_t, kUncertaintyBlockSize> block = UncertaintySettingsBlock;
  const TIntegrationSettingsRec& s = IntegrationSettings;
  ExtendedToBytes(s.StepFraction, &block[kStepFractionAt]);
  ExtendedToBytes(s.MaxStepFraction, &block[kMaxStepFractionAt]);
  ExtendedToBytes(s.MinStepFraction, &block[kMinStepFractionAt]);
  ExtendedToBytes(s.ReduceAbove, &block[kReduceAboveAt]);
  ExtendedToBytes(s.IncreaseBelow, &block[kIncreaseBelowAt]);
  PutI16(&block[kStepIntervalAt], static_cast<int16_t>(s.StepInterval));
  block[kRichardsonAt] = s.UseRichardson;
  out.WriteBytes(block.data(), block.size());
  const TProgramUnitRec* main = MainProgramUnit();
  int32_t count = 0;
  // With purge set the count stays 0 and the loop below is skipped, yet the block, the zero count
  // and the closing int32 are still written, so the section keeps its shape.
  if (!purge) {
    for (const TVariableRec& v : main->Variables) count += v.Uncertainty != UnsetValue;
  }
  out.WriteI32(count);
  for (int32_t i = 1; count > 0 && i <= main->VariableCount(); ++i) {
    const TVariableRec& v = main->Var(i);
    if (v.Uncertainty == UnsetValue) continue;
    // The entry is tied to its variable by the 1-based number alone. It holds only while the
    // variables section of the same file lists the variables in the same order.
    out.WriteI32(i);
    out.WriteExtended(v.Uncertainty);
    out.WriteI16(v.UncertaintyListMark);
    out.WriteI16(v.MeasuredMark);
    out.WriteU8(v.RelativeUncertaintyFlag);
    out.WriteU8(v.UncertaintyKind);
  }
  out.WriteI32(0);
}

bool ReadUncertaintySection(TReadContext& rc) {
  TBinaryReader& in = rc.In;
  // The tag is passed over without being compared with kUncertaintyTag.
  in.ReadI32();
  std::array<uint8_t, kUncertaintyBlockSize> block{};
  if (!in.ReadBytes(block.data(), block.size())) return false;
  // Files before 5.146 leave IntegrationSettings as they are, and their block is kept byte for
  // byte.
  if (rc.Version >= 5.146) {
    TIntegrationSettingsRec& s = IntegrationSettings;
    s.StepFraction = ExtendedOfBytes(&block[kStepFractionAt]);
    s.MaxStepFraction = ExtendedOfBytes(&block[kMaxStepFractionAt]);
    s.MinStepFraction = ExtendedOfBytes(&block[kMinStepFractionAt]);
    s.ReduceAbove = ExtendedOfBytes(&block[kReduceAboveAt]);
    s.IncreaseBelow = ExtendedOfBytes(&block[kIncreaseBelowAt]);
    s.StepInterval = GetI16(&block[kStepIntervalAt]);
    s.UseRichardson = block[kRichardsonAt];
    // Once copied out, the settings live in IntegrationSettings alone, so their places are
    // cleared: 402 to 451 covers the five extended values, 566 to 575 the step interval and 602 to
    // 606 the Richardson flag. The writer fills those fields in again.
    std::memset(&block[402], 0, 50);
    std::memset(&block[504], 0, 10);
    std::memset(&block[566], 0, 10);
    std::memset(&block[602], 0, 5);
  }
  UncertaintySettingsBlock = block;
  const int32_t count = in.ReadI32();
  // The extra 4 bytes are the closing int32, so a count of 3 needs 64 bytes.
  if (in.Failed() || count < 0 || in.Remaining() < static_cast<size_t>(count) * kUncertaintyEntrySize + 4) return false;
  TProgramUnitRec* main = MainProgramUnit();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t number = in.ReadI32();
    if (number < 1 || number > main->VariableCount()) {
      // The message is shown here, and the model reader recognises this error number and does not
      // show a second one. Entries already read keep their values.
      RaiseError(kErrUncertaintyRead);
      ShowAlert(GetMessageText(kErrUncertaintyRead), akErrorOK, false);
      return false;
    }
    TVariableRec& v = main->Var(number);
    v.Uncertainty = in.ReadExtended();
    v.UncertaintyListMark = in.ReadI16();
    // The stored mark is read only to reach the next field; a variable starts with MeasuredMark 0
    // after a read.
    in.ReadI16();
    v.MeasuredMark = 0;
    v.RelativeUncertaintyFlag = in.ReadU8();
    v.UncertaintyKind = in.ReadU8();
  }
  in.ReadI32();
  return !in.Failed();
}

void WriteCustomColorsSection(TBinaryWriter& out) {
  out.WriteI32(static_cast<int32_t>(CustomColorEntries.size()));
  for (const std::string& entry : CustomColorEntries) WriteStringImage(out, entry);
}

bool ReadCustomColorsSection(TReadContext& rc) {
  TBinaryReader& in = rc.In;
  const int32_t count = in.ReadI32();
  // The shortest entry is an empty string, an int32 and its length byte, hence 5 bytes for each.
  if (in.Failed() || count < 0 || in.Remaining() < static_cast<size_t>(count) * 5) return false;
  // An empty list leaves the present custom colours in place instead of clearing them.
  if (count == 0) return true;
  // Entries collect in a local list, so a damaged one returns false with CustomColorEntries
  // unchanged.
  std::vector<std::string> entries(static_cast<size_t>(count));
  for (std::string& entry : entries) {
    if (!ReadStringImage(in, entry)) return false;
  }
  CustomColorEntries = std::move(entries);
  return true;
}

void WriteLocalUnitsSection(TBinaryWriter& out) {
  // The locals are gathered before writing because their number comes first. The pointers refer to
  // the routines' own records, which must not change until the loop below is done.
  std::vector<std::pair<const TLocalVariableRec*, const TFuncProcRec*>> stored;
  for (int32_t slot = 1; slot <= FuncProcCount; ++slot) {
    const TFuncProcRec* routine = FuncProcAt(slot);
    if (!routine || routine->IsLibrary || !routine->StandsInText()) continue;
    for (const auto& local : routine->Locals) {
      // A local whose format was never set has no record, so it is simply absent from the file.
      if (local->FormatSet) stored.emplace_back(local.get(), routine);
    }
  }
  out.WriteI32(static_cast<int32_t>(stored.size()));
  uint8_t record[kLocalRecordSize];
  for (const auto& [local, routine] : stored) {
    StoreLocal(*local, routine->UpperName, record);
    out.WriteBytes(record, kLocalRecordSize);
  }
}

bool ReadLocalUnitsSection(TReadContext& rc) {
  TBinaryReader& in = rc.In;
  // Cleared before the count is checked, so a section refused there leaves no locals kept from an
  // earlier read.
  KeptLocalInfo.clear();
  const int32_t count = in.ReadI32();
  if (in.Failed() || count < 0 || in.Remaining() < static_cast<size_t>(count) * kLocalRecordSize) return false;
  uint8_t record[kLocalRecordSize];
  for (int32_t i = 0; i < count; ++i) {
    in.ReadBytes(record, kLocalRecordSize);
    KeptLocalInfo.push_back(LocalOfRecord(record));
  }
  return true;
}

void BlankKeyVariableNotes() {
  // One entry for each variable plus entry 0, so a variable's number is its index.
  VariableComments.assign(static_cast<size_t>(MainProgramUnit()->VariableCount()) + 1, std::string());
}

void WriteKeyVariableNotesSection(TBinaryWriter& out) {
  const int32_t count = MainProgramUnit()->VariableCount();
  std::string text;
  for (int32_t i = 0; i <= count; ++i) {
    if (i > 0) text += "\r\n";
    // A missing note still gets its empty line, so line numbers go on matching variable numbers.
    // Three variables give four lines with three breaks between them.
    if (static_cast<size_t>(i) < VariableComments.size()) text += VariableComments[static_cast<size_t>(i)];
  }
  out.WriteI32(count);
  // The length includes the closing NUL, so even an empty text has length 1, and the reader
  // refuses anything less.
  out.WriteI32(static_cast<int32_t>(text.size() + 1));
  out.WriteBytes(text.data(), text.size());
  out.WriteU8(0);
  out.WriteI32(0);
}

bool ReadKeyVariableNotesSection(TReadContext& rc) {
  TBinaryReader& in = rc.In;
  // Blanking comes first, so each early return below leaves a list of the right size with empty
  // notes.
  BlankKeyVariableNotes();
  const int32_t count = in.ReadI32();
  if (in.Failed()) return false;
  // Notes written for another number of variables belong to no one here.
  if (count != MainProgramUnit()->VariableCount()) return true;
  const int32_t length = in.ReadI32();
  if (in.Failed() || length < 1 || in.Remaining() < static_cast<size_t>(length)) return false;
  std::string text(static_cast<size_t>(length), '\0');
  in.ReadBytes(text.data(), text.size());
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  std::vector<std::string> lines;
  // Splits at CR LF and keeps empty lines, as each one holds a variable's place: "a", CR LF, CR
  // LF, "b" gives "a", an empty note and "b". The last piece is stored before the loop ends, so an
  // empty text still gives one line.
  for (size_t from = 0;;) {
    const size_t end = text.find("\r\n", from);
    lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 2;
  }
  // A text cut short by an early NUL may have too few lines; the missing notes become empty, so
  // every variable number remains a valid index.
  if (lines.size() < static_cast<size_t>(count) + 1) lines.resize(static_cast<size_t>(count) + 1);
  VariableComments = std::move(lines);
  in.ReadI32();
  return !in.Failed();
}

}  // namespace ombrel
