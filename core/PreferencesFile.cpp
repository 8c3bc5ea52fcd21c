#include "core/PreferencesFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/BinaryIO.h"
#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/Guesses.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/UnitConversion.h"
#include "core/UnitSettings.h"
#include "platform/PathResolver.h"
#include "platform/SystemSettings.h"

namespace ombrel {

std::vector<std::string> RecentFiles;
std::string UserName;
std::vector<std::string> DefaultUnitsList;
std::string DefaultUnitsFile;
bool SaveDefaultUnitsOnExit = true;
bool DefaultUnitsChanged = false;

namespace {

constexpr size_t kFolderEntrySize = 256;
constexpr int32_t kMaxStoredFolders = 15;
constexpr int32_t kMaxStoredRecentFiles = 8;
constexpr int32_t kReservedWords = 5;
constexpr size_t kNetworkNameLimit = 260;

// A count and that many short strings of capacity 255. A negative count holds
// none; a count the bytes cannot hold marks the file as damaged.
std::vector<std::string> ReadPathList(TBinaryReader& reader) {
  std::vector<std::string> list;
  const int32_t n = reader.ReadI32();
  if (n <= 0 || reader.Failed()) return list;
  if (static_cast<size_t>(n) > reader.Remaining() / kFolderEntrySize) {
    reader.Fail(ioReadError);
    return list;
  }
  for (int32_t i = 0; i < n && !reader.Failed(); ++i) list.push_back(reader.ReadShortString(kShortStringCapacity));
  return list;
}

void WritePathList(TBinaryWriter& writer, const std::vector<std::string>& list, size_t count) {
  writer.WriteI32(static_cast<int32_t>(count));
  for (size_t i = 0; i < count; ++i) writer.WriteShortString(list[i], kShortStringCapacity);
}

// The user name block: k, then (for 0 < k < 255) k + 1 bytes of a short string;
// a k above the field's capacity takes no more than the field holds.
void ReadUserName(TBinaryReader& reader, std::string& name) {
  const int32_t k = reader.ReadI32();
  if (k > 0 && k < 255) {
    const size_t n = std::min<size_t>(static_cast<size_t>(k), kUserNameCapacity);
    uint8_t bytes[kUserNameCapacity + 1];
    if (reader.ReadBytes(bytes, n + 1)) {
      const size_t length = std::min<size_t>(bytes[0], n);
      name.assign(reinterpret_cast<const char*>(bytes + 1), length);
    }
  }
  for (int32_t i = 0; i < kReservedWords; ++i) reader.ReadI32();
}

int16_t NonNegative(int16_t v) {
  if (v >= 0) return v;
  return v == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-v);
}

std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// The folder that the preferences name as the default folder, as a Linux
// folder; nothing when they name none that exists.
std::optional<std::string> ChosenDefaultFolder(const std::string& preferencesFile, bool& namesProgramFolder) {
  namesProgramFolder = false;
  std::string folder = PreferenceFolders.empty() ? std::string() : Trim(PreferenceFolders[0]);
  std::optional<std::string> resolved;
  if (!folder.empty()) {
    folder = WithoutTrailingSeparator(folder);
    namesProgramFolder = SameTextNoCase(folder, ProgramFolder);
    resolved = ResolveWindowsPath(folder, CurrentFolder());
  } else {
    std::string parent = std::filesystem::path(preferencesFile).parent_path().string();
    if (!parent.empty()) resolved = parent;
  }
  if (!resolved || !IsFolderPath(*resolved)) return std::nullopt;
  *resolved = WithoutTrailingSeparator(*resolved);
  namesProgramFolder = namesProgramFolder || SameTextNoCase(*resolved, ProgramFolder);
  return resolved;
}

void MoveDefaultFolder(const std::string& preferencesFile) {
  bool namesProgramFolder = false;
  std::optional<std::string> folder = ChosenDefaultFolder(preferencesFile, namesProgramFolder);
  if (!folder || namesProgramFolder) return;
  DefaultFolder = *folder;
  LoadConstants(DefaultFolder);
  LoadUnitsTable(DefaultFolder);
  ChooseDefaultUnitsFile(DefaultFolder);
}

}  // namespace

bool ReadPreferences(const std::string& path) {
  const uint8_t kept148 = Preferences.Reserved148;
  const int16_t kept172 = DefaultPreferences.Reserved172;
  std::optional<std::string> file = ResolveWindowsPath(path, CurrentFolder());
  TBinaryReader reader(true);
  if (!file || !IsOrdinaryFile(*file)) {
    FailIO(ioFileNotFound, false);
    return false;
  }
  if (!reader.Open(*file)) {
    ReportIOError(LastIOResult);
    return false;
  }

  // Everything is read into copies first: a short or damaged file changes nothing.
  const int32_t version = reader.ReadI32();
  TUnitSettingsRec units = DefaultUnitSettings;
  TStopCriteriaRec criteria = DefaultStopCriteria;
  TPreferencesRec prefs = DefaultPreferences;
  TDefaultVarInfoTable varInfo = DefaultVarInfoTable;
  ReadUnitSettings(reader, units);
  ReadStopCriteria(reader, criteria);
  ReadPreferencesRec(reader, prefs);
  prefs.ShowLocalVariables = 1;
  prefs.Reserved148 = kept148;
  prefs.Reserved172 = NonNegative(kept172);
  if (version < 2) {
    prefs.KeyVarCommentColor = 5;
    prefs.KeyVarCommentStyle = 1;
  }
  ReadDefaultVarInfoTable(reader, varInfo);
  std::vector<std::string> folders = ReadPathList(reader);
  if (folders.size() < 2) folders.assign(3, std::string());
  std::vector<std::string> recent = ReadPathList(reader);
  std::string user = UserName;
  if (!reader.Failed() && !reader.AtEnd()) ReadUserName(reader, user);
  if (reader.Failed()) {
    ReportIOError(LastIOResult);
    return false;
  }
  CheckStoredSettings(units, criteria, prefs, FileNamePart(*file));

  DefaultUnitSettings = units;
  DefaultStopCriteria = criteria;
  DefaultPreferences = prefs;
  DefaultVarInfoTable = varInfo;
  PreferenceFolders = std::move(folders);
  RecentFiles = std::move(recent);
  UserName = user;

  UnitSettings = DefaultUnitSettings;
  Preferences = DefaultPreferences;
  StopCriteria = DefaultStopCriteria;
  ApplyPrefsSettings();
  MoveDefaultFolder(*file);
  return true;
}

bool WritePreferences(const std::string& path) {
  if (DistributableMode) return true;
  StorePrefsSettings();
  std::optional<std::string> file = ResolveWindowsPathForWrite(path, CurrentFolder());
  if (!file) {
    FailIO(ioPathNotFound, false);
    return false;
  }
  TBinaryWriter writer;
  writer.WriteI32(kPreferencesFileVersion);
  WriteUnitSettings(writer, DefaultUnitSettings);
  WriteStopCriteria(writer, DefaultStopCriteria);
  WritePreferencesRec(writer, DefaultPreferences);
  WriteDefaultVarInfoTable(writer, DefaultVarInfoTable);
  WritePathList(writer, PreferenceFolders,
                std::min<size_t>(PreferenceFolders.size(), kMaxStoredFolders));
  const int32_t recentLimit =
      std::clamp<int32_t>(DefaultPreferences.RecentFileCount, 0, kMaxStoredRecentFiles);
  WritePathList(writer, RecentFiles, std::min<size_t>(RecentFiles.size(), static_cast<size_t>(recentLimit)));
  const std::string user = CutTo(UserName, kUserNameCapacity);
  writer.WriteI32(static_cast<int32_t>(user.size()));
  if (!user.empty()) writer.WriteShortString(user, kUserNameCapacity);
  for (int32_t i = 0; i < kReservedWords; ++i) writer.WriteI32(0);
  if (!writer.Commit(*file)) return false;
  return ReadPreferences(*file);
}

std::vector<std::string> ParseUnitListText(const std::string& bytes) {
  std::vector<std::string> list;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line(std::string_view(bytes).substr(start, std::min(end - start, size_t{kShortStringCapacity})));
    line = Trim(line);
    if (!line.empty()) list.push_back(line);
    if (end >= bytes.size()) break;
    start = end + 1;
  }
  return list;
}

std::optional<std::vector<std::string>> ReadUnitListFile(const std::string& path) {
  std::optional<TTextFile> file = ReadTextFile(path, path);
  if (!file) return std::nullopt;
  const std::string& text = file->text;
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    int32_t line = 1;
    for (size_t i = 0; i < nul; ++i)
      if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++line;
    ShowFileLineMessage(path, line, kErrUnitListNul, akWarningOK);
    return std::nullopt;
  }
  return ParseUnitListText(text);
}

void ChooseDefaultUnitsFile(const std::string& folder) {
  const char* name = EnglishUnits(UnitSettings) ? "Eng_DefaultUnits.unt" : "SI_DefaultUnits.unt";
  std::optional<std::string> existing = ResolveWindowsPath(name, folder);
  if (existing && IsOrdinaryFile(*existing)) {
    DefaultUnitsFile = *existing;
    const int32_t savedError = ErrorNumber;
    if (std::optional<std::vector<std::string>> list = ReadUnitListFile(*existing)) DefaultUnitsList = std::move(*list);
    ErrorNumber = savedError;
  } else {
    DefaultUnitsFile = folder + "/" + name;
  }
}

void SaveDefaultUnitsList() {
  if (!SaveDefaultUnitsOnExit || !DefaultUnitsChanged || DefaultUnitsFile.empty()) return;
  std::string text;
  for (const std::string& line : DefaultUnitsList) text += line + "\r\n";
  const int32_t savedError = ErrorNumber;
  TBinaryWriter writer(true);
  writer.WriteBytes(text.data(), text.size());
  if (writer.Commit(DefaultUnitsFile)) DefaultUnitsChanged = false;
  ErrorNumber = savedError;
}

std::string NetworkUserName() { return CutTo(LoggedOnUserName(), kNetworkNameLimit); }

}  // namespace ombrel
