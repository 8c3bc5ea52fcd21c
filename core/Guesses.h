// Guesses and limits: the default variable information by first letter, and the
// commands that move guesses to the solved values or back to the defaults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Extended.h"
#include "core/NumberText.h"

namespace ombrel {

struct TProgramUnitRec;
class TBinaryReader;
class TBinaryWriter;

// The defaults of variables whose names begin with one letter.
struct TDefaultVarInfoRec {
  Extended Guess = 0;
  Extended Lower = 0;
  Extended Upper = 0;
  TNumberFormat DisplayFormat{0, 0};  // kind 2 (hidden) makes new variables automatic and hidden
  std::string Units;                  // (30)
};

using TDefaultVarInfoTable = std::array<TDefaultVarInfoRec, 26>;

// Entry 0 is "A", entry 25 "Z". Empty until the defaults are read at start.
extern TDefaultVarInfoTable DefaultVarInfoTable;

// Stored as 26 records of 64 bytes: guess, lower and upper limit (extended),
// format kind (byte), digits (int16), units (short string of capacity 30).
constexpr size_t kDefaultVarInfoTableSize = 1664;
void WriteDefaultVarInfoTable(TBinaryWriter& writer, const TDefaultVarInfoTable& table);
// The table changes only when all 1,664 bytes were read.
void ReadDefaultVarInfoTable(TBinaryReader& reader, TDefaultVarInfoTable& table);

// The entry of the upper-case first letter of `name`; nullptr for a name that
// does not begin with a letter.
const TDefaultVarInfoRec* DefaultVarInfoFor(std::string_view name);

// Guesses := solved values in unit `unitNumber` (index + 1), or in every unit for -1.
void UpdateGuesses(int32_t unitNumber);
// UpdateGuesses for each unit whose $UPDATE flag is set.
void UpdateAllGuesses();
// Default guess and limits for variable `index` of `unit`, or for all of them when
// `index` is outside 1..count.
void ApplyDefaultVarInfo(TProgramUnitRec& unit, int32_t index);
// ApplyDefaultVarInfo in every unit that is no library unit and whose header was read.
void ResetGuesses(int32_t index);
// Takes variable `index` out of the current unit's active list.
void RemoveFromVarOrder(int32_t index);

}  // namespace ombrel
