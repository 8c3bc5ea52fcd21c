// The calculator on a started engine, headless: lines typed into an editor in
// memory are evaluated against a solved model, definitions live only while the
// calculator is open, and the model itself never sees them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "shell/Calculator.h"
#include "shell/MainWindow.h"
#include "support/FakeFrame.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// The window's editor: lines, the caret's line, the lines shown blue and bold.
class MemoryCalculatorEditor : public TCalculatorEditor {
 public:
  void SetText(const std::string& text) override {
    lines.clear();
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    caret = static_cast<int32_t>(lines.size()) - 1;
    results.clear();
  }
  std::string LineText(int32_t line) const override { return lines.at(static_cast<size_t>(line)); }
  int32_t CaretLine() const override { return caret; }
  void InsertResultLine(int32_t line, const std::string& text) override {
    lines.insert(lines.begin() + line + 1, text);
    std::set<int32_t> moved;
    for (int32_t r : results) moved.insert(r > line ? r + 1 : r);
    results = moved;
    results.insert(line + 1);
    caret = line + 1;
  }
  void SetPlainAttributes() override { ++plainResets; }
  void SetEditorFont(const std::string& f, int32_t p) override {
    if (!f.empty()) face = f;
    if (p != 0) points = p;
  }

  std::vector<std::string> lines{""};
  int32_t caret = 0;
  std::set<int32_t> results;
  int plainResets = 0;
  std::string face = "unchanged";
  int32_t points = -1;
};

// The window as the frame's commands see it.
class CalculatorWindow : public TCalculatorLink {
 public:
  explicit CalculatorWindow(testing::FakeFrame& frame) : frame_(frame) {}
  bool Visible() const override { return open; }
  bool CanUndo() const override { return false; }
  void Show() override { Open(); }
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Undo() override {}
  void ClearSelection() override {}
  void SelectAll() override {}
  void Close() override {
    if (!open) return;
    resultWindowsClosedBefore = static_cast<int>(frame_.closed.size());
    calculator.FormClose();
    open = false;
  }
  void Open() {
    if (open) return;
    calculator.FormCreate();
    calculator.FormActivate();
    open = true;
  }
  // Types `text` on the caret's line and presses Enter, which then breaks the line.
  void Type(const std::string& text) {
    editor.lines.at(static_cast<size_t>(editor.caret)) = text;
    calculator.EditorKeyDown(13);
    editor.lines.insert(editor.lines.begin() + editor.caret + 1, "");
    ++editor.caret;
  }

  MemoryCalculatorEditor editor;
  TCalculator calculator{editor};
  bool open = false;
  int resultWindowsClosedBefore = -1;

 private:
  testing::FakeFrame& frame_;
};

class CalculatorTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    RegisterResultWindows(&results);
    RegisterCalculator(&window);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    PreferencesFileName = folder / "KUV.PRF";
    frame.exists = {cwEquations, cwSolution, cwResiduals};
    CalculatorOpenings = 0;
  }
  void TearDown() override {
    RegisterCalculator(nullptr);
    RegisterChildWindows(nullptr);
    RegisterResultWindows(nullptr);
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  void SolveModel(const std::string& text) {
    MemoryEditor().SetText(text);
    MemoryEditor().SetSelection(0, 0);
    CompiledCurrent = false;
    ActiveChildWindow = cwEquations;
    main.Solve1Click();
    ASSERT_TRUE(SolutionValid);
  }
  static TVariableRec* Variable(const std::string& name) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = FindVariable(name);
    return v > 0 ? &MainProgramUnit()->Var(v) : nullptr;
  }
  static double ValueOf(const std::string& name) {
    const TVariableRec* v = Variable(name);
    return v ? static_cast<double>(v->Value) : -12345;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : shown()) texts.push_back(box.text);
    return texts;
  }
  const std::vector<std::string>& Lines() { return window.editor.lines; }

  testing::TempFolder folder;
  testing::FakeFrame frame;
  testing::FakeResults results;
  CalculatorWindow window{frame};
  TKUV_D main;
};

TEST_F(CalculatorTest, AQueryLineShowsItsValueBlueAndBoldOnTheNextLine) {
  SolveModel("X = 1\r\nY = 2");
  window.Open();
  window.editor.SetText("");
  platform().cursor = TCursorKind::Hourglass;
  window.Type("?(X+Y)/2");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"?(X+Y)/2", "1.5", ""}));
  EXPECT_EQ(window.editor.results, std::set<int32_t>{1});
  EXPECT_EQ(window.editor.caret, 2) << "the next expression is typed below the value";
  EXPECT_EQ(platform().cursor, TCursorKind::Normal);
  EXPECT_TRUE(shown().empty());

  // A line further up is evaluated where it stands.
  window.editor.caret = 0;
  window.calculator.EditorKeyDown(13);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"?(X+Y)/2", "1.5", "1.5", ""}));
  // Keys but Enter and empty lines do nothing.
  window.editor.caret = 3;
  window.calculator.EditorKeyDown(65);
  window.Type("   ");
  EXPECT_EQ(Lines().size(), 5u);
  EXPECT_TRUE(shown().empty());
}

TEST_F(CalculatorTest, DefinitionsCanBeUsedAndDefinedAgain) {
  SolveModel("x = 1.25\r\ny = 2");
  window.Open();
  window.Type("NewVar=x+y");
  ASSERT_NE(Variable("NewVar"), nullptr);
  EXPECT_EQ(ValueOf("NewVar"), 3.25);
  EXPECT_EQ(Variable("NewVar")->Status, kCalculatorStatus);
  window.Type("?NewVar*2");
  EXPECT_EQ(Lines()[Lines().size() - 2], "6.5");
  window.Type("NewVar = 3");
  EXPECT_EQ(ValueOf("NewVar"), 3);
  EXPECT_EQ(Variable("NewVar")->Status, kCalculatorStatus);
  window.Type("NewVar=NewVar+1");
  EXPECT_EQ(ValueOf("NewVar"), 4);
  EXPECT_TRUE(shown().empty());
}

TEST_F(CalculatorTest, RefusedLinesEvaluateNothing) {
  SolveModel("x = 1\r\ny = 2");
  window.Open();
  window.editor.SetText("");
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"x=5", "x is an existing KUV variable and its value cannot be redefined."},
      {"?z+1", "z has not been defined."},
      {"w=z*2", "z has not been defined."},
      // The variable defined must be the name written left of the equal sign.
      {"2*q=x", "A definition needs one variable name as its whole left-hand side, e.g., NewVar=x+y.  "
                "Nothing was stored."},
      {"q*2=x", "A definition needs one variable name as its whole left-hand side, e.g., NewVar=x+y.  "
                "Nothing was stored."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform().shown.clear();
    const size_t lines = Lines().size();
    window.Type(c.line);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, c.message);
    EXPECT_EQ(shown()[0].kind, akWarningOK);
    EXPECT_EQ(shown()[0].helpContext, 0);
    EXPECT_EQ(Lines().size(), lines + 1) << "no value line";
  }
  EXPECT_EQ(ValueOf("x"), 1);
  EXPECT_EQ(Variable("x")->Status != kCalculatorStatus, true);
  for (const char* name : {"q", "w", "z"}) EXPECT_EQ(Variable(name)->Status, 0) << name;
}

TEST_F(CalculatorTest, ACompileErrorShowsTheMessageWithNothingSelected) {
  SolveModel("x = 1");
  MemoryEditor().SetSelection(2, 1);
  MemoryEditor().broughtForward = 0;
  window.Open();
  window.Type("?x+");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akErrorOK);
  EXPECT_NE(shown()[0].text.find("syntax"), std::string::npos) << shown()[0].text;
  EXPECT_EQ(MemoryEditor().SelStart(), 2);
  EXPECT_EQ(MemoryEditor().SelLength(), 1);
  EXPECT_EQ(MemoryEditor().broughtForward, 0);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(CalculatorTest, ALineOf255CharactersIsRefusedWhole) {
  SolveModel("x = 1");
  window.Open();
  const int32_t variables = MainProgramUnit()->VariableCount();
  std::string line = "?x";
  while (line.size() < 252) line += "+0";
  line += "  ";
  ASSERT_EQ(line.size(), 254u);
  window.Type(line);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(Lines()[Lines().size() - 2], "1");
  window.Type("NewVar=" + std::string(248, ' ') + "1");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Each line must be less than 255 characters: this one has 256.  Nothing was evaluated.");
  EXPECT_EQ(MainProgramUnit()->VariableCount(), variables) << "nothing compiled";
}

// The mark is taken once per opening: activating the window again (it regains
// the focus after a click on the Equations window) must not move it past NewVar.
TEST_F(CalculatorTest, CloseRemovesExactlyTheCalculatorsVariables) {
  SolveModel("x = 1\r\ny = 2");
  TProgramUnitRec& unit = *MainProgramUnit();
  const int32_t variables = unit.VariableCount();
  TEquationRec* const last = unit.LastEquation;
  window.Open();
  EXPECT_EQ(CalculatorOpenings, 1);
  EXPECT_EQ(Lines(), std::vector<std::string>(CalculatorHelpLines.begin(), CalculatorHelpLines.end()));
  window.Type("NewVar=x+y");
  window.Type("?Other+1");  // Other: a new name with no value
  ASSERT_EQ(unit.VariableCount(), variables + 2);
  window.calculator.FormActivate();
  EXPECT_EQ(window.calculator.SavedVariableCount, variables);
  window.Close();

  EXPECT_EQ(unit.VariableCount(), variables);
  EXPECT_EQ(Variable("NewVar"), nullptr);
  EXPECT_EQ(Variable("Other"), nullptr);
  EXPECT_EQ(unit.LastEquation, last);
  EXPECT_EQ(DetachedEquation, nullptr);
  EXPECT_EQ(Lines(), std::vector<std::string>{""});
  // The emptied hash slots take new names as before.
  CurrentProgramUnit = &unit;
  AddVariable("NewVar");
  EXPECT_EQ(FindVariable("newvar"), variables + 1);
  EXPECT_EQ(FindVariable("x"), 1);
  unit.Variables.pop_back();
  SetVarHashEntry(unit, FindVarHashSlot(unit, "NEWVAR"), 0);

  // The help text is the first calculator's only.
  window.Open();
  EXPECT_EQ(CalculatorOpenings, 2);
  EXPECT_EQ(Lines(), std::vector<std::string>{""});
  platform().shown.clear();
  window.Type("?NewVar");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"NewVar has not been defined."});
}

TEST_F(CalculatorTest, TheHelpTextKeepsItsTrailingBlanks) {
  ASSERT_EQ(CalculatorHelpLines.size(), 7u);
  for (size_t i = 0; i < CalculatorHelpLines.size(); ++i) {
    const bool blank = i == 0 || i == 1 || i == 4;
    EXPECT_EQ(CalculatorHelpLines[i].back() == ' ', blank) << i + 1;
  }
  EXPECT_EQ(CalculatorHelpLines[0].front(), '{');
  EXPECT_EQ(CalculatorHelpLines[6], "}");
}

// A variable the model gains while the calculator is open (a compile that does
// not close it) is the model's: closing removes none of it.
TEST_F(CalculatorTest, CloseLeavesVariablesTheModelGainedMeanwhile) {
  SolveModel("x = 1");
  window.Open();
  window.Type("NewVar=2");
  MemoryEditor().SetText("x = 1\r\nw = x + 1");
  CompiledCurrent = false;
  main.CheckUnitsClick();
  ASSERT_NE(Variable("w"), nullptr);
  const int32_t variables = MainProgramUnit()->VariableCount();
  TEquationRec* const last = MainProgramUnit()->LastEquation;
  window.Close();
  EXPECT_EQ(MainProgramUnit()->VariableCount(), variables);
  EXPECT_NE(Variable("w"), nullptr);
  EXPECT_EQ(MainProgramUnit()->LastEquation, last) << "nothing of the line before the compile comes back";
}

TEST_F(CalculatorTest, TheModelIsAsItWasAndSolveClosesTheCalculatorFirst) {
  const std::string model = "a + b = 10\r\na - b = 4\r\nc = a*b";
  SolveModel(model);
  TProgramUnitRec& unit = *MainProgramUnit();
  const int32_t equations = unit.EquationCount;
  const double a = ValueOf("a"), b = ValueOf("b"), c = ValueOf("c");
  ASSERT_NEAR(c, 21, 1e-9);

  window.Open();
  window.Type("NewVar=a+b+c");
  window.Type("?NewVar/2");
  window.Type("?c/(b-b)");  // division by zero: shown, nothing else
  EXPECT_EQ(Lines()[Lines().size() - 3], "15.5");
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(unit.EquationCount, equations);
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_TRUE(SolutionValid);
  EXPECT_EQ(ValueOf("a"), a);
  EXPECT_EQ(ValueOf("b"), b);
  EXPECT_EQ(ValueOf("c"), c);
  EXPECT_NEAR(ValueOf("NewVar"), 31, 1e-9);

  // The model text now names NewVar: the solve must not find the calculator's.
  MemoryEditor().SetText(model + "\r\nd = NewVar + 1\r\nNewVar = 2");
  CompiledCurrent = false;
  const int closed = static_cast<int>(frame.closed.size());
  main.Solve1Click();
  EXPECT_FALSE(window.open);
  EXPECT_EQ(window.resultWindowsClosedBefore, closed) << "closed before the run started";
  ASSERT_TRUE(SolutionValid);
  EXPECT_EQ(ValueOf("a"), a);
  EXPECT_EQ(ValueOf("c"), c);
  EXPECT_NEAR(ValueOf("d"), 3, 1e-12);
  EXPECT_EQ(Variable("NewVar")->Status != kCalculatorStatus, true);
}

TEST_F(CalculatorTest, TheFontFollowsTheDisplayPreferences) {
  struct Case {
    int16_t font, size;
    const char* face;
    int32_t points;
  };
  const Case cases[] = {
      {0, 0, "MS Sans Serif", 10}, {4, 2, "MS Sans Serif", 10}, {1, 1, "Arial", 8},
      {2, 3, "Times New Roman", 12}, {3, 4, "Courier New", 14}, {5, 5, "Century SchoolBook", 18},
      {6, 6, "Bookman Old Style", 24}, {7, 7, "System", -1}, {8, -1, "unchanged", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    window.editor.face = "unchanged";
    window.editor.points = -1;
    Preferences.ScreenFont = c.font;
    Preferences.ScreenFontSize = c.size;
    window.calculator.FormActivate();
    EXPECT_EQ(window.editor.face, c.face);
    EXPECT_EQ(window.editor.points, c.points);
  }
}

}  // namespace
}  // namespace ombrel
