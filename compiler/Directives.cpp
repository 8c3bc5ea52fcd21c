#include "compiler/Directives.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "compiler/CompileDriver.h"
#include "compiler/TextMatching.h"
#include "compiler/ConditionalDirectives.h"
#include "compiler/ImportDirective.h"
#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/QuotedText.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/TableStoreLink.h"
#include "core/TextServices.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"

namespace ombrel {

std::vector<TBookmarkRec> Bookmarks;
std::vector<std::string> ExportLines;
std::vector<TSaveLookupRequest> SaveLookupRequests;
bool SaveLookupPending = false;
std::string IntegralTableRequest;
std::vector<TReferenceStateRec> ReferenceStates;
TDirectiveLinks DirectiveLinks;

namespace {

constexpr int32_t kDirectiveColor = 8;
constexpr int32_t kTabStopCount = 5;
constexpr Extended kCentimetresPerInch = 2.54L;

// The directive as the model wrote it (after the "$", trimmed) and the same
// text upper-cased; both have their characters at the same positions.
struct TDirective {
  std::string written;
  std::string text;

  bool StartsWith(std::string_view keyword) const { return text.compare(0, keyword.size(), keyword) == 0; }
  // The text after the first blank, leading blanks removed; empty without a blank.
  std::string Argument(bool upper = true) const {
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) return {};
    return TrimLeft((upper ? text : written).substr(blank + 1));
  }
  // The word after the keyword: the argument with every blank removed.
  std::string Word() const {
    std::string word = Argument();
    RemoveBlanks(word);
    return word;
  }
};

// "ON" and "OFF" set a switch; any other word leaves it.
void SetSwitch(const TDirective& d, uint8_t& setting) {
  const std::string word = d.Word();
  if (word == "ON") setting = 1;
  if (word == "OFF") setting = 0;
}

void BookmarkDirective(const TDirective& d) {
  TBookmarkRec rec;
  rec.Text = CutTo(TrimLeft(d.text.substr(std::string_view("BOOKMARK").size())), kShortStringCapacity);
  rec.Line = CurrentLineNumber;
  Bookmarks.push_back(rec);
}

void CheckUnitsDirective(const TDirective& d) {
  const std::string word = d.Word();
  if (word == "ON") UnitsCheckOn = true;
  if (word == "OFF") UnitsCheckOn = false;
  if (word == "AUTOON") Preferences.CheckUnitsAutomatically = 1;
  if (word == "AUTOOFF") Preferences.CheckUnitsAutomatically = 0;
}

// The words act in the order written, each on what the words before it set.
void UnitsDirective(const TDirective& d) {
  TUnitSettingsRec& u = UnitSettings;
  std::string rest = Trim(d.text.substr(1));
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    const std::string word = rest.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : TrimLeft(rest.substr(blank + 1));
    const bool si = !EnglishUnits(u);
    if (word == "SI") u.UnitSystem = 0;
    else if (word == "ENG") u.UnitSystem = 1;
    else if (word == "MASS") u.MolarBasis = 0;
    else if (word.compare(0, 3, "MOL") == 0) u.MolarBasis = 1;
    else if (word.compare(0, 3, "DEG") == 0) SetAngleUnit(u, 0);
    else if (word.compare(0, 3, "RAD") == 0) SetAngleUnit(u, 1);
    else if (word == "KPA" || word == "PSIA") u.PressureUnit = 0;
    else if (word == "BAR" || word == "ATM") u.PressureUnit = 1;
    else if (word == "PA" && si) u.PressureUnit = 2;
    else if (word == "MPA" && si) u.PressureUnit = 3;
    else if (word == "C" || word == "F") u.AbsoluteTemperature = 0;
    else if (word == "K" || word == "R") u.AbsoluteTemperature = 1;
    else if (word == "J" && si) u.EnergyKJ = 0;
    else if (word == "KJ" && si) u.EnergyKJ = 1;
  }
}

void PrivateDirective() {
  if (CurrentFuncProc > 0) {
    if (TFuncProcRec* routine = FuncProcAt(CurrentFuncProc)) routine->IsPrivate = 1;
  } else if (CurrentProgramUnit && CurrentProgramUnit != MainProgramUnit()) {
    CurrentProgramUnit->PrivateUnit = 1;
  }
}

// A syntax error shows its own box and cancels the compile.
void DirectiveSyntaxError(const std::string& name) {
  SetMessageParam(1, name);
  ShowAlert(GetMessageText(kMsgDirectiveSyntax), akWarningOK, true);
  ErrorNumber = kErrCancelled;
}

void TabStopsDirective(const TDirective& d) {
  std::array<Extended, kTabStopCount> values{};
  int32_t count = 0;
  // The unit starts as the inch in SI and as the centimetre in English units.
  bool inches = !EnglishUnits(UnitSettings);
  std::string rest = d.Argument();
  while (!rest.empty()) {
    const size_t end = rest.find_first_of(std::string(" ") + ArgumentSeparator);
    const std::string item = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    if (item.empty()) continue;
    if (IsDigit(item[0]) || item[0] == '.') {
      Extended value = 0;
      if (count == kTabStopCount || !TryTextToExtended(item, value)) {
        DirectiveSyntaxError("TABSTOPS");
        return;
      }
      values[static_cast<size_t>(count++)] = value;
    } else if (item == "CM" || item == "IN") {
      inches = item == "IN";
    } else {
      DirectiveSyntaxError("TABSTOPS");
      return;
    }
  }
  const Extended pixelsPerInch = ScreenPixelsPerInch();
  bool changed = false;
  for (size_t k = 0; k < kTabStopCount; ++k) {
    const Extended inchValue = inches ? values[k] : values[k] / kCentimetresPerInch;
    const int32_t stop = static_cast<int32_t>(RoundHalfEven(inchValue * pixelsPerInch * 100));
    changed = changed || stop != Preferences.TabStops[k];
    Preferences.TabStops[k] = stop;
  }
  if (changed && DirectiveLinks.tabStopsChanged) DirectiveLinks.tabStopsChanged();
}

void ReferenceFormatError() {
  ErrorHelpContext = kHelpReference;
  RaiseError(kErrDirectiveFormat, "$REFERENCE");
}

void ReferenceDirective(const TDirective& d) {
  const std::string argument = d.Argument();
  const size_t blank = argument.find(' ');
  if (blank == std::string::npos) {
    ReferenceFormatError();
    return;
  }
  const std::string fluid = CutTo(argument.substr(0, blank), kNameCapacity);
  const int32_t index = FindFluid(fluid);
  if (index < 0) {
    ErrorHelpContext = kHelpUnknownSubstance;
    RaiseError(kErrUnknownSubstance, fluid);
    return;
  }
  TFluidRec& rec = FluidTable[static_cast<size_t>(index)];
  if (rec.Kind != skHighAccuracy) {
    RaiseError(kErrReferenceFixed, rec.Name);
    return;
  }
  const std::string option = TrimLeft(argument.substr(blank + 1));
  uint8_t state = 0;
  if (option == "DFT") state = rsDefault;
  else if (option == "NBP") state = rsNBP;
  else if (option.compare(0, 3, "ASH") == 0) state = rsASH;
  else if (option == "IIR") state = rsIIR;
  else {
    RaiseError(kErrReferenceDesignation, option);
    return;
  }
  rec.ReferenceState = state;
  auto listed = std::find_if(ReferenceStates.begin(), ReferenceStates.end(),
                             [&](const TReferenceStateRec& r) { return r.Fluid == rec.UpperName; });
  // Equations read before this line used the state in force then: the model is
  // read once more with the new one.
  if (listed == ReferenceStates.end()) {
    ReferenceStates.push_back({rec.UpperName, state, true});
    SecondPassNeeded = true;
  } else {
    if (listed->State != state) SecondPassNeeded = true;
    listed->State = state;
    listed->Restated = true;
  }
}

bool SaveLookupDirective(const TDirective& d) {
  if (CurrentFuncProc > 0) {
    RaiseError(kErrMainBodyOnly, "$SaveLookup");
    return false;
  }
  const size_t blank = d.text.find(' ', std::string_view("SAVELOOK").size());
  if (!TableOfKindExists(tkLookup) || blank == std::string::npos) {
    RaiseError(kErrSaveLookup);
    return true;
  }
  const size_t start = d.text.find_first_not_of(' ', blank);
  if (start == std::string::npos) {
    RaiseError(kErrSaveLookup);
    return true;
  }
  const std::string args = d.text.substr(start);
  const std::string written = d.written.substr(start);
  int32_t table = 0;
  size_t after = 0;
  if (args[0] == '\'') {
    const size_t close = args.find('\'', 1);
    if (close == std::string::npos) {
      RaiseError(kErrSaveLookup);
      return true;
    }
    const std::string name = written.substr(1, close - 1);
    const int32_t tableCount = static_cast<int32_t>(TableStore()->TableNames(tkLookup).size());
    table = name.empty() && tableCount == 1 ? 0 : TableIndexOfName(tkLookup, name);
    if (table < 0) {
      RaiseError(kErrLookupTableMissing, name);
      return true;
    }
    after = close + 1;
  } else {
    after = std::min(args.find(' '), args.size());
    const std::string word = written.substr(0, after);
    int32_t v = 0;
    if (word.size() >= 2 && word.back() == '$') v = FindOrAddVariable(word, -1, -1);
    if (v <= 0 || ErrorNumber != 0) {
      ClearError();
      RaiseError(kErrSaveLookupTableName, "Lookup table name", word);
      return true;
    }
    table = -v;
  }
  std::string file = Trim(written.substr(after));
  if (!file.empty() && file[0] == '?') {
    SaveLookupPending = true;
    SaveLookupRequests.push_back({"?" + std::to_string(CurrentLineNumber), table});
  } else if (IsQuotedText(file)) {
    file = StripOuterQuotes(file);
    if (file.empty()) {
      RaiseError(kErrSaveLookup);
      return true;
    }
    const std::string extension = CutTo(UpperCase(FileExtension(file)), 4);
    if (extension.empty()) {
      file += ".LKT";
    } else if (extension != ".LKT" && extension != ".TXT" && extension != ".CSV") {
      RaiseError(kErrSaveLookupExtension);
      return true;
    }
    SaveLookupPending = true;
    SaveLookupRequests.push_back({file, table});
  } else if (!file.empty() && file.back() == '$') {
    SaveLookupPending = true;
    SaveLookupRequests.push_back({file, table});
  } else {
    RaiseError(kErrFileNameForm, "$SaveLookup directive");
  }
  return true;
}

void ArrayDirective(const TDirective& d) {
  SetSwitch(d, Preferences.UseArraysWindow);
  if (Preferences.UseArraysWindow == 0 && TableOfKindExists(tkArrays)) TableStore()->CloseArraysTable();
}

void ComplexDirective(const TDirective& d) {
  TProgramUnitRec* main = MainProgramUnit();
  const uint8_t before = Preferences.ComplexMode;
  SetSwitch(d, Preferences.ComplexMode);
  if (main) main->ComplexMode = Preferences.ComplexMode;
  // Equations of the main program read before the line were compiled in the
  // other mode; the statements of routines do not count.
  if (Preferences.ComplexMode != before && MainEquationSeen) {
    ShowAlert(GetMessageText(kMsgComplexModeChanged), akWarningOK, true);
    AbortRequested = true;
  }
}

void SumRowDirective(const TDirective& d) {
  const uint8_t before = Preferences.ParametricSumRow;
  SetSwitch(d, Preferences.ParametricSumRow);
  if (Preferences.ParametricSumRow != before && TableOfKindExists(tkParametric))
    TableStore()->SetParametricSumRow(Preferences.ParametricSumRow != 0);
}

void EndDoLastDirective() {
  if (!DoLastPresent) {
    ErrorHelpContext = kHelpDoLast;
    RaiseError(kErrEndDoLastAlone);
    return;
  }
  DoLastCollecting = false;
}

// The directive's table: keywords tried in order, each matching a directive
// text that begins with it. False when the line is not taken.
bool Dispatch(const TDirective& d) {
  if (d.StartsWith("BOOKMARK")) BookmarkDirective(d);
  else if (d.StartsWith("WARN")) SetSwitch(d, Preferences.DisplayWarnings);
  else if (d.StartsWith("REFERENCE")) ReferenceDirective(d);
  else if (d.StartsWith("LOCAL")) SetSwitch(d, Preferences.ShowLocalVariables);
  else if (d.StartsWith("UPDATE")) {
    if (CurrentProgramUnit) CurrentProgramUnit->UpdateFlag = 1;
  } else if (d.StartsWith("CHECKUNITS")) CheckUnitsDirective(d);
  else if (d.StartsWith("UNITS")) UnitsDirective(d);
  else if (d.StartsWith("PRIVATE")) PrivateDirective();
  else if (d.StartsWith("TABWIDTH") || d.StartsWith("TABSTOPS")) TabStopsDirective(d);
  else if (d.StartsWith("SAVELOOK")) return SaveLookupDirective(d);
  else if (d.StartsWith("INTEGRAL")) {
    IntegralTableRequest = CutTo(d.Argument(), kShortStringCapacity);
    IntegralTableRequested = true;
  } else if (d.StartsWith("EXPORT")) ExportLines.push_back(TrimLeft(d.written.substr(6)));
  else if (d.StartsWith("IMPORT")) ImportValues(TrimLeft(d.written.substr(6)));
  else if (d.StartsWith("OPENLOOK")) return OpenLookupDirective(d.written);
  else if (d.StartsWith("ARRAY")) ArrayDirective(d);
  else if (d.StartsWith("COMPLEX")) ComplexDirective(d);
  else if (d.StartsWith("SUMROW")) SumRowDirective(d);
  else if (d.StartsWith("DOLAST")) DoLastPresent = DoLastCollecting = true;
  else if (d.StartsWith("ENDDOLAST")) EndDoLastDirective();
  else if (d.StartsWith("IF ")) EvaluateIfDirective(d.text, d.written, false);
  else if (d.StartsWith("IFNOT ")) EvaluateIfDirective(d.text, d.written, true);
  else if (d.StartsWith("ELSE")) ElseDirective();
  else if (d.StartsWith("END")) EndifDirective();
  else return false;
  return true;
}

}  // namespace

bool ProcessDirective(std::string& line) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] != '$') return false;
  TDirective d;
  d.written = Trim(trimmed.substr(1));
  d.text = UpperCase(d.written);
  const bool handled = Dispatch(d);
  if (handled && ErrorNumber == 0 && !ReadingOutsideText && CurrentFromChar >= 0)
    EquationsEditor().ColorRange(CurrentFromChar, CurrentToChar, kDirectiveColor);
  return handled;
}

void ClearDirectiveRequests() {
  Bookmarks.clear();
  ExportLines.clear();
  SaveLookupRequests.clear();
  SaveLookupPending = false;
  IntegralTableRequest.clear();
}

void MarkReferenceStates() {
  for (TReferenceStateRec& r : ReferenceStates) r.Restated = false;
}

void DropStaleReferenceStates() {
  for (const TReferenceStateRec& r : ReferenceStates) {
    if (r.Restated) continue;
    const int32_t index = FindFluid(r.Fluid);
    if (index >= 0) FluidTable[static_cast<size_t>(index)].ReferenceState = rsDefault;
  }
  std::erase_if(ReferenceStates, [](const TReferenceStateRec& r) { return !r.Restated; });
}

}  // namespace ombrel
