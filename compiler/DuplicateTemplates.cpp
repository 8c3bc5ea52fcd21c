#include "compiler/DuplicateTemplates.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/CompileStatement.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/Names.h"
#include "compiler/StatementText.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/Translator.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/FunctionCatalog.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"

namespace ombrel {

bool DuplicateTemplatesEnabled = true;
int64_t DuplicateTemplateCopies = 0;

namespace {

constexpr size_t kPlainSubscriptDigits = 18;  // the subscript reader's own-value limit
constexpr size_t kOffsetDigits = 9;

// One subscript of a name: digits as written, or a loop's index plus an offset.
struct TSubscriptPart {
  std::string Digits;  // as written; empty: the index of Loop
  size_t Loop = 0;     // place in DuplicateList
  int64_t Offset = 0;
  // Written with an offset: the compiler puts the sum in place of the
  // OffsetLength characters after the index.
  bool Summed = false;
  size_t OffsetLength = 0;
};

struct TNameSlot {
  std::string Base;  // before "[", as written
  std::vector<TSubscriptPart> Parts;  // empty: no subscript
};

// An index as the body line holds it (blanks removed).
struct TIndexPlace {
  size_t At = 0;
  size_t Length = 0;
  size_t Loop = 0;
};

struct TLineTemplate {
  bool Examined = false;
  bool Usable = false;
  std::string Written;  // the line without blanks
  std::vector<TIndexPlace> Places;
  std::vector<TNameSlot> Names;       // one per variable word of the code
  std::vector<int32_t> ConstantLoop;  // per constant: -1 as written, else the loop whose index it is
  std::vector<int32_t> Functions;     // opcodes of the calls the line makes
  std::vector<int32_t> Code;
  std::vector<Extended> Constants;
  std::vector<std::string> ConstantUnits;
  int32_t OffsetBase = 0;  // RewriteOffset less what the summed subscripts change
  // Per copy, kept to spare the allocations: the names and what FindVariable found of them.
  std::vector<std::string> CopyNames;
  std::vector<int32_t> CopyFound;
};

std::unordered_map<const TDuplicateLineRec*, TLineTemplate> Templates;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }
bool IsPlainOperator(char c) { return std::string_view("+-*/^()=").find(c) != std::string_view::npos; }

bool AllDigits(std::string_view s, size_t most) {
  if (s.empty() || s.size() > most) return false;
  for (char c : s) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

int64_t LoopValue(size_t loop) { return DuplicateList[loop]->CurrentValue; }

// Main-program equations in the real-number mode, with the standard separators.
bool PlainMainProgram() {
  const TProgramUnitRec* unit = CurrentProgramUnit;
  return DuplicateTemplatesEnabled && unit && !unit->ComplexMode && CurrentFuncProc == 0 && CurrentModule == 0 &&
         !DetachedCompile && !SingleStatementMode && ArgumentSeparator == ',' && DecimalSeparator == '.';
}

// The line's text without blanks, the places of the loop indices as the
// index substitution finds them. False when the line is of no template's form.
bool FindIndexPlaces(const std::string& line, TLineTemplate& t) {
  for (char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\r' || c == 1) continue;
    if (u < 32 || u >= 128 || c == '\'') return false;
    t.Written += c;
  }
  const std::string& w = t.Written;
  for (std::string_view pair : {"**", "--", "+-", "-+", "++"}) {
    if (w.find(pair) != std::string::npos) return false;
  }
  if (std::count(w.begin(), w.end(), '=') != 1) return false;
  const std::string upper = UpperCase(w);
  for (size_t loop = 0; loop < DuplicateList.size(); ++loop) {
    const std::string name = UpperCase(DuplicateList[loop]->IndexName);
    if (name.empty()) continue;
    for (size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + name.size())) {
      if (IsWholeWordAt(name, upper, static_cast<int32_t>(at) + 1, DelimiterSet))
        t.Places.push_back({at, name.size(), loop});
    }
  }
  std::sort(t.Places.begin(), t.Places.end(), [](const TIndexPlace& a, const TIndexPlace& b) { return a.At < b.At; });
  return true;
}

const TIndexPlace* PlaceAt(const TLineTemplate& t, size_t at) {
  for (const TIndexPlace& p : t.Places) {
    if (p.At == at) return &p;
  }
  return nullptr;
}

bool PlaceWithin(const TLineTemplate& t, size_t from, size_t to) {
  for (const TIndexPlace& p : t.Places) {
    if (p.At >= from && p.At < to) return true;
  }
  return false;
}

// The subscripts from just after "[" to the "]"; `end` is left after it.
bool ReadSubscripts(const TLineTemplate& t, size_t open, size_t& end, TNameSlot& slot) {
  const std::string& w = t.Written;
  size_t k = open + 1;
  for (;;) {
    size_t stop = k;
    while (stop < w.size() && w[stop] != ',' && w[stop] != ']') {
      if (w[stop] == '[') return false;
      ++stop;
    }
    if (stop >= w.size()) return false;
    const std::string_view part = std::string_view(w).substr(k, stop - k);
    TSubscriptPart sub;
    if (AllDigits(part, kPlainSubscriptDigits)) {
      if (PlaceWithin(t, k, stop)) return false;
      sub.Digits = part;
    } else if (const TIndexPlace* place = PlaceAt(t, k); place && place->Length <= part.size()) {
      sub.Loop = place->Loop;
      const std::string_view rest = part.substr(place->Length);
      if (!rest.empty()) {
        if ((rest[0] != '+' && rest[0] != '-') || !AllDigits(rest.substr(1), kOffsetDigits)) return false;
        sub.Summed = true;
        sub.OffsetLength = rest.size();
        sub.Offset = std::stoll(std::string(rest.substr(1)));
        if (rest[0] == '-') sub.Offset = -sub.Offset;
      }
    } else {
      return false;
    }
    slot.Parts.push_back(std::move(sub));
    k = stop + 1;
    if (w[stop] == ']') break;
  }
  end = k;
  return true;
}

// The opcode of a built-in function of one value that compiles into its
// argument's code and the opcode alone, written as the preferences leave it;
// 0 for any other name.
int32_t PlainFunctionOpcode(const std::string& name) {
  if (Preferences.FunctionNameCase != 0) return 0;
  const int32_t number = FindBuiltInFunction(UpperCase(name));
  if (number <= 0) return 0;
  const TFunctionCatalogRec* record = FunctionCatalog[static_cast<size_t>(number)];
  if (!record || record->ArgumentCount != 1 || record->SubCode != 0) return 0;
  const int32_t opcode = record->Opcode;
  return (opcode >= opExp && opcode <= opAbs) || (opcode >= opArcSin && opcode <= opTanh) ? opcode : 0;
}

// The operands of the line in the order the translator emits them: names
// become variable slots, numbers and bare indices constant slots.
bool ReadOperands(TLineTemplate& t) {
  const std::string& w = t.Written;
  size_t i = 0;
  while (i < w.size()) {
    const char c = w[i];
    if (IsAsciiLetter(c)) {
      size_t j = i;
      while (j < w.size() && IsNameChar(w[j])) ++j;
      if (const TIndexPlace* place = PlaceAt(t, i)) {
        if (place->Length != j - i || (j < w.size() && !IsPlainOperator(w[j])) || (j < w.size() && w[j] == '('))
          return false;
        t.ConstantLoop.push_back(static_cast<int32_t>(place->Loop));
        i = j;
        continue;
      }
      if (PlaceWithin(t, i, j)) return false;
      if (j < w.size() && w[j] == '(') {
        const int32_t opcode = PlainFunctionOpcode(w.substr(i, j - i));
        if (opcode == 0) return false;
        t.Functions.push_back(opcode);
        i = j;
        continue;
      }
      TNameSlot slot;
      slot.Base = w.substr(i, j - i);
      if (UpperCase(slot.Base) == "PI") return false;
      if (j < w.size() && w[j] == '[' && !ReadSubscripts(t, j, j, slot)) return false;
      if (j < w.size() && (!IsPlainOperator(w[j]) || w[j] == '(')) return false;
      t.Names.push_back(std::move(slot));
      i = j;
      continue;
    }
    if (IsAsciiDigit(c) || c == '.') {
      const size_t end = NumberEnd(w, i);
      if (PlaceWithin(t, i, end)) return false;
      t.ConstantLoop.push_back(-1);
      i = end;
      continue;
    }
    if (!IsPlainOperator(c)) return false;
    ++i;
  }
  return true;
}

// Whether `text` is `t.Written` with the loops' values in: what the index
// substitution and the blank removal make of the line. Compared in place, as
// every copy asks.
bool IsSubstitutedText(const TLineTemplate& t, std::string_view text) {
  const std::string_view written = t.Written;
  size_t from = 0, at = 0;
  for (const TIndexPlace& p : t.Places) {
    const std::string_view between = written.substr(from, p.At - from);
    if (text.substr(at, between.size()) != between) return false;
    at += between.size();
    char digits[24];
    const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, LoopValue(p.Loop));
    const std::string_view value(digits, static_cast<size_t>(end - digits));
    if (failed != std::errc() || text.substr(at, value.size()) != value) return false;
    at += value.size();
    from = p.At + p.Length;
  }
  return text.substr(at) == written.substr(from);
}

// The name the translator makes of a slot for the loops' values; false when
// it could differ from the template's (a negative or overlong subscript, a
// name past the length limit). `shift` gains what the summing changes of
// RewriteOffset.
bool SlotName(const TNameSlot& slot, std::string& name, int32_t& shift) {
  name = slot.Base;
  if (slot.Parts.empty()) return name.size() <= kNameCapacity;
  name += '[';
  for (size_t k = 0; k < slot.Parts.size(); ++k) {
    const TSubscriptPart& part = slot.Parts[k];
    if (k > 0) name += ',';
    if (!part.Digits.empty()) {
      name += part.Digits;
      continue;
    }
    const int64_t index = LoopValue(part.Loop);
    const int64_t value = index + part.Offset;
    if (index < 0 || value < 0 || value > INT32_MAX) return false;
    const std::string digits = std::to_string(value);
    if (part.Summed) {
      const size_t written = std::to_string(index).size() + part.OffsetLength;
      shift += static_cast<int32_t>(written) - static_cast<int32_t>(digits.size());
    }
    name += digits;
  }
  name += ']';
  return name.size() <= kNameCapacity;
}

bool CodeOfTemplateForm(const TLineTemplate& t, const TEquationRec& eq) {
  for (size_t i = 0; i < eq.Code.size(); ++i) {
    if (std::find(t.Functions.begin(), t.Functions.end(), eq.Code[i]) != t.Functions.end()) continue;
    switch (eq.Code[i]) {
      case tgVariable:
        ++i;
        break;
      case tgConstant: case owAdd: case owSubtract: case owEquals: case owMultiply: case owDivide:
      case owNegate: case owPower:
        break;
      default:
        return false;
    }
  }
  const TEquationSideRec& side = eq.Side();
  return !side.CallList && !side.ListCalls && !side.IntegralTerms && !side.PropertyObjects && !side.RangeRecords &&
         !side.IfBranch && side.StringConstants.empty() && side.AuxiliaryBlocks.empty() && eq.CalledUnitIndex == 0 &&
         eq.SingleOperand == 0 && eq.RealPartMark == 0;
}

enum class TExamination { Usable, Never, Later };

// Takes the first translation of a line as its template when the line's
// operands map one to one onto the code's; Later when the loops' values keep
// the names from showing it (a negative index or subscript, a long name).
TExamination ExamineTranslation(TLineTemplate& t, const TEquationRec& eq, const std::string& text) {
  for (const TIndexPlace& p : t.Places) {
    if (LoopValue(p.Loop) < 0) return TExamination::Later;
  }
  if (!CodeOfTemplateForm(t, eq) || !IsSubstitutedText(t, text)) return TExamination::Never;
  const TProgramUnitRec* unit = CurrentProgramUnit;
  size_t name = 0, constant = 0;
  int32_t shift = 0;
  for (size_t i = 0; i < eq.Code.size(); ++i) {
    if (eq.Code[i] == tgVariable) {
      std::string spelled;
      if (name >= t.Names.size()) return TExamination::Never;
      if (!SlotName(t.Names[name], spelled, shift)) return TExamination::Later;
      if (!unit->HasVariable(eq.Code[i + 1]) || unit->Var(eq.Code[i + 1]).UpperName != UpperCase(spelled))
        return TExamination::Never;
      ++name;
      ++i;
    } else if (eq.Code[i] == tgConstant) {
      if (constant >= t.ConstantLoop.size() || constant >= eq.Constants.size()) return TExamination::Never;
      const int32_t loop = t.ConstantLoop[constant];
      if (loop >= 0 && (eq.Constants[constant] != static_cast<Extended>(LoopValue(static_cast<size_t>(loop))) ||
                        eq.ConstantUnits[constant] != 0))
        return TExamination::Never;
      ++constant;
    }
  }
  if (name != t.Names.size() || constant != t.ConstantLoop.size() || constant != eq.Constants.size())
    return TExamination::Never;
  t.Code = eq.Code;
  t.Constants = eq.Constants;
  t.ConstantUnits.clear();
  for (int32_t units : eq.ConstantUnits) t.ConstantUnits.push_back(units == 0 ? std::string() : GetStringValue(units));
  t.OffsetBase = RewriteOffset - shift;
  return TExamination::Usable;
}

// Whether finding the names would re-case one in the Equations text, which
// needs the translator's positions.
// `found` holds FindVariable's answer for each name.
bool WouldRecase(const std::vector<std::string>& names, const std::vector<int32_t>& found) {
  if (!Preferences.UniformVariableCase || !CompilerLinks.recaseName) return false;
  const TProgramUnitRec* unit = CurrentProgramUnit;
  for (size_t k = 0; k < names.size(); ++k) {
    const int32_t v = found[k];
    const std::string* stored = v != 0 && unit->Var(v).Status != 0 ? &unit->Var(v).Name : nullptr;
    for (size_t earlier = 0; !stored && earlier < k; ++earlier) {
      if (SameTextNoCase(names[earlier], names[k])) stored = &names[earlier];
    }
    if (stored && *stored != names[k]) return true;
  }
  return false;
}

bool WouldPassVariableLimit(const std::vector<std::string>& names, const std::vector<int32_t>& found) {
  int32_t added = 0;
  for (size_t k = 0; k < names.size(); ++k) {
    if (found[k] != 0) continue;
    bool seen = false;
    for (size_t earlier = 0; !seen && earlier < k; ++earlier) seen = SameTextNoCase(names[earlier], names[k]);
    if (!seen) ++added;
  }
  return CurrentProgramUnit->VariableCount() + added > kMaxVariables;
}

class TTemplateTranslation final : public TEquationTranslation {
 public:
  explicit TTemplateTranslation(TLineTemplate& t) : t_(t) {}

  bool Replace(TEquationRec&, const std::string& text) override {
    if (!t_.Usable || !PlainMainProgram() || !IsSubstitutedText(t_, text)) return false;
    std::vector<std::string>& names = t_.CopyNames;
    names.resize(t_.Names.size());
    int32_t shift = 0;
    for (size_t k = 0; k < names.size(); ++k) {
      if (!SlotName(t_.Names[k], names[k], shift)) return false;
    }
    for (size_t k = 0; k < t_.ConstantLoop.size(); ++k) {
      if (t_.ConstantLoop[k] >= 0 && LoopValue(static_cast<size_t>(t_.ConstantLoop[k])) < 0) return false;
    }
    // Looked up once: adding the line's new names appends and leaves these numbers as they are.
    std::vector<int32_t>& found = t_.CopyFound;
    found.resize(names.size());
    for (size_t k = 0; k < names.size(); ++k) found[k] = FindVariable(names[k]);
    if (WouldRecase(names, found) || WouldPassVariableLimit(names, found)) return false;
    // What the syntax check and the translation leave behind.
    LastSyntaxCheck = {};
    LastSyntaxCheck.EqualsPosition = static_cast<int32_t>(text.find('=')) + 3;
    StatementStrings.assign(1, text);
    RewriteOffset = t_.OffsetBase + shift;
    ClearError();
    if (CurrentEquation) {
      try {
        CurrentEquation->Code.reserve(t_.Code.size());
        CurrentEquation->Constants.reserve(t_.Constants.size());
        CurrentEquation->ConstantUnits.reserve(t_.Constants.size());
      } catch (const std::bad_alloc&) {
        // Left to EmitCode and AddConstant, which report it when the room is really needed.
      }
    }
    size_t name = 0, constant = 0;
    for (size_t i = 0; i < t_.Code.size() && ErrorNumber == 0; ++i) {
      const int32_t word = t_.Code[i];
      if (word == tgVariable) {
        // A name not found may since have come in at an earlier place of the line.
        const int32_t v = found[name] != 0 ? UseFoundVariable(found[name], names[name], CurrentFromChar)
                                           : FindOrAddVariable(names[name], CurrentFromChar, CurrentToChar);
        ++name;
        if (v == 0 || ErrorNumber != 0) break;
        EmitCode(tgVariable);
        EmitCode(v);
        ++i;
      } else if (word == tgConstant) {
        const int32_t loop = t_.ConstantLoop[constant];
        const Extended value =
            loop >= 0 ? static_cast<Extended>(LoopValue(static_cast<size_t>(loop))) : t_.Constants[constant];
        AddConstant(t_.ConstantUnits[constant], value);
        ++constant;
      } else {
        EmitCode(word);
      }
    }
    ++DuplicateTemplateCopies;
    return true;
  }

  void Translated(TEquationRec& eq, const std::string& text) override {
    if (t_.Examined || !PlainMainProgram()) return;
    const TExamination verdict = ExamineTranslation(t_, eq, text);
    t_.Examined = verdict != TExamination::Later;
    t_.Usable = verdict == TExamination::Usable;
  }

 private:
  TLineTemplate& t_;
};

}  // namespace

void CompileDuplicateBodyLine(const TDuplicateLineRec& line, std::string& text) {
  if (!PlainMainProgram()) {
    CompileStatement(text, line.FromChar, line.ToChar, line.Line);
    return;
  }
  auto [entry, added] = Templates.try_emplace(&line);
  TLineTemplate& t = entry->second;
  if (added && !(FindIndexPlaces(line.Text, t) && ReadOperands(t))) t.Examined = true;
  if (t.Examined && !t.Usable) {
    CompileStatement(text, line.FromChar, line.ToChar, line.Line);
    return;
  }
  TTemplateTranslation translation(t);
  CompileStatement(text, line.FromChar, line.ToChar, line.Line, &translation);
}

void ForgetDuplicateTemplates() { Templates.clear(); }

}  // namespace ombrel
