// The two diagram sections. Until the Diagram window keeps records of its
// own, a file's sections are walked by their layouts (every count checked)
// and, when no upgrade applies to them, kept as bytes to be written back; a
// model without them gets the empty forms.
//
// Diagram section: int32 picture flag (above 0: 4 x int16, int32 m, m bytes),
// int16 records N, each a 75-byte head with its text length t (int16 at 73)
// and t + 1 bytes of text; an item's drop-down string records follow it and
// count in N.
//
// Diagram windows section: int32 s and s bytes of strings, then the object
// list: int16 count, per entry a 115-byte object (a group's member list
// follows as a nested list, a picture or formatted text by int32 size and its
// bytes); after a kind-4 separator the entries are diagram records. The
// Report window's text is the last entry: kind 5, owner -999.
#include <cstring>
#include <functional>

#include "core/ProgramUnits.h"
#include "files/ByteImage.h"
#include "files/ModelFileState.h"
#include "files/ModelSections.h"

namespace ombrel {
namespace {

constexpr size_t kObjectSize = 115;
constexpr size_t kOldObjectSize = 67;
constexpr size_t kDiagramHeadSize = 75;
constexpr int32_t kMaxNesting = 16;

// Reads `n` bytes of the walk; false (a damaged section) when they are not there.
bool Skip(TBinaryReader& in, int64_t n) {
  if (n < 0 || static_cast<uint64_t>(n) > in.Remaining()) return false;
  in.Skip(static_cast<size_t>(n));
  return true;
}

// One diagram record and, for an item with a drop-down, its string records;
// `onHead` sees each head in the buffer at its offset there. `counted` counts
// the records against the section's number.
using THeadVisitor = std::function<void(size_t headAt)>;

bool WalkPicture(TBinaryReader& in) {
  const int32_t flag = in.ReadI32();
  if (in.Failed()) return false;
  if (flag <= 0) return true;
  if (!Skip(in, 8)) return false;
  const int32_t bytes = in.ReadI32();
  return !in.Failed() && Skip(in, bytes);
}

bool WalkDiagramRecord(TReadContext& rc, int32_t& counted, const THeadVisitor& onHead) {
  TBinaryReader& in = rc.In;
  if (in.Remaining() < kDiagramHeadSize) return false;
  const size_t at = in.Position();
  uint8_t head[kDiagramHeadSize];
  in.ReadBytes(head, kDiagramHeadSize);
  if (!Skip(in, static_cast<int64_t>(GetI16(head + 73)) + 1)) return false;
  ++counted;
  if (onHead) onHead(at);
  const int16_t marker = GetI16(head + 61);
  if (marker == -2 && rc.Version >= 5.5) return WalkPicture(in);
  const bool item = marker >= 0 && marker < 1000 && (head[0] < 3 || head[0] > 11);
  if (item && rc.Version > 4.815 && GetI32(head + 5) != 0) {
    const int16_t strings = GetI16(head + 65);
    for (int16_t s = 0; s < strings; ++s) {
      if (in.Remaining() < kDiagramHeadSize) return false;
      in.ReadBytes(head, kDiagramHeadSize);
      if (!Skip(in, static_cast<int64_t>(GetI16(head + 73)) + 1)) return false;
      ++counted;
    }
  }
  return true;
}

bool WalkDiagramRecords(TReadContext& rc, const THeadVisitor& onHead) {
  TBinaryReader& in = rc.In;
  if (!WalkPicture(in)) return false;
  if (rc.Version < 4.07) return true;
  const int16_t records = in.ReadI16();
  if (in.Failed() || records < 0) return false;
  int32_t counted = 0;
  while (counted < records) {
    if (!WalkDiagramRecord(rc, counted, onHead)) return false;
  }
  return counted == records;
}

bool WalkObjectList(TReadContext& rc, int32_t depth) {
  TBinaryReader& in = rc.In;
  if (depth > kMaxNesting) return false;
  const int16_t count = in.ReadI16();
  if (in.Failed() || count < 0) return false;
  const size_t size = rc.Version >= 5.5 ? kObjectSize : kOldObjectSize;
  const bool groups = rc.Version > 6.12;
  bool records = false;
  int32_t counted = 0;
  while (counted < count) {
    if (records) {
      if (!WalkDiagramRecord(rc, counted, nullptr)) return false;
      continue;
    }
    if (in.Remaining() < size) return false;
    uint8_t object[kObjectSize] = {};
    in.ReadBytes(object, size);
    ++counted;
    if (object[0] == 4 && groups) {
      records = true;
      continue;
    }
    if (groups && size == kObjectSize && GetI32(object + 103) != 0 && !WalkObjectList(rc, depth + 1)) return false;
    if (object[0] == 3 || object[0] == 5) {
      const int32_t bytes = in.ReadI32();
      if (in.Failed()) return false;
      if (bytes > 0 && !Skip(in, bytes)) return false;
    }
  }
  return counted == count;
}

void KeepBytes(const TBinaryReader& in, size_t from, std::vector<uint8_t>& kept) {
  kept.assign(in.Data() + from, in.Data() + in.Position());
}

void WriteDiagramRecord(TBinaryWriter& out, uint8_t kind, int16_t window, const std::string& text,
                        uint8_t hidden) {
  uint8_t head[kDiagramHeadSize] = {};
  head[0] = kind;
  PutI16(head + 61, window);
  head[67] = hidden;
  PutI16(head + 73, static_cast<int16_t>(text.size()));
  out.WriteBytes(head, kDiagramHeadSize);
  out.WriteU8(static_cast<uint8_t>(text.size()));
  out.WriteBytes(text.data(), text.size());
}

// Visits each head of the kept diagram section's records.
void VisitKeptDiagramHeads(const THeadVisitor& onHead) {
  if (KeptDiagramSection.empty()) return;
  TBinaryReader in(true);
  in.Assign(KeptDiagramSection);
  TReadContext rc{in, 6.927, true, false, ""};
  WalkDiagramRecords(rc, onHead);
}

bool IsVariableItem(const uint8_t* head) {
  const int16_t marker = GetI16(head + 61);
  return (head[0] == 1 || head[0] == 2) && marker >= 0 && marker < 1000;
}

}  // namespace

std::vector<int16_t> KeptDiagramVariables() {
  std::vector<int16_t> variables;
  VisitKeptDiagramHeads([&](size_t at) {
    const uint8_t* head = &KeptDiagramSection[at];
    if (IsVariableItem(head)) variables.push_back(GetI16(head + 1));
  });
  return variables;
}

void WriteDiagramSections(TBinaryWriter& out, const std::vector<int16_t>* newNumbers) {
  if (!KeptDiagramSection.empty()) {
    std::vector<uint8_t> section = KeptDiagramSection;
    if (newNumbers) {
      const int32_t count = static_cast<int32_t>(newNumbers->size()) - 1;
      VisitKeptDiagramHeads([&](size_t at) {
        uint8_t* head = &section[at];
        if (!IsVariableItem(head)) return;
        const int16_t v = GetI16(head + 1);
        const int16_t renumbered = v >= 1 && v <= count ? (*newNumbers)[static_cast<size_t>(v)] : 0;
        if (renumbered < 1) head[0] = 0;  // a plain text item from now on
        PutI16(head + 1, renumbered);
      });
    }
    out.WriteBytes(section.data(), section.size());
  } else {
    // An empty diagram: no picture; its tool bar, Save and Load buttons and Help button.
    out.WriteI32(0);
    out.WriteI16(4);
    WriteDiagramRecord(out, 11, 0, "Calculate", 0);
    WriteDiagramRecord(out, 5, 0, "Save", 1);
    WriteDiagramRecord(out, 8, 0, "Load", 1);
    WriteDiagramRecord(out, 6, 0, std::string("Help") + '\x01', 1);
  }
  if (!KeptDiagramWindowsSection.empty()) {
    out.WriteBytes(KeptDiagramWindowsSection.data(), KeptDiagramWindowsSection.size());
    return;
  }
  // No diagram strings, and the Report window's empty text as the one object.
  out.WriteI32(1);
  out.WriteU8(0);
  out.WriteI16(1);
  uint8_t report[kObjectSize] = {};
  report[0] = 5;
  PutI16(report + 57, -999);
  const float scale = 1.0f;
  std::memcpy(report + 95, &scale, 4);
  out.WriteBytes(report, kObjectSize);
  out.WriteI32(0);
}

bool WalkDiagramSection(TReadContext& rc, bool keep) {
  const size_t from = rc.In.Position();
  if (!WalkDiagramRecords(rc, nullptr)) return false;
  if (keep) KeepBytes(rc.In, from, KeptDiagramSection);
  return true;
}

bool WalkDiagramWindowsSection(TReadContext& rc, bool keep) {
  TBinaryReader& in = rc.In;
  const size_t from = in.Position();
  if (rc.Version >= 4.42) {
    const int32_t size = in.ReadI32();
    if (in.Failed() || !Skip(in, size)) return false;
  }
  if (rc.Version >= 4.43 && !WalkObjectList(rc, 0)) return false;
  if (keep) KeepBytes(in, from, KeptDiagramWindowsSection);
  return true;
}

}  // namespace ombrel
