// The unit-conversion engine: the table of units read from UNITS.TXT (or from
// the units block of a distributable program), unit texts turned into a factor
// to SI base units and a dimension vector, and conversion between two unit
// texts with a dimension check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Extended.h"

namespace ombrel {

class TBinaryReader;
class TBinaryWriter;

// Exponents of length, mass, time, temperature difference, angle, charge,
// amount of substance and currency, in this order (index 0 = length).
using TDimensionVector = std::array<Extended, 8>;

enum TDimensionSlot : size_t {
  dsLength = 0,
  dsMass = 1,
  dsTime = 2,
  dsTemperature = 3,
  dsAngle = 4,
  dsCharge = 5,
  dsAmount = 6,
  dsCurrency = 7,
};

// The letter of each slot in UNITS.TXT and in dimension texts.
inline constexpr char kDimensionLetters[8] = {'L', 'M', 'T', 'D', 'A', 'C', 'N', '$'};

constexpr size_t kUnitNameCapacity = 40;

// One unit of the table; the table is a doubly linked list in file order.
struct TUnitConversionRec {
  std::string name;           // as written in the file, capacity 40
  Extended factor = 1;        // one of this unit in SI base units
  TDimensionVector exponents{};
  std::string dimensionName;  // text of its dimension line, blanks kept, capacity 40
  TUnitConversionRec* next = nullptr;
  TUnitConversionRec* previous = nullptr;
};

// The table. Change it only through the functions below: lookups keep an index
// of it that they rebuild when first or last record change.
extern TUnitConversionRec* UnitsTableFirst;
extern TUnitConversionRec* UnitsTableLast;
// LookupUnit searches from UnitsTableLast backwards (finds the second meaning
// of a name that occurs twice). ConvertUnits sets and clears it.
extern bool UnitSearchFromEnd;

// Reads folder + "\UNITS.TXT" (or, in a distributable program, the units block
// of the program's own file). A missing file keeps the table as it is; a bad
// line shows its message and ends the loading, keeping the units read before.
void LoadUnitsTable(const std::string& folder);
// Reads the units text file at a resolved path (the text branch of LoadUnitsTable).
void LoadUnitsTextFile(const std::string& path);
// Reads the units block of a distributable program file: the trailer names the
// block's offset. A file that cannot be opened or positioned only beeps.
void LoadUnitsBlockFromProgramFile(const std::string& programPath);
void DisposeUnitsTable();
// Appends a record at the end of the table; nullptr (error 75) when memory runs out.
TUnitConversionRec* AppendUnitRecord(const std::string& name, Extended factor,
                                     const TDimensionVector& exponents,
                                     const std::string& dimensionName);
int32_t UnitsTableCount();

// The factor of one unit name (callers pass it upper-cased) and its exponents;
// an unknown name gives 1 and error 346 (347 when it holds "*").
Extended LookupUnit(std::string_view name, TDimensionVector& exponents);
// The factor of a unit text to SI base units and its exponents; errors in ErrorNumber.
// Texts longer than 255 characters are cut, as the short strings that carry them.
Extended ParseUnitString(std::string_view text, TDimensionVector& exponents);
// factor: the number by which a value in fromUnits is multiplied to express it
// in toUnits; factorText: that factor as shown to users. Does nothing while
// ErrorNumber is set.
void ConvertUnits(const std::string& fromUnits, const std::string& toUnits, Extended& factor,
                  std::string& factorText);
// The factor with six significant digits, trailing zeros removed ("1609.34",
// "2.5E-5", "1E7").
std::string FormatConversionFactor(Extended x);
// "(M/L-T^2)" for pressure, "()" for a dimensionless vector.
std::string DimensionText(const TDimensionVector& exponents);

// The units block of a distributable program: int16 count, then one 180-byte
// image per unit in table order. Returns the writer position at which the block
// starts, for the caller's record of it.
size_t WriteUnitsBlock(TBinaryWriter& writer);
// Replaces the table by the images of a units block; the links are rebuilt from
// their order. A damaged image ends the reading, keeping the units before it.
void ReadUnitsBlock(TBinaryReader& reader);

// Size of one stored unit image.
constexpr size_t kUnitImageSize = 180;

}  // namespace ombrel
