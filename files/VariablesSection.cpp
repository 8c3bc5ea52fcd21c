// The variables and windows sections, declared in files/ModelSections.h, and
// the stored windows' show order of files/ModelFileState.h.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "plots/PlotWindow.h"
#include "core/VariableIndex.h"
#include "files/ByteImage.h"
#include "files/DiagramSections.h"
#include "files/ModelFileState.h"
#include "files/ModelSections.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

int16_t Renumbered(int16_t reference, const std::vector<int16_t>* newNumbers) {
  if (!newNumbers || reference < 1 || static_cast<size_t>(reference) >= newNumbers->size()) return reference;
  return (*newNumbers)[static_cast<size_t>(reference)];
}

void StoreVariable(const TVariableRec& v, const std::vector<int16_t>* newNumbers, uint8_t* r) {
  std::memset(r, 0, kStoredVariableSize);
  PutShort(r, v.Name, kNameCapacity);
  ExtendedToBytes(v.Value, r + 31);
  ExtendedToBytes(v.Guess, r + 41);
  ExtendedToBytes(v.Lower, r + 51);
  ExtendedToBytes(v.Upper, r + 61);
  r[71] = v.DiagramInput;
  PutI16(r + 72, v.Status);
  r[74] = v.DisplayFormat.kind;
  PutI16(r + 75, v.DisplayFormat.digits);
  PutShort(r + 77, v.AutoUnits ? std::string() : v.Units, kNameCapacity);
  PutI16(r + 108, Renumbered(v.GuessVar, newNumbers));
  PutI16(r + 110, Renumbered(v.LowerVar, newNumbers));
  PutI16(r + 112, Renumbered(v.UpperVar, newNumbers));
  PutI16(r + 114, v.KeyOrder);
  PutI16(r + 116, v.ArraysRow);
  PutI16(r + 118, v.ArraysColumn);
  PutI16(r + 120, v.DisplayCode);
}

// The index separator of two-dimensional array names follows the decimal
// separator: "," with a point, ";" with a comma.
void ConvertNameSeparators(std::string& name) {
  if (SourceDecimalSeparator == DecimalSeparator) return;
  const char from = DecimalSeparator == ',' ? ',' : ';';
  const char to = DecimalSeparator == ',' ? ';' : ',';
  for (char& c : name) {
    if (c == from) c = to;
  }
}

bool IsStoredStringName(const std::string& name, bool complexUnit) {
  return (!name.empty() && name.back() == '$') || name.find("$[") != std::string::npos ||
         (complexUnit && name.find("$_r") != std::string::npos);
}

constexpr Extended kOldInfinity = 9E98L;

}  // namespace

std::vector<int16_t> PurgeNumbering(const TProgramUnitRec& unit) {
  const int32_t count = unit.VariableCount();
  std::vector<uint8_t> keep(static_cast<size_t>(count) + 1, 0);
  for (int32_t v = 1; v <= count; ++v) keep[static_cast<size_t>(v)] = unit.Var(v).Status != 0;
  auto mark = [&](int32_t v) {
    if (v >= 1 && v <= count) keep[static_cast<size_t>(v)] = 1;
  };
  if (TableWindow(tkParametric)) {
    if (const TTableList* tables = TableLists[tkParametric].get()) {
      for (const auto& table : *tables) {
        for (const auto& column : table->ColumnList) mark(column->Variable);
      }
    }
    // The current table's columns live in the window while it is shown.
    for (const auto& column : TableWindow(tkParametric)->Columns()) mark(column->Variable);
  }
  for (int16_t v : MarkDiagramVariables()) mark(v);
  std::vector<int16_t> numbers(static_cast<size_t>(count) + 1, 0);
  int16_t next = 0;
  for (int32_t v = 1; v <= count; ++v) {
    if (keep[static_cast<size_t>(v)]) numbers[static_cast<size_t>(v)] = ++next;
  }
  return numbers;
}

void WriteVariablesSection(TBinaryWriter& out, const TProgramUnitRec& unit,
                           const std::vector<int16_t>* newNumbers) {
  const int32_t count = unit.VariableCount();
  int16_t written = 0;
  for (int32_t v = 1; v <= count; ++v) {
    if (!newNumbers || (*newNumbers)[static_cast<size_t>(v)] != 0) ++written;
  }
  out.WriteI16(written);
  uint8_t record[kStoredVariableSize];
  for (int32_t v = 1; v <= count; ++v) {
    if (newNumbers && (*newNumbers)[static_cast<size_t>(v)] == 0) continue;
    StoreVariable(unit.Var(v), newNumbers, record);
    out.WriteBytes(record, kStoredVariableSize);
  }
}

bool ReadVariablesSection(TReadContext& rc, TProgramUnitRec& unit) {
  TBinaryReader& in = rc.In;
  const int16_t count = in.ReadI16();
  if (in.Failed() || count < 0) return false;
  if (count > kMaxVariables) {
    RaiseError(kMsgTooManyStoredVariables, std::to_string(count));
    return false;
  }
  const size_t size = rc.Version < 3.2 ? kOldStoredVariableSize : kStoredVariableSize;
  if (in.Remaining() < size * static_cast<size_t>(count)) return false;
  const bool over = count == unit.VariableCount();
  if (!over) {
    ClearVariables(unit);
    unit.Variables.resize(static_cast<size_t>(count));
  } else {
    ClearVarHash(unit);
  }
  if (VariableComments.size() <= static_cast<size_t>(count)) VariableComments.resize(static_cast<size_t>(count) + 1);
  uint8_t r[kStoredVariableSize] = {};
  for (int16_t i = 1; i <= count; ++i) {
    in.ReadBytes(r, size);
    if (size == kOldStoredVariableSize) {
      PutI16(r + 116, kNotInArraysTable);
      PutI16(r + 118, 0);
      PutI16(r + 120, 1);
    }
    TVariableRec& v = unit.Var(i);
    const int16_t heldStatus = v.Status;
    v = TVariableRec{};
    v.Name = GetShort(r, kNameCapacity);
    ConvertNameSeparators(v.Name);
    v.UpperName = UpperCase(v.Name);
    v.Value = ExtendedOfBytes(r + 31);
    v.Guess = ExtendedOfBytes(r + 41);
    v.Lower = ExtendedOfBytes(r + 51);
    v.Upper = ExtendedOfBytes(r + 61);
    v.DiagramInput = r[71];
    v.Status = over ? heldStatus : GetI16(r + 72);
    v.DisplayFormat.kind = r[74];
    v.DisplayFormat.digits = GetI16(r + 75);
    v.Units = GetShort(r + 77, kNameCapacity);
    v.GuessVar = GetI16(r + 108);
    v.LowerVar = GetI16(r + 110);
    v.UpperVar = GetI16(r + 112);
    v.KeyOrder = rc.Version < 6.89 ? 0 : GetI16(r + 114);
    v.ArraysRow = kNotInArraysTable;
    v.ArraysColumn = GetI16(r + 118);
    v.DisplayCode = rc.Version < 3.34 ? 1 : GetI16(r + 120);
    if (v.Name.empty()) return false;
    const int32_t slot = FindVarHashSlot(unit, v.UpperName);
    if (slot <= 0 || unit.NameHash[static_cast<size_t>(slot)] > 0) return false;  // hash full, or a name twice
    SetVarHashEntry(unit, slot, i);
    if (IsStoredStringName(v.Name, unit.ComplexMode != 0)) {
      v.Value = 1;
      v.Guess = 1;
      v.DisplayFormat.kind = fkString;
      v.IsString = 1;
    }
    for (int16_t* reference : {&v.GuessVar, &v.LowerVar, &v.UpperVar}) {
      if (*reference < 1 || *reference > count) *reference = 0;
    }
    if (rc.Version < 4.72) {
      if (v.Upper >= kOldInfinity) v.Upper = InfinityValue;
      if (v.Lower <= -kOldInfinity) v.Lower = -InfinityValue;
    }
    v.SavedValue = v.Value;
  }
  return !in.Failed();
}

namespace {

// The frame's border and caption above a child window's client area, which
// the stored screen rectangle counts and the placing takes off again.
constexpr int16_t kStoredLeftOffset = 4, kStoredTopOffset = 42;

int16_t Cut16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The record of a window that exists takes its place and stacking as they are now.
void TakeLiveWindow(int32_t kind, TStoredWindowRec& w) {
  const TChildWindowLink* frame = ChildWindows();
  if (!frame) return;
  if (!frame->Exists(kind)) {
    w = TStoredWindowRec{};
    return;
  }
  TChildWindowLink::TPlace place;
  if (!frame->Place(kind, place)) return;
  w.Held = true;
  w.Left = Cut16(place.Left + kStoredLeftOffset);
  w.Top = Cut16(place.Top + kStoredTopOffset);
  w.Right = Cut16(place.Left + kStoredLeftOffset + place.Width);
  w.Bottom = Cut16(place.Top + kStoredTopOffset + place.Height);
  w.Shown = frame->Shown(kind) ? 1 : 0;
  w.StackPosition = static_cast<int16_t>(w.Shown ? frame->StackPosition(kind) : 0);
}

// A stored rectangle over 50 pixels each way places its window; smaller ones leave it.
void PlaceLiveWindow(TChildWindowLink& frame, int32_t kind, const TStoredWindowRec& w) {
  if (!w.Held || w.Right - w.Left <= 50 || w.Bottom - w.Top <= 50) return;
  TChildWindowLink::TPlace place;
  if (!frame.Place(kind, place)) return;
  place.Left = std::max(0, w.Left - kStoredLeftOffset);
  place.Top = std::max(0, w.Top - kStoredTopOffset);
  place.Width = w.Right - w.Left;
  place.Height = w.Bottom - w.Top;
  frame.SetPlace(kind, place);
}

// The Parametric window's run range within the runs of the Parametric table,
// as a read leaves it; the write stores the same, so that a model reads back
// to the bytes it was saved as.
void KeepRunRangeWithinTable(int16_t& first, int16_t& last) {
  const TTableWindow* parametric = TableWindow(tkParametric);
  const int16_t runs = parametric ? static_cast<int16_t>(std::max(0, TableRows[tkParametric])) : 0;
  if (first < 1 || first > runs) first = 1;
  if (last < first || last > runs) last = runs;
}

}  // namespace

void WriteWindowsSection(TBinaryWriter& out, bool oldLayout) {
  const int32_t plots = oldLayout ? static_cast<int32_t>(PlotList.size()) : 1;
  out.WriteI16(static_cast<int16_t>(8 + plots));
  for (int32_t record = 1; record <= 8 + plots; ++record) {
    const int32_t kind = std::min(record, static_cast<int32_t>(cwPlot));
    TStoredWindowRec w = StoredWindows[static_cast<size_t>(kind)];
    if (!w.Held) w = TStoredWindowRec{};
    if (!oldLayout) TakeLiveWindow(kind, w);
    // The result windows are never reopened by a read: Solution and Formatted
    // Equations are stored closed, Residuals too unless the model is solved.
    if (kind == cwSolution || kind == cwFormatted || (kind == cwResiduals && !SolutionValid)) w.Shown = 0;
    if (kind == cwResiduals || (kind == cwSolution && !SolutionValid)) w.StackPosition = 0;
    if (kind == cwParametric) KeepRunRangeWithinTable(w.WordA, w.WordB);
    // That version had a window for each plot, placed where the Plot window is.
    if (oldLayout && kind == cwPlot) {
      const TPlotSettingsRec& s = PlotList[static_cast<size_t>(record - cwPlot)]->Settings;
      if (s.WindowWidth > 0) w.Right = static_cast<int16_t>(w.Left + s.WindowWidth);
      if (s.WindowHeight > 0) w.Bottom = static_cast<int16_t>(w.Top + s.WindowHeight);
      w.Flags = 0;
    }
    out.WriteI16(w.Left);
    out.WriteI16(w.Top);
    out.WriteI16(w.Right);
    out.WriteI16(w.Bottom);
    out.WriteU8(w.Shown);
    out.WriteI16(w.WordA);
    out.WriteI16(w.WordB);
    out.WriteI16(w.StackPosition);
    out.WriteI16(w.Reserved);
    out.WriteI16(w.Flags);
  }
  int16_t active = StoredActiveWindow;
  if (const TChildWindowLink* frame = ChildWindows(); frame && !oldLayout) {
    const int32_t front = frame->ActiveSlot();
    active = static_cast<int16_t>(front >= 1 && front <= cwReport ? front : 1);
    if (frame->Maximized(active)) active = static_cast<int16_t>(-active);
  }
  const int16_t magnitude = active < 0 ? static_cast<int16_t>(-active) : active;
  if (magnitude != 12 && (magnitude < 1 || magnitude > 9)) active = 1;
  if (magnitude == cwPlot && PlotList.empty()) active = 1;  // no plots
  // Its reader takes 9 to 19 for plot windows: the Report window is not among them.
  if (oldLayout && magnitude == cwReport) active = 1;
  out.WriteI16(active);
}

bool ReadWindowsSection(TReadContext& rc) {
  TBinaryReader& in = rc.In;
  int32_t count;
  if (rc.Version < 3.2) count = 18;
  else if (rc.Version < 3.9) count = 9;
  else count = in.ReadI16();
  if (in.Failed() || count < 0 || in.Remaining() < kWindowRecordSize * static_cast<size_t>(count) + 2) return false;
  for (int32_t i = 1; i <= count; ++i) {
    TStoredWindowRec w;
    w.Left = in.ReadI16();
    w.Top = in.ReadI16();
    w.Right = in.ReadI16();
    w.Bottom = in.ReadI16();
    w.Shown = in.ReadU8();
    w.WordA = in.ReadI16();
    w.WordB = in.ReadI16();
    w.StackPosition = in.ReadI16();
    w.Reserved = in.ReadI16();
    w.Flags = in.ReadI16();
    w.Held = true;
    if (i == cwParametric) {
      // The run range, checked against the runs of the Parametric table read before.
      if (rc.Version >= 5.155) {
        KeepRunRangeWithinTable(w.WordA, w.WordB);
        if (rc.Version < 6.745) w.Flags |= kStopIfError;
      } else {
        w.WordA = w.Flags;
        w.WordB = -1;  // the whole table
        KeepRunRangeWithinTable(w.WordA, w.WordB);
        w.Flags = kUseDiagramInput | kStopIfError;
      }
    }
    if (rc.Version < 6.086 && w.Shown) w.StackPosition = 2;
    if (rc.Version < 6.086 && i == cwEquations) w.StackPosition = 1;
    // Records past kind 9 belonged to the plot windows of old files.
    if (i <= 9) StoredWindows[static_cast<size_t>(i)] = w;
  }
  StoredActiveWindow = in.ReadI16();
  if (rc.Version < 5.507 && StoredActiveWindow >= 9 && StoredActiveWindow <= 19) StoredActiveWindow = cwPlot;
  // A maximised window is shown last, so that it ends in front.
  const int16_t active = StoredActiveWindow < 0 ? static_cast<int16_t>(-StoredActiveWindow) : StoredActiveWindow;
  if (StoredActiveWindow < 0 && active >= 1 && active <= 9) StoredWindows[static_cast<size_t>(active)].StackPosition = 1;
  return !in.Failed();
}

std::vector<int32_t> StoredWindowShowOrder() {
  std::array<int16_t, 10> stack{};
  for (int32_t kind = 1; kind <= 9; ++kind) {
    const TStoredWindowRec& w = StoredWindows[static_cast<size_t>(kind)];
    // The Solution and Residuals windows are never reopened by a read.
    if (w.Held && kind != cwSolution && kind != cwResiduals) stack[static_cast<size_t>(kind)] = w.StackPosition;
  }
  std::vector<int32_t> order;
  for (;;) {
    int32_t next = 0;
    for (int32_t kind = 1; kind <= 9; ++kind) {
      if (stack[static_cast<size_t>(kind)] > 0 && (next == 0 || stack[static_cast<size_t>(kind)] > stack[static_cast<size_t>(next)]))
        next = kind;
    }
    if (next == 0) return order;
    stack[static_cast<size_t>(next)] = 0;
    order.push_back(next);
  }
}

void RestoreStoredWindows() {
  TChildWindowLink* frame = ChildWindows();
  if (frame) {
    for (int32_t kind = 1; kind <= 9; ++kind) PlaceLiveWindow(*frame, kind, StoredWindows[static_cast<size_t>(kind)]);
  }
  for (int32_t kind : StoredWindowShowOrder()) {
    if (kind == cwPlot) {
      if (PlotList.empty()) continue;
      TPlotWindow& plots = PlotWindow();
      const int16_t tab = StoredWindows[cwPlot].Flags;
      if (tab >= 1 && tab <= static_cast<int32_t>(PlotList.size())) plots.SelectTab(tab - 1);
      plots.Show();
      if (frame && frame->Exists(cwPlot)) frame->ShowAndFocus(cwPlot);
    } else if (frame && frame->Exists(kind)) {
      // Shown and brought forward in turn, so that the window stored in front ends there.
      frame->ShowAndFocus(kind);
    }
  }
}

}  // namespace ombrel
