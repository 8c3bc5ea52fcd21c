/*
 * Copies solved values into the variables' guesses, or puts guesses and limits back to defaults
 * chosen by first letter, and takes single variables out of the current unit's list of unknowns.
 * Both update commands end in one per-unit routine, which reads from the unit itself or from
 * Main's copies. The reset path looks each name up in the shared 26-entry table, which is stored
 * field by field, so its reader and writer must keep the same order.
 */
#include "core/Guesses.h"

#include <cmath>
#include <cstring>

#include "core/BinaryIO.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"

namespace ombrel {

TDefaultVarInfoTable DefaultVarInfoTable;

namespace {

// Replaces a value that is NaN or cannot be loaded, so that neither reaches a guess.
constexpr Extended kInvalidGuess = 0.999L;

// False for the 80-bit encodings the processor refuses to load (unnormals,
// pseudo-infinities, pseudo-NaNs), which a damaged model file can hold. The
// bytes are read without loading the value.
bool IsLoadableExtended(const Extended& x) {
  uint64_t mantissa;
  uint16_t signAndExponent;
  std::memcpy(&mantissa, &x, sizeof mantissa);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof signAndExponent);
  // Bit 63 is the explicit integer bit, required unless the exponent is zero: exponent 0x3FFF with
  // mantissa 0 gives false, while zero passes.
  return (signAndExponent & 0x7FFF) == 0 || (mantissa >> 63) != 0;
}

void UpdateUnitGuesses(TProgramUnitRec& unit) {
  if (!unit.WasCalled || unit.VariableCount() == 0) return;
  const TProgramUnitRec* main = MainProgramUnit();
  const bool ownValues = unit.UnitIndex == 0 || unit.IsSubprogram;
  for (TVariableRec& v : unit.Variables) {
    const Extended* source = nullptr;
    if (ownValues) {
      source = &v.Value;
    } else if (unit.ExpansionCount == 1 && main && v.BlockNumber > 0 &&
               v.BlockNumber <= main->VariableCount()) {
      // A Module expanded in place once: its variable's copy in Main was solved.
      // The last Main variable is a copy like any other, so "at most" the count.
      source = &main->Var(v.BlockNumber).Value;
    }
    // Without a source the variable keeps its old guess.
    if (!source) continue;
    // Must come before the copy below, which loads the value.
    if (!IsLoadableExtended(*source)) {
      v.Guess = kInvalidGuess;
      v.Value = 1.0L;
      continue;
    }
    const Extended guess = *source;
    if (std::isnan(guess)) {
      v.Guess = kInvalidGuess;
    } else if (!(std::fabs(guess - UnsetValue) < 1)) {
      v.Guess = guess;
    }
  }
}

}  // namespace

// One record takes 3 * 10 + 1 + 2 + 31 = 64 bytes, the units having a length byte before their 30
// characters.
void WriteDefaultVarInfoTable(TBinaryWriter& writer, const TDefaultVarInfoTable& table) {
  for (const TDefaultVarInfoRec& d : table) {
    writer.WriteExtended(d.Guess);
    writer.WriteExtended(d.Lower);
    writer.WriteExtended(d.Upper);
    writer.WriteU8(d.DisplayFormat.kind);
    writer.WriteI16(d.DisplayFormat.digits);
    writer.WriteShortString(d.Units, kNameCapacity);
  }
}

void ReadDefaultVarInfoTable(TBinaryReader& reader, TDefaultVarInfoTable& table) {
  // Filled aside because failure is tested once, after the last record.
  TDefaultVarInfoTable read;
  for (TDefaultVarInfoRec& d : read) {
    d.Guess = reader.ReadExtended();
    d.Lower = reader.ReadExtended();
    d.Upper = reader.ReadExtended();
    d.DisplayFormat.kind = reader.ReadU8();
    d.DisplayFormat.digits = reader.ReadI16();
    d.Units = reader.ReadShortString(kNameCapacity);
  }
  if (!reader.Failed()) table = read;
}

const TDefaultVarInfoRec* DefaultVarInfoFor(std::string_view name) {
  if (name.empty()) return nullptr;
  char c = name[0];
  // Folds ASCII letters only: 'q' (113) becomes 'Q' (81), entry 16.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (c < 'A' || c > 'Z') return nullptr;
  return &DefaultVarInfoTable[static_cast<size_t>(c - 'A')];
}

void UpdateGuesses(int32_t unitNumber) {
  if (unitNumber == -1) {
    for (auto& unit : ProgramUnits) UpdateUnitGuesses(*unit);
  } else if (TProgramUnitRec* unit = ProgramUnitAt(unitNumber - 1)) {
    UpdateUnitGuesses(*unit);
  }
}

void UpdateAllGuesses() {
  for (size_t i = 0; i < ProgramUnits.size(); ++i) {
    if (ProgramUnits[i]->UpdateFlag) UpdateGuesses(static_cast<int32_t>(i) + 1);
  }
}

void ApplyDefaultVarInfo(TProgramUnitRec& unit, int32_t index) {
  // Display format and units stay as they are, and so does a variable whose name has no entry.
  auto apply = [](TVariableRec& v) {
    const TDefaultVarInfoRec* d = DefaultVarInfoFor(v.Name);
    if (!d) return;
    v.Guess = d->Guess;
    v.Lower = d->Lower;
    v.Upper = d->Upper;
    v.GuessVar = v.LowerVar = v.UpperVar = 0;
  };
  if (unit.HasVariable(index)) {
    apply(unit.Var(index));
  } else {
    for (TVariableRec& v : unit.Variables) apply(v);
  }
}

void ResetGuesses(int32_t index) {
  for (auto& unit : ProgramUnits) {
    if (!unit->IsLibrary && unit->HeaderRead) ApplyDefaultVarInfo(*unit, index);
  }
}

void RemoveFromVarOrder(int32_t index) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return;
  // List positions start at 1, so 0 can mean "not found".
  int32_t found = 0;
  for (int32_t p = unit->UnknownCount; p >= 1; --p) {
    if (unit->UnknownList[static_cast<size_t>(p)] == index) {
      found = p;
      break;
    }
  }
  if (found == 0) return;
  // Closes the gap and keeps each moved variable's Status equal to its position: removing 7 from
  // 4, 7, 9 puts 9 at position 2 with Status 2.
  for (int32_t q = found + 1; q <= unit->UnknownCount; ++q) {
    const int16_t moved = unit->UnknownList[static_cast<size_t>(q)];
    unit->UnknownList[static_cast<size_t>(q - 1)] = moved;
    if (unit->HasVariable(moved)) unit->Var(moved).Status = static_cast<int16_t>(q - 1);
  }
  --unit->UnknownCount;
}

}  // namespace ombrel
