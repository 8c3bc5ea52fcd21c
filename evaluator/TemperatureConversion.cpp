#include "evaluator/TemperatureConversion.h"

#include <string>

#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/ShortString.h"
#include "evaluator/EvaluatorFrame.h"

namespace ombrel {

namespace {

// The scale letter of an operand, or 0 when it names none.
char ScaleOf(Extended operand) {
  int32_t index = IntegerOf(operand);
  if (index > kUnitTextOffset) index -= kUnitTextOffset;
  const std::string text = AnsiUpperCase(TextOfIndex(index));
  if (text.size() != 1) return 0;
  switch (text[0]) {
    case 'C':
    case 'F':
    case 'K':
    case 'R': return text[0];
    default: return 0;
  }
}

}  // namespace

Extended ConvertTemp(Extended fromScale, Extended toScale, Extended t) {
  const char from = ScaleOf(fromScale), to = ScaleOf(toScale);
  if (!from || !to) {
    RaiseError(kErrTemperatureScale);
    ErrorHelpContext = kHelpConvertTemp;
    return kFailValue;
  }
  Extended kelvin = t;
  switch (from) {
    case 'C': kelvin = t + 273.15L; break;
    case 'F': kelvin = (t - 32) / 1.8L + 273.15L; break;
    case 'R': kelvin = t / 1.8L; break;
    default: break;
  }
  switch (to) {
    case 'C': return kelvin - 273.15L;
    case 'F': return (kelvin - 273.15L) * 1.8L + 32;
    case 'R': return kelvin * 1.8L;
    default: return kelvin;
  }
}

}  // namespace ombrel
