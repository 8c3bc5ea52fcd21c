// The units of the variables of one equation of a user routine, headless.
#include "core/FuncProcs.h"
#include "core/ModelRecords.h"
#include "core/PostfixCode.h"
#include "units/RoutineUnitsDialog.h"
#include "units/VarInfoFixture.h"

namespace ombrel::testing {
namespace {

// Runs the units dialog for one equation of a user routine, with the test acting as the user.
// ShowRoutineEquationUnits collects the equation's variables and passes the dialog to
// FuncProcUnitsLinks.run; a test can also fill a TFuncProcUnits itself, but must call FormActivate
// before it reads or sets cells. OKBtnClick writes the units back to the records. The fixture
// holds routine F in slot 1 and starts with ModelSaved true, so a test can see whether a change
// marked the model.
class RoutineUnitsDialogTest : public VarInfoTest {
 protected:
  void SetUp() override {
    VarInfoTest::SetUp();
    auto r = std::make_unique<TFuncProcRec>();
    r->Name = "F";
    for (const char* name : {"F", "X[1]", "X[2]", "X[3]", "y"}) {
      auto l = std::make_unique<TLocalVariableRec>();
      l->Name = name;
      l->UpperName = UpperCase(name);
      l->Units = "m";
      r->Locals.push_back(std::move(l));
    }
    FuncProcs[1] = std::move(r);
    FuncProcCount = 1;
    mainX = AddVar(*main(), "X[1]");
    // Main's X[1] shares its name with a local of F but has other units, so a write that reached
    // the wrong one would show.
    main()->Var(mainX).Units = "s";
    ModelSaved = true;
  }
  void TearDown() override {
    FuncProcs[1].reset();
    FuncProcCount = 0;
    // The handler a test installs captures that test's locals by reference, so it must not outlive
    // the test.
    FuncProcUnitsLinks = {};
    VarInfoTest::TearDown();
  }
  TLocalVariableRec& Local(size_t k) { return *FuncProcs[1]->Locals[k]; }
  // An equation naming locals k (from 0) and, for k < 0, Main variable -k.
  static TEquationRec Equation(std::initializer_list<int32_t> operands) {
    TEquationRec e;
    e.Text = "y = X[1]";
    for (int32_t n : operands) {
      // Each operand takes two words, the tag and then the index.
      e.Code.push_back(tgLocal);
      e.Code.push_back(n);
    }
    return e;
  }
  int32_t mainX = 0;
};

TEST_F(RoutineUnitsDialogTest, NoEntriesClosesAtOnce) {
  int opened = 0;
  FuncProcUnitsLinks.run = [&](TFuncProcUnits&) { ++opened; return mrOK; };
  ShowRoutineEquationUnits(1, Equation({}));
  EXPECT_EQ(opened, 0);
  TFuncProcUnits empty;
  EXPECT_FALSE(empty.FormActivate());
}

TEST_F(RoutineUnitsDialogTest, ArrayUnitsReachTheRoutinesElementsOnly) {
  FuncProcUnitsLinks.run = [&](TFuncProcUnits& d) {
    EXPECT_EQ(d.Caption, "y = X[1]");
    EXPECT_EQ(d.RowCount, 3);  // X[] and y, under the header
    EXPECT_EQ(d.CellText(0, 0), "VARIABLE");
    // Operands 1 and 2 are X[1] and X[2], which share the one row X[].
    EXPECT_EQ(d.CellText(1, 0), "X[]");
    EXPECT_EQ(d.CellText(2, 0), "y");
    // Two entries: the grid is three rows shorter less one, and loses its scroll bar.
    EXPECT_FALSE(d.ScrollBar);
    EXPECT_EQ(d.GridHeightChange, -(2 * TFuncProcUnits::kRowHeight + 1));
    EXPECT_EQ(d.GridWidthChange, -18);
    d.SetUnitsText(1, "kg");
    return d.OKBtnClick();
  };
  ShowRoutineEquationUnits(1, Equation({1, 2, 4}));
  EXPECT_EQ(Local(1).Units, "kg");
  EXPECT_EQ(Local(2).Units, "kg");
  // X[3] does not occur in the equation, yet it gets the new units because the row stands for the
  // whole array.
  EXPECT_EQ(Local(3).Units, "kg");
  EXPECT_EQ(Local(3).FormatSet, 1);
  EXPECT_EQ(Local(0).Units, "m") << "the routine's result keeps its units";
  EXPECT_EQ(Local(4).Units, "m");
  EXPECT_EQ(main()->Var(mainX).Units, "s");
  EXPECT_FALSE(ModelSaved);
}

TEST_F(RoutineUnitsDialogTest, UnchangedLocalsLeaveTheModelSavedAndMainUnitsAreWritten) {
  TFuncProcUnits d;
  d.RoutineIndex = 1;
  d.AddLocal("y", &Local(4));
  d.AddMainVariable("X[1]", mainX);
  ASSERT_TRUE(d.FormActivate());
  // X[1] was added after y but stands in the first row.
  EXPECT_EQ(d.CellText(1, 0), "X[1]");
  EXPECT_EQ(d.CellText(1, 1), "s");
  d.SetUnitsText(1, "min");
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(main()->Var(mainX).Units, "min");
  EXPECT_EQ(Local(4).FormatSet, 0);
  // Only Main's variable changed; y was written back with the units it had, which neither sets its
  // FormatSet nor marks the model unsaved.
  EXPECT_TRUE(ModelSaved);
  // Five rows keep the full grid.
  TFuncProcUnits full;
  // Four entries and the header make the five rows. They can share one local, since only the
  // grid's size is read here.
  for (const char* n : {"a", "b", "c", "d"}) full.AddLocal(n, &Local(4));
  ASSERT_TRUE(full.FormActivate());
  EXPECT_TRUE(full.ScrollBar);
  EXPECT_EQ(full.GridHeightChange, 0);
}

}  // namespace
}  // namespace ombrel::testing
