#include "tables/ArraysTable.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/CharTables.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr int32_t kNewArrayPosition = 9999;
constexpr int32_t kNewArrayThreshold = 9900;
constexpr int32_t kMinKeptWidth = 20;
constexpr int32_t kMaxKeptWidth = 240;
constexpr int32_t kNoWindowLeft = 40;
constexpr int32_t kNoWindowTop = 20;

// Where the first index of an element's name ends: its "]" or separator.
size_t FirstIndexEnd(const std::string& name, size_t open) {
  for (size_t i = open + 1; i < name.size(); ++i) {
    if (name[i] == ']' || name[i] == ArgumentSeparator) return i;
  }
  return std::string::npos;
}

// An element shown in the Arrays table; `open` its "[". A variable the
// compiled model does not use (status 0), such as a name of a DUPLICATE
// loop's line as written, kept for the Formatted Equations, is none.
bool IsArrayElement(const TVariableRec& var, size_t& open) {
  open = var.Name.find('[');
  return open != std::string::npos && !var.Name.empty() && var.Name[0] != '@' && var.DisplayCode > 0 &&
         var.Status != 0;
}

int32_t FirstIndexOf(const std::string& name, size_t open) {
  const size_t end = FirstIndexEnd(name, open);
  const std::string digits = name.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
  int64_t n = 0;
  bool ok = false;
  TextToInteger(digits, n, ok);
  return ok && n >= -32766 && n <= 32766 ? static_cast<int32_t>(n) : 0;
}

std::string ColumnNameOf(const std::string& name, size_t open) {
  const size_t end = FirstIndexEnd(name, open);
  return name.substr(0, open + 1) + "i" + (end == std::string::npos ? std::string() : name.substr(end));
}

}  // namespace

bool CompareArraysColumns(const TArraysColumnEntry& a, const TArraysColumnEntry& b) {
  if (a.Position > kNewArrayThreshold && b.Position > kNewArrayThreshold) return a.Name < b.Name;
  return a.Position < b.Position;
}

void FindOldArraysColumn(const std::string& name, int32_t v, TColumnFormat& format, int32_t& width, int32_t& colour,
                         int32_t& position) {
  const TProgramUnitRec* main = MainProgramUnit();
  if (main && main->HasVariable(v)) format = main->Var(v).DisplayFormat;
  if (TTableWindow* old = TableWindow(tkArrays)) {
    width = kDefaultColumnWidth;
    position = 0;
    const std::string upper = UpperCase(name);
    int32_t count = 0;
    bool found = false;
    for (const auto& column : old->Columns()) {
      ++count;
      std::string header = UpperCase(column->Header);
      const size_t close = header.find(']');
      if (close != std::string::npos) header.resize(close + 1);
      if (header != upper) continue;
      format = column->Format;
      colour = column->Colour;
      width = column->Width;
      position = count;
      found = true;
      break;
    }
    if (!found) position = kNewArrayPosition;
  }
  if (name.find("$[") != std::string::npos) format.kind = fkString;
}

int32_t ArraysColumnOfVariable(int32_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  const TTableWindow* window = TableWindow(tkArrays);
  if (!main || !main->HasVariable(v) || !window) return 1;
  std::string name = main->Var(v).Name;
  const size_t open = name.find('[');
  if (open != std::string::npos) {
    const size_t end = FirstIndexEnd(name, open);
    name.erase(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
  }
  name = UpperCase(name);
  for (const auto& column : const_cast<TTableWindow*>(window)->Columns()) {
    std::string header = GetColumnName(column.get());
    const size_t bracket = header.find('[');
    if (bracket != std::string::npos && bracket + 1 < header.size()) header.erase(bracket + 1, 1);
    if (UpperCase(header) == name) return column->Number;
  }
  return 1;
}

void FillArraysValues() {
  TTableWindow* window = TableWindow(tkArrays);
  TProgramUnitRec* main = MainProgramUnit();
  if (!window || !main) return;
  for (int32_t v = 1; v <= main->VariableCount(); ++v) {
    TVariableRec& var = main->Var(v);
    if (var.ArraysColumn <= 0) continue;
    const int32_t row = var.ArraysRow - ArraysFirstIndex + 1;
    const int32_t column = ArraysColumnOfVariable(v);
    main->Var(v).ArraysColumn = static_cast<int16_t>(column);
    window->SetmyCell(kShownTable, tkArrays, main->Var(v).Value, row, column, 0);
  }
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkArrays);
}

void FillArraysTable(bool show) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  int32_t left = kNoWindowLeft, top = kNoWindowTop, width = 0, height = 0;
  if (const TTableWindow* old = TableWindow(tkArrays)) {
    left = old->Left;
    top = old->Top;
    width = old->Width;
    height = old->Height;
    ModelSaved = false;
  }
  int32_t smallest = 32766, largest = -32766;
  std::vector<TArraysColumnEntry> entries;
  std::unordered_map<std::string, size_t> byName;
  for (int32_t v = 1; v <= main->VariableCount(); ++v) {
    TVariableRec& var = main->Var(v);
    size_t open = 0;
    if (!IsArrayElement(var, open)) {
      var.ArraysColumn = 0;
      continue;
    }
    if (var.ArraysRow == kNotInArraysTable) var.ArraysRow = static_cast<int16_t>(FirstIndexOf(var.Name, open));
    smallest = std::min<int32_t>(smallest, var.ArraysRow);
    largest = std::max<int32_t>(largest, var.ArraysRow);
    const std::string name = ColumnNameOf(var.Name, open);
    const auto [it, added] = byName.try_emplace(UpperCase(name), entries.size());
    if (!added) {
      var.ArraysColumn = static_cast<int16_t>(entries[it->second].Position);
      continue;
    }
    TArraysColumnEntry entry;
    entry.Name = CutTo(name, kNameCapacity);
    entry.Units = var.Units;
    entry.Variable = v;
    // Counted with the new entry, so that no element of the first array has
    // Arrays column 0, which means none.
    entry.Position = static_cast<int32_t>(entries.size() + 1);
    entry.Format = var.DisplayFormat;
    FindOldArraysColumn(entry.Name, v, entry.Format, entry.Width, entry.Colour, entry.Position);
    main->Var(v).ArraysColumn = static_cast<int16_t>(entry.Position);
    entries.push_back(std::move(entry));
  }
  DestroyTableWindow(tkArrays);
  ArraysFirstIndex = smallest;
  if (entries.empty()) return;

  std::stable_sort(entries.begin(), entries.end(), CompareArraysColumns);
  NewTableWindowKind = tkArrays;
  TableRows[tkArrays] = largest - smallest + 1;
  TableCols[tkArrays] = static_cast<int32_t>(entries.size());
  TTableWindow* window = CreateTableWindow();
  if (!window) return;
  TColumnList& columns = window->Columns();
  for (size_t i = 0; i < entries.size() && i < columns.size(); ++i) {
    const TArraysColumnEntry& entry = entries[i];
    TColumnRec& column = *columns[i];
    column.Header = CutTo(entry.Units.empty() ? entry.Name : entry.Name + "\r[" + entry.Units + "]", kNameCapacity);
    column.Variable = static_cast<int32_t>(i + 1);
    column.Colour = entry.Colour;
    column.Format = entry.Format;
    column.IsString = entry.Format.kind == fkString ? 1 : 0;
    column.Number = static_cast<int32_t>(i + 1);
    column.Width = entry.Width < kMinKeptWidth || entry.Width > kMaxKeptWidth ? kDefaultColumnWidth : entry.Width;
  }
  FillArraysValues();
  ModelSaved = false;
  window->Shown = false;
  window->Left = left;
  window->Top = top;
  window->Width = width;
  window->Height = height;
  if (show && Preferences.UseArraysWindow != 0) {
    window->Shown = true;
    ActiveChildWindow = cwArrays;
    if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwArrays);
    std::string file;
    bool append = false;
    if (MacroRecording && AskSaveAppend && AskSaveAppend("Save Arrays Table Results in File", file, append))
      AppendMacroLine("SaveArrays " + file + (append ? "  /APPEND" : ""));
  }
}

}  // namespace ombrel
