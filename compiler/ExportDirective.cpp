#include "compiler/ExportDirective.h"

#include <optional>
#include <string>
#include <vector>

#include "compiler/ArrayRangeItems.h"
#include "compiler/TextMatching.h"
#include "compiler/Directives.h"
#include "compiler/ImportDirective.h"
#include "compiler/SourceReader.h"
#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/QuotedText.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TableStoreLink.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"

namespace ombrel {

namespace {

// The clipboard takes at most this much text; more is dropped.
constexpr size_t kClipboardBuffer = 65000;
constexpr size_t kClipboardTextLimit = kClipboardBuffer - 2;
constexpr size_t kColumnTextCapacity = 30;
constexpr size_t kStringValueCapacity = 30;
constexpr Extended kNoValue = -999;
const TNumberFormat kExportFormat{fkExponential, 8};

const char* const kLookupFileFilter =
    "KUV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*";

// Main is the unit whose variables are exported; the one that was current is
// current again afterwards.
class TMainUnitScope {
 public:
  TMainUnitScope() : saved_(CurrentProgramUnit) { CurrentProgramUnit = MainProgramUnit(); }
  ~TMainUnitScope() { CurrentProgramUnit = saved_; }
  TMainUnitScope(const TMainUnitScope&) = delete;
  TMainUnitScope& operator=(const TMainUnitScope&) = delete;

 private:
  TProgramUnitRec* saved_;
};

// The text of a string variable of Main; nothing when it has no text.
std::optional<std::string> StringVariableText(const std::string& name) {
  const int32_t v = FindVariable(name);
  if (v <= 0) return std::nullopt;
  const TVariableRec& var = CurrentProgramUnit->Var(v);
  if (!var.IsString || var.Status == 0) return std::nullopt;
  return GetStringValue(static_cast<int32_t>(var.Value));
}

// A target or file named by the model: quoted, a string variable's text, or as written.
bool ResolveTarget(std::string& target, const char* directive) {
  if (IsQuotedText(target)) {
    target = StripOuterQuotes(target);
    return true;
  }
  if (!IsStringName(target)) return true;
  const std::optional<std::string> text = StringVariableText(target);
  if (!text) {
    RaiseError(kErrNotAFileName, target, directive);
    return false;
  }
  target = *text;
  return true;
}

std::string ExportValueText(const TVariableRec& v) {
  if (v.Status == 0) return NumberToText(kExportFormat, kNoValue);
  if (v.IsString) return "'" + CutTo(GetStringValue(static_cast<int32_t>(v.Value)), kStringValueCapacity - 2) + "'";
  return NumberToText(kExportFormat, v.Value);
}

// One column line of a text lookup file: the format letter and digit, the name
// and the units.
std::string ColumnLine(const TVariableRec& v) {
  const uint8_t kind = v.DisplayFormat.kind;
  const char letter = kind == fkFixed ? 'F' : (kind == fkAutomatic || kind == fkString) ? 'A' : 'E';
  const std::string digits = std::to_string(v.DisplayFormat.digits);
  std::string column = v.Name;
  if (!v.Units.empty()) column += " [" + v.Units + "]";
  return std::string(1, letter) + digits.substr(0, 1) + " " + CutTo(column, kColumnTextCapacity) + "\r\n";
}

// The lookup-file header of a new .TXT file: -1 (rows to be counted), minus
// the number of columns, then one column line each.
std::string TxtHeader(const std::vector<int32_t>& variables) {
  if (variables.empty()) return {};
  std::string header = "-1 -" + std::to_string(variables.size()) + "\r\n";
  for (int32_t v : variables) header += ColumnLine(CurrentProgramUnit->Var(v));
  return header;
}

void WriteToClipboard(const std::string& line, bool append) {
  std::string text;
  if (append) {
    text = Platform().ClipboardText();
    if (text.size() > kClipboardBuffer) {
      ShowAlert(GetMessageText(kErrOutOfMemory), akErrorOK, true);
      ErrorNumber = kErrCancelled;
      return;
    }
    if (!text.empty()) text += "\r\n";
  }
  text += line;
  CutInPlace(text, kClipboardTextLimit);
  Platform().SetClipboardText(text);
}

// A new file replaces the old one only once it is written whole; an append
// adds to the file in place. A failure has been reported when this returns.
void WriteToFile(const std::string& target, const std::string& bytes, bool append) {
  const std::optional<std::string> path =
      append ? ResolveWindowsPath(target, CurrentFolder()) : ResolveWindowsPathForWrite(target, CurrentFolder());
  if (!path) {
    FailIO(ioPathNotFound, false);
  } else {
    TBinaryWriter writer;
    writer.WriteBytes(bytes.data(), bytes.size());
    if (append ? writer.AppendTo(*path) : writer.Commit(*path)) return;
  }
  ErrorNumber = kErrCancelled;
}

// One export line; false when it failed.
bool ExportLine(const std::string& line, int32_t run) {
  std::vector<std::string> items;
  std::string rest = line;
  bool once = false;
  while (!Trim(rest).empty()) {
    std::string item = TakeFileItem(rest, rest);
    if (SameTextNoCase(item, "/T")) {
      once = true;
    } else if (!item.empty()) {
      items.push_back(item);
    }
  }
  // A /T line is written once, at the last run, as the first run writes it.
  if (once && run > 0 && run != TableLastRun) return true;
  bool append = false;
  if (!items.empty() && SameTextNoCase(items.front(), "/A")) {
    append = true;
    items.erase(items.begin());
  }
  if (items.empty()) return true;
  std::string target = items.front();
  if (!ResolveTarget(target, "$Export")) return false;
  const bool clipboard = SameTextNoCase(target, "CLIPBOARD");
  const std::string extension = UpperCase(FileExtension(target));
  if (!clipboard && extension != ".CSV" && extension != ".TXT") {
    RaiseError(kErrExportExtension);
    return false;
  }

  std::vector<int32_t> variables;
  for (size_t k = 1; k < items.size(); ++k) {
    for (const std::string& name : ItemNames(items[k])) {
      const int32_t v = FindVariable(name);
      if (v <= 0) {
        ClearError();
        RaiseError(kErrExportVariable, name);
        return false;
      }
      variables.push_back(v);
    }
    if (ErrorNumber != 0) return false;
  }
  std::string data;
  for (size_t k = 0; k < variables.size(); ++k) {
    if (k > 0) data += ArgumentSeparator;
    data += ExportValueText(CurrentProgramUnit->Var(variables[k]));
  }

  const bool laterRun = !once && run > 0 && run != TableFirstRun;
  const bool appending = (laterRun || append) && FileExistsOnPath(target);
  if (clipboard) {
    WriteToClipboard(data, appending);
  } else {
    std::string bytes = appending || extension != ".TXT" ? std::string() : TxtHeader(variables);
    WriteToFile(target, bytes + data + "\r\n", appending);
  }
  return ErrorNumber == 0;
}

std::string WithoutExtension(const std::string& name) {
  const std::string extension = FileExtension(name);
  return name.substr(0, name.size() - extension.size());
}

// "?" and a line number: the user names the file, and the name takes the "?"'s
// place in that line so that the next solve asks no more. False when cancelled.
bool ChooseSaveFile(const std::string& request, std::string& file) {
  TFileDialogRequest dialog;
  dialog.Title = "Save Lookup File";
  dialog.DefaultExtension = "LKT";
  dialog.Filter = kLookupFileFilter;
  dialog.Save = true;
  if (!DirectiveLinks.chooseFile || !DirectiveLinks.chooseFile(dialog, file)) return false;
  AddSearchFolderOf(file);
  int64_t line = 0;
  bool ok = false;
  TextToInteger(request.substr(1), line, ok);
  if (!ok) return true;
  CurrentLineNumber = static_cast<int32_t>(line);
  const std::string text = EquationsEditor().LineText(CurrentLineNumber - 1);
  const size_t at = text.find(" ?");
  if (at != std::string::npos && text.find("??") == std::string::npos)
    ReplaceEquationsLine(CurrentLineNumber - 1, text.substr(0, at) + " '" + file + "'" + text.substr(at + 2));
  return true;
}

}  // namespace

void ExportValues(int32_t run) {
  TMainUnitScope main;
  if (!CurrentProgramUnit) return;
  const std::vector<std::string> lines = ExportLines;
  for (const std::string& line : lines) {
    if (!ExportLine(line, run)) return;
  }
}

void SaveLookupTables() {
  if (!SaveLookupPending || !TableOfKindExists(tkLookup) || ErrorNumber != 0) return;
  TMainUnitScope main;
  TTableStoreLink& store = *TableStore();
  const std::vector<TSaveLookupRequest> requests = SaveLookupRequests;
  for (const TSaveLookupRequest& request : requests) {
    std::string file = request.File;
    if (!file.empty() && file[0] == '?') {
      if (!ChooseSaveFile(request.File, file)) return;
    } else if (IsStringName(file)) {
      const std::optional<std::string> text = StringVariableText(file);
      if (!text) {
        RaiseError(kErrNotAFileName, file, "$SaveLookup");
        return;
      }
      file = *text;
    }
    int32_t table = request.Table;
    if (table < 0) {
      const int32_t v = -table;
      if (!CurrentProgramUnit->HasVariable(v)) continue;
      const TVariableRec& var = CurrentProgramUnit->Var(v);
      if (!var.IsString || var.Status == 0) continue;
      table = TableIndexOfName(tkLookup, GetStringValue(static_cast<int32_t>(var.Value)));
      if (table < 0) continue;
    }
    store.ShowLookupTable(table);
    // A table saved under the name it was loaded from goes back to its own file.
    const std::string loaded = store.LookupSourceFile(table);
    std::string path = file;
    if (!loaded.empty() && SameTextNoCase(WithoutExtension(file), WithoutExtension(FileNamePart(loaded))) &&
        SameTextNoCase(FileExtension(file), FileExtension(loaded)))
      path = loaded;
    store.SaveLookupFile(path);
    if (ErrorNumber != 0) {
      // The store has reported its failure.
      ErrorNumber = kErrCancelled;
      return;
    }
  }
}

}  // namespace ombrel
