/*
 * Turns format codes into style letters and back, and typed digit text into a count, with a
 * fallback for each input it does not recognise.
 */
#include "plotsetup/AxisNumberFormat.h"

#include "core/NumberText.h"

namespace ombrel {

char LetterOfFormat(uint8_t format) { return format == fkExponential ? 'E' : format == fkFixed ? 'F' : 'A'; }

uint8_t FormatOfLetter(char letter) {
  if (letter == 'E') return fkExponential;
  if (letter == 'F') return fkFixed;
  return fkAutomatic;
}

int32_t DigitOf(const std::string& text) {
  int64_t n = 0;
  bool ok = false;
  TextToInteger(text, n, ok);
  return ok && n >= 0 && n <= 9 ? static_cast<int32_t>(n) : 4;
}

}  // namespace ombrel
