#include "core/UnitConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/Handles.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"

namespace ombrel {

TUnitConversionRec* UnitsTableFirst = nullptr;
TUnitConversionRec* UnitsTableLast = nullptr;
bool UnitSearchFromEnd = false;

namespace {

constexpr char kMiddleDot = static_cast<char>(0xB7);
constexpr size_t npos = std::string_view::npos;

// A unit text on the stack: every CONVERT and every units check parses texts,
// so the parser works without heap allocation. Texts come in cut to 255
// characters; the room above that takes the term's terminator, inserted slashes
// and expanded fractions without losing the tail.
class TUnitText {
 public:
  static constexpr size_t kCapacity = 3 * kShortStringCapacity;

  TUnitText() = default;
  explicit TUnitText(std::string_view s) { Assign(s); }
  // Copies only the characters in use: texts are short, the buffer is not.
  TUnitText(const TUnitText& other) { Assign(other.View()); }
  TUnitText& operator=(const TUnitText& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }

  void Assign(std::string_view s) {
    len_ = std::min(s.size(), kCapacity);
    std::memmove(buf_, s.data(), len_);
  }
  std::string_view View() const { return {buf_, len_}; }
  std::string_view Sub(size_t pos, size_t n = npos) const { return View().substr(pos, n); }
  std::string Str() const { return std::string(View()); }
  size_t Size() const { return len_; }
  bool Empty() const { return len_ == 0; }
  char operator[](size_t i) const { return buf_[i]; }
  char& operator[](size_t i) { return buf_[i]; }
  char Back() const { return buf_[len_ - 1]; }

  void Erase(size_t pos, size_t n = 1) {
    if (pos >= len_) return;
    n = std::min(n, len_ - pos);
    std::memmove(buf_ + pos, buf_ + pos + n, len_ - pos - n);
    len_ -= n;
  }
  void Insert(size_t pos, char c) {
    if (pos > len_) return;
    size_t keep = std::min(len_, kCapacity - 1);
    if (pos > keep) return;
    std::memmove(buf_ + pos + 1, buf_ + pos, keep - pos);
    buf_[pos] = c;
    len_ = keep + 1;
  }
  void Append(char c) {
    if (len_ < kCapacity) buf_[len_++] = c;
  }
  void Append(std::string_view s) {
    size_t n = std::min(s.size(), kCapacity - len_);
    std::memcpy(buf_ + len_, s.data(), n);
    len_ += n;
  }
  void Replace(size_t pos, size_t n, std::string_view with) {
    TUnitText out(Sub(0, pos));
    out.Append(with);
    out.Append(Sub(std::min(pos + n, len_)));
    *this = out;
  }
  size_t Find(char c, size_t from = 0) const { return View().find(c, from); }
  size_t Find(std::string_view s, size_t from = 0) const { return View().find(s, from); }
  size_t Count(char c) const { return static_cast<size_t>(std::count(buf_, buf_ + len_, c)); }

  // Blanks and control characters at both ends.
  void Trim() {
    size_t e = len_;
    while (e > 0 && static_cast<unsigned char>(buf_[e - 1]) <= ' ') --e;
    len_ = e;
    size_t b = 0;
    while (b < len_ && static_cast<unsigned char>(buf_[b]) <= ' ') ++b;
    Erase(0, b);
  }
  void TrimLeftBlanks() {
    size_t b = 0;
    while (b < len_ && buf_[b] == ' ') ++b;
    Erase(0, b);
  }
  void RemoveAll(char c) { len_ = static_cast<size_t>(std::remove(buf_, buf_ + len_, c) - buf_); }
  void UpperCaseInPlace() {
    for (size_t i = 0; i < len_; ++i) buf_[i] = UpCaseChar(buf_[i]);
  }

 private:
  char buf_[kCapacity];
  size_t len_ = 0;
};

// Unit texts are short strings: what lies past 255 characters is not read.
std::string_view CutText(std::string_view text) { return text.substr(0, kShortStringCapacity); }

// The reading of numbers inside unit texts: leading blanks skipped, then a
// decimal number with the decimal point whatever the user's separator.
bool StrictDecimal(std::string_view text, Extended& value, int32_t* errorPos = nullptr) {
  size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::string_view s = text.substr(b);
  size_t sep = DecimalSeparator != '.' ? s.find(DecimalSeparator) : npos;
  int32_t pos = 0;
  if (sep != npos) {
    pos = static_cast<int32_t>(sep + 1);
  } else {
    TextToExtended(std::string(s), value, pos);
  }
  if (errorPos) *errorPos = pos == 0 ? 0 : pos + static_cast<int32_t>(b);
  if (pos != 0) value = 0;
  return pos == 0;
}

void ClearVector(TDimensionVector& v) { v.fill(0); }

// ---- the lookup index -------------------------------------------------------

// Upper-cased name with the first and the last record of that name, sorted by
// name: a forward search finds `first`, a search from the end finds `last`.
struct TUnitIndexEntry {
  std::string upperName;
  TUnitConversionRec* first;
  TUnitConversionRec* last;
};

struct TUnitIndex {
  std::vector<TUnitIndexEntry> entries;
  // Records freed and made again may come back at the same addresses, so the
  // table's own functions mark the index stale; the ends catch other edits.
  bool stale = true;
  const TUnitConversionRec* builtFirst = nullptr;
  const TUnitConversionRec* builtLast = nullptr;
};

TUnitIndex& Index() {
  static TUnitIndex index;
  return index;
}

void RebuildIndex() {
  TUnitIndex& ix = Index();
  ix.entries.clear();
  for (TUnitConversionRec* r = UnitsTableFirst; r; r = r->next) {
    ix.entries.push_back({UpperCase(r->name), r, r});
  }
  std::stable_sort(ix.entries.begin(), ix.entries.end(),
                   [](const TUnitIndexEntry& a, const TUnitIndexEntry& b) {
                     return a.upperName < b.upperName;
                   });
  // Merge runs of one name into one entry, keeping the first and the last in table order.
  std::vector<TUnitIndexEntry> merged;
  merged.reserve(ix.entries.size());
  for (TUnitIndexEntry& e : ix.entries) {
    if (!merged.empty() && merged.back().upperName == e.upperName) {
      merged.back().last = e.last;
    } else {
      merged.push_back(std::move(e));
    }
  }
  ix.entries = std::move(merged);
  ix.builtFirst = UnitsTableFirst;
  ix.builtLast = UnitsTableLast;
  ix.stale = false;
}

const TUnitIndexEntry* FindIndexEntry(std::string_view upperName) {
  TUnitIndex& ix = Index();
  if (ix.stale || ix.builtFirst != UnitsTableFirst || ix.builtLast != UnitsTableLast)
    RebuildIndex();
  auto it = std::lower_bound(ix.entries.begin(), ix.entries.end(), upperName,
                             [](const TUnitIndexEntry& e, std::string_view n) {
                               return std::string_view(e.upperName) < n;
                             });
  if (it == ix.entries.end() || it->upperName != upperName) return nullptr;
  return &*it;
}

// ---- parsing ------------------------------------------------------------------

Extended ParseUnitTerm(TUnitText term, TDimensionVector& exponents);

void ApplyUnit(bool multiply, Extended unitFactor, const TDimensionVector& unitExponents,
               Extended& factor, TDimensionVector& exponents) {
  if (multiply) {
    factor *= unitFactor;
    for (size_t k = 0; k < 8; ++k) exponents[k] += unitExponents[k];
  } else {
    factor /= unitFactor;
    for (size_t k = 0; k < 8; ++k) exponents[k] -= unitExponents[k];
  }
}

void AddInto(TDimensionVector& into, const TDimensionVector& part) {
  for (size_t k = 0; k < 8; ++k) into[k] += part[k];
}

bool IsTermSeparator(char c) { return c == '*' || c == '-' || c == kMiddleDot || c == kUnaryMinus; }

// What may follow a run of digits that is a power rather than part of a name.
bool EndsPowerRun(char c) {
  return c == '*' || c == '-' || c == '/' || c == '^' || c == ' ' || c == kMiddleDot;
}

// The name ending at `end`: upper-cased and cut to the name capacity.
TUnitText NameBefore(const TUnitText& term, size_t end) {
  TUnitText name(term.Sub(0, std::min(end, kUnitNameCapacity)));
  name.UpperCaseInPlace();
  return name;
}

int CountTermDivisions(const TUnitText& term) {
  int count = 0, depth = 0;
  for (size_t i = 0; i < term.Size(); ++i) {
    char c = term[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) count = 0;
    } else if (c == '/') {
      ++count;
    }
  }
  return count;
}

std::string WithoutTerminator(const TUnitText& term) {
  return std::string(term.Sub(0, term.Size() > 0 ? term.Size() - 1 : 0));
}

Extended ParseUnitTerm(TUnitText term, TDimensionVector& exponents) {
  bool numerator = true;
  if (!term.Empty() && term[0] == '/') {
    numerator = false;
    term.Erase(0);
  }
  if (term.Empty()) return 1;
  if (CountTermDivisions(term) > 1) {
    RaiseError(kErrOneDivision);
    return 1;
  }
  term.RemoveAll(' ');
  term.Append('-');
  bool negativeMark = false;
  Extended factor = 1;
  TDimensionVector unitExponents;

  size_t i = 0;
  while (i < term.Size() && ErrorNumber <= 0) {
    char c = term[i];
    if (IsTermSeparator(c)) {
      negativeMark = false;
      if (i + 1 < term.Size() && term[i + 1] >= '1' && term[i + 1] <= '9') {
        term.Erase(i);
        negativeMark = true;
        continue;
      }
      if (i > 0) {
        Extended f = LookupUnit(NameBefore(term, i).View(), unitExponents);
        if (ErrorNumber > 0) return factor;
        ApplyUnit(numerator, f, unitExponents, factor, exponents);
      }
      term.Erase(0, i + 1);
      i = 0;
    } else if (c == '/') {
      negativeMark = false;
      TUnitText name = NameBefore(term, i);
      name.Trim();
      if (!name.Empty()) {
        Extended f = LookupUnit(name.View(), unitExponents);
        if (ErrorNumber > 0) return factor;
        ApplyUnit(numerator && !negativeMark, f, unitExponents, factor, exponents);
      }
      term.Erase(0, i + 1);
      i = 0;
      numerator = !numerator;
    } else if (c == '^') {
      negativeMark = false;
      term.Erase(i);
    } else if (IsDigit(c) || c == '.') {
      size_t j = i;
      while (j < term.Size() && (IsDigit(term[j]) || term[j] == '.')) ++j;
      if (j < term.Size() && !EndsPowerRun(term[j])) {
        i = j;  // digits inside a name: mmH2O, in.H2O
        continue;
      }
      if (i == 0) {
        if (term[j - 1] == '1') {
          // '1/s' is a reciprocal second; the digits before that "1" start a name.
          term.Erase(j - 1);
          i = j - 1;
          continue;
        }
        RaiseError(kErrUnitSpecification, WithoutTerminator(term));
        return 1;
      }
      Extended f = LookupUnit(NameBefore(term, i).View(), unitExponents);
      if (ErrorNumber > 0) return factor;
      Extended power = 0;
      int32_t bad = 0;
      std::string_view run = term.Sub(i, j - i);
      if (!StrictDecimal(run, power, &bad)) {
        size_t at = std::min(static_cast<size_t>(bad > 0 ? bad - 1 : 0), run.size() - 1);
        TUnitText from(term.Sub(i));
        RaiseError(kErrIllegalCharacter, std::string(1, run[at]), WithoutTerminator(from));
        return factor;
      }
      f = RealPower(f, power);
      for (Extended& e : unitExponents) e *= power;
      ApplyUnit(numerator && !negativeMark, f, unitExponents, factor, exponents);
      term.Erase(0, j);
      i = 0;
    } else {
      ++i;
    }
  }
  return factor;
}

// "^(a/b)" becomes "^" followed by a/b written with five decimals.
void ExpandFractionExponent(TUnitText& part, size_t caret) {
  size_t open = caret + 1;
  size_t close = part.Find(')', open);
  if (close == npos) {
    RaiseError(kErrUnmatchedParens);
    return;
  }
  TUnitText inner(part.Sub(open + 1, close - open - 1));
  inner.TrimLeftBlanks();
  size_t slash = inner.Find('/');
  Extended a = 0, b = 1;
  if (!StrictDecimal(inner.Sub(0, slash), a) ||
      (slash != npos && !StrictDecimal(inner.Sub(slash + 1), b))) {
    RaiseError(kErrSyntax);
    return;
  }
  Extended q = a / b;
  char text[64];
  int n = std::isfinite(q) ? std::snprintf(text, sizeof text, "%.5Lf", q) : -1;
  if (n <= 0 || static_cast<size_t>(n) >= sizeof text) {
    RaiseError(kErrSyntax);  // a zero divisor or a power no unit text can hold
    return;
  }
  part.Replace(open, close - open + 1, std::string_view(text, static_cast<size_t>(n)));
}

// The power after a closing parenthesis, "^" at part[0]: true when it was read.
bool ReadGroupPower(const TUnitText& part, const TUnitText& wholePart, Extended& power) {
  size_t j = 1;
  int depth = 0;
  bool balanced = true;
  while (j < part.Size()) {
    char c = part[j];
    if (!(IsDigit(c) || c == '.' || c == '(' || c == ')' || c == '-' || c == kUnaryMinus)) break;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) balanced = false;
    ++j;
  }
  if (!balanced || depth != 0) {
    RaiseError(kErrUnmatchedParens);
    return false;
  }
  TUnitText exponent(part.Sub(1, j - 1));
  if (exponent.Size() >= 2 && exponent[0] == '(' && exponent.Back() == ')') {
    exponent.Erase(exponent.Size() - 1);
    exponent.Erase(0);
  }
  if (!exponent.Empty() && exponent[0] == kUnaryMinus) exponent[0] = '-';
  if (!StrictDecimal(exponent.View(), power)) {
    RaiseError(kErrNotANumber, std::string(part.Sub(1)), "");
    ThrottledBeep();
    return false;
  }
  // Whatever follows the power would otherwise be dropped without a word.
  TUnitText after(part.Sub(j));
  after.Trim();
  if (!after.Empty()) {
    RaiseError(kErrUnitSpecification, wholePart.Str());
    return false;
  }
  return true;
}

Extended ParseUnitPart(TUnitText part, TDimensionVector& exponents) {
  ClearVector(exponents);
  Extended factor = 1;
  if (part.Size() >= 2 && part[0] == '(' && part.Back() == ')' && part.Count('(') == 1) {
    part.Erase(part.Size() - 1);
    part.Erase(0);
  }
  size_t caret;
  while (ErrorNumber <= 0 && (caret = part.Find("^(")) != npos) ExpandFractionExponent(part, caret);
  if (ErrorNumber > 0) return factor;
  const TUnitText wholePart = part;

  int open = 0;
  bool slashMark = false;
  size_t openPos = 0;
  size_t i = 0;
  while (i < part.Size() && ErrorNumber <= 0) {
    char c = part[i];
    if (c == '(') {
      if (i > 0 && open == 0) {
        TUnitText term(part.Sub(0, i));
        term.Trim();
        slashMark = !term.Empty() && term[0] == '/';
        if (!term.Empty() && (term[0] == '-' || term[0] == '*')) term.Erase(0);
        bool endsWithSlash = !term.Empty() && term.Back() == '/';
        factor *= ParseUnitTerm(term, exponents);
        if (ErrorNumber > 0) return factor;
        part.Erase(0, i);
        i = 0;
        if (endsWithSlash) part.Insert(1, '/');
      }
      if (open == 0) openPos = i;
      ++open;
      ++i;
    } else if (c == ')') {
      if (open > 1) {
        RaiseError(kErrNestedUnitParens);
        return factor;
      }
      if (open == 0) {
        RaiseError(kErrUnitParens);
        return factor;
      }
      TUnitText group;
      if (slashMark) group.Append('/');
      group.Append(part.Sub(openPos + 1, i - openPos - 1));
      if (group.Size() >= 2 && group[0] == '/' && group[1] == '/') group.Erase(0);
      group.Trim();
      factor *= ParseUnitTerm(group, exponents);
      if (ErrorNumber > 0) return factor;
      part.Erase(0, i + 1);
      part.TrimLeftBlanks();
      if (!part.Empty() && part[0] == '^') {
        Extended power = 0;
        if (!ReadGroupPower(part, wholePart, power)) return factor;
        factor = RealPower(factor, power);
        for (Extended& e : exponents) e *= power;
        return factor;
      }
      open = 0;
      i = 0;
    } else {
      ++i;
    }
  }
  if (ErrorNumber <= 0 && !part.Empty()) factor *= ParseUnitTerm(part, exponents);
  return factor;
}

// ---- conversion -----------------------------------------------------------------

void StripBrackets(TUnitText& text) {
  if (text.Size() >= 2 && text[0] == '[' && text.Back() == ']') {
    text.Erase(text.Size() - 1);
    text.Erase(0);
  }
}

// "*" between units means the same as "-", except where it joins two groups.
void HyphenateProducts(TUnitText& text) {
  for (size_t i = 1; i + 1 < text.Size(); ++i) {
    if (text[i] == '*' && !(text[i - 1] == ')' && text[i + 1] == '(')) text[i] = '-';
  }
}

void PrepareConversionText(TUnitText& text) {
  // StripQuotes works on a std::string; this one keeps its capacity between calls.
  static std::string scratch;
  scratch.assign(text.View());
  StripQuotes(scratch);
  text.Assign(scratch);
  HyphenateProducts(text);
}

std::string ShownUnitText(const TUnitText& text) {
  std::string s = text.Str();
  std::replace(s.begin(), s.end(), kUnaryMinus, '-');
  return s;
}

bool CheckConversionDimensions(const TUnitText& fromText, const TDimensionVector& a,
                               const TUnitText& toText, const TDimensionVector& b) {
  for (size_t k = 0; k < 8; ++k) {
    if (k == dsAngle) continue;
    if (a[k] != b[k]) {
      RaiseError(kErrInconsistentUnits, ShownUnitText(fromText), DimensionText(a), ShownUnitText(toText));
      SetMessageParam(4, DimensionText(b));
      ErrorHelpContext = kHelpConvert;
      return false;
    }
  }
  return true;
}

// The conversion factor as text into `out` (at least 64 bytes); returns its length.
size_t FormatConversionFactorInto(Extended x, char* out, size_t size) {
  Extended ax = std::fabs(x);
  int decimals = 1;
  if (!(ax <= 0.0001L)) {
    // The divisor is 2.3025, not ln 10, as in the display formats.
    Extended d = std::trunc(6 - std::log(ax) / 2.3025L);
    decimals = (d >= 0 && d <= 6) ? static_cast<int>(d) : 6;
  }
  bool exponential = ax > 1000000.0L || ax < 0.001L;
  int n = exponential ? std::snprintf(out, size, "%.5LE", x)
                      : std::snprintf(out, size, "%.*Lf", decimals, x);
  size_t len = n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
  auto view = [&] { return std::string_view(out, len); };
  auto erase = [&](size_t pos, size_t count) {
    std::memmove(out + pos, out + pos + count, len - pos - count);
    len -= count;
  };
  if (exponential) {
    // The exponent without leading zeros: 2.5E-5, 1E7.
    size_t d = view().find('E');
    if (d != npos) {
      ++d;
      if (d < len && (out[d] == '+' || out[d] == '-')) ++d;
      while (d + 1 < len && out[d] == '0') erase(d, 1);
    }
  }
  if (DecimalSeparator != '.') {
    size_t p = view().find('.');
    if (p != npos) out[p] = DecimalSeparator;
  }
  if (!exponential) {
    if (view().find('.') != npos) {
      while (len > 0 && out[len - 1] == '0') erase(len - 1, 1);
      if (len > 0 && out[len - 1] == '.') erase(len - 1, 1);
    }
  } else {
    for (;;) {
      size_t p = npos;
      for (size_t k = 0; k + 2 < len; ++k) {
        if (out[k] == '0' && (out[k + 1] == 'E' || out[k + 1] == 'e')) {
          p = k;
          break;
        }
      }
      if (p == npos) break;
      erase(p, 1);
    }
    if (len >= 3 && view().substr(len - 3) == "E+0") erase(len - 3, 3);
    size_t p = view().find(".E");
    if (p != npos) erase(p, 1);
    p = view().find("E+");
    if (p != npos) erase(p + 1, 1);
  }
  out[len] = '\0';
  return len;
}

// ---- loading ----------------------------------------------------------------------

// Exponents of a dimension line's text after "(": letters with an optional "^"
// digit, "/" switching between numerator and denominator.
void ReadDimensionExponents(std::string_view spec, TDimensionVector& exponents) {
  ClearVector(exponents);
  std::string text = TrimLeft(UpperCase(spec));
  bool denominator = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '/') {
      denominator = !denominator;
      continue;
    }
    const char* slot = std::find(std::begin(kDimensionLetters), std::end(kDimensionLetters), c);
    if (slot == std::end(kDimensionLetters)) continue;
    Extended e = 1;
    if (i + 1 < text.size() && text[i + 1] == '^') {
      if (i + 2 < text.size() && IsDigit(text[i + 2])) {
        e = text[i + 2] - '0';
        i += 2;
      } else {
        ++i;
      }
    }
    exponents[static_cast<size_t>(slot - std::begin(kDimensionLetters))] += denominator ? -e : e;
  }
}

constexpr const char* kUnitsFileName = "UNITS.TXT";

void ShowLoadError(int32_t number) { ShowAlert(GetMessageText(number), akErrorOK, true); }

// Where the units block of a distributable program starts: a signed 32-bit at
// byte 1,031 of the trailer record that begins 10,005 bytes before the end.
constexpr size_t kStandAloneTrailerFromEnd = 10005;
constexpr size_t kUnitsBlockOffsetField = 1031;


}  // namespace

// ---- table ------------------------------------------------------------------------

void DisposeUnitsTable() {
  FreeNodeList(UnitsTableFirst);
  UnitsTableLast = nullptr;
  Index().stale = true;
}

TUnitConversionRec* AppendUnitRecord(const std::string& name, Extended factor,
                                     const TDimensionVector& exponents,
                                     const std::string& dimensionName) {
  TUnitConversionRec* r = NewRecord<TUnitConversionRec>();
  if (!r) return nullptr;
  Index().stale = true;
  r->name = CutTo(name, kUnitNameCapacity);
  r->factor = factor;
  r->exponents = exponents;
  r->dimensionName = CutTo(dimensionName, kUnitNameCapacity);
  r->previous = UnitsTableLast;
  if (UnitsTableLast) {
    UnitsTableLast->next = r;
  } else {
    UnitsTableFirst = r;
  }
  UnitsTableLast = r;
  return r;
}

int32_t UnitsTableCount() {
  int32_t n = 0;
  for (const TUnitConversionRec* r = UnitsTableFirst; r; r = r->next) ++n;
  return n;
}

void LoadUnitsTextFile(const std::string& path) {
  const int32_t savedError = ErrorNumber;
  const std::optional<TTextFile> file = ReadTextFile(path, kUnitsFileName);
  if (!file) {
    ShowLoadError(ErrorNumber);
    ErrorNumber = savedError;
    return;
  }
  DisposeUnitsTable();
  std::string dimensionName;
  TDimensionVector dimension{};
  bool haveDimension = false;
  // A faulty line is told and left out; the lines after it are still read.
  int32_t lineNumber = 0, faulty = 0;
  const auto fault = [&](int32_t number) {
    if (++faulty == 1) ShowFileLineMessage(kUnitsFileName, lineNumber, number, akErrorOK);
  };
  for (const std::string& raw : SplitTextLines(file->text, kShortStringCapacity)) {
    ++lineNumber;
    std::string line = TrimLeft(raw);
    if (line.empty()) continue;
    if (line[0] == '$') {
      size_t paren = line.find('(');
      std::string_view rest = std::string_view(line).substr(1);
      dimensionName = CutTo(rest.substr(0, paren == std::string::npos ? npos : paren - 1),
                            kUnitNameCapacity);
      if (paren != std::string::npos) {
        ReadDimensionExponents(std::string_view(line).substr(paren + 1), dimension);
      } else {
        ClearVector(dimension);
      }
      haveDimension = true;
      continue;
    }
    ReplaceAllLong("#$", "$", line);
    if (!haveDimension || line[0] == '}') continue;
    size_t blank = line.find(' ');
    if (blank == std::string::npos) {
      SetMessageParam(1, line);
      fault(kErrUnitsFileFormat);
      continue;
    }
    std::string factorText = TrimLeft(std::string_view(line).substr(blank + 1));
    bool ok = false;
    Extended factor = TextToNumber(factorText, ok);
    if (!ok) {
      SetMessageParam(1, factorText);
      SetMessageParam(2, raw);
      fault(kErrNotANumber);
      continue;
    }
    if (!AppendUnitRecord(line.substr(0, blank), factor, dimension, dimensionName)) break;
  }
  if (faulty > 1) ShowFurtherFaultyLines(kUnitsFileName, faulty - 1);
}

void LoadUnitsBlockFromProgramFile(const std::string& programPath) {
  // Failures here only beep: the reader's error number is not left behind.
  int32_t savedError = ErrorNumber;
  TBinaryReader reader(true);
  bool positioned = reader.Open(programPath) && reader.Size() >= kStandAloneTrailerFromEnd &&
                    reader.Seek(reader.Size() - kStandAloneTrailerFromEnd + kUnitsBlockOffsetField);
  int32_t offset = positioned ? reader.ReadI32() : -1;
  if (!positioned || reader.Failed() || offset < 0 || !reader.Seek(static_cast<size_t>(offset))) {
    ErrorNumber = savedError;
    ThrottledBeep();
    return;
  }
  ReadUnitsBlock(reader);
  ErrorNumber = savedError;
}

void LoadUnitsTable(const std::string& folder) {
  if (DistributableMode) {
    LoadUnitsBlockFromProgramFile(OwnProgramPath());
    return;
  }
  std::optional<std::string> path = ResolveWindowsPath(folder + "\\UNITS.TXT", folder);
  if (!path) return;
  LoadUnitsTextFile(*path);
}

// ---- lookups and parsing ----------------------------------------------------------

Extended LookupUnit(std::string_view name, TDimensionVector& exponents) {
  size_t b = 0, e = name.size();
  while (b < e && static_cast<unsigned char>(name[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(name[e - 1]) <= ' ') --e;
  std::string_view n = name.substr(b, e - b);
  TUnitText withoutParentheses;
  if (n.find_first_of("()") != npos) {
    withoutParentheses.Assign(n);
    withoutParentheses.RemoveAll('(');
    withoutParentheses.RemoveAll(')');
    n = withoutParentheses.View();
  }
  ClearVector(exponents);
  if (n.empty()) return 1;
  if (const TUnitIndexEntry* entry = FindIndexEntry(n)) {
    const TUnitConversionRec* r = UnitSearchFromEnd ? entry->last : entry->first;
    exponents = r->exponents;
    return r->factor;
  }
  if (n == "DIMENSIONLESS") return 1;
  SetMessageParam(1, std::string(n));
  ErrorHelpContext = kHelpUnits;
  ErrorNumber = n.find('*') != npos ? kErrUnitStar : kErrUnknownUnit;
  return 1;
}

Extended ParseUnitString(std::string_view text, TDimensionVector& exponents) {
  ClearVector(exponents);
  Extended factor = 1;
  int depth = 0;
  TUnitText rest(CutText(text));
  TDimensionVector partExponents;
  size_t i = 0;
  while (i < rest.Size() && ErrorNumber <= 0) {
    char c = rest[i];
    size_t partEnd, skip = 0;
    if (c == '(') {
      ++depth;
      ++i;
      continue;
    } else if (c == '*' && depth == 0) {
      partEnd = i;
      skip = 1;
    } else if (c == ')') {
      --depth;
      partEnd = i + 1;
      if (partEnd < rest.Size() && rest[partEnd] == '^') {
        size_t j = partEnd + 1;
        while (j < rest.Size() && rest[j] != '*' && rest[j] != '(') ++j;
        partEnd = j;
      }
    } else {
      ++i;
      continue;
    }
    TUnitText part(rest.Sub(0, partEnd));
    rest.Erase(0, partEnd + skip);
    i = 0;
    factor *= ParseUnitPart(part, partExponents);
    AddInto(exponents, partExponents);
  }
  if (ErrorNumber <= 0 && !rest.Empty()) {
    factor *= ParseUnitPart(rest, partExponents);
    AddInto(exponents, partExponents);
  }
  if (depth > 0 && ErrorNumber <= 0) RaiseError(kErrSyntax);
  return factor;
}

void ConvertUnits(const std::string& fromUnits, const std::string& toUnits, Extended& factor,
                  std::string& factorText) {
  if (ErrorNumber != 0) return;
  TUnitText from(CutText(fromUnits)), to(CutText(toUnits));
  StripBrackets(from);
  StripBrackets(to);
  UnitSearchFromEnd = false;

  TDimensionVector expA, expB;
  PrepareConversionText(from);
  Extended a = ParseUnitString(from.View(), expA);
  PrepareConversionText(to);
  if (ErrorNumber != 0) return;
  Extended b = ParseUnitString(to.View(), expB);
  if (ErrorNumber != 0) return;

  if (!CheckConversionDimensions(from, expA, to, expB)) {
    // A name that occurs twice (oz, ton) may mean the other unit: try the later ones.
    UnitSearchFromEnd = true;
    ClearError();
    a = ParseUnitString(from.View(), expA);
    if (ErrorNumber == 0 && !CheckConversionDimensions(from, expA, to, expB)) {
      ClearError();
      b = ParseUnitString(to.View(), expB);
      if (ErrorNumber == 0) CheckConversionDimensions(from, expA, to, expB);
    }
  }
  if (ErrorNumber != 0) {
    factor = 1;
    factorText.assign("1");
    return;
  }
  factor = a / b;
  char text[64];
  size_t n = FormatConversionFactorInto(factor, text, sizeof text);
  factorText.assign(text, n);
}

std::string FormatConversionFactor(Extended x) {
  char text[64];
  size_t n = FormatConversionFactorInto(x, text, sizeof text);
  return std::string(text, n);
}

std::string DimensionText(const TDimensionVector& exponents) {
  std::string s;
  auto power = [](Extended magnitude) { return std::to_string(RoundHalfEven(magnitude)); };
  for (size_t k = 0; k < 8; ++k) {
    if (exponents[k] > 0) {
      s += kDimensionLetters[k];
      if (exponents[k] > 1) s += "^" + power(exponents[k]);
      s += '-';
    }
  }
  bool anyNegative = std::any_of(exponents.begin(), exponents.end(), [](Extended e) { return e < 0; });
  if (anyNegative) {
    if (!s.empty() && s.back() == '-') s.pop_back();
    s += '/';
    for (size_t k = 0; k < 8; ++k) {
      if (exponents[k] < 0) {
        s += kDimensionLetters[k];
        if (exponents[k] < -1) s += "^" + power(-exponents[k]);
        s += '-';
      }
    }
  }
  if (!s.empty() && s.back() == '-') s.pop_back();
  return "(" + s + ")";
}

// ---- units block --------------------------------------------------------------------

// Each image: name (length byte + 40), factor (10), eight exponents (80),
// dimension name (length byte + 40), next and previous links (4 + 4). The links
// meant nothing outside the writing process; they are stored as 0.
size_t WriteUnitsBlock(TBinaryWriter& writer) {
  size_t start = writer.Size();
  int32_t count = std::min<int32_t>(UnitsTableCount(), INT16_MAX);
  writer.WriteI16(static_cast<int16_t>(count));
  int32_t k = 0;
  for (const TUnitConversionRec* r = UnitsTableFirst; r && k < count; r = r->next, ++k) {
    writer.WriteShortString(r->name, kUnitNameCapacity);
    writer.WriteExtended(r->factor);
    for (Extended e : r->exponents) writer.WriteExtended(e);
    writer.WriteShortString(r->dimensionName, kUnitNameCapacity);
    writer.WriteU32(0);
    writer.WriteU32(0);
  }
  return start;
}

void ReadUnitsBlock(TBinaryReader& reader) {
  DisposeUnitsTable();
  int16_t count = reader.ReadI16();
  if (reader.Failed()) return;
  for (int32_t k = 0; k < count; ++k) {
    std::string name = reader.ReadShortString(kUnitNameCapacity);
    Extended factor = reader.ReadExtended();
    TDimensionVector exponents;
    for (Extended& e : exponents) e = reader.ReadExtended();
    std::string dimensionName = reader.ReadShortString(kUnitNameCapacity);
    reader.ReadU32();
    reader.ReadU32();
    if (reader.Failed()) return;
    if (!AppendUnitRecord(name, factor, exponents, dimensionName)) return;
  }
}

}  // namespace ombrel
