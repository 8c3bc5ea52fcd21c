// The sections of the binary model file, each written into the save's buffer
// and read from the file's bytes. Readers check every count against the bytes
// present and return false for a damaged section (the reader marks the file
// and names the section); writers cannot fail in memory.
//
// Stored variable record (122 bytes, the leading part of the variable):
//     0  string[30] name       31  extended value      41  extended guess
//    51  extended lower        61  extended upper      71  byte (Diagram input)
//    72  int16 status          74  byte format kind    75  int16 digits
//    77  string[30] units (empty when filled in from a property function)
//   108  int16 guess variable 110  int16 lower variable 112  int16 upper variable
//   114  int16 key order      116  int16 (-32766 on reading)  118  int16
//   120  int16 DisplayCode
// Files older than 3.2 hold 118 bytes (no 118 and 120).
//
// Windows section: int16 count (9), count x 19-byte records for window kinds
// 1..9 (int16 left, top, right, bottom; byte shown; int16 at 9 and 11; int16
// stack position at 13; int16 0; int16 flags at 17), int16 window in front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BinaryIO.h"

namespace ombrel {

struct TProgramUnitRec;
struct TPlotRec;
struct TDrawObjectRec;

// What the section readers share: the file's version number (its version text
// plus 0.0001), whether its header had a mode letter, and the keys held.
struct TReadContext {
  TBinaryReader& In;
  double Version = 0;
  bool ModeLetter = true;
  bool Ctrl = false;
  std::string FileName{};  // named in the messages about what could not be read
};

// The headers of the model and library files, for the version `versionText`
// names: a model's string[15] mode letter ("C" or "X"), version, "," with a
// decimal comma, "L" for a landscape printer; a library's string[30] "$SB1-",
// "," with a decimal comma, mode letter, version, CR.
void WriteModelHeader(TBinaryWriter& out, const char* versionText);
void WriteLibraryHeader(TBinaryWriter& out, const char* versionText);

constexpr size_t kStoredVariableSize = 122;
constexpr size_t kOldStoredVariableSize = 118;
constexpr size_t kWindowRecordSize = 19;

// The new numbers of a purging save: entry v is variable v's number in the
// file (0: dropped). Kept are the variables with a status, the column
// variables of every Parametric table and every variable the Diagram names
// (its items' variables and the position variables of its elements).
std::vector<int16_t> PurgeNumbering(const TProgramUnitRec& unit);

void WriteVariablesSection(TBinaryWriter& out, const TProgramUnitRec& unit,
                           const std::vector<int16_t>* newNumbers);
// False for a damaged section; 397 (and false) for more variables than a unit holds.
bool ReadVariablesSection(TReadContext& rc, TProgramUnitRec& unit);

// `oldLayout`: the 8 + plots records of version 5.182, the Plot window's
// record once for each plot (its own width and height, flags 0).
void WriteWindowsSection(TBinaryWriter& out, bool oldLayout = false);
bool ReadWindowsSection(TReadContext& rc);

// The 43-byte block of the Min/Max settings.
void WriteOptionFlagsSection(TBinaryWriter& out);
bool ReadOptionFlagsSection(TReadContext& rc);
// The genetic settings word a + 100 b of the counts, and the counts of a word.
int16_t GeneticSettingsWord(int32_t individuals, int32_t generations);
void GeneticCounts(int16_t word, int32_t& individuals, int32_t& generations);

// Modules and Subprograms with their variables (also the body of a library).
void WriteSubprogramsSection(TBinaryWriter& out);
bool ReadSubprogramsSection(TReadContext& rc);
// Tag 30, the 607-byte settings block with the integration settings, the
// measured uncertainties of Main (none with purge), 0.
void WriteUncertaintySection(TBinaryWriter& out, bool purge);
bool ReadUncertaintySection(TReadContext& rc);
void WriteCustomColorsSection(TBinaryWriter& out);
bool ReadCustomColorsSection(TReadContext& rc);
void WriteLocalUnitsSection(TBinaryWriter& out);
bool ReadLocalUnitsSection(TReadContext& rc);
void WriteKeyVariableNotesSection(TBinaryWriter& out);
bool ReadKeyVariableNotesSection(TReadContext& rc);
// The notes list as a model without notes has it: one empty line per Main
// variable plus one.
void BlankKeyVariableNotes();

// Every plot of PlotList (the plot shown stored first); the reader replaces
// PlotList with the file's plots, upgrading older records. False: damaged.
// `oldLayout`: the records of version 5.182 as our reader takes them back
// (180-byte curves, error values only behind Parametric curves' upper
// markers, 122-byte texts, 67-byte objects, the 79-byte settings, positions
// without the tab strip, axis intervals as interval counts).
void WritePlotsSection(TBinaryWriter& out, bool oldLayout = false);
bool ReadPlotsSection(TReadContext& rc);
// Every later curve on an axis side takes the scale of the first curve there.
void AlignCurveAxes(TPlotRec& plot);
// What a drawn object read from a file of `version` takes, in plots and in the
// diagram alike: arrows on lines before 5.014, palette colours as colours
// before 5.042, the later fields cleared (and scale 1) before 5.5.
void UpgradeDrawObject(TDrawObjectRec& o, double version);

// The two diagram sections from the diagram's records (files/DiagramSections.h);
// with a purge the diagram's variables take their new numbers.
void WriteDiagramSections(TBinaryWriter& out, const std::vector<int16_t>* newNumbers);

}  // namespace ombrel
