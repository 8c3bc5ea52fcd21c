// Modules and Subprograms read from the Equations text (headers, END, the
// count check, $COMMON, in-place and run-time CALLs, opcode 253) and
// DUPLICATE loops. Expected values are hand calculations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/ModuleHeaders.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "evaluator/Evaluator.h"
#include "evaluator/UserRoutines.h"

namespace ombrel {
namespace {

using testing::ReaderTest;

// The tests read a whole model from text, inspect the units and the chain of equations it leaves
// in global state, and in part evaluate an equation. EvaluateCode gives left side minus right
// side, so 0 means the equation holds and a left side set to 0 gives the negated right side.
class ModulesTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // Wide limits, as the defaults file gives them: the Modules are solved.
    for (TDefaultVarInfoRec& entry : DefaultVarInfoTable) {
      entry.Guess = 1;
      entry.Lower = -1e30L;
      entry.Upper = 1e30L;
    }
  }
  void TearDown() override {
    // Both are globals that a test may leave changed: the nesting depth after a failed evaluation,
    // the complex mode after the last check in CallCountErrors.
    RoutineNesting = 0;
    Preferences.ComplexMode = 0;
    ReaderTest::TearDown();
  }

  // Returns the error number so that a read and its check fit in one line. It does not forget the
  // model before; tests that run several models call ResetReaderState themselves.
  int32_t ReadModel(const std::vector<std::string>& lines) {
    SetText(lines);
    Read();
    return ErrorNumber;
  }
  // A missing unit is recorded as a failure, and the main program stands in for it, so the caller
  // still gets a valid reference and the test goes on to report instead of crashing.
  static TProgramUnitRec& Unit(const std::string& upperName) {
    TProgramUnitRec* unit = FindModuleUnit(upperName);
    if (!unit) {
      ADD_FAILURE() << "no unit " << upperName;
      return *MainProgramUnit();
    }
    return *unit;
  }
  // A number with no variable behind it comes out as, say, "<7>", so a wrong argument list shows
  // up as a readable mismatch and not as an access out of range.
  static std::string VarName(const TProgramUnitRec& unit, int32_t v) {
    return unit.HasVariable(v) ? unit.Var(v).Name : "<" + std::to_string(v) + ">";
  }
  // The argument arrays are counted from 1, inputs and outputs each in their own array with their
  // own count.
  static std::vector<std::string> Arguments(const TProgramUnitRec& unit, bool outputs) {
    std::vector<std::string> out;
    if (outputs) {
      for (int32_t k = 1; k <= unit.OutputCount; ++k) out.push_back(VarName(unit, unit.OutputVariables[k]));
    } else {
      for (int32_t k = 1; k <= unit.InputCount; ++k) out.push_back(VarName(unit, unit.ArgumentVariables[k]));
    }
    return out;
  }
  static std::vector<std::string> UpperNames(const TProgramUnitRec& unit) {
    std::vector<std::string> out;
    for (const TVariableRec& v : unit.Variables) out.push_back(v.UpperName);
    return out;
  }
  static bool HasName(const TProgramUnitRec& unit, const std::string& upper) {
    for (const TVariableRec& v : unit.Variables) {
      if (v.UpperName == upper) return true;
    }
    return false;
  }
  // The index counts from 0, unlike the numbering of variables. Walking past the end gives null,
  // so a test that is not sure of the length must check the result.
  static TEquationRec* MainEquation(int32_t index) {
    TEquationRec* eq = MainProgramUnit()->FirstEquation;
    for (int32_t i = 0; eq && i < index; ++i) eq = eq->Next;
    return eq;
  }
  static Extended Get(const std::string& name) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = FindVariable(name);
    return v > 0 ? MainProgramUnit()->Var(v).Value : -12345;
  }
  // The name must already be a variable of the main program, since the number found is used
  // directly. FindVariable takes no unit, so the main program is made current first, and it stays
  // current afterwards.
  static void Set(const std::string& name, Extended value) {
    CurrentProgramUnit = MainProgramUnit();
    MainProgramUnit()->Var(FindVariable(name)).Value = value;
  }
};

// M is split by its colon. N has none, so its split depends on how many equations the body holds:
// the leading header names become inputs and the rest outputs.
TEST_F(ModulesTest, HeadersSplitInputsFromOutputsByColonOrByTheCountAtEnd) {
  ASSERT_EQ(ReadModel({"MODULE M(a, b : c)", "  c = a + b", "END",
                       "MODULE N(a, b, c)", "  b = 2 * a", "  c = a + b", "END", "x = 1"}),
            0);
  const TProgramUnitRec& m = Unit("M");
  EXPECT_EQ(Arguments(m, false), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Arguments(m, true), (std::vector<std::string>{"c"}));
  EXPECT_EQ(m.HeaderColon, 1);
  EXPECT_EQ(m.Complete, 1);
  // d = 3 variables - 2 equations - 0 integration slots = 1 input.
  const TProgramUnitRec& n = Unit("N");
  EXPECT_EQ(Arguments(n, false), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Arguments(n, true), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(n.HeaderColon, 0);
  // The inputs are known and out of the active list.
  EXPECT_EQ(n.Var(n.ArgumentVariables[1]).Status, -1);
  // N has three variables; with the input a taken out, b and c remain to be solved for, matching
  // its two equations.
  EXPECT_EQ(n.UnknownCount, 2);
  EXPECT_EQ(CurrentProgramUnit, MainProgramUnit());
  EXPECT_EQ(CurrentModule, 0);
}

// The kept header begins with MODULE although SUBPROGRAM was typed, so only the flag tells the two
// kinds apart.
TEST_F(ModulesTest, ASubprogramIsKeptAsAModuleWithItsFlag) {
  ASSERT_EQ(ReadModel({"SUBPROGRAM S(x : y)", "  y = 2 * x", "END", "z = 1"}), 0);
  const TProgramUnitRec& s = Unit("S");
  EXPECT_EQ(s.IsSubprogram, 1);
  EXPECT_EQ(s.HeaderText.substr(0, 6), "MODULE");
}

TEST_F(ModulesTest, HeaderAndEndErrors) {
  struct TCase {
    std::vector<std::string> lines;
    int32_t error;
  };
  // Each row stops at a different check. For instance, $COMMON after the first equation of a
  // Module gives 252, and a range bound m that has no value gives 265.
  const TCase cases[] = {
      {{"MODULE M(a : b)", "END"}, 251},                              // no equation: not square
      {{"MODULE M(a, b)", "  a = 1", "  b = 2", "END"}, 251},         // d = 0: no input
      {{"MODULE M(a : b)", "  b = a", "  b = 2 * a", "END"}, 251},    // 2 + 1 <> 2 variables
      {{"MODULE M(a : b)", "  MODULE N(c : d)"}, 31},
      {{"MODULE M a, b"}, 32},
      {{"MODULE M(a : b"}, 32},
      {{"MODULE M(a, b"}, 83},
      {{"END"}, 35},
      {{"MODULE SIN(a : b)", "  b = a", "END"}, 387},
      {{"MODULE M(a : b)", "  b = a"}, 30},
      {{"MODULE M(a : b)", "  b = a", "  $COMMON g", "END"}, 252},
      {{"MODULE M(a : b)", "  $COMMON A[1..2,1..2,1..2,1..2]", "  b = a", "END"}, 266},
      {{"MODULE M(a : b)", "  $COMMON A[1..m]", "  b = a", "END"}, 265},
      {{"FUNCTION F(x)", "  MODULE M(a : b)", "END"}, 9},  // no header inside a routine
  };
  for (const TCase& c : cases) {
    // Most rows name their Module M, so the state is reset each time to keep a unit from an
    // earlier row out of the next read.
    ResetReaderState();
    EXPECT_EQ(ReadModel(c.lines), c.error) << c.lines.back();
  }
}

// A header refused before its body opens holds no chain of its own: the main
// program's old equations are freed once, and the next read takes them over.
TEST_F(ModulesTest, AHeaderNamedLikeABuiltInFunctionCanBeReadAgain) {
  const std::vector<std::vector<std::string>> models = {
      {"x = 1", "MODULE SUM("},   {"x = 1", "MODULE SUM(a)"},  {"x = 1", "SUBPROGRAM SUM(a)"},
      {"x = 1", "MODULE sin(a)"}, {"x = 1", "y = 2", "MODULE SIN(a : b)", "  b = a", "END"},
      {"FUNCTION sin(a)", "  sin := a", "END", "x = 1"},
  };
  for (const std::vector<std::string>& lines : models) {
    SCOPED_TRACE(lines.back());
    ResetReaderState();
    // A good model is read first so that there are old equations for the refused read to reuse or
    // free; without them the chain would have nothing to go wrong with.
    ASSERT_EQ(ReadModel({"x = 1", "y = 2"}), 0);
    for (int read = 0; read < 3; ++read) {
      // Marks the compiled model as out of date so that the same text is really read again. Three
      // refused reads in a row would expose a chain that is freed twice or kept from one read to
      // the next.
      CompiledCurrent = false;
      EXPECT_EQ(ReadModel(lines), 387);
      EXPECT_EQ(SavedReuseChain, nullptr);
    }
    CompiledCurrent = false;
    ASSERT_EQ(ReadModel({"x = 1"}), 0);
    EXPECT_EQ(Statements(), std::vector<std::string>{"x=1@1"});
  }
}

// Subscripts are compared as numbers: X[2] comes before X[10], which plain text order would
// reverse, and the bare X comes before its elements.
TEST_F(ModulesTest, TheModuleVariablesAreSortedByNameAndSubscript) {
  ASSERT_EQ(ReadModel({"MODULE M(Y : X)", "  X[10] = Y", "  X = X[10]", "  X[2] = X", "END", "z = 1"}), 0);
  const TProgramUnitRec& m = Unit("M");
  std::vector<std::string> sorted;
  for (int32_t p = 1; p <= m.OrderedCount; ++p) sorted.push_back(VarName(m, m.OrderedVariables[p]));
  EXPECT_EQ(sorted, (std::vector<std::string>{"X", "X[2]", "X[10]", "Y"}));
  // The active list keeps the order of first use, without the input.
  std::vector<std::string> active;
  for (int32_t p = 1; p <= m.UnknownCount; ++p) active.push_back(VarName(m, m.UnknownList[p]));
  // X leads although X[10] is the first name in the body, because the header has already named X.
  EXPECT_EQ(active, (std::vector<std::string>{"X", "X[10]", "X[2]"}));
}

// A copied name is "@", the unit's index, "\", the number of the call and the Module's own name.
// Each call gives one equation per argument, inputs before outputs, and then the body. The second
// call makes its own set of variables, so the two calls share only z, which the main program
// passes on.
TEST_F(ModulesTest, ACallFromMainCopiesTheModuleUnderNumberedNames) {
  ASSERT_EQ(ReadModel({"MODULE M(a, b : c)", "  c = a + b", "END", "CALL M(1, 2 : z)", "CALL M(z, 4 : w)"}), 0);
  const TProgramUnitRec& m = Unit("M");
  const std::string n = std::to_string(m.UnitIndex);
  const TProgramUnitRec& main = *MainProgramUnit();
  for (const char* name : {"A", "B", "C"}) {
    EXPECT_TRUE(HasName(main, "@" + n + "\\1." + name)) << name;
    EXPECT_TRUE(HasName(main, "@" + n + "\\2." + name)) << name;
  }
  EXPECT_EQ(m.ExpansionCount, 2);
  EXPECT_EQ(m.CallTexts, (std::vector<std::string>{"CALL M", "CALL M"}));
  std::vector<std::string> texts;
  for (const TEquationRec* eq = main.FirstEquation; eq; eq = eq->Next) texts.push_back(eq->Text);
  const std::vector<std::string> expected = {"@" + n + "\\1.a=1", "@" + n + "\\1.b=2", "@" + n + "\\1.c=z",
                                             "@" + n + "\\1: c=a+b", "@" + n + "\\2.a=z", "@" + n + "\\2.b=4",
                                             "@" + n + "\\2.c=w", "@" + n + "\\2: c=a+b"};
  EXPECT_EQ(texts, expected);
  // The equation that stands for the CALL line carries the argument code.
  const TEquationRec* last = MainEquation(2);
  // The sign tells the two kinds of CALL apart: a Module copied in place carries its unit index
  // negated, a CALL solved at run time carries it as it is, as the test of operation 253 shows.
  // Only the last argument equation stands for the CALL; the first is marked as outside the text.
  EXPECT_EQ(last->CalledUnitIndex, -m.UnitIndex);
  EXPECT_EQ(last->OutsideText, 0);
  EXPECT_EQ(MainEquation(0)->OutsideText, 1);
  ASSERT_TRUE(last->Side().CallList);
  EXPECT_EQ(last->Side().CallList->Kind, -20);
  EXPECT_EQ(last->Code[5], -21);
  EXPECT_EQ(last->Code.back(), -22);
  // Eight equations, of which the three that give an argument a constant fix a variable.
  EXPECT_EQ(main.EquationCount, 5);
}

// Each pass gives three equations (a=i, b=y[i], b=a^2) and three variables. The constant fixes a
// and takes one off both counts, so three passes leave 3 * 2 = 6 of each.
TEST_F(ModulesTest, ACallInsideADuplicateExpandsOncePerIndexValue) {
  ASSERT_EQ(ReadModel({"MODULE M(a : b)", "  b = a^2", "END", "DUPLICATE i=1,3", "  CALL M(i : y[i])", "END"}), 0);
  const TProgramUnitRec& main = *MainProgramUnit();
  EXPECT_EQ(Unit("M").ExpansionCount, 3);
  // Per call: the copies of a and b and y[i]; the copy of a is fixed by its constant.
  EXPECT_EQ(main.UnknownCount, 6);
  EXPECT_EQ(main.EquationCount, 6);
  // Unlike a plain body line, a CALL in the loop leaves no template on the first equation.
  EXPECT_FALSE(MainEquation(0)->Side().DuplicateTemplate);
}

TEST_F(ModulesTest, ASecondCompileOfTheSameTextMakesTheSameModel) {
  const std::vector<std::string> model = {"SUBPROGRAM S(x : y)", "  y = 2 * x", "END", "MODULE M(a, b : c)",
                                          "  c = a + b", "END", "CALL M(1, 2 : z)", "CALL S(z : w)"};
  ASSERT_EQ(ReadModel(model), 0);
  // Puts each equation's text, code words and number of argument lists into one line, with the two
  // counts last. A second compile that appended to reused equations, or added another argument
  // list, would change it.
  auto snapshot = [] {
    std::vector<std::string> out;
    for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) {
      std::string words;
      for (const int32_t w : eq->Code) words += " " + std::to_string(w);
      int32_t lists = 0;
      for (const TArgListRec* l = eq->Side().CallList.get(); l; l = l->Next.get()) ++lists;
      out.push_back(eq->Text + words + " lists " + std::to_string(lists));
    }
    out.push_back(std::to_string(MainProgramUnit()->UnknownCount) + "/" + std::to_string(MainProgramUnit()->EquationCount));
    return out;
  };
  const std::vector<std::string> first = snapshot();
  // Without this the unchanged text could count as already compiled, and the snapshot would be
  // compared with itself.
  CompiledCurrent = false;
  ASSERT_EQ(ReadModel(model), 0);
  EXPECT_EQ(snapshot(), first);
}

// The first three rows call M from the main program. The last puts the CALL inside the body of N,
// so that the Module calls itself, which is already refused at compile time.
TEST_F(ModulesTest, CallCountErrors) {
  struct TCase {
    std::string call;
    int32_t error;
  };
  const TCase cases[] = {
      {"CALL M(1, 2, z)", 183},    // the header has a colon
      {"CALL M(1 : z)", 184},
      {"CALL M(1, 2 : z, w)", 184},
      {"CALL N(1 : z)", 38},       // inside N itself
  };
  for (const TCase& c : cases) {
    ResetReaderState();
    const bool inside = c.call.find("N(") != std::string::npos;
    const int32_t error = inside ? ReadModel({"MODULE N(a : b)", "  b = a", "  " + c.call, "END"})
                                 : ReadModel({"MODULE M(a, b : c)", "  c = a + b", "END", c.call});
    EXPECT_EQ(error, c.error) << c.call;
  }
  ResetReaderState();
  // The argument counts are right in this model, so the error comes from complex mode alone.
  Preferences.ComplexMode = 1;
  EXPECT_EQ(ReadModel({"MODULE M(a, b : c)", "  c = a + b", "END", "CALL M(1, 2 : z)"}), 313);
}

// The main program gets one equation per output, and the last number in the text is the position
// of the output: p is output 1 of S and q is output 2. Both carry the same inputs.
TEST_F(ModulesTest, ACallSolvedAtRunTimeBecomesOneStatementPerOutputWithOperation253) {
  ASSERT_EQ(ReadModel({"SUBPROGRAM S(x : y, w)", "  y = 2 * x", "  w = y + 1", "END",
                       "MODULE M(a : b)", "  CALL S(a : b, c)", "END", "CALL S(3 : p, q)"}),
            0);
  const TProgramUnitRec& s = Unit("S");
  const TEquationRec* first = MainEquation(0);
  const TEquationRec* second = MainEquation(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Text, "p=S(3,1)");
  EXPECT_EQ(second->Text, "q=S(3,2)");
  // The operation is the last but one word of the code.
  EXPECT_EQ(first->Code[first->Code.size() - 2], 253);
  EXPECT_EQ(first->CalledUnitIndex, s.UnitIndex);
  ASSERT_TRUE(second->Side().CallList);
  EXPECT_EQ(second->Side().CallList->Kind, -20);
  EXPECT_EQ(second->Side().CallList->InputCount, 1);
  EXPECT_EQ(second->Side().CallList->OutputCount, 2);
  // One word per argument: one input and two outputs.
  EXPECT_EQ(second->Side().CallList->Words.size(), 3u);
  // Inside a Module the CALL of a Module is solved at run time too.
  const TProgramUnitRec& m = Unit("M");
  ASSERT_TRUE(m.FirstEquation);
  EXPECT_EQ(m.FirstEquation->Text, "b=S(a,1)");
  // Evaluated: the unit is solved apart, once for equal inputs.
  CurrentProgramUnit = MainProgramUnit();
  // For x = 3 the Subprogram gives y = 6 and w = 7, so with these values both equations leave 0.
  Set("p", 6);
  Set("q", 7);
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(0), 0)), 0.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(1), 0)), 0.0, 1e-12);
  EXPECT_EQ(ErrorNumber, 0);
  // Two equations were evaluated but S was solved once: the second found the results for input 3
  // already there.
  EXPECT_EQ(s.SolveCount, 1);
  Set("p", 0);
  // With p at 0 the equation leaves 0 - 6 = -6. Only the left side changed and the input is still
  // 3, so the solve count stays at 1.
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(0), 0)), -6.0, 1e-12);
  EXPECT_EQ(s.SolveCount, 1);
}

// The Functions come before the units they call, so those CALLs must be resolved after the units
// have been read. Calling the Module from F fails only when z = F(2) is evaluated.
TEST_F(ModulesTest, AModuleCalledInsideAFunctionCompilesButIsRefusedWhenRunAndASubprogramIsSolved) {
  ASSERT_EQ(ReadModel({"FUNCTION F(x)", "  CALL M(x : y)", "  F := y", "END", "FUNCTION G(x)", "  CALL S(x : y)",
                       "  G := y", "END", "MODULE M(a : b)", "  b = a", "END", "SUBPROGRAM S(a : b)", "  b^2 = a",
                       "END", "z = F(2)", "w = G(9)"}),
            0);
  CurrentProgramUnit = MainProgramUnit();
  EvaluateCode(MainEquation(0), 0);
  EXPECT_EQ(ErrorNumber, 249);
  // The error from F would otherwise still be set when the result of G is checked.
  ClearError();
  CurrentProgramUnit = MainProgramUnit();
  Set("w", 0);
  // To the stop criterion of the Subprogram's Newton iteration.
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(1), 0)), -3.0, 1e-8);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Unit("S").SolveCount, 1);
}

// $COMMON stands after a statement here and is accepted, whereas after an equation of a Module it
// gives error 252.
TEST_F(ModulesTest, CommonInAFunctionReadsTheMainVariable) {
  ASSERT_EQ(ReadModel({"FUNCTION F(x)", "  y := 2 * x", "  $COMMON g", "  F := y * g", "END", "g = 10",
                       "z = F(3)"}),
            0);
  CurrentProgramUnit = MainProgramUnit();
  Set("g", 10);
  Set("z", 0);
  // F(3) is 2 * 3 * 10 = 60, so with z at 0 the equation leaves -60. Index 1 is used because g =
  // 10 is equation 0.
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(1), 0)), -60.0, 1e-12);
}

// Reading a Module makes another unit current, and the main chain must continue where it stopped.
// The five equations are x=1, y=x, the two for the arguments and the copied body.
TEST_F(ModulesTest, MainEquationsBeforeAModuleStayInTheChain) {
  ASSERT_EQ(ReadModel({"x = 1", "MODULE M(a : b)", "  b = a", "END", "y = x", "CALL M(y : z)"}), 0);
  std::vector<std::string> texts;
  for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) texts.push_back(eq->Text);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "x=1");
  EXPECT_EQ(texts[1], "y=x");
}

// The range A[1..2,1..3] gives 2 * 3 = 6 elements with the last subscript running fastest, and
// with g that makes seven common variables. Each is known inside the Module and linked to the main
// variable of the same name.
TEST_F(ModulesTest, CommonBindsModuleVariablesToMain) {
  ASSERT_EQ(ReadModel({"MODULE M(a : b)", "  $COMMON g, A[1..2,1..3]", "  b = a * g + A[2,3]", "END",
                       "g = 10", "CALL M(2 : z)"}),
            0);
  const TProgramUnitRec& m = Unit("M");
  std::vector<std::string> common;
  for (const int16_t v : m.CommonVariables) common.push_back(m.Var(v).UpperName);
  EXPECT_EQ(common, (std::vector<std::string>{"G", "A[1,1]", "A[1,2]", "A[1,3]", "A[2,1]", "A[2,2]", "A[2,3]"}));
  for (const int16_t v : m.CommonVariables) {
    EXPECT_EQ(m.Var(v).Status, -1);
    EXPECT_EQ(MainProgramUnit()->Var(m.Var(v).CommonLink).UpperName, m.Var(v).UpperName);
  }
  // The binding equations come first in the expansion.
  const std::string n = std::to_string(m.UnitIndex);
  // Equation 0 is g=10, so the seven bindings take 1 to 7 in the order of the list and A[2,3] is
  // the last.
  EXPECT_EQ(MainEquation(1)->Text, "@" + n + "\\1.G=g");
  EXPECT_EQ(MainEquation(7)->Text, "@" + n + "\\1.A[2,3]=A[2,3]");
}

// The argument stays 2 throughout, so the inputs alone would make the old result look current. The
// common value has to be compared too: the repeat with g = 10 solves nothing new, while g = 5
// brings a second solve and 2 * 5 = 10.
TEST_F(ModulesTest, AChangedCommonValueSolvesTheSubprogramAgain) {
  ASSERT_EQ(ReadModel({"SUBPROGRAM S(a : b)", "  $COMMON g", "  b = a * g", "END", "g = 10", "CALL S(2 : p)"}), 0);
  const TProgramUnitRec& s = Unit("S");
  CurrentProgramUnit = MainProgramUnit();
  Set("g", 10);
  Set("p", 0);
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(1), 0)), -20.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(1), 0)), -20.0, 1e-9);
  EXPECT_EQ(s.SolveCount, 1);
  Set("g", 5);
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainEquation(1), 0)), -10.0, 1e-9);
  EXPECT_EQ(s.SolveCount, 2);
}

TEST_F(ModulesTest, PrivateMarksTheModuleUnit) {
  ASSERT_EQ(ReadModel({"MODULE M(a : b)", "  $PRIVATE", "  b = a", "END", "x = 1"}), 0);
  EXPECT_EQ(Unit("M").PrivateUnit, 1);
}

TEST_F(ModulesTest, CopyNamesCutTo30CharactersMayNotMergeTwoVariables) {
  // "@n\1." takes 5 characters: 25 remain of the Module variable's name.
  const std::string shared(25, 'Q');
  // The two names differ only in their 26th character, so the cut makes them equal. That has to be
  // an error, since otherwise two Module variables would become one in the main program.
  ASSERT_EQ(ReadModel({"MODULE M(a : b)", "  " + shared + "X = 2 * a", "  b = " + shared + "Y + " + shared + "X",
                       "  " + shared + "Y = a", "END", "CALL M(1 : z)"}),
            850);
  // The message names both variables: the one refused and, in a later parameter, the one that
  // already holds the cut name.
  EXPECT_EQ(MessageParams[2], shared + "Y");
  EXPECT_NE(MessageParams[4].find(shared + "X"), std::string::npos);
  // One long name that stays unique is cut and kept.
  ResetReaderState();
  ASSERT_EQ(ReadModel({"MODULE M(a : b)", "  " + shared + "X = 2 * a", "  b = " + shared + "X", "END",
                       "CALL M(1 : z)"}),
            0);
  // The final X has been cut off, so the copy is found under the 25 shared letters alone.
  EXPECT_TRUE(HasName(*MainProgramUnit(), "@" + std::to_string(Unit("M").UnitIndex) + "\\1." + shared));
}

// The CALLs between N and M2 are solved at run time, so the circle does not show while compiling
// and the read succeeds. It is stopped during evaluation, with the same number 38 that a Module
// calling itself gets at compile time.
TEST_F(ModulesTest, ModulesCallingEachOtherAtRunTimeStopAtTheNestingBound) {
  ASSERT_EQ(ReadModel({"MODULE N(a : b)", "  CALL M2(a : b)", "END", "MODULE M2(a : b)", "  CALL N(a : b)", "END",
                       "SUBPROGRAM S(x : y)", "  CALL M2(x : y)", "END", "CALL S(1 : z)"}),
            0);
  CurrentProgramUnit = MainProgramUnit();
  EvaluateCode(MainProgramUnit()->FirstEquation, 0);
  EXPECT_EQ(ErrorNumber, 38);
  // The depth must be back at 0 after the failure as well, or later calls would start part way to
  // the bound.
  EXPECT_EQ(RoutineNesting, 0);
}

// The index is replaced in the text and nothing is calculated: X[2] gets 2^2, not 4. Only the
// first copy carries the template, with the line as written and its loop.
TEST_F(ModulesTest, DuplicateExpandsItsBodyOncePerIndexValue) {
  ASSERT_EQ(ReadModel({"DUPLICATE i=1,3", "  X[i] = i^2", "END"}), 0);
  std::vector<std::string> texts;
  for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) {
    texts.push_back(eq->Text);
    EXPECT_EQ(eq->DuplicateCopy, 1);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"X[1]=1^2", "X[2]=2^2", "X[3]=3^2"}));
  ASSERT_TRUE(MainEquation(0)->Side().DuplicateTemplate);
  EXPECT_EQ(MainEquation(0)->Side().DuplicateTemplate->Equation->Text, "X[i]=i^2");
  EXPECT_EQ(MainEquation(0)->Side().DuplicateTemplate->Loops->IndexName, "i");
  EXPECT_FALSE(MainEquation(1)->Side().DuplicateTemplate);
  EXPECT_FALSE(MainEquation(1)->HasSide()) << "a plain copy holds nothing but its code";
  // An entry left here would mean a loop that is still open after its END.
  EXPECT_TRUE(DuplicateList.empty());
}

TEST_F(ModulesTest, NestedDuplicatesSubstituteBothIndicesButNotInsideNames) {
  ASSERT_EQ(ReadModel({"n = 2", "DUPLICATE j=1,3", "  DUPLICATE I=1,n", "    A[j,I] = j + I + NI + I[2]",
                       "  END", "  B[j] = j", "END", "DUPLICATE k=3,2", "  C[k] = 1", "END"}),
            0);
  std::vector<std::string> texts;
  // Starts at 1 to pass over n=2. Each of the three passes of j gives two A equations and then one
  // B, nine in all.
  for (const TEquationRec* eq = MainEquation(1); eq; eq = eq->Next) texts.push_back(eq->Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"A[1,1]=1+1+NI+I[2]", "A[1,2]=1+2+NI+I[2]", "B[1]=1",
                                             "A[2,1]=2+1+NI+I[2]", "A[2,2]=2+2+NI+I[2]", "B[2]=2",
                                             "A[3,1]=3+1+NI+I[2]", "A[3,2]=3+2+NI+I[2]", "B[3]=3"}));
}

// The innermost index runs fastest, and 2 * 2 * 2 passes give eight equations. "END X" has to
// close the j loop; if it did not, the last END would close that one and leave the i loop open.
TEST_F(ModulesTest, LoopsNestThreeDeepAndEndFollowedByTextClosesALoop) {
  ASSERT_EQ(ReadModel({"DUPLICATE i=1,2", "  DUPLICATE j=1,2", "    DUPLICATE k=1,2", "      A[i,j,k] = i*j*k",
                       "    END", "  END X", "END"}),
            0);
  std::vector<std::string> texts;
  for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) texts.push_back(eq->Text);
  EXPECT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts.front(), "A[1,1,1]=1*1*1");
  EXPECT_EQ(texts.back(), "A[2,2,2]=2*2*2");
}

TEST_F(ModulesTest, DuplicateErrors) {
  struct TCase {
    std::vector<std::string> lines;
    int32_t error;
  };
  const TCase cases[] = {
      {{"DUPLICATE i=1,2", "  DUPLICATE j=1,2", "  END", "  DUPLICATE k=1,2", "  END", "END"}, 219},
      {{"DUPLICATE i=1,2", "  DUPLICATE I=1,2", "  END", "END"}, 224},
      {{"DUPLICATE i=1,2", "  s[i] = SUM(X[i], i=1,3)", "END"}, 224},
      {{"DUPLICATE i=1"}, 221},
      {{"DUPLICATE =1,2", "  X[1] = 1", "END"}, 221},
      {{"DUPLICATE i=1,3", "  X[i] = i"}, 222},
      {{"DUPLICATE i=1,m", "  X[i] = i", "END"}, 227},
  };
  for (const TCase& c : cases) {
    ResetReaderState();
    // Names the second line of the model when there is one, since two rows may open with the same
    // loop; a row of one line falls back to that line.
    EXPECT_EQ(ReadModel(c.lines), c.error) << c.lines[1 < c.lines.size() ? 1 : 0];
    // A failed read must drop its open loops too, or the next model would begin inside them.
    EXPECT_TRUE(DuplicateList.empty());
  }
  ResetReaderState();
  ReadModel({"DUPLICATE i=1"});
  // The message names the comma that should follow the lower bound.
  EXPECT_EQ(MessageParams[1], ",");
}

TEST_F(ModulesTest, DuplicateInsideAFunctionWarnsOnceAndStillWorks) {
  Preferences.DisplayWarnings = 1;
  // The flag remembers that the warning has been given, so it is cleared first; otherwise a test
  // run earlier could have set it.
  DuplicateWarningShown = false;
  ASSERT_EQ(ReadModel({"FUNCTION F(x)", "  s := 0", "  DUPLICATE i=1,3", "    IF i > 1 THEN", "      s := s + i * x",
                       "    ENDIF", "  END", "  F := s", "END", "z = F(2)"}),
            0);
  EXPECT_TRUE(DuplicateWarningShown);
  CurrentProgramUnit = MainProgramUnit();
  Set("z", 0);
  // (2 + 3) * 2 = 10
  EXPECT_NEAR(static_cast<double>(EvaluateCode(MainProgramUnit()->FirstEquation, 0)), -10.0, 1e-12);
}

}  // namespace
}  // namespace ombrel
