// The Min/Max settings and the measured uncertainties that the dialogs fill,
// through a saved model and back.
#include "AnalysisFixture.h"
#include "files/ModelFiles.h"
#include "solver/Uncertainty.h"
#include "solver/UncertaintySettings.h"

namespace ombrel {
namespace {

// Builds a small compiled model, fills the measured uncertainties through the grid and the Min/Max
// settings directly, saves it, resets the globals and reads the file again. Both groups live in
// global state, so the reset between save and read is what makes the later comparisons evidence
// about the file.
class SettingsRoundTripTest : public testing::AnalysisTest {
 protected:
  testing::TempFolder folder_;
};

TEST_F(SettingsRoundTripTest, TheMinMaxBlockAndTheUncertaintiesSurviveASavedModel) {
  InstallModelFileLinks();
  RegisterEquationsEditor(nullptr);
  UncertaintyMode = true;
  SetModel({"X = 10", "W = 4", "Y = 2*X + W"});
  CompileEquations(false, true);
  ASSERT_EQ(ErrorNumber, 0);
  // Measured counts from 1, whereas MinMaxSettings.Variables below counts from 0.
  UncertaintySettings.MeasuredCount = 2;
  UncertaintySettings.Measured(1).Variable = static_cast<int16_t>(Number("X"));
  UncertaintySettings.Measured(2).Variable = static_cast<int16_t>(Number("W"));
  TMeasuredUncertaintiesDlg grid;
  grid.FormActivate();
  grid.SetEditText(1, 3, "0.5");
  // Column 4 is the relative one: the click turns the absolute 0.5 typed for X = 10 into 0.5 / 10.
  grid.MouseDown(1, 4);  // 0.05 relative
  grid.SetEditText(2, 3, "0.25");
  ASSERT_TRUE(grid.OKClick());

  MinMaxSettings.Maximize = true;
  MinMaxSettings.Objective = static_cast<int16_t>(Number("Y"));
  MinMaxSettings.MaxCalls = 321;
  MinMaxSettings.Tolerance = 2.5E-5L;
  MinMaxSettings.Count = 2;
  MinMaxSettings.Variables[0] = static_cast<int16_t>(Number("X"));
  MinMaxSettings.Variables[1] = static_cast<int16_t>(Number("W"));
  MinMaxSettings.Method = 3;
  MinMaxSettings.StopOnError = false;
  MinMaxSettings.Individuals = 32;
  MinMaxSettings.Generations = 128;
  // A copy by value, since the reset overwrites the global it is compared with.
  const TMinMaxSettingsRec saved = MinMaxSettings;
  const std::string path = folder_ / "settings.kuv";
  ASSERT_TRUE(SaveModelFile(path, false, false, true)) << GetMessageText(ErrorNumber);

  ResetModel();
  EXPECT_EQ(MinMaxSettings.MaxCalls, 400) << "the reset settings";
  ASSERT_TRUE(ReadModelFile(false, path)) << GetMessageText(ErrorNumber);
  EXPECT_EQ(MinMaxSettings.Maximize, saved.Maximize);
  // The saved number predates the reset, so Y must get the same variable number again.
  EXPECT_EQ(MinMaxSettings.Objective, saved.Objective);
  EXPECT_EQ(MinMaxSettings.MaxCalls, 321);
  EXPECT_EQ(MinMaxSettings.Tolerance, 2.5E-5L);
  EXPECT_EQ(MinMaxSettings.Count, 2);
  EXPECT_EQ(MinMaxSettings.Variables, saved.Variables);
  EXPECT_EQ(MinMaxSettings.Method, 3);
  EXPECT_FALSE(MinMaxSettings.StopOnError);
  EXPECT_EQ(MinMaxSettings.Individuals, 32);
  EXPECT_EQ(MinMaxSettings.Generations, 128);

  CurrentProgramUnit = MainProgramUnit();
  // Doubles near 0.05 lie about 7e-18 apart, so this tolerance accepts only the double nearest
  // 0.05.
  EXPECT_NEAR(static_cast<double>(Var("X").Uncertainty), 0.05, 1e-18);
  EXPECT_EQ(Var("X").RelativeUncertaintyFlag, 1);
  EXPECT_EQ(Var("W").Uncertainty, 0.25L);
  EXPECT_EQ(Var("W").RelativeUncertaintyFlag, 0);
}

}  // namespace
}  // namespace ombrel
