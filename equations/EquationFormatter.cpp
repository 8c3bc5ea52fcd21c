/*
 * Turns one compiled equation into a linked list of measured, positioned boxes. doFormatEqn resets
 * the cursors, deals with labels and lets Walk read the postfix code: operands push a box list,
 * operators pop lists, move them next to each other and push the joined list, so a complete
 * statement leaves one list. A joined list begins with an empty head box of font size -1 whose
 * rectangle encloses the group. Depth and PendingElseLabel outlive a statement, so statements must
 * be formatted in their order. Errors go through ErrorNumber, which stops the walk.
 */
#include "equations/EquationFormatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/BuiltInConstants.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/StringValues.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"

namespace ombrel {

bool ShowUnitsOfConstants = false;
bool ShowUnitsOfVariables = false;

namespace {

// Box text uses one byte per character, which is what lets MeasureBoxText add up widths char by
// char.
constexpr char kEnDash = static_cast<char>(150);
constexpr char kMiddleDot = static_cast<char>(183);
// These two bytes enclose a units text. They count as zero width, and a text that starts with the
// first one keeps its hyphens in NewTextBox.
constexpr char kUnitsOpen = static_cast<char>(24);
constexpr char kUnitsClose = static_cast<char>(25);
// Label ranges steer doFormatEqn: 1 to 30000 are printed in front of the statement, 30001 to 31999
// split or close If blocks, labels from 32000 on open a Repeat block, and 99999, tested before the
// others, shows nothing.
constexpr int32_t kHiddenLabel = 99999;
constexpr int32_t kLastGotoLabel = 30000;
constexpr int32_t kRepeatLabel = 32000;
// The value pi compiles to.
constexpr Extended kCompiledPi = 3.14159265359L;

std::string Cut(const std::string& s, size_t n = kBoxTextLength) { return s.substr(0, std::min(s.size(), n)); }

// Looks for the plain hyphen, so it has to be given the name as it was before NewTextBox turned
// hyphens into en dashes.
bool HasOperatorChar(const std::string& s) { return s.find_first_of("-+*/") != std::string::npos; }

// AddParentheses makes text boxes around a one-line list and shape boxes around a taller one, so
// both forms have to be recognised.
bool IsOpening(const TFormatBox* b) { return b->Text == "(" || b->Kind == bkLeftParen; }
bool IsClosing(const TFormatBox* b) { return b->Text == ")" || b->Kind == bkRightParen; }

}  // namespace

// ---- services ----

int32_t TEquationFormatter::MeasureBoxText(const std::string& text, int32_t dashes) {
  // The text is cut first, so the width covers just what a box can hold. The two-character marks
  // taken out next add no width of their own.
  std::string t = Cut(text);
  for (const char* mark : {"\\.", "\\:", "\\*", "\\_", "\\^"}) {
    const size_t p = t.find(mark);
    if (p != std::string::npos) t.erase(p, 2);
  }
  int32_t width = 0;
  bool sub = false;
  // Without subscripts a "_" is drawn as it stands, and so is what follows it.
  const bool underscoreLowers = Preferences.DisplaySubscripts != 0;
  for (char c : t) {
    // Codes 5 and 10 begin a lowered part, codes 6 and 11 and a "]" end it; none of them adds
    // width.
    if (c == 5 || c == 10 || (c == '_' && underscoreLowers)) {
      sub = true;
    } else if (c == 6 || c == 11 || c == ']') {
      sub = false;
    } else if (c == kUnitsOpen || c == kUnitsClose) {
    } else {
      const int32_t w = Fonts.StringWidth(std::string(1, c));
      // Lowered characters count 8/9 of their width in integer arithmetic: one 10 wide adds 80 / 9
      // = 8.
      width += sub ? w * 8 / 9 : w;
    }
  }
  // Each en dash gets two extra units on top of the margin of three: with UnitX 1 and two dashes
  // the text gains 3 + 4 = 7.
  return width + 3 * UX() + 2 * UX() * dashes;
}

TFormatBox* TEquationFormatter::NewTextBox(const std::string& text, int32_t size, int32_t style) {
  std::string t = Cut(text);
  int32_t dashes = 0;
  if (t.empty() || t[0] != kUnitsOpen) {
    for (char& c : t)
      if (c == '-') {
        c = kEnDash;
        ++dashes;
      }
  }
  auto* b = new TFormatBox;
  b->Text = t;
  b->Face = Fonts.FaceIndex;
  b->FontSize = size;
  b->Style = style;
  // Size -1 is the mark of a group head, not a real size, so the font stays as it is and the head
  // takes its height from whatever font is selected.
  if (size != -1) Fonts.TextSizeStyle(size, style);
  b->Height = Fonts.GetFontHeight("Hg");
  if (b->Height == 15) b->Height = 16;
  b->Width = MeasureBoxText(t, dashes);
  // A new box starts at x = 0 on the statement's top line. Builders rely on this when they place
  // an operator by the width of its left operand.
  b->Rect = {0, top_, b->Width, top_ + b->Height};
  return b;
}

void TEquationFormatter::AlignCenterLines(TFormatBox* reference, TFormatBox* list) {
  // Only `list` moves; the reference keeps its place, so the order of the arguments decides which
  // side is shifted.
  ShiftV(list, BoxCenterLine(reference, 0, UY()) - BoxCenterLine(list, 0, UY()));
}

void TEquationFormatter::AddGroupHead(BoxList& list) {
  if (!list) return;
  TRect r = list.first()->Rect;
  // Inner heads are skipped here, while shape boxes count because ShapeBox stores their height as
  // font size.
  for (TFormatBox* b = list.first(); b; b = b->Next)
    if (b->FontSize > 0) r = UnionRect(r, b->Rect);
  // An existing head is reused and only gets the new rectangle, unlike PutHead, which adds a
  // further head each time.
  if (list.first()->FontSize > 0) list.PushFront(NewTextBox("", -1, 0));
  list.first()->Rect = r;
}

TFormatBox* TEquationFormatter::ShapeBox(int32_t height, int32_t width, int32_t kind) {
  TFormatBox* b = NewTextBox("", Fonts.BaseSize, 0);
  // The height is kept in FontSize too, which also makes the shape count as a visible box in
  // AddGroupHead. The rectangle still has text height; the callers here set it themselves.
  b->FontSize = height;
  b->Height = height;
  b->Width = width;
  b->Kind = kind;
  b->Rect.Right = b->Rect.Left + width;
  return b;
}

void TEquationFormatter::PutHead(BoxList& list, const TRect& rect, int32_t kind) {
  TFormatBox* head = NewTextBox("", -1, 0);
  head->Kind = kind;
  head->Rect = rect;
  list.PushFront(head);
}

void TEquationFormatter::AddParentheses(BoxList& list) {
  if (!list) return;
  const int32_t h = GetHeight(list.first());
  // One pixel of difference still counts as a single line. Anything else gets drawn parentheses as
  // tall as the list.
  const bool oneLine = std::abs(h - Fonts.LineHeight) < 2;
  auto shape = [&](int32_t kind) {
    // A fifth of the height, but at least 7 units: with UnitX 1 a list 60 high gets parentheses 12
    // wide, one 30 high gets 7 and not 6.
    return ShapeBox(h, std::max(h / 5, 7 * UX()), LineBracket ? bkLineBracket : kind);
  };
  TFormatBox* left = oneLine ? NewTextBox("(", Fonts.BaseSize, 0) : shape(bkLeftParen);
  if (oneLine) left->Width += UX();
  const TRect r = ListRect(list);
  // The left parenthesis takes the list's old left edge, so this must be read before the contents
  // are shifted right.
  left->Rect = {r.Left, r.Bottom - h, r.Left + left->Width, r.Bottom};
  ShiftH(list.first(), left->Width);
  // Read after the shift and before the left parenthesis joins the list, so that it describes the
  // contents alone.
  const TRect shifted = ListRect(list);
  list.PushFront(left);
  TFormatBox* right = oneLine ? NewTextBox(")", Fonts.BaseSize, 0) : shape(bkRightParen);
  right->Rect.Left = shifted.Right + UX();
  right->Rect = {shifted.Right + UX(), shifted.Bottom - h, shifted.Right + UX() + right->Width, shifted.Bottom};
  list.Append(BoxList(right));
  // The list now begins with the parenthesis, so a new head goes in front and any earlier head
  // stays inside.
  AddGroupHead(list);
}

void TEquationFormatter::AddRightBar(BoxList& list) {
  const int32_t h = GetHeight(list.first());
  const TRect r = ListRect(list);
  TFormatBox* b = ShapeBox(h, 7 * UX(), bkAbsBar);
  b->Rect = {r.Right, r.Bottom + 2 * UY() - h, r.Right + b->Width, r.Bottom + 2 * UY()};
  list.Append(BoxList(b));
}

void TEquationFormatter::AddLeftBar(BoxList& list) {
  const int32_t h = GetHeight(list.first());
  const TRect r = ListRect(list);
  TFormatBox* b = ShapeBox(h, 7 * UX(), bkAbsBar);
  b->Rect = {r.Left, r.Bottom + 4 * UY() - h, r.Left + b->Width, r.Bottom + 2 * UY()};
  // The bar has taken the old left edge, and the contents make room by exactly its width. The list
  // then begins with the bar, without a new head.
  ShiftH(list.first(), 7 * UX());
  list.PushFront(b);
}

void TEquationFormatter::FixArrayDotDot(TFormatBox* box, int32_t code) {
  // Code -1 marks an entry that must vanish: the box stays in the list with no text and no width.
  // Zero and other negative codes leave it as it is, and a positive code is the string that
  // replaces the text.
  if (code == -1) {
    box->Text.clear();
    box->Width = 0;
    box->Rect.Right = box->Rect.Left;
    return;
  }
  if (code <= 0) return;
  box->Text = Cut(GetStringValue(code));
  const size_t u = box->Text.find('_');
  if (u == std::string::npos) {
    box->Width = box->Rect.Right - box->Rect.Left;
    return;
  }
  std::string base = box->Text.substr(0, u);
  for (const char* mark : {"\\.", "\\_", "\\^", "\\:"}) {
    for (size_t p = base.find(mark); p != std::string::npos; p = base.find(mark)) base.erase(p, 2);
  }
  std::string sub = box->Text.substr(u + 1);
  // Code 11 ends the lowered part; what follows it is not measured.
  const size_t e = sub.find('\x0b');
  if (e != std::string::npos) sub.resize(e);
  // The lowered part counts 0.8 of its width: a base of 40 and a subscript of 20 give 40 + 16 =
  // 56.
  box->Width = Fonts.StringWidth(base) + static_cast<int32_t>(std::lround(Fonts.StringWidth(sub) * 0.8));
  box->Rect.Right = box->Rect.Left + box->Width;
}

bool TEquationFormatter::NeedsParentheses(const TFormatBox* first) const {
  // Finds out whether a sum or difference lies open at the outer level. In "a + b" the plus sets
  // the result. In "(a + b)" the parenthesis opened before any sign was seen, so its closing
  // clears the result again. In "(a + b) + c" the second plus comes after that and sets it once
  // more.
  int32_t depth = 0;
  bool result = false, seen = false, openedFirst = false, lastClosed = false;
  for (const TFormatBox* b = first; b; b = b->Next) {
    lastClosed = false;
    if (b->OpTag == btPlus || b->OpTag == btMinus) {
      result = true;
      seen = true;
    }
    if (IsOpening(b)) {
      ++depth;
      if (!seen) openedFirst = true;
    } else if (IsClosing(b)) {
      --depth;
      lastClosed = true;
      if (depth == 0 && openedFirst) result = false;
      if (depth == 0) openedFirst = false;
    }
  }
  if (lastClosed && openedFirst) result = false;
  return result;
}

bool TEquationFormatter::IntegralLimitsHaveDivision(const std::string& equationText) {
  const std::string t = UpperCase(equationText);
  const size_t p = t.find("INTEGRAL");
  if (p == std::string::npos) return false;
  int32_t depth = 0, separators = 0;
  // The scan starts behind the 8 letters of the name and ends when its own parenthesis closes.
  // With a comma as separator, "INTEGRAL(x/2,t,0,a/b)" gives true for the last slash; the first
  // one comes before two separators and is ignored, as is a slash inside nested parentheses.
  for (size_t i = p + 8; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth <= 0) break;
    } else if (c == ArgumentSeparator && depth == 1) {
      ++separators;
    } else if (c == '/' && depth == 1 && separators >= 2) {
      return true;
    }
  }
  return false;
}

// ---- stack ----

bool TEquationFormatter::Push(BoxList list) {
  if (Count() >= kFormatStackSize) {
    // A statement that needs more lists than the stack holds is not shown.
    RaiseError(9);
    return false;
  }
  stack_.push_back(std::move(list));
  return true;
}

BoxList TEquationFormatter::Pop() {
  // There is no test for an empty stack, so a builder has to check Count before it pops.
  BoxList l = std::move(stack_.back());
  stack_.pop_back();
  return l;
}

BoxList& TEquationFormatter::Top(int32_t fromTop) { return stack_[stack_.size() - 1 - static_cast<size_t>(fromTop)]; }

bool TEquationFormatter::ReadInteger(const BoxList& list, int64_t& n) const {
  if (!list) return false;
  bool ok = false;
  std::string text;
  // A negated number is a head, an en dash and the digits.
  for (const TFormatBox* b = list.first(); b; b = b->Next) {
    if (b->FontSize == -1) continue;
    // NewTextBox stored the minus as an en dash, which the number parser would not take for a
    // sign.
    text += b->Text == std::string(1, kEnDash) ? std::string("-") : b->Text;
  }
  TextToInteger(text, n, ok);
  return ok;
}

std::string TEquationFormatter::Separator() const { return std::string(1, ArgumentSeparator) + " "; }

// ---- operands ----

void TEquationFormatter::PushText(const std::string& text) {
  Push(BoxList(NewTextBox(text, Fonts.BaseSize, 0)));
}

void TEquationFormatter::PushUnits(const std::string& unitsText, bool constant) {
  std::string u = unitsText;
  if (constant) {
    u += ' ';
    // The name is searched in any case and its first occurrence replaced. The positions fit
    // because the upper-case copy is used only for the search.
    const size_t p = UpperCase(u).find("OHM");
    if (p != std::string::npos) u.replace(p, 3, std::string("\x10W\x11"));
  }
  FormatUnitsText(u, 255);
  if (!u.empty() && u.back() == ' ') u.pop_back();
  TFormatBox* b = NewTextBox(std::string(1, kUnitsOpen) + (constant ? " [" : "[") + u + "]" + kUnitsClose,
                             Fonts.BaseSize, 0);
  b->Kind = bkUnits;
  Push(BoxList(b));
  // The units lie on the stack as a second list above their value; this call with an empty name
  // joins the two, so that the operand stays a single list.
  BuildFunctionCall2("", false);
}

void TEquationFormatter::PushConstant() {
  // The code word carries no index: constants are taken in the order of their occurrence. The
  // counter must therefore advance once per constant word, also for words doFormatEqn skips. An
  // index past the end reads as 0.
  const Extended value = constIndex_ < eq_->Constants.size() ? eq_->Constants[constIndex_] : 0;
  const int32_t units = constIndex_ < eq_->ConstantUnits.size() ? eq_->ConstantUnits[constIndex_] : 0;
  ++constIndex_;
  // The comparison is exact, so a typed 3.1416 stays a number and only the compiled value is shown
  // as the letter.
  if (value == kCompiledPi) {
    TFormatBox* b = NewTextBox(std::string(1, static_cast<char>(227)), Fonts.BaseSize, 0);
    b->Kind = bkPi;
    Push(BoxList(b));
  } else {
    std::string text = FormatConstantText(value);
    TFormatBox* b = NewTextBox(text, Fonts.BaseSize, 0);
    // "1.5E0" becomes "1.5", while "2E10" is left alone because its last two characters are "10".
    if (b->Text.size() >= 2 && b->Text.compare(b->Text.size() - 2, 2, "E0") == 0) b->Text.resize(b->Text.size() - 2);
    if (b->Text.find('E') != std::string::npos) {
      b->Kind = bkExponentNumber;
      // The "E" will be drawn as a power of ten, so its width is exchanged for that of "x10 " plus
      // one unit. The rectangle also grows by two units above and below.
      b->Width = b->Width + Fonts.StringWidth("x10 ") + UX() - Fonts.StringWidth("E");
      b->Rect.Right = b->Rect.Left + b->Width;
      b->Rect.Top -= 2 * UY();
      b->Rect.Bottom += 2 * UY();
    }
    Push(BoxList(b));
  }
  if (ShowUnitsOfConstants && units > 0 && !GetStringValue(units).empty()) PushUnits(GetStringValue(units), true);
}

std::string TEquationFormatter::VariableDisplayName(const std::string& raw, bool secondLevel, TFormatBox& flags,
                                                    bool& greek) {
  std::string name = raw;
  if (Preferences.DisplaySubscripts && name.size() > 1 && name.back() == ']') {
    // With subscripts on, "T[3]" becomes "T_3": the opening bracket turns into the underscore and
    // the closing one is dropped.
    const size_t b = name.find('[');
    if (b != std::string::npos) {
      name[b] = '_';
      name.pop_back();
    }
  }
  FormatVarName(name, kBoxTextLength, greek);
  if (!secondLevel) return name;
  const size_t u = name.find('_');
  if (u == std::string::npos || u + 1 >= name.size()) return name;
  std::string sub = name.substr(u + 1);
  const size_t u2 = sub.find('_');
  // The innermost part is formatted first and put back before the subscript as a whole. For
  // "a_b_c" that is "c", then "b_c", each with its own flag for the caller.
  if (u2 != std::string::npos) {
    std::string second = sub.substr(u2 + 1);
    bool g2 = false;
    FormatVarName(second, kBoxTextLength, g2);
    flags.NameFlag2 = g2;
    sub = sub.substr(0, u2 + 1) + second;
  }
  bool g1 = false;
  FormatVarName(sub, kBoxTextLength, g1);
  flags.NameFlag1 = g1;
  return Cut(name.substr(0, u + 1) + sub);
}

void TEquationFormatter::PushVariable(int32_t n) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || n < 1 || n > static_cast<int32_t>(unit->Variables.size())) {
    PushText("??");
    return;
  }
  const TVariableRec& v = unit->Var(n);
  std::string name = v.Name;
  // In this half of a complex equation the last two characters of the name are left off: "abcd"
  // shows as "ab". Shorter names are kept whole.
  if (unit->ComplexMode && eq_->ComplexHalf == 0 && name.size() >= 2)
    name.resize(name.size() - 2);
  TFormatBox flags;
  bool greek = false;
  const std::string shown = VariableDisplayName(name, true, flags, greek);
  TFormatBox* b = NewTextBox(shown, Fonts.BaseSize, greek ? 5 : 0);
  b->NameFlag1 = flags.NameFlag1;
  b->NameFlag2 = flags.NameFlag2;
  b->HasOperatorChar = HasOperatorChar(shown);
  // A full stack has dropped the box and set the error, so no units may be pushed without their
  // variable.
  if (!Push(BoxList(b))) return;
  if (ShowUnitsOfVariables && !v.Units.empty()) PushUnits(v.Units, false);
}

void TEquationFormatter::PushLocalVariable(int32_t n) {
  if (n < 0) {
    // A program-unit variable named inside a routine shows its own units.
    TProgramUnitRec* main = MainProgramUnit();
    // PushVariable looks up names in CurrentProgramUnit, so the main unit is set just for this
    // call and the earlier one put back right after it.
    TProgramUnitRec* saved = CurrentProgramUnit;
    CurrentProgramUnit = main;
    PushVariable(-n);
    CurrentProgramUnit = saved;
    return;
  }
  TFuncProcRec* r = FuncProcAt(routine_ > 0 ? routine_ : CurrentFuncProc);
  if (!r || n >= static_cast<int32_t>(r->Locals.size()) || !r->Locals[static_cast<size_t>(n)]) {
    PushText("??");
    return;
  }
  const TLocalVariableRec& local = *r->Locals[static_cast<size_t>(n)];
  TFormatBox flags;
  bool greek = false;
  const std::string shown = VariableDisplayName(local.Name, false, flags, greek);
  TFormatBox* b = NewTextBox(shown, Fonts.BaseSize, greek ? 5 : 0);
  b->HasOperatorChar = HasOperatorChar(shown);
  if (!Push(BoxList(b))) return;
  if (ShowUnitsOfVariables && !local.Units.empty()) PushUnits(local.Units, false);
}

void TEquationFormatter::PushStringConstant() {
  const std::vector<int32_t>& strings = eq_->Side().StringConstants;
  const int32_t index = stringIndex_ < strings.size() ? strings[stringIndex_] : 0;
  ++stringIndex_;
  // ErrorNumber is put back after the text is fetched and pushed, so an error set on the way does
  // not end the walk.
  const int32_t saved = ErrorNumber;
  PushText("'" + GetStringValue(index) + "'");
  ErrorNumber = saved;
}

void TEquationFormatter::PushBuiltinConstant(int32_t n) {
  const size_t system = EnglishUnits(UnitSettings) ? 1 : 0;
  if (n < 0 || n >= static_cast<int32_t>(ConstantsList.size())) {
    PushText("??");
    return;
  }
  const TConstantRec& c = ConstantsList[static_cast<size_t>(n)];
  PushText(c.ValueText[system]);
  if (ShowUnitsOfConstants) {
    std::string u = c.Units[system];
    FormatUnitsText(u, 255);
    TFormatBox* b = NewTextBox(std::string(1, kUnitsOpen) + "[" + u + "]" + kUnitsClose, Fonts.BaseSize, 0);
    b->Kind = bkUnits;
    Push(BoxList(b));
  } else {
    // The call below is made with and without units and needs two lists, so an empty box takes the
    // second place.
    Push(BoxList(NewTextBox("", Fonts.BaseSize, 0)));
  }
  BuildFunctionCall2("", false);
}

void TEquationFormatter::AppendToTop(const std::string& text) {
  if (Count() == 0) return;
  TFormatBox* b = Top().last();
  // Only what still fits into the box text is appended; the rest is cut off.
  const size_t room = kBoxTextLength - std::min(kBoxTextLength, b->Text.size());
  b->Text += text.substr(0, room);
  // The box's own style must be selected first, or the added width would be measured in whatever
  // font was used last.
  Fonts.TextSizeStyle(Fonts.BaseSize, b->Style);
  b->Rect.Right += Fonts.StringWidth(text);
}

// ---- operators ----

void TEquationFormatter::BuildBinaryOperator(int32_t type) {
  if (Count() < 2) return RaiseError(3);
  // In an If or Until statement the closing equals sign is not a real equation: the condition is
  // its left operand and the whole becomes a block line.
  if (type == btEquals && eq_->Side().IfBranch) {
    BuildIfUntilLine();
    return;
  }
  // The right operand was pushed last and comes off first.
  BoxList r = Pop();
  BoxList l = Pop();
  int32_t w = GetWidth(l.first()) + UX();
  TFormatBox* op = nullptr;
  switch (type) {
    case btSeparator:
      op = NewTextBox(Separator(), Fonts.BaseSize, 0);
      break;
    case btPlus:
      op = NewTextBox(" + ", Fonts.BaseSize, 0);
      op->Kind = bkBreak;
      op->Width += UX();
      break;
    case btMinus:
      op = NewTextBox(std::string(" ") + kEnDash + " ", Fonts.BaseSize, 0);
      op->Kind = bkBreak;
      op->Width += 3 * UX();
      // Only the right side matters for a minus: a - (b + c) needs parentheses, (a + b) - c does
      // not.
      if (NeedsParentheses(r.first())) AddParentheses(r);
      break;
    case btEquals:
      op = NewTextBox(routine_ > 0 ? " := " : "  =  ", Fonts.BaseSize, 0);
      break;
    default:
      op = NewTextBox(std::string(" ") + kMiddleDot + " ", Fonts.BaseSize, 0);
      op->Width += UX();
      op->Kind = bkBreak;
      // A product needs them on both sides, and since they widen the left operand, its width is
      // read again afterwards.
      if (NeedsParentheses(l.first())) AddParentheses(l);
      w = GetWidth(l.first());
      if (NeedsParentheses(r.first())) AddParentheses(r);
      break;
  }
  // The place comes from the width and not from the right edge, which works because operands start
  // at x = 0.
  SetLeft(op, w + UX());
  // The tag is what NeedsParentheses and BuildUnaryMinus look at when this list becomes an operand
  // itself.
  op->OpTag = type;
  AlignCenterLines(l.first(), op);
  const TRect lr = ListRect(l);
  l.Append(BoxList(op));
  MoveListTo(r, op->Rect.Left + op->Width);
  AlignCenterLines(op, r.first());
  // Both rectangles are taken before the lists are joined: the move leaves `r` empty.
  const TRect rr = ListRect(r);
  l.Append(std::move(r));
  PutHead(l, UnionRect(lr, rr));
  Push(std::move(l));
}

void TEquationFormatter::BuildUnaryMinus() {
  if (Count() < 1) return RaiseError(3);
  BoxList x = Pop();
  int32_t depth = 0;
  bool parens = false;
  for (TFormatBox* b = x.first(); b; b = b->Next) {
    if (b->Kind == bkLeftParen) ++depth;
    if (b->Kind == bkRightParen) --depth;
    if (depth == 0 && (b->OpTag == btPlus || b->OpTag == btMinus)) parens = true;
  }
  // A sum is enclosed before the sign goes in front: a + b becomes -(a + b), while a product keeps
  // its form.
  if (parens) AddParentheses(x);
  TFormatBox* minus = NewTextBox(std::string(1, kEnDash), Fonts.BaseSize, 0);
  minus->Width += 2 * UX();
  AlignCenterLines(x.first(), minus);
  // The sign takes the left edge first; only then does the operand move right by the widened sign.
  SetLeft(minus, ListRect(x).Left);
  ShiftH(x.first(), minus->Width);
  x.PushFront(minus);
  AddGroupHead(x);
  Push(std::move(x));
}

namespace {

// The name box of a list that is one function call, or nullptr.
TFormatBox* SingleFunctionName(const BoxList& b) {
  TFormatBox* name = b.first();
  while (name && name->FontSize == -1) name = name->Next;
  if (!name || !name->IsFunctionName) return nullptr;
  int32_t depth = 0;
  // An operator outside the parentheses rules the list out: "sin(x) + 1" gives nullptr, while
  // "sin(x + 1)" gives the box of "sin".
  for (TFormatBox* x = name->Next; x; x = x->Next) {
    if (IsOpening(x)) ++depth;
    else if (IsClosing(x)) --depth;
    else if (depth == 0 && x->OpTag != 0) return nullptr;
  }
  return name;
}

}  // namespace

void TEquationFormatter::BuildPower() {
  if (Count() < 2) return RaiseError(3);
  BoxList e = Pop();
  BoxList b = Pop();
  ClearBreakMarks(e.first());
  // Shrinking comes first because parentheses and positions below are computed from the reduced
  // size.
  ShrinkForExponent(e.first());
  if (HasOperatorTag(e.first())) {
    AddParentheses(e);
    ShiftH(e.first(), -1);
  }
  // The marks are set after the operator test, so they cannot be taken for operators there. In an
  // exponent of one box the second mark replaces the first.
  e.first()->OpTag = btExponentFirst;
  e.last()->OpTag = btExponentLast;
  // A power of a function call is written behind the name: sin(x)^2 becomes the name, the raised
  // 2, then "(x)". The exponent is linked in between, and the rest moves to its right edge.
  if (TFormatBox* name = SingleFunctionName(b)) {
    MoveListTo(e, name->Rect.Right);
    ShiftV(e.first(), name->Rect.Top + 3 * UY() - BoxCenterLine(e.first(), 0, UY()));
    TFormatBox* rest = name->Next;
    const int32_t eRight = ListRect(e).Right;
    if (rest) ShiftH(rest, eRight - rest->Rect.Left);
    TFormatBox* eLast = e.last();
    // `e` gives its boxes up to the base's list here, so its last box and right edge had to be
    // read before.
    name->Next = e.release();
    eLast->Next = rest;
  } else {
    if (HasOperatorTag(b.first())) AddParentheses(b);
    MoveListTo(e, ListRect(b).Right);
    ShiftV(e.first(), ListRect(b).Top + 3 * UY() - BoxCenterLine(e.first(), 0, UY()));
    const int32_t bc = BoxCenterLine(b.first(), 0, UY());
    // A tall exponent is lifted until it ends on the base's center line. With UnitY 1, a center at
    // 100 and a bottom at 110, 100 < 107 holds and it moves up by 10; with a bottom at 102 it
    // stays.
    if (bc < ListRect(e).Bottom - 3 * UY()) ShiftV(e.first(), bc - ListRect(e).Bottom);
    const TRect er = ListRect(e);
    b.Append(std::move(e));
    PutHead(b, UnionRect(ListRect(b), er));
    Push(std::move(b));
    return;
  }
  TRect r = b.first()->Rect;
  // x
  for (TFormatBox* x = b.first(); x; x = x->Next)
    if (x->FontSize > 0) r = UnionRect(r, x->Rect);
  PutHead(b, r);
  Push(std::move(b));
}

void TEquationFormatter::BuildDivision() {
  const auto& code = eq_->Code;
  for (;;) {
    // Chained divisions share one fraction: for a / b / c the code is a b / c /, and at the first
    // slash the look-ahead finds "c /", multiplies b by c and yields a over b·c.
    const int32_t varTag = routine_ > 0 ? tgLocal : tgVariable;
    if (ci_ + 3 < code.size() + 0 && code[ci_] == varTag && code[ci_ + 2] == owDivide && ci_ + 3 < code.size()) {
      if (varTag == tgLocal) PushLocalVariable(code[ci_ + 1]);
      else PushVariable(code[ci_ + 1]);
      // A variable takes tag, number and operator, three words; a constant has no number word and
      // takes two.
      ci_ += 3;
      BuildBinaryOperator(btTimes);
    } else if (ci_ + 2 < code.size() && code[ci_] == tgConstant && code[ci_ + 1] == owDivide) {
      PushConstant();
      ci_ += 2;
      BuildBinaryOperator(btTimes);
    } else {
      break;
    }
    if (ErrorNumber != 0) return;
  }
  BuildFraction();
}

void TEquationFormatter::BuildFraction() {
  if (Count() < 2) return RaiseError(3);
  BoxList d = Pop();
  BoxList n = Pop();
  auto oneDigit = [](const BoxList& l) {
    return l.first() && !l.first()->Next && l.first()->Text.size() == 1 && std::isdigit(static_cast<unsigned char>(l.first()->Text[0]));
  };
  // Two single digits, as in 1 / 2, stay on one line even when InlineDivision is off. A list with
  // a head is more than one box and does not count as a digit.
  if (InlineDivision || (oneDigit(n) && oneDigit(d))) {
    TFormatBox* op = NewTextBox(" / ", Fonts.BaseSize, 0);
    op->OpTag = btInlineDivision;
    op->Width += 2 * UX();
    SetLeft(op, ListRect(n).Right + UX());
    AlignCenterLines(n.first(), op);
    MoveListTo(d, op->Rect.Right);
    AlignCenterLines(op, d.first());
    n.Append(BoxList(op));
    n.Append(std::move(d));
    AddGroupHead(n);
    Push(std::move(n));
    return;
  }
  // The bar is 4 units wider than the wider part. With UnitX 1 and widths of 30 and 50 it is 54,
  // and the parts move right by 12 and 2 to stand centered.
  const int32_t b = std::max(GetWidth(n.first()), GetWidth(d.first())) + 4 * UX();
  ClearBreakMarks(n.first());
  ClearBreakMarks(d.first());
  TFormatBox* bar = NewTextBox("", Fonts.BaseSize, 0);
  bar->Kind = bkFractionBar;
  bar->OpTag = btFractionBar;
  bar->Width = b;
  bar->Height = UY();
  bar->Rect.Left = ListRect(n).Left;
  bar->Rect.Right = bar->Rect.Left + b;
  bar->Rect.Top = ListRect(n).Bottom - Fonts.LineHeight;
  bar->Rect.Bottom = bar->Rect.Top + UY();
  int32_t nBottom = ListRect(n).Bottom;
  // Single boxes may reach lower than the list's rectangle, so the lowest of them decides where
  // the numerator goes.
  for (TFormatBox* x = n.first(); x; x = x->Next) nBottom = std::max(nBottom, x->Rect.Bottom);
  ShiftV(n.first(), bar->Rect.Bottom + 6 * UY() - nBottom);
  ShiftH(n.first(), (b - GetWidth(n.first())) / 2);
  ShiftV(d.first(), bar->Rect.Top - ListRect(d).Top + Fonts.LineHeight - 5 * UY());
  ShiftH(d.first(), (b - GetWidth(d.first())) / 2);
  // The enclosing rectangle is built while the three parts are still separate, after their last
  // shift.
  const TRect r = UnionRect(UnionRect(ListRect(n), bar->Rect), ListRect(d));
  n.Append(BoxList(bar));
  n.Append(std::move(d));
  PutHead(n, r, bkFractionHead);
  Push(std::move(n));
}

void TEquationFormatter::BuildComparison() {
  if (Count() < 3) return RaiseError(89);
  // The relation code was pushed first, then the left and the right side, so it comes off last.
  BoxList r = Pop();
  BoxList l = Pop();
  BoxList s = Pop();
  int64_t code = 0;
  // Our compiler's relational codes.
  static const std::array<const char*, 9> texts{"", " < ", " > ", " <= ", " >= ", " = ", " <> ", " and ", " or "};
  // The range check also protects the two tables below, which have entries for 0 to 8 only.
  if (!ReadInteger(s, code) || code < 1 || code > 8) {
    RaiseError(9);
    return;
  }
  // An If or Until line holds the condition on which it jumps, the negation
  // of the one written: show the written one.
  static const std::array<int64_t, 9> complement{0, rcGreaterEqual, rcLessEqual, rcGreater, rcLess,
                                                 rcNotEqual, rcEqual, rcOr, rcAnd};
  // Every comparison of the condition passes here, so swapping "and" with "or" as well keeps the
  // whole right: the negation of "a < b and c < d" is "a >= b or c >= d".
  if (eq_->Side().IfBranch) code = complement[static_cast<size_t>(code)];
  TFormatBox* op = NewTextBox(texts[static_cast<size_t>(code)], Fonts.BaseSize, 0);
  SetLeft(op, ListRect(l).Right);
  AlignCenterLines(l.first(), op);
  MoveListTo(r, op->Rect.Right);
  AlignCenterLines(op, r.first());
  l.Append(BoxList(op));
  l.Append(std::move(r));
  AddGroupHead(l);
  // Each comparison is enclosed, so that joined conditions show their grouping. The head must be
  // there first to give the full height.
  AddParentheses(l);
  Push(std::move(l));
}

void TEquationFormatter::BuildIfUntilLine() {
  // Only BuildBinaryOperator calls this, after it has made sure of two lists and an IfBranch.
  Pop();  // the right operand
  BoxList cond = Pop();
  const TEquationRec* then = eq_->Side().IfBranch->WhenTrue;
  // A true branch that jumps to a label above 32000 goes back to a Repeat, which makes this line
  // an Until.
  const bool until = then && then->Side().GotoTarget && then->Side().GotoTarget->Side().Label > kRepeatLabel;
  TFormatBox* key = nullptr;
  if (until) {
    if (Depth > 0) --Depth;
    key = NewTextBox("Until ", Fonts.BaseSize, 0);
  } else {
    key = NewTextBox("If  ", Fonts.BaseSize, 0);
    // The If line itself is counted in already; doFormatEqn takes one step off again for lines
    // marked as block lines. Until has lowered Depth before and needs no mark.
    ++Depth;
    TFormatBox* thenBox = NewTextBox("  Then", Fonts.BaseSize, 0);
    SetLeft(thenBox, cond.last()->Rect.Right);
    AlignCenterLines(cond.first(), thenBox);
    cond.Append(BoxList(thenBox));
    AddGroupHead(cond);
  }
  MoveListTo(cond, key->Rect.Right);
  AlignCenterLines(cond.first(), key);
  cond.PushFront(key);
  AddGroupHead(cond);
  if (!until) cond.first()->IsBlockLine = 1;
  Push(std::move(cond));
}

// ---- the driver ----

void TEquationFormatter::AddDuplicateRange(BoxList& result, const TDuplicateTemplateRec& duplicate) {
  TFormatBox* spacer = NewTextBox("        ", Fonts.BaseSize, 0);
  SetLeft(spacer, ListRect(result).Right);
  // The running right edge strings the boxes together, giving for example "for i = 1 to 10, j = 1
  // to 3" behind the equation.
  int32_t right = spacer->Rect.Right;
  BoxList parts(spacer);
  bool first = true;
  auto add = [&](const std::string& text, bool loopPart, bool plainWidth, int32_t kind) {
    TFormatBox* b = NewTextBox(text, Fonts.BaseSize, 0);
    if (plainWidth) b->Width = Fonts.StringWidth(b->Text);
    b->Kind = kind;
    b->IsLoopPart = loopPart ? 1 : 0;
    SetLeft(b, right);
    right = b->Rect.Right;
    AlignCenterLines(result.first(), b);
    parts.Append(BoxList(b));
  };
  for (const TDuplicateLoopCopy* loop = duplicate.Loops.get(); loop; loop = loop->Next.get()) {
    // Loops without a substituted index add nothing, so `first` and not the loop's position
    // decides between "for" and the separator.
    if (!loop->Substituted) continue;
    if (first) add("for ", true, false, bkBreak);
    else add(std::string(1, ArgumentSeparator), true, false, bkText);
    first = false;
    add(" " + loop->IndexName, true, false, bkText);
    add(" = ", false, false, bkText);
    add(loop->LowerText + "  to  ", true, true, bkText);
    add(loop->UpperText, true, true, bkText);
  }
  TRect r = result.first()->Rect;
  for (TFormatBox* b = parts.first(); b; b = b->Next) r = UnionRect(r, b->Rect);
  result.Append(std::move(parts));
  if (result.first()->FontSize == -1) result.first()->Rect = r;
  else AddGroupHead(result);
}

void TEquationFormatter::Gotos(int32_t target) {
  // Jumps to labels up to 30000 are shown as GoTo. Higher targets belong to If and Repeat blocks:
  // the statement shows nothing, and a target up to 32000 is kept so that the label closing the
  // first part can be shown as Else.
  if (target <= kLastGotoLabel) {
    BoxList l(NewTextBox("GoTo", Fonts.BaseSize, 0));
    TFormatBox* n = NewTextBox(std::to_string(target), Fonts.BaseSize, 4);
    SetLeft(n, l.first()->Rect.Right + 6 * UX());
    l.Append(BoxList(n));
    AddGroupHead(l);
    Push(std::move(l));
    return;
  }
  if (target <= kRepeatLabel) PendingElseLabel = target;
  stack_.clear();
  stopped_ = true;
}

void TEquationFormatter::Walk() {
  const auto& code = eq_->Code;
  while (ci_ < code.size() && ErrorNumber == 0 && !stopped_ && !finished_) {
    const int32_t w = code[ci_++];
    // An operand word missing at the end of the code reads as 0.
    auto operand = [&]() -> int32_t { return ci_ < code.size() ? code[ci_++] : 0; };
    switch (w) {
      case tgConstant: PushConstant(); break;
      case tgVariable: PushVariable(operand()); break;
      case tgLocal: PushLocalVariable(operand()); break;
      case tgLabel: Gotos(operand()); break;
      case tgStringConstant: PushStringConstant(); break;
      case tgRunNumber: PushText("TableRun#"); break;
      case tgBuiltinConstant: PushBuiltinConstant(operand()); break;
      case tgTableName: PushText("TableName$"); break;
      case tgImaginaryUnit: PushText(std::string(1, ImaginaryUnitLetter)); break;
      case tgImaginaryPart: {
        // The number is read even when the part is not shown, or Walk would take it for the next
        // code word.
        const int32_t v = operand();
        if (eq_->ComplexHalf == 1) PushVariable(v);
        break;
      }
      case tgDegrees: AppendToTop(std::string(1, static_cast<char>(176))); break;
      case tgRadians: AppendToTop("rad"); break;
      case tgModuleArgsEnd: BuildModuleCall(true); break;
      case owAdd: case owSubtract: case owEquals: case owMultiply: BuildBinaryOperator(w); break;
      case owDivide: BuildDivision(); break;
      case owNegate: BuildUnaryMinus(); break;
      case owPower: BuildPower(); break;
      case opIndexSumStart: case opIndexProductStart: BuildSumProduct(w); break;
      case opRelational: BuildComparison(); break;
      default:
        // Words outside these ranges and the cases above draw nothing.
        if ((w >= 198 && w <= 204) || (w >= 208 && w <= 223) || (w >= 225 && w <= 255)) BuildFamily(w);
        break;
    }
  }
}

BoxList TEquationFormatter::doFormatEqn(TEquationRec* eq, int32_t top, int32_t routineIndex) {
  stack_.clear();
  stack_.reserve(16);
  if (!eq) return {};
  top_ = top;
  routine_ = routineIndex;
  ci_ = constIndex_ = stringIndex_ = 0;
  stopped_ = finished_ = false;
  TEquationRec* shown = eq;
  const TDuplicateTemplateRec* duplicate = nullptr;
  if (eq->DuplicateCopy) {
    // A DUPLICATE loop shows once, as its template with the loop ranges.
    if (!eq->Side().DuplicateTemplate || !eq->Side().DuplicateTemplate->Equation) return {};
    // The template's equation replaces the copy from here on, so code, constants and label are all
    // those of the template.
    duplicate = eq->Side().DuplicateTemplate.get();
    shown = duplicate->Equation;
  }
  eq_ = shown;
  listCall_ = eq_->Side().ListCalls.get();
  routineCall_ = eq_->Side().CallList.get();
  sumRecord_ = eq_->Side().RangeRecords.get();
  property_ = static_cast<const TSubstance*>(eq_->Side().PropertyObjects.get());
  if (eq_->CalledUnitIndex < 0) {
    const auto& code = eq_->Code;
    // Everything before the arguments of a module call is skipped, but constants and strings are
    // still counted, so that the first argument picks its own entries. Operand words are stepped
    // over because their values could look like code words.
    while (ci_ < code.size() && code[ci_] != tgModuleArgsStart) {
      const int32_t w = code[ci_++];
      if (w == tgConstant) ++constIndex_;
      else if (w == tgStringConstant) ++stringIndex_;
      else if (TakesOperandWord(w)) ++ci_;
    }
  }
  InlineDivision = false;
  // Set before Walk because BuildFraction reads it; it then holds for every division of this
  // statement.
  if (eq_->Side().IntegralTerms && eq_->Text.find(ArgumentSeparator) != std::string::npos)
    InlineDivision = IntegralLimitsHaveDivision(eq_->Text);
  const int32_t s = IndentStep;
  const int32_t label = eq_->Side().Label;
  auto blockLine = [&](const char* text, int32_t indent) {
    TFormatBox* b = NewTextBox(text, Fonts.BaseSize, 0);
    b->IsBlockLine = 1;
    b->Indent = indent;
    return BoxList(b);
  };
  if (label == kHiddenLabel) return {};
  bool labelled = false;
  if (label >= 1 && label <= kLastGotoLabel) {
    // The label goes on the stack beneath the statement, which is why two lists may remain after
    // Walk.
    Push(BoxList(NewTextBox(std::to_string(label) + ":", Fonts.BaseSize, 4)));
    labelled = true;
  } else if (label >= kRepeatLabel) {
    // The indent is taken before Depth grows, so Repeat stands level with the lines around it.
    BoxList r = blockLine("Repeat", s * Depth);
    ++Depth;
    return r;
  } else if (label > kLastGotoLabel) {
    if (label == PendingElseLabel) PendingElseLabel = 0;
    // An even label closes a block and an odd one splits it. With a pending 30002, label 30001
    // gives Else; label 30002 then clears the pending one and gives EndIf one level further out.
    if (label % 2 == 0 && Depth > 0) {
      --Depth;
      return blockLine("EndIf", s * Depth);
    }
    // Else stands half a step out: with a step of 20 at depth 1 it is indented by 10.
    if (PendingElseLabel > 0) return blockLine("Else", s * Depth - s / 2);
    if (Depth > 0) --Depth;
  }
  Walk();
  // ErrorNumber is not reset here, so a value left from before also ends in an empty list.
  if (ErrorNumber != 0 || stopped_) {
    stack_.clear();
    return {};
  }
  if (stack_.empty()) return {};
  if (labelled && stack_.size() == 2) {
    // The label box stands 6 units in front of its statement on one line.
    BoxList l = Pop();
    BoxList lab = Pop();
    MoveListTo(l, ListRect(lab).Right + 6 * UX());
    AlignCenterLines(l.first(), lab.first());
    lab.Append(std::move(l));
    AddGroupHead(lab);
    Push(std::move(lab));
  }
  if (stack_.size() > 1) {
    // More than one list left means that operands were not used up by the code.
    RaiseError(9);
    stack_.clear();
    return {};
  }
  BoxList result = Pop();
  if (duplicate) AddDuplicateRange(result, *duplicate);
  if (routine_ > 0) {
    TFormatBox* f = result.first();
    // An If line has raised Depth for its body already: at depth 1 and a step of 20 it stands at 0
    // and the body at 20.
    f->Indent = f->IsBlockLine ? s * (Depth - 1) : s * Depth;
  }
  return result;
}

}  // namespace ombrel
