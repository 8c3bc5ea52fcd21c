// The Function Information dialog on screen, offscreen: which buttons each
// mode shows, and the buttons reaching the dialog's handlers.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "evaluator/FunctionInfo.h"
#include "evaluator/forms/FuncInfoForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class FuncInfoFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
  }
  void TearDown() override {
    FunctionInfoLinks.chooseAutoLoad = nullptr;
    FunctionInfoLinks.showHelp = nullptr;
    WindowTest::TearDown();
  }
};

TEST_F(FuncInfoFormTest, EachModeShowsItsButtons) {
  TFuncInfoDlg dlg;
  dlg.FormCreate();
  std::vector<int32_t> topics;
  FunctionInfoLinks.showHelp = [&topics](int32_t topic) { topics.push_back(topic); };
  int chosen = 0;
  FunctionInfoLinks.chooseAutoLoad = [&chosen] {
    ++chosen;
    return false;
  };
  TFuncInfoForm form(dlg);
  form.show();
  EXPECT_TRUE(form.Mathfunctions->isChecked());
  EXPECT_FALSE(form.AutoLoadBtn->isVisibleTo(&form));
  EXPECT_FALSE(form.FluidInfo->isVisibleTo(&form));
  EXPECT_EQ(form.HelpBtn->text(), "Function Info");
  form.HelpBtn->click();
  EXPECT_EQ(topics.size(), 1u);

  form.ThermoFunctions->click();
  EXPECT_TRUE(form.FluidInfo->isVisibleTo(&form));
  EXPECT_EQ(form.FluidInfo->text(), "Fluid Info");
  EXPECT_FALSE(form.AutoLoadBtn->isVisibleTo(&form));

  // The library mode needs a library routine, so the tree is entered directly.
  dlg.UserlibraryClick();
  form.Externalfunctions->setEnabled(true);
  form.Externalfunctions->click();
  EXPECT_EQ(dlg.Mode, 4);
  EXPECT_TRUE(form.AutoLoadBtn->isVisibleTo(&form));
  EXPECT_FALSE(form.FluidInfo->isVisibleTo(&form));
  EXPECT_FALSE(form.View->isVisibleTo(&form));
  form.AutoLoadBtn->click();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(dlg.Mode, 4) << "Cancel in the selection dialog stays in the mode";
}

}  // namespace
}  // namespace ombrel
