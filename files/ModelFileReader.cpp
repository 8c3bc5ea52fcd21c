// The model reader: the binary model file, library files and plain text.
// Each section is read only from the file version that introduced it (the
// version text as a number plus 0.0001). Every count is checked against the
// bytes present: a damaged section stops the read with message 871 naming
// it; what was read before it stays, and the model is left untitled.
// Declared in files/ModelFiles.h.
#include <charconv>
#include <filesystem>

#include "compiler/ExternalRoutineLoading.h"
#include "compiler/Names.h"
#include "compiler/SourceReader.h"
#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramRecords.h"
#include "files/DiagramSections.h"
#include "files/Distributable.h"
#include "files/EquationText.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "files/ModelSections.h"
#include "files/TextDirectives.h"
#include "files/XptFile.h"
#include "platform/PlatformServices.h"
#include "plots/PlotWindow.h"
#include "tables/TableBlock.h"
#include "units/UnitsList.h"

namespace ombrel {
namespace {

// A version text as a number: digits with at most one point; false otherwise.
bool ParseVersion(const std::string& text, double& version) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
  return ec == std::errc() && end == text.data() + text.size();
}

double ProgramVersionNumber() {
  double v = 0;
  ParseVersion(ProgramVersion.empty() ? kModelVersionText : ProgramVersion, v);
  return v + 0.0001;
}

enum class TReadOutcome { Whole, Partial, Damaged, Refused };

class TModelReader {
 public:
  TModelReader(bool merge, std::string fileName) : merge_(merge), fileName_(std::move(fileName)) {}
  // `bytes`: the file's bytes when they were read already.
  TReadOutcome Read(const std::string* bytes);

 private:
  TReadOutcome Damaged(const char* section) {
    // Their messages were shown.
    if (ErrorNumber == kErrUncertaintyRead || ErrorNumber == kErrUnexpectedRead) return TReadOutcome::Damaged;
    if (ErrorNumber == kMsgTooManyStoredVariables) {
      ShowAlert(GetMessageText(kMsgTooManyStoredVariables), akErrorOK, false);
      return TReadOutcome::Damaged;
    }
    SetMessageParam(1, fileName_);
    SetMessageParam(2, section);
    RaiseError(kMsgDamagedModelFile);
    ShowAlert(GetMessageText(kMsgDamagedModelFile), akErrorOK, false);
    return TReadOutcome::Damaged;
  }
  bool ReadHeader(std::string& text, bool& refused);
  // Settings the file holds outside the limits the dialogs keep them in (an
  // infinite residual criterion took any guess for a solution) take their
  // initial values, each named by message 814, as the preferences file's do.
  void CheckReadSettings() {
    TPreferencesRec prefs = Preferences;
    TIntegrationSettingsRec& s = IntegrationSettings;
    prefs.StepFraction = s.StepFraction;
    prefs.MinStepFraction = s.MinStepFraction;
    prefs.MaxStepFraction = s.MaxStepFraction;
    prefs.StepInterval = static_cast<int16_t>(s.StepInterval);
    prefs.ReduceAbove = s.ReduceAbove;
    prefs.IncreaseBelow = s.IncreaseBelow;
    CheckStoredSettings(UnitSettings, StopCriteria, prefs, fileName_);
    s.StepFraction = prefs.StepFraction;
    s.MinStepFraction = prefs.MinStepFraction;
    s.MaxStepFraction = prefs.MaxStepFraction;
    s.StepInterval = prefs.StepInterval;
    s.ReduceAbove = prefs.ReduceAbove;
    s.IncreaseBelow = prefs.IncreaseBelow;
  }
  TReadOutcome ReadBinarySections();

  bool merge_;
  std::string fileName_;
  TBinaryReader in_{true};
  TReadContext rc_{in_};
  bool binary_ = false;
  bool library_ = false;
};

bool TModelReader::ReadHeader(std::string& text, bool& refused) {
  refused = false;
  if (binary_) {
    if (in_.Remaining() < 16) return false;
    std::string header = in_.ReadShortString(15);
    if (in_.Failed()) return false;
    const char letter = header.empty() ? '\0' : header[0];
    rc_.ModeLetter = letter == 'W' || letter == 'X' || letter == 'C';
    if (rc_.ModeLetter) {
      Preferences.ComplexMode = letter == 'C';
      MainProgramUnit()->ComplexMode = Preferences.ComplexMode;
      header.erase(0, 1);
      PrinterIsLandscape = header.ends_with('L');
      if (PrinterIsLandscape) header.pop_back();
      if (header.ends_with(',')) {
        SourceDecimalSeparator = ',';
        header.pop_back();
      }
    }
    double version = 0;
    // A version that is no number is no header this program wrote.
    if (!ParseVersion(header, version)) return false;
    rc_.Version = version + 0.0001;
    if (rc_.Version > ProgramVersionNumber() && !LoadingLibrary) {
      SetMessageParam(1, header);
      SetMessageParam(2, ProgramVersion.empty() ? kModelVersionText : ProgramVersion);
      if (ShowAlert(GetMessageText(kMsgNewerFileVersion), akWarningOKCancel, false) != mrOK) {
        refused = true;
        return true;
      }
    }
  } else {
    std::string header;
    if (in_.Remaining() >= 31) {
      uint8_t raw[31];
      in_.ReadBytes(raw, 31);
      header.assign(reinterpret_cast<const char*>(raw + 1), raw[0] < 30 ? raw[0] : 30);
    }
    library_ = header.starts_with("$SB1");
    if (!library_) {
      // Plain text: the whole file is the text.
      in_.Seek(in_.Size());
      text.assign(reinterpret_cast<const char*>(in_.Data()), in_.Size());
      rc_.Version = 0;
      return true;
    }
    size_t p = header.find('-');
    if (p == std::string::npos) return false;
    if (p + 1 < header.size() && header[p + 1] == ',') {
      SourceDecimalSeparator = ',';
      ++p;
    }
    std::string version = header.substr(p + 1);
    if (version.ends_with('\r')) version.pop_back();
    if (!version.empty() && (version[0] == 'X' || version[0] == 'C')) version.erase(0, 1);
    double number = 0;
    if (!ParseVersion(version, number)) return false;
    rc_.Version = number + 0.0001;
  }
  const int32_t n = in_.ReadI32();
  if (in_.Failed() || n < 0) return false;
  if (n > kEditorCapacity) {
    text.clear();
    SetMessageParam(1, std::to_string(kEditorCapacity));
    RaiseError(kMsgEditorLimit);
    ShowAlert(GetMessageText(kMsgEditorLimit), akInfoOK, false);
    refused = true;
    return true;
  }
  if (in_.Remaining() < static_cast<size_t>(n)) return false;
  text.assign(reinterpret_cast<const char*>(in_.Data() + in_.Position()), static_cast<size_t>(n));
  in_.Skip(static_cast<size_t>(n));
  return true;
}

TReadOutcome TModelReader::ReadBinarySections() {
  const double v = rc_.Version;
  TBinaryReader& in = in_;
  // Unit settings: 32 bytes from 6.418, 15 before.
  const size_t unitBytes = v >= 6.418 ? kUnitSettingsSize : 15;
  if (in.Remaining() < unitBytes) return Damaged("unit settings");
  ReadUnitSettings(in, UnitSettings, unitBytes);
  if (unitBytes < kUnitSettingsSize) {
    UnitSettings.EnergyKJ = 1;
    std::fill(std::begin(UnitSettings.Reserved), std::end(UnitSettings.Reserved), 0);
  }
  ApplyDefaultsAngleFactor(UnitSettings);
  ReloadUnitListForUnitSystem(DefaultFolder);
  if (in.Remaining() < kStopCriteriaSize) return Damaged("stop criteria");
  ReadStopCriteria(in, StopCriteria);
  if (in.Remaining() < kDefaultVarInfoTableSize) return Damaged("default variable information");
  ReadDefaultVarInfoTable(in, DefaultVarInfoTable);
  for (TDefaultVarInfoRec& row : DefaultVarInfoTable) {
    if (v < 4.3231) row.DisplayFormat.kind = fkAutomatic;
    if (v < 4.72) {
      if (row.Upper >= 9E98L) row.Upper = InfinityValue;
      if (row.Lower <= -9E98L) row.Lower = -InfinityValue;
    }
  }
  TProgramUnitRec* main = MainProgramUnit();
  CurrentProgramUnit = main;
  if (!ReadVariablesSection(rc_, *main)) return Damaged("variables");
  ClearError();
  if (v >= 5.5) {
    for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
      if (!ReadTablesSection(in, kind, v) || ErrorNumber > 0) return Damaged("tables");
    }
    in.ReadI32();
  } else {
    for (int32_t window : {kParametricWindow, kLookupWindow, kArraysWindow}) {
      if (window == kArraysWindow && v < 3.2) break;
      if (!ReadTableBlock(in, window, v) || ErrorNumber > 0) return Damaged("tables");
    }
  }
  if (in.Failed()) return Damaged("tables");
  if (rc_.Ctrl && Platform().KeyDown(TKey::Shift)) return TReadOutcome::Partial;
  // A plot that could not be read stops the reading here unless Shift was held.
  if (!ReadPlotsSection(rc_) || ErrorNumber == kErrUnexpectedRead) return Damaged("plots");
  if (!ReadOptionFlagsSection(rc_)) return Damaged("Min/Max settings");
  if (!ReadWindowsSection(rc_)) return Damaged("windows");
  if (v >= 3.51 && !ReadDiagramSection(rc_)) return Damaged("diagram");
  if (!ReadDiagramWindowsSection(rc_)) return Damaged("diagram windows");
  BackgroundPicturesToObjects();
  if (DiagramReadLinks.diagramRead) DiagramReadLinks.diagramRead();
  if (DiagramReadLinks.reportTextRead) DiagramReadLinks.reportTextRead();
  if (v >= 4.6 && !rc_.Ctrl && !ReadSubprogramsSection(rc_)) return Damaged("Modules and Subprograms");
  if (v >= 4.617 && !rc_.Ctrl && !ReadUncertaintySection(rc_)) return Damaged("uncertainty settings");
  if (v >= 5.042 && !rc_.Ctrl && !ReadCustomColorsSection(rc_)) return Damaged("custom colours");
  // Plots of older files were copied as both picture and bitmap.
  if (v < 6.151 && Preferences.PlotCopyFormat >= 1) Preferences.PlotCopyFormat = 2;
  return TReadOutcome::Whole;
}

TReadOutcome TModelReader::Read(const std::string* given) {
  const std::filesystem::path path(fileName_);
  const TModelFileForm form = ModelFileForm(fileName_);
  if (form == TModelFileForm::ExternalRoutines) return TReadOutcome::Refused;
  // The export is checked whole before the model is reset for it.
  if (form != TModelFileForm::Export && !merge_ && !LoadingLibrary) ResetModel();
  std::string bytes;
  TReadFailure failure;
  int32_t ioResult = 0;
  if (given) {
    bytes = *given;
  } else if (!ReadFileBytes(fileName_, bytes, failure, ioResult)) {
    if (ioResult == ioFileNotFound || ioResult == ioPathNotFound) {
      RaiseError(kErrFileNotFound, fileName_);
      ShowAlert(GetMessageText(kErrFileNotFound), akErrorOK, false);
    } else if (failure == TReadFailure::NotAFile) {
      // A pipe or a device is no model: its own message, not one of access.
      RaiseReadFailure(failure, ioResult, fileName_);
      ShowAlert(GetMessageText(ErrorNumber), akErrorOK, false);
    } else {
      ReportIOError(ioResult);
      ErrorNumber = ioResult == ioAccessDenied ? kMsgAccessDenied : kErrUnexpectedIO;
    }
    return TReadOutcome::Refused;
  }
  AddSearchFolder(path.parent_path().string());
  if (form == TModelFileForm::Export) return ReadXptFile(merge_, fileName_, bytes) ? TReadOutcome::Whole : TReadOutcome::Refused;
  in_.Assign(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  rc_.Ctrl = Platform().KeyDown(TKey::Ctrl);
  rc_.FileName = fileName_;
  binary_ = form == TModelFileForm::Binary;
  std::string text;
  bool refused = false;
  if (!ReadHeader(text, refused)) return Damaged(binary_ ? "header" : "library header");
  if (refused) return TReadOutcome::Refused;
  // Older files end the text with its NUL.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  if (text.starts_with("{$DS")) {
    if (text.size() > 4 && text[4] == ',') SourceDecimalSeparator = ',';
    text.erase(0, std::min<size_t>(6, text.size()));
  }
  if (!binary_ && !library_) {
    // Text files of this system may be UTF-8; they are saved back the way they came.
    std::optional<TTextFile> decoded = DecodeTextFile(text, fileName_);
    if (!decoded) {
      ShowAlert(GetMessageText(ErrorNumber), akErrorOK, false);
      return TReadOutcome::Refused;
    }
    text = std::move(decoded->text);
    if (!merge_) ModelTextEncoding = decoded->encoding;
    if (text.starts_with("{$DS")) {
      if (text.size() > 4 && text[4] == ',') SourceDecimalSeparator = ',';
      text.erase(0, std::min<size_t>(6, text.size()));
    }
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    // Text files written on other systems end their lines in LF or CR alone.
    text = WithCrLf(text);
    if (text.size() > static_cast<size_t>(kEditorCapacity)) {
      SetMessageParam(1, std::to_string(kEditorCapacity));
      RaiseError(kMsgEditorLimit);
      ShowAlert(GetMessageText(kMsgEditorLimit), akInfoOK, false);
      return TReadOutcome::Refused;
    }
  }
  std::vector<TEquationsEditor::THighlight> ranges;
  if (IsRichText(text)) {
    std::string plain;
    if (!DecodeRichText(text, plain, ranges)) return Damaged("equations");
    text = std::move(plain);
  }
  std::string workingFolder;
  if (binary_) {
    TakeNoUnitCheckDirective(text);
    workingFolder = TakeWorkingDirectoryDirective(text);
  }
  ConvertDecimalSeparator(text);
  TEquationsEditor& editor = EquationsEditor();
  if (merge_) {
    if (editor.TextLength() + static_cast<int64_t>(text.size()) + 1 > kEditorCapacity) {
      SetMessageParam(1, std::to_string(kEditorCapacity));
      RaiseError(kMsgEditorLimit);
      ShowAlert(GetMessageText(kMsgEditorLimit), akInfoOK, false);
      return TReadOutcome::Refused;
    }
    // The open model keeps its key-variable notes: a merge adds text only.
    editor.SetSelText(text);
    return TReadOutcome::Whole;
  }
  if (rc_.ModeLetter) {
    TrimTrailingLines(text);
  } else {
    text = ExpandLoneCR(text);
    ranges.clear();
  }
  editor.SetText(text);
  editor.SetHighlights(ranges);
  if (LoadingLibrary) LoadingLibraryPath = fileName_;
  // A model that includes no unit list of its own uses the default one; a
  // library says nothing of the model's list.
  if (!LoadingLibrary) DefaultUnitsInUse = UpperCase(text).find(".UNT") == std::string::npos || DefaultUnitsInUse;
  TReadOutcome outcome = TReadOutcome::Whole;
  if (binary_) {
    ApplyWorkingDirectoryDirective(workingFolder, path.parent_path().string());
    ClearError();
    outcome = ReadBinarySections();
    if (outcome != TReadOutcome::Damaged) CheckReadSettings();
    if (outcome != TReadOutcome::Whole) {
      if (outcome == TReadOutcome::Partial) BlankKeyVariableNotes();
      return outcome;
    }
  } else if (library_ && rc_.Version > 4.6) {
    if (!ReadSubprogramsSection(rc_)) return Damaged("Modules and Subprograms");
  }
  if ((binary_ || library_) && rc_.Version >= 6.38 && !rc_.Ctrl && !in_.AtEnd()) {
    if (!ReadLocalUnitsSection(rc_)) return Damaged("local units");
  }
  if (binary_ && rc_.Version >= 6.89 && !rc_.Ctrl && !in_.AtEnd()) {
    if (!ReadKeyVariableNotesSection(rc_)) return Damaged("key-variable notes");
  } else {
    BlankKeyVariableNotes();
  }
  return outcome;
}

}  // namespace

namespace {

bool ReadModel(bool merge, const std::string& fileName, const std::string* bytes) {
  ClearError();
  SourceDecimalSeparator = '.';
  // The windows paint what a closed dialog uncovered before the read begins.
  Platform().PumpMessages();
  EquationsEditor().SetReadingLock(true);
  TModelReader reader(merge, fileName);
  const TReadOutcome outcome = reader.Read(bytes);
  EquationsEditor().SetReadingLock(false);
  CurrentProgramUnit = MainProgramUnit();
  if (outcome != TReadOutcome::Refused && !merge && !LoadingLibrary && !StdAloneDiagramForemost())
    RestoreStoredWindows();
  switch (outcome) {
    case TReadOutcome::Whole:
    case TReadOutcome::Partial:
      ModelSaved = true;
      if (!merge && !LoadingLibrary) ModelFileName = fileName;
      return outcome == TReadOutcome::Whole;
    case TReadOutcome::Damaged:
      // No Save may write what was read of a damaged file over it.
      if (!merge && !LoadingLibrary) ModelFileName.clear();
      ModelSaved = false;
      return false;
    case TReadOutcome::Refused:
      if (!merge && !LoadingLibrary) ModelFileName.clear();
      return false;
  }
  return false;
}

}  // namespace

bool ReadModelFile(bool merge, const std::string& fileName) { return ReadModel(merge, fileName, nullptr); }

bool ReadModelFileBytes(bool merge, const std::string& fileName, const std::string& bytes) {
  return ReadModel(merge, fileName, &bytes);
}

void InstallModelFileLinks() {
  SetResetHook(TResetHook::ModelFiles, [] { ResetModelFileState(); });
  // A model without a Diagram window still frees its diagram; the window takes the slot over.
  if (!ResetHookFilled(TResetHook::Diagram)) SetResetHook(TResetHook::Diagram, ResetDiagramState);
  InstallPlotsResetHook();
  // A library file is read as a model file of its own form, into the Equations window.
  LibraryLoadLinks.readLibraryFile = [](const std::string& path) { return ReadModelFile(false, path); };
  IncludeLinks.loadLibrary = IncludeLibraryFile;
}

}  // namespace ombrel
