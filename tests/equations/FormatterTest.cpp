// Compiled statements formatted into boxes on the recording canvas, whose
// characters measure 7 x 13 pixels: a text box is 7 per character + 3 wide
// and 13 high. The expected rectangles are worked out by hand from the layout
// rules (see the comments at each table).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/ReaderFixture.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/StringValues.h"
#include "core/UnitConversion.h"
#include "equations/EquationFormatter.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "printing/PrintServices.h"
#include "tables/TableStore.h"
#include "support/PropertyTest.h"
#include "support/RecordingCanvas.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

class FormatterTest : public testing::ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    library_ = std::make_unique<testing::TPropertyLibraryState>(folder_.path());
    saved_ = Preferences;
    Preferences.DisplaySubscripts = 1;
    f.Fonts.Canvas = &canvas;
    f.Fonts.SetupFonts();
  }
  void TearDown() override {
    Preferences = saved_;
    ShowUnitsOfConstants = ShowUnitsOfVariables = false;
    ExternalFunctions.clear();
    ExternalProcedures.clear();
    ResetTableStore();
    RegisterTableStore(nullptr);
    library_.reset();
    ReaderTest::TearDown();
  }

  // Reads the model; main equation `index`, or nullptr.
  TEquationRec* Compile(const std::vector<std::string>& lines, int32_t index = 0) {
    SetText(lines);
    Read();
    EXPECT_EQ(ErrorNumber, 0) << lines[0];
    ClearError();
    TEquationRec* eq = MainProgramUnit()->FirstEquation;
    for (int32_t i = 0; eq && i < index; ++i) eq = eq->Next;
    CurrentProgramUnit = MainProgramUnit();
    return eq;
  }
  BoxList Format(const std::vector<std::string>& lines, int32_t index = 0) {
    TEquationRec* eq = Compile(lines, index);
    EXPECT_NE(eq, nullptr) << lines[0];
    return f.doFormatEqn(eq, 0, 0);
  }
  // Every statement of the routine named `name`, formatted in order as the
  // layout does: its indent and texts, "-" for a statement that shows nothing.
  std::vector<std::string> FormatRoutine(const std::string& name) {
    std::vector<std::string> out;
    f.Depth = 0;
    f.PendingElseLabel = 0;
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      TFuncProcRec* r = FuncProcAt(k);
      if (!r || r->UpperName != name) continue;
      for (TEquationRec* e = r->FirstStatement; e; e = e->Next) {
        BoxList l = f.doFormatEqn(e, 0, k);
        EXPECT_EQ(ErrorNumber, 0) << e->Text;
        out.push_back(l ? std::to_string(l.first()->Indent) + " " + Texts(l) : "-");
      }
    }
    return out;
  }
  struct TTextCase {
    std::string text, texts;
  };
  // Each statement, compiled with `more` lines behind it, shows these texts.
  void ExpectTexts(const std::vector<TTextCase>& cases, const std::vector<std::string>& more = {}) {
    for (const TTextCase& c : cases) {
      std::vector<std::string> lines{c.text};
      lines.insert(lines.end(), more.begin(), more.end());
      BoxList l = Format(lines);
      EXPECT_EQ(ErrorNumber, 0) << c.text;
      EXPECT_EQ(Texts(l), c.texts) << c.text;
      ClearError();
    }
  }
  static std::string Texts(const BoxList& l) {
    std::string out;
    for (const TFormatBox* b = l.first(); b; b = b->Next)
      if (!b->Text.empty()) out += (out.empty() ? "" : "|") + b->Text;
    return out;
  }
  static std::string Dump(const BoxList& l) {
    std::ostringstream o;
    for (const TFormatBox* b = l.first(); b; b = b->Next)
      o << '"' << b->Text << "\" " << b->Kind << ' ' << b->OpTag << ' ' << b->Rect.Left << ',' << b->Rect.Top
        << ',' << b->Rect.Right << ',' << b->Rect.Bottom << ' ' << b->Width << '\n';
    return o.str();
  }
  // A Lookup table of 4 rows with the columns x, y and z, as tab 1.
  static void LookupTable(const std::string& name) {
    ResetTableStore();
    RegisterTableStore(&TableStoreService());
    TTableWindow* window = SetUpTable(tkLookup, 4, 3);
    ASSERT_NE(window, nullptr);
    window->Name = name;
    const char* headers[] = {"x", "y", "z"};
    for (int32_t c = 1; c <= 3; ++c) FindColumn(window->Columns(), c)->Header = headers[c - 1];
    window->MultipleTableRefresh();
  }
  static const TFormatBox* Find(const BoxList& l, const std::string& text) {
    for (const TFormatBox* b = l.first(); b; b = b->Next)
      if (b->Text == text) return b;
    return nullptr;
  }

  testing::RecordingCanvas canvas;
  TEquationFormatter f;
  TPreferencesRec saved_;
  testing::TempFolder folder_;
  std::unique_ptr<testing::TPropertyLibraryState> library_;
};

const std::string kDash(1, static_cast<char>(150));
const std::string kDot(1, static_cast<char>(183));

// Worked by hand: "x" 0..10; "  =  " 38 wide at GetWidth(x) + 2 = 12; the
// right side starts at 50. Group heads measure 3 ("" + 3 units).
TEST_F(FormatterTest, GoldenBoxDumps) {
  struct TCase {
    const char* text;
    const char* dump;
  };
  const TCase cases[] = {
      // Two one-digit operands: " / " is 24 + 2 wide, 1 unit right of the 1.
      {"x = 1/2",
       "\"\" 0 0 0,0,97,13 3\n\"x\" 0 0 0,0,10,13 10\n\"  =  \" 0 7 12,0,50,13 38\n\"\" 0 0 50,0,97,13 3\n"
       "\"1\" 0 0 50,0,60,13 10\n\" / \" 0 11 61,0,87,13 26\n\"2\" 0 0 87,0,97,13 10\n"},
      // Bar 17 + 4 wide at the numerator's top; numerator moved up by 13 - 7,
      // denominator down by 13 - 5; the bar's top + 9 is the centre line,
      // aligned to the "=" centre 6 by moving 3 up.
      {"x = 10/2",
       "\"\" 0 0 0,-9,71,18 3\n\"x\" 0 0 0,0,10,13 10\n\"  =  \" 0 7 12,0,50,13 38\n\"\" 14 0 50,-9,71,18 3\n"
       "\"10\" 0 0 52,-9,69,4 17\n\"\" -1 1 50,-3,71,-2 21\n\"2\" 0 0 55,5,65,18 10\n"},
      // " – " is 24 + 3 wide; one-line parentheses are text, "(" 1 unit wider,
      // ")" 1 unit right of the operand.
      {"x = a - (b + c)",
       "\"\" 0 0 0,0,158,13 3\n\"x\" 0 0 0,0,10,13 10\n\"  =  \" 0 7 12,0,50,13 38\n\"\" 0 0 50,0,158,13 3\n"
       "\"a\" 0 0 50,0,60,13 10\n\" \x96 \" 20 6 62,0,89,13 27\n\"\" 0 0 89,0,158,13 3\n\"(\" 0 0 89,0,100,13 11\n"
       "\"\" 0 0 100,0,147,13 3\n\"b\" 0 0 100,0,110,13 10\n\" + \" 20 5 112,0,137,13 25\n\"c\" 0 0 137,0,147,13 10\n"
       "\")\" 0 0 148,0,158,13 10\n"},
      // 52 + width("x10 ") 28 + 1 - width("E") 7; 2 units taller each way.
      {"x = 6.02E23",
       "\"\" 0 0 0,-2,124,15 3\n\"x\" 0 0 0,0,10,13 10\n\"  =  \" 0 7 12,0,50,13 38\n"
       "\"6.02E23\" 19 0 50,-2,124,15 74\n"},
      {"x = 3.14159265359",
       "\"\" 0 0 0,0,60,13 3\n\"x\" 0 0 0,0,10,13 10\n\"  =  \" 0 7 12,0,50,13 38\n\"\xe3\" 13 0 50,0,60,13 10\n"},
      // The exponent 2 shrinks to (0,0,8,11), moves to the ")" at 69 and up to
      // centre 3; the power's head spans -2..13, centre 5, so the whole moves
      // 1 down against the "=".
      {"x = (a + b)^2",
       "\"\" 0 0 0,-1,127,14 3\n\"x\" 0 0 0,0,10,13 10\n\"  =  \" 0 7 12,0,50,13 38\n\"\" 0 0 50,-1,127,14 3\n"
       "\"\" 0 0 50,1,119,14 3\n\"(\" 0 0 50,1,61,14 11\n\"\" 0 0 61,1,108,14 3\n\"a\" 0 0 61,1,71,14 10\n"
       "\" + \" 20 5 73,1,98,14 25\n\"b\" 0 0 98,1,108,14 10\n\")\" 0 0 109,1,119,14 10\n\"2\" 0 -12 119,-1,127,10 8\n"},
  };
  for (const TCase& c : cases) {
    BoxList l = Format({c.text});
    EXPECT_EQ(ErrorNumber, 0) << c.text;
    EXPECT_EQ(Dump(l), c.dump) << c.text;
    ClearError();
  }
}

TEST_F(FormatterTest, SumsAndDifferencesGetParenthesesOnlyWhereTheyChangeTheMeaning) {
  ExpectTexts({
      {"x = a - (b + c)", "x|  =  |a| " + kDash + " |(|b| + |c|)"},
      {"x = (a + b) - c", "x|  =  |a| + |b| " + kDash + " |c"},
      {"x = a + b + c", "x|  =  |a| + |b| + |c"},
      {"x = a*(b + c)", "x|  =  |a| " + kDot + " |(|b| + |c|)"},
      {"x = -(a + b)", "x|  =  |" + kDash + "|(|a| + |b|)"},
      {"x = -a*b", "x|  =  |" + kDash + "|a| " + kDot + " |b"},
      {"x = (a^b)^c", "x|  =  |(|a|b|)|c"},
      {"y = sin(x)^2", "y|  =  |sin|2|(|x|)"},
      {"y = Max(a, b)^2", "y|  =  |Max|(|a|, |b|)|2"},
      {"x = a/b/c", "x|  =  |a|b| " + kDot + " |c"},
      {"x = Sign(y)", "x|  =  |Sign|(|y|)"},
      {"x = GAMMA_(y)", "x|  =  |G|(|y|)"},
      {"x = sqrt(y) + abs(z)", "x|  =  |y| + |z"},
  });
  // The Symbol capital gamma, and the bold names.
  BoxList gamma = Format({"x = GAMMA_(y)"});
  EXPECT_EQ(Find(gamma, "G")->Style, 5);
  BoxList sign = Format({"x = Sign(y)"});
  EXPECT_EQ(Find(sign, "Sign")->Style, 1);
}

TEST_F(FormatterTest, StackedFractionsAndTheirCentreLine) {
  // a/b/c: a over b times c, one bar.
  BoxList abc = Format({"x = a/b/c"});
  int32_t bars = 0;
  for (const TFormatBox* b = abc.first(); b; b = b->Next) bars += b->OpTag == btFractionBar;
  EXPECT_EQ(bars, 1);
  EXPECT_LT(Find(abc, "a")->Rect.Bottom, Find(abc, "b")->Rect.Top);
  // Side by side, the wider bar gives the centre line; the narrower keeps kind 1.
  BoxList two = Format({"x = 10/2 + 1000/3"});
  std::vector<const TFormatBox*> found;
  for (const TFormatBox* b = two.first(); b; b = b->Next)
    if (b->OpTag == btFractionBar) found.push_back(b);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->Width, 21);  // "10" 17 + 4
  EXPECT_EQ(found[1]->Width, 35);  // "1000" 31 + 4
  EXPECT_EQ(found[0]->Kind, bkFractionBar);
  EXPECT_EQ(found[1]->Kind, bkMainFractionBar);
  EXPECT_EQ(ListCenterLine(two.first(), 1), found[1]->Rect.Top + 9);
  // Parentheses around a fraction are shapes a fifth of its height wide.
  BoxList p = Format({"x = a*(10/2 + b)"});
  const TFormatBox* left = nullptr;
  for (const TFormatBox* b = p.first(); b; b = b->Next)
    if (b->Kind == bkLeftParen) left = b;
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->Height, 27);  // -9..18 of the fraction
  EXPECT_EQ(left->Width, 7);    // 27 div 5 = 5, at least 7
}

TEST_F(FormatterTest, ConstantTexts) {
  EXPECT_EQ(FormatConstantText(0.1L), "0.1");
  EXPECT_EQ(FormatConstantText(1.0L / 3.0L), "0.3333");
  EXPECT_EQ(FormatConstantText(2500000.0L), "2.5E6");
  EXPECT_EQ(FormatConstantText(2.0L), "2");
  // The fewest digits that read back: the constants as the compiler reads them.
  for (const char* written : {"1373.15", "298.15", "0.0254", "1.2345678", "-40.5"}) {
    bool ok = false;
    EXPECT_EQ(FormatConstantText(TextToNumber(written, ok)), written);
  }
  bool ok = false;
  EXPECT_EQ(FormatConstantText(TextToNumber("1.23456789", ok)), "1.235") << "nine digits take the 4-digit form";
  EXPECT_EQ(AutoFormatDigits, 4);
  BoxList t = Format({"T_gas = 1373.15 [K]"});
  EXPECT_NE(Find(t, "1373.15"), nullptr) << Texts(t);
}

TEST_F(FormatterTest, RoutineBlocksIndentAndKeywords) {
  Compile({"FUNCTION F(a)", "IF (a > 1) THEN", "F := 2", "ELSE", "F := 3", "ENDIF", "END", "y = F(2)"});
  f.IndentStep = 20;
  // The GOTOs and labels of the rewriting show nothing; "Else" half a step
  // left of the statements, "EndIf" at the outer indent.
  EXPECT_EQ(FormatRoutine("F"), (std::vector<std::string>{"0 If  |(|a| > |1|)|  Then", "-", "20 F| := |2", "-",
                                                          "10 Else", "20 F| := |3", "0 EndIf", "-"}));
  Compile({"FUNCTION G(a)", "i := 0", "REPEAT", "i := i + 1", "UNTIL (i >= a)", "G := i", "END", "y = G(2)"});
  EXPECT_EQ(FormatRoutine("G"), (std::vector<std::string>{"0 i| := |0", "0 Repeat", "20 i| := |i| + |1",
                                                          "0 Until |(|i| >= |a|)", "-", "0 G| := |i", "-"}));
  // In the main program the equals sign is spaced.
  BoxList main = Format({"FUNCTION G(a)", "G := a", "END", "y = G(2)"});
  EXPECT_EQ(Texts(main), "y|  =  |G|(|2|)");
}

TEST_F(FormatterTest, AGotoLabelStandsInFrontOfItsStatement) {
  Compile({"FUNCTION H(a)", "H := 1", "GOTO 10", "H := 2", "10: H := H + a", "END", "y = H(2)"});
  const std::vector<std::string> lines = FormatRoutine("H");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "0 GoTo|10");
  // Our compiler gives the label a statement of its own.
  EXPECT_EQ(lines[3], "0 10:");
  EXPECT_EQ(lines[4], "0 H| := |H| + |a");
  // A label with code of its own stands 6 units in front of it.
  TEquationRec labelled;
  labelled.OwnSide().Label = 10;
  labelled.Code = {tgVariable, 1, tgVariable, 1, owEquals};
  f.Depth = 0;
  BoxList l = f.doFormatEqn(&labelled, 0, 0);
  ASSERT_TRUE(l);
  const TFormatBox* label = Find(l, "10:");
  const TFormatBox* y = Find(l, "y");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(label->Style, 4);
  EXPECT_EQ(y->Rect.Left, label->Rect.Right + 6);
}

TEST_F(FormatterTest, HiddenStatementsAndElseJumpsShowNothingWithoutError) {
  TEquationRec hidden;
  hidden.OwnSide().Label = 99999;
  EXPECT_FALSE(f.doFormatEqn(&hidden, 0, 1));
  EXPECT_EQ(ErrorNumber, 0);
  TEquationRec jump;
  jump.Code = {tgLabel, 30005};
  EXPECT_FALSE(f.doFormatEqn(&jump, 0, 1));
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(f.PendingElseLabel, 30005);
}

TEST_F(FormatterTest, PropertyCallsShowTheFluidAndNamedInputs) {
  BoxList h = Format({"h1 = enthalpy(Steam, T=300, P=100)"});
  EXPECT_EQ(Texts(h), "h1|  =  |h|(|Steam|, T =|300|, P =|100|)");
  EXPECT_EQ(Find(h, "h")->Style, 1);
  BoxList rho = Format({"d = density(Steam, T=300, P=100)"});
  EXPECT_EQ(Find(rho, "r")->Style, 5);
  BoxList units = Format({"UnitSystem('SI') = 1"});
  EXPECT_EQ(Texts(units), "UnitSystem('SI')|  =  |1");
}

// Each piece of a property call starts where the one before it ends as it is
// drawn: plain names with "_" when subscripts are off, lowered ones when on.
TEST_F(FormatterTest, PropertyCallArgumentsDoNotOverprint) {
  for (const uint8_t subscripts : {0, 1}) {
    Preferences.DisplaySubscripts = subscripts;
    BoxList h = Format({"h_1 = enthalpy(Steam_IAPWS, P=P_cond, x=0)", "P_cond = 10"});
    ASSERT_NE(Find(h, ", P ="), nullptr) << Dump(h);
    const TFormatBox* previous = nullptr;
    int32_t drawnRight = 0;
    for (const TFormatBox* b = Find(h, "Steam_IAPWS"); b; b = b->Next) {
      if (b->FontSize <= 0 || b->Text.empty()) continue;
      if (previous) {
        EXPECT_GE(b->Rect.Left, drawnRight) << b->Text << " after " << previous->Text << "\n" << Dump(h);
      }
      // Drawn plain, a text is 7 pixels a character; a formatted name is
      // drawn as wide as it is measured, less the 3 pixels of room.
      drawnRight = b->Rect.Left + (subscripts ? b->Width - 3 : 7 * static_cast<int32_t>(b->Text.size()));
      previous = b;
    }
  }
}

TEST_F(FormatterTest, AnArrayRangeArgumentShowsOnceAsItsRangeText) {
  BoxList l = Format({"y = Max(x[1..3], z)", "x[1] = 1", "x[2] = 2", "x[3] = 3"});
  // The compiler's range text closes its subscript with character 11.
  EXPECT_EQ(Texts(l), "y|  =  |Max|(|x_1..3\x0b|, |z|)");
  // The range text is measured with its subscript at 0.8: 7 + round(28 x 0.8).
  EXPECT_EQ(Find(l, "x_1..3\x0b")->Width, 29);
}

TEST_F(FormatterTest, AProcedureCallShowsOnceWithItsOutputs) {
  Compile({"PROCEDURE P(a, b : c, d)", "c := a*b", "d := a+b", "END", "CALL P(1, 2 : u, v)"});
  TEquationRec* first = MainProgramUnit()->FirstEquation;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Next, nullptr);
  EXPECT_FALSE(f.doFormatEqn(first, 0, 0));
  EXPECT_EQ(ErrorNumber, 0);
  BoxList call = f.doFormatEqn(first->Next, 0, 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Texts(call), "Call  |P|(|1|, |2| :|u|, |v|)");
  // " :" takes the width of " : ".
  EXPECT_EQ(Find(call, " :")->Width, 24);
}

TEST_F(FormatterTest, AModuleCallShowsOnItsLastArgumentEquation) {
  Compile({"MODULE M(a, b : c)", "c = a + b", "END", "CALL M(1, 2 : x)"});
  TEquationRec* call = nullptr;
  for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next)
    if (e->CalledUnitIndex < 0) call = e;
  ASSERT_NE(call, nullptr);
  BoxList l = f.doFormatEqn(call, 0, 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Texts(l), "Call  |M|(|1|, |2| :|x|)");
  // A Subprogram is called at run time, one statement per output: the
  // outputs are collected and shown with the last.
  Compile({"SUBPROGRAM S(a : b, c)", "b = 2*a", "c = a + b", "END", "CALL S(1 : u, v)"});
  std::vector<std::string> shown;
  for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next) {
    BoxList one = f.doFormatEqn(e, 0, 0);
    EXPECT_EQ(ErrorNumber, 0) << e->Text;
    shown.push_back(one ? Texts(one) : "-");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"-", "Call  |S|(|1| :|u|, |v|)"}));
}

TEST_F(FormatterTest, ErrorCallsAndDuplicateLoops) {
  Compile({"FUNCTION F(a)", "IF (a > 1) THEN CALL ERROR('too big')", "F := a", "END", "y = F(2)"});
  EXPECT_EQ(FormatRoutine("F"), (std::vector<std::string>{"0 If  |(|a| > |1|)|  Then", "-",
                                                          "20 Call ERROR|(|'too big'|)", "-", "0 F| := |a", "-"}));
  // The copies show once: the template, then the loop's range.
  Compile({"DUPLICATE i=1,3", "x[i] = i", "END"});
  std::vector<std::string> shown;
  for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next) {
    BoxList l = f.doFormatEqn(e, 0, 0);
    EXPECT_EQ(ErrorNumber, 0);
    shown.push_back(l ? Texts(l) : "-");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"x_i|  =  |i|        |for | i| = |1  to  |3", "-", "-"}));
}

TEST_F(FormatterTest, SumsProductsAndIntegrals) {
  BoxList sum = Format({"s = SUM(x[i]^2, i=1, 3)", "x[1] = 1", "x[2] = 2", "x[3] = 3"});
  EXPECT_EQ(ErrorNumber, 0);
  const TFormatBox* sigma = Find(sum, "S");
  ASSERT_NE(sigma, nullptr);
  EXPECT_EQ(sigma->Kind, bkSumSign);
  EXPECT_EQ(sigma->Style, 5);
  const TFormatBox* lower = Find(sum, "i=1");
  const TFormatBox* upper = Find(sum, "3");
  EXPECT_EQ(lower->Rect.Bottom, sigma->Rect.Bottom + 8);
  EXPECT_EQ(upper->Rect.Bottom, sigma->Rect.Top + 4);
  EXPECT_EQ(lower->FontSize, f.Fonts.BaseSize - 3);
  const TFormatBox* two = Find(sum, "2");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->OpTag, btExponentFirst);
  EXPECT_EQ(two->Next->OpTag, btExponentLast);
  EXPECT_EQ(Texts(sum), "s|  =  |S|i=1|3|(|x_i\xa0|2|)");
  // Without subscripts the element shows as written, its exponent after it.
  Preferences.DisplaySubscripts = 0;
  BoxList plain = Format({"s = SUM(x[i]^2, i=1, 3)", "x[1] = 1", "x[2] = 2", "x[3] = 3"});
  EXPECT_EQ(Texts(plain), "s|  =  |S|i=1|3|(|x[i]|2|)");
  const TFormatBox* element = Find(plain, "x[i]");
  ASSERT_NE(element, nullptr);
  EXPECT_GE(Find(plain, "2")->Rect.Left, element->Rect.Left + 4 * 7) << Dump(plain);
  Preferences.DisplaySubscripts = 1;

  BoxList product = Format({"p = PRODUCT(x[j], j=1, 3)", "x[1] = 1", "x[2] = 2", "x[3] = 3"});
  EXPECT_EQ(Find(product, "P")->Kind, bkProductSign);

  // Limits smaller at the sign's ends; a division in them makes the
  // statement's divisions inline up to its last integral.
  BoxList in = Format({"y = a/b + INTEGRAL(t^2, t, 0, 1/2)"});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Texts(in), "y|  =  |a| / |b| + |1| / |2|0|(|t|2|)| |d|t");
  const TFormatBox* sign = nullptr;
  for (const TFormatBox* b = in.first(); b; b = b->Next)
    if (b->Kind == bkIntegralSign) sign = b;
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(Find(in, "0")->FontSize, f.Fonts.BaseSize - 4);
  EXPECT_GT(Find(in, "0")->Rect.Top, Find(in, "1")->Rect.Top);
}

TEST_F(FormatterTest, LookupTablesByName) {
  BoxList l = Format({"y = Lookup('PARAMETRIC', 1, 2)"});
  EXPECT_EQ(Texts(l), "y|  =  |Lookup|(|'PARAMETRIC'|, |1|, |2|)");
  BoxList byName = Format({"y = TableValue('PARAMETRIC', 1, 'T_1')"});
  EXPECT_EQ(Texts(byName), "y|  =  |TableValue|(|'PARAMETRIC'|, |1|, |'T_1'|)");
  // Columns by number or name show their names; a string variable naming
  // the column shows as itself.
  LookupTable("T");
  ExpectTexts({
      {"y = Lookup('T', 1, 2)", "y|  =  |Lookup|(|'T'|, |1|, |'y'|)"},
      {"y = Lookup('T', 1, 'z')", "y|  =  |Lookup|(|'T'|, |1|, |'z'|)"},
      {"y = Lookup('T', 1, C$)", "y|  =  |Lookup|(|'T'|, |1|, |C$|)"},
      {"y = LookupRow('T', 'x', 2)", "y|  =  |LookupRow|(|'T'|, |'x'|, |2|)"},
  }, {"C$ = 'y'"});
  // A lookup file number that is not loaded.
  TEquationRec* eq = Compile({"y = Lookup('PARAMETRIC', 1, 2)"});
  eq->Constants[1] = 3;
  for (size_t i = 0; i < eq->Code.size(); ++i)
    if (eq->Code[i] == owNegate) eq->Code.erase(eq->Code.begin() + static_cast<long>(i));
  EXPECT_FALSE(f.doFormatEqn(eq, 0, 0));
  EXPECT_EQ(ErrorNumber, 66);
}

TEST_F(FormatterTest, UnitsOfConstantsAndVariables) {
  ShowUnitsOfConstants = true;
  BoxList l = Format({"x = 2 [m^2]"});
  const TFormatBox* units = nullptr;
  for (const TFormatBox* b = l.first(); b; b = b->Next)
    if (b->Kind == bkUnits) units = b;
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->Text, std::string("\x18 [m\x05") + "2\x06]\x19");
}

TEST_F(FormatterTest, StatementErrors) {
  TEquationRec eq;
  // More lists than the stack holds.
  MainProgramUnit()->Variables.resize(1);
  MainProgramUnit()->Var(1).Name = "a";
  for (int32_t i = 0; i <= kFormatStackSize; ++i) eq.Code.insert(eq.Code.end(), {tgVariable, 1});
  EXPECT_FALSE(f.doFormatEqn(&eq, 0, 0));
  EXPECT_EQ(ErrorNumber, 9);
  ClearError();
  // Two lists left over.
  eq.Code = {tgVariable, 1, tgVariable, 1};
  EXPECT_FALSE(f.doFormatEqn(&eq, 0, 0));
  EXPECT_EQ(ErrorNumber, 9);
  ClearError();
  // A binary operator short of operands; a comparison short of operands and
  // one with an unknown sub-code.
  eq.Code = {tgVariable, 1, owAdd};
  EXPECT_FALSE(f.doFormatEqn(&eq, 0, 0));
  EXPECT_EQ(ErrorNumber, 3);
  ClearError();
  eq.Code = {tgVariable, 1, tgVariable, 1, opRelational};
  EXPECT_FALSE(f.doFormatEqn(&eq, 0, 0));
  EXPECT_EQ(ErrorNumber, 89);
  ClearError();
  eq.Constants = {9};
  eq.Code = {tgConstant, tgVariable, 1, tgVariable, 1, opRelational};
  EXPECT_FALSE(f.doFormatEqn(&eq, 0, 0));
  EXPECT_EQ(ErrorNumber, 9);
  ClearError();
  // Table functions with a sub-code or selector they do not have.
  eq.Constants = {7, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (const auto& code : std::vector<std::vector<int32_t>>{
           {tgConstant, tgConstant, tgConstant, tgConstant, tgConstant, tgConstant, opInterpolate},
           {tgConstant, tgConstant, tgConstant, tgConstant, tgConstant, opTableSum},
           {tgConstant, tgConstant, tgConstant, tgConstant, tgConstant, tgConstant, tgConstant, tgConstant,
            tgConstant, tgConstant, opInterpolate2D}}) {
    eq.Code = code;
    eq.Constants[5] = code.back() == opInterpolate2D ? 7 : 1;
    EXPECT_FALSE(f.doFormatEqn(&eq, 0, 0)) << code.back();
    EXPECT_EQ(ErrorNumber, 9) << code.back();
    ClearError();
  }
}

TEST_F(FormatterTest, BoxServices) {
  // Dashes become en dashes, 2 units wider each; a units text keeps them.
  BoxList dash(f.NewTextBox("a-b", 13, 0));
  EXPECT_EQ(dash.first()->Text, "a" + kDash + "b");
  EXPECT_EQ(dash.first()->Width, 21 + 3 + 2);
  BoxList units(f.NewTextBox("\x18kJ/kg-K\x19", 13, 0));
  EXPECT_EQ(units.first()->Text, "\x18kJ/kg-K\x19");
  EXPECT_EQ(units.first()->Width, 49 + 3);
  // Texts are cut to 30 characters.
  BoxList longText(f.NewTextBox(std::string(40, 'a'), 13, 0));
  EXPECT_EQ(longText.first()->Text.size(), 30u);
  // A font whose "Hg" is 15 high makes boxes 16 high.
  struct TTallCanvas : testing::RecordingCanvas {
    int32_t TextHeight(const std::string&) override { return 15; }
  } tall;
  f.Fonts.Canvas = &tall;
  BoxList high(f.NewTextBox("x", 13, 0));
  EXPECT_EQ(high.first()->Height, 16);
  f.Fonts.Canvas = &canvas;
  // A range text index out of range shows "??" with error 302.
  f.FixArrayDotDot(dash.first(), 999999);
  EXPECT_EQ(dash.first()->Text, "??");
  EXPECT_EQ(ErrorNumber, 302);
  ClearError();
  // Range code -1 empties the box.
  f.FixArrayDotDot(high.first(), -1);
  EXPECT_EQ(high.first()->Width, 0);
  EXPECT_EQ(high.first()->Rect.Right, high.first()->Rect.Left);
}

TEST_F(FormatterTest, UnitsTextsRaiseTheirExponents) {
  const std::string two = "m\x05" "2\x06";
  struct TCase {
    std::string in, out;
  };
  const TCase cases[] = {
      {"m2", two},
      {"m^2", two},
      {"m^(2)", two},
      {"m2/s2", two + "/s\x05" "2\x06"},
      {"[kg/m3]", "kg/m\x05" "3\x06"},
      // A plain minus ends the exponent; the compiler's unary minus stays in it.
      {"m^2-s", two + "-s"},
      {std::string("s^") + static_cast<char>(192) + "1", "s\x05-1\x06"},
  };
  for (const TCase& c : cases) {
    std::string u = c.in;
    FormatUnitsText(u, 255);
    EXPECT_EQ(u, c.out) << c.in;
  }
}

TEST_F(FormatterTest, FontSizesFromTheSettings) {
  struct TCase {
    int16_t index;
    bool printing;
    int32_t base;
  };
  // Points x 96 div 72: 18 -> 24, 10 -> 13, 14 -> 18, 9 -> 12; an index
  // outside 0..6 counts as 0.
  // A print job whose pitch is the screen's: 900 div 100 = 9, rounded up to 10.
  const int32_t savedHeight = PrintLineHeight, savedPage = PrintPageHeight, savedLines = PrintLinesPerPage;
  PrintLineHeight = 13;
  PrintPageHeight = 900;
  PrintLinesPerPage = 100;
  for (const TCase& c : {TCase{6, false, 24}, TCase{0, false, 13}, TCase{6, true, 18}, TCase{0, true, 12},
                         TCase{9, false, 13}, TCase{-1, false, 13}}) {
    Preferences.ScreenFontSize = Preferences.PrinterFontSize = c.index;
    f.Fonts.Printing = c.printing;
    f.Fonts.SetupFonts();
    f.Fonts.SetupFonts();
    EXPECT_EQ(f.Fonts.BaseSize, c.base) << c.index << ' ' << c.printing;
    EXPECT_EQ(f.Fonts.LineHeight, 13);
    EXPECT_EQ(f.Fonts.LineStep, 10);
  }
  PrintLineHeight = savedHeight;
  PrintPageHeight = savedPage;
  PrintLinesPerPage = savedLines;
}

TEST_F(FormatterTest, OnPaperTheLinePitchComesFromThePrintJob) {
  struct TCase {
    int32_t lineHeight, pageHeight, linesPerPage;
    int32_t step;
  };
  const int32_t savedHeight = PrintLineHeight, savedPage = PrintPageHeight, savedLines = PrintLinesPerPage;
  // 3300 div 60 = 55 -> 56; 3300 div 64 = 51 -> 52; 3300 div 66 = 50 stays 50.
  for (const TCase& c : {TCase{50, 3300, 60, 56}, TCase{48, 3300, 64, 52}, TCase{47, 3300, 66, 50}}) {
    PrintLineHeight = c.lineHeight;
    PrintPageHeight = c.pageHeight;
    PrintLinesPerPage = c.linesPerPage;
    f.Fonts.Printing = true;
    f.Fonts.SetupFonts();
    EXPECT_EQ(f.Fonts.LineHeight, c.lineHeight) << c.linesPerPage;
    EXPECT_EQ(f.Fonts.LineStep, c.step) << c.linesPerPage;
  }
  // On the screen the measured figures stand whatever the job holds.
  f.Fonts.Printing = false;
  f.Fonts.SetupFonts();
  EXPECT_EQ(f.Fonts.LineHeight, 13);
  EXPECT_EQ(f.Fonts.LineStep, 10);
  PrintLineHeight = savedHeight;
  PrintPageHeight = savedPage;
  PrintLinesPerPage = savedLines;
}

TEST_F(FormatterTest, EveryExampleFormats) {
  for (const auto& entry : std::filesystem::directory_iterator(testing::SourceFile("examples"))) {
    if (entry.path().extension() != ".txt") continue;  // the models, not the files they include
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The variable information an example includes is no equation to format.
      if (!line.starts_with("$INCLUDE")) lines.push_back(line);
    }
    SetText(lines);
    Read();
    ASSERT_EQ(ErrorNumber, 0) << entry.path();
    int32_t shown = 0;
    for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next) {
      CurrentProgramUnit = MainProgramUnit();
      BoxList l = f.doFormatEqn(e, 0, 0);
      EXPECT_EQ(ErrorNumber, 0) << entry.path() << ": " << e->Text;
      shown += l ? 1 : 0;
      ClearError();
    }
    EXPECT_GT(shown, 0) << entry.path();
  }
}

TEST_F(FormatterTest, UnitConversions) {
  DisposeUnitsTable();
  LoadUnitsTextFile(testing::SourceFile("data/UNITS.TXT"));
  // The factor times the new unit over the old, between vertical lines.
  BoxList l = Format({"y = 2*CONVERT(ft, m)"});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Texts(l), "y|  =  |2| " + kDot + " |0.3048| " + kDot + " |m|ft");
  int32_t lines = 0;
  for (const TFormatBox* b = l.first(); b; b = b->Next) lines += b->Kind == bkLineBracket;
  EXPECT_EQ(lines, 2);
  EXPECT_FALSE(f.LineBracket);
  DisposeUnitsTable();
}

TEST_F(FormatterTest, PolarFormsAndArrayElementsOfRoutines) {
  BoxList polar = Format({"y = POLARTORECT(1, 2)"});
  EXPECT_EQ(Texts(polar), "y|  =  |1| \xd0 |2");
  EXPECT_EQ(Find(polar, " \xd0 ")->Style, 5);
  // An element with a computed index: the name (measured with its quotes,
  // 3 x 7 + 3) and the index as its subscript, 2 units into the name, moved
  // down by half the name's size and ending on its bottom.
  Compile({"FUNCTION F(a)", "b[1] := 2", "F := b[a]", "END", "y = F(1)"});
  TFuncProcRec* r = FuncProcAt(1);
  ASSERT_NE(r, nullptr);
  BoxList l = f.doFormatEqn(r->FirstStatement->Next, 0, 1);
  EXPECT_EQ(Texts(l), "F| := |B|a");
  const TFormatBox* name = Find(l, "B");
  const TFormatBox* index = Find(l, "a");
  EXPECT_EQ(name->Width, 24);
  EXPECT_EQ(index->Rect, (TRect{65, 6, 75, 13}));
  EXPECT_EQ(name->Rect, (TRect{43, 0, 75, 13}));
  EXPECT_EQ(index->FontSize, 11);
}

TEST_F(FormatterTest, InterpolationsNameTheirTableAndColumns) {
  LookupTable("T");
  // The columns in the order written, the given one named before its value.
  ExpectTexts({
      {"Y = INTERPOLATE('T', 'y', 'x', x=2)", "Y|  =  |Interpolate|(|'T'|, |'y'|, |'x'|, 'x' = |2|)"},
      {"Y = INTERPOLATE3('T', 'y', 'x', x=2)", "Y|  =  |Interpolate|(|'T'|, |'y'|, |'x'|, 'x' = |2|)"},
      {"Y = INTERPOLATE1('T', 'y', 'x', x=2)", "Y|  =  |Interpolate1|(|'T'|, |'y'|, |'x'|, 'x' = |2|)"},
      {"Y = INTERPOLATE2('T', 'x', 'z', x=2)", "Y|  =  |Interpolate2|(|'T'|, |'x'|, |'z'|, 'x' = |2|)"},
      {"Y = DIFFERENTIATE('T', 'y', 'x', y=4)", "Y|  =  |Differentiate|(|'T'|, |'y'|, |'x'|, 'y' = |4|)"},
      {"Y = DIFFERENTIATE1('T', 'y', 'x', x=2)", "Y|  =  |Differentiate1|(|'T'|, |'y'|, |'x'|, 'x' = |2|)"},
      {"Y = DIFFERENTIATE2('T', 'y', 'x', x=2)", "Y|  =  |Differentiate2|(|'T'|, |'y'|, |'x'|, 'x' = |2|)"},
      // Without a table: tab 1 of the Lookup window.
      {"Y = INTERPOLATE('y', 'x', x=2)", "Y|  =  |Interpolate|(|'T'|, |'y'|, |'x'|, 'x' = |2|)"},
      // The selectors pick the columns; N is not shown.
      {"Y = INTERPOLATE2D('T', 'x', 'y', 'z', y=2, x=1, 10)",
       "Y|  =  |Interpolate2D|(|'T'|, |'x'|, |'y'|, |'z'|, 'y' = |2|, 'x' = |1|)"},
      {"Y = INTERPOLATE2D('T', 'x', 'y', 'z', z=3, x=1)",
       "Y|  =  |Interpolate2D|(|'T'|, |'x'|, |'y'|, |'z'|, 'z' = |3|, 'x' = |1|)"},
  });
  // By hand: the right side starts at 50; "Interpolate" 80 + 2 + 1 wide;
  // "(" 11; 'T' 24, ", " 17, 'y' 24, ", " 17, 'x' 24 from 144; the label
  // ", 'x' = " 59 from 250, then "2" 10; ")" 1 unit right of it.
  BoxList l = Format({"Y = INTERPOLATE('T', 'y', 'x', x=2)"});
  EXPECT_EQ(Find(l, "Interpolate")->Rect, (TRect{50, 0, 133, 13}));
  EXPECT_EQ(Find(l, "Interpolate")->Style, 1);
  EXPECT_EQ(Find(l, "'T'")->Rect, (TRect{144, 0, 168, 13}));
  EXPECT_EQ(Find(l, ", 'x' = ")->Rect, (TRect{250, 0, 309, 13}));
  EXPECT_EQ(Find(l, "2")->Rect, (TRect{309, 0, 319, 13}));
  EXPECT_EQ(Find(l, ")")->Rect, (TRect{320, 0, 330, 13}));
  EXPECT_EQ(l.first()->Rect, (TRect{0, 0, 330, 13}));
}

TEST_F(FormatterTest, ColumnSumsShowTheColumnByName) {
  ExpectTexts({
      // The rows added for a call that names none are not shown.
      {"Y = SUMLOOKUP('T', 'y')", "Y|  =  |SumLookup|(|'T'|, |'y'|)"},
      {"Y = AVGLOOKUP('T', 'y', 2, 3)", "Y|  =  |AvgLookup|(|'T'|, |'y'|, |2|, |3|)"},
      {"Y = SUMPARAMETRIC('P', y)", "Y|  =  |SumParametric|(|'P'|, |'y'|)"},
      {"Y = AVGPARAMETRIC('P', 2)", "Y|  =  |AvgParametric|(|'P'|, |2|)"},
      // A string variable holding the column's name shows as the variable.
      {"Y = SUMLOOKUP('T', C$)", "Y|  =  |SumLookup|(|'T'|, |C$|)"},
  }, {"C$ = 'y'"});
  // The column box is measured with its name: 3 x 7 + 3.
  BoxList l = Format({"Y = SUMLOOKUP('T', 'y')"});
  EXPECT_EQ(Find(l, "'y'")->Width, 24);
  EXPECT_EQ(Find(l, ")")->Rect.Left, Find(l, "'y'")->Rect.Right + 1);
}

TEST_F(FormatterTest, LibraryFunctionsShowTheirTextAndRangesOnce) {
  auto function = std::make_unique<TExternalFunctionRec>();
  function->Name = "MYFUNC";
  function->Number = 7;
  ExternalFunctions.push_back(std::move(function));
  const std::string range = "c_1..3\x0b";
  ExpectTexts({
      {"Y = MYFUNC(a, b)", "Y|  =  |MYFUNC|(|a|, |b|)"},
      {"Y = MYFUNC('abc', a, b)", "Y|  =  |MYFUNC|(|'abc', |a|, |b|)"},
      // Our compiler takes the text to the front.
      {"Y = MYFUNC(a, 'abc')", "Y|  =  |MYFUNC|(|'abc', |a|)"},
      {"Y = MYFUNC('abc')", "Y|  =  |MYFUNC|(|'abc'|)"},
      {"Y = MYFUNC(a, c[1..3], b)", "Y|  =  |MYFUNC|(|a|, |" + range + "|, |b|)"},
      {"Y = MYFUNC(c[1..3], b)", "Y|  =  |MYFUNC|(|" + range + "|, |b|)"},
      // A string variable written first is the text, and the call site's
      // first code is its own.
      {"Y = MYFUNC(S$, a)", "Y|  =  |MYFUNC|(|S$, |a|)"},
      {"Y = MYFUNC(S$, c[1..3])", "Y|  =  |MYFUNC|(|S$, |" + range + "|)"},
      {"Y = MYFUNC(a) + MYFUNC(c[1..3])", "Y|  =  |MYFUNC|(|a|)| + |MYFUNC|(|" + range + "|)"},
  }, {"S$ = 'x'", "c[1] = 1", "c[2] = 2", "c[3] = 3"});
  // By hand: the text box "'abc', " 52 wide, "a" 2 pixels right of it; "("
  // 11; the name as wide as its text (6 x 7 + 3) and the list 2 pixels on.
  BoxList l = Format({"Y = MYFUNC('abc', a)"});
  EXPECT_EQ(Find(l, "MYFUNC")->Rect, (TRect{50, 0, 95, 13}));
  EXPECT_EQ(Find(l, "(")->Rect, (TRect{97, 0, 108, 13}));
  EXPECT_EQ(Find(l, "'abc', ")->Rect, (TRect{108, 0, 160, 13}));
  EXPECT_EQ(Find(l, "a")->Rect, (TRect{162, 0, 172, 13}));
  EXPECT_EQ(Find(l, ")")->Rect, (TRect{173, 0, 183, 13}));
  // The range's further entries and their separators have no width.
  BoxList r = Format({"Y = MYFUNC(c[1..3], b)", "c[1] = 1", "c[2] = 2", "c[3] = 3"});
  EXPECT_EQ(Find(r, "b")->Rect.Left, Find(r, range)->Rect.Right + 17);
  // A library that is gone leaves its calls unnamed.
  TEquationRec* eq = Compile({"Y = MYFUNC(a)"});
  ExternalFunctions.clear();
  BoxList gone = f.doFormatEqn(eq, 0, 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Texts(gone), "Y|  =  |????|(|a|)");
}

TEST_F(FormatterTest, ALibraryProcedureCallShowsOnceWithItsOutputs) {
  auto procedure = std::make_unique<TExternalProcedureRec>();
  procedure->Name = "MYPROC";
  procedure->Number = 4;
  ExternalProcedures.push_back(std::move(procedure));
  struct TCase {
    const char* text;
    std::string texts;
  };
  // The blank text our compiler passes when none is written is not shown.
  const TCase cases[] = {
      {"CALL MYPROC(a, b : u, v)", "Call  |MYPROC|(|a|, |b| :|u|, |v|)"},
      {"CALL MYPROC('abc', c[1..2] : u, v)", "Call  |MYPROC|(|'abc'|, |c_1..2\x0b| :|u|, |v|)"},
      {"CALL MYPROC(c[1..2], a : u, v, w)", "Call  |MYPROC|(|c_1..2\x0b|, |a| :|u|, |v|, |w|)"},
  };
  for (const TCase& c : cases) {
    Compile({c.text, "c[1] = 1", "c[2] = 2"});
    std::vector<std::string> shown;
    for (TEquationRec* e = MainProgramUnit()->FirstEquation; e && e->Text[0] == '~'; e = e->Next) {
      BoxList l = f.doFormatEqn(e, 0, 0);
      EXPECT_EQ(ErrorNumber, 0) << e->Text;
      shown.push_back(l ? Texts(l) : "-");
    }
    ASSERT_FALSE(shown.empty()) << c.text;
    EXPECT_EQ(shown.back(), c.texts) << c.text;
    shown.pop_back();
    EXPECT_EQ(shown, std::vector<std::string>(shown.size(), "-")) << c.text;
  }
}

}  // namespace
}  // namespace ombrel
