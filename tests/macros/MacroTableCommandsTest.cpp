/*
 * Plays the table and variable commands of the macro language and checks the cells, variable
 * records, files and log lines they leave. Each Play runs a list of lines as one macro, but the
 * table windows and variables are global and persist between plays, so many cases build on earlier
 * ones or first destroy the window to start fresh. The log begins with a start line and ends with
 * a stop line, so the first command's text is at index 1 and the last one's at size - 2. Refusals
 * come in two sorts: some are only logged and the macro goes on, others stop it and set
 * ErrorNumber.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "MacroFixture.h"
#include "core/ShortString.h"
#include "shell/macros/MacroMessages.h"
#include "core/CharTables.h"
#include "core/Guesses.h"
#include "core/NumberText.h"
#include "core/StringValues.h"
#include "tables/LookupTableFiles.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class MacroTableTest : public testing::MacroTest {
 protected:
  // One test switches the decimal separator to a comma, and the character tables are not part of
  // the fixture, so the point is put back here for the tests that follow.
  void TearDown() override {
    InitCharacterTables('.');
    MacroTest::TearDown();
  }
  // Reads a cell of the shown table as a number and drops the text and flag that GetMyCell also
  // fills. The window of that kind must exist, as its pointer is used unchecked.
  static Extended Cell(int32_t row, int32_t column, int32_t kind = tkParametric) {
    std::string text;
    uint8_t flag = 0;
    return TableWindow(kind)->GetMyCell(kShownTable, row, column, text, flag, wcNumber);
  }
  // Adds the variable to the main program unit if it is not there yet. As a side effect the main
  // unit becomes the current one, which matters to a test that has just selected another unit.
  static TVariableRec& Var(const std::string& name) {
    CurrentProgramUnit = MainProgramUnit();
    return MainProgramUnit()->Var(FindOrAddVariable(name, -1, -1));
  }
  // Binary mode keeps the line ends as written. A file that cannot be opened reads as an empty
  // string.
  std::string Read(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// Marks a cell that holds no number in the expected columns below.
constexpr Extended E = UnsetValue;

TEST_F(MacroTableTest, NewTableMakesAnUpperCaseTableOverItsVariables) {
  // The row count may stand bare after the name or be given as ROWS=, and both forms must build
  // the same table.
  for (const char* line : {"NEWTABLE 'Runs' 10 X Y Z", "NewTable 'Runs' ROWS=10 X Y Z"}) {
    SCOPED_TRACE(line);
    // Without this the second spelling would meet the table that the first one made.
    DestroyTableWindow(tkParametric);
    ASSERT_EQ(Play({line}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
    TTableWindow* window = TableWindow(tkParametric);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TableCaption(0), "RUNS");
    EXPECT_EQ(TableRows[tkParametric], 10);
    EXPECT_EQ(TableCols[tkParametric], 3);
    // Entry 0 is a filler, so the variable of column n stands at index n: X at 1, Y at 2, Z at 3.
    EXPECT_EQ(ParametricColumnVars, (std::vector<int16_t>{0, static_cast<int16_t>(FindVariable("X")),
                                                          static_cast<int16_t>(FindVariable("Y")),
                                                          static_cast<int16_t>(FindVariable("Z"))}));
    EXPECT_GT(FindVariable("z"), 0);
  }
  EXPECT_EQ(Log()[1], "Creating Parametric Table 'RUNS' with 10 rows and variables X Y Z");

  // Zero rows or a missing variable list makes no table yet lets the macro run on. A bare NEWTABLE
  // or 100000 rows stops it with 358, and a row count in words stops it with the whole-number
  // error.
  struct Case {
    const char* line;
    TMacroEnd end;
    int32_t error;
  } cases[] = {
      {"NEWTABLE 'Runs' 0 X", TMacroEnd::RanToEnd, 0},
      {"NEWTABLE '' 5 X", TMacroEnd::RanToEnd, 0},
      {"NEWTABLE 'Runs'", TMacroEnd::RanToEnd, 0},
      {"NEWTABLE", TMacroEnd::StoppedAtError, 358},
      {"NEWTABLE 'Runs' 100000 X", TMacroEnd::StoppedAtError, 358},
      {"NEWTABLE 'Runs' ten X", TMacroEnd::StoppedAtError, kErrMacroWholeNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DestroyTableWindow(tkParametric);
    EXPECT_EQ(Play({c.line}).End, c.end);
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(TableWindow(tkParametric), nullptr);
  }
}

TEST_F(MacroTableTest, AlterValFillsTheColumnOverTheRows) {
  // LAST spreads the values evenly over the range: from 300 to 340 over 5 rows the step is (340 -
  // 300) / 4 = 10. INC adds and MULT multiplies from one row to the next, starting with FIRST in
  // the first row of the range, so 4..99 puts 1 in row 4 and 2 in row 5. Rows outside the range
  // keep what they had, which is why row 5 stays unset after 1..4.
  struct Case {
    std::vector<std::string> lines;
    std::vector<Extended> column;
    std::string log;
  } cases[] = {
      {{"ALTERVAL 'Table 1' T ROWS 1..5 FIRST=300 LAST=340"},
       {300, 310, 320, 330, 340},
       "Altering values for T  1..5  First=300  Last=340  "},
      {{"ALTERVAL 'table 1' t ROWS 1..4 FIRST=1 MULT=2"}, {1, 2, 4, 8, E}, "Altering values for T  1..4  First=1  Mult=2  "},
      {{"ALTERVAL 'Table 1' T 1..4 FIRST=1 INC=0.5"}, {1, 1.5, 2, 2.5, E}, "Altering values for T  1..4  First=1  Inc=0.5  "},
      {{"ALTERVAL 'Table 1' T FIRST=7 INC=0", "ALTERVAL 'Table 1' T 2..3 CLEAR"},
       {7, E, E, 7, 7},
       "Altering values for T  2..3  Clear "},
      // No operation writes nothing; rows past the table are passed over.
      {{"ALTERVAL 'Table 1' T 1..5 FIRST=3"}, {E, E, E, E, E}, "Altering values for T  1..5  First=3  "},
      {{"ALTERVAL 'Table 1' T 4..99 FIRST=1 INC=1"}, {E, E, E, 1, 2}, "Altering values for T  4..99  First=1  Inc=1  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // A new table for each case, so that a cell the command does not touch is known to be unset.
    DestroyTableWindow(tkParametric);
    std::vector<std::string> lines = {"NEWTABLE 'Table 1' 5 T U"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    ASSERT_EQ(Play(lines).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
    for (int32_t run = 1; run <= 5; ++run) EXPECT_EQ(Cell(run, 1), c.column[static_cast<size_t>(run - 1)]) << run;
    const std::vector<std::string> log = Log();
    // Only the last command's text is compared, which stands just before the stop line.
    EXPECT_EQ(log[log.size() - 2], c.log);
  }

  // A variable that is no column is told in the log and the macro goes on.
  DestroyTableWindow(tkParametric);
  // The line for U comes after the refused one, so a 2 in its last row proves that the macro went
  // on.
  EXPECT_EQ(Play({"NEWTABLE 'Table 1' 5 T U", "ALTERVAL 'Table 1' Q FIRST=1 INC=1", "ALTERVAL 'Table 1' U FIRST=2 INC=0"})
                .End,
            TMacroEnd::RanToEnd);
  EXPECT_EQ(Log()[2], "Variable Q is not in the Parametric table. ALTERVAL 'Table 1' Q FIRST=1 INC=1");
  EXPECT_EQ(Cell(5, 2), 2);

  // LAST over a single row has no step: the line is named and nothing is written.
  EXPECT_EQ(Play({"ALTERVAL 'Table 1' T 3..3 FIRST=1 LAST=2"}).End, TMacroEnd::StoppedAtError);
  // The step would be divided by the number of rows less one, which is 0 here.
  EXPECT_EQ(ErrorNumber, kErrMacroUnrecognized);
  EXPECT_EQ(Cell(3, 1), E);
  EXPECT_EQ(Play({"ALTERVAL 'Table 1' T FIRST=abc"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(Log()[1], "*** Error *** Unrecognized command: ALTERVAL 'Table 1' T FIRST=abc.");

  // An unknown table name and a missing one give the same error, and so does a known name once the
  // window is gone.
  for (const char* line : {"ALTERVAL 'Table 9' T FIRST=1 INC=1", "ALTERVAL"}) {
    EXPECT_EQ(Play({line}).End, TMacroEnd::StoppedAtError);
    EXPECT_EQ(ErrorNumber, 360);
  }
  DestroyTableWindow(tkParametric);
  EXPECT_EQ(Play({"ALTERVAL 'Table 1' T FIRST=1 INC=1"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(ErrorNumber, 360);
}

TEST_F(MacroTableTest, CellAssignmentsWriteOneCellOrReportWhyNot) {
  ASSERT_EQ(Play({"NEWTABLE 'Table 1' 5 A B C S$", "NEWLOOK 'Look' ROWS=3 COLS=2"}).End, TMacroEnd::RanToEnd);
  // Row and column name the cell to look at, which for a refused line need not be the cell it
  // addresses. The cases share one table and run in order: the second leaves unset the cell that
  // the first filled, and the fourth finds it so. The -2000 written by the third is still there
  // when rows 0 and 6 are refused.
  struct Case {
    const char* line;
    int32_t row, column;
    Extended value;
    std::string logged;  // the text reported, "" for none
  } cases[] = {
      {"PARAMETRIC['Table 1',3,2]=12.5", 3, 2, 12.5, ""},
      {"Parametric['TABLE 1',3,2] =12.5", 3, 2, E, ""},
      {"PARAMETRIC['Table 1',1,1]=-2E3", 1, 1, -2000, ""},
      {"PARAMETRIC['Table 1',3,9]=1", 3, 2, E, "Column 9 is outside the range of the Parametric table."},
      {"PARAMETRIC['Table 1',0,1]=1", 1, 1, -2000,
       "The row number (0) is outside the range of the Parametric table in equation ."},
      {"PARAMETRIC['Table 1',6,1]=1", 1, 1, -2000,
       "The row number (6) is outside the range of the Parametric table in equation ."},
      {"PARAMETRIC['Table 1',2,1]=x", 2, 1, E,
       "A non-numeric value was encountered in row 2, column 1 of the Parametric table."},
      {"LOOKUP['Look',3,2]=4", 3, 2, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd);
    const int32_t kind = c.line[0] == 'L' ? tkLookup : tkParametric;
    EXPECT_EQ(Cell(c.row, c.column, kind), c.value);
    const std::vector<std::string> log = Log();
    // The start and stop lines make two; a reported problem adds one between them.
    EXPECT_EQ(log.size(), c.logged.empty() ? 2u : 3u);
    if (!c.logged.empty()) {
      EXPECT_EQ(log[1], c.logged);
    }
  }

  // A string column stores the text (the line was upper-cased).
  ASSERT_EQ(Play({"PARAMETRIC['Table 1',4,4]=hot"}).End, TMacroEnd::RanToEnd);
  std::string text;
  uint8_t flag = 0;
  TableWindow(tkParametric)->GetMyCell(kShownTable, 4, 4, text, flag, wcString);
  EXPECT_EQ(text, "HOT");

  // A table that does not exist, or a row that is not whole, is no cell assignment.
  for (const char* line : {"PARAMETRIC['Table 7',1,1]=1", "PARAMETRIC['Table 1',1.5,1]=1", "LOOKUP['Look',1]=1"}) {
    // Unlike the bad cells above, which are logged and passed over, these stop the macro as
    // unrecognized commands. The LOOKUP line has only one index where a row and a column are
    // needed.
    EXPECT_EQ(Play({line}).End, TMacroEnd::StoppedAtError) << line;
    EXPECT_EQ(ErrorNumber, kErrMacroUnrecognized) << line;
  }

  // With "," as decimal separator the arguments are separated by ";".
  InitCharacterTables(',');
  ASSERT_EQ(Play({"PARAMETRIC['Table 1';3;2]=12,5"}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Cell(3, 2), 12.5);
  // MULT keeps "." as its decimal point.
  ASSERT_EQ(Play({"ALTERVAL 'Table 1' B 1..3 FIRST=2 MULT=0.5"}).End, TMacroEnd::RanToEnd);
  // Starting from 2 and halving, the rows get 2, 1 and 0.5, so row 3 loses the 12.5 written just
  // before.
  EXPECT_EQ(Cell(3, 2), 0.5);
}

TEST_F(MacroTableTest, VarInfoSetsTheItemsItNames) {
  // Every case starts from guess 1, limits -5 and 5, fixed format with 4 digits and no units, and
  // whatever the line does not name must come out unchanged. A bare number counts as the guess.
  // DISPLAY=E keeps the 4 digits, Ex sets -1 and A sets 3. Units without quotes run to the end of
  // the line, so the GUESS=2 after them becomes part of the units and the guess stays 1.
  struct Case {
    const char* line;
    Extended guess, lower, upper;
    TNumberFormat format;
    std::string units;
    std::string log;
  } cases[] = {
      {"VARINFO T GUESS=300 LOWER=0 UPPER=INF UNITS='K'", 300, 0, InfinityValue, {fkFixed, 4}, "K",
       "Setting VarInfo for T:Guess=300  Lower=0  Upper=INF  Units=K"},
      {"VARINFO T 300", 300, -5, 5, {fkFixed, 4}, "", "Setting VarInfo for T:Guess=300  "},
      {"VarInfo T LOWER=-INF DISPLAY=F3", 1, -InfinityValue, 5, {fkFixed, 3}, "", ""},
      {"VARINFO T DISPLAY=E7", 1, -5, 5, {fkExponential, 7}, "", ""},
      {"VARINFO T DISPLAY=Ex", 1, -5, 5, {fkExponential, -1}, "", ""},
      {"VARINFO T DISPLAY=E", 1, -5, 5, {fkExponential, 4}, "", ""},
      {"VARINFO T DISPLAY=A", 1, -5, 5, {fkAutomatic, 3}, "", ""},
      {"VARINFO T DISPLAY=H", 1, -5, 5, {2, 4}, "", ""},
      {"VARINFO T UNITS=kJ/kg-K GUESS=2", 1, -5, 5, {fkFixed, 4}, "kJ/kg-K GUESS=2", ""},
      {"VARINFO T GUESS=", 1, -5, 5, {fkFixed, 4}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CurrentProgramUnit = MainProgramUnit();
    TVariableRec& t = Var("T");
    // All cases use the same variable, so the values left by the previous one are overwritten
    // before each play.
    t.Guess = 1, t.Lower = -5, t.Upper = 5, t.DisplayFormat = {fkFixed, 4}, t.Units.clear();
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
    EXPECT_EQ(t.Guess, c.guess);
    EXPECT_EQ(t.Lower, c.lower);
    EXPECT_EQ(t.Upper, c.upper);
    EXPECT_EQ(t.DisplayFormat.kind, c.format.kind);
    EXPECT_EQ(t.DisplayFormat.digits, c.format.digits);
    EXPECT_EQ(t.Units, c.units);
    if (!c.log.empty()) {
      EXPECT_EQ(Log()[1], c.log);
    }
  }

  // The two commands report the same mistakes under their own numbers: 362 and 363 for VARINFO,
  // 364 and 365 for DEFVARINFO. An unmatched quote is 343 in both. DEFVARINFO needs a letter, so a
  // digit in its place makes the line unrecognized.
  struct Fault {
    const char* line;
    int32_t error;
    std::string text;
  } faults[] = {
      {"VARINFO T UNITS='K", 343, "Unmatched quote marks. (VARINFO T UNITS='K)"},
      {"VARINFO T GUESS=abc", 362, "Numerical conversion error in VarInfo statement: VARINFO T GUESS=abc."},
      {"VARINFO T abc", 363, "Unrecognized instruction in VarInfo command: VARINFO T abc."},
      {"DEFVARINFO 1 LOWER=0", kErrMacroUnrecognized, "Unrecognized command: DEFVARINFO 1 LOWER=0."},
      {"DEFVARINFO P GUESS=x", 364, "Numerical conversion error in VarInfo statement: DEFVARINFO P GUESS=x."},
      {"DEFVARINFO P x", 365, "Unrecognized instruction in DEFVARINFO command: DEFVARINFO P x"},
      {"DEFVARINFO P UNITS='kPa", 343, "Unmatched quote marks. DEFVARINFO P UNITS='kPa"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.line);
    EXPECT_EQ(Play({f.line}).End, TMacroEnd::StoppedAtError);
    EXPECT_EQ(ErrorNumber, f.error);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log[log.size() - 2], "*** Error *** " + f.text);
  }

  // A variable of another program unit; an unknown unit does nothing.
  TProgramUnitRec* sub = NewProgramUnit();
  ASSERT_NE(sub, nullptr);
  sub->Name = "Sub1", sub->UpperName = "SUB1";
  ASSERT_EQ(Play({"VARINFO Sub1/T GUESS=7", "VARINFO Nope/T GUESS=8"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Log()[1], "Setting VarInfo for Sub1/T:Guess=7  ");
  // Start line, the Sub1 line and stop line: the unknown unit leaves no trace in the log.
  EXPECT_EQ(Log().size(), 3u);
  // The unit is selected before T is looked up in it. The next call to Var switches back to the
  // main unit, so this read has to come first.
  CurrentProgramUnit = sub;
  EXPECT_EQ(sub->Var(FindVariable("T")).Guess, 7);
  EXPECT_NE(Var("T").Guess, 7);
  EXPECT_EQ(CurrentProgramUnit, MainProgramUnit());

  // The table has one entry per letter counted from A, so P is entry 15. The limit starts at -1 so
  // that LOWER=0 makes a visible change.
  DefaultVarInfoTable['P' - 'A'].Lower = -1;
  // A lower-case letter reaches the same entry, and the bare 3 after the units is taken as the
  // guess, as in VARINFO.
  ASSERT_EQ(Play({"DEFVARINFO p LOWER=0 UNITS='kPa' 3"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(DefaultVarInfoTable['P' - 'A'].Lower, 0);
  EXPECT_EQ(DefaultVarInfoTable['P' - 'A'].Units, "kPa");
  EXPECT_EQ(DefaultVarInfoTable['P' - 'A'].Guess, 3);
  EXPECT_EQ(Log()[1], "Setting Default VarInfo for P  Lower=0  Units=kPaGuess=3  ");
  // New variables beginning with P take the changed default.
  EXPECT_EQ(Var("Pnew").Lower, 0);
}

TEST_F(MacroTableTest, SaveCommandsWriteTheNamedTableAsText) {
  ASSERT_EQ(Play({"NEWTABLE 'Table 1' 2 A", "NEWTABLE 'Table 2' 3 B", "ALTERVAL 'Table 2' B FIRST=1 INC=1",
                  "SAVETABLE 'table 2' out.txt", "SAVETABLE 'Table 2' out.txt /APPEND", "SAVETABLE 'Table 2' abc"})
                .End,
            TMacroEnd::RanToEnd)
      << GetMessageText(ErrorNumber);
  // The header and the three runs, then the same again appended.
  const std::vector<std::string> lines = SplitTextLines(Read("out.txt"));
  ASSERT_EQ(lines.size(), 8u);
  // Each save writes four lines, so the headers stand at 0 and 4. FIRST=1 with INC=1 makes the
  // value of each run equal to its number.
  for (size_t i : {0u, 4u}) {
    EXPECT_EQ(Trim(lines[i]), "B");
    for (size_t run = 1; run <= 3; ++run) EXPECT_EQ(std::stold(lines[i + run]), run) << lines[i + run];
  }
  // Index 0 is the start line and 1 to 3 belong to the three commands before the first save.
  EXPECT_EQ(Log()[4], "Saving Parametric Table to file out.txt");
  // The last SAVETABLE line has a name without an extension: it writes no file under that name,
  // yet the macro ran to its end.
  EXPECT_FALSE(std::ifstream(folder / "abc").good());

  // No Arrays window: the line is not taken.
  EXPECT_EQ(Play({"SAVEARR arrays.txt"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(ErrorNumber, kErrMacroUnrecognized);
  EXPECT_EQ(Play({"SAVELOOK 'L' look.txt"}).End, TMacroEnd::StoppedAtError);

  // A file that cannot be written stops the macro with the I/O message.
  Write(folder / "plain", "x");
  EXPECT_EQ(Play({"SAVETABLE 'Table 1' plain/out.txt", "NEWTABLE 'Later' 2 A"}).End, TMacroEnd::StoppedAtError);
  EXPECT_NE(ErrorNumber, 0);
  // Still the two tables from the top of the test: the NEWTABLE after the failed save did not run.
  EXPECT_EQ(TableWindow(tkParametric)->TableCount(), 2);
}

TEST_F(MacroTableTest, NewLookAndOpenLook) {
  // The cases build on each other. Each adds a tab, and the third takes its 5 rows from the table
  // the second made.
  struct Case {
    const char* line;
    int32_t rows, columns;
  } cases[] = {
      {"NEWLOOK 'First'", 20, 2},  // no Lookup window: the dialog's defaults
      {"NEWLOOK 'Look' COLS=3 ROWS=5", 5, 3},
      {"NEWLOOK 'Next' COLS=4", 5, 4},  // the current table's rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
    EXPECT_EQ(TableRows[tkLookup], c.rows);
    EXPECT_EQ(TableCols[tkLookup], c.columns);
  }
  EXPECT_EQ(Log()[1], "New Lookup Table 'NEXT' with 5 rows and 4 columns.");
  EXPECT_EQ(TableWindow(tkLookup)->TableCaption(0), "NEXT");
  EXPECT_EQ(TableWindow(tkLookup)->TableCount(), 3);

  // Too many rows, too many columns and no rows at all are refused as a whole line, while a count
  // that is not a number gets the whole-number error below.
  for (const char* line : {"NEWLOOK 'Big' ROWS=9001", "NEWLOOK 'Big' COLS=1001", "NEWLOOK 'None' ROWS=0"}) {
    EXPECT_EQ(Play({line}).End, TMacroEnd::StoppedAtError) << line;
    EXPECT_EQ(Log()[1], std::string("Unrecognized command: ") + line + ".");
  }
  EXPECT_EQ(Play({"NEWLOOK 'Odd' ROWS=x"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(ErrorNumber, kErrMacroWholeNumber);
  // None of the refused lines left a tab behind.
  EXPECT_EQ(TableWindow(tkLookup)->TableCount(), 3);

  // A Lookup file opens as a new tab named after the file.
  ASSERT_EQ(Play({"LOOKUP['Next',2,3]=42"}).End, TMacroEnd::RanToEnd);
  // Saves the table holding the 42 into the test's folder, where the macro then finds it by its
  // bare name.
  SaveLookupFile(folder / "saved.txt");
  ASSERT_EQ(Play({"OPENLOOK saved.txt"}).End,
            TMacroEnd::RanToEnd)
      << GetMessageText(ErrorNumber);
  EXPECT_EQ(TableWindow(tkLookup)->TableCount(), 4);
  EXPECT_EQ(Cell(2, 3, tkLookup), 42);

  EXPECT_EQ(Play({"OPENLOOK nofile.txt"}).End, TMacroEnd::StoppedAtError);
  // The message appears twice, once logged by the command itself and once as the error that stops
  // the macro.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       StartLine(), "Opening Lookup File nofile.txt",
                       "A Lookup table or file with name nofile.txt was not found.",
                       "*** Error *** A Lookup table or file with name nofile.txt was not found.", kStopLine}));
}

}  // namespace
}  // namespace ombrel
