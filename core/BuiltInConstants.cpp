/*
 * Fills ConstantsList from the lines of a tab-separated text. LoadConstants finds and reads the
 * file, then hands its text to LoadConstantsText, which can also be called alone. Each line that
 * is not a comment goes through ParseConstantLine, which may call ComputeEnglishValue to derive
 * the second value. Good records are collected and sorted at the end, so an index into the list
 * holds only until the next load.
 */
#include "core/BuiltInConstants.h"

#include <algorithm>
#include <optional>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/NumberText.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/UnitConversion.h"
#include "platform/PathResolver.h"

namespace ombrel {

std::vector<TConstantRec> ConstantsList;
bool ConstantsAvailable = false;

namespace {

constexpr size_t kFieldCount = 6;
constexpr size_t kSortKeyLength = 30;

constexpr const char* kConstantsFileName = "Constants.txt";

// The message of a faulty line: which line it is, then what is wrong with it.
struct TLineFault {
  int32_t number = 0;
  std::string param;
};

TLineFault FormatError(const std::string& line) { return {kErrConstantFormat, line}; }

// The SI value converted into the English units with the units table; false
// when a unit is unknown or the dimensions differ.
bool ComputeEnglishValue(TConstantRec& c) {
  // ConvertUnits tells of failure through ErrorNumber, so it is cleared first to see this call's
  // result alone. The earlier value is put back either way.
  const int32_t savedError = ErrorNumber;
  ClearError();
  Extended factor = 1;
  std::string factorText;
  ConvertUnits(c.Units[0], c.Units[1], factor, factorText);
  const bool ok = ErrorNumber == 0;
  ErrorNumber = savedError;
  if (!ok) return false;
  // With 10 as the SI value and a factor of 3.28 the English value is 32.8; its text then replaces
  // the "?".
  c.Value[1] = c.Value[0] * factor;
  c.ValueText[1] = CutTo(NumberToText(TNumberFormat{fkExponential, 6}, c.Value[1]), kConstantFieldCapacity);
  return true;
}

// One line into `c`; false with what is wrong with it.
bool ParseConstantLine(const std::string& line, TConstantRec& c, TLineFault& fault) {
  const size_t firstTab = line.find('\t');
  if (firstTab == std::string::npos) {
    fault = FormatError(line);
    return false;
  }
  // The "#" must stand directly before the first tab: "g#" passes, while "g" or "g# " is refused
  // with the name as the message's parameter.
  if (firstTab == 0 || line[firstTab - 1] != '#') {
    fault = {kErrConstantName, line.substr(0, firstTab)};
    return false;
  }
  std::array<std::string, kFieldCount> field;
  std::string rest = line;
  // Five cuts need five tabs; whatever follows the fifth, further tabs included, belongs to the
  // last field.
  for (size_t i = 0; i + 1 < kFieldCount; ++i) {
    const size_t tab = rest.find('\t');
    if (tab == std::string::npos) {
      fault = FormatError(line);
      return false;
    }
    field[i] = Trim(std::string_view(rest).substr(0, tab));
    rest = TrimLeft(std::string_view(rest).substr(tab + 1));
  }
  field[kFieldCount - 1] = Trim(rest);

  c.Name = CutTo(field[0], kConstantNameCapacity);
  c.Description = CutTo(field[1], kConstantDescriptionCapacity);
  // Fields 2 and 3 are the SI value and units, 4 and 5 the English ones, regrouped here into pairs
  // with SI at index 0.
  c.ValueText = {CutTo(field[2], kConstantFieldCapacity), CutTo(field[4], kConstantFieldCapacity)};
  c.Units = {CutTo(field[3], kConstantFieldCapacity), CutTo(field[5], kConstantFieldCapacity)};
  bool ok = false;
  c.Value[0] = TextToNumber(c.ValueText[0], ok);
  if (ok) {
    if (!c.ValueText[1].empty() && c.ValueText[1][0] == '?') {
      ok = ComputeEnglishValue(c);
    } else {
      c.Value[1] = TextToNumber(c.ValueText[1], ok);
    }
  }
  if (!ok) fault = FormatError(line);
  return ok;
}

}  // namespace

void LoadConstants(const std::string& folder) {
  std::optional<std::string> path = ResolveWindowsPath("Constants.txt", folder);
  if (!path || !IsOrdinaryFile(*path)) {
    // The list itself is left alone, so constants loaded earlier stay usable.
    ConstantsAvailable = false;
    return;
  }
  ConstantsAvailable = true;
  const int32_t savedError = ErrorNumber;
  const std::optional<TTextFile> file = ReadTextFile(*path, kConstantsFileName);
  // The file exists but could not be read: the user is told, the old list stays and
  // ConstantsAvailable remains true.
  if (!file) {
    ShowAlert(GetMessageText(ErrorNumber), akWarningOK, true);
    ErrorNumber = savedError;
    return;
  }
  LoadConstantsText(file->text);
}

void LoadConstantsText(const std::string& text) {
  ConstantsAvailable = true;
  ConstantsList.clear();
  // A faulty line is told and left out; the lines after it are still read.
  int32_t lineNumber = 0, faulty = 0;
  for (const std::string& line : SplitTextLines(text)) {
    // Comment lines are counted too, so the number in a message matches the line in the file.
    ++lineNumber;
    if (line.compare(0, 2, "//") == 0) continue;
    TConstantRec c;
    TLineFault fault;
    if (ParseConstantLine(line, c, fault)) {
      ConstantsList.push_back(std::move(c));
    } else if (++faulty == 1) {
      SetMessageParam(1, fault.param);
      ShowFileLineMessage(kConstantsFileName, lineNumber, fault.number, akWarningOK);
    }
  }
  if (faulty > 1) ShowFurtherFaultyLines(kConstantsFileName, faulty - 1);
  // Only the first 30 characters of the description count, without regard to case; lines equal in
  // these keep their order in the file.
  std::stable_sort(ConstantsList.begin(), ConstantsList.end(),
                   [](const TConstantRec& a, const TConstantRec& b) {
                     return UpperCase(CutTo(a.Description, kSortKeyLength)) <
                            UpperCase(CutTo(b.Description, kSortKeyLength));
                   });
}

}  // namespace ombrel
