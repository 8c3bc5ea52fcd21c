#include "compiler/ImportDirective.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "compiler/ArrayRangeItems.h"
#include "compiler/TextMatching.h"
#include "compiler/DiagramInputs.h"
#include "compiler/Directives.h"
#include "compiler/SourceReader.h"
#include "core/BinaryIO.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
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

const char* const kOpenLookupFilter =
    "KUV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*";
const char* const kBrowseLookupFilter = "Text files (.TXT)|*.TXT|KUV Lookup files (.LKT)|*.LKT|all files(*.*)|*.*";

// The data an $IMPORT line reads, a line at a time.
struct TImportSource {
  std::vector<std::string> lines;
  size_t next = 0;         // the line taken when the current one is used up
  std::string current;     // what is left of the current data line
  std::string name;        // for messages
  bool clipboard = false;
};

bool OpenImportSource(std::string source, TImportSource& in) {
  const bool quoted = IsQuotedText(source);
  if (quoted) {
    source = StripOuterQuotes(source);
  } else if (!source.empty() && source.back() == '$') {
    TProgramUnitRec* saved = CurrentProgramUnit;
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = FindVariable(source);
    const TVariableRec* var = v > 0 ? &CurrentProgramUnit->Var(v) : nullptr;
    CurrentProgramUnit = saved;
    if (!var || !var->IsString || var->Status == 0) {
      ClearError();
      RaiseError(kErrNotAFileName, source, "$Import");
      return false;
    }
    source = GetStringValue(static_cast<int32_t>(var->Value));
  }
  if (SameTextNoCase(source, "CLIPBOARD")) {
    in.clipboard = true;
    in.name = "Clipboard";
    const std::string text = Platform().ClipboardText();
    in.lines = SplitTextLines(text);
    if (in.lines.empty()) {
      RaiseError(kErrNoClipboardText);
      return false;
    }
  } else {
    in.name = source;
    if (!FileExistsOnPath(source)) {
      RaiseError(kErrFileNotFound, source);
      return false;
    }
    const std::optional<std::string> path = ResolveWindowsPath(source, CurrentFolder());
    std::string bytes;
    TReadFailure failure = TReadFailure::NotFound;
    int32_t code = ioFileNotFound;
    if (!path || !ReadFileBytes(*path, bytes, failure, code)) {
      RaiseError(kErrUnexpectedRead, std::to_string(code), source);
      return false;
    }
    const std::optional<TTextFile> file = DecodeTextFile(bytes, source);
    if (!file) return false;
    in.lines = SplitTextLines(file->text);
  }
  in.current = in.lines.empty() ? std::string() : in.lines[0];
  in.next = 1;
  return true;
}

// The next value of the source into variable `name` of the current unit,
// which it fixes.
void ImportOneValue(TImportSource& in, const std::string& name) {
  if (in.current.empty()) {
    const bool more = in.next < in.lines.size();
    if (more) in.current = in.lines[in.next++];
    if (!more && in.clipboard && CompileOnlyMode) {
      ErrorNumber = kErrCancelled;
      return;
    }
    if (in.current.empty()) {
      RaiseError(kErrEndOfData, in.name);
      return;
    }
  }
  std::string word;
  SplitFirstWord(in.current, word);
  TProgramUnitRec& unit = *CurrentProgramUnit;
  int32_t v = FindVariable(name);
  if (v <= 0) {
    AddVariable(name);
    if (ErrorNumber != 0) return;
    v = unit.VariableCount();
  }
  MarkVariableUsed(v, name);
  RemoveFromVarOrder(v);
  TVariableRec& var = unit.Var(v);
  var.Status = -1;
  if (var.IsString) {
    var.Value = StoreStringValue(word);
    return;
  }
  Extended value = 0;
  int32_t position = 0;
  TextToExtended(word, value, position);
  if (word.empty() && position == 0) position = 1;
  if (position != 0) {
    RaiseError(kErrIllegalDataCharacter, std::to_string(position), word, in.name);
    return;
  }
  var.Value = value;
}

// The file part and the name part of $OPENLOOKUP's arguments, split at the
// first blank outside single quotes.
void SplitOpenLookupArgs(const std::string& args, std::string& file, std::string& name) {
  bool quoted = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == '\'') quoted = !quoted;
    if (args[i] == ' ' && !quoted) {
      file = args.substr(0, i);
      name = Trim(args.substr(i + 1));
      return;
    }
  }
  file = args;
  name.clear();
}

// "?": the user chooses the file, and its name takes the "?"'s place in the
// model so that the next compile asks no more. False when cancelled.
bool ChooseLookupFile(const std::string& directiveLine, std::string& file) {
  TFileDialogRequest dialog;
  dialog.Title = "Open Lookup File";
  dialog.DefaultExtension = "LKT";
  dialog.Filter = kOpenLookupFilter;
  if (!DirectiveLinks.chooseFile || !DirectiveLinks.chooseFile(dialog, file)) {
    ErrorNumber = kErrCancelled;
    return false;
  }
  AddSearchFolderOf(file);
  if (DiagramInputLine) {
    if (TDiagramInputSource* diagram = DiagramInputSource()) diagram->ReplaceListPlaceholder(directiveLine, file);
    return true;
  }
  const int32_t line = CurrentLineNumber - 1;
  const std::string text = EquationsEditor().LineText(line);
  const size_t at = text.find(" ?");
  if (at != std::string::npos && text.find("??") == std::string::npos)
    ReplaceEquationsLine(line, text.substr(0, at) + " " + file + " " + text.substr(at + 2));
  return true;
}

// The Lookup table already loaded from `file` when the file has not changed
// since; a table of a changed file is deleted. -1 when the file is to be read.
int32_t FindOpenLookupTable(TTableStoreLink& store, const std::string& file) {
  const std::optional<std::string> path = ResolveWindowsPath(file, CurrentFolder());
  const int32_t count = static_cast<int32_t>(store.TableNames(tkLookup).size());
  for (int32_t k = 0; k < count; ++k) {
    const std::string source = store.LookupSourceFile(k);
    if (source.empty() || !(SameTextNoCase(source, file) || (path && SameTextNoCase(source, *path)))) continue;
    if (store.LookupSourceDate(k) == GetFileDate(file)) return k;
    store.DeleteLookupTable(k);
    return -1;
  }
  return -1;
}

// Reads `file` into a new Lookup table, offering to browse for a file that is
// not found; the name of the table in `result`.
void ImportLookupFile(std::string file, std::string& result) {
  if (!FileExistsOnPath(file)) {
    SetMessageParam(1, file);
    if (ShowAlert(GetMessageText(kMsgBrowseForFile), akWarningYesNo, true) != mrYes) {
      ErrorNumber = kErrCancelled;
      return;
    }
    TFileDialogRequest dialog;
    dialog.Title = "Open Lookup File";
    dialog.Filter = kBrowseLookupFilter;
    dialog.FileName = file;
    std::string chosen;
    if (!DirectiveLinks.chooseFile || !DirectiveLinks.chooseFile(dialog, chosen)) {
      ErrorNumber = kErrCancelled;
      return;
    }
    ReplaceInEquationsText(file, chosen);
    file = chosen;
  }
  AddSearchFolderOf(file);
  TTableStoreLink* store = TableStore();
  const std::optional<std::string> path = ResolveWindowsPath(file, CurrentFolder());
  if (!store || !path || !store->OpenLookupFile(*path)) {
    if (ErrorNumber == 0) RaiseError(kErrLookupNotLoaded, file);
    return;
  }
  result = store->CurrentTableName(tkLookup);
}

}  // namespace

std::string TakeFileItem(const std::string& text, std::string& rest) {
  const std::string line = TrimLeft(text);
  if (!line.empty() && line[0] == '\'') {
    const size_t close = line.find('\'', 1);
    const size_t end = close == std::string::npos ? line.size() : close + 1;
    const std::string item = line.substr(0, end);
    rest = TrimLeft(line.substr(end));
    return item;
  }
  rest = line;
  return TakeItem(rest);
}

void ImportValues(const std::string& arguments) {
  std::string items;
  const std::string source = TakeFileItem(arguments, items);
  TImportSource in;
  if (!OpenImportSource(source, in)) return;
  while (ErrorNumber == 0) {
    const std::string item = TakeItem(items);
    if (item.empty()) break;
    for (const std::string& name : ItemNames(item)) {
      ImportOneValue(in, name);
      if (ErrorNumber != 0) return;
    }
  }
}

bool OpenLookupDirective(const std::string& directive) {
  if (CurrentFuncProc > 0) {
    RaiseError(kErrMainBodyOnly, "$OpenLookup");
    return false;
  }
  const std::string directiveLine = "$" + directive;
  const size_t blank = directive.find(' ');
  if (blank == std::string::npos) return true;
  std::string file, name;
  SplitOpenLookupArgs(TrimLeft(directive.substr(blank + 1)), file, name);
  if (!IsStringName(name)) name.clear();

  if (file == "?") {
    const TDiagramInputSource* diagram = DiagramInputSource();
    if (diagram && diagram->UpdatingInputs()) return true;
    if (!ChooseLookupFile(directiveLine, file)) return true;
  } else if (IsQuotedText(file)) {
    file = StripOuterQuotes(file);
  } else if (IsStringName(file)) {
    const int32_t v = FindOrAddVariable(file, -1, -1);
    if (ErrorNumber != 0) return true;
    const TVariableRec& var = CurrentProgramUnit->Var(v);
    file = var.IsString && var.Status < 0 ? GetStringValue(static_cast<int32_t>(var.Value)) : std::string();
  }

  std::string result;
  TTableStoreLink* store = TableStore();
  if (TableOfKindExists(tkLookup) && SameTextNoCase(store->CurrentTableName(tkLookup), file)) {
    result = store->CurrentTableName(tkLookup);
  } else if (!file.empty()) {
    const int32_t front = ActiveChildWindow;
    const int32_t open = TableOfKindExists(tkLookup) ? FindOpenLookupTable(*store, file) : -1;
    if (open >= 0) {
      result = store->TableNames(tkLookup)[static_cast<size_t>(open)];
    } else {
      ImportLookupFile(file, result);
    }
    if (TChildWindowLink* frame = ChildWindows(); frame && front != cwNone) frame->ShowAndFocus(front);
  }
  if (ErrorNumber != 0 || name.empty()) return true;
  TProgramUnitRec* saved = CurrentProgramUnit;
  CurrentProgramUnit = MainProgramUnit();
  int32_t v = FindVariable(name);
  if (v <= 0) {
    AddVariable(name);
    v = ErrorNumber == 0 ? CurrentProgramUnit->VariableCount() : 0;
  }
  if (v > 0) {
    MarkVariableUsed(v, name);
    RemoveFromVarOrder(v);
    TVariableRec& var = CurrentProgramUnit->Var(v);
    var.Value = StoreStringValue(result);
    var.Status = -1;
    var.IsString = 1;
  }
  CurrentProgramUnit = saved;
  return true;
}

}  // namespace ombrel
