// The compile summary in English and French, over program units filled by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/CharTables.h"
#include "core/CompileSummary.h"
#include "core/VariableIndex.h"
#include "ModelFixture.h"

namespace ombrel {
namespace {

// The callback that SetUp registers captures nothing, so the input count lives at namespace scope.
// A test can change it at any time, and the next summary call sees the new value.
int32_t diagramInputs = 0;

// Each test fills the current program unit, asks for the sentence and then reads DegreesOfFreedom,
// which the summary call sets as a side effect.
class CompileSummaryTest : public testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The times are in milliseconds: 2345 of them print as "2.3 sec", the figure built into
    // kNoErrors. A test that moves either time can't compare with kNoErrors.
    CompileStartTime = 1000;
    CompileEndTime = 1000 + 2345;
    CompileOnlyMode = false;
    MinMaxRunning = false;
    DiagramInputsInModel = false;
    diagramInputs = 0;
    CompileSummaryLinks.diagramInputCount = [] { return diagramInputs; };
    savedFolder_ = DefaultFolder;
    DefaultFolder = folder_.path();
  }
  void TearDown() override {
    // These are globals that outlive the test. A hook, decimal comma or French locale left behind
    // would change the sentences of whichever test runs next.
    CompileSummaryLinks = {};
    CompileOnlyMode = MinMaxRunning = DiagramInputsInModel = false;
    DecimalSeparator = '.';
    DefaultFolder = savedFolder_;
    unsetenv("LC_ALL");
    ModelTest::TearDown();
  }
  // `equations` equations and `variables` variables in use in the current unit.
  static TProgramUnitRec& Fill(int equations, int variables) {
    // Both loops add to whatever the unit already holds. A second Fill on the same unit therefore
    // needs the first one's variables and equations removed, or the counts add up.
    for (int i = 1; i <= variables; ++i) MarkVariableUsed(Add("V" + std::to_string(i)), {});
    for (int i = 1; i <= equations; ++i) NewEquation("e" + std::to_string(i), i);
    return *CurrentProgramUnit;
  }
  // The text starts empty and `table` is the number of variables set in the Parametric table. Zero
  // leaves that phrase out.
  static std::string English(const TProgramUnitRec& unit, int32_t table = 0) {
    std::string text;
    CompileSummaryEnglish(unit, table, text);
    return text;
  }
  static std::string French(const TProgramUnitRec& unit, int32_t table = 0) {
    std::string text;
    CompileSummaryFrench(unit, table, text);
    return text;
  }

  testing::TempFolder folder_;
  std::string savedFolder_;
};

const std::string kNoErrors = "No syntax errors were detected.  Compilation time: 2.3 sec";

// With as many variables as equations nothing is free, so the freedom is 3 - 3 = 0 and Check
// reports only the absence of errors.
TEST_F(CompileSummaryTest, CheckOfASquareModel) {
  CompileOnlyMode = true;
  TProgramUnitRec& main = Fill(3, 3);
  EXPECT_EQ(English(main), "There are 3 equations and 3 variables.  " + kNoErrors);
  EXPECT_EQ(DegreesOfFreedom, 0);
  EXPECT_EQ(CurrentEquation, nullptr) << "the count leaves the current equation empty";
  EXPECT_EQ(CountEquations(main), 3);
}

// The freedom expected is variables less equations, integration variables, Diagram inputs and
// table variables. For the second case that is 7 - 3 - 1 - 2 - 1 = 0, so it counts as solvable
// although it has more variables than equations.
TEST_F(CompileSummaryTest, MainProgramSentences) {
  struct Case {
    const char* what;
    int equations, variables, integration, diagram, table;
    bool compileOnly, minMax, complex;
    std::string text;
    int32_t freedom;
  };
  // The cases also fix which sentence wins. Spare variables are an error for a solve but not for
  // Check, while spare equations are an error even for Check. Under min/max, 7 - 2 = 5 free
  // variables give the counts alone, and 13 - 2 = 11 exceed the limit of ten, so that message
  // replaces the counts.
  const Case cases[] = {
      {"no equations", 0, 0, 0, 0, 0, false, false, false,
       "There is one equation and one variable.  " + kNoErrors, 0},
      {"integration, Diagram and table", 3, 7, 1, 2, 1, false, false, false,
       "There are 3 equations and 7 variables with 1 variable used for integration and 2 set in the "
       "Diagram and 1 set in the Parametric table.  " + kNoErrors, 0},
      {"two integration variables", 3, 5, 2, 0, 0, false, false, false,
       "There are 3 equations and 5 variables with 2 variables used for integration.  " + kNoErrors, 0},
      {"only Diagram inputs", 3, 5, 0, 2, 0, false, false, false,
       "There are 3 equations and 5 variables with 2 set in the Diagram.  " + kNoErrors, 0},
      {"underspecified", 2, 3, 0, 0, 0, false, false, false,
       "There are 2 equations and 3 variables.  The problem is underspecified and cannot be solved.", 1},
      {"Check with more variables", 2, 3, 0, 0, 0, true, false, false,
       "There are 2 equations and 3 variables.  " + kNoErrors, 1},
      {"overspecified", 3, 2, 0, 0, 0, true, false, false,
       "There are 3 equations and 2 variables.  The problem is overspecified and cannot be solved.", -1},
      {"min/max with five free", 2, 7, 0, 0, 0, false, true, false, "There are 2 equations and 7 variables.  ", 5},
      {"min/max with eleven free", 2, 13, 0, 0, 0, false, true, false,
       "Minimization or maximization is possible only with ten or fewer degrees of freedom.", 11},
      {"complex mode", 4, 4, 0, 0, 0, false, false, true,
       "There are 4 equations and 4 variables in complex number mode.  " + kNoErrors, 0},
  };
  for (const Case& c : cases) {
    TProgramUnitRec& main = Fill(c.equations, c.variables);
    main.IntegrationVarCount = c.integration;
    diagramInputs = c.diagram;
    // The callback's number counts only while this flag is set, so both are derived from the same
    // column.
    DiagramInputsInModel = c.diagram > 0;
    CompileOnlyMode = c.compileOnly;
    MinMaxRunning = c.minMax;
    Preferences.ComplexMode = c.complex;
    EXPECT_EQ(English(main, c.table), c.text) << c.what;
    EXPECT_EQ(DegreesOfFreedom, c.freedom) << c.what;
    // All cases share the Main unit, so it is emptied here. Without this the second case would
    // count the first one's variables as well. LastEquation is reset because the equation it
    // pointed to is gone with the chain.
    ClearVariables(main);
    DisposeEquationChain(main.FirstEquation);
    main.LastEquation = nullptr;
    main.IntegrationVarCount = 0;
  }
}

// Header inputs are given values by the caller, so they are taken off the variable count before it
// is printed: 4 used less 1 input gives "3 variables", and 3 - 2 leaves one degree of freedom.
TEST_F(CompileSummaryTest, ModulesCountTheirHeaderInputs) {
  diagramInputs = 4;
  DiagramInputsInModel = true;
  TProgramUnitRec& pump = *Module("Pump");
  pump.InputCount = 1;
  Fill(2, 4);
  EXPECT_EQ(English(pump), "There are 2 equations and 3 variables.  Module Pump is underspecified and cannot be solved.")
      << "Diagram inputs belong to Main only";
  EXPECT_EQ(DegreesOfFreedom, 1);
  EXPECT_EQ(French(pump),
            "Il y a 2 \xE9quations et 3 variables.  Le module Pump is underspecified and cannot be solved.");

  // Now 4 - 2 = 2 variables match the 2 equations, yet the English text reports missing outputs
  // instead of success.
  pump.InputCount = 2;
  EXPECT_EQ(English(pump), "There are 2 equations and 2 variables.  Module Pump is missing one or more equations "
                           "since it currently does not have any outputs.");
  EXPECT_EQ(French(pump), "Il y a 2 \xE9quations et 2 variables.  No syntax errors were detected.  "
                          "Temps de compilation: 2.3 sec")
      << "the French text has no Module case here";
  // The flag changes only the word in front of the name; the counts and the rest of the sentence
  // stay the same.
  pump.IsSubprogram = 1;
  EXPECT_EQ(English(pump), "There are 2 equations and 2 variables.  Subprogram Pump is missing one or more "
                           "equations since it currently does not have any outputs.");

  pump.InputCount = 0;
  pump.IsSubprogram = 0;
  pump.Name = "A_module_name_of_thirty_chars_";
  // Pump is still the current unit, so e3 to e5 join the two equations from Fill. Five equations
  // against 4 variables with no inputs give -1. "Module " takes 7 characters and the name 30,
  // which makes 37.
  for (int i = 3; i <= 5; ++i) NewEquation("e" + std::to_string(i), i);
  EXPECT_EQ(English(pump), "There are 5 equations and 4 variables.  Module A_module_name_of_thirty_chars_ is "
                           "overspecified and cannot be solved.")
      << "a name of 30 characters fits the 37 of the Module phrase";
  EXPECT_EQ(DegreesOfFreedom, -1);
}

TEST_F(CompileSummaryTest, CompileTimeInTenthsWithTheDecimalSeparator) {
  CompileOnlyMode = true;
  TProgramUnitRec& main = Fill(3, 3);
  DecimalSeparator = ',';
  EXPECT_EQ(English(main), "There are 3 equations and 3 variables.  No syntax errors were detected.  "
                           "Compilation time: 2,3 sec");
  DecimalSeparator = '.';
  // 789 ms tells cutting from rounding: seven whole tenths give ".7", where rounding would give
  // ".8".
  CompileEndTime = CompileStartTime + 789;
  const std::string text = English(main);
  EXPECT_EQ(text.substr(text.find("Compilation")), "Compilation time: .7 sec") << "no leading zero";
  CompileStartTime = 0xFFFFFF00u;  // the tick count wrapped during the compile
  // The start lies 256 below 2^32, so the unsigned difference is 11844 + 256 = 12100 ms, or 12.1
  // sec, even though the end is the smaller number.
  CompileEndTime = 12100 - 256;
  EXPECT_NE(English(main).find("time: 12.1 sec"), std::string::npos);
}

TEST_F(CompileSummaryTest, FrenchSentencesUseTheirWindowsBytes) {
  CompileOnlyMode = true;
  TProgramUnitRec& main = Fill(3, 7);
  main.IntegrationVarCount = 2;
  diagramInputs = 1;
  DiagramInputsInModel = true;
  // A literal is split after \xE9 wherever the next letter is an e, because a hex escape takes in
  // every hex digit that follows. Before "quations" or "trique" no split is needed. The model is
  // square here: 7 - 3 - 2 - 1 - 1 = 0.
  EXPECT_EQ(French(main, 1),
            "Il y a 3 \xE9quations et 7 variables avec 2 variables utilis\xE9" "es pour cette integration et 1 "
            "fix\xE9" "e(s) dans le diagramme et 1 fix\xE9" "e(s) dans la table param\xE9trique.  "
            "No syntax errors were detected.  Temps de compilation: 2.3 sec");
  main.IntegrationVarCount = 1;
  CompileOnlyMode = false;
  Preferences.ComplexMode = 1;
  // One integration variable switches to the singular "utilis\xE9e", and the complex phrase comes
  // before "avec". Without the table input and Check, 7 - 3 - 1 - 1 = 2 variables stay free, so
  // the problem is underspecified.
  EXPECT_EQ(French(main, 0), "Il y a 3 \xE9quations et 7 variables dans le mode complexe avec 1 variable "
                             "utilis\xE9" "e pour cette integration et 1 fix\xE9" "e(s) dans le diagramme.  "
                             "Le probl\xE8me  is underspecified and cannot be solved.");
}

// Both languages must honour the flag. Counting the two inputs by mistake would give 5 - 3 - 2 = 0
// instead of 2. The English result is saved first because the French call sets the same global.
TEST_F(CompileSummaryTest, FrenchCountsDiagramInputsAsTheEnglishDoes) {
  TProgramUnitRec& main = Fill(3, 5);
  diagramInputs = 2;
  DiagramInputsInModel = false;  // the Diagram window has inputs, but they are not in this compile
  const std::string english = English(main);
  const int32_t englishFreedom = DegreesOfFreedom;
  const std::string french = French(main);
  EXPECT_EQ(DegreesOfFreedom, englishFreedom);
  EXPECT_EQ(DegreesOfFreedom, 2);
  EXPECT_EQ(french.find("diagramme"), std::string::npos);
  EXPECT_EQ(english.find("Diagram"), std::string::npos);
}

// French needs both a French locale and KUV.FRA in the default folder, and each condition is
// missing once. The same string is passed three times, so the checks at its start also show that
// every call replaces the old text.
TEST_F(CompileSummaryTest, FrenchOnlyForAFrenchUserWithTheSupportFile) {
  CompileOnlyMode = true;
  TProgramUnitRec& main = Fill(3, 3);
  std::string text;
  setenv("LC_ALL", "fr_CA.UTF-8", 1);
  CompileSummaryText(main, 0, text);
  EXPECT_EQ(text.substr(0, 6), "There ") << "no KUV.FRA";
  std::ofstream(folder_ / "KUV.FRA") << "x";
  CompileSummaryText(main, 0, text);
  EXPECT_EQ(text.substr(0, 6), "Il y a");
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  CompileSummaryText(main, 0, text);
  EXPECT_EQ(text.substr(0, 6), "There ");
}

}  // namespace
}  // namespace ombrel
