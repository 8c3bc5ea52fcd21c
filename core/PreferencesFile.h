// The preferences file (KUV.PRF of the default folder, or any ".PRF" file) and
// the list of default units.
//
// Layout, little-endian:
//      0     4  int32 version, 2
//      4    32  DefaultUnitSettings
//     36    28  DefaultStopCriteria
//     64   254  DefaultPreferences
//    318  1664  DefaultVarInfoTable
//   1982     4  int32 n, then n folders of 256 bytes (short strings of capacity 255)
//   then     4  int32 m, then m recent model files of 256 bytes
//   then     4  int32 k, the user name's length, then 129 bytes (capacity 128) when k > 0
//   then    20  five int32, reserved, written as 0
// Version 1 files lack nothing but the key-variable comment colour and style.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ombrel {

constexpr int32_t kPreferencesFileVersion = 2;
constexpr size_t kUserNameCapacity = 128;

// The recent model files, newest first.
extern std::vector<std::string> RecentFiles;
// The user logged on (capacity 128); the preferences file carries it.
extern std::string UserName;
// The default unit texts, the file they came from and are saved to, and their state.
extern std::vector<std::string> DefaultUnitsList;
extern std::string DefaultUnitsFile;
extern bool SaveDefaultUnitsOnExit;
extern bool DefaultUnitsChanged;

// Reads a preferences file and makes it the working settings. A file that cannot
// be read whole is reported (ReportIOError) and changes nothing; false then.
bool ReadPreferences(const std::string& path);
// Writes the preferences file (temporary file, then renamed over the old one)
// and reads it back. Does nothing in a distributable program. False on failure,
// reported and left in ErrorNumber.
bool WritePreferences(const std::string& path);

// The designations of a unit list's text (".unt"): one a line, cut to 255
// characters before the trim (so that a saved list reads back as it was),
// blank lines dropped.
std::vector<std::string> ParseUnitListText(const std::string& bytes);
// Reads a unit list file. A line holding a NUL, which no designation holds and
// no save would give back, refuses the whole file: its line is shown with
// message 817 and nothing is returned; so is a file that cannot be read, with
// its error raised.
std::optional<std::vector<std::string>> ReadUnitListFile(const std::string& path);

// Makes DefaultUnitsFile the default units file of `folder` for the current unit
// system; when that file exists and reads, its lines replace DefaultUnitsList.
void ChooseDefaultUnitsFile(const std::string& folder);
// Writes DefaultUnitsList to DefaultUnitsFile when saving is on and the list
// changed. A failure is ignored.
void SaveDefaultUnitsList();

// The name of the user logged on, at most 260 characters; "" when none.
std::string NetworkUserName();

}  // namespace ombrel
