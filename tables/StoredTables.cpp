/*
 * Moves a table between its window and a file. Storing writes the model's name, the window
 * placement and one table block. Retrieving goes in stages: the bytes are parsed into a separate
 * record, the user is asked when the model names differ, and only then is a new tab built and its
 * columns tied to Main's variables. The text export formats its own cells but shares the binary
 * writer, which collects the output before committing it to the resolved path. Failures are
 * carried in ErrorNumber, which several steps test before going on.
 */
#include "tables/StoredTables.h"

#include <cmath>
#include <optional>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/NumberText.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "platform/PathResolver.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr size_t kVersionCapacity = 15;
constexpr size_t kModelNameCapacity = 255;
constexpr int kReservedWords = 10;
constexpr int kCellFieldWidth = 14;
constexpr size_t kHeaderCapacity = 30;

// Used both when storing and when comparing, so a model with the same file name in another folder,
// or in other letter case, counts as the same model.
std::string StoredModelName(const std::string& modelFileName) { return UpperCase(FileNamePart(modelFileName)); }

// Main gets the variables a stored table's columns name; a column keeps its
// placeholder when its name names nothing.
void BindColumnsByName(TTableWindow& window) {
  TProgramUnitRec* main = MainProgramUnit();
  for (const auto& column : window.Columns()) {
    const std::string name = GetColumnName(column.get());
    // A column whose placeholder variable already has the right name needs no rebinding; the
    // comparison ignores case.
    if (name.empty() || SameTextNoCase(name, main->Var(column->Variable).Name)) continue;
    int32_t v = FindVariable(name);
    if (v == 0) {
      AddVariable(name);
      if (ErrorNumber != 0) return;
      // A new variable is taken to be the last one of Main, so nothing else may add variables
      // between AddVariable and this count.
      v = main->VariableCount();
    }
    const TVariableRec& var = main->Var(v);
    // Format and string flag must follow the variable, because CellEntry chooses between number
    // and text by these two fields.
    column->Variable = v;
    column->Format = var.DisplayFormat;
    column->IsString = var.IsString;
    const size_t c = static_cast<size_t>(column->Number);
    // This array repeats the column's variable by column number and has to agree with
    // column->Variable; a column numbered beyond its end is not recorded here.
    if (c < ParametricColumnVars.size()) ParametricColumnVars[c] = static_cast<int16_t>(v);
  }
}

// The block of another model as a new Parametric tab: its columns first take
// Main's variables 1..C (placeholders "!n" where Main has fewer), then the
// variables of their names.
TTableWindow* ApplyStoredBlock(TTableBlockImage image) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return nullptr;
  TProgramUnitRec* const unit = CurrentProgramUnit;
  // Variables must be added to Main even when another unit is current. The previous unit is put
  // back below on success and on failure alike, so no return may be placed in between.
  CurrentProgramUnit = main;
  // With 3 variables in Main and 5 stored columns this adds "!4" and "!5". It stops at the first
  // error, and the block is then not applied.
  while (ErrorNumber == 0 && main->VariableCount() < image.Columns) {
    AddVariable("!" + std::to_string(main->VariableCount() + 1));
  }
  TTableWindow* window = nullptr;
  if (ErrorNumber == 0) {
    // The stored numbers belong to the writing model and could point at unrelated variables here,
    // so they are replaced by 1, 2, 3 and so on until the names are bound.
    for (size_t c = 0; c < image.ColumnVariables.size(); ++c) image.ColumnVariables[c] = static_cast<int16_t>(c + 1);
    window = ApplyTableBlockImage(image, kParametricWindow);
    if (window) BindColumnsByName(*window);
  }
  CurrentProgramUnit = unit;
  return window;
}

// A string cell holds the number of its text as a floating value: 3 gives the third string value.
// A column counts as text if either its string flag or its format says so.
std::string CellEntry(const TColumnRec& column, int32_t run) {
  const Extended value = column.Cell(run);
  if (column.IsString == 0 && column.Format.kind != fkString) return ScientificField(value, kCellFieldWidth);
  // A cell naming no string (an empty one among them) is an empty entry.
  if (!(std::fabs(value) < 2147483647.0L)) return std::string();
  // The range test above comes first so that the rounding and the cast to 32 bits cannot overflow;
  // written as a negated comparison, it also turns away NaN.
  const int64_t index = std::llround(value);
  if (index < 1 || index > StringValueCount()) return std::string();
  return GetStringValue(static_cast<int32_t>(index));
}

}  // namespace

bool StoreTable(const std::string& path, const std::string& modelFileName) {
  TTableWindow* window = TableWindow(tkParametric);
  if (!window) return false;
  const std::optional<std::string> target = ResolveWindowsPathForWrite(path, CurrentFolder());
  if (!target) {
    FailIO(ioPathNotFound, false);
    return false;
  }
  TBinaryWriter out;
  out.WriteShortString(ProgramVersion, kVersionCapacity);
  out.WriteShortString(StoredModelName(modelFileName), kModelNameCapacity);
  out.WriteI32(window->Top);
  out.WriteI32(window->Left);
  out.WriteI32(window->Width);
  out.WriteI32(window->Height);
  // The target has not been written at this point, so leaving here drops just the collected bytes.
  if (!WriteTableBlock(out, kParametricWindow)) {
    ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return false;
  }
  for (int i = 0; i < kReservedWords; ++i) out.WriteI32(0);
  return out.Commit(*target);
}

bool ParseStoredTable(const std::vector<uint8_t>& bytes, const std::string& fileName, TStoredTableFile& file) {
  file = TStoredTableFile{};
  TBinaryReader in;
  in.Assign(bytes);
  file.VersionText = in.ReadShortString(kVersionCapacity);
  if (in.Failed()) return false;
  int32_t position = 0;
  TextToExtended(file.VersionText, file.Version, position);
  // A nonzero position marks the character where the conversion stopped. The version has to be a
  // number because the block reader below is given it.
  if (position != 0) {
    RaiseError(kErrIllegalDataCharacter, std::to_string(position), file.VersionText, fileName);
    return false;
  }
  file.ModelName = in.ReadShortString(kModelNameCapacity);
  file.Top = in.ReadI32();
  file.Left = in.ReadI32();
  file.Width = in.ReadI32();
  file.Height = in.ReadI32();
  if (in.Failed()) return false;
  return ReadTableBlockImage(in, kStoredParametricBlock, file.Version, file.Block);
}

std::string StoredTableName(const std::string& path) {
  std::string name = FileNamePart(path);
  // The search runs on an upper-cased copy but cuts the original, which keeps its letter case:
  // "Runs.par.bak" becomes "Runs".
  const size_t at = UpperCase(name).find(".PAR");
  if (at != std::string::npos) name.resize(at);
  return name;
}

bool RetrieveParametricTable(const std::string& path, const std::string& modelFileName) {
  ClearError();
  TBinaryReader in;
  if (!in.Open(WindowsPathForReading(path, CurrentFolder()))) return false;
  TStoredTableFile file;
  if (!ParseStoredTable(std::vector<uint8_t>(in.Data(), in.Data() + in.Size()), path, file)) {
    // Only the bad version text gets an alert here; other parse failures just return false.
    if (ErrorNumber == kErrIllegalDataCharacter) ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return false;
  }
  ModelSaved = false;
  if (UpperCase(file.ModelName) != StoredModelName(modelFileName) &&
      ShowAlert(GetMessageText(kMsgStoredTableOtherModel), akWarningYesNo, false) != mrYes) {
    // Answering No is reported as a cancel, which lets a caller tell it from a read failure.
    ErrorNumber = kErrCancelled;
    return false;
  }
  // A stored table without columns counts as retrieved, but no tab is made for it.
  if (file.Block.Columns == 0) return true;
  TTableWindow* window = ApplyStoredBlock(std::move(file.Block));
  if (!window) {
    if (ErrorNumber != 0) ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return false;
  }
  // The placement comes from the file and not from the block, so it is set after the window
  // exists.
  window->Left = file.Left;
  window->Top = file.Top;
  window->Width = file.Width;
  window->Height = file.Height;
  window->PlaceAgain = true;
  window->Name = StoredTableName(path);
  window->TableFileName = window->Name;
  window->MultipleTableRefresh();
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkParametric);
  return true;
}

std::string TableFileText(int32_t kind, char separator) {
  TTableWindow* window = TableWindow(kind);
  if (!window) return std::string();
  const TColumnList& columns = window->Columns();
  std::string text;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) text += separator;
    // The cut comes before the carriage return is taken out, so a long header containing one ends
    // up with 29 characters instead of 30.
    std::string header = CutTo(columns[c]->Header, kHeaderCapacity);
    if (const size_t cr = header.find('\r'); cr != std::string::npos) header.erase(cr, 1);
    text += header;
  }
  text += "\r\n";
  const int32_t runs = TableRows[static_cast<size_t>(kind)];
  for (int32_t run = 1; run <= runs; ++run) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += separator;
      text += CellEntry(*columns[c], run);
    }
    text += "\r\n";
  }
  return text;
}

bool SaveTable(int32_t kind, const std::string& path, bool append) {
  if (!TableWindow(kind)) return false;
  const char separator = UpperCase(path).find(".CSV") != std::string::npos ? ArgumentSeparator : '\t';
  const std::optional<std::string> target = ResolveWindowsPathForWrite(path, CurrentFolder());
  if (!target) {
    FailIO(ioPathNotFound, false);
    return false;
  }
  TBinaryWriter out;
  if (append && FileExistsOnPath(path)) {
    // The old lines and the new go into the file in one replace.
    TBinaryReader old;
    // When the old contents cannot be read, the append is given up; going on would replace them
    // with the new lines alone.
    if (!old.Open(*target)) return false;
    out.WriteBytes(old.Data(), old.Size());
  }
  const std::string text = TableFileText(kind, separator);
  out.WriteBytes(text.data(), text.size());
  return out.Commit(*target);
}

}  // namespace ombrel
