// The variable-information file: the merging Save and the loader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/FileReading.h"
#include "core/TextServices.h"
#include "fuzz/VarInfoFileHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"
#include "units/VarInfoFile.h"
#include "units/VarInfoFixture.h"

namespace ombrel {
namespace {

// Runs the save and load of variable information through real files in a temporary folder. A test
// builds units with the fixture's helpers, writes or saves a file, loads it and then reads the
// variable records directly. The loader fills the unit that CurrentProgramUnit points at, which is
// the main unit unless a test changes it. Failures are read from the messages the platform has
// shown and from ErrorNumber. Tests that change the separators or VarInfoFileLinks put them back
// themselves.
class VarInfoFileTest : public testing::VarInfoTest {
 protected:
  // Binary mode keeps each \r\n as written on every system. The temporary stream closes at the end
  // of the statement, so the file is complete before a load opens it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) { return ReadWholeFile(folder / name).value_or("<none>"); }
  testing::TempFolder folder;
};

TEST_F(VarInfoFileTest, SaveMergesByKeyKeepsOtherLinesAndWritesTheModelLineOnlyForAModelFile) {
  TProgramUnitRec& heat = AddUnit("Heat");
  const int32_t t = AddVar(heat, "T", 300);
  heat.Var(t).DisplayFormat = {fkFixed, 2};
  heat.Var(t).Lower = 0;
  heat.Var(t).Units = "K";
  heat.Var(t).DisplayCode = 1231;
  // HEAT/T matches the saved unit and variable, so its line is replaced. ZETA matches nothing in
  // the unit and has to survive unchanged, although it ends up after the new line.
  Write("a.VAR", "ZETA\t1\t0\t1\tE1\t1\t\r\nHEAT/T\t1\t0\t1\tE1\t1\tC\r\n");
  ASSERT_TRUE(SaveVarInfoFile(folder / "a.VAR", heat, ""));
  EXPECT_EQ(Read("a.VAR"), "HEAT/T\t300.00\t0.0000E+00\tinfinity\tF2\t1231\tK\r\nZETA\t1\t0\t1\tE1\t1\t\r\n");
  heat.Var(t).Units = "R";
  // This save runs over the result of the first one, so a merge that added lines instead of
  // replacing them would show up as duplicates. The model line is two slashes and then the path,
  // hence three slashes before m.
  ASSERT_TRUE(SaveVarInfoFile(folder / "a.VAR", heat, "/m/Model.kuv"));
  EXPECT_EQ(Read("a.VAR"),
            "///m/Model.kuv\r\nHEAT/T\t300.00\t0.0000E+00\tinfinity\tF2\t1231\tR\r\nZETA\t1\t0\t1\tE1\t1\t\r\n");
  // An untitled model (or a text model) drops the old model line and writes none.
  ASSERT_TRUE(SaveVarInfoFile(folder / "a.VAR", heat, "/m/Model.txt"));
  // HE is the start of HEAT/T, which proves that no model line stands before it.
  EXPECT_EQ(Read("a.VAR").substr(0, 2), "HE");
}

TEST_F(VarInfoFileTest, LoadReadsFieldsForTheCurrentUnitOnly) {
  const int32_t x = AddVar(*main(), "X");
  // Status 0 is what keeps this variable out of an ordinary load, even though its line in the file
  // is well formed.
  const int32_t unused = AddVar(*main(), "Unused", 1, 0);
  TProgramUnitRec& heat = AddUnit("Heat");
  const int32_t ht = AddVar(heat, "X");
  // A variable of the main unit has its bare name as key, while one of another unit has the unit
  // name and a slash in front. Both units own an X, so a loader that ignored the prefix would mix
  // them up.
  Write("b.VAR",
        "X\t2.5\t-Infinity\tINFINITY\tF4\t1231\tkPa\r\n"
        "HEAT/X\t7\t1\t9\tE1\t-12\tK\r\n"
        "UNUSED\t9\t0\t10\tFq\t1\tm\r\n");
  LoadVarInfoFile(folder / "b.VAR", false, false);
  const TVariableRec& v = main()->Var(x);
  EXPECT_EQ(v.Guess, 2.5L);
  EXPECT_EQ(v.Lower, -InfinityValue);
  EXPECT_EQ(v.Upper, InfinityValue);
  EXPECT_EQ(v.DisplayFormat.kind, fkFixed);
  EXPECT_EQ(v.DisplayFormat.digits, 4);
  EXPECT_EQ(v.DisplayCode, 1231);
  EXPECT_EQ(v.Units, "kPa");
  EXPECT_EQ(heat.Var(ht).Guess, 1.0L) << "a line of another unit";
  EXPECT_EQ(main()->Var(unused).Guess, 1.0L) << "Open leaves status 0 alone";

  // $INCLUDE forces; a format whose second character is no digit keeps the digits.
  LoadVarInfoFile(folder / "b.VAR", true, false);
  // The second argument was true in this load, and that is what lets the line reach a variable of
  // status 0.
  EXPECT_EQ(main()->Var(unused).Guess, 9.0L);
  EXPECT_EQ(main()->Var(unused).DisplayFormat.kind, fkFixed);
  EXPECT_EQ(main()->Var(unused).DisplayFormat.digits, 3);

  // With Heat as the current unit the same file gives 7 from HEAT/X, not 2.5 from the bare X line.
  CurrentProgramUnit = &heat;
  LoadVarInfoFile(folder / "b.VAR", false, false);
  EXPECT_EQ(heat.Var(ht).Guess, 7.0L);
  EXPECT_EQ(heat.Var(ht).DisplayCode, 12) << "a leading minus is dropped";
  EXPECT_EQ(heat.Var(ht).Units, "K");
}

TEST_F(VarInfoFileTest, SavedLinesReadBack) {
  const int32_t x = AddVar(*main(), "X", 4);
  main()->Var(x).DisplayCode = 1231;
  // An upper bound of 0 beside a lower bound of minus infinity sends both a number and an infinity
  // through the file.
  main()->Var(x).Upper = 0;
  ASSERT_TRUE(SaveVarInfoFile(folder / "c.VAR", *main(), ""));
  TVariableRec& v = main()->Var(x);
  // The record is overwritten with other values first, so the expectations can hold only if the
  // load restored them.
  v.Guess = v.Lower = v.Upper = 0;
  v.DisplayCode = 1;
  LoadVarInfoFile(folder / "c.VAR", false, false);
  // The load should show no message. If it does, the text goes into the test output.
  for (const auto& b : shown()) ADD_FAILURE() << b.text;
  EXPECT_EQ(main()->Var(x).Guess, 4.0L);
  EXPECT_EQ(main()->Var(x).Lower, -InfinityValue);
  EXPECT_EQ(main()->Var(x).Upper, 0.0L);
  EXPECT_EQ(main()->Var(x).DisplayCode, 1231);
}

TEST_F(VarInfoFileTest, AKeyWithTheDecimalPointReadsUnderTheDecimalComma) {
  const int32_t e = AddVar(*main(), "X[1;2]");
  // Under the decimal comma the index separator is a semicolon, so the variable is named X[1;2]
  // while the file still says X[1,2] and 1.5. The loader has to translate the key as well as the
  // numbers.
  DecimalSeparator = ',';
  ArgumentSeparator = ';';
  Write("d.VAR", "X[1,2]\t1.5\t0\t10\tA3\t1\t\r\n");
  LoadVarInfoFile(folder / "d.VAR", false, false);
  DecimalSeparator = '.';
  ArgumentSeparator = ',';
  EXPECT_EQ(main()->Var(e).Guess, 1.5L);
  EXPECT_EQ(SourceDecimalSeparator, '.');
}

TEST_F(VarInfoFileTest, TheModelLineIsCheckedOnlyWhenAsked) {
  const int32_t x = AddVar(*main(), "X");
  VarInfoFileLinks.modelFileName = [] { return std::string("/m/Mine.kuv"); };
  Write("e.VAR", "///other/Theirs.KUV\r\nX\t5\t0\t10\tA3\t1\t\r\n");
  // The answer is queued before the load, because the question is asked and answered inside the
  // call. No leaves X at its guess of 1.
  platform().answers = {mrNo};
  LoadVarInfoFile(folder / "e.VAR", true, true);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "This variable information file was saved with file /other/Theirs.KUV.  Continue?");
  EXPECT_EQ(main()->Var(x).Guess, 1.0L);
  // With the third argument false the foreign model line is passed over without a question, and
  // the values are applied.
  LoadVarInfoFile(folder / "e.VAR", true, false);
  EXPECT_EQ(main()->Var(x).Guess, 5.0L);
  // Only the last part of the path counts, without regard to case: C:\models\MINE.KUV agrees with
  // /m/Mine.kuv, so no second question appears.
  Write("f.VAR", "//C:\\models\\MINE.KUV\r\nX\t6\t0\t10\tA3\t1\t\r\n");
  LoadVarInfoFile(folder / "f.VAR", true, true);
  EXPECT_EQ(shown().size(), 1u) << "the same model name in another folder";
  EXPECT_EQ(main()->Var(x).Guess, 6.0L);
  VarInfoFileLinks = {};
}

TEST_F(VarInfoFileTest, AFieldThatCannotBeReadAppliesNothingAndNamesTheField) {
  const int32_t x = AddVar(*main(), "X");
  const int32_t t = AddVar(*main(), "T");
  // The first line of every case starts with a good guess of 2 for X, yet X must stay at 1. A load
  // therefore has to read the whole file before it changes any record.
  struct TCase {
    const char* text;
    const char* message;
  } cases[] = {
      {"X\t2\t0\t1\tE1\t1\tm\r\nT\t3\tlow\t1\tE1\t1\tK\r\n",
       "An illegal character was encountered in position 1 of the string low while reading "},
      {"X\t2\t0\t1\tE1\t1\tm\r\nT\t3\t0\t1\tE1\t70000\tK\r\n",
       "An illegal character was encountered in position 5 of the string 70000 while reading "},
      // A line cut short reads an empty bound.
      {"X\t2\t0\r\n", "An illegal character was encountered in position 1 of the string  while reading "},
  };
  for (const TCase& c : cases) {
    platform().shown.clear();
    Write("g.VAR", c.text);
    LoadVarInfoFile(folder / "g.VAR", false, false);
    ASSERT_EQ(shown().size(), 1u) << c.text;
    EXPECT_EQ(shown()[0].text, c.message + (folder / "g.VAR") + ". ");
    EXPECT_EQ(main()->Var(x).Guess, 1.0L) << c.text;
    EXPECT_EQ(main()->Var(t).Guess, 1.0L) << c.text;
    // The error of one case must not carry over into the load of the next.
    ClearError();
  }
  // A line without a tab ends the file; what follows it is not read.
  Write("h.VAR", "X\t2\t0\t1\tE1\t1\tm\r\nend\r\nT\tbad\t0\t1\tE1\t1\tK\r\n");
  platform().shown.clear();
  LoadVarInfoFile(folder / "h.VAR", false, false);
  EXPECT_TRUE(shown().empty());
  // The X line before the line without a tab is still applied, and the unreadable guess for T
  // after it raises no message.
  EXPECT_EQ(main()->Var(x).Guess, 2.0L);
  EXPECT_EQ(main()->Var(t).Guess, 1.0L);
}

TEST_F(VarInfoFileTest, AMissingFileGives374) {
  LoadVarInfoFile(folder / "none.VAR", false, false);
  EXPECT_EQ(ErrorNumber, 374);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "File " + (folder / "none.VAR") + " was not found.");
}

// This is a plain TEST without the fixture, so it installs a platform and frees the model state
// itself.
TEST(VarInfoCorpusTest, EveryFileLoadsSavesAndLoadsBack) {
  THeadlessPlatform headless;
  InstallPlatform(&headless);
  const int files = testing::ReplayCorpus(testing::CorpusFolder("varinfo"), fuzz::ReadVarInfoFromBytes);
  InstallPlatform(nullptr);
  testing::FreeModelState();
  // Without this check an empty corpus folder would pass without having tested a file.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ombrel
