/*
 * Checks names, rewrites their case in the Equations window, and looks up what strings and locals
 * hold while a statement is compiled. The functions work on shared state: CurrentProgramUnit,
 * CurrentFuncProc and CurrentEquation say where a name belongs, and errors are left in
 * ErrorNumber. Re-casing edits the editor's line and not the statement being compiled.
 * InstallCompilerLinks hands some of these functions to other layers as links, so it has to run
 * before those layers call them.
 */
#include "compiler/Names.h"

#include <algorithm>

#include "compiler/TextMatching.h"
#include "compiler/StatementText.h"
#include "compiler/Subscripts.h"
#include "compiler/UnitArguments.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "evaluator/Evaluator.h"
#include "properties/SubstanceFactory.h"
#include "solver/SolveDriver.h"

namespace ombrel {

namespace {

void IllegalName(char c) {
  ErrorHelpContext = kHelpVariableNames;
  RaiseError(kErrIllegalName, std::string(1, c));
}

// A name shown as the preference for its kind asks: 0 leaves it, 1 and 2 give
// the canonical name in lower or upper case, other values as it stands.
bool CasedByPreference(uint8_t preference, const std::string& canonical, std::string& result) {
  // The result is written only when true is returned; on 0 the caller must leave the text alone.
  switch (preference) {
    case 0: return false;
    case 1: result = AnsiLowerCase(canonical); return true;
    case 2: result = UpperCase(canonical); return true;
    default: result = canonical; return true;
  }
}

// The part of an upper-case variable name before its first "[".
std::string_view ArrayBase(std::string_view upperName) {
  return upperName.substr(0, upperName.find('['));
}

}  // namespace

void CheckVariableName(const std::string& name) {
  if (name.empty()) return;
  const char first = UpCaseChar(name[0]);
  if (!((first >= 'A' && first <= 'Z') || first == '@')) {
    IllegalName(name[0]);
    return;
  }
  // Subscripts are evaluated in a copy, so the caller's name stays as written and the length test
  // at the end measures the copy.
  std::string checked = name;
  for (int32_t i = 1; i <= static_cast<int32_t>(checked.size());) {
    const char c = checked[static_cast<size_t>(i - 1)];
    if (c == '[') {
      bool holdsName = false;
      // EvaluateSubscripts has to move i past the subscript, because the loop goes on without
      // stepping i itself.
      if (EvaluateSubscripts(checked, i, holdsName) != 0) return;
      continue;
    }
    if (OperatorWord(c) != 0 || c == '{' || c == '}' || c == '"') {
      IllegalName(c);
      return;
    }
    ++i;
  }
  if (checked.size() > kNameCapacity) RaiseError(kErrNameTooLong, std::string());
}

bool IsWholeWordAt(std::string_view word, std::string_view text, int32_t position,
                   std::string_view delimiters) {
  if (position < 1 || word.empty()) return false;
  const size_t at = static_cast<size_t>(position - 1);
  const size_t end = at + word.size();
  if (end > text.size()) return false;
  // Two points also open a word, which makes the end of a range findable: in "A1..B2" the word B2
  // at position 5 has ".." just before it. A single point does not count by this rule.
  const bool startsWord = at == 0 || InSet(delimiters, text[at - 1]) ||
                          (at >= 2 && text.substr(at - 2, 2) == "..");
  // A "[" after the word rules it out even when it is among the delimiters, so X is not found in
  // "X[1]", where the name is the whole element.
  const bool endsWord = end == text.size() || (InSet(delimiters, text[end]) && text[end] != '[');
  return startsWord && endsWord;
}

bool IsStringVariableText(std::string_view text) {
  const size_t dollar = text.find('$');
  if (dollar == std::string_view::npos) return false;
  if (dollar + 1 == text.size()) return true;
  // Only the first "$" is looked at: "A$[2]" passes, "A$B" does not.
  return text[dollar + 1] == '[' || text[dollar + 1] == ArgumentSeparator;
}

void RecaseKeyword(const std::string& text, std::string_view keyword) {
  const std::string upper = UpperCase(text), word = UpperCase(keyword);
  // A keyword at the very start is taken without a whole-word test, and the loop below is then
  // skipped because at is 0.
  size_t at = upper.compare(0, word.size(), word) == 0 ? 0 : upper.find(word);
  while (at != 0 && at != std::string::npos &&
         !IsWholeWordAt(word, upper, static_cast<int32_t>(at + 1), DelimiterSet + " "))
    at = upper.find(word, at + 1);
  if (at == std::string::npos) return;
  // The spelling is cut from the original text and not from the upper-case copy, since RecaseName
  // searches the editor's line for exactly what was typed.
  RecaseName(text.substr(at, word.size()), std::string(keyword), CurrentFromChar, rkKeyword);
}

void RecaseName(const std::string& written, const std::string& canonical, int32_t position,
                int32_t kind) {
  // Statements of included files and Diagram inputs carry positions that are
  // not theirs in the Equations text: re-casing there would edit other text.
  if (LoadingLibrary || ReadingOutsideText || position < 0 || written.empty()) return;
  std::string result;
  // External routine names take the canonical form whatever the preferences are; the other kinds
  // may return here with nothing changed.
  switch (kind) {
    case rkFunction:
      if (!CasedByPreference(Preferences.FunctionNameCase, canonical, result)) return;
      break;
    case rkVariable:
      if (!Preferences.UniformVariableCase) return;
      result = canonical;
      break;
    case rkExternalRoutine:
      result = canonical;
      break;
    case rkKeyword:
      if (!CasedByPreference(Preferences.KeywordCase, canonical, result)) return;
      break;
    default:
      return;
  }
  // Leaves the editor untouched when the case is already right.
  if (written == result) return;
  TEquationsEditor& editor = EquationsEditor();
  // The position counts from the start of the whole Equations text, so the line's start is taken
  // off below: position 130 in a line starting at 120 is searched from offset 130 - 4 - 120 = 6.
  const int32_t line = editor.LineFromChar(position);
  if (line < 0 || line >= editor.LineCount()) return;
  std::string text = editor.LineText(line);
  // The search starts a little before the position, which the rewrites of the
  // statement may have moved.
  size_t at = static_cast<size_t>(std::max(position - 4 - editor.LineStart(line), 0));
  // Only a whole word is taken, so that the name inside a longer one is not
  // touched.
  for (at = text.find(written, at); at != std::string::npos; at = text.find(written, at + 1)) {
    if (IsWholeWordAt(written, text, static_cast<int32_t>(at + 1), DelimiterSet)) break;
  }
  // No whole-word match from there to the end of this line means no edit; other lines are not
  // tried.
  if (at == std::string::npos) return;
  text.replace(at, written.size(), result);
  editor.ReplaceLine(line, text);
}

void MarkEquationForRecompile(std::string& text) {
  // The whole text is kept: the marked record is only dropped, never compiled
  // from, so nothing needs the cut to 255 characters.
  if (text.empty() || text[0] == '~') return;
  text.insert(0, 1, '~');
}

void MarkStatementForRecompile() {
  if (CurrentEquation) MarkEquationForRecompile(CurrentEquation->Text);
}

void InitVariableInfo(TLocalVariableRec& rec, int32_t routine, int32_t localNumber,
                      const std::string& name) {
  // Has to come first: the search below compares with rec.UpperName, and the kept units and
  // formats must be laid over the initial fields.
  InitLocalVariableFields(rec, routine, localNumber, name);
  const TFuncProcRec* owner = FuncProcAt(routine);
  for (auto it = KeptLocalInfo.begin(); it != KeptLocalInfo.end(); ++it) {
    // A kept record carries its owner's upper-case name in place of its own.
    const bool sameRoutine = (owner && it->UpperName == owner->UpperName) || it->RoutineNumber == routine;
    // The kept name is cut to kNameCapacity and upper-cased before the comparison. The routine may
    // match by name or by number, so a kept record can still be found when its routine has another
    // number now.
    if (UpperCase(CutTo(it->Name, kNameCapacity)) != rec.UpperName || !sameRoutine) continue;
    rec.Units = it->Units;
    rec.DisplayFormat = it->DisplayFormat;
    rec.DisplayCode = it->DisplayCode;
    rec.FormatSet = it->FormatSet;
    // Each kept record serves one local only. The return must follow at once, as erasing makes the
    // iterator invalid.
    KeptLocalInfo.erase(it);
    return;
  }
}

// Keeps in ArrayBases the first element of each array, so that adding a variable does not search
// all earlier ones again. Scanned is the number of the last variable already entered; each call
// enters those after it, except the newest.
void InheritArrayUnits() {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || unit->VariableCount() == 0) return;
  const int32_t added = unit->VariableCount();
  TArrayBaseIndex& index = unit->ArrayBases;
  // A Scanned that reaches the newest number means that the unit has fewer variables than when the
  // index was filled, for example Scanned 7 with 5 variables now. The entries may then point at
  // the wrong variables, and the index is built again from 1.
  if (index.Scanned >= added) index = {};
  for (int32_t i = index.Scanned + 1; i < added; ++i) {
    const std::string& upper = unit->Var(i).UpperName;
    if (upper.find('[') != std::string::npos) {
      // emplace keeps an existing entry, so the lowest-numbered element supplies the units.
      index.FirstElement.emplace(std::string(ArrayBase(upper)), static_cast<int16_t>(i));
    }
  }
  // The new variable stays out until the next call; otherwise it could be found below as its own
  // first element.
  index.Scanned = added - 1;
  TVariableRec& v = unit->Var(added);
  const auto found = index.FirstElement.find(std::string(ArrayBase(v.UpperName)));
  if (found == index.FirstElement.end()) return;
  v.Units = unit->Var(found->second).Units;
  v.AutoUnits = 0;
}

void ResolveStringArrayName(const std::string& name, int32_t& index, std::string& text) {
  text = name;
  index = 0;
  // Accepts "A$" as well as "A$[2]"; for other names the text stays the name itself and the
  // statement is not marked.
  const bool stringName = (!name.empty() && name.back() == '$') ||
                          (!name.empty() && name.back() == ']' && name.find("$[") != std::string::npos);
  if (!stringName) return;
  if (CurrentFuncProc != 0) {
    int32_t position = 0;
    Extended value = 0;
    // A name with no local in this routine keeps the defaults, the name itself and index 0.
    if (LocalVariableNamed(name)) {
      FindLocalVariable(name, CurrentFuncProc, position, value);
      index = RoundToInt32(value);
      text = GetStringValue(index);
    }
  } else {
    const int32_t v = FindVariable(name);
    if (v > 0 && CurrentProgramUnit->Var(v).IsString) {
      const Extended value = CurrentProgramUnit->Var(v).Value;
      // A string variable's Value is an index into the stored strings. One outside 0 to
      // StringValueCount() is replaced by 0 before the lookup.
      index = value >= 0 && value <= StringValueCount() ? RoundToInt32(value) : 0;
      text = GetStringValue(index);
    }
  }
  // The text was read at compile time and may differ at the next reading, so the statement must
  // not be reused as compiled.
  MarkStatementForRecompile();
}

bool IsNumericComma(int32_t position, std::string_view text) {
  const size_t at = static_cast<size_t>(position - 1);
  if (position < 1 || at >= text.size()) return false;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // A missing neighbour passes, so ",5" and "5," count as numbers at the ends of a text, and so
  // does "1,E3". "A,5" and "1, 5" do not, because a letter or a space stands beside the comma.
  if (at > 0) {
    const char before = text[at - 1];
    if (!isDigit(before) && before != '+' && before != '-') return false;
  }
  if (at + 1 < text.size()) {
    const char after = text[at + 1];
    if (!isDigit(after) && after != 'E' && after != '+' && after != '-') return false;
  }
  return true;
}

void ConvertDecimalCommas(std::string& text) {
  if (DecimalSeparator == SourceDecimalSeparator) return;
  // Every test looks at the neighbours in the text as it came.
  const std::string source = text;
  // With the point in force "F(1,5;2)" becomes "F(1.5,2)"; the other branch turns "F(1.5,2)" back
  // into "F(1,5;2)". One character replaces one, so i fits both strings and positions in the text
  // do not move.
  if (DecimalSeparator == '.') {
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = source[i];
      if (c == ',' && IsNumericComma(static_cast<int32_t>(i + 1), source)) {
        text[i] = '.';
      } else if (c == ';') {
        text[i] = ',';
      } else if (c == ':') {
        text[i] = ';';
      }
    }
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = source[i];
      if (c == ';') {
        text[i] = ':';
      } else if (c == ',') {
        text[i] = ';';
      } else if (c == '.' && IsNumericComma(static_cast<int32_t>(i + 1), source)) {
        text[i] = ',';
      }
    }
  }
}

TLocalVariableRec* LocalVariableNamed(std::string_view name) {
  TFuncProcRec* routine = FuncProcAt(CurrentFuncProc);
  if (!routine) return nullptr;
  // Only the first kNameCapacity characters count, so longer names that agree in these find the
  // same local.
  const std::string upper = UpperCase(name.substr(0, kNameCapacity));
  for (const auto& local : routine->Locals) {
    if (local->UpperName == upper) return local.get();
  }
  return nullptr;
}

void InstallCompilerLinks() {
  CompilerLinks.inheritArrayUnits = InheritArrayUnits;
  CompilerLinks.recaseName = RecaseName;
  CompilerLinks.initVariableInfo = InitVariableInfo;
  CompilerLinks.renewPropertyObjects = RenewPropertyObjects;
  SetResetHook(TResetHook::CompilerFlags, ResetCompilerFlags);
  // The evaluator sits below the solver: a Module solved at run time reaches it here.
  EvaluatorLinks.solveModuleUnit = SolveModuleUnit;
}

}  // namespace ombrel
