// The built-in calls whose arguments become something else before the call is
// translated: CONVERT folds its units into a factor, CONVERTTEMP and
// UNITSYSTEM get codes for their words, RANDOM a default seed, INTEGRALVALUE
// and UNCERTAINTYOF the number of the variable they name. Each works on the
// call's argument text between the positions its scan found and reports
// through ErrorNumber.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

struct TBuiltinCall;

// The temperature-difference note of CONVERT has been shown in this model.
extern bool ConversionWarningShown;
// What the model reset clears of the compiler's state: its flags and the
// values last written into the Integral table.
void ResetCompilerFlags();

// A unit or scale text standing at 1-based `at` of the statement: a string
// variable whose text is known now, or a literal (quotes removed, upper-cased
// with `upperCaseLiteral`). `code` is the text's StringValues index plus 20000
// when the text is known at compile time, else 1: the argument then stays as
// written and the evaluator reads the variable.
void ResolveUnitText(std::string& text, int32_t at, bool upperCaseLiteral, int32_t& code);

void CompileConvert(TBuiltinCall& call);
void CompileConvertTemp(TBuiltinCall& call);
void CompileUnitSystem(TBuiltinCall& call);
void CompileRandomSeed(TBuiltinCall& call);
void CompileIntegralValue(TBuiltinCall& call);
void CompileUncertaintyOf(TBuiltinCall& call);

}  // namespace ombrel
