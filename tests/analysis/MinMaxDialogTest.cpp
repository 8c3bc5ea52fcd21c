// The Min/Max dialog's engine side on compiled models.
#include <algorithm>

#include "AnalysisFixture.h"
#include "solver/MinMaxDialog.h"

namespace ombrel {
namespace {

// Drives the Min/Max dialog's engine object without a window: a model is compiled, the dialog is
// created and activated on it, and the tests click list rows, fill in text fields and press OK.
// Results are read from the dialog's own fields and from shared program state such as
// MinMaxSettings, MinMaxMode and the recorded messages. Guesses, bounds and the method are
// therefore set before the dialog is prepared.
class MinMaxDialogTest : public testing::AnalysisTest {
 protected:
  // The Min/Max command up to its dialog: compiled and checked.
  TMinMaxDlg Prepared(const std::vector<std::string>& model) {
    SetModel(model);
    MinMaxRunning = true;
    // Compiling without solving is enough here: the check and the dialog's lists need the
    // variables to exist, not their values.
    CompileOnlyMode = true;
    CompileEquations(false, false);
    CompileOnlyMode = false;
    ClearError();
    EXPECT_TRUE(CheckMinMaxProblem(false));
    TMinMaxDlg dialog;
    dialog.FormCreate();
    dialog.FormActivate();
    return dialog;
  }
  // Clicks take a row number, so the tests look rows up by name instead of relying on the list
  // order; -1 means the name is not listed.
  static int32_t IndexOf(const std::vector<TMinMaxDlg::TItem>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].Text == name) return static_cast<int32_t>(i);
    }
    return -1;
  }
};

// a and b are fixed by their own block of two equations; x and y are free.
TEST_F(MinMaxDialogTest, VariablesFixedByASquareBlockAreNoCandidates) {
  // The first two equations give a = 2 and b = 1. Five variables less three equations leave 2
  // degrees of freedom, hence "Select 2".
  TMinMaxDlg dialog = Prepared({"a + b = 3", "a - b = 1", "f = (x - a)^2 + y^2 + b"});
  std::vector<std::string> names;
  for (const auto& item : dialog.List2) names.push_back(item.Text);
  EXPECT_EQ(names, (std::vector<std::string>{"f", "x", "y"})) << "sorted by name, a and b left out";
  EXPECT_EQ(dialog.SelectText, "Select 2");
  EXPECT_TRUE(dialog.Algorithm3Visible);
  EXPECT_EQ(dialog.Algorithm1Text, "Direct search method");
}

TEST_F(MinMaxDialogTest, OneDegreeOfFreedomShowsAGeneticChoiceAsQuadratic) {
  // Two variables and one equation leave 1 degree of freedom, where method 3 is not offered, so
  // the dialog turns it into 2.
  MinMaxSettings.Method = 3;
  TMinMaxDlg dialog = Prepared({"y = (x-3)^2"});
  EXPECT_EQ(dialog.Method, 2);
  EXPECT_EQ(dialog.Algorithm2Text, "Quadratic approximations");
  EXPECT_FALSE(dialog.Algorithm3Visible);
  EXPECT_EQ(dialog.Label2Text, "independent variable");
}

TEST_F(MinMaxDialogTest, TheObjectiveCannotBeAnIndependentVariable) {
  TMinMaxDlg dialog = Prepared({"y = (x-3)^2"});
  dialog.ListBox1Click(IndexOf(dialog.List1, "y"));
  const int beeps = platform().beeps;
  dialog.ListBox2Click(IndexOf(dialog.List2, "y"));
  EXPECT_EQ(platform().beeps, beeps + 1);
  EXPECT_FALSE(dialog.List2Selected[static_cast<size_t>(IndexOf(dialog.List2, "y"))]);
  EXPECT_EQ(MinMaxSettings.Count, 0);
}

// x has bounds 0..10 and the guess 20: OK puts the guess in the middle. Bounds
// left unset are asked for (240); No ends the dialog as Cancel.
TEST_F(MinMaxDialogTest, OKChecksTheBoundsOfTheIndependentVariables) {
  Defaults('X', 20, 0, 10);
  TMinMaxDlg dialog = Prepared({"y = (x-3)^2"});
  dialog.ListBox1Click(IndexOf(dialog.List1, "y"));
  dialog.ListBox2Click(IndexOf(dialog.List2, "x"));
  EXPECT_EQ(dialog.OKBtnClick(), mrOK);
  EXPECT_TRUE(MinMaxMode);
  // The guess 20 lies outside 0..10 and becomes (0 + 10) / 2 = 5.
  EXPECT_EQ(Var("x").Guess, 5);

  ResetModel();
  Defaults('X', 1, -UnsetValue, UnsetValue);
  TMinMaxDlg unbounded = Prepared({"y = (x-3)^2"});
  unbounded.ListBox1Click(IndexOf(unbounded.List1, "y"));
  unbounded.ListBox2Click(IndexOf(unbounded.List2, "x"));
  // The answer is queued first because the question is asked inside OKBtnClick.
  platform().answers = {mrNo};
  EXPECT_EQ(unbounded.OKBtnClick(), mrCancel);
  EXPECT_FALSE(MinMaxMode);
  EXPECT_EQ(shown().back().text,
            "The lower and upper bounds of each independepent variable must be set.  Set bounds?");
}

TEST_F(MinMaxDialogTest, RefusedEntriesKeepTheDialogOpen) {
  Defaults('X', 1, 0, 10);
  TMinMaxDlg dialog = Prepared({"y = (x-3)^2"});
  // Each corrected entry lets OK reach the next check: iterations, then tolerance, then the
  // selection.
  dialog.MaxItV = "many";
  EXPECT_EQ(dialog.OKBtnClick(), mrNone);
  EXPECT_EQ(dialog.Focus, "MaxItV");
  dialog.MaxItV = "300";
  dialog.TolV = "1e-";
  EXPECT_EQ(dialog.OKBtnClick(), mrNone);
  EXPECT_EQ(dialog.Focus, "TolV");
  dialog.TolV = "1E-6";
  EXPECT_EQ(dialog.OKBtnClick(), mrNone) << "no independent variable chosen";
  EXPECT_EQ(shown().back().text, "Select 1 independent variable");
}

// The whole Min/Max command with the dialog answering: the macro line.
TEST_F(MinMaxDialogTest, TheMacroLineNamesTheObjectiveAndTheVariables) {
  Defaults('X', 1, 0, 10);
  TMinMaxDlg dialog = Prepared({"y = 5 - (x-3)^2"});
  dialog.Maximize = true;
  dialog.ListBox1Click(IndexOf(dialog.List1, "y"));
  dialog.ListBox2Click(IndexOf(dialog.List2, "x"));
  MacroRecording = true;
  RecordedMacroLines().clear();
  EXPECT_EQ(dialog.OKBtnClick(), mrOK);
  // Recording is switched off before the ASSERT, which leaves the test on failure and would
  // otherwise keep the shared flag set.
  MacroRecording = false;
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0], "MAXIMIZE y x");
}

}  // namespace
}  // namespace ombrel
