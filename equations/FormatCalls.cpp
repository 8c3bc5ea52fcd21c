// The builders of function calls: the shared call layout, the families of
// built-in functions, roots, absolute values, IF, list functions, UnitSystem,
// property functions, table functions, integrals, SUM and PRODUCT, and calls
// of user routines, modules and library routines.
// Members of TEquationFormatter (equations/EquationFormatter.h).
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/ShortString.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/StringValues.h"
#include "core/Substance.h"
#include "core/TableStoreLink.h"
#include "core/NumberText.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/LookupFunctions.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "equations/EquationFormatter.h"

namespace ombrel {

namespace {


// Names of the families by sub-code (index 0 unused; "" no such member).
const std::array<const char*, 9> kBessel{"", "I_0", "I_1", "J_0", "J_1", "K_0", "K_1", "Y_0", "Y_1"};
// The position in these tables is the sub-code read from the stack, so a name can't be moved or
// dropped without shifting the ones after it.
const std::array<const char*, 9> kComplex{"", "real", "imag", "magnitude", "angle", "angleDeg", "angleRad", "conj", "cis"};
const std::array<const char*, 18> kOneArg{"", "Round", "Trunc", "arccosh", "arcsinh", "arctanh", "StringVal",
                                           "String$", "Erf", "Erfc", "Step", "lowercase$", "UPPERCASE$",
                                           "StringLen", "NLookupRows", "GAMMA", "FLOOR", "Sign"};
const std::array<const char*, 18> kUnitWords{"", "SI", "EN", "MA", "MO", "DE", "RA", "KP", "BA", "PS",
                                              "AT", "C",  "K",  "F",  "R",  "PA", "MP", "KJ"};
// "Cp" stands at both 1 and 8 on purpose of the numbering: two sub-codes share one shown name, and
// removing the second would shift "Cv" and "Fugacity".
const std::array<const char*, 11> kTransport{"", "Cp", "Visc", "k", "Pr", "SoundSpeed", "SurfaceTension", "b", "Cp", "Cv", "Fugacity"};
const std::array<const char*, 9> kFluidConstants{"", "MolarMass", "T_Crit", "P_Crit", "v_Crit", "isIdealGas",
                                                  "AcentricFactor", "T_triple", "Dipole"};
// Indexed by the InputKinds values of a property record. BuildPropertyCall puts the letter between
// the separator and " =".
const std::array<const char*, 15> kInputLetters{"", "T", "P", "h", "u", "s", "v", "x", "C", "V", "K", "B", "D", "w", "R"};


// Bounds-checked lookup shared by the name tables. Code 0, a negative code or one past the end
// gives "" instead of reading outside the array: kBessel has nine entries, so 8 gives "Y_1" and 9
// gives "". Most callers then turn the empty name into error 9.
template <size_t N>
const char* Member(const std::array<const char*, N>& table, int64_t code) {
  return code >= 1 && code < static_cast<int64_t>(N) ? table[static_cast<size_t>(code)] : "";
}

}  // namespace

// Takes n entries off the stack and hands them back in written order. The count is tested before
// anything is popped, so on failure the stack and args are left as they were and error 3 is
// raised. With n = 0 it succeeds and args is empty.
bool TEquationFormatter::PopArguments(int32_t n, std::vector<BoxList>& args) {
  if (n < 0 || Count() < n) {
    RaiseError(3);
    return false;
  }
  args.resize(static_cast<size_t>(n));
  // The last argument is on top of the stack, so the vector is filled backwards: for three
  // arguments the pops go to 2, 1 and 0.
  for (int32_t i = n - 1; i >= 0; --i) args[static_cast<size_t>(i)] = Pop();
  return true;
}

// Joins the lists left to right. The first one keeps its position, and each later one is moved to
// the right edge of a new separator box and aligned on its line. An empty list is skipped together
// with its separator, so no doubled separator appears. The result is empty when there was nothing
// to join.
BoxList TEquationFormatter::JoinArguments(std::vector<BoxList> args, const std::string& separator) {
  BoxList out;
  for (BoxList& a : args) {
    if (!a) continue;
    if (!out) {
      out = std::move(a);
      continue;
    }
    TFormatBox* sep = NewTextBox(separator, Fonts.BaseSize, 0);
    // The right edge is taken from the whole list joined so far, because the rightmost box need
    // not be the last one.
    const int32_t right = ListRect(out).Right;
    sep->Rect.Left = right;
    sep->Rect.Right = right + sep->Width;
    AlignCenterLines(out.first(), sep);
    MoveListTo(a, sep->Rect.Right);
    AlignCenterLines(sep, a.first());
    out.Append(BoxList(sep));
    out.Append(std::move(a));
    AddGroupHead(out);
  }
  if (out) AddGroupHead(out);
  return out;
}

// Works like JoinArguments, but each entry may have a code word from the call-site record, at
// position k + shift. The code is passed to FixArrayDotDot for the boxes with a font and also
// decides whether a separator is written. The entries are moved out of args, yet the vector keeps
// its length, which BuildExternalFunctionCall relies on afterwards.
BoxList TEquationFormatter::JoinCodedArguments(std::vector<BoxList>& args, const TArgListRec* list, size_t shift) {
  auto codeAt = [&](size_t k, int32_t& c) {
    // A record with fewer words than arguments is allowed: the entry then counts as having no
    // code, and nothing is read past the end of Words.
    if (!list || k + shift >= list->Words.size()) return false;
    c = list->Words[k + shift];
    return true;
  };
  BoxList out;
  for (size_t k = 0; k < args.size(); ++k) {
    int32_t c = 0;
    const bool hasCode = codeAt(k, c);
    if (hasCode)
      for (TFormatBox* b = args[k].first(); b; b = b->Next)
        if (b->FontSize > 0) FixArrayDotDot(b, c);
    if (!args[k]) continue;
    if (!out) {
      out = std::move(args[k]);
      continue;
    }
    // The separator before an entry inside an array range is empty.
    const bool plain = !list || (hasCode && c >= 0);
    // Without a record each joint gets the normal separator. With one, a negative or missing code
    // for the entry on the right gives an empty box, so entries with codes 5, -1, 7 get a
    // separator only before the third.
    TFormatBox* sep = NewTextBox(plain ? Separator() : "", Fonts.BaseSize, 0);
    if (!plain) sep->Width = 0;
    SetLeft(sep, ListRect(out).Right);
    AlignCenterLines(out.first(), sep);
    MoveListTo(args[k], sep->Rect.Right);
    AlignCenterLines(sep, args[k].first());
    out.Append(BoxList(sep));
    out.Append(std::move(args[k]));
    AddGroupHead(out);
  }
  return out;
}

// Adds a label and its value to the right end of the list. The label starts at the list's right
// edge, or at 0 when the list is empty, and the value starts where the label ends. The
// interpolation calls use it for their trailing "name = value" parts.
void TEquationFormatter::AppendLabelled(BoxList& list, const std::string& label, BoxList value) {
  TFormatBox* l = NewTextBox(label, Fonts.BaseSize, 0);
  SetLeft(l, list ? ListRect(list).Right : 0);
  if (list) AlignCenterLines(list.first(), l);
  if (value) {
    MoveListTo(value, l->Rect.Right);
    AlignCenterLines(l, value.first());
  }
  if (list) list.Append(BoxList(l));
  else list = BoxList(l);
  list.Append(std::move(value));
  AddGroupHead(list);
}

// Common layout for a named call. The arguments get their brackets first; then the name box takes
// over their left edge and they are moved to its right. If they begin at 0 and the widened name is
// 40 wide, the opening bracket ends up at 40. An empty name returns the arguments without
// brackets.
BoxList TEquationFormatter::CallLayout(const std::string& name, int32_t nameStyle, BoxList args, bool functionName) {
  // A call without arguments still needs one box for the brackets to enclose and for the name to
  // be aligned with.
  if (!args) args = BoxList(NewTextBox("", Fonts.BaseSize, 0));
  if (name.empty()) return args;
  AddParentheses(args);
  TFormatBox* n = NewTextBox(name, Fonts.BaseSize, nameStyle);
  // The extra space after the name changes Width alone, so the right edge is worked out again
  // below before the arguments are moved to it.
  n->Width += 2 * UX();
  n->IsFunctionName = functionName ? 1 : 0;
  AlignCenterLines(args.first(), n);
  n->Rect.Left = ListRect(args).Left;
  n->Rect.Right = n->Rect.Left + n->Width;
  MoveListTo(args, n->Rect.Right);
  args.PushFront(n);
  AddGroupHead(args);
  return args;
}

void TEquationFormatter::BuildFunctionCall1(const std::string& name) {
  std::vector<BoxList> a;
  if (!PopArguments(1, a)) return;
  // GAMMA is drawn as the Symbol capital gamma.
  const bool gamma = name == "GAMMA";
  // The function-name flag is set here and for the fluid constants; the builders with two and
  // three arguments leave it at 0.
  Push(CallLayout(gamma ? "G" : name, gamma ? 5 : 1, JoinArguments(std::move(a), Separator()), true));
}

// With listSeparator false the two arguments are parted by a plain blank instead of the list
// separator.
void TEquationFormatter::BuildFunctionCall2(const std::string& name, bool listSeparator) {
  std::vector<BoxList> a;
  if (!PopArguments(2, a)) return;
  Push(CallLayout(name, 1, JoinArguments(std::move(a), listSeparator ? Separator() : " "), false));
}

void TEquationFormatter::BuildFunctionCall3(const std::string& name) {
  std::vector<BoxList> a;
  if (!PopArguments(3, a)) return;
  Push(CallLayout(name, 1, JoinArguments(std::move(a), Separator()), false));
}

// Puts one radical box in front of the radicand and shifts the radicand right to make room for the
// sign. The radical's rectangle is then widened to cover both, so later steps that measure the
// list see the whole root.
void TEquationFormatter::BuildSquareRoot() {
  if (Count() < 1) return RaiseError(3);
  BoxList x = Pop();
  ClearBreakMarks(x.first());
  TFormatBox* root = NewTextBox("", Fonts.BaseSize, 0);
  root->Kind = bkRadical;
  root->Rect = ListRect(x);
  root->Rect.Top -= 2 * UY();
  root->Rect.Bottom += UY();
  // The room for the sign grows with the height. With UX and UY at 1, a radicand from 10 to 30
  // gives a root from 8 to 31; half of 23 is 11, so the radicand moves right by 13. If it ran from
  // 0 to 50, the root becomes 63 wide.
  const int32_t d = (root->Rect.Bottom - root->Rect.Top) / 2 + 2 * UX();
  root->Width = d + GetWidth(x.first()) - ListRect(x).Left;
  ShiftH(x.first(), d);
  root->Rect = UnionRect(root->Rect, ListRect(x));
  x.PushFront(root);
  Push(std::move(x));
}

void TEquationFormatter::BuildAbs() {
  if (Count() < 1) return RaiseError(3);
  BoxList x = Pop();
  ClearBreakMarks(x.first());
  AddRightBar(x);
  AddLeftBar(x);
  AddGroupHead(x);
  Push(std::move(x));
}

// Folds the five arguments into one list by pushing them back one at a time and joining the top
// two entries with the separator operator. Each pass leaves a single entry, so after four passes
// the final Pop takes the complete argument list. The loop ends early once an error is set, and
// then no call is pushed.
void TEquationFormatter::BuildIfFunction() {
  std::vector<BoxList> a;
  if (!PopArguments(5, a)) return;
  Push(std::move(a[0]));
  for (size_t i = 1; i < a.size() && ErrorNumber == 0; ++i) {
    Push(std::move(a[i]));
    BuildBinaryOperator(btSeparator);
  }
  if (ErrorNumber == 0) Push(CallLayout("If ", 1, Pop(), false));
}

// Expects the sub-code at the bottom, then n arguments, then n on top. The argument count is known
// only from the stack, so it is read and checked before the rest is popped.
void TEquationFormatter::BuildListCall() {
  if (Count() < 1) return RaiseError(3);
  int64_t n = 0;
  BoxList count = Pop();
  // After n itself has been popped, the n arguments and the sub-code below them must still be
  // there, hence n + 1. A count of 0 passes and gives a call with empty brackets.
  if (!ReadInteger(count, n) || n < 0 || Count() < n + 1) return RaiseError(3);
  std::vector<BoxList> args;
  PopArguments(static_cast<int32_t>(n), args);
  BoxList sub = Pop();
  int64_t code = 0;
  static const std::array<const char*, 5> names{"", "Min", "Max", "Average", "Sum"};
  if (!ReadInteger(sub, code) || code < 1 || code > 4) return RaiseError(9);
  BoxList out = JoinCodedArguments(args, listCall_, 0);
  // The records are used up in the order of the calls. The step to the next one comes after the
  // codes have been used, since listCall_ itself is what JoinCodedArguments reads.
  if (listCall_) listCall_ = listCall_->Next.get();
  Push(CallLayout(names[static_cast<size_t>(code)], 1, std::move(out), false));
}

void TEquationFormatter::BuildUnitSystem() {
  if (Count() < 1) return RaiseError(3);
  BoxList k = Pop();
  int64_t n = 0;
  // An unreadable or unknown code isn't an error here; the call is shown with nothing between its
  // quotes.
  const char* word = ReadInteger(k, n) ? Member(kUnitWords, n) : "";
  Push(BoxList(NewTextBox(std::string("UnitSystem('") + word + "')", Fonts.BaseSize, 1)));
}

// Draws a property call as symbol(fluid, letter = value, ...). The stack holds the sub-code for
// the transport and saturation families, then the input values, then the fluid on top. The number
// of inputs and their letters come from the substance record, not from the stack.
void TEquationFormatter::BuildPropertyCall(int32_t opcode) {
  const TSubstance* s = property_;
  // The record is used up before any check can return, so this call's record is not taken by a
  // later call. Without a record the call is treated as having no inputs.
  if (property_) property_ = property_->Next();
  const int32_t inputs = s ? s->InputCount : 0;
  const bool withSub = opcode == opTransportFamily || opcode == opSaturationFamily;
  // One entry for the fluid, one for each input and one for a sub-code if the family has it: a
  // transport property with two inputs needs four.
  if (Count() < inputs + 1 + (withSub ? 1 : 0)) return RaiseError(3);
  BoxList fluid = Pop();
  std::vector<BoxList> values;
  PopArguments(inputs, values);
  std::string symbol;
  static const std::array<const char*, 7> simple{"T", "P", "h", "u", "s", "v", "x"};
  static const std::array<const char*, 5> moist{"WB", "DP", "w", "RH", "r"};
  // The tables are indexed by the distance from the first opcode of the range, so their order must
  // follow the opcode order.
  if (opcode >= opTemperature && opcode <= opQuality) symbol = simple[static_cast<size_t>(opcode - opTemperature)];
  else if (opcode >= opWetBulb && opcode <= opDensity) symbol = moist[static_cast<size_t>(opcode - opWetBulb)];
  if (withSub) {
    BoxList sub = Pop();
    int64_t code = 0;
    // An unreadable sub-code ends the formatting through stopped_ without an error number, while a
    // readable but unknown one raises error 9 below.
    if (!ReadInteger(sub, code)) {
      stopped_ = true;
      return;
    }
    symbol = opcode == opTransportFamily ? Member(kTransport, code) : (code == 1 ? "T_sat" : code == 2 ? "P_sat" : "");
    if (symbol.empty()) return RaiseError(9);
  }
  std::string fluidText = fluid.first() ? fluid.first()->Text : "";
  // Our compiler passes the fluid as a string constant: shown without quotes.
  if (fluidText.size() >= 2 && fluidText.front() == '\'' && fluidText.back() == '\'')
    fluidText = fluidText.substr(1, fluidText.size() - 2);
  // A fluid given as "0" has no name on the stack; it is looked up through the record's index into
  // FluidTable, and an index outside the table leaves the "0" as it is.
  if (fluidText == "0" && s && s->SubstanceIndex >= 0 && s->SubstanceIndex < static_cast<int32_t>(FluidTable.size()))
    fluidText = FluidTable[static_cast<size_t>(s->SubstanceIndex)].Name;
  fluid.reset();
  // The Greek rho, omega and beta.
  const bool greek = symbol == "r" || symbol == "w" || symbol == "b";
  TFormatBox* sym = NewTextBox(symbol, Fonts.BaseSize, greek ? 5 : 1);
  TFormatBox* fbox = NewTextBox(fluidText, Fonts.BaseSize, 0);
  fbox->Width += 2 * UX();
  // The fluid box is placed beyond the symbol at once. Brackets are added around the finished body
  // later, and the body is then moved to the symbol's right edge.
  fbox->Rect.Left = sym->Rect.Right + 2 * UX();
  fbox->Rect.Right = fbox->Rect.Left + fbox->Width;
  BoxList body(fbox);
  for (int32_t i = 0; i < inputs; ++i) {
    // The kind is read from the first three slots only, so a fourth or later input would be
    // labelled with the third one's letter.
    const int32_t kind = s ? s->InputKinds[static_cast<size_t>(std::min(i, 2))] : 0;
    TFormatBox* label = NewTextBox(Separator() + Member(kInputLetters, kind) + " =", Fonts.BaseSize, 0);
    const int32_t right = GetWidth(body.first());
    label->Rect.Left = right;
    label->Rect.Right = right + label->Width;
    AlignCenterLines(body.first(), label);
    BoxList& v = values[static_cast<size_t>(i)];
    // The label's box is only 3 units wider than its text: the value starts
    // at its right edge, not over its "=".
    MoveListTo(v, label->Rect.Right);
    AlignCenterLines(label, v.first());
    body.Append(BoxList(label));
    body.Append(std::move(v));
  }
  AddGroupHead(body);
  AddParentheses(body);
  AlignCenterLines(body.first(), sym);
  MoveListTo(body, sym->Rect.Right);
  body.PushFront(sym);
  AddGroupHead(body);
  Push(std::move(body));
}

// The sub-code lies below the fluid. The property record is stepped over although nothing is read
// from it, which keeps property_ in line with the calls that follow.
void TEquationFormatter::BuildFluidConstantCall() {
  if (Count() < 2) return RaiseError(3);
  BoxList fluid = Pop();
  BoxList sub = Pop();
  int64_t code = 0;
  if (property_) property_ = property_->Next();
  if (!ReadInteger(sub, code)) {
    stopped_ = true;
    return;
  }
  const std::string name = Member(kFluidConstants, code);
  if (name.empty()) return RaiseError(9);
  Push(CallLayout(name, 1, std::move(fluid), true));
}

// Sends an opcode to its builder. Consecutive opcodes are handled by range, those with a layout of
// their own by the switch, then the property functions. What remains are the families whose member
// is picked by a sub-code lying under the arguments; any other opcode raises error 9.
void TEquationFormatter::BuildFamily(int32_t op) {
  static const std::array<const char*, 6> elementary{"exp", "log", "ln", "sin", "cos", "tan"};
  static const std::array<const char*, 6> inverse{"arcsin", "arccos", "arctan", "sinh", "cosh", "tanh"};
  // The name is found by distance from the first opcode, so inserting an opcode inside either
  // range means changing the table with it.
  if (op >= opExp && op <= opTan) return BuildFunctionCall1(elementary[static_cast<size_t>(op - opExp)]);
  if (op >= opArcSin && op <= opTanh) return BuildFunctionCall1(inverse[static_cast<size_t>(op - opArcSin)]);
  switch (op) {
    case opSqrt: return BuildSquareRoot();
    case opAbs: return BuildAbs();
    case opIf: return BuildIfFunction();
    case opListFunction: return BuildListCall();
    case opUnitSystem: return BuildUnitSystem();
    case opConstantFamily: return BuildFluidConstantCall();
    case opUserFunction: return BuildUserRoutineCall();
    case opIntegral: return BuildIntegral();
    case opModuleName: return BuildModuleCall(false);
    case opErrorWarning: return BuildErrorCall();
    case opTableValue: return BuildTableValue();
    case opPolarToRect: return BuildPolarForm();
    case opConvert: return BuildConvert();
    case opArrayElement: return BuildArrayElement();
    case opLookup: case opLookupCol: case opLookupRow: return BuildLookupCall(op);
    case opInterpolate: return BuildInterpolateCall();
    case opInterpolate2D: return BuildInterpolate2DCall();
    case opTableSum: return BuildTableSum();
    case opExternalProcedure: return BuildExternalProcedureCall();
    case opExternalFunction: return BuildExternalFunctionCall();
    default: break;
  }
  if ((op >= opTemperature && op <= opSaturationFamily) || (op >= opWetBulb && op <= opDensity))
    return BuildPropertyCall(op);
  int32_t args = 0;
  if (op == opBessel || op == opComplexPart || op == opOneArgFamily) args = 1;
  else if (op == opTwoArgFamily) args = 2;
  else if (op == opThreeArgFamily) args = 3;
  if (args == 0) {
    // A call this formatter has no display for.
    RaiseError(9);
    return;
  }
  // The extra entry is the sub-code. It is checked together with the arguments, so that nothing is
  // popped from a stack that is too short.
  if (Count() < args + 1) return RaiseError(3);
  std::vector<BoxList> a;
  PopArguments(args, a);
  BoxList sub = Pop();
  int64_t code = 0;
  if (!ReadInteger(sub, code)) {
    if (op == opBessel || op == opComplexPart) {
      stopped_ = true;
      return;
    }
    return RaiseError(9);
  }
  std::string name;
  switch (op) {
    case opBessel: name = Member(kBessel, code); break;
    case opComplexPart: name = Member(kComplex, code); break;
    case opOneArgFamily: name = Member(kOneArg, code); break;
    case opTwoArgFamily: {
      static const std::array<const char*, 6> two{"", "CONCAT$", "STRINGPOS", "INTEGRALVALUE", "MOD", "UncertaintyOf"};
      name = Member(two, code);
      // Member 5 is compiled with two arguments but shown with the first alone. Dropping the
      // second makes the size 1, so the call goes to BuildFunctionCall1 below.
      if (code == 5) a.pop_back();
      break;
    }
    default: {
      static const std::array<const char*, 4> three{"", "COPY$", "ConvertTemp", "RANDOM"};
      name = Member(three, code);
      // A third argument of 99999 in RANDOM is shown as the word Seed; any other text is left as
      // written.
      if (code == 3 && a[2].first() && a[2].first()->Text == "99999") {
        a[2] = BoxList(NewTextBox("Seed", Fonts.BaseSize, 0));
      }
      break;
    }
  }
  if (name.empty()) return RaiseError(9);
  // The builders called below pop their own arguments, so these are put back in their original
  // order first.
  for (BoxList& x : a) Push(std::move(x));
  if (a.size() == 1) BuildFunctionCall1(name);
  else if (a.size() == 2) BuildFunctionCall2(name, true);
  else BuildFunctionCall3(name);
}

// Replaces a column given as a number by its name, directly in the top stack entry, and then draws
// an ordinary call with three arguments. A column made of several boxes, or a number not above
// kColumnNameOffset, is shown as it stands.
void TEquationFormatter::BuildTableValue() {
  if (Count() < 3) return RaiseError(3);
  BoxList& column = Top();
  int64_t n = 0;
  if (column.first() && !column.first()->Next && ReadInteger(column, n) && n > kColumnNameOffset) {
    std::string text;
    const int32_t saved = ErrorNumber;
    // The two offsets divide the numbers into ranges. Above the higher one the rest is an index
    // into the program unit's variables, counted from 1; between the two it is a StringValues
    // index. The higher range has to be tested first, as its numbers also exceed the lower offset.
    if (n > kTableNameVariableOffset) {
      const int32_t v = static_cast<int32_t>(n - kTableNameVariableOffset);
      text = CurrentProgramUnit && v >= 1 && v <= static_cast<int32_t>(CurrentProgramUnit->Variables.size())
                 ? CurrentProgramUnit->Var(v).Name
                 : "??";
    } else {
      text = GetStringValue(static_cast<int32_t>(n - kColumnNameOffset));
    }
    // An error set while fetching the text is dropped, so that a name that can't be found does not
    // end the formatting of the equation.
    ErrorNumber = saved;
    if (Preferences.DisplaySubscripts)
      for (char& c : text) {
        // Brackets become the subscript marks: '_' opens a subscript and character 160 closes it,
        // so T[3] is stored as T_3 followed by that character.
        if (c == '[') c = '_';
        else if (c == ']') c = static_cast<char>(160);
      }
    column = BoxList(NewTextBox("'" + text + "'", Fonts.BaseSize, 0));
  }
  BuildFunctionCall3("TableValue");
}

// Draws a unit conversion in one of two ways. If both units are text references, the value is
// multiplied by the target unit over the source unit, all in brackets. Otherwise it is shown as
// Convert(from, to), and the value in a[0] is not drawn.
void TEquationFormatter::BuildConvert() {
  std::vector<BoxList> a;
  if (!PopArguments(3, a)) return;
  // A unit argument written as a text is its StringValues index + 20000.
  auto reference = [&](const BoxList& l, std::string& text) {
    int64_t n = 0;
    // Numbers below the offset are not references, so such an argument is shown as it is. With the
    // offset of 20000, a value of 20003 fetches entry 3.
    if (!ReadInteger(l, n) || n < kUnitTextOffset) return false;
    const int32_t saved = ErrorNumber;
    text = GetStringValue(static_cast<int32_t>(n - kUnitTextOffset));
    ErrorNumber = saved;
    return true;
  };
  std::string from, to;
  const bool fromText = reference(a[1], from);
  const bool toText = reference(a[2], to);
  if (fromText && toText) {
    FormatUnitsText(to, kBoxTextLength);
    // An empty source unit counts as 1, and a source of 1 gets no fraction: the value is
    // multiplied by the target unit alone.
    if (from.empty()) from = "1";
    Push(std::move(a[0]));
    Push(BoxList(NewTextBox(to, Fonts.BaseSize, 0)));
    if (from != "1") {
      Push(BoxList(NewTextBox(from, Fonts.BaseSize, 0)));
      BuildFraction();
    }
    BuildBinaryOperator(btTimes);
    if (ErrorNumber != 0) return;
    BoxList product = Pop();
    // LineBracket is shared state. It is switched on for this one pair of brackets and must be off
    // again before other brackets are built.
    LineBracket = true;
    AddParentheses(product);
    LineBracket = false;
    Push(std::move(product));
    return;
  }
  if (fromText) a[1] = BoxList(NewTextBox("'" + from + "'", Fonts.BaseSize, 0));
  if (toText) a[2] = BoxList(NewTextBox("'" + to + "'", Fonts.BaseSize, 0));
  Push(std::move(a[1]));
  Push(std::move(a[2]));
  BuildFunctionCall2("Convert", true);
}

// Joins magnitude and angle with the angle sign between them, with no function name or brackets.
// Just sub-code 1 has this form; another readable code raises error 9, and an unreadable one stops
// the formatting.
void TEquationFormatter::BuildPolarForm() {
  std::vector<BoxList> a;
  if (!PopArguments(3, a)) return;
  int64_t code = 0;
  if (!ReadInteger(a[0], code)) {
    stopped_ = true;
    return;
  }
  if (code != 1) return RaiseError(9);
  TFormatBox* angle = NewTextBox(std::string(" ") + static_cast<char>(208) + " ", Fonts.BaseSize, 5);
  SetLeft(angle, ListRect(a[1]).Right);
  AlignCenterLines(a[1].first(), angle);
  MoveListTo(a[2], angle->Rect.Right);
  AlignCenterLines(angle, a[2].first());
  a[1].Append(BoxList(angle));
  a[1].Append(std::move(a[2]));
  AddGroupHead(a[1]);
  Push(std::move(a[1]));
}

// Draws an element as a name with lowered indexes. From the bottom the stack holds the sub-code,
// the name, the indexes and a count that includes the name, so a count of 3 means two indexes and
// five entries in all.
void TEquationFormatter::BuildArrayElement() {
  if (Count() < 1) return RaiseError(3);
  int64_t n = 0;
  if (!ReadInteger(Top(), n) || n < 2 || Count() < n + 2) return RaiseError(3);
  Pop();
  std::vector<BoxList> indexes;
  PopArguments(static_cast<int32_t>(n - 1), indexes);
  BoxList name = Pop();
  BoxList sub = Pop();
  int64_t code = 0;
  if (!ReadInteger(sub, code) || code != 1) return RaiseError(9);
  BoxList joined;
  for (BoxList& index : indexes) {
    if (!joined) {
      joined = std::move(index);
      continue;
    }
    TFormatBox* sep = NewTextBox(std::string(1, ArgumentSeparator), Fonts.BaseSize, 0);
    SetLeft(sep, ListRect(joined).Right);
    AlignCenterLines(joined.first(), sep);
    MoveListTo(index, sep->Rect.Right);
    AlignCenterLines(joined.first(), index.first());
    joined.Append(BoxList(sep));
    joined.Append(std::move(index));
    AddGroupHead(joined);
  }
  // Boxes with a font size of -1 carry no text of their own to show; they are passed over to reach
  // the box with the name, whose quotes are then removed.
  TFormatBox* head = name.first();
  while (head && head->FontSize == -1 && head->Next) head = head->Next;
  std::string& text = head->Text;
  if (!text.empty() && text.front() == '\'') text.erase(0, 1);
  if (!text.empty() && text.back() == '\'') text.pop_back();
  head->Rect.Right = head->Rect.Left + head->Width;
  AlignCenterLines(joined.first(), head);
  for (TFormatBox* b = joined.first(); b; b = b->Next) {
    // Turns the joined indexes into a subscript: the font is 2 smaller, the top is lowered by half
    // the name's font size and the bottom is set to the name's bottom. For a name at 12 the
    // indexes are drawn at 10, with the top 6 units lower. Boxes without a font are moved too but
    // keep their size mark.
    if (b->FontSize > 0) b->FontSize = head->FontSize - 2;
    b->Rect.Top += head->FontSize / 2 * UY();
    b->Rect.Bottom = head->Rect.Bottom;
  }
  MoveListTo(joined, head->Rect.Right - 2 * UX());
  head->Rect = UnionRect(head->Rect, joined.first()->Rect);
  name.Append(std::move(joined));
  Push(std::move(name));
}

// This builder reads the stack by position from the bottom instead of popping. It replaces the
// whole stack with one finished Call statement.
void TEquationFormatter::BuildErrorCall() {
  // From the bottom: the routine's name, the sub-code, the message and a value.
  if (Count() < 3) return RaiseError(3);
  std::string name = stack_[0].first() ? stack_[0].first()->Text : "";
  for (TFormatBox* b = stack_[0].first(); b; b = b->Next)
    if (b->FontSize > 0 && !b->Text.empty()) {
      name = b->Text;
      break;
    }
  std::string message = stack_[2].last() ? stack_[2].last()->Text : "";
  int64_t n = 0;
  if (ReadInteger(stack_[2], n)) {
    // A message number below 1 means no text and is shown as an empty pair of quotes. A message
    // that isn't a number is kept as the text already in the box.
    if (n < 1) {
      message = "''";
    } else {
      const int32_t saved = ErrorNumber;
      std::string text = GetStringValue(static_cast<int32_t>(n));
      ErrorNumber = saved;
      // Long messages are cut to 26 characters and two dots, so that the quoted text stays short
      // enough for a box.
      if (text.size() > kBoxTextLength) text = text.substr(0, 26) + "..";
      message = "'" + text + "'";
    }
  }
  std::vector<BoxList> args;
  args.push_back(BoxList(NewTextBox(message, Fonts.BaseSize, 0)));
  if (Count() >= 4) args.push_back(std::move(stack_[3]));
  // The optional value has been moved into args and the name and message copied by now; clearing
  // the stack any earlier would lose them.
  stack_.clear();
  finished_ = true;
  Push(CallLayout("Call " + name, 1, JoinArguments(std::move(args), Separator()), false));
}

std::string EquationLeftSide(const std::string& text) {
  std::string t = text.substr(0, std::min<size_t>(text.size(), kBoxTextLength));
  while (t.size() > 1 && t[0] == '~') t.erase(0, 1);
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return "????";
  t.resize(eq);
  if (t.size() > 1 && t.back() == ':') t.pop_back();  // " := " inside a routine
  if (Preferences.DisplaySubscripts)
    for (char& c : t) {
      if (c == '[') c = '_';
      else if (c == ']') c = '\x0b';
    }
  return t;
}

// Finds the call-site record for a routine and moves routineCall_ past it. If the current record
// has the right name, it is used without a search, which keeps repeated calls of one routine in
// step; otherwise the equation's list is searched from its start. Names are compared without
// regard to case. The result can be null, and callers test for that.
const TArgListRec* TEquationFormatter::RoutineList(const std::string& name) {
  const TArgListRec* used = routineCall_;
  const TArgListRec* found = nullptr;
  if (used && UpperCase(used->Name) == UpperCase(name)) {
    found = used;
  } else {
    for (const TArgListRec* l = eq_->Side().CallList.get(); l; l = l->Next.get())
      if (UpperCase(l->Name) == UpperCase(name)) {
        found = l;
        break;
      }
    if (found) used = found;
  }
  routineCall_ = found ? found->Next.get() : nullptr;
  return used;
}

// Draws name(inputs : outputs) from the top inputs + outputs entries of the stack. A negative
// output count marks a module call, whose bottom stack entry is kept; the size of the number is
// the count in either case, limited to kOutputNameSlots. With outputs the result is a whole Call
// statement, without them it is an ordinary operand.
void TEquationFormatter::BuildRoutineCall(const std::string& name, const std::string& prefix, int32_t inputs,
                                          bool colon, int32_t outputs, const TArgListRec* list) {
  const bool module = outputs < 0;
  const int32_t nOut = std::min(std::abs(outputs), kOutputNameSlots);
  if (inputs < 0 || Count() < inputs + nOut) return RaiseError(3);
  std::vector<BoxList> args;
  PopArguments(inputs + nOut, args);
  // Output j's code follows the inputs and the output-index word of a procedure.
  auto codeOf = [&](int32_t i, int32_t& c) {
    if (!list) return false;
    // Example: with two inputs, no shift and an offset of 1, the inputs read words 0 and 1 and the
    // first output reads word 3, passing over word 2. A shift of 1 moves all of these one word
    // further.
    const int32_t at = codeShift_ + (i < inputs ? i : i + outputCodeOffset_);
    if (at >= static_cast<int32_t>(list->Words.size())) return false;
    c = list->Words[static_cast<size_t>(at)];
    return true;
  };
  TFormatBox* nameBox = NewTextBox(name, Fonts.BaseSize, 1);
  BoxList names(nameBox);
  BoxList out;
  bool hadWidth = false;
  int32_t right = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(args.size()); ++i) {
    BoxList& a = args[static_cast<size_t>(i)];
    int32_t c = 0;
    const bool hasCode = codeOf(i, c);
    if (hasCode)
      for (TFormatBox* b = a.first(); b; b = b->Next)
        if (b->FontSize > 0) FixArrayDotDot(b, c);
    if (i == 0 && !prefix.empty()) {
      TFormatBox* p = NewTextBox("'" + prefix + "'" + Separator(), Fonts.BaseSize, 0);
      ShiftH(a.first(), p->Width + UX());
      out = BoxList(p);
    }
    if (!out) {
      out = std::move(a);
    } else {
      std::string sepText = Separator();
      bool wide = false;
      // The colon replaces the separator in front of the first output, which is the entry right
      // after the last input.
      if (colon && i == inputs && nOut > 0) {
        sepText = " :";
        wide = true;
      } else if (list && (!hasCode || c < 0)) {
        // As in JoinCodedArguments, a negative or missing code means that the entry gets no
        // separator in front of it. This applies only if there is a record.
        sepText.clear();
      }
      TFormatBox* sep = NewTextBox(sepText, Fonts.BaseSize, 0);
      if (wide) {
        sep->Width = MeasureBoxText(" : ", 0);
      } else if (sepText.empty()) {
        sep->Width = 0;
      }
      sep->Kind = bkBreak;
      // Starts from the right edge remembered after the last entry that gave the list some width,
      // plus a small gap, so that blank entries do not push the next one away.
      const int32_t start = (hadWidth ? right : GetWidth(out.first())) + UX();
      SetLeft(sep, start);
      AlignCenterLines(out.first(), sep);
      // An entry whose right edge isn't beyond its left has nothing to show. If its separator is
      // blank as well, it is put on the separator's own position and no gap is added.
      const bool empty = GetWidth(a.first()) <= ListRect(a).Left;
      if (empty && sepText.empty()) {
        MoveListTo(a, sep->Rect.Left);
      } else {
        MoveListTo(a, sep->Rect.Right + UX());
      }
      AlignCenterLines(sep, a.first());
      out.Append(BoxList(sep));
      out.Append(std::move(a));
      AddGroupHead(out);
    }
    if (GetWidth(out.first()) > 0) {
      hadWidth = true;
      right = ListRect(out).Right;
    }
  }
  if (!out) out = BoxList(NewTextBox("", Fonts.BaseSize, 0));
  AddGroupHead(out);
  if (nOut > 0) {
    TFormatBox* call = NewTextBox("Call  ", Fonts.BaseSize, 0);
    ShiftH(nameBox, call->Width);
    names.PushFront(call);
    // For a procedure the bottom entry is the left side of the statement. The same name is already
    // among the outputs inside the brackets, so it is removed. A module call has no such entry to
    // remove.
    if (!module && Count() > 0) stack_.erase(stack_.begin());
    finished_ = true;
  }
  AddParentheses(out);
  const int32_t nameRight = GetWidth(names.first()) + 3;
  AlignCenterLines(out.first(), names.first());
  MoveListTo(out, nameRight);
  names.Append(std::move(out));
  AddGroupHead(names);
  Push(std::move(names));
}

// Handles both functions and procedures. A procedure with several outputs is compiled as one
// statement for each output: every statement records its left side in OutputNames, and the one for
// the last output draws the call with all of them. With three outputs, the first two statements
// store a name and stop, and the third is shown.
void TEquationFormatter::BuildUserRoutineCall() {
  if (Count() < 1) return RaiseError(3);
  int64_t slot = 0;
  if (!ReadInteger(Pop(), slot)) return RaiseError(9);
  TFuncProcRec* routine = FuncProcAt(static_cast<int32_t>(slot));
  const std::string name = routine ? routine->Name : "????";
  const TArgListRec* list = RoutineList(name);
  const int32_t nOut = list ? list->OutputCount : 0;
  if (nOut <= 0) {
    // The record's input count is limited to what is on the stack; without a record the routine's
    // own parameter count is used, or 0 for an unknown routine.
    const int32_t inputs = list ? std::min(list->InputCount, Count()) : (routine ? routine->ParameterCount : 0);
    return BuildRoutineCall(name, "", inputs, false, 0, list);
  }
  if (Count() < 1) return RaiseError(3);
  int64_t q = 0;
  if (!ReadInteger(Pop(), q)) return RaiseError(9);
  const std::string left = EquationLeftSide(eq_->Text);
  // Outputs beyond the last slot share that slot, and its name becomes "..." to show that more
  // follow. An index below 1 stores nothing.
  const int32_t slotQ = q > kOutputNameSlots ? kOutputNameSlots : static_cast<int32_t>(q);
  if (slotQ >= 1) OutputNames[static_cast<size_t>(slotQ)] = q > kOutputNameSlots ? "..." : left;
  if (q < nOut) {
    // An earlier output of the call: shown with the last one.
    stack_.clear();
    stopped_ = true;
    return;
  }
  // The record counts the output-index word as an input, hence InputCount - 1. One stack entry,
  // the left side at the bottom, isn't an input either and is left for BuildRoutineCall to remove.
  const int32_t inputs = std::max(0, std::min(list->InputCount - 1, Count() - 1));
  const int32_t shownOutputs = std::min(nOut, kOutputNameSlots);
  for (int32_t j = 1; j <= shownOutputs; ++j) {
    std::string n = OutputNames[static_cast<size_t>(j)];
    bool greek = false;
    // FormatVarName changes the text in place and reports whether it needs the Greek style;
    // working on a copy keeps the stored name unchanged for the next use.
    FormatVarName(n, kBoxTextLength, greek);
    if (!Push(BoxList(NewTextBox(n, Fonts.BaseSize, greek ? 5 : 0)))) return;
  }
  // The output-index word stands between the inputs' codes and the outputs'.
  outputCodeOffset_ = 1;
  BuildRoutineCall(name, "", inputs, true, shownOutputs, list);
  // The offset is a member that other routine calls read as well, so it must return to 0;
  // otherwise their output codes would be taken one word too far.
  outputCodeOffset_ = 0;
}

// Draws a module call in one of two settings. At the end of a list, inputs and outputs are already
// on the stack and the count is passed as negative. Otherwise there is one statement for each
// output: the left sides gather in CollectedOutputs until the last statement pushes them all and
// draws the call.
void TEquationFormatter::BuildModuleCall(bool atListEnd) {
  TProgramUnitRec* unit = ProgramUnitAt(std::abs(eq_->CalledUnitIndex));
  if (!unit) return RaiseError(9);
  const int32_t inputs = unit->InputCount;
  const int32_t outputs = unit->OutputCount;
  const bool colon = unit->HeaderColon != 0;
  const TArgListRec* list = RoutineList(unit->Name);
  if (atListEnd) return BuildRoutineCall(unit->Name, "", inputs, colon, -outputs, list);
  // One statement per output: the last shows the call with every output.
  if (Count() < 1) return RaiseError(3);
  int64_t q = 0;
  if (!ReadInteger(Pop(), q)) return RaiseError(9);
  // Output 1 starts a new call, so names left from an earlier call are dropped before this one is
  // collected.
  if (q == 1) CollectedOutputs.reset();
  CollectOutput(CollectedOutputs);
  if (q < outputs) {
    stack_.clear();
    stopped_ = true;
    return;
  }
  const int32_t shown = PushCollected(CollectedOutputs);
  if (shown < 0) return;
  // The names just pushed and the left side at the bottom are not inputs, so both are taken off
  // the count before it limits the inputs.
  BuildRoutineCall(unit->Name, "", std::min(inputs, std::max(0, Count() - shown - 1)), colon, shown, list);
}

}  // namespace ombrel

namespace ombrel {

namespace {

constexpr char kSubscriptEnd = static_cast<char>(11);
constexpr char kHardSpace = static_cast<char>(160);

// Characters that end a subscript in the upper limit of a sum. Character 150 is the minus sign
// that SumTokens writes in place of '-'.
bool IsSumOperator(char c) {
  return c == '+' || c == '-' || c == '/' || c == '*' || c == ')' || c == '(' || c == '[' || c == ']' ||
         c == static_cast<char>(150);
}

}  // namespace

// Measures a token the way it is drawn, with subscripts in a smaller font. For "x_1" this is x at
// the base size, 1 for the start of the subscript, and "1" at two sizes less. A nested opening
// counts as the width of a comma, and a closing mark adds 1. The font is set again for each
// character because the level can change between them.
int32_t TEquationFormatter::MeasureSumToken(const std::string& token) {
  // Without subscripts the token is drawn as it stands.
  if (!Preferences.DisplaySubscripts) {
    Fonts.TextSizeStyle(Fonts.BaseSize, 0);
    return Fonts.StringWidth(token);
  }
  int32_t w = 0;
  int32_t level = 0;
  for (char c : token) {
    if (c == '_' || c == '[') {
      w += level > 0 ? Fonts.StringWidth(",") : 1;
      ++level;
    } else if (c == ']' || c == kHardSpace) {
      if (level > 0) --level;
      w += 1;
    } else {
      Fonts.TextSizeStyle(level > 0 ? Fonts.BaseSize - 2 : Fonts.BaseSize, 0);
      w += Fonts.StringWidth(std::string(1, c));
    }
  }
  return w;
}

// The summand text as boxes, token by token.
BoxList TEquationFormatter::SumTokens(const std::string& expression) {
  std::string t;
  for (char c : expression) {
    if (c == ' ') continue;
    // Character 192 becomes the minus character but, unlike '-', gets no blanks around it, so it
    // stays attached to what follows.
    if (c == static_cast<char>(192)) c = static_cast<char>(150);
    switch (c) {
      case '+': t += " + "; break;
      case '-': t += std::string(" ") + static_cast<char>(150) + " "; break;
      case '/': t += " / "; break;
      case '*': t += " "; break;
      case '(': t += "( "; break;
      case ')': t += " )"; break;
      default: t += c;
    }
  }
  BoxList out;
  int32_t x = 0;
  // Puts a box at the running position x with a small gap, except before the first one. The width
  // must be final before this is called, since x moves on to the box's right edge.
  auto place = [&](TFormatBox* b) {
    SetLeft(b, x + (out ? UX() : 0));
    x = b->Rect.Right;
    if (!out) out = BoxList(b);
    else out.Append(BoxList(b));
  };
  size_t i = 0;
  bool exponentNext = false;
  // Without subscripts an array element keeps its brackets, as written.
  const bool lowered = Preferences.DisplaySubscripts != 0;
  const char indexOpen = lowered ? '_' : '[';
  const char indexClose = lowered ? kHardSpace : ']';
  while (i < t.size()) {
    if (exponentNext) {
      exponentNext = false;
      // The exponent runs up to an operator, blank or separator outside brackets, or to a closing
      // bracket that was not opened inside it. In "x^2 + y" it is "2"; in "x^(a+b)" the whole
      // bracket is taken, blanks included.
      size_t j = i;
      int32_t depth = 0;
      for (; j < t.size(); ++j) {
        const char c = t[j];
        if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') {
          if (depth == 0) break;
          --depth;
        } else if (depth == 0 && (c == ArgumentSeparator || c == ' ' || c == '"' || c == '*' || c == '+' ||
                                  c == '-' || c == '/' || c == '=' || c == '^' || c == '{' ||
                                  c == static_cast<char>(150) || c == static_cast<char>(192)))
          break;
      }
      TFormatBox* e = NewTextBox(t.substr(i, std::min<size_t>(j - i, kBoxTextLength)), Fonts.BaseSize - 3, 0);
      e->OpTag = btExponentFirst;
      e->Width += UX();
      place(e);
      ShiftV(e, -(Fonts.LineHeight / 4));
      // An empty box of no width marks the end of the exponent. Together with the tag on the first
      // box it encloses the raised part.
      TFormatBox* end = NewTextBox("", Fonts.BaseSize, 0);
      end->Width = 0;
      end->OpTag = btExponentLast;
      SetLeft(end, x);
      out.Append(BoxList(end));
      i = j;
      continue;
    }
    std::string token;
    bool opChar = false;
    int32_t bracket = 0;
    for (; i < t.size() && token.size() < kBoxTextLength; ++i) {
      const char c = t[i];
      // Inside an index neither blanks nor operators end the token: blanks are dropped and
      // operators are noted in opChar. So "x[i+1]", spaced out to "x[i + 1]" above, comes back as
      // one box with HasOperatorChar set.
      if (bracket > 0) {
        if (c == ']') {
          token += indexClose;
          --bracket;
        } else if (c == '[') {
          token += indexOpen;
          ++bracket;
        } else if (c != ' ') {
          if (c == '*' || c == '+' || c == '-' || c == '/' || c == static_cast<char>(192) ||
              c == static_cast<char>(150))
            opChar = true;
          token += c;
        }
        continue;
      }
      if (c == '[') {
        token += indexOpen;
        ++bracket;
        continue;
      }
      if (c == '^') {
        exponentNext = true;
        ++i;
        break;
      }
      token += c;
      // The character that ends a token belongs to it, so "a b" gives "a " and "b". As '/' ends a
      // token too, the blank after it becomes a token by itself, which is marked as a break below.
      if (c == '\t' || c == ' ' || c == '/' || c == '=' || c == static_cast<char>(192)) {
        ++i;
        break;
      }
    }
    if (token.empty()) continue;
    bool greek = false;
    std::string shown = token;
    if (shown != " ") FormatVarName(shown, kBoxTextLength, greek);
    TFormatBox* b = NewTextBox(shown, Fonts.BaseSize, greek ? 5 : 0);
    if (token == " ") b->Kind = bkBreak;
    b->HasOperatorChar = opChar ? 1 : 0;
    // The token's own measure replaces the width from NewTextBox, and this must happen before
    // place() reads it.
    b->Width = MeasureSumToken(shown);
    place(b);
  }
  if (!out) out = BoxList(NewTextBox("", Fonts.BaseSize, 0));
  AddGroupHead(out);
  return out;
}

// Draws an indexed sum or product from its record, which holds the index name, the limits and the
// summand as text. The compiled code contains the expanded terms, and these are passed over
// without being drawn.
void TEquationFormatter::BuildSumProduct(int32_t opcode) {
  const TIndexFormRec* rec = sumRecord_;
  if (sumRecord_) sumRecord_ = sumRecord_->Next.get();
  // The expanded terms are not shown: skip to the two end words.
  const auto& code = eq_->Code;
  while (ci_ < code.size()) {
    const int32_t w = code[ci_++];
    // The counters of constants and strings must move on with the skipped words, or the operands
    // after the sum would be matched with the wrong values. The word behind an operand word is
    // skipped as well, so it can't be mistaken for an end word.
    if (w == tgConstant) ++constIndex_;
    else if (w == tgStringConstant) ++stringIndex_;
    else if (TakesOperandWord(w)) ++ci_;
    else if (w == opIndexEnd && ci_ < code.size() && code[ci_] == opIndexEnd) {
      ++ci_;
      break;
    }
  }
  // The test comes after the skipping, so ci_ is already past the expanded terms even if there is
  // no record.
  if (!rec) return RaiseError(9);
  TFormatBox* lower = NewTextBox(rec->IndexName + "=" + rec->LowerText, Fonts.BaseSize - 3, 0);
  TFormatBox* upper = NewTextBox(rec->UpperText, Fonts.BaseSize - 3, 0);
  const size_t u = upper->Text.find('_');
  if (u != std::string::npos) {
    for (size_t j = u + 1; j < upper->Text.size(); ++j)
      if (IsSumOperator(upper->Text[j])) {
        // Closes the subscript before the first operator, so that the rest of the limit is not
        // drawn as part of it: in "n_1+2" the mark goes between "1" and "+".
        upper->Text.insert(j, 1, kSubscriptEnd);
        break;
      }
    upper->Text = upper->Text.substr(0, kBoxTextLength);
  }
  BoxList summand = SumTokens(rec->Expression);
  AddParentheses(summand);
  // The summand takes the line of the operand before it, and the sign and its limits are then
  // placed around that.
  if (Count() > 0) AlignCenterLines(Top().first(), summand.first());
  const bool sum = opcode == opIndexSumStart;
  TFormatBox* sign = NewTextBox(sum ? "S" : "P", 24, 5);
  sign->Kind = sum ? bkSumSign : bkProductSign;
  if (!sum) sign->Width += 2 * UX();
  // The sign is made at least as wide as the lower limit, so that the limit does not run into the
  // summand.
  sign->Width = std::max(sign->Width, lower->Width) + 3 * UX();
  sign->Rect.Right = sign->Rect.Left + sign->Width;
  // Centres a limit on the sign and gives it a new bottom edge while keeping its height. The top
  // is moved first because it needs the old bottom: a box from 10 to 22 that is sent to 40 becomes
  // 28 to 40. It serves the upper limit too.
  auto below = [&](TFormatBox* b, int32_t bottom) {
    SetLeft(b, sign->Rect.Left + (sign->Width - b->Width) / 2 - 2 * UX());
    b->Rect.Top += bottom - b->Rect.Bottom;
    b->Rect.Bottom = bottom;
  };
  below(lower, sign->Rect.Bottom + 8 * UY());
  below(upper, sign->Rect.Top + 4 * UY());
  MoveListTo(summand, sign->Rect.Right + 4 * UX());
  BoxList l(sign);
  l.Append(BoxList(lower));
  l.Append(BoxList(upper));
  l.Append(std::move(summand));
  AddGroupHead(l);
  Push(std::move(l));
}

// Draws an integral with or without limits. Which form it is follows from where the term number
// lies, on top of the stack or three entries below. The term must also be in the equation's list;
// otherwise error 331 is raised before anything is popped.
void TEquationFormatter::BuildIntegral() {
  constexpr int64_t kFirstTerm = 88881, kLastTerm = 88889;
  auto isTerm = [&](int32_t fromTop, int64_t& n) {
    return Count() > fromTop && ReadInteger(Top(fromTop), n) && n >= kFirstTerm && n <= kLastTerm;
  };
  int64_t term = 0;
  // Our compiler leaves (s, integrand, variable, term) or, with limits,
  // (s, integrand, variable, term, lower, upper, step).
  const bool limits = !isTerm(0, term);
  if (limits && !isTerm(3, term)) return RaiseError(331);
  const TIntegralTerm* found = nullptr;
  const TIntegralTerm* last = nullptr;
  // The loop runs to the end even after a match, because the last term is needed as well to decide
  // about InlineDivision.
  for (const TIntegralTerm* t = eq_->Side().IntegralTerms.get(); t; t = t->Next.get()) {
    if (t->TermNumber == term) found = t;
    last = t;
  }
  if (!found) return RaiseError(331);
  if (Count() < (limits ? 7 : 4)) return RaiseError(3);
  BoxList up, low;
  if (limits) {
    // The step lies on top and is not shown; then come the upper and the lower limit.
    Pop();
    up = Pop();
    low = Pop();
  }
  Pop();  // the term number
  BoxList variable = Pop();
  BoxList integrand = Pop();
  Pop();  // the sub-code; the integral takes its place
  int64_t v = 0;
  std::string name = "??";
  if (ReadInteger(variable, v) && CurrentProgramUnit && v >= 1 && v <= static_cast<int64_t>(CurrentProgramUnit->Variables.size()))
    name = CurrentProgramUnit->Var(static_cast<int32_t>(v)).Name;
  auto shrinkLimit = [&](BoxList& l) {
    const int32_t left = ListRect(l).Left;
    for (TFormatBox* b = l.first(); b; b = b->Next) {
      b->FontSize -= 4;
      // Sideways positions shrink to 0.7 of their distance from the limit's left edge, to go with
      // the smaller font: with the edge at 100, a box from 120 to 140 becomes 114 to 128.
      b->Rect.Left = left + static_cast<int32_t>(std::lround((b->Rect.Left - left) * 0.7));
      b->Rect.Right = left + static_cast<int32_t>(std::lround((b->Rect.Right - left) * 0.7));
    }
  };
  if (limits) {
    shrinkLimit(up);
    shrinkLimit(low);
  }
  AddParentheses(integrand);
  bool greek = false;
  FormatVarName(name, kBoxTextLength, greek);
  TFormatBox* blank = NewTextBox(" ", Fonts.BaseSize, 0);
  SetLeft(blank, ListRect(integrand).Right);
  TFormatBox* d = NewTextBox("d", Fonts.BaseSize, 0);
  SetLeft(d, blank->Rect.Right);
  TFormatBox* var = NewTextBox(name, Fonts.BaseSize, greek ? 5 : 0);
  SetLeft(var, d->Rect.Right + UX());
  for (TFormatBox* b : {blank, d, var}) {
    AlignCenterLines(integrand.first(), b);
    integrand.Append(BoxList(b));
  }
  AddGroupHead(integrand);
  // The size of the sign follows the height of the integrand, but is at least two above the base
  // size. With UY at 1, a height of 30 gives 60 / 3 + 12 = 32.
  const int32_t f = std::max(GetHeight(integrand.first()) * 2 / UY() / 3 + 12, Fonts.BaseSize + 2);
  TFormatBox* sign = NewTextBox("", Fonts.BaseSize, 0);
  // The measuring font must be set before the width and height are taken below, as NewTextBox has
  // worked with the base size.
  Fonts.TextSizeStyle(f, 5);
  sign->FontSize = f;
  sign->Style = 5;
  sign->Kind = bkIntegralSign;
  const std::string integralChar(1, static_cast<char>(186));
  sign->Width = Fonts.StringWidth(integralChar) / 4 + 4 * UX();
  sign->Height = Fonts.GetFontHeight(integralChar);
  sign->Rect.Bottom = sign->Rect.Top + sign->Height * 3 / 4;
  AlignCenterLines(integrand.first(), sign);
  sign->Rect.Left = ListRect(integrand).Left;
  // The rectangle reaches further right than Width to leave room for the limits, by 10 * UX for a
  // size of 32. The integrand begins at this edge whether there are limits or not.
  sign->Rect.Right = sign->Rect.Left + sign->Width + (f * 2 / 6) * UX();
  BoxList l(sign);
  if (limits) {
    MoveListTo(up, sign->Rect.Left + sign->Width + UX());
    const int32_t upHeight = ListRect(up).Bottom - ListRect(up).Top;
    // Centres the upper limit on the top edge of the sign: its bottom comes to lie half its own
    // height below that edge.
    ShiftV(up.first(), sign->Rect.Top + upHeight / 2 - ListRect(up).Bottom);
    MoveListTo(low, sign->Rect.Left + sign->Width);
    ShiftV(low.first(), f / 6 * UY() + (sign->Rect.Bottom - ListRect(low).Top) * 3 / 4);
    up.first()->Rect.Top -= 4 * UY();
    l.Append(std::move(up));
    l.Append(std::move(low));
  }
  MoveListTo(integrand, sign->Rect.Right);
  l.Append(std::move(integrand));
  AddGroupHead(l);
  // InlineDivision is shared with other builders. It is switched off after the last integral of
  // the equation, so earlier ones leave it unchanged.
  if (found == last) InlineDivision = false;
  Push(std::move(l));
}

}  // namespace ombrel

namespace ombrel {

std::string TEquationFormatter::TableNameText(int64_t reference) {
  if (reference == kParametricTableRef) return "'PARAMETRIC'";
  if (reference < 0) {
    const std::vector<std::string> names = TableStore() ? TableStore()->TableNames(tkLookup) : std::vector<std::string>{};
    const size_t k = static_cast<size_t>(-reference);
    return k >= 1 && k <= names.size() ? "'" + names[k - 1] + "'" : "??";
  }
  if (reference >= 1 && reference <= 9999) {
    const TLookupFileRec* file = LookupFileNumbered(static_cast<int32_t>(reference));
    // A missing lookup file is a real error, unlike the other unknown references. Callers must
    // therefore test ErrorNumber before they use the returned text.
    if (!file) {
      ErrorHelpContext = 8;
      RaiseError(66);
      return "??";
    }
    return "'" + file->Path + "'";
  }
  if (reference >= kUnitTextOffset) return "'" + GetStringValue(static_cast<int32_t>(reference - kUnitTextOffset)) + "'";
  if (reference >= kTableNameVariableOffset) {
    const int32_t n = static_cast<int32_t>(reference - kTableNameVariableOffset);
    // Inside a routine the number is an index into its locals, counted from 0; otherwise it is a
    // variable of the current program unit, counted from 1.
    if (routine_ > 0) {
      TFuncProcRec* r = FuncProcAt(routine_);
      if (r && n >= 0 && n < static_cast<int32_t>(r->Locals.size()) && r->Locals[static_cast<size_t>(n)])
        return r->Locals[static_cast<size_t>(n)]->Name;
    } else if (CurrentProgramUnit && n >= 1 && n <= static_cast<int32_t>(CurrentProgramUnit->Variables.size())) {
      return CurrentProgramUnit->Var(n).Name;
    }
  }
  return "??";
}

// Looks up a column's heading and returns it in quotes. If the table can't be resolved or the
// column has no name, the caller's own text comes back and ErrorNumber is as before. Only the
// first line of a heading is used, and with subscripts on, P[1] is shown as P_1.
std::string TEquationFormatter::ColumnNameText(int64_t tableReference, int32_t column, const std::string& text) {
  TResolvedTable table;
  const int32_t saved = ErrorNumber;
  std::string name;
  if (ResolveTableReference(table, static_cast<Extended>(tableReference))) name = LookupColumnName(table, column);
  ErrorNumber = saved;
  if (name.empty()) return text;
  const size_t cr = name.find_first_of("\r\n");
  if (cr != std::string::npos) name.resize(cr);
  if (Preferences.DisplaySubscripts) {
    const size_t b = name.find('[');
    if (b != std::string::npos && name.back() == ']') {
      name[b] = '_';
      name.pop_back();
    }
  }
  return "'" + name + "'";
}

// A column argument written as the string "#n" names column n.
void TEquationFormatter::NameColumn(BoxList& argument, int64_t tableReference) {
  const TFormatBox* b = argument.first();
  // Just a single box with a quoted text starting with '#' is changed. Compound expressions and
  // plain names stay as written.
  if (!b || b->Next || b->Text.size() < 3 || b->Text.front() != '\'' || b->Text[1] != '#') return;
  // Removes both quotes, and the '#' is dropped in the next step: '#12' is read as column 12.
  const std::string text = b->Text.substr(1, b->Text.size() - 2);
  int64_t n = 0;
  bool ok = false;
  TextToInteger(text.substr(1), n, ok);
  if (!ok) return;
  argument = BoxList(NewTextBox(ColumnNameText(tableReference, static_cast<int32_t>(n), b->Text), Fonts.BaseSize, 0));
}

void TEquationFormatter::BuildLookupCall(int32_t opcode) {
  // Our compiler leaves (s, table, row, column, column kind) for Lookup,
  // (s, table, column, column kind, value) for LookupRow and (s, table, row,
  // value) for LookupCol.
  const int32_t n = opcode == opLookupCol ? 4 : 5;
  std::vector<BoxList> a;
  // All entries are popped at once, and the branches below then pick the two arguments to show.
  // The sub-code and the column kind are used to choose the name and the column text but are never
  // drawn.
  if (!PopArguments(n, a)) return;
  int64_t sub = 0, reference = 0, kind = 0;
  ReadInteger(a[0], sub);
  ReadInteger(a[1], reference);
  BoxList second, third;
  std::string name;
  if (opcode == opLookup) {
    ReadInteger(a[4], kind);
    second = std::move(a[2]);
    third = std::move(a[3]);
    // Kind 1 marks a column given by text, so this is where a "#n" argument gets its heading. For
    // LookupRow the column is the first shown argument, hence second instead of third there.
    if (kind == 1) NameColumn(third, reference);
    name = sub == 2 ? "Lookup$" : sub == 3 ? "LookupCellEmpty" : "Lookup";
  } else if (opcode == opLookupRow) {
    ReadInteger(a[3], kind);
    second = std::move(a[2]);
    third = std::move(a[4]);
    if (kind == 1) NameColumn(second, reference);
    name = sub == 2 ? "Lookup$Row" : "LookupRow";
  } else {
    second = std::move(a[2]);
    third = std::move(a[3]);
    name = "LookupCol";
  }
  std::vector<BoxList> shown;
  // Reference 0 means that there is no table to name, and the call is shown with two arguments.
  if (reference != 0) {
    const std::string table = TableNameText(reference);
    if (ErrorNumber != 0) return;
    shown.push_back(BoxList(NewTextBox(table, Fonts.BaseSize, 0)));
  }
  shown.push_back(std::move(second));
  shown.push_back(std::move(third));
  Push(TableCallLayout(name, JoinArguments(std::move(shown), Separator())));
}

// Wraps CallLayout for the table functions. After the name box is widened, the boxes behind it
// must move by the same amount and the group head is made again, as the extent of the list has
// changed.
BoxList TEquationFormatter::TableCallLayout(const std::string& name, BoxList args) {
  BoxList call = CallLayout(name, 1, std::move(args), false);
  // The name box of the table functions is 3 pixels wider than its text.
  for (TFormatBox* b = call.first(); b; b = b->Next)
    if (b->FontSize > 0 && b->Text == name) {
      b->Width += 1;
      b->Rect.Right += 1;
      ShiftH(b->Next, 1);
      break;
    }
  AddGroupHead(call);
  return call;
}

}  // namespace ombrel

namespace ombrel {

namespace {

// The texts of a list's boxes that carry a font, joined.
std::string ListText(const BoxList& l) {
  std::string t;
  for (const TFormatBox* b = l.first(); b; b = b->Next)
    if (b->FontSize > 0) t += b->Text;
  return t;
}

const char* ExternalFunctionName(int64_t number) {
  // The range is tested before the cast, so a number too large for 32 bits can't wrap round to a
  // valid one.
  const TExternalFunctionRec* r = number > 0 && number <= INT32_MAX ? FindExternalFunction(static_cast<int32_t>(number)) : nullptr;
  return r ? r->Name.c_str() : "????";
}

const char* ExternalProcedureName(int64_t number) {
  const TExternalProcedureRec* r = number > 0 && number <= INT32_MAX ? FindExternalProcedure(static_cast<int32_t>(number)) : nullptr;
  return r ? r->Name.c_str() : "????";
}

// The StringValues entry n when there is one.
bool StringEntry(int64_t n, std::string& text) {
  // Entries count from 1. On failure text is left unchanged, and the callers keep the argument as
  // it was.
  if (n < 1 || n > StringValueCount()) return false;
  text = GetStringValue(static_cast<int32_t>(n));
  return true;
}

}  // namespace

void TEquationFormatter::BuildInterpolateCall() {
  // Our compiler leaves (s, table, dependent, independent, order, value):
  // the value is the independent column's; an order of -1 says the call was
  // written with the independent column first.
  std::vector<BoxList> a;
  if (!PopArguments(6, a)) return;
  static const std::array<const char*, 7> names{"", "Interpolate1", "Interpolate2", "Interpolate",
                                                "Differentiate1", "Differentiate2", "Differentiate"};
  int64_t sub = 0, reference = 0, order = 1;
  // The sub-code picks the name from the table above and must lie within 1 to 6, since it is used
  // as an index without a further check.
  if (!ReadInteger(a[0], sub) || sub < 1 || sub > 6) return RaiseError(9);
  ReadInteger(a[1], reference);
  ReadInteger(a[4], order);
  const std::string table = TableNameText(reference);
  if (ErrorNumber != 0) return;
  NameColumn(a[2], reference);
  NameColumn(a[3], reference);
  // Read after NameColumn, so that the label shows the column's heading, and before the list is
  // moved away below.
  const std::string given = ListText(a[3]);
  std::vector<BoxList> shown;
  shown.push_back(BoxList(NewTextBox(table, Fonts.BaseSize, 0)));
  // Restores the written order of the columns. The label before the value names the independent
  // column in both cases.
  if (order < 0) {
    shown.push_back(std::move(a[3]));
    shown.push_back(std::move(a[2]));
  } else {
    shown.push_back(std::move(a[2]));
    shown.push_back(std::move(a[3]));
  }
  BoxList args = JoinArguments(std::move(shown), Separator());
  AppendLabelled(args, Separator() + given + " = ", std::move(a[5]));
  Push(TableCallLayout(names[static_cast<size_t>(sub)], std::move(args)));
}

void TEquationFormatter::BuildInterpolate2DCall() {
  // (s, table, three columns, two selectors, their two values, N)
  std::vector<BoxList> a;
  // All ten entries are taken, but the sub-code and the last one, N, are not shown.
  if (!PopArguments(10, a)) return;
  int64_t reference = 0, first = 0, second = 0;
  ReadInteger(a[1], reference);
  if (!ReadInteger(a[5], first) || !ReadInteger(a[6], second) || first < 1 || first > 3 || second < 1 || second > 3)
    return RaiseError(9);
  const std::string table = TableNameText(reference);
  if (ErrorNumber != 0) return;
  for (size_t k = 2; k <= 4; ++k) NameColumn(a[k], reference);
  // A selector of 1 to 3 names one of the columns in a[2] to a[4], so selector 1 reads a[2]. The
  // names must be taken before the columns are moved into shown.
  const std::string firstName = ListText(a[static_cast<size_t>(1 + first)]);
  const std::string secondName = ListText(a[static_cast<size_t>(1 + second)]);
  std::vector<BoxList> shown;
  shown.push_back(BoxList(NewTextBox(table, Fonts.BaseSize, 0)));
  for (size_t k = 2; k <= 4; ++k) shown.push_back(std::move(a[k]));
  BoxList args = JoinArguments(std::move(shown), Separator());
  AppendLabelled(args, Separator() + firstName + " = ", std::move(a[7]));
  AppendLabelled(args, Separator() + secondName + " = ", std::move(a[8]));
  Push(TableCallLayout("Interpolate2D", std::move(args)));
}

// Draws the sums and averages over a table column. A column number is replaced by a variable's
// name without quotes or a column's name in quotes, depending on its range; if no entry exists,
// the number stays.
void TEquationFormatter::BuildTableSum() {
  // (s, table, column, first row, last row); the rows our compiler adds
  // when none are written (1 and 99999) are not shown.
  std::vector<BoxList> a;
  if (!PopArguments(5, a)) return;
  static const std::array<const char*, 5> names{"", "SumParametric", "AvgParametric", "SumLookup", "AvgLookup"};
  int64_t sub = 0, column = 0;
  if (!ReadInteger(a[0], sub) || sub < 1 || sub > 4) return RaiseError(9);
  std::string text;
  if (a[2].first() && !a[2].first()->Next && ReadInteger(a[2], column)) {
    // A string variable's name, or a column's name, by its StringValues index.
    if (column > kTableNameVariableOffset && StringEntry(column - kTableNameVariableOffset, text))
      a[2] = BoxList(NewTextBox(text, Fonts.BaseSize, 0));
    else if (column > kColumnNameOffset && column <= kTableNameVariableOffset && StringEntry(column - kColumnNameOffset, text))
      a[2] = BoxList(NewTextBox("'" + text + "'", Fonts.BaseSize, 0));
  }
  // Both rows must have their default value to be left out. If one differs, both are shown,
  // because a single row would not tell which end it is.
  const bool defaultRows = ListText(a[3]) == "1" && ListText(a[4]) == "99999";
  std::vector<BoxList> shown;
  shown.push_back(std::move(a[1]));
  shown.push_back(std::move(a[2]));
  if (!defaultRows) {
    shown.push_back(std::move(a[3]));
    shown.push_back(std::move(a[4]));
  }
  Push(CallLayout(names[static_cast<size_t>(sub)], 1, JoinArguments(std::move(shown), Separator()), false));
}

// Adds a copy of the statement's left side, the bottom stack entry, to the collected outputs. It
// must be a copy, since the stack is cleared afterwards while the collection lasts over several
// statements. Leading boxes without a font are passed over.
void TEquationFormatter::CollectOutput(BoxList& collected) {
  if (Count() == 0) return;
  TFormatBox* b = stack_.front().first();
  while (b && b->FontSize == -1 && b->Next) b = b->Next;
  if (!b) return;
  TFormatBox* copy = new TFormatBox(*b);
  // The copied link still points into the stack's list, so it is cut before the copy gets its own
  // owner.
  copy->Next = nullptr;
  if (collected) collected.Append(BoxList(copy));
  else collected = BoxList(copy);
}

// Pushes each collected box as an entry of its own and returns how many there were, leaving the
// collection empty. If a push fails, the boxes not yet pushed are freed here, because release()
// gave up their owner, and -1 is returned.
int32_t TEquationFormatter::PushCollected(BoxList& collected) {
  int32_t shown = 0;
  for (TFormatBox* b = collected.release(); b;) {
    TFormatBox* next = b->Next;
    b->Next = nullptr;
    if (!Push(BoxList(b))) {
      DisposeFormatEqn(next);
      return -1;
    }
    ++shown;
    b = next;
  }
  return shown;
}

void TEquationFormatter::BuildExternalProcedureCall() {
  // One statement per output: (output, text, inputs..., input count, output
  // count, number, output index); the last shows the call with every output.
  if (Count() < 4) return RaiseError(3);
  int64_t q = 0, number = 0, outputs = 0, inputs = 0;
  // The operands of || are evaluated from left to right, so the pops follow the stack order:
  // output index, number, output count, input count.
  if (!ReadInteger(Pop(), q) || !ReadInteger(Pop(), number) || !ReadInteger(Pop(), outputs) ||
      !ReadInteger(Pop(), inputs))
    return RaiseError(9);
  if (q == 1) CollectedLibraryOutputs.reset();
  CollectOutput(CollectedLibraryOutputs);
  if (q < outputs) {
    stack_.clear();
    stopped_ = true;
    return;
  }
  const std::string name = ExternalProcedureName(number);
  const TArgListRec* list = RoutineList(name);
  // The input count is limited so that at least the left side stays at the bottom of the stack;
  // BuildRoutineCall removes it later.
  int32_t in = static_cast<int32_t>(std::clamp<int64_t>(inputs, 0, std::max(0, Count() - 1)));
  // The blank text our compiler passes first when the call has none is not
  // shown; its call-site code is -2.
  const int32_t textAt = Count() - in;
  // With a record, the first code decides whether the blank text is there; without one, its shown
  // text does. The text is the lowest of the inputs, which is why it is erased at textAt and not
  // popped.
  if (in > 0 && (list ? !list->Words.empty() && list->Words[0] == -2 : ListText(stack_[static_cast<size_t>(textAt)]) == "' '")) {
    stack_.erase(stack_.begin() + textAt);
    --in;
    // The erased text still has its word in the record, so the codes of the remaining inputs start
    // one word later. The shift is set back below whether or not a call was built.
    codeShift_ = list ? 1 : 0;
  }
  const int32_t shown = PushCollected(CollectedLibraryOutputs);
  if (shown >= 0) BuildRoutineCall(name, "", in, true, shown, list);
  codeShift_ = 0;
}

void TEquationFormatter::BuildExternalFunctionCall() {
  // (number, text, arguments..., count): the count takes in the text, which
  // is a StringValues index (0 none) or the string variable written first.
  if (Count() < 1) return RaiseError(3);
  int64_t count = 0;
  // The number, the text, count - 1 arguments and the count itself make count + 2 entries: a count
  // of 3 means two arguments and five entries.
  if (!ReadInteger(Top(), count) || count < 1 || Count() < count + 2) return RaiseError(3);
  Pop();
  std::vector<BoxList> args;
  PopArguments(static_cast<int32_t>(count - 1), args);
  BoxList prefix = Pop();
  BoxList numberBox = Pop();
  int64_t number = 0, text = 0;
  ReadInteger(numberBox, number);
  // The record is taken straight from the cursor, without a search by name, so the cursor must
  // already stand on this call.
  const TArgListRec* list = routineCall_;
  if (routineCall_) routineCall_ = routineCall_->Next.get();
  // A string variable written first has the list's first code.
  const bool textIndex = ReadInteger(prefix, text);
  BoxList out = JoinCodedArguments(args, list, textIndex ? 0 : 1);
  if (!out) out = BoxList(NewTextBox("", Fonts.BaseSize, 0));
  AddGroupHead(out);
  std::string shownText;
  if (textIndex && text > 0) {
    const int32_t saved = ErrorNumber;
    // The index is limited to the 32-bit range before the cast, and an error from the lookup is
    // dropped so that the call is still drawn.
    shownText = "'" + GetStringValue(static_cast<int32_t>(std::min<int64_t>(text, INT32_MAX))) + "'";
    ErrorNumber = saved;
  } else if (!textIndex) {
    shownText = ListText(prefix);
  }
  // The separator only where arguments follow.
  if (!shownText.empty() && !args.empty()) shownText += Separator();
  if (!shownText.empty()) {
    TFormatBox* p = NewTextBox(shownText, Fonts.BaseSize, 0);
    AlignCenterLines(out.first(), p);
    // The text goes in front of the arguments and inside the brackets, which are added afterwards;
    // the function's name is placed outside them last.
    MoveListTo(out, p->Rect.Right + 2);
    out.PushFront(p);
    AddGroupHead(out);
  }
  AddParentheses(out);
  TFormatBox* n = NewTextBox(ExternalFunctionName(number), Fonts.BaseSize, 1);
  n->Rect.Right = n->Rect.Left + GetWidth(n);
  AlignCenterLines(out.first(), n);
  MoveListTo(out, n->Rect.Right + 2);
  out.PushFront(n);
  AddGroupHead(out);
  Push(std::move(out));
}

}  // namespace ombrel
