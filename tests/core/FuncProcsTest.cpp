#include <gtest/gtest.h>

#include "ModelFixture.h"

namespace ombrel {
namespace {

using testing::ModelTest;

class FuncProcsTest : public ModelTest {};

TEST_F(FuncProcsTest, LocalsAreFoundAfterTheListWasMadeAnew) {
  CurrentFuncProc = Routine("F");
  TFuncProcRec& r = *FuncProcAt(CurrentFuncProc);
  for (const char* name : {"a", "b", "c"}) FindOrAddLocalVariable(name, 0);
  // A header read again makes the list anew, longer than before.
  DisposeLocalVariables(r.Locals);
  for (const char* name : {"F", "q", "c", "d", "e"}) {
    auto local = std::make_unique<TLocalVariableRec>();
    InitLocalVariableFields(*local, CurrentFuncProc, static_cast<int32_t>(r.Locals.size()), name);
    r.Locals.push_back(std::move(local));
  }
  EXPECT_EQ(FindOrAddLocalVariable("q", 0), 1);
  EXPECT_EQ(FindOrAddLocalVariable("A", 0), 5) << "a is no local any more";
  EXPECT_EQ(FindOrAddLocalVariable("d", 0), 3);
  EXPECT_EQ(FindOrAddLocalVariable("a", 0), 5);
  EXPECT_EQ(r.Locals.size(), 6u);
}

TEST_F(FuncProcsTest, LocalsAreFoundOrAddedInOrderOfFirstUse) {
  CurrentFuncProc = Routine("Area");
  const int32_t w = FindOrAddLocalVariable("w", 4);
  const int32_t name = FindOrAddLocalVariable("Name$", 8);
  const int32_t element = FindOrAddLocalVariable("s$[2]", 12);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(name, 2);
  EXPECT_EQ(element, 3);
  EXPECT_EQ(FindOrAddLocalVariable("W", 20), 1);
  EXPECT_EQ(FindOrAddLocalVariable("AREA", 0), 0) << "a Function's own name is its result";

  const TFuncProcRec& r = *FuncProcAt(CurrentFuncProc);
  ASSERT_EQ(r.Locals.size(), 4u);
  const TLocalVariableRec& local = *r.Locals[1];
  EXPECT_EQ(local.Value, NotDefinedValue);
  EXPECT_EQ(local.DisplayFormat.kind, fkAutomatic);
  EXPECT_EQ(local.DisplayFormat.digits, 4);
  EXPECT_EQ(local.RoutineNumber, CurrentFuncProc);
  EXPECT_EQ(local.UnitsMark, 1);
  EXPECT_EQ(r.Locals[2]->IsString, 1);
  EXPECT_EQ(r.Locals[2]->DisplayFormat.kind, fkString);
  EXPECT_EQ(r.Locals[3]->IsString, 1);

  Extended value = 1;
  int32_t position = 9;
  EXPECT_EQ(FindLocalVariable("NAME$", CurrentFuncProc, position, value), 2);
  EXPECT_EQ(value, NotDefinedValue);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(FindLocalVariable("S$[2]", CurrentFuncProc, position, value), 3);
  EXPECT_EQ(ErrorNumber, 481);
  ClearError();
  EXPECT_EQ(FindLocalVariable("missing", CurrentFuncProc, position, value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(position, 0);
}

TEST_F(FuncProcsTest, AProceduresOwnNameIsError253) {
  CurrentFuncProc = Routine("Pump", 2);
  EXPECT_EQ(FindOrAddLocalVariable("pump", 0), 0);
  EXPECT_EQ(ErrorNumber, 253);
  EXPECT_EQ(ErrorHelpContext, 148);
  EXPECT_EQ(GetMessageText(253), "Procedure Pump can not have a variable named Pump.");
}

TEST_F(FuncProcsTest, LocalHashSlotsFollowTheRuleWithinTheTable) {
  const int32_t r = Routine("F");
  TFuncProcRec& routine = *FuncProcAt(r);
  routine.LocalHashSize = 8;
  routine.LocalHash.assign(9, nullptr);
  // "AB": 66*1024 - 31*32 + 34*16 + 33 = 67169, mod 8 = 1 -> slot 2.
  // "A[12]": last = "1" + "2" = 99: 101376 - 896 + 944 + 33 + 3*49 - 20 = 101584, mod 8 = 0 -> 1.
  EXPECT_EQ(FindLocalVarHashSlot("AB", r), 2);
  EXPECT_EQ(FindLocalVarHashSlot("A[12]", r), 1);

  TLocalVariableRec other, ab;
  InitLocalVariableFields(other, r, 1, "other");
  InitLocalVariableFields(ab, r, 2, "ab");
  routine.LocalHash[1] = &other;
  EXPECT_EQ(FindLocalVarHashSlot("A[12]", r), 2) << "probes on past a different name";
  routine.LocalHash[2] = &ab;
  EXPECT_EQ(FindLocalVarHashSlot("AB", r), 2);
  for (size_t s = 3; s <= 8; ++s) routine.LocalHash[s] = &other;
  EXPECT_EQ(FindLocalVarHashSlot("A[12]", r), 0) << "ran past the end";

  routine.LocalHashSize = 4;
  EXPECT_EQ(FindLocalVarHashSlot("AB", r), 0) << "tables below 5 slots";
}

}  // namespace
}  // namespace ombrel
