/*
 * Checks the typed limits and turns them into values, with OK accepted only when both pass
 * PlainNumber.
 */
#include "plots/ScaleMinMaxDialog.h"

#include <cctype>
#include <cstdlib>

namespace ombrel {

std::function<TModalResult(TScaleMinMax&)> ShowScaleMinMax;

// Trims spaces at both ends and leaves value unchanged on failure. "-1.5e3" gives -1500, while
// "1.2.3", "1e" and "." are refused.
bool TScaleMinMax::PlainNumber(const std::string& text, Extended& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  size_t end = n;
  while (end > i && text[end - 1] == ' ') --end;
  const std::string s = text.substr(i, end - i);
  // sign, digits with at most one point, then e, sign and digits
  size_t k = 0, digits = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  for (bool point = false; k < s.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(s[k]))) ++digits;
    else if (s[k] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return false;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    ++k;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    size_t exponent = 0;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k, ++exponent;
    if (exponent == 0) return false;
  }
  // Anything left over is refused before strtold, which would itself accept a leading part,
  // hexadecimal or "inf".
  if (k != s.size()) return false;
  value = std::strtold(s.c_str(), nullptr);
  return true;
}

void TScaleMinMax::OKBtnClick() {
  // Taken back at the first bad entry, minimum before maximum, which is selected and focused for
  // retyping.
  ModalResult = mrOK;
  for (auto [edit, value] : {std::pair{&MinEdit, &MinValue}, {&MaxEdit, &MaxValue}}) {
    if (!PlainNumber(edit->Value, *value)) {
      Platform().Beep();
      edit->SelectAll();
      edit->SetFocus();
      ModalResult = mrNone;
      return;
    }
  }
}

}  // namespace ombrel
