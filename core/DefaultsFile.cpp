#include "core/DefaultsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/BinaryIO.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"
#include "platform/PathResolver.h"

namespace ombrel {

TDefaultVarInfoTable DefaultsVarInfoTable;
bool ProgramFolderWritable = false;
int32_t MaxVariables = kMaxVariables;

namespace {

constexpr const char* kDefaultsFileName = "KUV.DFT";
// The description record at the end of a distributable program's file.
constexpr size_t kStandAloneInfoFromEnd = 10005;
constexpr size_t kStandAloneInfoSize = 10001;
constexpr size_t kDefaultsBlockOffsetField = 1035;
constexpr size_t kVersion3PreferenceBytes = 33;
constexpr size_t kOldPreferenceBytes = 18;

void EndWith(const std::string& text) {
  ShowAlert(text, akErrorOK, true);
  EndProgram();
}

// The last four bytes of the program's file, or the I/O result of the failure.
int32_t ReadProgramMarker(const std::string& path, uint32_t& marker) {
  marker = 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return IOResultOfErrno(errno);
  uint8_t b[4];
  bool ok = std::fseek(f, -4, SEEK_END) == 0 && std::fread(b, 1, 4, f) == 4;
  std::fclose(f);
  if (!ok) return ioReadError;
  marker = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return ioOK;
}

// Positions `reader` on the defaults block named by the description record of
// a distributable program's file; false after showing message 355.
bool OpenDistributableBlock(const std::string& programFile, TBinaryReader& reader) {
  bool ok = reader.Open(programFile) && reader.Size() >= kStandAloneInfoFromEnd &&
            reader.Seek(reader.Size() - kStandAloneInfoFromEnd) &&
            reader.Remaining() >= kStandAloneInfoSize &&
            reader.Skip(kDefaultsBlockOffsetField);
  int32_t position = ok ? reader.ReadI32() : 0;
  if (!ok || reader.Failed()) {
    RaiseError(kErrFileRead, std::to_string(reader.Failed() ? LastIOResult : ioReadError),
               programFile);
    EndWith(GetMessageText(kErrFileRead));
    return false;
  }
  // A position outside the file fails the first read of the block.
  if (position < 0 || !reader.Seek(static_cast<size_t>(position))) reader.Fail(ioReadError);
  return true;
}

void FillNewFields(TPreferencesRec& p) {
  p.ShowLocalVariables = 1;
  p.PlotWidth = 300;
  p.PlotHeight = 200;
  p.PlotLeft = 90;
  p.PlotTop = 30;
  p.PlotFontColor.fill(0);
  p.PlotFontStyle.fill(0);
  p.PlotFontFace.fill(0);
  p.PlotFontSize.fill(10);
  p.PlotBorderThick = 0;
  p.PlotSetting = 0;
  p.PlotGrid = -1;
  p.PlotGridColor = 9;
  p.MajorTickSize = 5;
  p.MinorTickSize = 3;
  p.PrintInColor = 0;
  p.SpeedbarHidden = 0;
  p.ComplexMode = 0;
  p.ImaginaryJ = 0;
  p.PlotCopyInColor = 0;
  p.Reserved151 = 0;
  p.NoEnhancedConvergence = 0;
  p.PlotCopyFormat = 2;
  p.CheckUnitsAutomatically = 1;
  p.PlotCopyResolution = 0;
  p.AutoSaveMinutes = 0;
  p.Reserved164 = 0;
  p.Reserved166 = 0;
  p.TabStops.fill(0);
  p.StepFraction = 0;
  for (auto& value : p.ReservedValues) value.fill(0);
}

// The 18 bytes of the oldest layout (the version byte is its byte 0) laid over
// the preferences, with the fields that layout lacks given their values.
void ReadOldPreferences(TBinaryReader& reader, uint8_t version, TPreferencesRec& prefs) {
  uint8_t old[kOldPreferenceBytes];
  old[0] = version;
  reader.ReadBytes(old + 1, kOldPreferenceBytes - 1);
  uint8_t bytes[kPreferencesSize];
  PreferencesToBytes(prefs, bytes);
  std::memcpy(bytes, old, 15);  // bytes 0..7, the three int16 at 8..13, byte 14
  bytes[16] = old[16];          // old byte 15 is not used
  bytes[17] = old[17];
  bytes[18] = 0;
  PreferencesFromBytes(prefs, bytes);
  while (prefs.PrinterFontSize > 1000) prefs.PrinterFontSize = static_cast<int16_t>(prefs.PrinterFontSize - 1000);
  prefs.DisplaySubscripts = 1;
  prefs.LineBreakMarks = 1;
  prefs.PrintIndent = 1;
  prefs.Reserved23 = 1;
  prefs.Reserved24 = 1;
  prefs.DisplayWarnings = 0;
  prefs.WrapLines = 0;
  prefs.ScreenFont = 0;
  prefs.ScreenFontSize = 0;
  prefs.RecentFileCount = 0;
  prefs.PrintEnteredTableStyle = 0;
  prefs.PrintCalculatedTableStyle = 0;
  FillNewFields(prefs);
}

// Files before version 6 kept one setting each for comments, printed comments
// and calculated table values; the working preferences get the newer fields.
void ExpandOldDisplaySettings(TPreferencesRec& p) {
  switch (p.BlueTyping) {
    case 0:
      p.CommentColor = {0, 0};
      p.CommentStyle = {0, 0};
      break;
    case 1: p.CommentStyle = {0, 0}; break;
    case 2: p.CommentStyle = {1, 1}; break;
    case 3: p.CommentStyle = {2, 2}; break;
    default: break;
  }
  if (p.OldPrintedComments == 1 || p.OldPrintedComments == 2) {
    p.PrintCommentStyle = {2, 1};
  } else {
    p.PrintCommentStyle = {0, 0};
  }
  switch (p.OldTableValues) {
    case 0: p.CalculatedTableColor = 0; p.CalculatedTableStyle = 0; break;
    case 1: p.CalculatedTableColor = 0; p.CalculatedTableStyle = 1; break;
    case 2: p.CalculatedTableColor = 1; p.CalculatedTableStyle = 1; break;
    case 3: p.CalculatedTableColor = 0; p.CalculatedTableStyle = 2; break;
    default: break;
  }
  p.PrintEnteredTableStyle = 0;
  p.PrintCalculatedTableStyle = 2;
  p.EnteredTableColor = 0;
  p.EnteredTableStyle = 0;
}

bool FolderFileWritable(const std::string& folder, const char* name) {
  std::optional<std::string> path = ResolveWindowsPath(name, folder);
  if (!path) return false;
  int fd = ::open(path->c_str(), O_RDWR);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

void FillNewPreferenceFields() { FillNewFields(DefaultPreferences); }

bool ReadStartupDefaults(const std::string& path) {
  return ReadStartupDefaultsOf(OwnProgramPath(), path);
}

bool ReadStartupDefaultsOf(const std::string& programFile, const std::string& path) {
  uint32_t marker = 0;
  if (int32_t io = ReadProgramMarker(programFile, marker); io != ioOK) {
    RaiseError(kErrUnexpectedIO, std::to_string(io));
    EndWith("Error " + std::to_string(io) + " while reading " + programFile);
    return false;
  }

  TBinaryReader reader(true);
  DistributableMode = marker == kDistributableMarker;
  if (DistributableMode) {
    if (!OpenDistributableBlock(programFile, reader)) return false;
  } else {
    std::optional<std::string> file = path.empty() ? ResolveWindowsPath(kDefaultsFileName, ProgramFolder)
                                                   : ResolveWindowsPath(path, CurrentFolder());
    if (!file || !IsOrdinaryFile(*file) || !reader.Open(*file)) {
      RaiseError(kErrDefaultsMissing);
      EndWith(GetMessageText(kErrDefaultsMissing));
      return false;
    }
  }

  // Read into copies: nothing of a damaged block is kept.
  TUnitSettingsRec units = DefaultUnitSettings;
  TStopCriteriaRec criteria = DefaultStopCriteria;
  TDefaultVarInfoTable varInfo = DefaultsVarInfoTable;
  TPreferencesRec prefs = DefaultPreferences;
  ReadUnitSettings(reader, units, 15);
  units.EnergyKJ = 1;
  ReadStopCriteria(reader, criteria);
  ReadDefaultVarInfoTable(reader, varInfo);
  const uint8_t version = reader.ReadU8();
  if (version >= 13) ReadUnitSettings(reader, units);
  ApplyDefaultsAngleFactor(units);
  if (version >= 5) {
    ReadPreferencesRec(reader, prefs);
  } else if (version >= 3) {
    ReadPreferencesRec(reader, prefs, kVersion3PreferenceBytes);
    FillNewFields(prefs);
  } else {
    ReadOldPreferences(reader, version, prefs);
  }
  if (reader.Failed()) {
    ReportIOError(LastIOResult);
    // The I/O message names no file: the user is told which one it was.
    RaiseError(kErrDefaultsMissing);
    EndWith(GetMessageText(kErrDefaultsMissing));
    return false;
  }
  prefs.ShowLocalVariables = 1;

  if (version < 9) {
    IntegrationSettings.StepInterval = 5;
    IntegrationSettings.MaxStepFraction = 0.0005L;
    IntegrationSettings.MinStepFraction = 0.02L;
    IntegrationSettings.ReduceAbove = 0.001L;
    IntegrationSettings.IncreaseBelow = 0.00001L;
    IntegrationSettings.StepFraction = -0.004L;
    if (criteria.ChangeInVariables > 1E-9L) criteria.ChangeInVariables = 1E-9L;
  }
  if (version < 4) {
    for (TDefaultVarInfoRec& d : varInfo) d.DisplayFormat.kind = fkAutomatic;
  }
  if (version < 14) {
    prefs.TabStops = {prefs.Reserved164, 0, 0, 0, 0};
  }
  if (version < 15) {
    prefs.KeyVarCommentColor = 5;
    prefs.KeyVarCommentStyle = 1;
  }

  DefaultUnitSettings = units;
  DefaultStopCriteria = criteria;
  DefaultsVarInfoTable = varInfo;
  DefaultPreferences = prefs;
  if (version >= 9) ApplyPrefsSettings();

  UnitSettings = DefaultUnitSettings;
  StopCriteria = DefaultStopCriteria;
  DefaultVarInfoTable = DefaultsVarInfoTable;
  Preferences = DefaultPreferences;
  ClearDisplayFonts();
  CreateDisplayFonts();

  ProgramFolderWritable = FolderFileWritable(ProgramFolder, kDefaultsFileName);

  if (TProgramUnitRec* main = MainProgramUnit()) main->ComplexMode = Preferences.ComplexMode;
  ImaginaryUnitLetter = Preferences.ImaginaryJ ? 'j' : 'i';
  PolarAngleSign = '<';
  Preferences.CommentColor = {1, 2};
  if (version < 6) ExpandOldDisplaySettings(Preferences);
  MaxVariables = kMaxVariables;
  if (version < 10) Preferences.AutoSaveMinutes = 10;
  if (version < 11) Preferences.CheckUnitsAutomatically = 1;
  Preferences.ShowLocalVariables = 1;
  return true;
}

void WriteDefaultsBlock(TBinaryWriter& writer) {
  WriteUnitSettings(writer, DefaultUnitSettings, 15);
  WriteStopCriteria(writer, DefaultStopCriteria);
  WriteDefaultVarInfoTable(writer, DefaultsVarInfoTable);
  writer.WriteU8(kDefaultsVersion);
  WriteUnitSettings(writer, DefaultUnitSettings);
  WritePreferencesRec(writer, DefaultPreferences);
}

bool WriteDefaultsFile(const std::string& path, bool keepOpen, TBinaryWriter* file) {
  if (keepOpen) {
    if (!file) return false;
    WriteDefaultsBlock(*file);
    return !file->Failed();
  }
  std::optional<std::string> target = path.empty()
                                          ? ResolveWindowsPathForWrite(kDefaultsFileName, ProgramFolder)
                                          : ResolveWindowsPathForWrite(path, CurrentFolder());
  if (!target) {
    FailIO(ioPathNotFound, false);
    return false;
  }
  TBinaryWriter writer;
  WriteDefaultsBlock(writer);
  return writer.Commit(*target);
}

}  // namespace ombrel
