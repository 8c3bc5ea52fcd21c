// The defaults: the starting unit settings, stop criteria, default variable
// information and preferences, kept in KUV.DFT of the program folder or, in a
// distributable program, in a block of the program's own file.
//
// The block as written (version 15), 1,994 bytes, little-endian:
//     0   15  the first 15 bytes of DefaultUnitSettings
//    15   28  DefaultStopCriteria
//    43 1664  DefaultsVarInfoTable
//  1707    1  version
//  1708   32  DefaultUnitSettings, all of it
//  1740  254  DefaultPreferences
// Versions 13 to 15 have this layout; 5 to 12 lack the 32-byte unit settings;
// 3 and 4 hold only the first 33 preference bytes; 0 to 2 hold 18 bytes of an
// older preference layout whose first byte is the version itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Guesses.h"

namespace ombrel {

class TBinaryWriter;

constexpr uint8_t kDefaultsVersion = 15;
constexpr size_t kDefaultsBlockSize = 1994;
// The last four bytes of a distributable program's file.
constexpr uint32_t kDistributableMarker = 123456789;

// The default variable information as the defaults hold it; WriteDefaultsFile
// writes this copy.
extern TDefaultVarInfoTable DefaultsVarInfoTable;
// KUV.DFT of the program folder could be opened for writing at start.
extern bool ProgramFolderWritable;
extern int32_t MaxVariables;

// Reads the defaults from `path`, or from the program folder's KUV.DFT when it is
// empty (a distributable program reads its own block), and makes them the
// working settings. When they cannot be read the program is ended (EndProgram)
// and false returned.
bool ReadStartupDefaults(const std::string& path);
// The same for a program whose own file is `programFile`.
bool ReadStartupDefaultsOf(const std::string& programFile, const std::string& path);

// Without keepOpen: the block as the file at `path` (the program folder's KUV.DFT
// when empty), written to a temporary file that then replaces it. With keepOpen:
// the block appended to `file`, which the caller writes out. A failure is
// reported and left in ErrorNumber; false then.
bool WriteDefaultsFile(const std::string& path, bool keepOpen, TBinaryWriter* file);
void WriteDefaultsBlock(TBinaryWriter& writer);

// The fields of DefaultPreferences that defaults before version 5 lack.
void FillNewPreferenceFields();

}  // namespace ombrel
