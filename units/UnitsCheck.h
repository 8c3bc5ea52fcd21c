// The units check of one compiled equation: a walk of its code with a stack
// whose entries carry units in place of values.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "core/UnitConversion.h"

namespace ombrel {

struct TEquationRec;

constexpr int32_t kUnitStackSize = 50;

// How tightly an entry's text binds, so that an operator wraps in
// parentheses only the operands whose meaning needs them.
enum TTextRank : uint8_t { trEquation, trSum, trProduct, trNegation, trPower, trAtom };

struct TUnitStackRec {
  std::string units;  // empty: dimensionless
  std::string text;   // readable expression for messages
  uint8_t rank = trAtom;
  TDimensionVector dims{};
  Extended factor = 1;
  Extended value = 1;
  bool literal = false;
};

// Checks `equation` and leaves the status in ErrorNumber (the caller clears it
// first): 0 consistent or not checked, 100 with the finding in ErrorText, or the
// number of the message that describes the problem. helpContext goes with most
// findings; routineIndex > 0 reads the operands as that routine's locals;
// repair rewrites the equation's line for a factor mismatch.
void CheckEquationUnits(TEquationRec* equation, int32_t helpContext, int32_t routineIndex,
                        uint8_t repair);

// The check of an equation's cached status: -9 is checked now and stored.
int16_t CachedUnitStatus(TEquationRec& equation, int32_t routineIndex);

// True when a check of the routines and program units in use finds a problem,
// under the conditions of the automatic check; every status is stored.
bool CheckModelUnits();

}  // namespace ombrel
