/*
 * Checks the compiler's work on names: validating a variable name, finding whole words, respelling
 * names in the editor text, converting decimal commas, and filling in the record of a new variable
 * or local. Some tests call the helpers directly, others compile a statement and then look at its
 * effect. Both report through shared globals such as ErrorNumber, MessageParams and the editor
 * text, so a test that provokes an error clears it before its next independent check.
 */
#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class NamesTest : public CompilerTest {
 protected:
  // Compiles the statement that begins at `from` of the Equations text.
  static int32_t CompileAt(const std::string& statement, int32_t from) {
    std::string text = statement;
    // The end position is inclusive and both positions count from 0: "Mass = 3" at 7 ends at 14.
    // Line breaks count as two characters, which is why the callers use 0, 7 and 17.
    CompileStatement(text, from, from + static_cast<int32_t>(statement.size()) - 1, 1);
    return ErrorNumber;
  }
};

TEST_F(NamesTest, CheckVariableName) {
  struct Case {
    const char* name;
    int32_t error;
    const char* param1;
  };
  // With error 16 the parameter is the first character that is not allowed where it stands. A
  // parenthesis inside an index gives 14 instead and leaves the parameter empty.
  const Case cases[] = {
      {"X", 0, ""},     {"x1", 0, ""},    {"A$", 0, ""},   {"Temp_1#", 0, ""}, {"@x", 0, ""},
      {"X[2]", 0, ""},  {"1X", 16, "1"},  {"_A", 16, "_"}, {"A+B", 16, "+"},   {"A{B", 16, "{"},
      {"X[(1)]", 14, ""},
  };
  for (const Case& c : cases) {
    // Error and parameter are reset for each case, so a valid name cannot show the result of the
    // case before it.
    ClearError();
    SetMessageParam(1, "");
    CheckVariableName(c.name);
    EXPECT_EQ(ErrorNumber, c.error) << c.name;
    EXPECT_EQ(MessageParams[1], c.param1) << c.name;
  }
  ClearError();
  CheckVariableName(std::string(31, 'a'));
  EXPECT_EQ(ErrorNumber, 18);
  ClearError();
  CheckVariableName("_A");
  EXPECT_EQ(ErrorHelpContext, 2);
}

TEST_F(NamesTest, WholeWordsAndStringNames) {
  EXPECT_TRUE(IsWholeWordAt("I", "X[I]", 3, DelimiterSet));
  EXPECT_FALSE(IsWholeWordAt("I", "XI", 2, DelimiterSet));
  EXPECT_FALSE(IsWholeWordAt("X", "X[1]", 1, DelimiterSet)) << "followed by \"[\"";
  EXPECT_TRUE(IsWholeWordAt("I", "1..I", 4, DelimiterSet));
  EXPECT_TRUE(IsWholeWordAt("ab", "ab", 1, DelimiterSet));

  // The "$" counts only when the text ends there or goes on with "[" or ",".
  EXPECT_TRUE(IsStringVariableText("A$"));
  EXPECT_TRUE(IsStringVariableText("A$[3]"));
  EXPECT_TRUE(IsStringVariableText("A$,B"));
  EXPECT_FALSE(IsStringVariableText("A$B"));
  EXPECT_FALSE(IsStringVariableText("AB"));
}

TEST_F(NamesTest, AStatementMarkedTwiceKeepsOneMark) {
  std::string text = "x=1";
  MarkEquationForRecompile(text);
  MarkEquationForRecompile(text);
  EXPECT_EQ(text, "~x=1");
  std::string empty;
  MarkEquationForRecompile(empty);
  EXPECT_EQ(empty, "");
}

// Three characters change roles together: the decimal comma becomes a point, ";" becomes "," and
// ":" becomes ";". A ";" made from ":" must not be converted again, or the two statements would be
// joined by a comma.
TEST_F(NamesTest, DecimalCommaTextConvertsBothWays) {
  const std::string comma = "x=1,5:y=f(2;3)";
  const std::string point = "x=1.5;y=f(2,3)";
  std::string text = comma;
  SourceDecimalSeparator = ',';
  DecimalSeparator = '.';
  ConvertDecimalCommas(text);
  EXPECT_EQ(text, point);
  SourceDecimalSeparator = '.';
  DecimalSeparator = ',';
  ConvertDecimalCommas(text);
  EXPECT_EQ(text, comma);
  DecimalSeparator = '.';
  ConvertDecimalCommas(text);
  EXPECT_EQ(text, comma) << "nothing when both separators agree";

  // The comma, at a position counted from 1, is numeric with a digit before it and a digit or
  // exponent letter after it.
  EXPECT_TRUE(IsNumericComma(2, "1,5"));
  EXPECT_TRUE(IsNumericComma(2, "1,E"));
  EXPECT_FALSE(IsNumericComma(2, "a,5"));
  EXPECT_FALSE(IsNumericComma(2, "1,b"));
}

TEST_F(NamesTest, UnderTheDecimalCommaArgumentsAreSeparatedBySemicolons) {
  // The character tables decide how the source is read: with ',' as decimal sign, 1,5 is one
  // constant and ";" takes over between arguments.
  InitCharacterTables(',');
  EXPECT_EQ(Compile("y = 1,5*x"), 0);
  EXPECT_EQ(Rendered(), "y (1.5) x 8 7");
  EXPECT_EQ(Compile("z = a:b"), 85) << "the colon stays reserved";
  ClearError();
  std::string text = "f(a;b)=1";
  CheckStatementSyntax(text);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(OperatorWord(';'), 4);
}

TEST_F(NamesTest, VariableNamesTakeTheSpellingOfTheirFirstUse) {
  Preferences.UniformVariableCase = true;
  MemoryEditor().SetText("a = 1\r\nMass = 3\r\nb = MASS*2 + AA + A");
  ASSERT_EQ(CompileAt("a = 1", 0), 0);
  ASSERT_EQ(CompileAt("Mass = 3", 7), 0);
  // MASS and the final A are respelled as Mass and a, the forms met first. The replacement is made
  // in the editor text at the statement's position, so wrong offsets would change other text.
  ASSERT_EQ(CompileAt("b = MASS*2 + AA + A", 17), 0);
  EXPECT_EQ(MemoryEditor().LineText(2), "b = Mass*2 + AA + a") << "whole words only: AA stays";
  EXPECT_EQ(MemoryEditor().LineText(0), "a = 1");

  // Statements of included files carry the position of their $INCLUDE line.
  MemoryEditor().SetText("$INCLUDE mass.txt");
  // With this flag set the editor text is left alone. Position 0 belongs to the directive, and
  // respelling there could damage the file name.
  ReadingOutsideText = true;
  ASSERT_EQ(CompileAt("c = mass", 0), 0);
  EXPECT_EQ(MemoryEditor().LineText(0), "$INCLUDE mass.txt");
  ReadingOutsideText = false;
}

TEST_F(NamesTest, FunctionNamesFollowTheirPreference) {
  MemoryEditor().SetText("y = sin(x) + SIN(z)");
  // 0 keeps the spelling as typed, 2 turns it into capitals and 1 into small letters. Only the
  // occurrence at the given position, counted from 0, changes.
  Preferences.FunctionNameCase = 0;
  RecaseName("sin", "SIN", 4, rkFunction);
  EXPECT_EQ(MemoryEditor().LineText(0), "y = sin(x) + SIN(z)");
  Preferences.FunctionNameCase = 2;
  RecaseName("sin", "SIN", 4, rkFunction);
  EXPECT_EQ(MemoryEditor().LineText(0), "y = SIN(x) + SIN(z)");
  Preferences.FunctionNameCase = 1;
  RecaseName("SIN", "SIN", 13, rkFunction);
  EXPECT_EQ(MemoryEditor().LineText(0), "y = SIN(x) + sin(z)");
  // The preference is still 1, so without this flag the SIN at 4 would become small.
  LoadingLibrary = true;
  RecaseName("SIN", "SIN", 4, rkFunction);
  EXPECT_EQ(MemoryEditor().LineText(0), "y = SIN(x) + sin(z)");
}

// The units come from an element already present under the same array name, whatever its case or
// number of indices. Y[1] shows that another array's units are not picked up, and Z[1] has no
// earlier element to copy.
TEST_F(NamesTest, ANewArrayElementTakesItsArraysUnits) {
  AddVariable("A");
  AddVariable("X[1]");
  Variable("X[1]").Units = "m";
  AddVariable("Y[1]");
  Variable("Y[1]").Units = "s";
  AddVariable("X[2]");
  EXPECT_EQ(Variable("X[2]").Units, "m");
  EXPECT_EQ(Variable("X[2]").AutoUnits, 0);
  AddVariable("x[3,1]");
  EXPECT_EQ(Variable("x[3,1]").Units, "m");
  AddVariable("Z[1]");
  EXPECT_EQ(Variable("Z[1]").Units, "");
  ClearVariables(*main_);
  AddVariable("X[2]");
  EXPECT_EQ(Variable("X[2]").Units, "") << "the index is emptied with the variables";
}

// A kept record is matched by its owner and by name without regard to case. The new local keeps
// its own spelling, takes units and format, and the kept record is removed.
TEST_F(NamesTest, ANewLocalTakesTheInformationKeptForIt) {
  const int32_t slot = Routine("F");
  TLocalVariableRec kept;
  kept.Name = "velocity";
  kept.UpperName = "F";  // the owner's name
  kept.Units = "m/s";
  kept.DisplayFormat = {fkFixed, 2};
  kept.FormatSet = 1;
  KeptLocalInfo.push_back(kept);
  TLocalVariableRec rec;
  InitVariableInfo(rec, slot, 3, "Velocity");
  EXPECT_EQ(rec.Name, "Velocity");
  EXPECT_EQ(rec.Units, "m/s");
  EXPECT_EQ(rec.DisplayFormat.kind, fkFixed);
  EXPECT_EQ(rec.FormatSet, 1);
  EXPECT_TRUE(KeptLocalInfo.empty());
  TLocalVariableRec text;
  InitVariableInfo(text, slot, 4, "T$");
  EXPECT_EQ(text.IsString, 1);
  EXPECT_EQ(text.DisplayFormat.kind, fkString);
}

// The index equals the one a second StoreStringValue("abc") returns, so equal text must share one
// entry. A name that is not a string comes back unchanged with index 0.
TEST_F(NamesTest, StringArrayNamesResolveToTheirText) {
  ASSERT_EQ(Compile("A$ = 'abc'"), 0);
  int32_t index = 0;
  std::string text;
  ResolveStringArrayName("A$", index, text);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(index, StoreStringValue("abc"));
  ResolveStringArrayName("B", index, text);
  EXPECT_EQ(text, "B");
  EXPECT_EQ(index, 0);
}

}  // namespace
}  // namespace ombrel
