/*
 * Checks how solved values become the next guesses, how defaults replace guesses and limits, and
 * how the list of unknowns is repacked. Each test creates variables in the fresh Main unit, sets
 * fields such as Value, BlockNumber and ExpansionCount by hand in place of a compile and solve,
 * calls the core function and reads the records back. Add works on the current unit, so a call of
 * Module redirects the Add calls after it, while main_ keeps pointing to Main.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ModelFixture.h"

namespace ombrel {
namespace {

using testing::ModelTest;

class GuessesTest : public ModelTest {};

TEST_F(GuessesTest, UpdateGuessesTakesSolvedValuesButNotUnsetOnes) {
  const int32_t a = Add("A");
  const int32_t b = Add("B");
  const int32_t c = Add("C");
  const int32_t d = Add("D");
  for (int32_t i : {a, b, c, d}) main_->Var(i).Guess = 1;
  main_->Var(a).Value = 25;
  main_->Var(b).Value = UnsetValue;
  main_->Var(c).Value = std::numeric_limits<Extended>::quiet_NaN();
  // An unnormal (exponent set, integer bit clear) as a damaged file can hold.
  const unsigned char unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
  // The pattern has to be copied in as bytes, because storing an ordinary number would give a
  // normal one.
  std::memcpy(&main_->Var(d).Value, unnormal, sizeof unnormal);

  UpdateGuesses(1);
  EXPECT_EQ(main_->Var(a).Guess, 25);
  EXPECT_EQ(main_->Var(b).Guess, 1) << "an unset result leaves the guess";
  // NaN and the unnormal both lead to the guess 0.999, but their values end differently: c keeps
  // its NaN while d is rewritten to 1.
  EXPECT_EQ(main_->Var(c).Guess, 0.999L);
  EXPECT_TRUE(std::isnan(main_->Var(c).Value));
  EXPECT_EQ(main_->Var(d).Guess, 0.999L);
  EXPECT_EQ(main_->Var(d).Value, 1.0L);

  main_->Var(a).Value = 30;
  // With WasCalled at 0 the unit must be skipped; had it been processed, the guess would now be
  // 30.
  main_->WasCalled = 0;
  UpdateGuesses(-1);
  EXPECT_EQ(main_->Var(a).Guess, 25) << "a unit the compile did not use keeps its guesses";
}

TEST_F(GuessesTest, ModuleGuessesComeFromTheirCopiesInMain) {
  const int32_t first = Add("M1");
  const int32_t last = Add("M2");  // the last Main variable
  main_->Var(first).Value = 11;
  main_->Var(last).Value = 22;
  TProgramUnitRec* pump = Module("Pump");
  const int32_t x = Add("X");
  const int32_t y = Add("Y");
  const int32_t z = Add("Z");
  // BlockNumber is read as a variable number in Main. Main has two variables, so 3 lies just past
  // the end.
  pump->Var(x).BlockNumber = static_cast<int16_t>(first);
  pump->Var(y).BlockNumber = static_cast<int16_t>(last);
  pump->Var(z).BlockNumber = 3;  // beyond Main's variables
  for (int32_t i : {x, y, z}) pump->Var(i).Guess = 5;

  pump->ExpansionCount = 2;
  UpdateGuesses(2);
  EXPECT_EQ(pump->Var(x).Guess, 5) << "called from two places: guesses stay";

  pump->ExpansionCount = 1;
  UpdateGuesses(2);
  EXPECT_EQ(pump->Var(x).Guess, 11);
  EXPECT_EQ(pump->Var(y).Guess, 22) << "the last Main variable is a copy like the others";
  EXPECT_EQ(pump->Var(z).Guess, 5);

  // A Subprogram is solved on its own and takes its own values.
  pump->IsSubprogram = 1;
  // Main's copy still holds 11, so getting 7 shows that BlockNumber is no longer followed.
  pump->Var(x).Value = 7;
  UpdateGuesses(2);
  EXPECT_EQ(pump->Var(x).Guess, 7);
}

TEST_F(GuessesTest, UpdateAllGuessesFollowsTheUpdateFlags) {
  const int32_t a = Add("A");
  main_->Var(a).Value = 4;
  UpdateAllGuesses();
  EXPECT_EQ(main_->Var(a).Guess, 0);
  main_->UpdateFlag = 1;
  UpdateAllGuesses();
  EXPECT_EQ(main_->Var(a).Guess, 4);
}

TEST_F(GuessesTest, DefaultsResetGuessesAndLimits) {
  DefaultVarInfoTable['P' - 'A'] = {100, 1, 1000, {fkFixed, 1}, "kPa"};
  const int32_t p1 = Add("P1");
  const int32_t p2 = Add("p2");
  const int32_t at = Add("@1\\1.P");
  for (int32_t i : {p1, p2, at}) {
    TVariableRec& v = main_->Var(i);
    v.Guess = v.Lower = v.Upper = 9;
    v.GuessVar = v.LowerVar = v.UpperVar = 1;
  }
  // A valid index changes that variable alone. The lower-case name also shows that the row for 'P'
  // serves both cases.
  ApplyDefaultVarInfo(*main_, p2);
  EXPECT_EQ(main_->Var(p2).Guess, 100);
  EXPECT_EQ(main_->Var(p1).Guess, 9);

  // Index 0 and an index past the last variable both apply the defaults to the whole unit.
  for (int32_t index : {0, 99}) {
    main_->Var(p1).Guess = 9;
    ApplyDefaultVarInfo(*main_, index);
    EXPECT_EQ(main_->Var(p1).Guess, 100) << index;
    EXPECT_EQ(main_->Var(p1).Lower, 1) << index;
    EXPECT_EQ(main_->Var(p1).Upper, 1000) << index;
    EXPECT_EQ(main_->Var(p1).UpperVar, 0) << index;
  }
  EXPECT_EQ(main_->Var(at).Guess, 9) << "a name without a first letter has no defaults";

  TProgramUnitRec* library = Module("LibMod");
  library->IsLibrary = 1;
  const int32_t lp = Add("P");
  library->Var(lp).Guess = 9;
  TProgramUnitRec* pump = Module("Pump");
  const int32_t pp = Add("P");
  pump->Var(pp).Guess = 9;
  ResetGuesses(0);
  EXPECT_EQ(library->Var(lp).Guess, 9) << "library units keep their guesses";
  EXPECT_EQ(pump->Var(pp).Guess, 100);
}

TEST_F(GuessesTest, RemoveFromVarOrderRenumbersTheLaterEntries) {
  std::vector<int32_t> vars;
  for (const char* name : {"A", "B", "C", "D"}) vars.push_back(FindOrAddVariable(name, 0, 0));
  RemoveFromVarOrder(vars[1]);
  // UnknownList counts from 1. Taking out B moves C from 3 to 2 and D from 4 to 3, and Status must
  // follow.
  ASSERT_EQ(main_->UnknownCount, 3);
  EXPECT_EQ(main_->UnknownList[1], vars[0]);
  EXPECT_EQ(main_->UnknownList[2], vars[2]);
  EXPECT_EQ(main_->UnknownList[3], vars[3]);
  EXPECT_EQ(main_->Var(vars[2]).Status, 2);
  EXPECT_EQ(main_->Var(vars[3]).Status, 3);
  EXPECT_EQ(main_->Var(vars[1]).Status, 2) << "the removed variable keeps its status";

  RemoveFromVarOrder(vars[3]);
  EXPECT_EQ(main_->UnknownCount, 2);
  // D still carries Status 3 after its removal, so Status alone does not prove membership. A
  // second removal must change nothing.
  RemoveFromVarOrder(vars[3]);
  RemoveFromVarOrder(99);
  EXPECT_EQ(main_->UnknownCount, 2);
  EXPECT_EQ(main_->Var(vars[2]).Status, 2);
}

}  // namespace
}  // namespace ombrel
