/*
 * Turns a user's text table into a gas record and evaluates that gas's enthalpy and entropy from
 * it. Init reads the file through ReadUserPropertyFile and ReadIdealGasFile, keeps a good record
 * in the gas's FluidTable entry, and later objects share it. The sign of T* in the record selects
 * the form of the heat capacity: a power series when positive, hyperbolic terms when negative. The
 * record must be attached before SetReferenceOffsets runs, because that calls the two property
 * functions here. An object without a record answers both with the fail value.
 */
#include "properties/idealgas/UserIdealGas.h"

#include <cmath>
#include <optional>
#include <vector>

#include "core/FileReading.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/PropertyCatalog.h"
#include "core/TextServices.h"
#include "core/UnitSettings.h"
#include "platform/TextCodec.h"
#include "properties/idealgas/HyperbolicTerms.h"

namespace ombrel {

namespace {

constexpr int32_t kCoefficientLines = 10;
constexpr Extended kR = 8.31434L;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated words of a line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Trailing blanks leave an empty span at the end of the line, which must not become a word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A word that parses to an infinity or NaN is refused too, so a successful read brings no such
// value into the sums.
bool ReadNumber(const std::string& word, Extended& value) {
  return TryTextToExtended(word, value) && std::isfinite(value);
}

// The file's lines from its name line on, with their numbers in the file.
class TIdgLines {
 public:
  // Skips the comment lines at the head of the file and no others: a "//" line further down counts
  // as a table line. If nothing else is there, first_ reaches the end and HasNameLine is false.
  explicit TIdgLines(const std::string& text) : lines_(SplitTextLines(text)) {
    while (first_ < lines_.size() && lines_[first_].compare(0, 2, "//") == 0) ++first_;
  }

  bool HasNameLine() const { return first_ < lines_.size(); }
  std::string NameLine() const { return HasNameLine() ? lines_[first_] : std::string(); }
  // Line `n` of the table (1 the name line), and its number in the file.
  const std::string* Line(int32_t n) const {
    const size_t i = first_ + static_cast<size_t>(n - 1);
    return i < lines_.size() ? &lines_[i] : nullptr;
  }
  int32_t FileLineNumber(int32_t n) const { return static_cast<int32_t>(first_) + n; }
  size_t Count() const { return lines_.size() - first_; }

 private:
  std::vector<std::string> lines_;
  size_t first_ = 0;
};

// Reads the file's lines 2 to 37 and the critical data, leaving error 336 at
// the first line that cannot be read.
class TIdgReader {
 public:
  TIdgReader(const std::string& text, TIdealGasDataRec& record) : lines_(text), rec_(record) {}

  bool Read() {
    if (!lines_.HasNameLine()) return Fail(1);
    TIdealGasDataRec& r = rec_;
    if (!Values(2, {&r.UserMolarMass}) || !Values(3, {&r.UserTStar}) || !Values(4, {&r.UserTLow}) ||
        !Values(5, {&r.UserTHigh}))
      return false;
    // A molar mass divides every value on a mass basis, and T* every power of the series.
    if (r.UserMolarMass <= 0) return Fail(2);
    // A negative T* is let through on purpose of the format: it selects the hyperbolic form in
    // IdealEnthalpy and IdealEntropy0.
    if (r.UserTStar == 0) return Fail(3);
    for (int32_t i = 0; i < kCoefficientLines; ++i) {
      if (!Values(6 + i, {&r.UserCoef[static_cast<size_t>(i)], &r.UserExpo[static_cast<size_t>(i)]})) return false;
    }
    if (!Values(16, {&r.UserTRef}) || !Values(17, {&r.UserPRef}) || !Values(18, {&r.UserHRef}) ||
        !Values(19, {&r.UserSRef}) || !Values(20, {&r.ViscosityForm}) || !Values(21, {&r.ConductivityForm}) ||
        !Values(22, {&r.ViscosityTLow}) || !Values(23, {&r.ViscosityTHigh}))
      return false;
    for (int32_t i = 0; i < 6; ++i) {
      if (!Values(24 + i, {&r.ViscosityCoef[static_cast<size_t>(i)]})) return false;
    }
    if (!Values(30, {&r.ConductivityTLow}) || !Values(31, {&r.ConductivityTHigh})) return false;
    for (int32_t i = 0; i < 6; ++i) {
      if (!Values(32 + i, {&r.ConductivityCoef[static_cast<size_t>(i)]})) return false;
    }
    r.ConductivityCoef[6] = 0;
    return ReadCriticalData();
  }

 private:
  bool Fail(int32_t line) {
    RaiseError(kErrReadingLine, lines_.NameLine(), std::to_string(lines_.FileLineNumber(line)));
    return false;
  }

  // The first words of table line `n`, one per value.
  bool Values(int32_t n, std::initializer_list<Extended*> values) {
    // Words beyond the requested ones are ignored, so a remark may follow the numbers. A missing
    // line fails under the number it would have had.
    const std::string* line = lines_.Line(n);
    if (!line) return Fail(n);
    const std::vector<std::string> words = Words(*line);
    size_t i = 0;
    for (Extended* value : values) {
      if (i >= words.size() || !ReadNumber(words[i], *value)) return Fail(n);
      ++i;
    }
    return true;
  }

  // Free-format numbers after line 37: the critical temperature and, when it
  // is above 0, pressure, volume and acentric factor. What the file does not
  // give is not available.
  bool ReadCriticalData() {
    TIdealGasDataRec& r = rec_;
    // These starting values mean "not available": T_crit, P_crit and v_crit refuse a 0. They stay
    // for whatever the file leaves out.
    r.TCrit = r.PCrit = r.VCrit = 0;
    r.Acentric = -1;
    Extended* targets[] = {&r.TCrit, &r.PCrit, &r.VCrit, &r.Acentric};
    size_t taken = 0;
    // The four numbers may share a line or be spread over several, as taken counts across lines.
    // Once four are read, the rest of the file is not looked at.
    for (int32_t n = 38; taken < std::size(targets) && lines_.Line(n); ++n) {
      for (const std::string& word : Words(*lines_.Line(n))) {
        if (taken == std::size(targets)) break;
        Extended value = 0;
        if (!ReadNumber(word, value)) return Fail(n);
        *targets[taken++] = value;
        // A critical temperature of 0 or less ends the reading at once, so "0 none" is accepted
        // although "none" is no number.
        if (taken == 1 && value <= 0) {
          r.TCrit = 0;
          return true;
        }
      }
    }
    return true;
  }

  TIdgLines lines_;
  TIdealGasDataRec& rec_;
};

}  // namespace

std::optional<std::string> ReadUserPropertyFile(const std::string& path) {
  // This form of the path goes into messages; the file is opened with the path as given.
  const std::string shown = Utf8ToWin1252(path);
  std::string bytes;
  TReadFailure failure = TReadFailure::None;
  int32_t ioResult = 0;
  if (!ReadFileBytes(path, bytes, failure, ioResult)) {
    if (failure == TReadFailure::NotAFile || failure == TReadFailure::TooLarge) {
      RaiseReadFailure(failure, ioResult, shown);
    } else {
      RaiseError(kErrFileRead, std::to_string(ioResult), shown);
    }
    return std::nullopt;
  }
  std::optional<TTextFile> text = DecodeTextFile(bytes, shown);
  if (!text) return std::nullopt;
  return std::move(text->text);
}


// Starts from an empty record, so nothing of an earlier read survives. On failure the record may
// be partly filled and is not to be used.
bool ReadIdealGasFile(const std::string& text, TIdealGasDataRec& record) {
  record = TIdealGasDataRec{};
  return TIdgReader(text, record).Read();
}

std::unique_ptr<TSubstance> TUserIdealGas::Init(int32_t index) {
  auto gas = std::make_unique<TUserIdealGas>();
  gas->GasCode = index;
  gas->HelpContext = 0;
  TFluidRec& fluid = FluidTable[static_cast<size_t>(index)];
  // The cast is unchecked: the LoadedData of a user gas's entry must hold a TIdealGasDataRec.
  auto master = std::static_pointer_cast<TIdealGasDataRec>(fluid.LoadedData);
  if (!master) {
    // Read at the first use in a run; a failure leaves nothing behind, so the
    // next construction tries the file again.
    std::optional<std::string> bytes = ReadUserPropertyFile(fluid.UserFile.value_or(std::string()));
    auto record = std::make_shared<TIdealGasDataRec>();
    if (bytes && ReadIdealGasFile(*bytes, *record)) {
      // Stored after a complete read, and from then on shared by the objects of this gas; a change
      // to it would reach them all.
      fluid.LoadedData = record;
      master = record;
    }
  }
  gas->RGas = kR;
  gas->CpGuess = 30;
  if (master) {
    gas->GasMolarMass = master->UserMolarMass;
    gas->TRef = master->UserTRef;
    gas->PRef = master->UserPRef;
    gas->HRef = master->UserHRef;
    gas->SRef = master->UserSRef;
    gas->PlotTMin = master->UserTLow;
    gas->PlotTMax = master->UserTHigh;
    gas->GasData = master;
    // Comes after GasData and the reference values, which IdealEnthalpy and IdealEntropy0 read.
    // Without GasData the offsets would be fitted to the fail value.
    gas->SetReferenceOffsets();
  }
  // Negative, so Dipole reports that there is no data; the file has no line for it.
  gas->DipoleMoment = -99;
  return gas;
}

std::string TUserIdealGas::WarningName() const {
  return GasCode >= 0 && static_cast<size_t>(GasCode) < FluidTable.size() ? FluidTable[static_cast<size_t>(GasCode)].Name
                                                                          : std::string();
}

Extended TUserIdealGas::IdealEnthalpy(Extended t) {
  if (!GasData) return kPropertyFailValue;
  const TIdealGasDataRec& r = *GasData;
  // WarnOutOfRange tests Quiet and the preference again; testing them here avoids building the
  // text when it would be dropped.
  if ((t < r.UserTLow || t > r.UserTHigh) && ErrorNumber == 0 && !Quiet && Preferences.DisplayWarnings) {
    TNumberFormat format;
    ChooseNumberFormat(format, 4, r.UserTHigh);
    WarnOutOfRange(WarningName() + GetMessageText(kMsgCorrelationRange) + FormatValue(format, r.UserTLow) + "<T<" +
                   FormatValue(format, r.UserTHigh) + " K. " + " " + GetMessageText(kMsgSuppressWarnings));
  }
  const bool mass = !MolarUnits(UnitSettings);
  Extended h = 0;
  // The reader refuses 0, so this branch means a positive T*. Integrating a theta^n over T gives
  // T* a theta^(n+1) / (n+1), or a logarithm when n is -1, where the power form would divide by 0.
  // With a = 30, n = 0, T* = 100 and t = 300 the sum is 90, and T* makes it 9000.
  if (r.UserTStar >= 0) {
    const Extended theta = t / r.UserTStar;
    for (size_t i = 0; i < r.UserCoef.size(); ++i) {
      const Extended a = r.UserCoef[i], n = r.UserExpo[i];
      if (a == 0) continue;
      h += n == -1 ? a * std::log(theta) : a * std::pow(theta, n + 1) / (n + 1);
    }
    if (mass) h /= r.UserMolarMass;
    h *= r.UserTStar;
  } else {
    const Extended a = r.UserCoef[0], b = r.UserCoef[1], c = r.UserCoef[2], d = r.UserCoef[3], e = r.UserCoef[4];
    // A term whose coefficient is 0 contributes nothing, whatever its temperature.
    auto g = [&](Extended x) {
      Extended sum = a * x;
      if (b != 0) sum += SinhTermEnthalpy(b, c, x);
      if (d != 0) sum += CoshTermEnthalpy(d, e, x);
      return sum;
    };
    // Taken as a difference from the reference temperature, h is 0 there, so HOffset comes out as
    // HRef itself. This form needs the factor 1/1000, which the series does not.
    h = (g(t) - g(r.UserTRef)) / 1000;
    if (mass) h /= r.UserMolarMass;
  }
  return h + HOffset;
}

Extended TUserIdealGas::IdealEntropy0(Extended t) {
  if (!GasData) return kPropertyFailValue;
  const TIdealGasDataRec& r = *GasData;
  Extended s = 0;
  if (r.UserTStar >= 0) {
    const Extended theta = t / r.UserTStar;
    for (size_t i = 0; i < r.UserCoef.size(); ++i) {
      const Extended a = r.UserCoef[i], n = r.UserExpo[i];
      if (a == 0) continue;
      // Here a theta^n is divided by T before integration, so the logarithm belongs to n = 0 and
      // T* cancels, with no factor after the loop. For a = 30 and n = 0, going from 300 to 600 K
      // adds 30 ln 2 = 20.79.
      s += n == 0 ? a * std::log(theta) : a * std::pow(theta, n) / n;
    }
  } else {
    const Extended a = r.UserCoef[0], b = r.UserCoef[1], c = r.UserCoef[2], d = r.UserCoef[3], e = r.UserCoef[4];
    auto q = [&](Extended x) {
      Extended sum = a * std::log(x);
      if (b != 0) sum += SinhTermEntropy(b, c, x);
      if (d != 0) sum += CoshTermEntropy(d, e, x);
      return sum;
    };
    s = (q(t) - q(r.UserTRef)) / 1000;
  }
  // Applies to both forms and precedes SOffset, which is already in the object's basis.
  if (!MolarUnits(UnitSettings)) s /= r.UserMolarMass;
  return s + SOffset;
}

}  // namespace ombrel
