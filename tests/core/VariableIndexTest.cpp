#include <gtest/gtest.h>

#include <random>

#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "ModelFixture.h"

namespace ombrel {
namespace {

using testing::ModelTest;

class VariableIndexTest : public ModelTest {};

// The probe as the rule states it: walk from the home slot to the first empty
// slot or the first slot holding the name.
int32_t WalkedSlot(const TProgramUnitRec& unit, const std::string& upper) {
  int32_t slot = VarHashHome(upper);
  for (int32_t n = 0; n < 16000; ++n) {
    const int16_t e = unit.NameHash[static_cast<size_t>(slot)];
    if (e == 0) return slot;
    if (e > 0 && e <= unit.VariableCount() && unit.Var(e).UpperName == upper) return slot;
    slot = slot == 16000 ? 1 : slot + 1;
  }
  return 0;
}

TEST_F(VariableIndexTest, HomeSlotsFollowTheHistoricRule) {
  // Hand calculations, h = last*1024 + e*32 + d*16 + first (+ 3*c(L-2) - 20 when L > 3):
  // "X": 88*1024 - 31*32 + 199*16 + 56 = 92360 -> rem 16000 = 12360 -> 12361.
  // "X[1]": last = "[" (91): 93184 - 928 + 944 + 56 + 253 = 93509 -> 13510; "X[2]" alike.
  // "ABCD": 69632 - 928 + 544 + 33 + 178 = 69459 -> 5460.
  // "T": 86016 - 992 + 3184 + 52 = 88260 -> 8261.
  // "MASS": 84992 - 928 + 528 + 45 + 175 = 84812 -> 4813.
  // "PQAN": 79872 - 928 + 784 + 48 + 223 = 79999 -> 16000, the last slot.
  struct Case {
    const char* name;
    int32_t slot;
  };
  const Case cases[] = {{"X", 12361},   {"X[1]", 13510}, {"X[2]", 13510}, {"ABCD", 5460},
                        {"T", 8261},    {"MASS", 4813},  {"PQAN", 16000}};
  for (const Case& c : cases) {
    EXPECT_EQ(VarHashHome(c.name), c.slot) << c.name;
    EXPECT_EQ(FindVarHashSlot(c.name), c.slot) << c.name << " in an empty table";
  }
}

TEST_F(VariableIndexTest, CollisionsProbeOnAndWrapToSlotOne) {
  const int32_t x1 = Add("X[1]");
  const int32_t x2 = Add("X[2]");
  EXPECT_EQ(main_->NameHash[13510], x1);
  EXPECT_EQ(main_->NameHash[13511], x2);
  EXPECT_EQ(FindVarHashSlot("X[2]"), 13511);
  EXPECT_EQ(FindVariable("x[2]"), x2);

  // PQAN and PQBN share the last slot: the second goes round to slot 1.
  const int32_t a = Add("PQAN");
  const int32_t b = Add("PQBN");
  EXPECT_EQ(main_->NameHash[16000], a);
  EXPECT_EQ(main_->NameHash[1], b);
  EXPECT_EQ(FindVariable("pqbn"), b);

  // A deleted entry (a renamed variable's old slot) is passed over, not reused.
  SetVarHashEntry(*main_, 13510, -1);
  EXPECT_EQ(FindVariable("X[2]"), x2);
  EXPECT_EQ(FindVarHashSlot("X[3]"), 13512);
  EXPECT_EQ(FindVariable("X[1]"), 0);
}

TEST_F(VariableIndexTest, TheIndexGivesTheWalkedProbesAnswer) {
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (int i = 1000; i < 4000; ++i) names.push_back("X[" + std::to_string(i) + "]");
  for (int i = 0; i < 2000; ++i) names.push_back("T" + std::to_string(random() % 100000));
  for (const std::string& n : names) AddVariable(n);
  ClearError();
  // Renames as the Variable Information dialog makes them: -1 in the old slot.
  for (int i = 0; i < 300; ++i) {
    const int32_t v = 1 + static_cast<int32_t>(random() % main_->VariableCount());
    TVariableRec& var = main_->Var(v);
    SetVarHashEntry(*main_, FindVarHashSlot(var.UpperName), -1);
    var.Name = var.UpperName = "R" + std::to_string(i) + "[" + std::to_string(random() % 50) + "]";
    SetVarHashEntry(*main_, FindVarHashSlot(var.UpperName), static_cast<int16_t>(v));
  }
  auto compareAll = [&] {
    int mismatches = 0;
    for (const std::string& n : names) mismatches += FindVarHashSlot(n) != WalkedSlot(*main_, n);
    for (int i = 0; i < 400; ++i) {
      const std::string n = "R" + std::to_string(i) + "[" + std::to_string(i % 50) + "]";
      mismatches += FindVarHashSlot(n) != WalkedSlot(*main_, n);
    }
    return mismatches;
  };
  EXPECT_EQ(compareAll(), 0);
  // A slot emptied again, and a table with no empty slot left.
  SetVarHashEntry(*main_, FindVarHashSlot(main_->Var(5).UpperName), 0);
  EXPECT_EQ(compareAll(), 0);
  for (int32_t s = 1; s <= 16000; ++s) {
    if (main_->NameHash[static_cast<size_t>(s)] == 0) SetVarHashEntry(*main_, s, -1);
  }
  EXPECT_EQ(compareAll(), 0);
  EXPECT_EQ(FindVarHashSlot("ABSENT"), 0);
  AddVariable("ABSENT");
  EXPECT_EQ(ErrorNumber, 70) << "no slot left for a new name";
  EXPECT_EQ(FindVariable(main_->Var(7).UpperName), 7);
}

TEST_F(VariableIndexTest, FindVariableCutsLongNamesToThirty) {
  const std::string thirty(30, 'Q');
  const int32_t q = Add(thirty + "TAIL5");
  EXPECT_EQ(main_->Var(q).Name, thirty);
  EXPECT_EQ(FindVariable(thirty + "OTHER"), q);
  EXPECT_EQ(FindVariable(std::string(29, 'Q')), 0);
}

TEST_F(VariableIndexTest, AddVariableTakesTheDefaultsOfItsFirstLetter) {
  DefaultVarInfoTable['M' - 'A'] = {5, 0, 100, {fkFixed, 2}, "kg"};
  DefaultVarInfoTable['H' - 'A'] = {1, -10, 10, {2, 3}, ""};  // kind 2: hidden
  DefaultVarInfoTable['T' - 'A'] = {300, 0, 5000, {fkFixed, 1}, "K"};
  DefaultVarInfoTable['N' - 'A'] = {7, 1, 9, {fkFixed, 1}, "m"};

  const TVariableRec& mass = main_->Var(Add("mass"));
  EXPECT_EQ(mass.Name, "mass");
  EXPECT_EQ(mass.UpperName, "MASS");
  EXPECT_EQ(mass.Value, UnsetValue);
  EXPECT_EQ(mass.Guess, 5);
  EXPECT_EQ(mass.Lower, 0);
  EXPECT_EQ(mass.Upper, 100);
  EXPECT_EQ(mass.DisplayFormat.kind, fkFixed);
  EXPECT_EQ(mass.DisplayFormat.digits, 2);
  EXPECT_EQ(mass.Units, "kg");
  EXPECT_EQ(mass.DisplayCode, 1);
  EXPECT_EQ(mass.Status, 0);
  EXPECT_EQ(mass.ArraysRow, -32766);
  EXPECT_EQ(mass.UncertaintyListMark, -32760);
  EXPECT_EQ(mass.Uncertainty, UnsetValue);
  EXPECT_EQ(mass.SavedValue, UnsetValue);
  EXPECT_EQ(mass.IsString, 0);

  const TVariableRec& hidden = main_->Var(Add("h1"));
  EXPECT_EQ(hidden.DisplayFormat.kind, fkAutomatic);
  EXPECT_EQ(hidden.DisplayCode, 0);

  struct Case {
    const char* name;
    bool isString;
  };
  for (const Case& c : {Case{"T$", true}, Case{"Name$[3]", true}, Case{"T", false}}) {
    const TVariableRec& v = main_->Var(Add(c.name));
    EXPECT_EQ(v.IsString != 0, c.isString) << c.name;
    if (c.isString) {
      EXPECT_EQ(v.DisplayFormat.kind, fkString) << c.name;
      EXPECT_EQ(v.DisplayFormat.digits, 0) << c.name;
      EXPECT_EQ(v.Guess, 1) << c.name;
      EXPECT_EQ(v.Value, 1) << c.name;
      EXPECT_EQ(v.SavedValue, 1) << c.name;
    } else {
      EXPECT_EQ(v.Guess, 300) << c.name;
      EXPECT_EQ(v.Value, UnsetValue) << c.name;
    }
  }
  EXPECT_GT(VariableComments.size(), static_cast<size_t>(main_->VariableCount()));
}

TEST_F(VariableIndexTest, ModuleVariableTakesGuessBoundsAndUnitsFromMain) {
  DefaultVarInfoTable['X' - 'A'] = {1, -5, 5, {fkFixed, 1}, "m"};
  const int32_t mainX = Add("X");
  main_->Var(mainX).Guess = 42;
  main_->Var(mainX).Lower = 40;
  main_->Var(mainX).Upper = 44;
  main_->Var(mainX).Units = "kPa";
  Module("Pump");
  const TVariableRec& x = CurrentProgramUnit->Var(Add("x"));
  EXPECT_EQ(x.Guess, 42);
  EXPECT_EQ(x.Lower, 40);
  EXPECT_EQ(x.Upper, 44);
  EXPECT_EQ(x.Units, "kPa");
  const TVariableRec& y = CurrentProgramUnit->Var(Add("XY"));
  EXPECT_EQ(y.Guess, 1);
  EXPECT_EQ(y.Units, "m");
}

TEST_F(VariableIndexTest, ModuleVariableNamedLikeItsModuleIsError253) {
  Module("Pump");
  const int32_t p = Add("Q");
  EXPECT_EQ(FindVariable("q"), p);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(FindVariable("PUMP"), 0);
  EXPECT_EQ(ErrorNumber, 253);
  EXPECT_EQ(GetMessageText(253), "Module Pump can not have a variable named Pump.");
  ClearError();
  CurrentProgramUnit->IsSubprogram = 1;
  FindVariable("pump");
  EXPECT_EQ(MessageParams[1], "Subprogram Pump");
}

TEST_F(VariableIndexTest, The12001stVariableIsError70) {
  for (int i = 1; i <= 12000; ++i) AddVariable("V" + std::to_string(i));
  ASSERT_EQ(ErrorNumber, 0);
  ASSERT_EQ(main_->VariableCount(), 12000);
  AddVariable("ONEMORE");
  EXPECT_EQ(ErrorNumber, 70);
  EXPECT_EQ(ErrorHelpContext, 17);
  EXPECT_EQ(MessageParams[1], "12000");
  EXPECT_EQ(main_->VariableCount(), 12000);
  EXPECT_EQ(FindVariable("ONEMORE"), 0);
  EXPECT_EQ(FindVariable("V12000"), 12000);
  ClearError();
  EXPECT_EQ(FindOrAddVariable("ONEMORE", 0, 0), 0);
  EXPECT_EQ(ErrorNumber, 70);
}

TEST_F(VariableIndexTest, OutOfMemoryUndoesTheNewVariable) {
  Add("A");
  SimulateAllocationFailures(1);
  AddVariable("B");
  EXPECT_EQ(ErrorNumber, 75);
  EXPECT_EQ(main_->VariableCount(), 1);
  EXPECT_EQ(FindVariable("B"), 0);
}

TEST_F(VariableIndexTest, FirstUseSpellingWinsAndLaterUsesAreRecased) {
  struct TRecase {
    std::string written, canonical;
    int32_t position, kind;
  };
  static std::vector<TRecase> recased;
  recased.clear();
  CompilerLinks.recaseName = [](const std::string& w, const std::string& c, int32_t p, int32_t k) {
    recased.push_back({w, c, p, k});
  };
  Preferences.UniformVariableCase = true;

  const int32_t m = FindOrAddVariable("Mass", 10, 13);
  EXPECT_EQ(main_->Var(m).Status, 1);
  EXPECT_EQ(main_->UnknownCount, 1);
  EXPECT_EQ(main_->OrderedCount, 1);
  EXPECT_EQ(FindOrAddVariable("MASS", 20, 23), m);
  EXPECT_EQ(main_->UnknownCount, 1) << "a variable joins the lists once per compile";
  ASSERT_EQ(recased.size(), 1u);
  EXPECT_EQ(recased[0].written, "MASS");
  EXPECT_EQ(recased[0].canonical, "Mass");
  EXPECT_EQ(recased[0].position, 20);
  EXPECT_EQ(recased[0].kind, 2);

  // The next compile starts with status 0: its first spelling wins.
  main_->Var(m).Status = 0;
  main_->UnknownCount = main_->OrderedCount = 0;
  FindOrAddVariable("mASS", 0, 3);
  EXPECT_EQ(main_->Var(m).Name, "mASS");
  EXPECT_EQ(main_->Var(m).UpperName, "MASS");

  Preferences.UniformVariableCase = false;
  FindOrAddVariable("MASS", 0, 3);
  EXPECT_EQ(recased.size(), 1u);
}

TEST_F(VariableIndexTest, DetachedCompileOnlyRespellsTheName) {
  const int32_t a = Add("alpha");
  DetachedCompile = true;
  MarkVariableUsed(a, "ALPHA");
  EXPECT_EQ(main_->Var(a).Name, "ALPHA");
  EXPECT_EQ(main_->Var(a).Status, 0);
  EXPECT_EQ(main_->UnknownCount, 0);
  MarkVariableUsed(99, "none");  // no record: nothing happens
}

TEST_F(VariableIndexTest, ArrayElementsAskTheCompilerForTheirArrayUnits) {
  static int calls;
  calls = 0;
  CompilerLinks.inheritArrayUnits = [] {
    ++calls;
    CurrentProgramUnit->Variables.back().Units = "m";
  };
  Add("X[1]");
  Add("Y$[1]");
  Add("Z");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(main_->Var(1).Units, "m");
}

TEST_F(VariableIndexTest, StringVarTextGivesTheTextOfAValidIndex) {
  const int32_t pump = StoreStringValue("Centrifugal");
  const int32_t a = Add("A$");
  std::string text;
  struct Case {
    Extended value;
    std::string expected;
  };
  const Case cases[] = {{0, "A$"},
                        {1, "A$"},  // entry 1 is the placeholder
                        {static_cast<Extended>(pump), "Centrifugal"},
                        {static_cast<Extended>(StringValueCount() + 1), "A$"},
                        {UnsetValue, "A$"}};
  for (const Case& c : cases) {
    main_->Var(a).Value = c.value;
    StringVarText("A$", 0, text);
    EXPECT_EQ(text, c.expected) << static_cast<double>(c.value);
  }
  StringVarText("B", 0, text);
  EXPECT_EQ(text, "B");

  const int32_t r = Routine("F");
  auto local = std::make_unique<TLocalVariableRec>();
  InitLocalVariableFields(*local, r, 1, "s$");
  local->Value = pump;
  FuncProcAt(r)->Locals.push_back(std::move(local));
  StringVarText("S$", r, text);
  EXPECT_EQ(text, "Centrifugal");
}

TEST_F(VariableIndexTest, ModuleUnitsAreFoundByNameOrMade) {
  TProgramUnitRec* pump = Module("Pump");
  EXPECT_EQ(pump->UnitIndex, 1);
  EXPECT_EQ(pump->TextTo, 32766);
  ASSERT_NE(pump->HeaderArgList, nullptr);
  EXPECT_EQ(pump->HeaderArgList->Kind, -20);
  EXPECT_EQ(pump->HeaderArgList->Name, "Pump");
  EXPECT_EQ(pump->HeaderArgList->Capacity, 200);
  EXPECT_EQ(pump->ArgumentValues[300], UnsetValue);
  EXPECT_EQ(pump->Structure, nullptr);
  EXPECT_NE(main_->Structure, nullptr);
  EXPECT_EQ(main_->Name, "Main");
  EXPECT_EQ(main_->TextTo, 999999);

  const int32_t q = FindOrAddVariable("Q", 0, 0);
  pump->HeaderArgList->Words = {0, 0};
  EXPECT_EQ(FindOrAddModuleUnit("PUMP"), pump);
  EXPECT_EQ(pump->Var(q).Status, 0);
  EXPECT_TRUE(pump->HeaderArgList->Words.empty());
  EXPECT_EQ(ProgramUnits.size(), 2u);
}

TEST_F(VariableIndexTest, CheckUserAbortClearsTheCurrentUnitsLastEquation) {
  NewEquation("X = 1", 1);
  ASSERT_NE(main_->LastEquation, nullptr);
  CheckUserAbort();
  EXPECT_NE(main_->LastEquation, nullptr) << "no abort pending";
  AbortRequested = true;
  CheckUserAbort();
  EXPECT_EQ(ErrorNumber, 58);
  EXPECT_EQ(main_->LastEquation, nullptr);
  EXPECT_NE(main_->FirstEquation, nullptr);
}

}  // namespace
}  // namespace ombrel
