// The text export (".XPT"): what it writes, a file written by hand from the
// layout, a round trip of equations, variables and tables, line ends of other
// systems, and the files it refuses without touching the open model.
#include <filesystem>
#include <limits>

#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "files/FilesFixture.h"
#include "files/XptFile.h"
#include "fuzz/XptFileHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"
#include "tables/TableText.h"

namespace ombrel::testing {
namespace {

// Splits at CR LF only, so a lone CR or LF stays inside its line and would show up in a
// comparison. A final CR LF adds no empty line after it, which is why lines.back() in the tests is
// the last line written; a tail without a line end is kept as a line of its own.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// The 27 lines of the settings: units, angle factor, stop criteria, Min/Max.
std::string SettingsLines(int pressure = 0) {
  // The first seven lines; the pressure choice is the fifth of them.
  std::string s = "-303\r\n0\r\n0\r\n0\r\n" + std::to_string(pressure) + "\r\n0\r\n1.745329252E-2\r\n";
  s += "1E-6\r\n1E-9\r\n250\r\n3600\r\n";
  s += "0\r\n0\r\n0\r\n1E-4\r\n0\r\n";
  // With these ten zeros and the closing 1 the count is 7 + 4 + 5 + 10 + 1 = 27. The number of
  // equation lines therefore falls on index 27 of a split export, and the tests that index lines
  // rely on it.
  for (int i = 0; i < 10; ++i) s += "0\r\n";
  return s + "1\r\n";
}

// Eight lines for one variable, in the order the reader expects. The tests step from one variable
// to the next in eights, so a line added here moves everything after it. The numbers are passed as
// text so that a caller can write "1E99" or a word that is no number.
std::string VariableLines(const std::string& name, const std::string& value, const std::string& lower,
                          const std::string& upper, const std::string& units = "", int kind = 3) {
  return name + "\r\n" + value + "\r\n1\r\n" + lower + "\r\n" + upper + "\r\n" + units + "\r\n" +
         std::to_string(kind) + "\r\n3\r\n";
}

class XptFileTest : public FilesTest {
 protected:
  // Both settings are globals that single tests change; they are put back here so that the next
  // test does not start with them.
  void TearDown() override {
    CompiledCurrent = false;
    Preferences.ParametricSumRow = 0;
    FilesTest::TearDown();
  }
  // Writes the bytes and opens them as a whole model: the false asks for replacing, where the
  // merge test passes true. The name matters only where a message is expected to quote it.
  bool Import(const std::string& bytes, const std::string& name = "m.xpt") {
    WriteAll(folder_ / name, bytes);
    return ReadModelFile(false, folder_ / name);
  }
  // Five variables; b and d are not in use, e only as a Parametric column.
  void FiveVariables() {
    // Added in this order, the variables get the numbers 1 to 5.
    for (const char* n : {"a", "b", "c", "d", "e"}) Add(n);
    main_->Var(1).Status = 1;
    main_->Var(3).Status = 2;
    // Element 0 only fills the place before column 1, so the three columns show variables 1, 3 and
    // 5: a, c and e.
    ParametricColumnVars = {0, 1, 3, 5};
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(SetUpTable(tkParametric, 2, 3), nullptr);
  }
};

TEST_F(XptFileTest, CompiledModelWritesOnlyTheVariablesInUseRenumbered) {
  MemoryEditor().SetText("a = 1\r\nc = a");
  FiveVariables();
  // The compiled pass comes first on purpose: had it renumbered the model itself instead of its
  // output, the second pass would no longer find columns 1, 3 and 5.
  for (bool compiled : {true, false}) {
    SCOPED_TRACE(compiled);
    CompiledCurrent = compiled;
    const std::vector<std::string> lines = Lines(XptFileText());
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[0], "-303");
    EXPECT_EQ(lines[27], "2") << "L: two lines of equations";
    EXPECT_EQ(lines[28], "a = 1");
    // The last equation line ends in a zero character. It is appended to a std::string because a
    // plain literal would be compared only up to that character.
    EXPECT_EQ(lines[29], std::string("c = a") + '\0');
    const int variables = compiled ? 3 : 5;
    EXPECT_EQ(lines[30], std::to_string(variables));
    // Index 30 holds the number of variables and each takes eight lines, so the Parametric table
    // starts at 31 + 24 = 55 for three variables and at 31 + 40 = 71 for five.
    const size_t table = 31 + 8 * static_cast<size_t>(variables);
    ASSERT_GT(lines.size(), table + 4);
    // Two variables of eight lines precede it. Compiled, b and d drop out and the third is e;
    // otherwise it is c.
    EXPECT_EQ(lines[31 + 16], compiled ? "e" : "c") << "the third variable written";
    EXPECT_EQ(lines[table], "2 3");
    const std::vector<std::string> columns(lines.begin() + static_cast<long>(table) + 1,
                                           lines.begin() + static_cast<long>(table) + 4);
    // The columns must follow the new numbers: a, c and e become 1, 2 and 3 when b and d are left
    // out.
    EXPECT_EQ(columns, compiled ? (std::vector<std::string>{"1", "2", "3"}) : (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(lines.back(), "0 0") << "no Lookup table";
  }
  // The export leaves the table's own column variables as they were.
  EXPECT_EQ(TableWindow(tkParametric)->Columns()[2]->Variable, 5);
}

// Written by hand from the layout: bounds, units, a pressure unit and LF line ends.
TEST_F(XptFileTest, HandWrittenFileReadsInEveryLineEnd) {
  // The zero character is added as a string of length one, since inside a literal it would end the
  // text there.
  std::string file = SettingsLines(3) + "2\r\nx = 2 [kPa]\r\ny = x" + std::string(1, '\0') + "\r\n3\r\n";
  file += VariableLines("x", "2", "-5", "1E99", "kPa");
  file += VariableLines("y", "2.5E-3", "-1E99", "1E98");
  file += VariableLines("s$", "4", "-1E99", "1E99", "", 4);
  // Two rows and two columns, then the variable number of each column, then the cells row by row
  // as flag and value. Row 1 is 1.5 and an empty cell, row 2 is -2 and 3.
  file += "2 2\r\n1\r\n2\r\n1  1.5\r\n0 9.99E98\r\n0 -2\r\n1 3\r\n";
  // The Lookup table has one row and two columns. Each column gives its header and two format
  // numbers, the second being the digits; the cells follow as flag and value.
  file += "1 2\r\nT [C]\r\n1\r\n2\r\nP\r\n3\r\n4\r\n0 20\r\n1 100\r\n";
  std::string lf = file, cr = file;
  // Each pass removes one CR LF and the replacement cannot form a new one, so both loops end.
  for (size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
  for (size_t p; (p = cr.find("\r\n")) != std::string::npos;) cr.replace(p, 2, "\r");
  for (const std::string* bytes : {&file, &lf, &cr}) {
    SCOPED_TRACE(bytes == &file ? "CR LF" : bytes == &lf ? "LF" : "CR");
    // Replaced before each import, so that the text checked below must come from this file and not
    // from the pass before.
    MemoryEditor().SetText("old");
    ASSERT_TRUE(Import(*bytes)) << GetMessageText(ErrorNumber);
    EXPECT_EQ(ReadAll(folder_ / "m.xpt"), *bytes) << "the file read is never rewritten";
    EXPECT_EQ(Editor(), "x = 2 [kPa]\r\ny = x");
    EXPECT_EQ(PressureChoice(UnitSettings), 3);
    EXPECT_EQ(UnitSettings.EnergyKJ, 1);
    TProgramUnitRec* main = MainProgramUnit();
    ASSERT_EQ(main->VariableCount(), 3);
    EXPECT_EQ(main->Var(1).Lower, -5);
    EXPECT_EQ(main->Var(1).Upper, InfinityValue);
    EXPECT_EQ(main->Var(1).Units, "kPa");
    EXPECT_EQ(main->Var(2).Value, 2.5E-3L);
    EXPECT_EQ(main->Var(2).Lower, -InfinityValue);
    EXPECT_EQ(main->Var(2).Upper, InfinityValue) << "1E98 and above is no bound";
    // Names are found whatever their case: the file wrote "y".
    EXPECT_EQ(FindVariable("Y"), 2);
    // Kind 4 is a string variable; its index named a string of another run.
    EXPECT_TRUE(main->Var(3).IsString);
    EXPECT_EQ(main->Var(3).Value, UnsetValue);
    TTableWindow* parametric = TableWindow(tkParametric);
    ASSERT_NE(parametric, nullptr);
    EXPECT_EQ(parametric->Name, "Table 1");
    const TColumnList& p = parametric->Columns();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1]->Header, "y");
    EXPECT_EQ(p[0]->Cell(1), 1.5L);
    EXPECT_EQ(p[0]->Flag(1), 1);
    EXPECT_EQ(p[1]->Cell(1), UnsetValue) << "the old empty mark";
    EXPECT_EQ(p[1]->Cell(2), 3);
    TTableWindow* lookup = TableWindow(tkLookup);
    ASSERT_NE(lookup, nullptr);
    const TColumnList& l = lookup->Columns();
    ASSERT_EQ(l.size(), 2u);
    // The reader puts a CR before the bracketed unit, which sets the unit on a line of its own in
    // the header.
    EXPECT_EQ(l[0]->Header, "T \r[C]");
    EXPECT_EQ(l[0]->Format.kind, fkFixed);
    EXPECT_EQ(l[1]->Format.digits, 4);
    EXPECT_EQ(l[1]->Cell(1), 100);
    // The file marks this cell with flag 1, and the reader drops it.
    EXPECT_EQ(l[1]->Flag(1), 0) << "Lookup cells are never inputs";
    EXPECT_EQ(ModelFileName, folder_ / "m.xpt");
  }
}

TEST_F(XptFileTest, ExportAndImportGiveBackTheModel) {
  Preferences.ParametricSumRow = 1;  // the sum row is not written, nor read
  const std::string text = "x = 1/3\r\n" + std::string(300, 'y') + " = x\r\n\"{comment}\"";
  MemoryEditor().SetText(text);
  const int32_t x = Add("x"), y = Add("y");
  main_->Var(x).Value = 1.0L / 3;
  main_->Var(x).Guess = 0.1L;
  main_->Var(x).Lower = -InfinityValue;
  main_->Var(x).Upper = 1E50L;
  main_->Var(x).Units = "kJ/kg-K";
  main_->Var(x).DisplayFormat = {fkFixed, 4};
  main_->Var(y).Value = -6.02214076E23L;
  main_->Var(y).Upper = InfinityValue;
  UnitSettings.PressureUnit = 3;
  UnitSettings.UnitSystem = 0;
  StopCriteria.RelativeResidual = 1E-7L;
  StopCriteria.MaxIterations = 77;
  MinMaxSettings.Objective = y;
  MinMaxSettings.Count = 1;
  MinMaxSettings.Variables[0] = x;
  MinMaxSettings.Tolerance = 1E-5L;
  // Again a filler first, then x in column 1 and y in column 2.
  ParametricColumnVars = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
  TTableWindow* parametric = SetUpTable(tkParametric, 2, 2);
  ASSERT_NE(parametric, nullptr);
  parametric->SetmyCell(kShownTable, 0, 0.7L, 1, 1, 1);
  // The arguments after the value are row, column and flag, so this is row 2 of column 2,
  // calculated and not entered.
  parametric->SetmyCell(kShownTable, 0, 2.0L / 7, 2, 2, 0);
  TTableWindow* lookup = SetUpTable(tkLookup, 1, 1);
  ASSERT_NE(lookup, nullptr);
  lookup->Columns()[0]->Header = "h\r[kJ/kg]";
  lookup->Columns()[0]->Format = {fkExponential, 5};
  lookup->SetmyCell(kShownTable, 0, 2675.5L, 1, 1, 1);
  ASSERT_TRUE(SaveModelFile(folder_ / "round.xpt", false, false, false));
  // An import does set ModelFileName, as the hand-written file shows; an export must leave it
  // alone.
  EXPECT_TRUE(ModelFileName.empty()) << "the export is no save of the model";

  ASSERT_TRUE(ReadModelFile(false, folder_ / "round.xpt")) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Editor(), text) << "a line of 300 characters is read whole";
  TProgramUnitRec* main = MainProgramUnit();
  ASSERT_EQ(main->VariableCount(), 2);
  // Compared without a tolerance: 1/3 has no finite decimal form, so too few digits in the file
  // would fail here.
  EXPECT_EQ(main->Var(1).Value, 1.0L / 3) << "values come back exactly";
  EXPECT_EQ(main->Var(1).Guess, 0.1L);
  EXPECT_EQ(main->Var(1).Lower, -InfinityValue);
  EXPECT_EQ(main->Var(1).Upper, 1E50L);
  EXPECT_EQ(main->Var(1).Units, "kJ/kg-K");
  EXPECT_EQ(main->Var(1).DisplayFormat.kind, fkFixed);
  EXPECT_EQ(main->Var(1).DisplayFormat.digits, 4);
  EXPECT_EQ(main->Var(2).Value, -6.02214076E23L);
  EXPECT_EQ(main->Var(2).Upper, InfinityValue);
  EXPECT_EQ(UnitSettings.PressureUnit, 3);
  EXPECT_EQ(StopCriteria.RelativeResidual, 1E-7L);
  EXPECT_EQ(StopCriteria.MaxIterations, 77);
  EXPECT_EQ(MinMaxSettings.Objective, 2);
  EXPECT_EQ(MinMaxSettings.Variables[0], 1);
  EXPECT_EQ(MinMaxSettings.Tolerance, 1E-5L);
  const TColumnList& p = TableWindow(tkParametric)->Columns();
  ASSERT_EQ(p.size(), 2u);
  // Two rows although the sum row is switched on.
  EXPECT_EQ(TableRows[tkParametric], 2);
  EXPECT_EQ(p[0]->Cell(1), 0.7L);
  EXPECT_EQ(p[0]->Flag(1), 1);
  EXPECT_EQ(p[1]->Cell(2), 2.0L / 7);
  EXPECT_EQ(p[1]->Flag(2), 0);
  const TColumnList& l = TableWindow(tkLookup)->Columns();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0]->Header, "h\r[kJ/kg]");
  EXPECT_EQ(l[0]->Format.digits, 5);
  EXPECT_EQ(l[0]->Cell(1), 2675.5L);
  // Exported again, the same text.
  EXPECT_EQ(XptFileText(), ReadAll(folder_ / "round.xpt"));
}

TEST_F(XptFileTest, ExactValuesInAtLeastTwentyCharacters) {
  // Makes the comma the decimal separator, the setting under which a number written in the local
  // form could not be read elsewhere.
  InitCharacterTables(',');
  // Besides ordinary values, these are the marks for unset and unbounded and the smallest and
  // largest numbers of the type, where rounding in the text would show first.
  for (Extended v : {0.0L, 1.0L, -0.1L, 1.0L / 3, 6.02214076E23L, UnsetValue, InfinityValue, -InfinityValue,
                     std::numeric_limits<Extended>::denorm_min(), std::numeric_limits<Extended>::max()}) {
    const std::string field = ExactValueField(v);
    EXPECT_GE(field.size(), 20u);
    EXPECT_EQ(field.find(','), std::string::npos) << "a point whatever the separator";
    bool ok = false;
    EXPECT_EQ(TextToNumber(field, ok), v) << field;
    EXPECT_TRUE(ok);
  }
}

TEST_F(XptFileTest, NoTablesWriteZeroCountsAndReadNone) {
  Add("x");
  const std::vector<std::string> lines = Lines(XptFileText());
  ASSERT_GE(lines.size(), 2u);
  // The Parametric table comes before the Lookup table. With no rows and no columns neither has
  // any lines after its counts.
  EXPECT_EQ(lines[lines.size() - 2], "0 0");
  EXPECT_EQ(lines.back(), "0 0");
  ASSERT_TRUE(Import(XptFileText()));
  EXPECT_EQ(TableWindow(tkParametric), nullptr);
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  EXPECT_EQ(MainProgramUnit()->VariableCount(), 1);
}

TEST_F(XptFileTest, DamagedFilesAreRefusedAndTheModelStays) {
  // Every damaged case but the second and fourth starts from this valid head, so the reader gets
  // past the settings and equations before it meets the fault.
  const std::string head = SettingsLines() + "1\r\nx = 1" + std::string(1, '\0') + "\r\n";
  const std::string good = head + "1\r\n" + VariableLines("x", "1", "0", "1E99") + "0 0\r\n0 0\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    int32_t error;
  } cases[] = {
      {"too many variables", head + "12001\r\n", kMsgTooManyStoredVariables},
      {"the file ends early", good.substr(0, good.size() - 12), kMsgExportNotRead},
      {"a value is no number", head + "1\r\n" + VariableLines("x", "one", "0", "1"), kMsgExportNotRead},
      {"a count is no integer", "-303\r\n1.5\r\n", kMsgExportNotRead},
      {"a name twice", head + "2\r\n" + VariableLines("x", "1", "0", "1") + VariableLines("X", "1", "0", "1"),
       kMsgExportNotRead},
      {"a column of no variable", head + "1\r\n" + VariableLines("x", "1", "0", "1") + "1 1\r\n2\r\n0 1\r\n",
       kMsgExportNotRead},
      {"more cells than lines", head + "1\r\n" + VariableLines("x", "1", "0", "1") + "100000 1\r\n1\r\n0 1\r\n",
       kMsgExportNotRead},
      {"a cell is no number", head + "1\r\n" + VariableLines("x", "1", "0", "1") + "1 1\r\n1\r\nx\r\n",
       kMsgExportNotRead},
  };
  // The undamaged file must read, or the refusals below would prove nothing. It also leaves the
  // model of one variable that each refused file must not change.
  ASSERT_TRUE(Import(good)) << GetMessageText(ErrorNumber);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A text that none of the files contains, so a partly applied import would be seen.
    MemoryEditor().SetText("kept = 1");
    EXPECT_FALSE(Import(c.bytes, "bad.xpt"));
    EXPECT_EQ(ErrorNumber, c.error);
    ASSERT_FALSE(shown().empty());
    // The message about the count quotes the number 12001; the others name the file.
    EXPECT_NE(shown().back().text.find(c.error == kMsgTooManyStoredVariables ? "12001" : "bad.xpt"), std::string::npos)
        << shown().back().text;
    EXPECT_EQ(Editor(), "kept = 1");
    EXPECT_EQ(MainProgramUnit()->VariableCount(), 1);
  }
}

// The reader takes a lone CR or LF as a line end: the export counts the
// equations' lines the same way, or the file it wrote would not read back.
TEST_F(XptFileTest, EquationsWithLoneLineEndsReadBack) {
  Add("x");
  // The first text mixes a lone CR with CR LF. The second mixes LF and CR and ends in a line end,
  // which must survive as an empty last line.
  for (const std::string text : {"x = 1\ry = 2\r\nz = 3", "x = 1\ny = 2\rz = 3\r"}) {
    MemoryEditor().SetText(text);
    const std::string exported = XptFileText();
    ASSERT_TRUE(Import(exported)) << GetMessageText(ErrorNumber);
    // Whatever the line ends were, the import leaves CR LF throughout: three lines from the first
    // text, and three with a closing line end from the second.
    EXPECT_EQ(Editor(), text == "x = 1\ry = 2\r\nz = 3" ? "x = 1\r\ny = 2\r\nz = 3" : "x = 1\r\ny = 2\r\nz = 3\r\n");
    ASSERT_EQ(MainProgramUnit()->VariableCount(), 1);
    EXPECT_EQ(MainProgramUnit()->Var(1).Name, "x");
  }
}

TEST_F(XptFileTest, MergeInsertsTheEquationsOnly) {
  Add("kept");
  MemoryEditor().SetText("a = 1\r\n");
  // "a = 1" and its CR LF are 7 characters, so the caret stands at the end with nothing selected
  // and the equations go in there.
  MemoryEditor().SetSelection(7, 0);
  // The file also carries a variable b; a merge that read past the equations would add it or
  // replace "kept".
  const std::string file = SettingsLines() + "1\r\nb = 2" + std::string(1, '\0') + "\r\n1\r\n" +
                           VariableLines("b", "2", "0", "1") + "0 0\r\n0 0\r\n";
  WriteAll(folder_ / "part.xpt", file);
  ASSERT_TRUE(ReadModelFile(true, folder_ / "part.xpt"));
  EXPECT_EQ(Editor(), "a = 1\r\nb = 2");
  ASSERT_EQ(MainProgramUnit()->VariableCount(), 1);
  EXPECT_EQ(MainProgramUnit()->Var(1).Name, "kept");
}

}  // namespace
}  // namespace ombrel::testing

namespace ombrel {
namespace {

// Every input the export reader's fuzzer kept, run through its harness.
TEST(XptFileCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("xpt");
  // A missing folder stops the test here with its path in the message.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // The result must be above 0, since an empty folder would otherwise pass without a single input
  // being read.
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::ReadXptFileFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
