/*
 * Feeds small model texts to the reader and checks what comes out: the compiled statements, the
 * comment records, the error number and the messages shown. In the usual path, SetText fills the
 * editor, Read compiles it line by line, and Statements() gives the result back as text with a
 * line number. Include files, inputs of a Diagram window and statement stages are further sources
 * or filters on that path. Most results sit in globals such as ErrorNumber, CommentRecords and
 * CompiledCurrent, so a test that runs several cases must reset them in between. The last tests
 * cover the reuse of equations between two reads and call the check of routine labels and
 * parameters directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "core/FileNames.h"
#include "core/StringValues.h"
#include "core/TextServices.h"

namespace ombrel {
namespace {

using testing::ReaderTest;

struct TStatementsCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> statements;  // text@line
};

TEST_F(ReaderTest, LinesBecomeStatements) {
  const TStatementsCase cases[] = {
      {"continuation joins without a blank", {"x = 1 +&", " 2"}, {"x=1+2@2"}},
      {"separator", {"x=1; y=2"}, {"x=1@1", "y=2@1"}},
      {"empty lines", {"", "p = 1", "", "q = 2"}, {"p=1@2", "q=2@4"}},
      {"nested braces", {"x = {a {nested} still open} 3"}, {"x=3@1"}},
      {"comment over lines", {"a = 1 {opened", "b = 2", "c = 3", "} d = 4"}, {"a=1@1", "d=4@4"}},
      {"quote comment", {"\"a quote comment\" y = 2"}, {"y=2@1"}},
      // The decimal point path used to split inside the quotes.
      {"separator inside quotes", {"x$ = 'a;b'"}, {"x$='a;b'@1"}},
      {"apostrophe inside a comment", {"z = 5 {the pump's inlet} ; w = 6"}, {"z=5@1", "w=6@1"}},
      {"separator inside a comment", {"u = 1 {a; b} ; v = 2"}, {"u=1@1", "v=2@1"}},
      {"separator and brace inside a quote comment", {"\"note; {x\" e = 7 ; g = 9"}, {"e=7@1", "g=9@1"}},
      {"separator in a comment opened a line before", {"a = 1 {open", "b; c} f = 8 ; h = 3"},
       {"a=1@1", "f=8@2", "h=3@2"}},
      {"tab and line feed", {"t =\t1\n"}, {"t=1@1"}},
  };
  for (const TStatementsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows use the same names again, x and y above all, so the model of one row must be gone
    // before the next is read.
    ForgetModel();
    SetText(c.lines);
    Read();
    EXPECT_EQ(ErrorNumber, 0);
    EXPECT_EQ(Statements(), c.statements);
    EXPECT_TRUE(CompiledCurrent);
  }
  EXPECT_TRUE(shown().empty());
}

// A decimal point makes the semicolon the separator, a decimal comma the colon. Positions count
// from 1 and 0 means that there is none: in "x = 1; y = 2" the semicolon is the sixth character. A
// colon has other uses, so it is passed over after a leading label number, in := and inside
// parentheses. A colon that ends the statement is cut off and gives 0, as "x = 1,5:" shows.
TEST_F(ReaderTest, SeparatorsFollowTheDecimalSeparator) {
  struct Case {
    char decimal;
    const char* statement;
    int32_t position;
    const char* after;  // the statement as the search leaves it
  };
  const Case cases[] = {
      {'.', "x = 1; y = 2", 6, "x = 1; y = 2"},
      {'.', "x$ = 'a;b'", 0, "x$ = 'a;b'"},
      {'.', "x = 1 {a;b} ; y = 2", 13, "x = 1 {a;b} ; y = 2"},
      {',', "x = 1: y = 2", 6, "x = 1: y = 2"},
      {',', "x$ = 'a:b'", 0, "x$ = 'a:b'"},
      {',', "10: x := 1", 0, "10: x := 1"},
      {',', "  20: x := 1", 0, "  20: x := 1"},
      {',', "a := 2", 0, "a := 2"},
      {',', "CALL p(1: y)", 0, "CALL p(1: y)"},
      {',', "x = 1: CALL p(1: y)", 6, "x = 1: CALL p(1: y)"},
      {',', "x = 1,5:", 0, "x = 1,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // The search takes its separator from these tables, so they must be set up for the row before
    // it runs.
    InitCharacterTables(c.decimal);
    std::string statement = c.statement;
    EXPECT_EQ(FindStatementSeparator(statement), c.position);
    EXPECT_EQ(statement, c.after);
  }
}

// The compiled text keeps the comma of the source, so 1,5 is not split and not rewritten as 1.5.
// Both the character tables and SourceDecimalSeparator are set before the text is read.
TEST_F(ReaderTest, DecimalCommaModelSplitsAtColons) {
  InitCharacterTables(',');
  SourceDecimalSeparator = ',';
  SetText({"x = 1,5: y = 2", "s$ = 'a:b'"});
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Statements(), (std::vector<std::string>{"x=1,5@1", "y=2@1", "s$='a:b'@2"}));
}

TEST_F(ReaderTest, CommentsAreRecordedWhereTheyStand) {
  const std::string line1 = "a = 1 {one}";
  const std::string line2 = "b = 2 \"two\" {!three {nested}}";
  const std::string line3 = "c = 3 {[m/s] spans";
  const std::string line4 = "the line} d = 4";
  SetText({line1, line2, line3, line4});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  // Offsets count from 0 over the whole text, and a line break takes two characters. The first
  // line has 11 characters, so the second starts at 13 and its quote comment, six further on, at
  // 19.
  const int32_t start2 = static_cast<int32_t>(line1.size()) + 2;
  const int32_t start3 = start2 + static_cast<int32_t>(line2.size()) + 2;
  const int32_t start4 = start3 + static_cast<int32_t>(line3.size()) + 2;
  struct Expected {
    int32_t first, last;
    bool quote, bang;
  };
  const Expected expected[] = {
      {6, 10, false, false},
      {start2 + 6, start2 + 10, true, false},
      {start2 + 12, static_cast<int32_t>(start2 + line2.size() - 1), false, true},
      {start3 + 6, start4 + 8, false, false},
  };
  // This must be an ASSERT, since the loop and the checks below index the first four records.
  ASSERT_EQ(CommentRecords.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CommentRecords[i].First, expected[i].first);
    EXPECT_EQ(CommentRecords[i].Last, expected[i].last);
    EXPECT_EQ(CommentRecords[i].QuoteComment, expected[i].quote);
    EXPECT_EQ(CommentRecords[i].Bang, expected[i].bang);
  }
  // The quote comment's checksum: "two" is 116 + 119 + 111.
  EXPECT_EQ(CommentRecords[1].Checksum, 346);
  ASSERT_EQ(editor_.ranges.size(), 4u);
  // The comment that begins with an exclamation mark is coloured as kind 1, an ordinary one as
  // kind 0.
  EXPECT_EQ(editor_.ranges[2].kind, 1);
  EXPECT_EQ(editor_.ranges[0].kind, 0);
  EXPECT_EQ(CommentUnits.Units, "m/s");
  EXPECT_EQ(CommentUnits.Line, 3);
  EXPECT_EQ(Statements(), (std::vector<std::string>{"a=1@1", "b=2@2", "c=3@3", "d=4@4"}));
}

TEST_F(ReaderTest, QuoteCommentsKeepTheirAttributesAcrossReads) {
  SetText({"x = 1 \"keep\"", "y = 2 \"other\""});
  Read();
  ASSERT_EQ(CommentRecords.size(), 2u);
  // Values that differ from the default 0, so that the second read can only have them from the old
  // record.
  CommentRecords[0].Attributes = {7, 9};
  // The text moves; the comment with the same characters takes its attributes back.
  SetText({"", "x = 1 \"keep\"", "y = 2 \"other\""});
  CompiledCurrent = false;
  Read();
  ASSERT_EQ(CommentRecords.size(), 2u);
  // The empty line adds its two line break characters, which moves the comment from 6 to 8. The
  // match therefore cannot rest on the position.
  EXPECT_EQ(CommentRecords[0].First, 8);
  EXPECT_EQ(CommentRecords[0].Attributes, (std::array<int32_t, 2>{7, 9}));
  EXPECT_EQ(CommentRecords[1].Attributes, (std::array<int32_t, 2>{0, 0}));
}

TEST_F(ReaderTest, UnclosedCommentIsError17AtItsStart) {
  // The text goes to the editor as one string with its own line breaks, so that an index from find
  // can be compared with the caret position.
  const std::string text = "x = 1\r\ny = 2 {never closed\r\nz = 3";
  editor_.SetText(text);
  Read();
  EXPECT_EQ(ErrorNumber, 17);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(17));
  // The caret goes to the brace that opens the comment, not to the end of the text where its
  // closing brace is found to be missing.
  EXPECT_EQ(editor_.SelStart(), static_cast<int32_t>(text.find('{')));
  EXPECT_FALSE(CompiledCurrent);
  EXPECT_FALSE(SolutionValid);
}

TEST_F(ReaderTest, ErrorStopsTheReadingAtTheStatement) {
  const std::string text = "a = 1\r\nb = (2\r\nc = 3";
  editor_.SetText(text);
  Read();
  EXPECT_EQ(ErrorNumber, 1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(1));
  // The caret stands at the first character of the refused statement, index 7 here, and not at the
  // parenthesis that causes the error.
  EXPECT_EQ(editor_.SelStart(), static_cast<int32_t>(text.find('b')));
  EXPECT_EQ(editor_.firstVisibleLine, 2);
  EXPECT_EQ(VariableNumber("c"), 0) << "nothing after the error is read";
  EXPECT_FALSE(CompiledCurrent);
}

// An exception that leaves a stage must not leave the reader: it becomes an ordinary error number
// with its own message. Lack of memory gives 75, the length_error gives 798, and the text of the
// exception is not what the user sees. The statement before it stays compiled, and the two after
// that point are not.
TEST_F(ReaderTest, FailuresInsideAStatementStopTheCompile) {
  struct Case {
    TStatementStage stage;
    int32_t error;
  };
  const Case cases[] = {
      {[](std::string& s) -> bool {
         if (s[0] == 'b') throw std::bad_alloc();
         return false;
       },
       75},
      {[](std::string& s) -> bool {
         if (s[0] == 'b') throw std::length_error("internal");
         return false;
       },
       798},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ForgetModel();
    platform().shown.clear();
    // The first stage is a handy place to throw from, as it sees a statement before the compiler
    // does. It returns false for "a = 1", which lets that one pass on.
    StatementStages[ssDirective] = c.stage;
    SetText({"a = 1", "b = 2", "c = 3"});
    Read();
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(Statements().size(), 1u);
    EXPECT_EQ(VariableNumber("b"), 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, GetMessageText(c.error));
    EXPECT_FALSE(CompiledCurrent);
  }
}

// A statement goes from stage to stage until one returns true. Stages 0, 1, 2 and 6 are offered it
// everywhere; 3 is left out inside a routine, 4 and 5 in the main program, and a module uses all
// seven. With stage 2 taking it, the list ends at 2.
TEST_F(ReaderTest, StagesAreOfferedInOrderWhereTheyApply) {
  // These are static because the stages are lambdas without a capture, which can reach no ordinary
  // local variable.
  static std::vector<int32_t> offered;
  static int32_t taking = -1;
  StatementStages = {
      [](std::string&) { offered.push_back(0); return taking == 0; },
      [](std::string&) { offered.push_back(1); return taking == 1; },
      [](std::string&) { offered.push_back(2); return taking == 2; },
      [](std::string&) { offered.push_back(3); return taking == 3; },
      [](std::string&) { offered.push_back(4); return taking == 4; },
      [](std::string&) { offered.push_back(5); return taking == 5; },
      [](std::string&) { offered.push_back(6); return taking == 6; },
  };
  struct Case {
    int32_t routine, module, taking;
    std::vector<int32_t> offered;
  };
  const int32_t slot = Routine("f");
  const Case cases[] = {
      {0, 0, -1, {0, 1, 2, 3, 6}},
      {slot, 0, -1, {0, 1, 2, 4, 5, 6}},
      {0, 1, -1, {0, 1, 2, 3, 4, 5, 6}},
      {0, 0, 2, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    offered.clear();
    taking = c.taking;
    CurrentFuncProc = c.routine;
    CurrentModule = c.module;
    std::string statement = "x = 1";
    const bool taken = OfferToStatementStages(statement);
    EXPECT_EQ(taken, c.taking >= 0);
    EXPECT_EQ(offered, c.offered);
  }
  // Back to the main program, or the text read below would still count as part of the last routine
  // or module.
  CurrentFuncProc = CurrentModule = 0;
  // A statement a stage takes is not compiled.
  offered.clear();
  taking = 0;
  SetText({"x = 1"});
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(offered, std::vector<int32_t>{0});
}

TEST_F(ReaderTest, OneUnknownEquationsAreSolvedAsTheyAreRead) {
  SetText({"x = 1", "y = x + 1", "z = y + w"});
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  // The constant is settled by the compiler and left out.
  EXPECT_EQ(testing::Solver.solvedAtOnce, (std::vector<std::string>{"y=x+1", "z=y+w"}));

  // The list grows from read to read, so it is emptied first; otherwise the entries of the first
  // read would hide that the second adds none.
  testing::Solver.solvedAtOnce.clear();
  platform().ctrlDown = true;
  CompiledCurrent = false;
  Read();
  EXPECT_TRUE(testing::Solver.solvedAtOnce.empty()) << "Ctrl held";
}

// A call of an unknown function may only mean that its definition stands further down, so the
// first pass ends quietly and the whole text is read once more. The stage counts how often "a = 1"
// comes by to prove it. An error that remains after the second pass is shown once.
TEST_F(ReaderTest, UserRoutineCalledAboveItsDefinitionReadsTwice) {
  static int32_t reads = 0;
  reads = 0;
  StatementStages[ssDirective] = [](std::string& s) {
    if (s[0] == 'a') ++reads;
    return false;
  };
  SetText({"a = 1", "y = undefined(2)"});
  Read();
  EXPECT_EQ(reads, 2);
  // Still missing in the second pass: the function is not defined.
  EXPECT_EQ(ErrorNumber, 378);
  ASSERT_EQ(shown().size(), 1u) << "the first pass shows nothing";
  // A search backwards from position 0 can match only at the start, so this checks how the message
  // begins and leaves its rest open.
  EXPECT_EQ(shown()[0].text.rfind("Function undefined is not defined.", 0), 0u);
  EXPECT_EQ(CompilePass, 1);
}

class IncludeTest : public ReaderTest {
 protected:
  // The file search leaves the folder where it found a file current.
  void SetUp() override {
    ReaderTest::SetUp();
    folders_ = SearchFolders;
    cwd_ = CurrentFolder();
  }
  void TearDown() override {
    SearchFolders = folders_;
    // The current folder belongs to the whole process, so later tests would run in this test's
    // folder if it were not put back.
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    ReaderTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the \r\n of the test data as written. The stream is a temporary, closed at
    // the end of this line, so the file is complete before its path is returned.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  testing::TempFolder folder_;
  std::vector<std::string> folders_;
  std::string cwd_;
};

// Statements from an include file carry the line of the $INCLUDE, whatever their line in the file:
// b and c come from its second line and still give 1. The second directive also shows that lower
// case, quotes around the name and the extension TXT are accepted.
TEST_F(IncludeTest, TextFileLinesJoinTheModel) {
  const std::string part = Write("Part.txt", "a = 1\r\nb = a + 1; c = 2\r\n");
  // The directive sets the decimal comma for this file only. The model uses the point, so 1,5
  // arrives there as 1.5.
  const std::string comma = Write("comma.TXT", "{$DS,}d = 1,5\r\n");
  SetText({"$INCLUDE " + part, "$include '" + comma + "'", "e = 3"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Statements(), (std::vector<std::string>{"a=1@1", "b=a+1@1", "c=2@1", "d=1.5@2", "e=3@3"}));
  const TEquationRec* first = MainProgramUnit()->FirstEquation;
  // An included equation has no place in the editor's text, which OutsideText marks, and its
  // starting character is therefore 0.
  EXPECT_EQ(first->OutsideText, 1);
  EXPECT_EQ(first->FromChar, 0);
  ASSERT_EQ(IncludeList.size(), 2u);
  EXPECT_EQ(IncludeList[0].Text, "$Include " + part);
  // The braces in the include file are not in the editor, so they leave no comment record.
  EXPECT_TRUE(CommentRecords.empty());
}

TEST_F(IncludeTest, ModelFileGives238) {
  // The file exists and could be read as text; it is refused for what its name says, not because
  // it is missing.
  const std::string model = Write("model.kuv", "x = 1\r\n");
  SetText({"y = 2", "$INCLUDE " + model, "z = 3"});
  Read();
  EXPECT_EQ(ErrorNumber, 238);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(238));
  EXPECT_EQ(VariableNumber("z"), 0);
  EXPECT_FALSE(CompiledCurrent);
}

TEST_F(IncludeTest, MissingFileAsksAndNoEndsTheReading) {
  platform().answers = {mrNo};
  SetText({"$INCLUDE " + (folder_ / "absent.txt"), "z = 3"});
  Read();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akWarningYesNo);
  EXPECT_NE(shown()[0].text.find("absent.txt was not found.  Do you want to browse"), std::string::npos);
  // Answering No ends the reading with an error number of its own, but the question stays the only
  // thing shown.
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_EQ(VariableNumber("z"), 0);
  EXPECT_FALSE(CompiledCurrent);
}

TEST_F(IncludeTest, BrowsedFileReplacesTheNameInTheText) {
  static std::string chosen;
  chosen = Write("found.txt", "q = 7\r\n");
  // Stands in for the file dialog. Returning true means that a file was chosen, and its path goes
  // back through out.
  IncludeLinks.browseForFile = [](const std::string& name, const std::string&, int32_t index, std::string& out) {
    EXPECT_EQ(name, "lost.txt");
    EXPECT_EQ(index, 1);
    out = chosen;
    return true;
  };
  platform().answers = {mrYes};
  SetText({"$INCLUDE lost.txt", "r = 1"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  // The chosen path is written into the source line itself, so the text names a file that exists
  // from then on.
  EXPECT_EQ(editor_.LineText(0), "$INCLUDE " + chosen);
  EXPECT_EQ(Statements(), (std::vector<std::string>{"q=7@1", "r=1@2"}));
}

// A Diagram window with the inputs a test gives it.
class StandInDiagram : public TDiagramInputSource {
 public:
  bool InputsEnabled() const override { return true; }
  bool Updating() const override { return false; }
  std::vector<TDiagramStringControl> StringControls() const override { return controls; }
  int32_t InputCount() const override { return static_cast<int32_t>(inputs.size()); }
  // Gives a reference and not a copy, because the compile writes the chosen text back into the
  // item.
  TDiagramInputItem& Input(int32_t i) override { return inputs[static_cast<size_t>(i)]; }

  std::vector<TDiagramStringControl> controls;
  std::vector<TDiagramInputItem> inputs;
};

TEST_F(ReaderTest, DiagramInputsBecomeEquationsAfterTheFirstOne) {
  const int32_t x = Add("x");
  const int32_t fluid = Add("s$");
  StandInDiagram diagram;
  diagram.controls = {{" Fluid name ", "Water"}};
  // The last number picks a choice, counted from 0, so 1 means Steam. What stands before // is the
  // value of s$, and what follows is a list of equations split at semicolons: t = 400 is compiled,
  // while "p =? " yields no statement.
  diagram.inputs = {{x, 5, "5", {}, -1}, {fluid, 0, "", {"Air//t = 300", "Steam//t = 400; p =? "}, 1}};
  RegisterDiagramInputSource(&diagram);
  SetText({"q = x + 1", "r = 2"});
  // String controls join a compile that solves.
  CompileOnlyMode = false;
  CompileEquations(false, false);
  ASSERT_EQ(ErrorNumber, 0);
  // The inputs are queued behind the first equation, so q comes before them and r after. The
  // control's label becomes a variable name: outer blanks go, the inner one turns into an
  // underscore and $ is added.
  EXPECT_EQ(Statements(), (std::vector<std::string>{"q=x+1@1", "Fluid_name$='Water'@2", "t=400@3", "r=2@2"}));
  const TEquationRec* queued = MainProgramUnit()->FirstEquation->Next;
  EXPECT_EQ(queued->OutsideText, 1);
  EXPECT_EQ(Variable("x").Value, 5);
  // Status -1 marks a variable whose value is known, so the input fixes x without an equation of
  // its own.
  EXPECT_EQ(Variable("x").Status, -1);
  EXPECT_EQ(Variable("x").DiagramInput, 1);
  EXPECT_EQ(diagram.inputs[1].Text, "Steam");
  // The Value of a string variable is the number under which its text is kept, not the text
  // itself.
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(Variable("s$").Value)), "Steam");
}

TEST_F(ReaderTest, DiagramInputForAFixedVariableIs177BeforeAnyLine) {
  const int32_t x = Add("x");
  StandInDiagram diagram;
  // The first input fixes x at 5 and the second then finds it already fixed, which is the error.
  diagram.inputs = {{x, 5, "5", {}, -1}, {x, 6, "6", {}, -1}};
  RegisterDiagramInputSource(&diagram);
  SetText({"y = 1"});
  CompileOnlyMode = true;
  CompileEquations(true, false);
  EXPECT_EQ(ErrorNumber, 177);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akInfoOK);
  EXPECT_EQ(shown()[0].text.rfind("x has already been specified", 0), 0u);
  EXPECT_EQ(VariableNumber("y"), 0) << "no line was read";
  EXPECT_FALSE(CompiledCurrent);

  // Without the summary the error is dropped, but the model is not compiled either.
  platform().shown.clear();
  EnsureCompiled(false);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(VariableNumber("y"), 0);
  EXPECT_FALSE(CompiledCurrent);
}

// Each element needs the one before it, so the model is a chain of 12000 equations that must all
// be kept in order.
TEST_F(ReaderTest, LargeModelCompiles) {
  std::vector<std::string> lines{"x[1] = 1"};
  for (int i = 2; i <= 12000; ++i) lines.push_back("x[" + std::to_string(i) + "] = x[" + std::to_string(i - 1) + "] + 1");
  SetText(lines);
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Statements().size(), 12000u);
  EXPECT_EQ(MainProgramUnit()->OrderedCount, 12000);
  // The first-use list is sorted by subscript value.
  EXPECT_EQ(CurrentProgramUnit->Var(MainProgramUnit()->OrderedVariables[10]).Name, "x[10]");
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

using testing::ReaderTest;

TEST_F(ReaderTest, UnchangedStatementsTakeTheirEquationsOver) {
  SetText({"a = 2*b", "b = c + 1", "c = 3*a"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  // Selected serves as a tracer: a newly compiled equation starts with 0, so a 1 after the next
  // read proves that the old record was taken over.
  for (TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) eq->Selected = 1;
  // The second statement is marked for recompiling, the third changed.
  MainProgramUnit()->FirstEquation->Next->Text = "~" + MainProgramUnit()->FirstEquation->Next->Text;
  SetText({"a = 2*b", "b = c + 1", "c = 4*a"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  std::vector<int> selected;
  for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) selected.push_back(eq->Selected);
  EXPECT_EQ(selected, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Statements(), (std::vector<std::string>{"a=2*b@1", "b=c+1@2", "c=4*a@3"}));
  // Old equations that found no matching statement must not stay on the chain, or a later read
  // could meet them again.
  EXPECT_EQ(ReuseChain, nullptr);
}

// A routine whose body is the given statements: a GOTO is the code -4 n, a
// label is a number above 0.
struct TBodyLine {
  // In both fields 0 means none, so a line with neither is a plain statement.
  int32_t gotoLabel = 0;
  int32_t label = 0;
};

void SetRoutineBody(int32_t slot, const std::vector<TBodyLine>& body) {
  TFuncProcRec* routine = FuncProcAt(slot);
  // Points at the pointer to fill next, first the routine's own and then each statement's Next, so
  // the first statement needs no special case.
  TEquationRec** link = &routine->FirstStatement;
  for (const TBodyLine& line : body) {
    *link = new TEquationRec();
    if (line.gotoLabel) (*link)->Code = {tgLabel, line.gotoLabel};
    (*link)->OwnSide().Label = line.label;
    link = &(*link)->Next;
  }
}

TEST_F(ReaderTest, GotoLabelsAreResolvedOncePerRoutine) {
  struct Case {
    std::vector<TBodyLine> body;
    int32_t error;
    const char* param;
  };
  // A jump without its label gives 341 and a label set twice gives 92, both with the label as
  // parameter. With label 30001 the same two faults give 90 and 218, and no parameter is filled.
  const Case cases[] = {
      {{{10, 0}, {0, 5}, {0, 10}}, 0, ""},
      {{{10, 0}, {0, 11}}, 341, "10"},
      {{{10, 0}, {0, 10}, {0, 10}}, 92, "10"},
      {{{30001, 0}, {0, 5}}, 90, ""},
      {{{30001, 0}, {0, 30001}, {0, 30001}}, 218, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A fresh routine for each row, since the body and the resolved jumps of the last one would
    // otherwise still hang on it.
    for (auto& r : FuncProcs) r.reset();
    FuncProcCount = 0;
    // Rows that expect no parameter would otherwise find the "10" of an earlier row.
    MessageParams[1].clear();
    const int32_t slot = Routine("f");
    FuncProcAt(slot)->HeaderFrom = 40;
    SetRoutineBody(slot, c.body);
    ClearError();
    CheckRoutineParameters();
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(MessageParams[1], c.param);
    if (c.error == 0) {
      const TEquationRec* jump = FuncProcAt(slot)->FirstStatement;
      // The jump holds a pointer to the statement with label 10, the third one, so no search by
      // number is needed later.
      EXPECT_EQ(jump->Side().GotoTarget, jump->Next->Next);
    } else {
      EXPECT_EQ(CurrentFromChar, 40) << "shown at the routine's header";
    }
  }
}

TEST_F(ReaderTest, ParameterNamedLikeARoutineIs41) {
  Routine("g");
  const int32_t f = Routine("f");
  auto parameter = std::make_unique<TLocalVariableRec>();
  // The parameter is G and the routine g, so the clash must be found without regard to case.
  InitLocalVariableFields(*parameter, f, 1, "G");
  FuncProcAt(f)->Locals.push_back(std::move(parameter));
  FuncProcAt(f)->ParameterCount = 1;
  CheckRoutineParameters();
  EXPECT_EQ(ErrorNumber, 41);
  EXPECT_EQ(MessageParams[1], "g");

  ClearError();
  // The clash between G and g is still there, so 30 also shows that an open routine is reported
  // ahead of it.
  CurrentFuncProc = f;
  CheckRoutineParameters();
  EXPECT_EQ(ErrorNumber, 30) << "a routine still open";
  CurrentFuncProc = 0;
}

}  // namespace
}  // namespace ombrel
