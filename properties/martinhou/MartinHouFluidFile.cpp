#include "properties/martinhou/MartinHouFluidFile.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/Preferences.h"
#include "core/WarningsList.h"
#include "properties/idealgas/UserIdealGas.h"

namespace ombrel {

namespace {

constexpr double kBlendSelector = 400;
// Slots 55 to 65 lie before the viscosity block: room for 11 counted values.
constexpr int32_t kMaxLatentHeatValues = 11;
constexpr int32_t kMsgGlideFlagIgnored = 990;

// Reads the file as a text file is read line by line: a number skips blanks,
// tabs and line ends before it and ends at a blank, a tab or the line's end;
// NextLine drops the rest of the line.
class TMheReader {
 public:
  explicit TMheReader(const std::string& text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }

  std::string ReadLine() {
    std::string line;
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') line += text_[pos_++];
    SkipLineEnd();
    return line;
  }

  void NextLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    SkipLineEnd();
  }

  std::optional<double> Number() {
    std::optional<double> value = Parse<double>();
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
  }
  std::optional<int32_t> Integer() { return Parse<int32_t>(); }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  static bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

  void SkipLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  // The next word as a number of type N, an optional "+" before it.
  template <typename N>
  std::optional<N> Parse() {
    const std::optional<std::string> word = Word();
    if (!word) return std::nullopt;
    const char* first = word->data();
    const char* last = first + word->size();
    if (first != last && *first == '+') ++first;
    N value{};
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
  }

  std::optional<std::string> Word() {
    while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && !IsLineEnd(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  const std::string& text_;
  size_t pos_ = 0;
};

class TMheParser {
 public:
  TMheParser(const std::string& text, TMartinHouCoefRec& record) : in_(text), s_(record.Slot) {}

  bool Read(Extended& molarMass, uint8_t& isBlend, bool& glideForced) {
    do {
      name_ = in_.ReadLine();
    } while (name_.compare(0, 2, "//") == 0 && !in_.AtEnd());
    ++line_;
    const std::optional<double> mass = in_.Number();
    if (!mass) return Fail();
    in_.NextLine();
    molarMass = *mass;
    ++line_;
    const std::optional<double> selector = in_.Number();
    if (!selector || !EndLine()) return Fail();
    isBlend = std::fabs(*selector - kBlendSelector) < 0.001 ? 1 : 0;
    if (isBlend) {
      if (!Slots(1, 7)) return false;
      for (int32_t j = mhVpA; j <= mhVpF; ++j) {
        ++line_;
        const std::optional<double> bubble = in_.Number();
        const std::optional<double> dew = bubble ? in_.Number() : std::nullopt;
        if (!dew || !EndLine()) return Fail();
        s_[static_cast<size_t>(j)] = *bubble;
        s_[static_cast<size_t>(j + 40)] = *dew;
      }
      if (!Slots(mhR, mhTTriple)) return false;
      s_[mhGlideFlag] = 1;
      s_[46] = s_[47] = 0;
      ++line_;
      const std::optional<int32_t> n = in_.Integer();
      // More values would run into the viscosity block and past the record.
      if (!n || *n > kMaxLatentHeatValues || !EndLine()) return Fail();
      if (*n > 0 && !Slots(55, 54 + *n)) return false;
    } else {
      if (!Slots(1, mhGlideFlag)) return false;
      // A pure fluid has no glide; a flag here would make the blend flag of
      // the fluid's later objects differ from its first one.
      glideForced = s_[mhGlideFlag] != 0;
      s_[mhGlideFlag] = 0;
    }
    s_[mhMolarMassOrLayout] = static_cast<double>(molarMass);
    return Slots(mhVapourViscosityForm, mhVapourViscosityForm + 12) &&
           Slots(mhVapourConductivityForm, mhVapourConductivityForm + 12);
  }

  const std::string& Name() const { return name_; }
  int32_t Line() const { return line_; }

 private:
  // Drops the rest of a value line; the file must go on after it.
  bool EndLine() {
    in_.NextLine();
    return !in_.AtEnd();
  }

  bool Slots(int32_t first, int32_t last) {
    for (int32_t slot = first; slot <= last; ++slot) {
      ++line_;
      const std::optional<double> value = in_.Number();
      if (!value || !EndLine()) return Fail();
      s_[static_cast<size_t>(slot)] = *value;
    }
    return true;
  }

  bool Fail() {
    RaiseError(kErrReadingLine, name_, std::to_string(line_));
    return false;
  }

  TMheReader in_;
  std::array<double, kMartinHouSlotCount>& s_;
  std::string name_;
  int32_t line_ = 1;
};

}  // namespace

bool ReadMartinHouFluidText(const std::string& text, TMartinHouCoefRec& record, Extended& molarMass, uint8_t& isBlend,
                            bool& glideForced) {
  record = TMartinHouCoefRec{};
  glideForced = false;
  isBlend = 0;
  return TMheParser(text, record).Read(molarMass, isBlend, glideForced);
}

void ReadMartinHouFluidFile(const std::string& path, int32_t fluidNo, Extended& molarMass, uint8_t& isBlend) {
  if (fluidNo < 1 || fluidNo > kMartinHouRecordCount) {
    RaiseError(kErrAllocatingProperty);
    return;
  }
  std::shared_ptr<TMartinHouCoefRec>& entry = MartinHouCoefRecords[static_cast<size_t>(fluidNo - 1)];
  if (entry) {
    molarMass = entry->Slot[mhMolarMassOrLayout];
    isBlend = entry->Slot[mhGlideFlag] > 0 ? 1 : 0;
    return;
  }
  const std::optional<std::string> text = ReadUserPropertyFile(path.substr(0, 255));
  if (!text) {
    if (ErrorNumber > 0) ErrorText = GetMessageText(ErrorNumber);
    return;
  }
  auto record = std::make_shared<TMartinHouCoefRec>();
  bool glideForced = false;
  if (!ReadMartinHouFluidText(*text, *record, molarMass, isBlend, glideForced)) return;
  entry = record;
  if (glideForced && Preferences.DisplayWarnings && WarningsLinks.add) {
    SetMessageParam(1, path);
    WarningsLinks.add(GetMessageText(kMsgGlideFlagIgnored), false);
  }
}

}  // namespace ombrel
