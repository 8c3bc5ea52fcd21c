// Distributable programs: a copy of the program file with the units table, up
// to ten model files, the start-up defaults, a 10,001-byte description record
// and an end marker appended, so that it runs its models with none of those
// files beside it. Also the ".MDI" set-up file in which the Make Distributable
// Program dialog keeps its settings.
//
// On Linux an ELF program runs with bytes after its end, so the program copy
// is the running program's whole file (/proc/self/exe); the blocks follow it:
//     program copy | units block | model 1 .. model m | defaults | record | marker
// The record begins 10,005 bytes before the end; the marker is int32 123456789.
// All numbers little-endian; string[n] is a length byte and n bytes.
//
// Every count, length and position read from such a file or a set-up file is
// checked against the bytes present before it is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

class TBinaryWriter;

constexpr size_t kStdAloneInfoSize = 10001;
constexpr size_t kStdAloneInfoFromEnd = kStdAloneInfoSize + 4;
constexpr int32_t kStdAloneSlots = 10;
constexpr int32_t kStdAloneOptions = 10;
constexpr size_t kStdAloneMessageLength = 1023;
constexpr int16_t kStdAloneVersion = 4;
// A set-up file: the program name as string[255], then a record; older
// versions of the record are shorter.
constexpr size_t kMdiNameSize = 256;
constexpr size_t kMdiVersion3Size = 6729;
constexpr size_t kMdiVersion2Size = 3342;

// Options of a slot, the dialog's check boxes in this order.
enum TStdAloneOption : int32_t {
  soEquationsVisible = 0,
  soEquationsReadOnly = 1,
  soFormattedVisible = 2,
  soDiagramForemost = 3,
  soMaximize = 4,
  soTablesMenu = 5,
  soPlotsMenu = 6,
  soLookupTable = 7,
  soFitDiagramToScreen = 8,  // only with soMaximize
  soReportWindow = 9,
};

struct TStdAloneSlotRec {
  std::string FileName;  // (255) without folder in a program; as typed in a set-up file
  std::string MenuText;  // (255)
  std::string HelpFile;  // (255) "" or a "..\" path in a program; as typed in a set-up file
  int32_t Position = 0;  // of the model's first byte in the program file
  std::array<uint8_t, kStdAloneOptions> Options{};
  std::array<uint8_t, 12> ReservedBytes{};
  std::array<int16_t, 4> ReservedWords{};
  std::array<int32_t, 4> ReservedLongs{};
};

struct TStdAloneInfoRec {
  int16_t Version = kStdAloneVersion;
  uint8_t ShowMessage = 0;
  std::string Message;           // at most 1023 characters
  int32_t ProgramSize = 0;       // of the program copy
  int32_t UnitsPosition = 0;
  int32_t DefaultsPosition = 0;
  int16_t ModelCount = 0;
  std::array<TStdAloneSlotRec, kStdAloneSlots> Slots;  // slot i at index i - 1
  std::array<std::string, 3> Splash;  // (255) the splash and about-box lines
  uint8_t Reserved9989 = 0;
  uint8_t ForceUSSettings = 0;   // the program runs with a decimal point
  std::array<uint8_t, 2> ReservedBytes{};
  std::array<int16_t, 4> ReservedWords{};

  // Slot 1..10, or nullptr.
  TStdAloneSlotRec* Slot(int32_t i);
  const TStdAloneSlotRec* Slot(int32_t i) const;
  bool Option(int32_t slot, int32_t k) const;
};

// The record's bytes, and the record from them (false when fewer than 10,001).
std::vector<uint8_t> StdAloneInfoBytes(const TStdAloneInfoRec& info);
bool StdAloneInfoFromBytes(const uint8_t* data, size_t size, TStdAloneInfoRec& info);

// The record of the running distributable program (read at start).
extern TStdAloneInfoRec StdAloneInfo;

// The open model of the running distributable program brings the Diagram
// window in front: the windows its file stored are then not shown.
bool StdAloneDiagramForemost();

// The text of the Constants.txt the program was built with. A distributable
// program takes its constants from it when none stands beside it.
std::string EmbeddedConstantsText();

// The record of the distributable program file `path`; false when it does
// not end in the marker or its record names blocks outside the file.
bool ReadStdAloneInfoOf(const std::string& path, TStdAloneInfoRec& info);
// The same check on a program file's bytes.
bool StdAloneInfoFromFileBytes(const uint8_t* data, size_t size, TStdAloneInfoRec& info);
// The bytes of embedded model `slot` (lowered while its position is 0, as the
// start-up does) of a program file's bytes; false when the record does not
// hold it inside the file. `slot` returns the slot taken.
bool StdAloneModelBytes(const uint8_t* data, size_t size, const TStdAloneInfoRec& info, int32_t& slot,
                        std::string& bytes);

// The record and the bytes of model `slot` (as above) of the program file
// `path`, reading only those bytes; false when either is not inside the file.
bool ReadStdAloneModelOf(const std::string& path, TStdAloneInfoRec& info, int32_t& slot, std::string& bytes);

// Writes the units block at `base` + the writer's size (the file's position)
// and records that position.
void WriteUnitsBlock(TBinaryWriter& file, size_t base, TStdAloneInfoRec& info);
// Records the model's position, stores its file name without folder in the
// slot and copies the file byte for byte (the open model, when it has unsaved
// changes, as it stands). False when it cannot be read
// (its I/O result in `ioResult`).
bool AppendStdAloneModel(int32_t slot, const std::string& path, TBinaryWriter& file, size_t base,
                         TStdAloneInfoRec& info, int32_t& ioResult);

// The help-path rules. Typed "C:\A\B\help.hlp" or "/A/B/help.txt" is stored
// "..\B\help.hlp" or "../B/help.txt": a drive is dropped, a leading separator
// and the first folder become "..", a relative path without ".." gets "..\"
// (or "../") in front.
std::string RelativeHelpPath(const std::string& typed);
// At run time a leading ".." stands for the root and the first folder of the
// program's folder: in /Apps/Tool "../Tool/help.txt" is /Apps/Tool/help.txt.
std::string ResolveHelpPath(const std::string& stored, const std::string& programFolder);

// The name rule of the program file: an extension must begin ".EXE" (any
// case), else false (message 420); a name without one gets ".EXE".
bool StdAloneProgramName(const std::string& typed, std::string& name);

// What the dialog holds of one row and of the whole program.
struct TStdAloneRowRec {
  std::string FileName;
  std::string HelpFile;
  std::string MenuText;
  std::array<uint8_t, kStdAloneOptions> Options{};
};
struct TStdAloneRequest {
  std::string ProgramName;   // the output file, ".EXE" rule applied
  bool ShowMessage = false;
  std::string Message;
  std::array<std::string, 3> Splash;
  bool ForceUSSettings = false;
  std::array<TStdAloneRowRec, kStdAloneSlots> Rows;
};

// The record a request describes, before any block is written.
TStdAloneInfoRec StdAloneRecordOf(const TStdAloneRequest& request);
// Writes the distributable program of `request` from the program file
// `programFile`. The output is written to a temporary file of the target
// folder that is renamed over the target only when complete, with mode 0755;
// on any failure nothing is left behind. A missing model gives message 374
// naming it; other failures their I/O message. False after a failure,
// which has been shown and left in ErrorNumber.
bool MakeStdAloneProgram(const TStdAloneRequest& request, const std::string& programFile);

// The set-up file: string[255] program name, then a version-4 record holding
// every row as typed.
std::vector<uint8_t> MdiFileBytes(const std::string& programName, const TStdAloneInfoRec& info);
bool WriteMdiFile(const std::string& path, const std::string& programName, const TStdAloneInfoRec& info);
// Reads a set-up file of version 4, 3 or 2 and less; slots an older file does
// not hold stay empty. False (message 871 naming the file) when the bytes do
// not hold the version's layout.
bool ParseMdiBytes(const uint8_t* data, size_t size, std::string& programName, TStdAloneInfoRec& info);
bool ReadMdiFile(const std::string& path, std::string& programName, TStdAloneInfoRec& info);

}  // namespace ombrel
