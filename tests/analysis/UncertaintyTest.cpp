// Uncertainty propagation through solved models, checked against the
// first-order formula U_Y^2 = sum (dY/dXi U_i)^2 worked by hand.
#include <algorithm>
#include <cmath>
#include <functional>

#include "AnalysisFixture.h"
#include "solver/Uncertainty.h"
#include "solver/UncertaintySettings.h"

namespace ombrel {
namespace {

using testing::AnalysisTest;

class UncertaintyTest : public AnalysisTest {
 protected:
  // The Uncertainty Propagation command: compile, then the dialog with
  // `calculated` and the measured variables chosen.
  void Propagate(const std::vector<std::string>& model, const std::string& calculated,
                 const std::vector<std::string>& measured,
                 const std::function<void()>& beforeOK = [] {}) {
    UncertaintyMode = true;
    SetModel(model);
    ClearError();
    CompileEquations(false, true);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    dialog_ = TUncertDlg();
    dialog_.FormActivate();
    for (size_t i = 0; i < dialog_.CalculatedItems.size(); ++i) {
      if (MainProgramUnit()->Var(dialog_.CalculatedItems[i]).Name == calculated) dialog_.ListBox1Click(static_cast<int32_t>(i));
    }
    for (size_t i = 0; i < dialog_.MeasuredItems.size(); ++i) {
      const std::string& name = MainProgramUnit()->Var(dialog_.MeasuredItems[i]).Name;
      dialog_.MeasuredSelected[i] = std::find(measured.begin(), measured.end(), name) != measured.end();
    }
    dialog_.ListBox2Click();
    beforeOK();
    result_ = dialog_.OKClick();
  }
  Extended U(const std::string& name) { return Var(name).Uncertainty; }

  TUncertDlg dialog_;
  TModalResult result_ = mrNone;
};

TEST_F(UncertaintyTest, LinearModelsGiveTheRootSumSquare) {
  struct Case {
    std::vector<std::string> model;
    std::vector<std::pair<std::string, Extended>> uncertainties;
    bool relative;
    Extended expected;
    const char* what;
  } cases[] = {
      {{"X = 10", "Y = 2*X"}, {{"X", 0.5L}}, false, 1.0L, "2 x 0.5"},
      {{"X1 = 1", "X2 = 2", "Y = X1 + X2"}, {{"X1", 3}, {"X2", 4}}, false, 5, "sqrt(9 + 16)"},
      {{"X = 20", "Y = X"}, {{"X", 0.1L}}, true, 2, "0.1 of 20"},
      {{"X = 0", "Y = 3*X + 1"}, {{"X", 0.5L}}, false, 1.5L, "a zero value moved by 1e-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    std::vector<std::string> measured;
    for (const auto& u : c.uncertainties) measured.push_back(u.first);
    Propagate(c.model, "Y", measured, [&] {
      for (const auto& u : c.uncertainties) {
        Var(u.first).Uncertainty = u.second;
        Var(u.first).RelativeUncertaintyFlag = c.relative;
      }
    });
    EXPECT_EQ(result_, mrOK);
    EXPECT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    EXPECT_NEAR(static_cast<double>(U("Y")), static_cast<double>(c.expected), 1e-9);
    EXPECT_EQ(Var("Y").RelativeUncertaintyFlag, 0);
  }
}

// Y = X1 X2^2 at X1 = 3, X2 = 2: dY/dX1 = X2^2 = 4, dY/dX2 = 2 X1 X2 = 12; with
// U1 = 0.1 and U2 = 0.05, U_Y = sqrt(0.16 + 0.36) = sqrt(0.52). The central
// differences of a quadratic are exact up to rounding of the steps.
TEST_F(UncertaintyTest, ANonlinearModelFollowsTheFirstOrderFormula) {
  Propagate({"X1 = 3", "X2 = 2", "Y = X1*X2^2"}, "Y", {"X1", "X2"}, [&] {
    Var("X1").Uncertainty = 0.1L;
    Var("X2").Uncertainty = 0.05L;
  });
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(U("Y")), std::sqrt(0.52), 1e-8);
  EXPECT_NEAR(static_cast<double>(UncertaintySettings.Measured(1).Derivative), 4, 1e-6);
  EXPECT_NEAR(static_cast<double>(UncertaintySettings.Measured(2).Derivative), 12, 1e-6);
  EXPECT_NEAR(static_cast<double>(Value("Y")), 12, 1e-12) << "the calculated value is put back";
}

// The measured variables' steps, worked by hand.
TEST(UncertaintyStepsTest, RelativeStepsAndAbsoluteOnesNearZero) {
  EXPECT_EQ(UncertaintyStepUp(20), 20 * 1.00001L);
  EXPECT_EQ(UncertaintyStepDown(20), 20 * 0.99999L);
  EXPECT_EQ(UncertaintyStepUp(0), 1e-5L);
  EXPECT_EQ(UncertaintyStepDown(0), -1e-5L);
  EXPECT_EQ(UncertaintyStepUp(-1e-5L), -1e-5L + 1e-5L);
}

// An uncertainty given by a variable that an equation sets to 0.2.
TEST_F(UncertaintyTest, AnUncertaintyGivenByAVariable) {
  Propagate({"X = 10", "uX = 0.2", "Y = 2*X"}, "Y", {"X"}, [&] {
    dialog_.openMeasuredUncertainties = [] {
      TMeasuredUncertaintiesDlg grid;
      grid.FormActivate();
      grid.SetEditText(1, 3, "u X");
      EXPECT_TRUE(grid.CheckEntry());
      EXPECT_EQ(grid.CellText(1, 3), "uX") << "the name is shown in the cell";
      EXPECT_TRUE(grid.OKClick());
      return mrOK;
    };
    dialog_.SetUncertBClick();
    EXPECT_EQ(Var("X").Uncertainty, 0.2L);
  });
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(U("Y")), 0.4, 1e-9);
}

TEST_F(UncertaintyTest, ThirtyOneMeasuredVariablesKeepTheDialogOpen) {
  std::vector<std::string> model, measured;
  std::string sum = "Y = 0";
  for (int i = 1; i <= 31; ++i) {
    const std::string name = "X" + std::to_string(i);
    model.push_back(name + " = " + std::to_string(i));
    measured.push_back(name);
    sum += " + " + name;
  }
  model.push_back(sum);
  Propagate(model, "Y", measured);
  EXPECT_EQ(result_, mrNone);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "Uncertainty analysis is limited to a maximum of 30 measured variables.");
}

TEST_F(UncertaintyTest, AnUnspecifiedUncertaintyIsAskedFor) {
  platform().answers = {mrNo};
  Propagate({"X = 10", "Y = 2*X"}, "Y", {"X"});
  EXPECT_EQ(result_, mrNone);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text,
            "The uncertainty for each measured variable must be specified.  Do you wish to do that now?");
  EXPECT_EQ(U("Y"), UnsetValue);
}

// The grid: switching kinds, refusing names, Cancel, and OK with a row left.
TEST_F(UncertaintyTest, TheGridOfMeasuredUncertainties) {
  UncertaintyMode = true;
  SetModel({"X = 10", "W = 4", "Y = 2*X + W", "Z = Y"});
  CompileEquations(false, true);
  UncertaintySettings.MeasuredCount = 2;
  UncertaintySettings.Measured(1).Variable = static_cast<int16_t>(Number("X"));
  UncertaintySettings.Measured(2).Variable = static_cast<int16_t>(Number("W"));
  Var("X").Uncertainty = 0.5L;
  TMeasuredUncertaintiesDlg grid;
  grid.FormActivate();
  EXPECT_EQ(grid.CellText(0, 3), "Absolute");
  EXPECT_EQ(grid.CellText(2, 3), "unspecified");
  grid.MouseDown(1, 4);
  EXPECT_EQ(Var("X").RelativeUncertaintyFlag, 1);
  EXPECT_EQ(grid.CellText(1, 4), "0.05") << "0.5 of a value of 10 is 0.05 relative";
  EXPECT_EQ(grid.CellText(1, 3), "");
  grid.MouseDown(1, 3);
  EXPECT_NEAR(static_cast<double>(Var("X").Uncertainty), 0.5, 1e-15);

  grid.SetEditText(2, 3, "nosuch");
  EXPECT_FALSE(grid.CheckEntry());
  EXPECT_EQ(shown().back().text, "Unrecognized variable: nosuch");
  EXPECT_EQ(grid.CellText(2, 3), "nosuch") << "the refused text stays in its cell";
  EXPECT_FALSE(grid.SelectCell(1, 3)) << "the cell cannot be left";
  grid.SetEditText(2, 3, "Z");
  EXPECT_FALSE(grid.CheckEntry());
  EXPECT_EQ(shown().back().text, "Z must be set to a value if it is to be used as the uncertainty value.");

  grid.SetEditText(2, 3, "");
  const int beeps = platform().beeps;
  Var("W").Uncertainty = UnsetValue;
  EXPECT_FALSE(grid.OKClick());
  EXPECT_EQ(platform().beeps, beeps + 1);
  EXPECT_EQ(grid.SelectedRow, 2);
  grid.CancelClick();
  EXPECT_EQ(Var("X").Uncertainty, 0.5L);
  EXPECT_EQ(Var("X").RelativeUncertaintyFlag, 0);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// At X = 10.000001 the lower step (x 0.99999) puts X - 10 below zero, where
// the logarithm fails: the propagation keeps the error and stores no
// uncertainty instead of one computed from states that were never solved.
TEST_F(UncertaintyTest, AFailedSolveStoresNoUncertainty) {
  Propagate({"X = 10.000001", "Y = LN(X - 10)"}, "Y", {"X"}, [&] { Var("X").Uncertainty = 1e-7L; });
  EXPECT_GT(ErrorNumber, 0);
  EXPECT_EQ(U("Y"), UnsetValue);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Z = 2 X is computed from the measured X: it is shown red and may be moved to
// the measured list; measured itself, with 0.3, it gives Y = Z + 1 an
// uncertainty of 0.3 (dY/dZ = 1) and X no longer counts.
TEST_F(UncertaintyTest, AComputedVariableMovedToTheMeasuredList) {
  UncertaintyMode = true;
  SetModel({"X = 10", "Z = 2*X", "Y = Z + 1"});
  CompileEquations(false, true);
  TUncertDlg dialog;
  dialog.FormActivate();
  int32_t z = -1, y = -1;
  for (size_t i = 0; i < dialog.CalculatedItems.size(); ++i) {
    const std::string& name = MainProgramUnit()->Var(dialog.CalculatedItems[i]).Name;
    if (name == "Z") z = static_cast<int32_t>(i);
  }
  ASSERT_GE(z, 0);
  EXPECT_TRUE(dialog.IsRed(z));
  EXPECT_TRUE(dialog.MoveLabelsShown);
  dialog.ListBox1Click(z);
  EXPECT_TRUE(dialog.IncludeEnabled);
  dialog.IncludeBtnClick();
  EXPECT_TRUE(dialog.OKEnabled);
  for (size_t i = 0; i < dialog.CalculatedItems.size(); ++i) {
    if (MainProgramUnit()->Var(dialog.CalculatedItems[i]).Name == "Y") y = static_cast<int32_t>(i);
  }
  ASSERT_GE(y, 0);
  dialog.ListBox1Click(y);
  for (size_t i = 0; i < dialog.MeasuredItems.size(); ++i)
    dialog.MeasuredSelected[i] = MainProgramUnit()->Var(dialog.MeasuredItems[i]).Name == "Z";
  Var("Z").Uncertainty = 0.3L;
  EXPECT_EQ(dialog.OKClick(), mrOK);
  EXPECT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  EXPECT_NEAR(static_cast<double>(U("Y")), 0.3, 1e-9);
  dialog.FormDestroy();
  EXPECT_EQ(Var("Z").MeasuredMark, 0);
}

}  // namespace
}  // namespace ombrel
