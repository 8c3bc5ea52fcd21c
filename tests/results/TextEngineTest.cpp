/*
 * Checks the wording that the results windows show and how it is drawn: packed display codes, unit
 * and optimisation headers, complex values, styled names and units, and the order of key
 * variables. The text-building functions read global settings such as UnitSettings and
 * MinMaxSettings, so the tests change those between calls. The drawing tests send text through one
 * TSolutionText tied to the fixture's recording canvas, then compare the recorded strings, fonts,
 * colours and positions. On that canvas a character is 7 pixels wide and a row 15 high. A test
 * that draws more than once either clears the records or indexes past the earlier ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Guesses.h"
#include "core/Preferences.h"
#include "core/VariableIndex.h"
#include "results/DisplayFormats.h"
#include "results/ResultsFixture.h"
#include "results/SolutionText.h"

namespace ombrel {
namespace {

using testing::ResultsTest;

// The code is cs * 1000 + fg * 100 + bg * 10 + hl, so foreground 9, background 9, highlight 4 and
// cs 2 give 2994. The argument order (fg, bg, hl, cs) differs from the digit order, which is easy
// to get wrong when adding a call.
TEST(DisplayCodeTest, PacksAndUnpacksTheFourDigits) {
  EXPECT_EQ(PackDisplayCode(9, 9, 4, 2), 2994);
  int32_t fg, bg, hl, cs;
  UnpackDisplayCode(2994, fg, bg, hl, cs);
  EXPECT_EQ((std::array{fg, bg, hl, cs}), (std::array{9, 9, 4, 2}));
  // A selected (negative) code carries its sign into every digit and back.
  UnpackDisplayCode(-1231, fg, bg, hl, cs);
  EXPECT_EQ((std::array{fg, bg, hl, cs}), (std::array{-2, -3, -1, -1}));
  EXPECT_EQ(PackDisplayCode(fg, bg, hl, cs), -1231);
  // DisplayAttributes drops the sign that UnpackDisplayCode keeps: -1231 gives highlight 1 and
  // background 3, both positive.
  EXPECT_EQ(DisplayAttributes(-1231).Highlight, 1);
  EXPECT_EQ(DisplayAttributes(-1231).Background, 3);
}

TEST(DisplayCodeTest, ColourIndexesOutsideTheTablesAreBlackAndWhite) {
  // Index 10 lies one past the last colour and -1 just before the first. Both fall back to the
  // same pair that index 0 gives, black on white.
  for (int32_t index : {10, -1}) {
    EXPECT_EQ(DisplayForeColor(index), kBlack) << index;
    EXPECT_EQ(DisplayBackColor(index), kWhite) << index;
  }
  EXPECT_EQ(DisplayForeColor(0), kBlack);
  EXPECT_EQ(DisplayBackColor(0), kWhite);
  EXPECT_EQ(DisplayForeColor(3), MakeColor(0, 128, 0));
  EXPECT_EQ(DisplayBackColor(8), MakeColor(255, 255, 206));
}

TEST_F(ResultsTest, AHiddenDefaultRowGivesAnAutomaticHiddenVariable) {
  // The default row is picked by the first letter of the name, so Q uses row 16. It must be
  // changed before AddVariable, which is where the new variable takes its defaults.
  DefaultVarInfoTable[static_cast<size_t>('Q' - 'A')].DisplayFormat = {2, 2};  // kind "N"
  AddVariable("Q1");
  // Variables are numbered from 1, so the count is also the index of the one just added.
  const TVariableRec& q = main()->Var(main()->VariableCount());
  EXPECT_EQ(q.DisplayFormat.kind, fkAutomatic);
  EXPECT_EQ(q.DisplayCode, 0);
}

TEST_F(ResultsTest, UnitSettingsHeaderAndMinMaxSummary) {
  UnitSettings.EnergyKJ = 1;
  EXPECT_EQ(UnitSettingsHeader(), "Unit Settings: [kJ]/[C]/[kPa]/[kg]/[degrees]");
  UnitSettings = {};
  // With UnitSystem 1 the energy part disappears from the header altogether, and F, psia and lbm
  // replace C, kPa and kg.
  UnitSettings.UnitSystem = 1;
  EXPECT_EQ(UnitSettingsHeader(), "Unit Settings: [F]/[psia]/[lbm]/[degrees]");
  // UnitSystem is still 1 here, so these flags choose R, atm and lbmol, the alternatives within
  // that system.
  UnitSettings.AbsoluteTemperature = UnitSettings.PressureUnit = UnitSettings.MolarBasis = 1;
  UnitSettings.AngleRadians = 1;
  EXPECT_EQ(UnitSettingsHeader(), "Unit Settings: [R]/[atm]/[lbmol]/[radians]");
  // Complex mode replaces the whole header: the temperature, pressure and mass settings made above
  // no longer show, just the angle unit.
  main()->ComplexMode = 1;
  UnitSettings.AngleRadians = 0;
  EXPECT_EQ(UnitSettingsHeader(), "Complex Number Mode: Angular values in [degrees]");

  const int32_t x = AddVar(*main(), "X", 1);
  const int32_t z = AddVar(*main(), "Z", 2);
  const int32_t y = AddVar(*main(), "Y", 3);
  MinMaxSettings.Objective = static_cast<int16_t>(z);
  // Count limits how many entries of Variables are listed. With 1 the text reads Z(X); Y joins
  // once Count is 2 and the second slot is filled.
  MinMaxSettings.Count = 1;
  MinMaxSettings.Variables[0] = static_cast<int16_t>(x);
  MinMaxSettings.Method = 1;
  MinMaxIterations = 57;
  // The comparison is exact, down to the spacing: two spaces follow the colon for methods 1 and 3,
  // but one for method 2.
  EXPECT_EQ(MinMaxSummary(), "Minimization of Z(X)  57 iterations:  Golden Section method");
  MinMaxSettings.Maximize = true;
  MinMaxSettings.Count = 2;
  MinMaxSettings.Variables[1] = static_cast<int16_t>(y);
  MinMaxSettings.Method = 2;
  EXPECT_EQ(MinMaxSummary(), "Maximization of Z(X,Y)  57 iterations: Variable Metric method");
  MinMaxSettings.Method = 3;
  MinMaxSettings.Individuals = 16;
  MinMaxSettings.Generations = 64;
  EXPECT_EQ(MinMaxSummary(), "Maximization of Z(X,Y)  57 iterations:  Genetic method (16 individuals, 64 generations)");
}

TEST_F(ResultsTest, ComplexValueTexts) {
  main()->ComplexMode = 1;
  const int32_t re = AddVar(*main(), "X_r", 1E-9L);
  const int32_t im = AddVar(*main(), "X_i", 3, {fkAutomatic, 3});
  // The two parts refer to each other by variable index, and IsImaginary tells which of them is
  // the "i" term.
  main()->Var(re).ComplexPartner = static_cast<int16_t>(im);
  main()->Var(im).ComplexPartner = static_cast<int16_t>(re);
  main()->Var(im).IsImaginary = 1;
  // The real part too small to show: only the imaginary term, its "+" dropped.
  EXPECT_EQ(ComplexValueText(*main(), re, im, 0), " 3 i");
  main()->Var(re).Value = 2;
  main()->Var(im).Value = -3;
  EXPECT_EQ(ComplexValueText(*main(), re, im, 0), "2 - 3 i");
  // 3 + 4i is 5 at 53.13010235 degrees (atan(4/3) by hand).
  main()->Var(re).Value = 3;
  main()->Var(im).Value = 4;
  // The real part's format rules the polar form: both magnitude and angle get two decimals
  // although the imaginary part is still automatic. Mode 1 gives the angle in degrees, and mode 2
  // in radians, where 53.13 degrees is 0.927, shown as 0.93.
  main()->Var(re).DisplayFormat = {fkFixed, 2};
  EXPECT_EQ(ComplexValueText(*main(), re, im, 1), "5.00<53.13\xB0");
  EXPECT_EQ(ComplexValueText(*main(), re, im, 2), "5.00<0.93");
}

class TextDrawingTest : public ResultsTest {
 protected:
  // The base SetUp runs first, then the text object is pointed at the recording canvas. With
  // TopOffset 10, row 0 is drawn at y 10 and row 2 at 2 * 15 + 10 = 40.
  void SetUp() override {
    ResultsTest::SetUp();
    text.DrawCanvas = &canvas;
    text.TopOffset = 10;
  }
  TSolutionText text;
};

TEST_F(TextDrawingTest, UnitsRaiseExponentsAndDrawOhmAsOmega) {
  Preferences.DisplaySubscripts = 1;
  // Column 2 starts at x 14. The four characters "[m/s" take 28 pixels, which puts the "2" at x
  // 42.
  text.WriteNiceUnits("m/s2", 2, 0);
  // "[m/s" on the base line at y 10, the "2" raised 2 pixels in the small font, then "]".
  ASSERT_EQ(canvas.texts.size(), 6u);
  EXPECT_EQ(canvas.texts[3].Text, "s");
  EXPECT_EQ(canvas.texts[4].Text, "2");
  EXPECT_EQ(canvas.texts[4].Y, 8);
  EXPECT_EQ(canvas.texts[4].Font.Height, -11);
  EXPECT_EQ(canvas.texts[4].X, 14 + 4 * 7);
  EXPECT_EQ(canvas.texts[5].Text, "]");
  EXPECT_EQ(canvas.texts[5].Y, 10);
  EXPECT_EQ(canvas.texts[5].Font.Height, -13);
  EXPECT_EQ(canvas.texts[0].Color, MakeColor(0, 0, 255));

  canvas.texts.clear();
  text.WriteNiceUnits("kOhm", 0, 1);
  ASSERT_EQ(canvas.texts.size(), 4u);
  // In the Symbol font the letter W is drawn as a capital omega, so "Ohm" becomes one character.
  // The closing bracket must be back in the normal face.
  EXPECT_EQ(canvas.texts[2].Text, "W");
  EXPECT_EQ(canvas.texts[2].Font.Face, "Symbol");
  EXPECT_EQ(canvas.texts[3].Text, "]");
  EXPECT_EQ(canvas.texts[3].Font.Face, "N");

  canvas.texts.clear();
  // A double asterisk marks an exponent and is not drawn, while the single one between kg and m
  // stays as a multiplication sign.
  text.WriteNiceUnits("kg*m**2", 0, 0);
  std::string drawn;
  for (const auto& t : canvas.texts) drawn += t.Text;
  EXPECT_EQ(drawn, "[kg*m2]");
  EXPECT_EQ(canvas.Find("2")->Y, 8);
}

TEST_F(TextDrawingTest, ArrayNamesTakeTheirIndexAsASubscript) {
  Preferences.DisplaySubscripts = 1;
  // WriteVarName takes the column by reference and moves it past the text, so a caller can go on
  // writing behind the name.
  int32_t column = 2;
  text.WriteVarName(column, 0, "X[1,2]", 0, 0, 1);
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].Text, "X");
  EXPECT_EQ(canvas.texts[1].Text, "1,2");
  // Lowered by a third of the line pitch (15 / 3) in the small font.
  EXPECT_EQ(canvas.texts[1].Y, 10 + 5);
  EXPECT_EQ(canvas.texts[1].X, 14 + 7);
  EXPECT_EQ(canvas.texts[1].Font.Height, -11);
  // 4 characters of 7 pixels: (28 + 5) / 7 = 4 columns.
  EXPECT_EQ(column, 6);

  // Without subscripts the brackets turn into an underscore and the name is drawn as a single text
  // in one piece.
  Preferences.DisplaySubscripts = 0;
  canvas.texts.clear();
  column = 0;
  text.WriteVarName(column, 0, "X[3]", 0, 0, 1);
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].Text, "X_3");
  EXPECT_EQ(PlainUnitsText("m**2"), "[m^2]");
  EXPECT_EQ(PlainUnitsText("m^2"), "[m^2]");
}

TEST_F(TextDrawingTest, FormattedNamesBecomeGreekLettersAccentsAndRaisedParts) {
  Preferences.DisplaySubscripts = 1;
  struct Case {
    const char* name;
    std::vector<std::string> texts;  // in drawing order, "face:text@dy"
    std::vector<TRect> dots;
  };
  // Dots of radius 1 centred over the head's middle (x 14 + 7 / 2) on the text's top line (y 10).
  const std::vector<Case> cases = {
      {"alpha", {"Symbol:a@0"}, {}},
      {"x_dot", {"N:x@0"}, {{16, 9, 18, 11}}},
      {"x_ddot", {"N:x@0"}, {{14, 9, 16, 11}, {18, 9, 20, 11}}},
      {"T|2", {"N:T@0", "N:2@-5"}, {}},
      {"DELTAP", {"Symbol:D@0", "N:P@0"}, {}},
      {"v_1_a", {"N:v@0", "N:1,@5", "N:a@5"}, {}},
      // An accent keeps the subscript after it.
      {"m_dot_h", {"N:m@0", "N:h@5"}, {{16, 9, 18, 11}}},
  };
  // Subtracting the top offset of 10 leaves each text's shift from the base line: 5 is a
  // subscript, -5 a raised part. A single dot is centred at x 17; a double one has its dots 2
  // pixels to either side, at 15 and 19.
  for (const Case& c : cases) {
    canvas.texts.clear();
    canvas.ellipses.clear();
    int32_t column = 2;
    text.WriteVarName(column, 0, c.name, 0, 0, 1);
    std::vector<std::string> drawn;
    for (const auto& t : canvas.texts) drawn.push_back(t.Font.Face + ":" + t.Text + "@" + std::to_string(t.Y - 10));
    EXPECT_EQ(drawn, c.texts) << c.name;
    EXPECT_EQ(canvas.ellipses, c.dots) << c.name;
  }
}

TEST_F(TextDrawingTest, StylesSetFontAndColourAndLeaveTheNormalFont) {
  text.doBoldFont();
  text.WriteStr(3, 2, "SOLUTION", 1);
  ASSERT_EQ(canvas.texts.size(), 1u);
  // A bold font chosen before a style 1 text has no effect.
  EXPECT_EQ(canvas.texts[0].Font.Weight, kNormalWeight);
  EXPECT_EQ(canvas.texts[0].X, 21);
  EXPECT_EQ(canvas.texts[0].Y, 2 * 15 + 10);
  // Style 2 draws in red and style 6 in bold, while a fifth argument of 6 gives grey. The indexes
  // below start at 1 because "SOLUTION" is still record 0.
  text.WriteStr(0, 0, "r", 2);
  text.WriteStr(0, 0, "b", 6);
  text.WriteStr(0, 0, "g", 1, 6);
  EXPECT_EQ(canvas.texts[1].Color, MakeColor(255, 0, 0));
  EXPECT_EQ(canvas.texts[2].Font.Weight, kBoldWeight);
  EXPECT_EQ(canvas.texts[3].Color, MakeColor(128, 128, 128));
  EXPECT_EQ(text.CurrentFont, rfNormal);
  // With UseColor off, style 2 keeps the colour given to SetTextColor instead of turning red.
  text.UseColor = false;
  text.SetTextColor(kBlack);
  text.WriteStr(0, 0, "plain", 2);
  EXPECT_EQ(canvas.texts.back().Color, kBlack);
}

TEST_F(ResultsTest, BracketUnitsAndModuleNames) {
  EXPECT_EQ(BracketUnits(""), "");
  EXPECT_EQ(BracketUnits("kJ/kg"), "[kJ/kg]");
  // The name is changed in place: the prefix "@2\3." is cut off and its two numbers come back as
  // unit 2 and call 3.
  std::string name = "@2\\3.T";
  int32_t unit = 0, call = 0;
  SplitModuleVarName(name, unit, call);
  EXPECT_EQ(name, "T");
  EXPECT_EQ(unit, 2);
  EXPECT_EQ(call, 3);
}

TEST_F(ResultsTest, KeyVariablesSortByTheirOrderNumbers) {
  // Added out of order with order numbers 30, 0, 10 and 20. K0 has order 0, which means it is no
  // key variable, so three remain.
  for (int k : {3, 0, 1, 2}) main()->Var(AddVar(*main(), "K" + std::to_string(k), k)).KeyOrder = static_cast<int16_t>(k * 10);
  RebuildKeyVariableOrder();
  ASSERT_EQ(KeyVariableCount, 3);
  EXPECT_EQ(main()->Var(KeyVariableOrder[1]).Name, "K1");
  EXPECT_EQ(main()->Var(KeyVariableOrder[3]).Name, "K3");
  // Renumbered 1..n without gaps.
  EXPECT_EQ(main()->Var(KeyVariableOrder[3]).KeyOrder, 3);
  EXPECT_EQ(KeyOrderPosition(KeyVariableOrder[2]), 2);
  // Position 0 means "not in the list". It can't clash with a real position because
  // KeyVariableOrder is filled from 1.
  EXPECT_EQ(KeyOrderPosition(2), 0);
}

}  // namespace
}  // namespace ombrel
