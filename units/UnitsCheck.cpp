/*
 * Checks an equation for consistent units by running its postfix code on a stack whose entries
 * carry a units text, dimension exponents, a conversion factor, a value and a display text.
 * CheckEquationUnits screens out equations with too little to compare and hands the rest to the
 * single TUnitWalk, whose Run dispatches each code word. Operands are pushed; operators and
 * functions take their entries off and leave the result in the lowest slot they used. Results go
 * out through the global ErrorNumber, ErrorText, ErrorHelpContext and MessageParams, and the walk
 * stops at the first word that leaves ErrorNumber positive. Setting done_ instead ends the walk
 * with no verdict.
 */
#include "units/UnitsCheck.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/BuiltInConstants.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ModelRecords.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "evaluator/LookupFileList.h"
#include "tables/TableRecords.h"
#include "tables/TableStore.h"
#include "units/ConvertRepair.h"
#include "units/UnitText.h"

namespace ombrel {
namespace {

// Findings posted through Finding() share this one status; which message applies shows in
// ErrorText and the message parameters, not in ErrorNumber.
constexpr int32_t kStatusFinding = 100;
constexpr int32_t kStatusSyntax = 9;
constexpr int32_t kStatusStackFull = 267;
constexpr int32_t kStatusBoolean = 89;
constexpr int32_t kStatusUndefined = 321;
constexpr int32_t kStatusEvaluation = 326;
constexpr int32_t kStatusIntegralNesting = 331;
constexpr int32_t kHelpUnits = 182;
constexpr int32_t kHelpBoolean = 150;
constexpr int32_t kHelpDebugUnits = 259;

constexpr TNumberFormat kMessageFormat{fkAutomatic, 4};

std::string Formatted(Extended x) { return FormatValue(kMessageFormat, x); }

// The exponents are compared with zero exactly, with no tolerance, unlike the 1e-4 that Compare
// allows between two operands.
bool IsDimensionless(const TDimensionVector& d) {
  for (Extended x : d)
    if (x != 0) return false;
  return true;
}

// Decides from the characters of a units text: "m/s" and "-2" need parentheses, "kg" does not.
// Only a leading minus counts, so the hyphen in "N-m" does not ask for them.
bool NeedsFactorParentheses(std::string_view s) {
  if (IsEnclosed(s)) return false;
  return (!s.empty() && s.front() == '-') || s.find_first_of("*/^") != std::string_view::npos;
}

// The appends below build the texts in place, in strings whose capacity the
// walk keeps, so that composing takes no heap memory.
void AppendFactor(std::string& out, std::string_view s) {
  const bool wrap = NeedsFactorParentheses(s);
  if (wrap) out += '(';
  out += s;
  if (wrap) out += ')';
}

// Here the caller decides about the parentheses from the operand's rank, where AppendFactor
// decides from the text itself.
void AppendOperand(std::string& out, std::string_view s, bool wrap) {
  if (wrap) out += '(';
  out += s;
  if (wrap) out += ')';
}

// Whether an operand of an operator of rank `op` needs parentheses: the left
// one when it binds more loosely, the right one also when it binds as loosely
// and the operator is no sum or product of its own kind (a-(b-c), a/(b*c));
// a negation on the right always, as the equations cannot write a*-b.
bool WrapsLeft(const TUnitStackRec& e, uint8_t op) { return e.rank < op; }
bool WrapsRight(const TUnitStackRec& e, uint8_t op, bool associative) {
  return e.rank == trNegation || e.rank < op || (e.rank == op && !associative);
}

// A constant as the equation writes it: pi by its name, any other number in
// the fewest digits that give its value back.
void ConstantText(std::string& out, Extended value) {
  // Exact equality with the rounded pi is meant to hold only for pi itself; a typed 3.14 differs
  // and is written as a number.
  if (value == kPiRounded) {
    out.assign("pi");
  } else {
    out.assign(ExactNumberText(value));
  }
}

// The units of a product: a factor alone when the other is dimensionless.
void ProductUnits(std::string& out, std::string_view a, std::string_view b) {
  // The output is cleared before the factors are read, so `out` must not be the same string as `a`
  // or `b`. Multiply writes into the left entry's units and therefore passes the copies in left_
  // and right_.
  out.clear();
  if (b.empty()) {
    AppendFactor(out, a);
  } else if (a.empty()) {
    AppendFactor(out, b);
  } else {
    AppendFactor(out, a);
    out += '*';
    AppendFactor(out, b);
  }
  // Texts are cut only after joining, so a long left factor can push out the right one; the
  // dimension exponents are kept apart and do not suffer from the cut.
  CutInPlace(out, kShortStringCapacity);
}

// One walk of one equation. The stack lives as long as the program, so its
// strings keep their capacity from one equation to the next.
class TUnitWalk {
 public:
  // Room for two operands of full short string length plus what a join adds at most before the
  // cut: two pairs of parentheses and one operator, five characters. Operands within that length
  // therefore never make a buffer grow.
  static constexpr size_t kTextRoom = 2 * kShortStringCapacity + 8;

  // Reserving for every slot up front lets Push clear the strings and reuse their memory; clear()
  // gives up no capacity.
  TUnitWalk() {
    left_.reserve(kTextRoom);
    right_.reserve(kTextRoom);
    scratch_.reserve(kTextRoom);
    exponent_.reserve(kTextRoom);
    for (TUnitStackRec& e : stack_) {
      e.units.reserve(kTextRoom);
      e.text.reserve(kTextRoom);
    }
  }

  void Run(TEquationRec& eq, int32_t helpContext, int32_t routineIndex, uint8_t repair);

 private:
  TUnitStackRec& Top() { return stack_[static_cast<size_t>(top_)]; }
  TUnitStackRec& At(int32_t k) { return stack_[static_cast<size_t>(k)]; }
  TUnitStackRec* Push();
  void ParseInto(TUnitStackRec& e);
  // Sets units, dims and factor of `e` from a units text; false with the
  // parse error left in ErrorNumber.
  bool SetUnits(TUnitStackRec& e, const std::string& units);
  void MakeDimensionless(TUnitStackRec& e);
  bool Pop(int32_t n);
  void PushVariable(const TVariableRec& v, const std::string& name);
  void PushLocal(int32_t index);
  void AppendErrorLocation(const std::string& what, const std::string& name);
  void Compare(int32_t t);
  void AddOrSubtract(int32_t word);
  void Multiply();
  void Divide();
  // text(t) op text(r), each side in parentheses where its rank needs them;
  // the result takes the operator's rank.
  void JoinTerms(TUnitStackRec& t, const TUnitStackRec& r, char op, uint8_t rank, bool associative);
  void Negate();
  void Power();
  void Relational();
  void Function(int32_t word);
  void Elementary(int32_t word);
  void OneArgFamily();
  void TwoArgFamily();
  void ThreeArgFamily();
  void Convert();
  void If();
  void ListFunction();
  void ArrayElement();
  void Integral();
  void UserFunction();
  void PropertyFunction(int32_t word);
  bool CheckPropertyInputs(const char* name, int32_t first, const TSubstance& object);
  void TableFunction(int32_t word);
  void ReportArgument(const char* name, const std::string& expected, const std::string& actual,
                      int32_t help);
  void Finding(int32_t help, int32_t message) {
    ErrorHelpContext = help;
    ErrorNumber = kStatusFinding;
    ErrorText = GetMessageText(message);
  }

  // The stack counts from 1, so slot 0 is never an operand and top_ == 0 means empty. Slots above
  // top_ keep their contents until a later Push resets them, and the operators rely on that to
  // read their right operand after popping it.
  TUnitStackRec stack_[kUnitStackSize + 1];
  int32_t top_ = 0;
  // Set at the start of each Run; the equation must outlive that run, since the walk reads its
  // code, constants, call list, integral terms and property objects through it.
  TEquationRec* eq_ = nullptr;
  int32_t help_ = 0;
  int32_t routine_ = 0;
  // Nonzero lets Compare insert a conversion into the equation's line when two sides differ in
  // factor alone.
  uint8_t repair_ = 0;
  // Ends the walk without a finding, and also skips the closing check that one entry is left. It
  // is used where the units of a construct cannot be judged.
  bool done_ = false;
  // Constants and string constants are not numbered in the code: each such word takes the next one
  // in its list. A word that failed to advance its cursor would shift the constants of all the
  // words after it.
  size_t constantCursor_ = 0;
  size_t stringCursor_ = 0;
  // The property object expected for the next property function; PropertyFunction moves it along
  // the equation's list, one object per call.
  TSubstance* currentObject_ = nullptr;
  // left_ and right_ hold the units texts of the two top entries as they were before the current
  // word, so an operator can overwrite its own entry while building the new text.
  std::string left_, right_, scratch_, exponent_;
  TDimensionVector scratchDims_{};
};

// A full stack sets the status and returns null, so callers must test the result before using it.
// A reused slot still holds its last contents, hence the full reset. Factor and value start at 1,
// which is neutral in products and quotients.
TUnitStackRec* TUnitWalk::Push() {
  if (top_ >= kUnitStackSize) {
    ErrorNumber = kStatusStackFull;
    ErrorHelpContext = 0;
    ErrorText = GetMessageText(kStatusStackFull);
    return nullptr;
  }
  TUnitStackRec& e = stack_[static_cast<size_t>(++top_)];
  e.units.clear();
  e.text.clear();
  e.dims.fill(0);
  e.factor = 1;
  e.value = 1;
  e.literal = false;
  e.rank = trAtom;
  return &e;
}

// A positive ErrorNumber after the parse counts as failure, whatever set it. The entry then keeps
// its units text for messages but has zero exponents and factor 1. An empty text succeeds without
// a parse and means dimensionless.
bool TUnitWalk::SetUnits(TUnitStackRec& e, const std::string& units) {
  e.units.assign(units, 0, std::min<size_t>(units.size(), kShortStringCapacity));
  e.dims.fill(0);
  e.factor = 1;
  if (e.units.empty()) return true;
  const Extended f = ParseUnitString(e.units, e.dims);
  if (ErrorNumber > 0) {
    e.dims.fill(0);
    e.factor = 1;
    return false;
  }
  e.factor = f;
  return true;
}

// The value, text, literal mark and rank stay as they are; callers set those themselves where the
// result needs them.
void TUnitWalk::MakeDimensionless(TUnitStackRec& e) {
  e.units.clear();
  e.dims.fill(0);
  e.factor = 1;
}

// One entry must remain to take the result: with two entries Pop(1) leaves one, while with a
// single entry it fails with the syntax status. The popped entries stay readable at top_ + 1
// upwards.
bool TUnitWalk::Pop(int32_t n) {
  if (top_ - n < 1) {
    ErrorNumber = kStatusSyntax;
    return false;
  }
  top_ -= n;
  return true;
}

// The unit table's look-up names the missing unit upper-cased; the message
// shows it as the user wrote it.
void RestoreWrittenUnitName(const std::string& units) {
  const std::string& missing = MessageParams[1];
  if (missing.empty()) return;
  // Both texts are upper-cased for the search, and the position found is then applied to the
  // original. With units "ft/fOo" and the missing name "FOO" the match is at 3, and the message
  // gets "fOo". This needs UpperCase to keep the length of the text.
  const size_t p = UpperCase(units).find(UpperCase(missing));
  if (p != std::string::npos) SetMessageParam(1, units.substr(p, missing.size()));
}

void TUnitWalk::AppendErrorLocation(const std::string& what, const std::string& name) {
  std::string suffix = what + name;
  // Only the added part is limited to 53 characters, so a long variable name cannot crowd out the
  // unit name in front of it. Any correction of the unit's spelling must come before this call,
  // because the longer parameter would no longer be found in the units text.
  CutInPlace(suffix, 53);
  SetMessageParam(1, MessageParams[1] + suffix);
  // The text is composed anew because it must include the parameter just lengthened.
  ErrorText = GetMessageText(ErrorNumber);
}

void TUnitWalk::PushVariable(const TVariableRec& v, const std::string& name) {
  TUnitStackRec* e = Push();
  if (!e) return;
  e->text.assign(name);
  // A status of -1 selects the value, any other the guess. The number matters even in a units
  // check: it can become an exponent, a choice in If or a table row.
  e->value = v.Status == -1 ? v.Value : v.Guess;
  // A string variable's value is an index into the string values, and its text is tried as units.
  // Text that is no unit is ordinary, so a parse failure is dropped and the entry goes on with
  // zero exponents.
  if (v.IsString) {
    const int32_t index = TruncateToInt32(v.Value);
    const int32_t saved = ErrorNumber;
    std::string text = GetStringValue(index);
    ErrorNumber = saved;
    if (!SetUnits(*e, Trim(text))) ErrorNumber = 0;
    return;
  }
  std::string units;
  StringVarText(v.Units, 0, units);
  if (!SetUnits(*e, Trim(units))) {
    // The written spelling is put back first; the location is then appended to it.
    RestoreWrittenUnitName(units);
    ErrorHelpContext = kHelpUnits;
    AppendErrorLocation(" appearing in variable ", v.Name);
  }
}

void TUnitWalk::PushLocal(int32_t index) {
  // A negative index names a variable of the Main program by its number with the sign removed. If
  // that variable does not exist, an empty dimensionless entry is pushed, so the operators that
  // follow still find the depth they expect.
  if (index < 0) {
    const TProgramUnitRec* main = MainProgramUnit();
    if (main && main->HasVariable(-index)) {
      PushVariable(main->Var(-index), main->Var(-index).Name);
    } else if (Push()) {
      Top().text.clear();
    }
    return;
  }
  TUnitStackRec* e = Push();
  if (!e) return;
  const TFuncProcRec* r = FuncProcAt(routine_);
  // The entry is already on the stack here, so an unknown local stands as a nameless dimensionless
  // operand and the depth stays right.
  if (!r || static_cast<size_t>(index) >= r->Locals.size() || !r->Locals[static_cast<size_t>(index)]) return;
  const TLocalVariableRec& local = *r->Locals[static_cast<size_t>(index)];
  e->text.assign(local.Name);
  // A string local passes its value on as the index of its text, for functions that take a string;
  // no units are read for it.
  if (local.IsString) {
    e->value = local.Value;
    return;
  }
  std::string units;
  StringVarText(local.Units, routine_, units);
  if (!SetUnits(*e, Trim(units))) {
    RestoreWrittenUnitName(units);
    ErrorHelpContext = kHelpUnits;
    AppendErrorLocation(" appearing in variable ", local.Name);
  }
}

// A literal zero matches any units; otherwise a difference in dimensions, then
// in factor, is a finding.
void TUnitWalk::Compare(int32_t t) {
  TUnitStackRec& a = At(t);
  TUnitStackRec& b = At(t + 1);
  // The ratio is left over right. A zero factor on the right gives 0, which then counts as a
  // difference in factor.
  const Extended ratio = b.factor != 0 ? a.factor / b.factor : 0;
  bool dimsDiffer = false;
  for (size_t k = 0; k < 8; ++k) {
    // The tolerance absorbs rounding from fractional powers, where exponents such as 1/3 do not
    // add up to a whole number exactly.
    if (std::fabs(a.dims[k] - b.dims[k]) <= 1e-4L) continue;
    // A difference in the angle exponent counts only when one side has no angle at all and the
    // factors differ too. With exponent 1 and factor 0.0175 against a plain number the ratio is
    // 0.0175, so it counts; with factor 1 the angle passes as a pure number.
    if (k == dsAngle) {
      if (std::fabs(ratio - 1) <= 1e-5L) continue;
      if (a.dims[k] != 0 && b.dims[k] != 0) continue;
    }
    dimsDiffer = true;
  }
  if (!dimsDiffer && std::fabs(ratio - 1) <= 1e-4L) return;
  std::string p1 = EntryMessageParam(a.text, a.units);
  std::string p2 = EntryMessageParam(b.text, b.units);
  if (dimsDiffer) {
    // A literal zero is recognised by its message form, so this test depends on the exact wording
    // EntryMessageParam produces. It applies only where the dimensions differ.
    if (p1 == "0 [dimensionless]" || p2 == "0 [dimensionless]") return;
    SetMessageParam(1, p1);
    SetMessageParam(2, p2);
    Finding(help_, 468);
    return;
  }
  SetMessageParam(1, p1);
  SetMessageParam(2, p2);
  SetMessageParam(3, Formatted(ratio));
  // The repair is tried only when the dimensions agree, since a factor cannot mend a difference in
  // dimensions. The finding is still posted afterwards.
  if (repair_) InsertConvertFactor(eq_->Line, a.text, b.text, a.units, b.units);
  // The parameters are set again so that the message does not depend on what the insertion left in
  // them.
  SetMessageParam(1, p1);
  SetMessageParam(2, p2);
  SetMessageParam(3, Formatted(ratio));
  Finding(help_, 469);
}

void TUnitWalk::AddOrSubtract(int32_t word) {
  if (!Pop(1)) return;
  TUnitStackRec& t = Top();
  TUnitStackRec& r = At(top_ + 1);
  // An equals sign is treated as a subtraction, so the value left behind is left side minus right
  // side.
  t.value = word == owAdd ? t.value + r.value : t.value - r.value;
  // A plain number on the right takes on the units of the left side: in x+3 nothing is compared.
  // In 3+x the right operand has its own units, so Compare runs.
  if (!(r.literal && r.units.empty())) {
    Compare(top_);
    if (ErrorNumber > 0) return;
  }
  // Plus is passed as associative and minus is not: a+(b-c) is written a+b-c, while a-(b+c) keeps
  // its parentheses. Without that the text shown to the user would be a different expression.
  const uint8_t rank = word == owEquals ? trEquation : trSum;
  JoinTerms(t, r, word == owAdd ? '+' : (word == owSubtract ? '-' : '='), rank, word == owAdd);
}

void TUnitWalk::Multiply() {
  if (!Pop(1)) return;
  TUnitStackRec& t = Top();
  TUnitStackRec& r = At(top_ + 1);
  // A product counts as a literal only when both factors are; one variable is enough to make it
  // subject to the unit rules.
  t.literal = t.literal && r.literal;
  ProductUnits(t.units, left_, right_);
  t.factor *= r.factor;
  const Extended v = t.value * r.value;
  // An overflowing or undefined product becomes 1, so that no infinity travels on into exponents
  // or comparisons.
  t.value = std::isfinite(v) ? v : 1;
  JoinTerms(t, r, '*', trProduct, true);
  // Exponents add in a product: length exponent 1 times length exponent 2 gives 3.
  for (size_t k = 0; k < 8; ++k) t.dims[k] += r.dims[k];
}

void TUnitWalk::JoinTerms(TUnitStackRec& t, const TUnitStackRec& r, char op, uint8_t rank, bool associative) {
  // The text is built in scratch_ because the left operand's text is both an input and the place
  // for the result.
  scratch_.clear();
  AppendOperand(scratch_, t.text, WrapsLeft(t, rank));
  scratch_ += op;
  AppendOperand(scratch_, r.text, WrapsRight(r, rank, associative));
  CutInPlace(scratch_, kShortStringCapacity);
  t.text.assign(scratch_);
  t.rank = rank;
}

void TUnitWalk::Negate() {
  if (top_ < 1) return;
  TUnitStackRec& t = Top();
  t.value = -t.value;
  scratch_.assign("-");
  // A sum is wrapped, as in -(a+b), while a product stays bare, as in -a*b, where the minus can
  // stand in front without changing the value. The new rank makes a later operator wrap this entry
  // when it is the right operand.
  AppendOperand(scratch_, t.text, t.rank < trProduct);
  CutInPlace(scratch_, kShortStringCapacity);
  t.text.assign(scratch_);
  t.rank = trNegation;
}

void TUnitWalk::Divide() {
  if (!Pop(1)) return;
  TUnitStackRec& t = Top();
  TUnitStackRec& r = At(top_ + 1);
  t.literal = t.literal && r.literal;
  // A zero divisor leaves the factor or the value as it was, so the walk goes on with finite
  // numbers.
  if (r.factor != 0) t.factor /= r.factor;
  if (r.value != 0) t.value /= r.value;
  t.units.clear();
  // The text takes one of three forms: with units only on the left "m", only on the right "1/s",
  // and with both "(m)/(s)". Here both sides are always enclosed, so m/s divided by s reads
  // "(m/s)/(s)".
  if (right_.empty()) {
    AppendFactor(t.units, left_);
  } else if (left_.empty()) {
    t.units += "1/";
    AppendFactor(t.units, right_);
  } else {
    t.units += '(';
    t.units += left_;
    t.units += ")/(";
    t.units += right_;
    t.units += ')';
  }
  CutInPlace(t.units, kShortStringCapacity);
  JoinTerms(t, r, '/', trProduct, false);
  for (size_t k = 0; k < 8; ++k) t.dims[k] -= r.dims[k];
}

void TUnitWalk::Power() {
  if (top_ < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  const TUnitStackRec& x = Top();
  // The exponent is judged by its units text, not by its dimension exponents: it must be empty or
  // read "dimensionless" in any case.
  if (!x.units.empty() && UpperCase(x.units) != "DIMENSIONLESS") {
    SetMessageParam(1, x.units);
    Finding(help_, 466);
    return;
  }
  const Extended e = x.value;
  // Both the text and the value of the exponent are taken before the pop. An entry without a text
  // is shown by its formatted value, and then the characters rather than the rank decide about
  // parentheses.
  exponent_.assign(x.text.empty() ? Formatted(e) : x.text);
  const bool wrapExponent = x.text.empty() ? NeedsFactorParentheses(exponent_) : x.rank < trAtom;
  if (!Pop(1)) return;
  TUnitStackRec& b = Top();
  // The exponent as written; the units below take its value.
  scratch_.clear();
  AppendOperand(scratch_, b.text, b.rank < trAtom);
  scratch_ += '^';
  AppendOperand(scratch_, exponent_, wrapExponent);
  CutInPlace(scratch_, kShortStringCapacity);
  b.text.assign(scratch_);
  b.rank = trPower;
  // Anything to the power 0 is the pure number 1, whatever units the base had.
  if (e == 0) {
    MakeDimensionless(b);
    b.value = 1;
    return;
  }
  const std::string exponent = ParenthesizeFactor(Formatted(e));
  const bool none = b.units.empty() || UpperCase(b.units) == "DIMENSIONLESS";
  // A base without units gets the word "dimensionless" rather than an empty text; otherwise the
  // power is written with the exponent's value, since a units text cannot hold a variable's name.
  b.units = none ? std::string("dimensionless") : ParenthesizeFactor(b.units) + "^" + exponent;
  CutInPlace(b.units, kShortStringCapacity);
  // The base's own value raised, where a fixed base of 0.5 would lose the
  // exponent of a nested power.
  b.value = RealPower(b.value, e);
  // The factor is raised and the exponents are multiplied by the same number. For a factor of
  // 0.3048 and length exponent 1, a power of 2 gives about 0.0929 and length exponent 2.
  b.factor = RealPower(b.factor, e);
  for (Extended& d : b.dims) d *= e;
}

void TUnitWalk::Relational() {
  // Both sides are consumed and one entry must remain below them, hence at least three: a stack of
  // 3 ends at 1.
  if (top_ < 3) {
    ErrorHelpContext = kHelpBoolean;
    ErrorNumber = kStatusBoolean;
    return;
  }
  // First the right side is dropped so that Compare can take the two neighbours at top_ and top_ +
  // 1; the left side goes at the end of the method. On a finding the walk stops, so the depth left
  // behind no longer matters.
  --top_;
  TUnitStackRec& t = Top();
  TUnitStackRec& r = At(top_ + 1);
  t.value += r.value;
  const bool bothLiteral = t.literal && r.literal;
  if (!(r.literal && r.units.empty())) {
    Compare(top_);
    if (ErrorNumber > 0) return;
  }
  t.literal = bothLiteral;
  t.text += '+';
  t.text += r.text;
  CutInPlace(t.text, kShortStringCapacity);
  --top_;
}

void TUnitWalk::ReportArgument(const char* name, const std::string& expected, const std::string& actual,
                               int32_t help) {
  // Parameters are the function, the expected units and the units found, with an empty text
  // spelled out as dimensionless.
  SetMessageParam(1, name);
  SetMessageParam(2, UnitsOrDimensionless(expected));
  SetMessageParam(3, UnitsOrDimensionless(actual));
  Finding(help, 464);
}

void TUnitWalk::Elementary(int32_t word) {
  // The two help numbers go with two messages: 464 for wrong units, 474 for an argument whose
  // dimensions cancel but whose factor is not 1.
  struct TRule {
    const char* name;
    int32_t help464;  // -1: the caller's
    int32_t help474;
  };
  static const char* const kBessel[] = {"I0", "I1", "J0", "J1", "K0", "K1", "Y0", "Y1"};
  if (top_ < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  // For most words the argument's own slot takes the result. The Bessel word has a selector below
  // its argument, so its result lands one slot lower.
  int32_t result = top_;
  TRule rule{};
  switch (word) {
    case opExp: rule = {"Exp", -1, -1}; break;
    case opLog10: rule = {"Log10", -1, -1}; break;
    case opLn: rule = {"Ln", -1, -1}; break;
    case opArcSin: rule = {"arcsin", kHelpUnits, kHelpUnits}; break;
    case opArcCos: rule = {"arccos", kHelpUnits, kHelpUnits}; break;
    case opArcTan: rule = {"arctan", kHelpUnits, kHelpUnits}; break;
    case opSinh: rule = {"sinh", kHelpDebugUnits, kHelpDebugUnits}; break;
    case opCosh: rule = {"cosh", kHelpDebugUnits, kHelpDebugUnits}; break;
    case opTanh: rule = {"tanh", kHelpDebugUnits, kHelpDebugUnits}; break;
    case opSin: rule = {"sin", kHelpDebugUnits, kHelpUnits}; break;
    case opCos: rule = {"cos", kHelpDebugUnits, kHelpUnits}; break;
    case opTan: rule = {"tan", kHelpDebugUnits, kHelpUnits}; break;
    case opBessel: {
      if (top_ < 2) {
        ErrorNumber = kStatusSyntax;
        return;
      }
      result = top_ - 1;
      // The selector counts from 1: 3 picks kBessel[2], "J0". Outside 1 to 8 the name stays empty
      // instead of reading past the table.
      const int32_t k = TruncateToInt32(At(result).value);
      rule = {k >= 1 && k <= 8 ? kBessel[k - 1] : "", kHelpUnits, -1};
      break;
    }
    default: return;
  }
  const TUnitStackRec& x = Top();
  const int32_t help464 = rule.help464 < 0 ? help_ : rule.help464;
  const int32_t help474 = rule.help474 < 0 ? help_ : rule.help474;
  const bool trig = word == opSin || word == opCos || word == opTan;
  if (trig) {
    // A literal angle is taken to be in the angle unit that is set, so sin(30) passes without
    // units; anything else must match that unit in both dimensions and factor.
    if (!x.literal) {
      const bool degrees = !RadianAngles(UnitSettings);
      const std::string expected = degrees ? "deg" : "rad";
      TDimensionVector dims{};
      // ErrorNumber is kept across the parse so that reading the expected unit cannot itself look
      // like an error in the equation.
      const int32_t saved = ErrorNumber;
      const Extended f = ParseUnitString(expected, dims);
      ErrorNumber = saved;
      if (!SameDimensions(x.dims, dims) || x.factor != f) {
        // Matching dimensions with a different factor mean the wrong angle unit, which has its own
        // help topic.
        ReportArgument(rule.name, expected, x.units, SameDimensions(x.dims, dims) ? kHelpUnits : help464);
        return;
      }
    }
  } else {
    for (size_t k = 0; k < 8; ++k) {
      if (x.dims[k] == 0) continue;
      ReportArgument(rule.name, "", x.units, help464);
      return;
    }
    // The dimensions can cancel while a factor remains: feet over inches has zero exponents but a
    // factor of 12, so the logarithm of that ratio would be taken of the wrong number. The factor
    // is given in the message.
    if (std::fabs(x.factor - 1) > 1e-5L) {
      SetMessageParam(1, rule.name);
      SetMessageParam(2, x.text);
      SetMessageParam(3, FormatValue(kMessageFormat, x.factor));
      Finding(help474, 474);
      return;
    }
  }
  // The value and text are taken before the result is written, because except for the Bessel
  // functions the argument and the result share one slot.
  const Extended argValue = x.value;
  std::string text = std::string(rule.name) + "(" + x.text + ")";
  top_ = result;
  TUnitStackRec& r = Top();
  MakeDimensionless(r);
  r.literal = false;
  if (word != opBessel) {
    r.text = CutTo(text, kShortStringCapacity);
    r.value = trig ? argValue : 1;
  } else {
    r.value = 1;
  }
  // An inverse function returns the angle unit that is set. Degrees carry an angle exponent and a
  // factor; radians keep the zero exponents and factor 1 from the reset, so they compare as a pure
  // number.
  if ((word == opArcSin || word == opArcCos || word == opArcTan)) {
    if (!RadianAngles(UnitSettings)) {
      r.units = "deg";
      r.dims[dsAngle] = 1;
      r.factor = UnitSettings.AngleFactor;
    } else {
      r.units = "rad";
    }
  }
}

void TUnitWalk::OneArgFamily() {
  if (!Pop(1)) return;
  // The sub-code lies below the argument. After the pop its slot is on top and becomes the result,
  // while the argument is read from above it.
  TUnitStackRec& k = Top();
  const TUnitStackRec& x = At(top_ + 1);
  const int32_t code = TruncateToInt32(k.value);
  const char* name = nullptr;
  switch (code) {
    case oaArcCosh: name = "ArcCosh"; break;
    case oaArcSinh: name = "ArcSinh"; break;
    case oaArcTanh: name = "ArcTanh"; break;
    case oaErf: name = "Erf"; break;
    case oaErfc: name = "Erfc"; break;
    case oaGamma: name = "GAMMA_"; break;
    case oaStringVal: case oaStringText: case oaStep: case oaLowerCase: case oaUpperCase:
    case oaStringLen: case oaNLookupRows:
      // These forms give plain numbers or strings, so the result is a unitless literal and matches
      // any units when it is the right operand of a sum or an equation.
      MakeDimensionless(k);
      k.literal = true;
      k.text.clear();
      k.value = 1;
      return;
    default: return;  // ROUND, TRUNC, FLOOR, SIGN: k stands as the result
  }
  if (code == oaGamma) {
    if (!IsDimensionless(x.dims)) {
      ReportArgument(name, "", x.units, help_);
      return;
    }
  } else if (!SameDimensions(x.dims, TDimensionVector{})) {
    ReportArgument(name, "", x.units, kHelpDebugUnits);
    return;
  }
  MakeDimensionless(k);
}

void TUnitWalk::TwoArgFamily() {
  if (!Pop(2)) return;
  // The stack holds the sub-code, the first argument and the second argument, in that order; the
  // sub-code's slot takes the result.
  TUnitStackRec& k = Top();
  const TUnitStackRec& a = At(top_ + 1);
  const TUnitStackRec& b = At(top_ + 2);
  switch (TruncateToInt32(k.value)) {
    case taConcat:
    case taStringPos:
      MakeDimensionless(k);
      k.literal = true;
      k.text.clear();
      break;
    case taIntegralValue:
      MakeDimensionless(k);
      k.value = 1;
      break;
    case taMod: {
      // The remainder is in the units of the first argument, and the units of the second are not
      // compared. For 7 and 3 the quotient is cut to 2, and 7 - 2*3 leaves 1.
      k.units = a.units;
      k.dims = a.dims;
      k.factor = a.factor;
      k.text = CutTo("MOD(" + a.text + "," + b.text + ")", kShortStringCapacity);
      k.literal = false;
      // By zero the first value stands, as no quotient can be taken.
      k.value = b.value == 0 ? a.value
                             : a.value - static_cast<Extended>(TruncateValue(a.value / b.value)) * b.value;
      break;
    }
    case taUncertaintyOf:
      // An uncertainty has the units of the quantity itself; its value is not known here and is
      // set to 0.
      k.units = a.units;
      k.dims = a.dims;
      k.factor = a.factor;
      k.text = CutTo("UNCERTAINTYOF(" + a.text + ")", kShortStringCapacity);
      k.value = 0;
      k.literal = false;
      break;
    default: break;
  }
}

void TUnitWalk::ThreeArgFamily() {
  if (!Pop(3)) return;
  TUnitStackRec& k = Top();
  // Above the sub-code lie the unit converted from, the unit converted to and the temperature, in
  // that order.
  TUnitStackRec& from = At(top_ + 1);
  TUnitStackRec& value = At(top_ + 3);
  const TUnitStackRec& to = At(top_ + 2);
  const int32_t code = TruncateToInt32(k.value);
  if (code != thConvertTemp) {
    MakeDimensionless(k);
    k.value = 1;
    k.text = code == thRandom ? "Random" : "";
    return;
  }
  k.value = 1;
  MakeDimensionless(k);
  k.text.clear();
  // A number above kUnitTextOffset marks a unit name: subtracting the offset gives its index among
  // the string values. A smaller number leaves the entry's own units in place.
  if (from.value > kUnitTextOffset) {
    from.units = GetStringValue(TruncateToInt32(from.value) - kUnitTextOffset);
    from.literal = false;
  }
  if (to.value > kUnitTextOffset) {
    k.units = GetStringValue(TruncateToInt32(to.value) - kUnitTextOffset);
    k.text = "ConvertTemp";
    k.literal = false;
  }
  const std::string resultUnits = k.units;
  if (!SetUnits(k, resultUnits)) return;
  // Byte 0xB0 is the degree sign in the single-byte Latin character sets; it is taken off so that
  // a unit written with it matches one written without.
  auto strip = [](std::string s) {
    s = TrimLeft(s);
    if (!s.empty() && static_cast<unsigned char>(s[0]) == 0xB0) s.erase(0, 1);
    return s;
  };
  const std::string fromText = strip(from.units);
  const std::string valueText = strip(value.units);
  // The temperature must be in the unit converted from, and this is judged by name. Degrees
  // Celsius and kelvins are of equal size, so a comparison of factors could not tell them apart.
  if (UpperCase(fromText) != UpperCase(valueText)) {
    SetMessageParam(1, "ConvertTemp");
    SetMessageParam(2, "temperature");
    SetMessageParam(3, fromText);
    SetMessageParam(4, valueText);
    Finding(help_, 465);
  }
}

void TUnitWalk::Convert() {
  if (!Pop(2)) return;
  TUnitStackRec& f = Top();
  // A unit name may come as a plain string index or as an index raised by kUnitTextOffset; both
  // lead to the same text.
  auto unitText = [](const TUnitStackRec& e) {
    int32_t index = TruncateToInt32(e.value);
    if (index > kUnitTextOffset) index -= kUnitTextOffset;
    return GetStringValue(index);
  };
  const std::string from = unitText(At(top_ + 1));
  const std::string to = unitText(At(top_ + 2));
  Extended factor = 1;
  std::string factorText;
  ConvertUnits(from, to, factor, factorText);
  // Whatever the conversion reported is replaced by the evaluation status, with the text it
  // returned as the message parameter.
  if (ErrorNumber > 0) {
    ErrorNumber = kStatusEvaluation;
    SetMessageParam(1, factorText);
    return;
  }
  // The result has the units to/from, so multiplying a length in ft by a conversion from ft to in
  // leaves in. The dimensions cancel, which is why the exponents are not changed.
  f.units = CutTo(ParenthesizeFactor(to) + "/" + ParenthesizeFactor(from), kShortStringCapacity);
  if (factor != 0) {
    // The number 12 that turns feet into inches is the inverse of the size of in/ft, which is
    // 1/12; hence the factor is divided and not multiplied.
    f.factor /= factor;
    f.value /= factor;
  }
  f.text = factorText;
  f.literal = false;
}

void TUnitWalk::If() {
  if (!Pop(4)) return;
  TUnitStackRec& a = Top();
  const TUnitStackRec& b = At(top_ + 1);
  // Above the first compared value lie the second and then the results for less, equal and
  // greater. With 2 and 5 the entry at top_ + 2 is chosen.
  const int32_t chosen = a.value < b.value ? top_ + 2 : (a.value == b.value ? top_ + 3 : top_ + 4);
  // The whole entry is copied, so units, value and text all come from the chosen branch; the units
  // of the other two are not looked at.
  a = At(chosen);
}

void TUnitWalk::ListFunction() {
  if (top_ < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  // The argument count is on top, the arguments below it and the sub-code lowest. For two
  // arguments Pop(3) removes the count and both of them and leaves the sub-code's slot for the
  // result.
  const int32_t n = TruncateToInt32(Top().value);
  if (n < 1 || !Pop(n + 1)) {
    // Pop sets the syntax status itself; this covers a count below 1, where Pop is not called.
    if (ErrorNumber == 0) ErrorNumber = kStatusSyntax;
    return;
  }
  TUnitStackRec& k = Top();
  const int32_t first = top_ + 1;
  // The last argument sets the units for the whole list: the others are compared with it, and the
  // result takes its units, exponents and factor.
  const TUnitStackRec& ref = At(first + n - 1);
  SetMessageParam(2, ref.text + " [" + ref.units + "]");
  // The extremes start from UnsetValue and its negative, which works as long as UnsetValue is
  // greater than any real argument.
  Extended lowest = UnsetValue, highest = -UnsetValue, sum = 0;
  for (int32_t j = first + n - 1; j >= first; --j) {
    const TUnitStackRec& a = At(j);
    // Literals pass, as they do in sums, and the reference is not compared with itself.
    if (j < first + n - 1 && !a.literal && !SameDimensions(a.dims, ref.dims)) {
      SetMessageParam(1, a.text + " [" + a.units + "]");
      ErrorText = GetMessageText(468);
      // Here the message number itself serves as the status, not kStatusFinding as for findings
      // posted through Finding().
      ErrorNumber = 468;
      return;
    }
    lowest = std::min(lowest, a.value);
    highest = std::max(highest, a.value);
    sum += a.value;
  }
  const int32_t code = TruncateToInt32(k.value);
  if (code == lcProduct) {
    // A product of list form has no units rule: the equation is not judged.
    done_ = true;
    return;
  }
  k.units = ref.units;
  k.dims = ref.dims;
  k.factor = ref.factor;
  switch (code) {
    case lcMin: k.value = lowest; k.text = "Min( )"; break;
    case lcMax: k.value = highest; k.text = "Max( )"; break;
    case lcAverage: k.value = sum / n; k.text = "Average( )"; break;
    case lcSum: k.value = sum; k.text = "Sum( )"; break;
    default: break;
  }
}

void TUnitWalk::ArrayElement() {
  if (top_ < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  const int32_t n = TruncateToInt32(Top().value);
  // The count covers the array's name and its indices, so a count of 1 means no index, and the
  // equation is left without a verdict.
  if (n - 1 < 1) {
    done_ = true;
    return;
  }
  // For X[2,3] the slots hold the sub-code, the name, 2, 3 and the count 3. With the count in slot
  // 5 the sub-code is at 5 - 3 - 1 = 1, and the loop below reads slots 3 and 4.
  const int32_t kIndex = top_ - n - 1;
  if (kIndex < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  if (TruncateToInt32(At(kIndex).value) != 1) return;
  std::string name = GetStringValue(TruncateToInt32(At(kIndex + 1).value)) + "[";
  for (int32_t j = kIndex + 2; j < top_; ++j) {
    if (j > kIndex + 2) name += ArgumentSeparator;
    name += std::to_string(TruncateValue(At(j).value));
  }
  name += "]";
  // The name is upper-cased because it is looked up against upper-cased names. The indices are cut
  // to whole numbers first, so the text has the form "X[2,3]" with the separator in use.
  name = UpperCase(name);
  // The sub-code's slot becomes the result, which also discards the name, the indices and the
  // count.
  top_ = kIndex;
  TUnitStackRec& k = Top();
  if (routine_ == 0) {
    const int32_t v = FindVariable(name);
    if (v <= 0 || !CurrentProgramUnit->HasVariable(v)) {
      ErrorNumber = kStatusUndefined;
      SetMessageParam(1, name);
      return;
    }
    const TVariableRec& var = CurrentProgramUnit->Var(v);
    k.value = var.Value;
    k.text = var.Name;
    k.literal = false;
    std::string units;
    StringVarText(var.Units, 0, units);
    SetUnits(k, Trim(units));
    return;
  }
  TFuncProcRec* r = FuncProcAt(routine_);
  if (!r) return;
  TLocalVariableRec* local = nullptr;
  for (auto& l : r->Locals)
    if (l && l->UpperName == name) local = l.get();
  if (!local) {
    // A local made for the element takes the routine's next number: a fixed
    // number would name one of its parameters.
    auto made = std::make_unique<TLocalVariableRec>();
    const int32_t localNumber = static_cast<int32_t>(r->Locals.size());
    // The linked compiler routine sets up the local if there is one; otherwise the plain
    // initialiser does it.
    if (CompilerLinks.initVariableInfo) {
      CompilerLinks.initVariableInfo(*made, routine_, localNumber, name);
    } else {
      InitLocalVariableFields(*made, routine_, localNumber, name);
    }
    // The pointer is taken before ownership moves into the list; the record stays at the same
    // address on the heap, so it remains valid afterwards.
    local = made.get();
    r->Locals.push_back(std::move(made));
  }
  k.literal = false;
  std::string units;
  // A negative local number refers to a Main program variable, so value, name and units come from
  // there and not from the local record.
  if (local->LocalNumber < 0 && MainProgramUnit() && MainProgramUnit()->HasVariable(-local->LocalNumber)) {
    const TVariableRec& var = MainProgramUnit()->Var(-local->LocalNumber);
    k.value = var.Value;
    k.text = var.Name;
    units = var.Units;
  } else {
    k.value = local->Value;
    k.text = local->Name;
    StringVarText(local->Units, routine_, units);
  }
  SetUnits(k, Trim(units));
}

void TUnitWalk::Integral() {
  TIntegralTerm* term = nullptr;
  auto findTerm = [&](int32_t k) -> TIntegralTerm* {
    if (k < 1) return nullptr;
    const Extended marker = At(k).value;
    for (TIntegralTerm* t = eq_->Side().IntegralTerms.get(); t; t = t->Next.get())
      if (marker >= 88881 && marker <= 88889 && t->TermNumber == static_cast<int32_t>(marker)) return t;
    return nullptr;
  };
  // The marker is either the top entry or three below it, depending on how many entries the
  // integral has. In both cases it is the third entry above the base: the integrand is at base +
  // 1, the variable's number at base + 2.
  int32_t consumed = 3;
  term = findTerm(top_);
  if (!term) {
    term = findTerm(top_ - 3);
    consumed = 6;
  }
  if (!term) {
    ErrorNumber = kStatusIntegralNesting;
    return;
  }
  const int32_t base = top_ - consumed;
  if (base < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  const TUnitStackRec integrand = At(base + 1);
  const int32_t variable = TruncateToInt32(At(base + 2).value);
  // Without the integration variable there are no units to multiply by, so the equation is not
  // judged.
  if (!CurrentProgramUnit->HasVariable(variable)) {
    done_ = true;
    return;
  }
  const TVariableRec& v = CurrentProgramUnit->Var(variable);
  TUnitStackRec var;
  SetUnits(var, Trim(v.Units));
  top_ = base;
  TUnitStackRec& r = Top();
  ProductUnits(r.units, integrand.units, var.units);
  // An integral has the units of its integrand times those of its variable, so factors multiply
  // and exponents add: a power integrated over time becomes an energy.
  r.factor = var.factor * integrand.factor;
  for (size_t k = 0; k < 8; ++k) r.dims[k] = integrand.dims[k] + var.dims[k];
  r.text = CutTo("Integral" + Parenthesize(integrand.text + "," + v.Name), kShortStringCapacity);
  r.literal = false;
}

void TUnitWalk::UserFunction() {
  if (top_ < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  const int32_t number = TruncateToInt32(Top().value);
  // A number outside the known routines ends the walk without a verdict; a finding would have
  // nothing to rest on.
  if (number < 0 || number > FuncProcCount) {
    done_ = true;
    return;
  }
  TFuncProcRec* r = FuncProcAt(number);
  if (!r) {
    done_ = true;
    return;
  }
  --top_;  // the routine number
  // A routine with outputs has one more entry between its arguments and its number.
  if (r->OutputCount > 0 && !Pop(1)) return;
  // The call record, found by the routine's name, tells how many stack entries each argument
  // takes. An argument may take several, so the number of arguments alone does not give the depth.
  const TArgListRec* call = eq_->Side().CallList.get();
  while (call && UpperCase(call->Name) != r->UpperName) call = call->Next.get();
  int32_t m = 0;
  if (call) {
    const int32_t count = std::min(r->ParameterCount, call->ArgumentCount);
    for (int32_t j = 1; j <= count && j <= TArgListRec::kMaxArguments; ++j)
      m += call->WordsPerArgument[static_cast<size_t>(j)];
  }
  // With one entry for the first argument and three for the second, m is 4; with the last argument
  // in slot 6, the first is in slot 3.
  const int32_t first = top_ - m + 1;
  if (first < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  for (int32_t j = 1; j <= m; ++j) {
    if (static_cast<size_t>(j) >= r->Locals.size() || !r->Locals[static_cast<size_t>(j)]) break;
    // Slot 0 of the locals is the Function's result and the parameters start at 1, in step with
    // the argument entries.
    const TLocalVariableRec& p = *r->Locals[static_cast<size_t>(j)];
    if (p.IsString) continue;
    const TUnitStackRec& a = At(first + j - 1);
    std::string declared;
    StringVarText(p.Units, number, declared);
    declared = Trim(declared);
    TUnitStackRec pe;
    // A fault in the declared units belongs to the routine, so it is not allowed to stop the check
    // of the calling equation.
    const int32_t saved = ErrorNumber;
    SetUnits(pe, declared);
    ErrorNumber = saved;
    if (!SameDimensions(a.dims, pe.dims)) {
      SetMessageParam(1, p.Name);
      SetMessageParam(2, CutTo("Function " + r->Name, 39));
      SetMessageParam(3, declared);
      SetMessageParam(4, a.units);
      // Message 486 is for a parameter declared without units, 485 for one whose declared units
      // have other dimensions. The first such difference ends the comparison.
      Finding(help_, declared.empty() ? 486 : 485);
      break;
    }
    // The ratio tells how the units given differ in size from those declared: feet given for a
    // parameter in metres yield 0.3048.
    const Extended ratio = pe.factor != 0 ? a.factor / pe.factor : 1;
    if (std::fabs(ratio - 1) > 1e-4L) {
      MessageNumberFormat = kMessageFormat;
      std::string p1 = CutTo("parameter " + p.Name, 40);
      p1 = CutTo(p1 + " in Function " + r->Name, 53);
      p1 = CutTo(p1 + " [" + UnitsOrDimensionless(declared), 83);
      p1 = CutTo(p1 + "]", 85);
      SetMessageParam(1, p1);
      SetMessageParam(2, "the units provided to this Function [" + UnitsOrDimensionless(a.units) + "]");
      SetMessageParam(3, Formatted(ratio));
      Finding(help_, 469);
    }
  }
  // The status is noted before the stack is rearranged, so that a finding in the arguments keeps
  // the result from being read.
  const int32_t status = ErrorNumber;
  // The first argument's slot becomes the result's slot.
  if (m > 0) top_ = std::max(first, 1);
  else if (!Push()) return;  // a Function without parameters leaves its result
  // The results of a routine with outputs are not followed further, so once the arguments are
  // checked the walk ends without a verdict.
  if (r->OutputCount > 0) {
    done_ = true;
    return;
  }
  if (status > 0) return;
  if (r->Locals.empty() || !r->Locals[0]) return;
  const TLocalVariableRec& result = *r->Locals[0];
  std::string units;
  StringVarText(result.Units, number, units);
  // Units still ending in '$' name a string variable, whose text can be relied on only with a
  // valid solution; before that the equation is not judged.
  if (!units.empty() && units.back() == '$' && !SolutionValid) {
    done_ = true;
    return;
  }
  TUnitStackRec& e = Top();
  e.value = result.Value;
  e.text = result.Name;
  e.literal = false;
  const int32_t saved = ErrorNumber;
  SetUnits(e, Trim(units));
  ErrorNumber = saved;
}

const char* PropertyInputName(int32_t kind) {
  switch (kind) {
    case 1: return "temperature";
    case 2: return "pressure";
    case 3: return "enthalpy";
    case 4: return "internal energy";
    case 5: return "Entropy";
    case 6: return "volume";
    case 7: return "quality";
    case 11: return "wetbulb";
    case 12: return "dewpoint";
    case 13: return "humidity ratio";
    case 14: return "relative humidity";
    case 18: return "sound speed";
    default: return "an input ";
  }
}

// Removes one leading 0xB0 byte, the degree sign, so that temperature units compare by their
// letters alone.
std::string WithoutDegreeSign(std::string s) {
  if (!s.empty() && static_cast<unsigned char>(s[0]) == 0xB0) s.erase(0, 1);
  return s;
}

bool TUnitWalk::CheckPropertyInputs(const char* name, int32_t first, const TSubstance& object) {
  // Inputs are checked from the last to the first, and the first one that fails is reported, so
  // with two wrong inputs the later one appears in the message.
  for (int32_t i = object.InputCount - 1; i >= 0; --i) {
    const int32_t q = object.InputKinds[static_cast<size_t>(i)];
    std::string expected = UnitLabel(q);
    if (q == 1) expected = WithoutDegreeSign(expected);
    const TUnitStackRec& in = At(first + i);
    // An input without units is accepted for every kind, a temperature too.
    if (in.units.empty()) continue;
    const std::string own = WithoutDegreeSign(in.units);
    TDimensionVector dims{};
    const int32_t saved = ErrorNumber;
    const Extended f = ParseUnitString(expected, dims);
    ErrorNumber = saved;
    bool finding = false;
    if (!SameDimensions(in.dims, dims)) {
      finding = true;
    } else if (q == 1) {
      // Temperatures are compared by name, since scales with equal degrees but different zero
      // points cannot be told apart by dimensions or factor. A literal with units of the right
      // dimensions passes.
      finding = !in.literal && UpperCase(own) != UpperCase(expected);
    } else if (f != 0 && std::fabs(in.factor / f - 1) > 1e-5L) {
      finding = true;
    }
    if (!finding) continue;
    SetMessageParam(1, name);
    SetMessageParam(2, PropertyInputName(q));
    SetMessageParam(3, UnitsOrDimensionless(expected));
    SetMessageParam(4, UnitsOrDimensionless(own));
    Finding(help_, 465);
    return false;
  }
  return true;
}

void TUnitWalk::PropertyFunction(int32_t word) {
  TSubstance* head = static_cast<TSubstance*>(eq_->Side().PropertyObjects.get());
  TSubstance* object = nullptr;
  TSubstance* before = currentObject_;
  // Property objects are listed in the order of their calls, so the expected one is used if its
  // code fits. Otherwise the list is searched from its head for the first object with this code.
  if (currentObject_ && currentObject_->PropertyCode == word) {
    object = currentObject_;
  } else {
    for (TSubstance* o = head; o; o = o->Next())
      if (o->PropertyCode == word) {
        object = o;
        break;
      }
  }
  // The position moves on by one even when the object came from the search, so two calls of the
  // same function each find their own inputs.
  currentObject_ = before ? before->Next() : nullptr;
  if (!object) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  const bool english = EnglishUnits(UnitSettings);
  if (word == opConstantFamily) {
    if (!Pop(1)) return;
    TUnitStackRec& k = Top();
    const int32_t code = TruncateToInt32(k.value);
    std::string units;
    switch (code) {
      case kcMolarMass: units = english ? "lbm/lbmol" : "g/gmol"; k.text = "MolarMass"; break;
      case kcTCrit: units = UnitLabel(1); k.text = "T_Crit"; break;
      case kcTTriple: units = UnitLabel(1); k.text = "T_triple"; break;
      case kcPCrit: units = UnitLabel(2); k.text = "P_Crit"; break;
      case kcVCrit: units = UnitLabel(6); k.text = "V_Crit"; break;
      case kcIsIdealGas: k.text = "isIdeal"; break;
      case kcAcentricFactor: k.text = "acentricfactor"; break;
      default: return;
    }
    k.literal = false;
    const int32_t saved = ErrorNumber;
    SetUnits(k, WithoutDegreeSign(units));
    ErrorNumber = saved;
    return;
  }
  const int32_t n = object->InputCount;
  const bool hasCode = word == opTransportFamily || word == opSaturationFamily;
  // For a family word with two inputs the slots hold the sub-code, input 1, input 2 and the
  // substance. With top_ = 4, first is 2 and the sub-code is at 1; without a sub-code the inputs
  // start at slot 1.
  const int32_t first = top_ - n;  // the inputs lie under the substance
  if (first < 1 + (hasCode ? 1 : 0)) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  const int32_t code = hasCode ? TruncateToInt32(At(first - 1).value) : 0;
  // The names are indexed by the distance of the word from opTemperature; the blanks keep the
  // later names at their right positions.
  static const char* const kNames[] = {"Temperature", "Pressure", "Enthalpy", "IntEnergy", "Entropy",
                                       "Volume",      "Quality",  "",         "",          "",
                                       "WetBulb",     "DewPt",    "HumRat",   "RelHum",    "Density"};
  std::string name;
  std::string units;
  bool literal = false;
  const bool kJ = KilojouleUnits(UnitSettings);
  const bool molar = MolarUnits(UnitSettings);
  switch (word) {
    case opTransportFamily:
      switch (code) {
        case tcSpecHeat: case tcCp: case tcCv:
          name = code == tcCv ? "Cv" : "SpecHeat";
          units = english ? (molar ? "Btu/lbmol-R" : "Btu/lbm-R")
                          : std::string(kJ ? "kJ" : "J") + (molar ? "/kmol-K" : "/kg-K");
          break;
        case tcViscosity: name = "Viscosity"; units = english ? "lb_m/ft-hr" : "kg/m-s"; break;
        case tcConductivity: name = "Conductivity"; units = english ? "Btu/hr-ft-R" : "W/m-K"; break;
        case tcPrandtl: name = "Prandtl"; break;
        case tcSoundSpeed: name = "SoundSpeed"; units = english ? "ft/s" : "m/s"; break;
        case tcSurfaceTension: name = "SurfaceTension"; units = english ? "lbf/ft" : "N/m"; break;
        case tcVolExpCoef: name = "VolExpCoef"; units = english ? "1/R" : "1/K"; break;
        case tcFugacity: {
          name = "Fugacity";
          const std::string p = UnitLabel(2);
          // Fugacity follows the pressure setting only for the units listed here; any other
          // setting gives psia or kPa.
          units = english ? (p == "atm" ? "atm" : "psia") : (p == "Pa" || p == "MPa" || p == "bar" ? p : "kPa");
          break;
        }
        default: break;
      }
      break;
    case opSaturationFamily:
      name = code == satPSat ? "P_sat" : "T_sat";
      units = UnitLabel(code == satPSat ? 2 : 1);
      break;
    case opQuality: case opHumRat: case opRelHum:
      name = kNames[word - opTemperature];
      // These are pure ratios. Marked as literal without units, such a result is not compared when
      // it stands on the right of a sum or an equals sign.
      literal = true;
      break;
    case opDensity: name = "Density"; units = UnitLabel(15); break;
    // Internal energy takes label 3, that of enthalpy, so both are expected in the same energy
    // units.
    case opIntEnergy: name = "IntEnergy"; units = UnitLabel(3); break;
    default:
      name = kNames[word - opTemperature];
      // Labels count from 1 and the distance from opTemperature from 0, hence the added 1:
      // pressure, at distance 1, takes label 2. Wet bulb and dew point are temperatures and use
      // label 1.
      units = UnitLabel(word == opWetBulb || word == opDewPoint ? 1 : word - opTemperature + 1);
      break;
  }
  // The inputs must be checked before the result is written, because without a sub-code the result
  // takes the first input's slot.
  if (!CheckPropertyInputs(name.c_str(), first, *object)) return;
  top_ = hasCode ? first - 1 : first;
  TUnitStackRec& r = Top();
  r.value = 1;
  r.literal = literal;
  r.text = name;
  const int32_t saved = ErrorNumber;
  SetUnits(r, WithoutDegreeSign(units));
  ErrorNumber = saved;
}

constexpr int32_t kStatusNoLookupTable = 66;
constexpr int32_t kStatusTableMissing = 304;
constexpr int32_t kHelpLookup = 8;

void NoLookupTable() {
  ErrorHelpContext = kHelpLookup;
  ErrorNumber = kStatusNoLookupTable;
}

void NoParametricTable() {
  SetMessageParam(1, "Parametric");
  ErrorNumber = kStatusTableMissing;
}

// The table a table function's operand names: 0 the Lookup table shown, -k
// the Lookup table of tab k, the Parametric table, or a loaded lookup file.
struct TTableOperand {
  // As FindLookupTable may change what a reference means, it is the resolved number that is stored
  // here, not the operand as it stood on the stack.
  int32_t reference = 0;
  TLookupFileRec* file = nullptr;
};

// The name of the string variable a table operand above 10000 names: inside
// a routine its local, or a Main variable when the operand is negative.
bool TableVariable(int32_t reference, int32_t routine, std::string& name, bool& inMain) {
  const int32_t number = std::abs(reference) - kTableNameVariableOffset;
  // The sign matters only inside a routine; in the Main program the number is looked up in the
  // current program unit either way.
  inMain = routine > 0 && reference < 0;
  if (routine > 0 && !inMain) {
    const TFuncProcRec* f = FuncProcAt(routine);
    if (!f) return false;
    for (const auto& local : f->Locals) {
      if (local->LocalNumber != number) continue;
      name = local->Name;
      return true;
    }
    return false;
  }
  const TProgramUnitRec* unit = inMain ? MainProgramUnit() : CurrentProgramUnit;
  if (!unit || !unit->HasVariable(number)) return false;
  name = unit->Var(number).Name;
  return true;
}

// False, with the status set, when the operand names no table.
bool ResolveTableOperand(Extended value, int32_t routine, TTableOperand& table) {
  int32_t reference = static_cast<int32_t>(TruncateValue(value));
  // The offset is tested on the absolute value so that both signs are caught: inside a routine,
  // minus the offset minus 7 stands for Main variable 7, and the offset plus 7 for the routine's
  // own local 7.
  if (std::abs(reference) > kTableNameVariableOffset) {
    std::string name;
    bool inMain = false;
    if (!TableVariable(reference, routine, name, inMain)) {
      NoLookupTable();
      return false;
    }
    // The variable's value is read where the variable lives.
    const int32_t savedRoutine = CurrentFuncProc;
    TProgramUnitRec* savedUnit = CurrentProgramUnit;
    CurrentFuncProc = inMain ? 0 : routine;
    if (inMain) CurrentProgramUnit = MainProgramUnit();
    reference = FindLookupTable(name, table.file);
    // Both globals are put back before the status is tested, so a failed search cannot leave the
    // program pointing at another routine or unit.
    CurrentFuncProc = savedRoutine;
    CurrentProgramUnit = savedUnit;
    if (ErrorNumber > 0) return false;
  }
  table.reference = reference;
  table.file = nullptr;
  const TTableWindow* lookup = TableWindow(tkLookup);
  if (reference == kParametricTableRef) {
    if (TableWindow(tkParametric)) return true;
    NoParametricTable();
    return false;
  }
  // A negative number beyond the number of tabs does not match here; it then finds no lookup file
  // either and ends with the status for a missing table.
  if (reference == 0 || (reference < 0 && lookup && -reference <= lookup->TableCount())) {
    if (lookup) return true;
    NoLookupTable();
    return false;
  }
  table.file = reference > 0 ? LookupFileNumbered(reference) : nullptr;
  if (!table.file) {
    NoLookupTable();
    return false;
  }
  // The file is brought up to date before its columns are read, and a failure there makes the
  // operand fail.
  RefreshLookupFile(*table.file);
  return ErrorNumber <= 0;
}

// A table function's column given as a StringValues index of a name or "#n".
int32_t TableColumnNumber(const TUnitStackRec& e, const TTableOperand& table) {
  return TruncateToInt32(LookupColumnNumber(TruncateToInt32(e.value), table.file, table.reference));
}

void ParametricColumnUnits(const TColumnRec& column, std::string& units) {
  // A Parametric column stands for a Main program variable, so its units are those of the variable
  // and not a text kept with the table.
  const TProgramUnitRec* main = MainProgramUnit();
  if (main && main->HasVariable(column.Variable)) StringVarText(main->Var(column.Variable).Units, 0, units);
}

// The units of column `number` of the table; a column the table does not
// have has none.
void ColumnUnits(int32_t number, const TTableOperand& table, std::string& units) {
  units.clear();
  if (table.file) {
    if (const TLookupColumnRec* c = table.file->Column(number)) units = c->Units;
  } else if (table.reference == kParametricTableRef) {
    TTableWindow* window = TableWindow(tkParametric);
    if (!window) return NoParametricTable();
    if (const TColumnRec* c = FindColumn(window->Columns(), number)) ParametricColumnUnits(*c, units);
  } else if (TTableWindow* window = TableWindow(tkLookup)) {
    // A tab's own record is stale while its table is the one shown.
    const TTableRec* record = table.reference < 0 ? window->TableNumber(-table.reference) : nullptr;
    const TColumnList& columns =
        record && record->Number != window->CurrentTable ? record->ColumnList : window->Columns();
    if (const TColumnRec* c = FindColumn(columns, number)) {
      // A Lookup header holds the column's name, a carriage return and the units; without the
      // carriage return the column has no units.
      const size_t cr = c->Header.find('\r');
      if (cr != std::string::npos) units = c->Header.substr(cr + 1);
    }
  }
  units = StripUnitBrackets(units);
}

// The units of the column a table sum or TableValue reads in the Parametric
// or Lookup window, and the column's number; a named column switches the
// window to the table's tab. TableValue's `value` is its cell's.
int32_t WindowColumnUnits(int32_t word, const TUnitStackRec* entries, std::string& units, Extended& value) {
  units.clear();
  value = 1;
  const int32_t code = word == opTableSum ? TruncateToInt32(entries[0].value) : 0;
  // TableValue has no sub-code and reads the Parametric table; for the sums the sub-code decides
  // which of the two windows is used.
  const bool parametric = word == opTableValue || code == tsSumParametric || code == tsAvgParametric;
  const int32_t kind = parametric ? tkParametric : tkLookup;
  TTableWindow* window = TableWindow(kind);
  if (!window) {
    ErrorNumber = 81;
    return 0;
  }
  // The sums have their sub-code in front, so the table name is in entry 1; TableValue starts with
  // the name. In both forms the column is in entry 2.
  const TUnitStackRec& nameEntry = entries[word == opTableSum ? 1 : 0];
  const int32_t columnReference = TruncateToInt32(entries[word == opTableSum ? 2 : 2].value);
  const std::string tableName = GetStringValue(TruncateToInt32(nameEntry.value));
  std::string written = std::to_string(columnReference);
  bool byName = false;
  // A column comes in three forms: above the first offset a string variable that holds its name,
  // above kColumnNameOffset the name itself, and otherwise its number.
  if (word == opTableSum && columnReference > kTableNameVariableOffset) {
    const std::string variable = GetStringValue(columnReference - kTableNameVariableOffset);
    const int32_t v = MainProgramUnit() ? FindVariable(variable) : 0;
    if (v <= 0) {
      ErrorNumber = kStatusUndefined;
      SetMessageParam(1, variable);
      return 0;
    }
    written = GetStringValue(TruncateToInt32(MainProgramUnit()->Var(v).Value));
    byName = true;
  } else if (columnReference > kColumnNameOffset) {
    written = GetStringValue(columnReference - kColumnNameOffset);
    byName = true;
  }
  int32_t number = 0;
  if (window->ExistingName(tableName, number) && number != window->CurrentTable && byName)
    window->SelectTab(number - 1);
  // A column given by number reads the named table where it is not shown.
  const TTableRec* record = number > 0 && number != window->CurrentTable ? window->TableNumber(number) : nullptr;
  const TColumnList& columns = record ? record->ColumnList : window->Columns();
  int32_t column = columnReference;
  if (byName) {
    column = 0;
    const std::string upper = UpperCase(written);
    for (const auto& c : columns) {
      std::string name;
      if (parametric) {
        const TProgramUnitRec* main = MainProgramUnit();
        if (main && main->HasVariable(c->Variable)) name = main->Var(c->Variable).UpperName;
      } else {
        name = GetColumnName(c.get());
      }
      // Names are compared without regard to case; a name that matches no column leaves 0, and the
      // search by number below decides whether that is an error.
      if (UpperCase(name) == upper) column = c->Number;
    }
  }
  const TColumnRec* c = FindColumn(columns, column);
  if (!c) {
    if (word == opTableValue) {
      SetMessageParam(1, written);
      ErrorNumber = 78;
    } else {
      SetMessageParam(1, written);
      SetMessageParam(2, GetTableKindName(kind));
      SetMessageParam(3, tableName);
      ErrorNumber = 82;
    }
    return 0;
  }
  if (parametric) {
    ParametricColumnUnits(*c, units);
    if (word == opTableValue) {
      uint8_t flag = 0;
      std::string cell;
      // A cell that cannot be read is no fault of the units, so the status is restored.
      const int32_t saved = ErrorNumber;
      const Extended v = window->GetMyCell(number, static_cast<int32_t>(TruncateValue(entries[1].value)), column,
                                           cell, flag, wcNumber);
      ErrorNumber = saved;
      // A cell that reads UnsetValue or -999 leaves the value at 1.
      if (v != UnsetValue && v != -999) value = v;
    }
    return column;
  }
  uint8_t flag = 0;
  const int32_t saved = ErrorNumber;
  window->GetMyCell(number, rcColumnUnits, column, units, flag, wcString);
  ErrorNumber = saved;
  // The outer brackets are removed: "[m]" becomes "m". The length test leaves an empty pair as it
  // is.
  if (units.size() > 2 && units.front() == '[') units = units.substr(1, units.size() - 2);
  return column;
}

void TUnitWalk::TableFunction(int32_t word) {
  // Entries each form takes, its sub-code included.
  int32_t consumed = 0;
  switch (word) {
    case opInterpolate: consumed = 6; break;
    case opTableSum: consumed = 5; break;
    case opLookup: consumed = 5; break;
    case opLookupCol: consumed = 4; break;
    case opLookupRow: consumed = 5; break;
    case opTableValue: consumed = 3; break;
    default: return;
  }
  // With six entries taken and top_ at 6 the base is 1: the lowest entry holds the first operand
  // and later receives the result.
  const int32_t base = top_ - consumed + 1;
  if (base < 1) {
    ErrorNumber = kStatusSyntax;
    return;
  }
  const TUnitStackRec* e = &At(base);
  const int32_t code = TruncateToInt32(e[0].value);
  std::string units, text;
  int32_t column = 0;
  Extended value = 1;
  bool literal = false;
  TTableOperand table;
  // These four forms name their table in entry 1. The sums and TableValue find their window in
  // WindowColumnUnits instead.
  if (word == opInterpolate || word == opLookup || word == opLookupCol || word == opLookupRow) {
    if (!ResolveTableOperand(e[1].value, routine_, table)) return;
  }
  switch (word) {
    case opInterpolate: {
      column = TableColumnNumber(e[2], table);
      // The second column is not looked up after a failure of the first, so the first error is the
      // one reported.
      int32_t second = ErrorNumber > 0 ? 0 : TableColumnNumber(e[3], table);
      if (ErrorNumber > 0) return;
      // The compiler put the dependent column first; a derivative taken the
      // other way round is inverted, so its units are too.
      const bool derivative = code >= icDifferentiate1;
      if (derivative && e[4].value < 0) std::swap(column, second);
      ColumnUnits(column, table, units);
      if (!derivative) {
        text = "Interpolate()";
        break;
      }
      std::string secondUnits;
      ColumnUnits(second, table, secondUnits);
      text = "Differentiate(" + units + ", " + secondUnits + ")";
      // A derivative has the units of its first column over those of its second: kJ over K for an
      // energy by temperature.
      units = "(" + units + ")/(" + secondUnits + ")";
      break;
    }
    case opLookup: {
      Extended number = e[3].value;
      // A positive entry 4 says that entry 3 names the column; otherwise entry 3 is the column's
      // number.
      if (e[4].value > 0) number = TableColumnNumber(e[3], table);
      if (ErrorNumber > 0) return;
      // A fractional column number lies between two columns, which have no common units to report;
      // the result is a unitless literal and passes as a right operand.
      if (std::fabs(number - std::round(number)) > 1e-6L) {
        literal = true;
        break;
      }
      column = static_cast<int32_t>(std::lround(number));
      ColumnUnits(column, table, units);
      text = "Lookup()";
      break;
    }
    case opLookupCol: text = "LookupCol()"; break;
    case opLookupRow: text = "LookupRow()"; break;
    case opTableSum: {
      static const char* const kSums[] = {"SumParametric( )", "AvgParametric( )", "SumLookup( )", "AvgLookup( )"};
      text = code >= 1 && code <= 4 ? kSums[code - 1] : "";
      column = WindowColumnUnits(word, e, units, value);
      break;
    }
    case opTableValue:
      text = "TableValue( )";
      column = WindowColumnUnits(word, e, units, value);
      break;
    default: break;
  }
  if (ErrorNumber > 0) return;
  // The operands are no longer needed from here on: the result overwrites the lowest of them, so
  // whatever depends on them must be done above.
  top_ = base;
  TUnitStackRec& r = Top();
  r.text = text;
  r.value = value;
  r.literal = literal;
  if (!SetUnits(r, units)) {
    if (word == opInterpolate || word == opLookup) ErrorHelpContext = kHelpUnits;
    // The unit's written form is restored before the column is named, in the order
    // AppendErrorLocation needs.
    RestoreWrittenUnitName(units);
    AppendErrorLocation(" appearing in column ", std::to_string(column) + " of the table");
  }
}

void TUnitWalk::Function(int32_t word) {
  switch (word) {
    case opErrorWarning:
    case opInterpolate2D:
    case opModuleName:
    case opExternalProcedure:
    case opExternalFunction:
      // The units of these results are not determined, so the whole equation is left without a
      // verdict, even for parts that could be compared.
      done_ = true;
      return;
    case opRelational:
      // Relations are judged only inside routines; in the Main program the word leaves the stack
      // untouched.
      if (routine_ > 0) Relational();
      return;
    case opBessel:
    case opExp: case opLog10: case opLn: case opSin: case opCos: case opTan:
    case opArcSin: case opArcCos: case opArcTan: case opSinh: case opCosh: case opTanh:
      Elementary(word);
      return;
    case opSqrt: {
      if (top_ < 1) {
        ErrorNumber = kStatusSyntax;
        return;
      }
      TUnitStackRec& x = Top();
      // The root halves the exponents and takes the root of the factor, so an area becomes a
      // length. The absolute values keep a negative argument from turning the value or factor into
      // NaN.
      if (!x.units.empty()) x.units = CutTo("sqrt" + Parenthesize(x.units), kShortStringCapacity);
      x.text = CutTo("sqrt" + Parenthesize(x.text), kShortStringCapacity);
      x.value = std::sqrt(std::fabs(x.value));
      x.factor = std::sqrt(std::fabs(x.factor));
      for (Extended& d : x.dims) d /= 2;
      return;
    }
    case opAbs:
      if (top_ >= 1) {
        Top().value = std::fabs(Top().value);
        Top().text = CutTo("abs" + Parenthesize(Top().text), kShortStringCapacity);
      }
      return;
    case opOneArgFamily: OneArgFamily(); return;
    case opUnitSystem:
      if (top_ >= 1) {
        MakeDimensionless(Top());
        Top().literal = true;
        Top().text.clear();
        Top().value = 1;
      }
      return;
    case opTwoArgFamily: TwoArgFamily(); return;
    case opThreeArgFamily: ThreeArgFamily(); return;
    case opConvert: Convert(); return;
    case opIf: If(); return;
    case opListFunction: ListFunction(); return;
    case opArrayElement: ArrayElement(); return;
    case opIntegral: Integral(); return;
    case opUserFunction: UserFunction(); return;
    case opInterpolate: case opTableSum: case opLookup: case opLookupCol: case opLookupRow:
    case opTableValue:
      TableFunction(word);
      return;
    default:
      // The property words form one contiguous range of numbers; any other word that reaches this
      // point leaves the stack as it is.
      if (word >= opTemperature && word <= opDensity) PropertyFunction(word);
      return;
  }
}

void TUnitWalk::Run(TEquationRec& eq, int32_t helpContext, int32_t routineIndex, uint8_t repair) {
  // The walk object is shared by all equations, so everything left from the previous one is reset
  // here; the stack entries need no clearing, as Push does that.
  eq_ = &eq;
  help_ = helpContext;
  routine_ = routineIndex;
  repair_ = repair;
  done_ = false;
  top_ = 0;
  constantCursor_ = 0;
  stringCursor_ = 0;
  currentObject_ = static_cast<TSubstance*>(eq.Side().PropertyObjects.get());
  const std::vector<int32_t>& code = eq.Code;
  for (size_t i = 0; i < code.size() && !done_; ++i) {
    const int32_t word = code[i];
    // The copies are made before every word because operators overwrite the entries they read
    // from. With fewer than two entries the missing text stays empty.
    left_.clear();
    right_.clear();
    if (top_ >= 1) right_.assign(Top().units);
    if (top_ >= 2) left_.assign(At(top_ - 1).units);
    int32_t operand = 0;
    // A word with an operand takes two places in the code. Both must be passed here, or the
    // operand would be run as a word of its own; code that ends before the operand ends the loop.
    if (TakesOperandWord(word)) {
      if (i + 1 >= code.size()) break;
      operand = code[++i];
    }
    switch (word) {
      case tgConstant: {
        TUnitStackRec* e = Push();
        if (!e) break;
        const size_t c = constantCursor_++;
        // A missing constant counts as 0, and a missing units index as no units.
        e->value = c < eq.Constants.size() ? eq.Constants[c] : 0;
        e->literal = true;
        ConstantText(e->text, e->value);
        const int32_t unitsIndex = c < eq.ConstantUnits.size() ? eq.ConstantUnits[c] : 0;
        if (unitsIndex > 0) {
          const std::string units = GetStringValue(unitsIndex);
          if (!SetUnits(*e, Trim(units))) ErrorHelpContext = kHelpUnits;
        }
        break;
      }
      case tgVariable:
        // Inside a routine, operands come as locals, so this word pushes nothing there.
        if (routine_ > 0) break;
        if (!CurrentProgramUnit || !CurrentProgramUnit->HasVariable(operand)) {
          ErrorNumber = kStatusSyntax;
          break;
        }
        PushVariable(CurrentProgramUnit->Var(operand), CurrentProgramUnit->Var(operand).Name);
        break;
      case tgLocal: PushLocal(operand); break;
      case tgStringConstant: {
        TUnitStackRec* e = Push();
        if (!e) break;
        const size_t c = stringCursor_++;
        e->value = c < eq.Side().StringConstants.size() ? eq.Side().StringConstants[c] : 0;
        e->literal = true;
        break;
      }
      case tgRunNumber:
      case tgTableName: {
        TUnitStackRec* e = Push();
        if (!e) break;
        e->text = word == tgRunNumber ? "TableRun#" : "TableName$";
        e->literal = true;
        break;
      }
      case tgBuiltinConstant: {
        TUnitStackRec* e = Push();
        if (!e) break;
        e->literal = true;
        if (operand >= 0 && static_cast<size_t>(operand) < ConstantsList.size()) {
          const TConstantRec& k = ConstantsList[static_cast<size_t>(operand)];
          const size_t system = EnglishUnits(UnitSettings) ? 1 : 0;
          e->text = k.Name;
          e->value = k.Value[system];
          // The units in the built-in table are not the user's, so a failure to read them is not
          // reported.
          const int32_t saved = ErrorNumber;
          SetUnits(*e, Trim(k.Units[system]));
          ErrorNumber = saved;
        }
        break;
      }
      case tgLabel: done_ = true; top_ = 1; break;
      // The arguments of a module are not part of the equation proper. Moving i to the end stops
      // the loop but, unlike done_, keeps the final check on the stack.
      case tgModuleArgsStart: i = code.size(); break;
      case owAdd: case owSubtract: case owEquals: AddOrSubtract(word); break;
      case owMultiply: Multiply(); break;
      case owDivide: Divide(); break;
      case owNegate: Negate(); break;
      case owPower: Power(); break;
      default:
        // Words up to 12 that are not handled above are passed over; higher ones are functions.
        if (word > 12) {
          Function(word);
          // A function's result reads as one operand.
          if (top_ >= 1 && ErrorNumber == 0) Top().rank = trAtom;
        }
        break;  // other tags and the passed-over operators
    }
    // Tested after every word, so the message describes the first problem met and no operator
    // works on an entry that failed.
    if (ErrorNumber > 0) return;
  }
  if (done_) return;
  // A complete equation leaves just the entry joined by its equals sign; more or fewer entries
  // mean the code does not form one equation.
  if (ErrorNumber == 0 && top_ != 1) ErrorNumber = kStatusSyntax;
}

TUnitWalk& Walk() {
  // Built at first use and then kept. As there is one stack for all equations, a walk must not be
  // started while another is running.
  static TUnitWalk walk;
  return walk;
}

bool IsUnitFunction(int32_t word) {
  // The range tests depend on the numbering of the words: a new word placed inside one of these
  // ranges would count as a function with units.
  return word == opConvert || (word >= opUserFunction && word <= opDensity) || word == opInterpolate ||
         (word >= opTableSum && word <= opLookupRow) || word == opTableValue;
}

}  // namespace

void CheckEquationUnits(TEquationRec* equation, int32_t helpContext, int32_t routineIndex, uint8_t repair) {
  if (!equation || equation->CheckUnitsFlag == 0) return;
  // Operands are variables in the Main program and locals in a routine, so only the kind that fits
  // the caller is counted.
  const int32_t operandTag = routineIndex == 0 ? tgVariable : tgLocal;
  int32_t operands = 0;
  int32_t functions = 0;
  for (int32_t word : equation->Code) {
    if (word == operandTag) ++operands;
    if (IsUnitFunction(word)) ++functions;
  }
  // Constants with units count as one operand together, however many there are.
  for (int32_t u : equation->ConstantUnits)
    if (u > 0) {
      ++operands;
      break;
    }
  // With x = 5 there is one operand and nothing to compare, so the walk is skipped. With x = 5 [m]
  // the constant makes it two, and a single function that has units is enough by itself.
  if (operands < 2 && functions == 0) return;
  Walk().Run(*equation, helpContext, routineIndex, repair);
}

}  // namespace ombrel
