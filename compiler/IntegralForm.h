// INTEGRAL at compile time: each call gets its Integral term, its integration
// variable becomes the variable's number followed by the term's identifier,
// and the variable gets an integration slot (or, for the form over the runs of
// the Parametric table, that table's column).
#pragma once

namespace ombrel {

struct TBuiltinCall;

// Arguments 2, 4 or 5 (checked by the caller): errors 24, 25, 71, 254, 255, 315, 612.
void CompileIntegralForm(TBuiltinCall& call);

}  // namespace ombrel
