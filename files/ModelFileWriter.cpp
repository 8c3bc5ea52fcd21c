// The save driver and the writers of the three forms.
//
// Binary model file, in this order: the 16-byte header (string[15]: mode
// letter "C" or "X", the version text, "," with a decimal comma, "L" for a
// landscape printer); int32 n and the n bytes of the Equations text (rich
// text when some of it is highlighted) with the "{$NC$ ...}" and
// "{$WD$ ...}" directives appended; the 32-byte unit settings; the 28-byte
// stop criteria; the 1664-byte default variable information; Main's
// variables; the tables sections of kinds 1 to 3; int32 0 (integral tables
// are not stored); int32 0; plots; the 43-byte Min/Max block; windows; the
// diagram sections; Modules and Subprograms; uncertainty; custom colours;
// local units; key-variable notes.
//
// Library file: string[30] "$SB1-" ["," with a decimal comma] letter
// version CR; int32 n and the plain text; Modules and Subprograms; local units.
// Plain text: "{$DS" separator "}", the text, one NUL.
// Declared in files/ModelFiles.h (the headers in files/ModelSections.h).
#include <algorithm>
#include <filesystem>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/Guesses.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "files/EquationText.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "files/ModelSections.h"
#include "files/OldModelFile.h"
#include "files/SafeFileWrite.h"
#include "files/TextDirectives.h"
#include "files/XptFile.h"
#include "platform/TextCodec.h"
#include "tables/TableBlock.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

std::string ModeAndVersion(const char* versionText) {
  return std::string(Preferences.ComplexMode ? "C" : "X") + versionText;
}

// The values being edited in the table windows reach their records.
void RefreshTables() {
  for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
    TTableWindow* window = TableWindow(kind);
    if (window && TableLists[static_cast<size_t>(kind)] && !TableLists[static_cast<size_t>(kind)]->empty())
      window->MultipleTableRefresh();
  }
}

std::string BackupName(const std::string& fileName) {
  const std::filesystem::path p(fileName);
  return (p.parent_path() / ("~" + p.filename().string())).string();
}

void WriteEquationsText(TBinaryWriter& out, bool richAllowed) {
  const TEquationsEditor& editor = EquationsEditor();
  std::string text = editor.Text();
  if (richAllowed) {
    text += NoUnitCheckDirective() + WorkingDirectoryDirective();
    const std::vector<TEquationsEditor::THighlight> ranges = editor.Highlights();
    if (!ranges.empty()) text = EncodeRichText(text, ranges);
  }
  out.WriteI32(static_cast<int32_t>(text.size()));
  out.WriteBytes(text.data(), text.size());
}

}  // namespace

void WriteModelHeader(TBinaryWriter& out, const char* versionText) {
  std::string header = ModeAndVersion(versionText);
  if (DecimalSeparator != '.') header += DecimalSeparator;
  if (PrinterIsLandscape) header += 'L';
  out.WriteShortString(header, 15);
}

void WriteLibraryHeader(TBinaryWriter& out, const char* versionText) {
  std::string header = "$SB1-";
  if (DecimalSeparator != '.') header += DecimalSeparator;
  header += ModeAndVersion(versionText) + '\r';
  out.WriteShortString(header, kNameCapacity);
}

bool BuildModelFileBytes(std::vector<uint8_t>& bytes, bool purge) {
  TBinaryWriter out;
  WriteModelHeader(out, kModelVersionText);
  WriteEquationsText(out, true);
  WriteUnitSettings(out, UnitSettings);
  WriteStopCriteria(out, StopCriteria);
  WriteDefaultVarInfoTable(out, DefaultVarInfoTable);
  TProgramUnitRec* main = MainProgramUnit();
  CurrentProgramUnit = main;
  std::vector<int16_t> numbers;
  if (purge) numbers = PurgeNumbering(*main);
  const std::vector<int16_t>* newNumbers = purge ? &numbers : nullptr;
  WriteVariablesSection(out, *main, newNumbers);
  for (int32_t kind = tkParametric; kind <= tkArrays; ++kind) {
    if (!WriteTablesSection(out, kind, newNumbers)) return false;
  }
  out.WriteI32(0);
  out.WriteI32(0);
  WritePlotsSection(out);
  WriteOptionFlagsSection(out);
  WriteWindowsSection(out);
  WriteDiagramSections(out, newNumbers);
  WriteSubprogramsSection(out);
  CurrentProgramUnit = main;
  WriteUncertaintySection(out, purge);
  WriteCustomColorsSection(out);
  WriteLocalUnitsSection(out);
  WriteKeyVariableNotesSection(out);
  bytes = out.Bytes();
  return true;
}

bool BuildLibraryFileBytes(std::vector<uint8_t>& bytes) {
  TBinaryWriter out;
  WriteLibraryHeader(out, kModelVersionText);
  WriteEquationsText(out, false);
  WriteSubprogramsSection(out);
  CurrentProgramUnit = MainProgramUnit();
  WriteLocalUnitsSection(out);
  bytes = out.Bytes();
  return true;
}

std::string PlainTextFileBytes() {
  const std::string text = std::string("{$DS") + DecimalSeparator + "}" + EquationsEditor().Text() + '\0';
  switch (ModelTextEncoding) {
    case TTextEncoding::Windows1252: return text;
    case TTextEncoding::Utf8: return Win1252ToUtf8(text);
    case TTextEncoding::Utf8WithBom: return "\xEF\xBB\xBF" + Win1252ToUtf8(text);
  }
  return text;
}

std::string ModelFileExtension(const std::string& name) {
  return UpperCase(TrimRight(FileExtension(name))).substr(0, 4);
}

TModelFileForm ModelFileForm(const std::string& name) {
  const std::string ext = ModelFileExtension(name);
  if (ext == ".KUV") return TModelFileForm::Binary;
  if (ext == ".LIB") return TModelFileForm::Library;
  if (ext == ".XPT") return TModelFileForm::Export;
  if (ext == ".DLF" || ext == ".DLP" || ext == ".FDL") return TModelFileForm::ExternalRoutines;
  return TModelFileForm::Plain;
}

std::string AutoSaveFileName(const std::string& modelFileName) {
  const size_t cut = modelFileName.find_last_of("/\\");
  if (cut == std::string::npos) return "~" + modelFileName;
  return modelFileName.substr(0, cut + 1) + "~" + modelFileName.substr(cut + 1);
}

bool SaveModelFile(const std::string& fileName, bool oldFormat, bool purge, bool quiet) {
  // The file keeps the plots as the user sees them, not a frame's hidden marks.
  EndPlotAnimation();
  ClearError();
  RefreshTables();
  // A quiet copy (auto-save, the reports) is no command of the user's: played
  // back, it would save the model under the copy's name.
  if (MacroRecording && !quiet) AppendMacroLine("SAVE " + fileName);
  const TModelFileForm form = ModelFileForm(fileName);
  // The export leaves the model's name and saved state alone; it has no old form.
  if (form == TModelFileForm::Export) return WriteXptFile(fileName);
  // Plots dropped from an older file are lost when the model is saved over it.
  if (form == TModelFileForm::Binary && OldPlotsDropped && !quiet && !ModelFileName.empty() &&
      std::filesystem::path(fileName).lexically_normal() == std::filesystem::path(ModelFileName).lexically_normal()) {
    SetMessageParam(1, fileName);
    if (ShowAlert(GetMessageText(kMsgOldPlotsLost), akWarningYesNo, false) != mrYes) return false;
  }
  std::vector<uint8_t> bytes;
  bool built = true;
  switch (form) {
    case TModelFileForm::Binary: built = oldFormat ? WriteOldModelFile(bytes, purge, fileName) : BuildModelFileBytes(bytes, purge); break;
    case TModelFileForm::Library: built = oldFormat ? WriteOldLibraryFile(bytes) : BuildLibraryFileBytes(bytes); break;
    default: {
      const std::string text = PlainTextFileBytes();
      bytes.assign(text.begin(), text.end());
    }
  }
  CurrentProgramUnit = MainProgramUnit();
  if (!built) {
    if (ErrorNumber > 0) ShowAlert(GetMessageText(ErrorNumber), akErrorOK, false);
    return false;
  }
  if (!WriteWholeFile(fileName, bytes)) return false;
  if (!quiet) {
    ModelSaved = true;
    ModelFileName = fileName;
    OldPlotsDropped = false;
    std::error_code ignored;
    std::filesystem::remove(BackupName(fileName), ignored);
  }
  return true;
}

}  // namespace ombrel
