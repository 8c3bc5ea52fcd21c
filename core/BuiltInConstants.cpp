#include "core/BuiltInConstants.h"

#include <algorithm>
#include <optional>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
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

void ShowFormatError(const std::string& line) {
  SetMessageParam(1, line);
  ShowAlert(GetMessageText(kErrConstantFormat), akWarningOK, true);
}

// The SI value converted into the English units with the units table; false
// when a unit is unknown or the dimensions differ.
bool ConvertToEnglish(TConstantRec& c) {
  const int32_t savedError = ErrorNumber;
  ClearError();
  Extended factor = 1;
  std::string factorText;
  ConvertUnits(c.Units[0], c.Units[1], factor, factorText);
  const bool ok = ErrorNumber == 0;
  ErrorNumber = savedError;
  if (!ok) return false;
  c.Value[1] = c.Value[0] * factor;
  c.ValueText[1] = CutTo(NumberToText(TNumberFormat{fkExponential, 6}, c.Value[1]), kConstantFieldCapacity);
  return true;
}

// One line into `c`; false after showing the message that ends the reading.
bool ParseConstantLine(const std::string& line, TConstantRec& c) {
  const size_t firstTab = line.find('\t');
  if (firstTab == std::string::npos) {
    ShowFormatError(line);
    return false;
  }
  if (firstTab == 0 || line[firstTab - 1] != '#') {
    SetMessageParam(1, line.substr(0, firstTab));
    ShowAlert(GetMessageText(kErrConstantName), akWarningOK, true);
    return false;
  }
  std::array<std::string, kFieldCount> field;
  std::string rest = line;
  for (size_t i = 0; i + 1 < kFieldCount; ++i) {
    const size_t tab = rest.find('\t');
    if (tab == std::string::npos) {
      ShowFormatError(line);
      return false;
    }
    field[i] = Trim(std::string_view(rest).substr(0, tab));
    rest = TrimLeft(std::string_view(rest).substr(tab + 1));
  }
  field[kFieldCount - 1] = Trim(rest);

  c.Name = CutTo(field[0], kConstantNameCapacity);
  c.Description = CutTo(field[1], kConstantDescriptionCapacity);
  c.ValueText = {CutTo(field[2], kConstantFieldCapacity), CutTo(field[4], kConstantFieldCapacity)};
  c.Units = {CutTo(field[3], kConstantFieldCapacity), CutTo(field[5], kConstantFieldCapacity)};
  bool ok = false;
  c.Value[0] = TextToNumber(c.ValueText[0], ok);
  if (ok) {
    if (!c.ValueText[1].empty() && c.ValueText[1][0] == '?') {
      ok = ConvertToEnglish(c);
    } else {
      c.Value[1] = TextToNumber(c.ValueText[1], ok);
    }
  }
  if (!ok) ShowFormatError(line);
  return ok;
}

}  // namespace

void LoadConstants(const std::string& folder) {
  std::optional<std::string> path = ResolveWindowsPath("Constants.txt", folder);
  if (!path || !IsOrdinaryFile(*path)) {
    ConstantsAvailable = false;
    return;
  }
  ConstantsAvailable = true;
  std::optional<std::string> bytes = ReadWholeFile(*path);
  if (!bytes) {
    ReportIOError(ioReadError);
    return;
  }
  ConstantsList.clear();
  for (const std::string& line : SplitTextLines(*bytes)) {
    if (line.compare(0, 2, "//") == 0) continue;
    TConstantRec c;
    if (!ParseConstantLine(line, c)) return;
    ConstantsList.push_back(std::move(c));
  }
  std::stable_sort(ConstantsList.begin(), ConstantsList.end(),
                   [](const TConstantRec& a, const TConstantRec& b) {
                     return UpperCase(CutTo(a.Description, kSortKeyLength)) <
                            UpperCase(CutTo(b.Description, kSortKeyLength));
                   });
}

}  // namespace ombrel
