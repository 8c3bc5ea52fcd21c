#include "core/CompileSummary.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/SystemSettings.h"

namespace ombrel {

TCompileSummaryLinks CompileSummaryLinks;

namespace {

constexpr int32_t kMaxMinMaxFreedom = 10;

// The words of one language; the French texts are Windows-1252 bytes.
struct TSummaryLanguage {
  const char* thereAre;
  const char* equationsAnd;
  const char* oneVariable;
  const char* variables;
  const char* complexMode;
  const char* with;
  const char* andWord;
  const char* usedWord;    // after " variable(s)"; takes the plural "s" itself when set
  bool usedTakesPlural;
  const char* integration;
  const char* diagram;
  const char* parametric;
  const char* problem;
  const char* module;
  size_t moduleCapacity;   // the module word and the name together
  bool reportsMissingOutputs;
  const char* compileTime;
};

constexpr TSummaryLanguage kEnglish{
    "There are ", " equations and ", "one variable", " variables", " in complex number mode",
    " with ", " and ", "", false, " used for integration", " set in the Diagram",
    " set in the Parametric table", "The problem", "Module ", 37, true, "  Compilation time: "};

constexpr TSummaryLanguage kFrench{
    "Il y a ", " \xE9quations et ", "une variable", " variables", " dans le mode complexe",
    " avec ", " et ", " utilis\xE9" "e", true, " pour cette integration",
    " fix\xE9" "e(s) dans le diagramme", " fix\xE9" "e(s) dans la table param\xE9trique",
    "Le probl\xE8me ", "Le module ", 40, false, "  Temps de compilation: "};

// Whole tenths of a second with the decimal separator before the last digit:
// 123 tenths are "12.3", 7 tenths ".7".
std::string CompileTimeText() {
  const uint32_t tenths = ElapsedTicks(CompileStartTime, CompileEndTime) / 100;
  std::string digits = std::to_string(tenths);
  return digits.substr(0, digits.size() - 1) + DecimalSeparator + digits.back();
}

// The end of the run of name characters that starts at `at` in an
// equation's text, with the subscript that follows it.
size_t NameEnd(const std::string& text, size_t at) {
  size_t end = at;
  while (end < text.size() && !IsDelimiter(text[end]) && text[end] != '\'') ++end;
  if (end < text.size() && text[end] == '[') {
    const size_t close = text.find(']', end);
    if (close != std::string::npos) end = close + 1;
  }
  return end;
}

bool StartsName(char c) {
  const char u = UpCaseChar(c);
  return (u >= 'A' && u <= 'Z') || static_cast<unsigned char>(c) >= 0xC0;
}

// Two spellings in the unit's own equations of one of its variables ("c_h"
// as the variable has it, and "C_h"): names ignore case, so a user who meant
// two variables has one fewer than counted. False when there are none.
bool FindSpellingsOfOneName(const TProgramUnitRec& unit, std::string& stored, std::string& other) {
  std::unordered_map<std::string, const std::string*> names;
  for (const TVariableRec& v : unit.Variables) names.emplace(UpperCase(v.Name), &v.Name);
  for (const TEquationRec* eq = unit.FirstEquation; eq; eq = eq->Next) {
    // Copies of a Module's equations spell the Module's names.
    if (eq->OutsideText) continue;
    const std::string& text = eq->Text;
    int32_t depth = 0;
    size_t substanceAt = std::string::npos;  // where a property function's substance stands
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '\'') {
        const size_t close = text.find('\'', i + 1);
        i = close == std::string::npos ? text.size() : close + 1;
        continue;
      }
      if (IsDelimiter(c)) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        ++i;
        continue;
      }
      const size_t end = NameEnd(text, i);
      const bool startsArgument = i > 0 && text[i - 1] == ArgumentSeparator;
      const bool substance = i == substanceAt;
      const std::string name = text.substr(i, end - i);
      i = end;
      // Numbers; a function's name; a property function's substance and a
      // state given by name in it (T=...).
      if (!StartsName(name[0])) continue;
      if (end < text.size() && text[end] == '(') {
        if (FindPropertyFunction(name) > 0) substanceAt = end + 1;
        continue;
      }
      if (substance || (depth > 0 && startsArgument && end < text.size() && text[end] == '=')) continue;
      const auto found = names.find(UpperCase(name));
      if (found == names.end() || *found->second == name) continue;
      stored = *found->second;
      other = name;
      return true;
    }
  }
  return false;
}

// The sentence of message 851 when the unit spells one name two ways.
std::string SpellingsSentence(const TProgramUnitRec& unit) {
  std::string stored, other;
  if (!FindSpellingsOfOneName(unit, stored, other)) return {};
  const std::string p1 = MessageParams[1], p2 = MessageParams[2];
  SetMessageParam(1, stored);
  SetMessageParam(2, other);
  std::string sentence = GetMessageText(kMsgNamesDifferInCase);
  MessageParams[1] = p1;
  MessageParams[2] = p2;
  return sentence;
}

void BuildSummary(const TSummaryLanguage& words, const TProgramUnitRec& unit, int32_t tableVariables,
                  std::string& text) {
  const bool isModule = unit.UnitIndex != 0;
  const int32_t equations = CountEquations(unit);
  int32_t headerInputs = 0;
  int32_t diagramInputs = 0;
  if (isModule) {
    headerInputs = unit.InputCount;
  } else if (DiagramInputsInModel && CompileSummaryLinks.diagramInputCount) {
    diagramInputs = std::max<int32_t>(CompileSummaryLinks.diagramInputCount(), 0);
  }
  // The variables the equations now use: the table still holds those of
  // text that is gone.
  const int32_t variables = unit.OrderedCount;
  const int32_t free = variables - tableVariables - equations - diagramInputs - headerInputs;
  DegreesOfFreedom = free - unit.IntegrationVarCount;

  if (equations < 2) {
    text = GetMessageText(kMsgOneEquation);
  } else {
    text = words.thereAre + std::to_string(equations) + words.equationsAnd;
  }
  if (variables - headerInputs < 2) {
    text += words.oneVariable;
  } else {
    text += std::to_string(variables - headerInputs) + words.variables;
    if (Preferences.ComplexMode) text += words.complexMode;
  }
  const char* join = words.with;
  if (const int32_t n = unit.IntegrationVarCount; n > 0) {
    const char* plural = n > 1 ? "s" : "";
    text += words.with + std::to_string(n) + " variable" + plural + words.usedWord +
            (words.usedTakesPlural ? plural : "") + words.integration;
    join = words.andWord;
  }
  if (diagramInputs > 0) text += join + std::to_string(diagramInputs) + words.diagram;
  if (tableVariables > 0) text += join + std::to_string(tableVariables) + words.parametric;
  text += ".  ";

  const std::string moduleName = CutTo(words.module + unit.Name, words.moduleCapacity);
  const int32_t freedom = DegreesOfFreedom;
  if (freedom > 0 && !CompileOnlyMode) {
    if (MinMaxRunning) {
      if (free > kMaxMinMaxFreedom) text = GetMessageText(kMsgMinMaxLimit);
    } else {
      text += (isModule ? moduleName : words.problem) + GetMessageText(kMsgUnderspecified) +
              SpellingsSentence(unit);
    }
  } else if (freedom < 0) {
    text += (isModule ? moduleName : words.problem) + GetMessageText(kMsgOverspecified) + SpellingsSentence(unit);
  } else if (isModule && words.reportsMissingOutputs) {
    SetMessageParam(1, unit.IsSubprogram ? CutTo("Subprogram " + unit.Name, 41) : moduleName);
    text += GetMessageText(kMsgNoOutputs);
  } else {
    text += GetMessageText(kMsgNoErrors) + words.compileTime + CompileTimeText() + " sec";
  }
  CutInPlace(text, kShortStringCapacity);
}

bool FrenchSupportInstalled() {
  if (UserLanguage().compare(0, 2, "FR") != 0) return false;
  std::optional<std::string> file = ResolveWindowsPath("KUV.FRA", DefaultFolder);
  return file && IsOrdinaryFile(*file);
}

}  // namespace

int32_t CountEquations(const TProgramUnitRec& unit) {
  int32_t n = 0;
  for (CurrentEquation = unit.FirstEquation; CurrentEquation; CurrentEquation = CurrentEquation->Next) ++n;
  return n;
}

void CompileSummaryEnglish(const TProgramUnitRec& unit, int32_t tableVariables, std::string& text) {
  BuildSummary(kEnglish, unit, tableVariables, text);
}

void CompileSummaryFrench(const TProgramUnitRec& unit, int32_t tableVariables, std::string& text) {
  BuildSummary(kFrench, unit, tableVariables, text);
}

void CompileSummaryText(const TProgramUnitRec& unit, int32_t tableVariables, std::string& text) {
  if (FrenchSupportInstalled()) {
    CompileSummaryFrench(unit, tableVariables, text);
  } else {
    CompileSummaryEnglish(unit, tableVariables, text);
  }
}

}  // namespace ombrel
