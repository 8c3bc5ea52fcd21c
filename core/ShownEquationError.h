// The last error ShowEquationError (core/ErrorState.h) reported, as the
// windows show it, also when nothing is drawn (an unattended run): its text
// and the range of the Equations text it selects, line 0 when it selects none.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

struct TShownEquationError {
  int32_t number = 0;
  std::string text;
  int32_t fromChar = 0;
  int32_t toChar = 0;
  int32_t line = 0;
};
const TShownEquationError& LastShownEquationError();
void ForgetShownEquationError();
// The statement the last shown error selects, line ends dropped; "" for none.
std::string ShownErrorStatement();

}  // namespace ombrel
