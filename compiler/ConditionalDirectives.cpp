#include "compiler/ConditionalDirectives.h"

#include <algorithm>

#include "compiler/CompileDriver.h"
#include "compiler/TextMatching.h"
#include "compiler/DiagramInputs.h"
#include "compiler/SourceReader.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TableStoreLink.h"
#include "core/TextServices.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"

namespace ombrel {

bool IfLinesActive = true;
std::vector<TIfBlockRec> IfStack;

namespace {

// The condition words, each found anywhere in the text with a blank before it.
bool HasCondition(const std::string& text, std::string_view word, size_t& at) {
  at = text.find(" " + std::string(word));
  return at != std::string::npos;
}

void Unrecognised(const std::string& text) {
  ErrorHelpContext = kHelpConditional;
  RaiseError(kErrIfUnrecognised, "$" + text);
}

void DeleteQuotes(std::string& text) { text.erase(std::remove(text.begin(), text.end(), '\''), text.end()); }

// "UNITSYSTEM('word')": the word's first two letters name a unit-system test.
bool UnitSystemCondition(const std::string& text, size_t at, bool& result) {
  const size_t open = text.find('(', at);
  const size_t close = open == std::string::npos ? open : text.find(')', open);
  if (close == std::string::npos) return false;
  std::string word = text.substr(open + 1, close - open - 1);
  StripQuotes(word);
  if (ErrorNumber != 0) return true;
  word = CutTo(word, 2);
  for (size_t k = 1; k < UnitSystemWords.size(); ++k) {
    if (word != UnitSystemWords[k]) continue;
    // Pa, MPa and kJ are units of the SI system only.
    const bool siOnly = k >= 15;
    result = UnitSystemMatches(static_cast<int32_t>(k)) && (!siOnly || !EnglishUnits(UnitSettings));
    return true;
  }
  return false;
}

// "name$ = 'text'": the string variable holds the text, in any case.
void StringCondition(const std::string& written, bool negate, bool& result) {
  const std::string after = TrimLeft(written.substr(negate ? 5 : 2));
  const size_t dollar = after.find('$');
  const std::string name = Trim(after.substr(0, dollar + 1));
  const int32_t v = FindOrAddVariable(name, -1, -1);
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (ErrorNumber != 0 || v == 0 || !unit || unit->Var(v).Status >= 0) {
    ErrorHelpContext = kHelpConditional;
    RaiseError(kErrIfStringNotSet, UpperCase(name));
    return;
  }
  const size_t equal = after.find('=', dollar);
  if (equal == std::string::npos) {
    ErrorHelpContext = kHelpConditional;
    RaiseError(kErrDirectiveFormat, "$IF StringVariable$=");
    return;
  }
  std::string wanted = Trim(after.substr(equal + 1));
  StripQuotes(wanted);
  if (ErrorNumber != 0) return;
  const TVariableRec& var = unit->Var(v);
  const std::string value = var.IsString ? GetStringValue(static_cast<int32_t>(var.Value))
                                         : FormatValue(var.DisplayFormat, var.Value);
  result = UpperCase(value) == UpperCase(wanted);
}

bool LinesActiveIn(const TIfBlockRec& block) { return block.Enclosing && (block.InElse ? !block.Value : block.Value); }

}  // namespace

bool StartsIfDirective(const std::string& line) {
  const std::string text = UpperCase(TrimLeft(line));
  return text.compare(0, 4, "$IF ") == 0 || text.compare(0, 7, "$IFNOT ") == 0;
}

void EvaluateIfDirective(const std::string& text, const std::string& written, bool negate) {
  bool result = false;
  size_t at = 0;
  if (HasCondition(text, "PARAMETRIC", at)) {
    result = TableCurrentRun != 0 && TableOfKindExists(tkParametric);
    const size_t equal = text.find('=', at);
    if (result && equal != std::string::npos) {
      std::string name = Trim(text.substr(equal + 1));
      DeleteQuotes(name);
      result = UpperCase(TableStore()->CurrentTableName(tkParametric)) == Trim(name);
    }
  } else if (HasCondition(text, "MIN/MAX", at) || HasCondition(text, "MINMAX", at)) {
    result = MinMaxRunning;
  } else if (HasCondition(text, "TABLERUN#", at)) {
    const size_t equal = text.find('=', at);
    int64_t run = 0;
    bool ok = false;
    if (equal != std::string::npos) TextToInteger(Trim(text.substr(equal + 1)), run, ok);
    if (!ok) {
      Unrecognised(text);
      return;
    }
    result = TableCurrentRun == run;
    RecompileEachRun = true;
  } else if (HasCondition(text, "DIAGRAMW", at)) {
    const TDiagramInputSource* diagram = DiagramInputSource();
    result = diagram && diagram->Shown();
  } else if (HasCondition(text, "UNITSYSTEM", at)) {
    if (!UnitSystemCondition(text, at, result)) {
      Unrecognised(text);
      return;
    }
  } else if (text.find('$') != std::string::npos) {
    StringCondition(written, negate, result);
  } else {
    Unrecognised(text);
    return;
  }
  if (ErrorNumber != 0) return;
  const bool value = negate ? !result : result;
  IfStack.push_back({text, value, IfLinesActive, false, CurrentFromChar, CurrentToChar, CurrentLineNumber});
  IfLinesActive = value && IfLinesActive;
}

void SkipNestedIfDirective(const std::string& text) {
  IfStack.push_back(
      {UpperCase(Trim(text)).substr(1), false, false, false, CurrentFromChar, CurrentToChar, CurrentLineNumber});
}

void ElseDirective() {
  if (IfStack.empty()) {
    if (CompilePass == 1 && SecondPassNeeded) return;
    ErrorHelpContext = kHelpConditional;
    RaiseError(kErrNoMatchingIf, "$ELSE");
    return;
  }
  // A second $ELSE in a block gives what the first gave.
  IfStack.back().InElse = true;
  IfLinesActive = LinesActiveIn(IfStack.back());
}

void EndifDirective() {
  if (IfStack.empty()) {
    ErrorHelpContext = kHelpConditional;
    RaiseError(kErrNoMatchingIf, "$ENDIF");
    return;
  }
  IfStack.pop_back();
  IfLinesActive = IfStack.empty() || LinesActiveIn(IfStack.back());
}

}  // namespace ombrel
