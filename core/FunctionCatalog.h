// The built-in functions of the equation language: one record per function,
// in a fixed order whose record numbers the compiler, the Function Information
// dialog and stored item data all use, and an index by first letter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Extended.h"

namespace ombrel {

constexpr size_t kFunctionNameCapacity = 15;
constexpr size_t kUsageTemplateCapacity = 65;
constexpr int32_t kBuiltInFunctionCount = 93;
// The argument count of SUM and PRODUCT, which take the index form sum(X[I],I=1,5).
constexpr int32_t kIndexFormArguments = -2;

// Typesetting groups of a built-in function.
enum TFunctionGroup : int32_t {
  fgOwnForm = 0,        // CONVERT, CONVERTTEMP, COPY$, INTEGRAL, PI
  fgMathOperator = 1,   // a mathematical operator name (sin, ln, max ...)
  fgNamedFunction = 2,  // first letter upper case, the rest lower case
  fgAbsoluteBars = 3,   // ABS
  fgBessel = 4,         // letter after the underscore, digit as a subscript
};

// One built-in function, or one property function (see PropertyCatalog.h, where
// the fields serve other uses).
struct TFunctionCatalogRec {
  std::string Name;        // capacity 15; upper case except "Duplicate"
  std::string UpperName;   // capacity 15; what the compiler compares against
  int32_t ArgumentCount = 0;  // 1..6; 0 used without a list; -2 index form
  int32_t HelpContext = 0;
  uint8_t Opcode = 0;      // 195..252; 0 and 32 for names the compiler handles itself
  int32_t SubCode = 0;     // member of the opcode's family, pushed before the opcode
  std::string UsageTemplate;  // capacity 65
  Extended ConstantValue = 0;  // PI only
  int32_t Group = fgNamedFunction;
};

// Records 1..93 in catalogue order; entry 0 is unused. Empty until built.
extern std::array<TFunctionCatalogRec*, kBuiltInFunctionCount + 1> FunctionCatalog;
// Entries 1..26 ("A".."Z"): the number of the first record whose name begins with
// that letter or a later one (94 when none); entry 27 is 0. Entry 0 is unused.
extern std::array<uint8_t, 28> FunctionLetterIndex;

// The words UNITSYSTEM takes, at most two letters each (the argument's first
// two, upper-cased); the compiled code is the word's number. Entry 0 is unused.
inline constexpr std::array<std::string_view, 18> UnitSystemWords = {
    "", "SI", "EN", "MA", "MO", "DE", "RA", "KP", "BA", "PS", "AT", "C", "K", "F", "R", "PA", "MP", "KJ",
};

void BuildFunctionCatalog();
// Releases the records (the main window does this when it closes).
void DisposeFunctionCatalog();

// The record number (1..93) of a built-in function named `upperName` (already in
// upper case), or 0 when there is none.
int32_t FindBuiltInFunction(const std::string& upperName);

}  // namespace ombrel
