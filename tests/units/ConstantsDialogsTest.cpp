// The Constants dialog and the Add New Constant dialog, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/BuiltInConstants.h"
#include "core/CharTables.h"
#include "core/DefaultsFile.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/UnitConversion.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "evaluator/ConstantsDialog.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"
#include "units/NewConstantDialog.h"

namespace ombrel::testing {
namespace {

TConstantRec Constant(const std::string& name, const std::string& description, Extended si) {
  TConstantRec c;
  c.Name = name;
  c.Description = description;
  c.Value = {si, si};
  c.ValueText = {NumberToText(TNumberFormat{fkExponential, 6}, si), "?"};
  c.Units = {"m", "ft"};
  return c;
}

class ConstantsDialogsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadUnitsTable(testing::SourceFile("data"));
    ASSERT_GT(UnitsTableCount(), 0);
    DecimalSeparator = '.';
    UnitSettings.UnitSystem = 0;
    ConstantsList = {Constant("g#", "Gravity", 9.80665L), Constant("R#", "Gas constant", 8.314L)};
    DistributableMode = false;
  }
  void TearDown() override {
    ConstantsList.clear();
    EngineTest::TearDown();
  }
  // The message numbers behind the boxes shown, by their texts.
  bool Showed(int32_t number) {
    for (const auto& box : shown())
      if (box.text.rfind(GetMessageText(number).substr(0, 20), 0) == 0) return true;
    return false;
  }
  TNewConstDlg Dialog(const std::string& si, const std::string& siUnits, const std::string& eng,
                      const std::string& engUnits) {
    TNewConstDlg d;
    d.FormActivate();
    d.NameE = "c#";
    d.SIValueE = si;
    d.SIUnitsE = siUnits;
    d.EngValueE = eng;
    d.EngUnitsE = engUnits;
    return d;
  }
};

TEST_F(ConstantsDialogsTest, ConvertFillsTheMissingValueInExponentialStyle) {
  TNewConstDlg d = Dialog("1", "m", "", "ft");
  d.SIValueEChange();
  d.EngValueEChange();
  EXPECT_TRUE(d.ConvertEnabled);
  d.ConvertBtnClick();
  ASSERT_EQ(ErrorNumber, 0);
  // 1 m = 1/0.3048 ft = 3.280839...
  EXPECT_NEAR(static_cast<double>(d.EngValue), 1 / 0.3048, 1e-9);
  EXPECT_EQ(d.EngValueE, NumberToText(TNumberFormat{fkExponential, 6}, 1 / 0.3048L));
  EXPECT_EQ(d.EngValueE.substr(0, 7), "3.28084");
  // The other way round: 10 ft = 3.048 m.
  TNewConstDlg back = Dialog("", "m", "10", "ft");
  back.ConvertBtnClick();
  EXPECT_NEAR(static_cast<double>(back.SIValue), 3.048, 1e-12);
  // Both given, or both empty: nothing to convert.
  TNewConstDlg both = Dialog("1", "m", "3", "ft");
  both.SIValueEChange();
  both.EngValueEChange();
  EXPECT_FALSE(both.ConvertEnabled);
}

TEST_F(ConstantsDialogsTest, OKChecksConsistencyNamesAndUnits) {
  struct TCase {
    const char* name;
    const char* si;
    const char* siUnits;
    const char* eng;
    const char* engUnits;
    TModalResult answer;
    int32_t message;  // 0: none
    TModalResult result;
  };
  const TCase cases[] = {
      {"c#", "1", "m", "3.2841", "ft", mrNo, 0, mrOK},      // 0.1 % off passes: 3.2841 ft = 1.00099 m
      {"c#", "1", "m", "3.2843", "ft", mrNo, 494, mrNone},  // 0.106 % off is asked; No keeps it open
      {"c#", "1", "m", "3.2843", "ft", mrYes, 494, mrOK},
      {"c#", "", "m", "", "ft", mrNo, 494, mrNone},  // two unset values differ by the factor
      {"PI# ", "1", "m", "", "ft", mrNo, 492, mrNone},
      {"1a#", "1", "m", "", "ft", mrNo, 492, mrNone},
      {"G#", "1", "m", "", "ft", mrNo, 493, mrNone},  // g# in another case
      {"c#", "1", "", "", "ft", mrNo, 495, mrNone},
      {"c#", "1", "m", "", "", mrNo, 495, mrNone},
      {"c#", "1+", "m", "", "ft", mrNo, 2, mrNone},
      {"", "1", "m", "", "ft", mrNo, 0, mrNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.si + " " + c.eng);
    platform().shown.clear();
    platform().answers = {c.answer};
    TNewConstDlg d = Dialog(c.si, c.siUnits, c.eng, c.engUnits);
    d.NameE = c.name;
    EXPECT_EQ(d.OKBtnClick(), c.result);
    if (c.message) EXPECT_TRUE(Showed(c.message));
    else EXPECT_TRUE(shown().empty());
    EXPECT_EQ(d.NewRec != nullptr, c.result == mrOK);
    EXPECT_EQ(ErrorNumber, 0);
  }
  // 495 names the system that lacks units.
  platform().shown.clear();
  TNewConstDlg d = Dialog("1", "", "", "ft");
  d.OKBtnClick();
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "Please enter the SI units.");
  d = Dialog("1", "m", "", "");
  d.OKBtnClick();
  EXPECT_EQ(shown().back().text, "Please enter the English units.");
}

TEST_F(ConstantsDialogsTest, InfIsInfinityAndTheRecordIsFilled) {
  TNewConstDlg d = Dialog("INF", "m", "INF", "m");
  d.DescriptE = "Big";
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(d.NewRec->Value[0], InfinityValue);
  EXPECT_EQ(d.NewRec->Name, "c#");
  EXPECT_EQ(d.NewRec->Description, "Big");
  EXPECT_EQ(d.NewRec->Units[1], "m");
}

TEST_F(ConstantsDialogsTest, AddThenDoneDropsAndAddThenStoreWrites) {
  TempFolder folder;
  DefaultFolder = folder.path();
  ProgramFolderWritable = true;
  auto adder = [] {
    auto rec = std::make_unique<TConstantRec>(Constant("k#", "Added", 2));
    rec->ValueText[1] = "6.56168";
    return rec;
  };
  TConstantDlg done;
  done.FormCreate();
  done.openNewConstant = adder;
  done.AddBtnClick();
  EXPECT_EQ(ConstantsList.size(), 3u);
  EXPECT_TRUE(done.StoreVisible);
  EXPECT_EQ(done.CancelCaption, "Cancel");
  EXPECT_EQ(done.SelectedRow, 3);
  done.CancelBtnClick();
  EXPECT_EQ(ConstantsList.size(), 2u);

  TConstantDlg store;
  store.FormCreate();
  store.openNewConstant = adder;
  store.AddBtnClick();
  EXPECT_EQ(store.StoreBtnClick(), mrOK);
  EXPECT_EQ(ConstantsList.size(), 3u);
  std::ifstream in(folder / "Constants.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("k#\tAdded\t" + ConstantsList[2].ValueText[0] + "\tm\t6.56168\tft\r\n"),
            std::string::npos);
  // The stored file reads back whole.
  ConstantsList.clear();
  LoadConstants(folder.path());
  EXPECT_EQ(ConstantsList.size(), 3u);
  EXPECT_TRUE(shown().empty());
}

TEST_F(ConstantsDialogsTest, HeaderClicksSortAndPasteKeepsTheOrder) {
  ConstantsList.push_back(Constant("a#", "Zeta", 1));
  TConstantDlg d;
  d.FormCreate();
  EXPECT_EQ(d.CellText(0, 3), "Units");
  // The list counts as sorted by description: the first click sorts descending.
  d.GridMouseDown(0, 1);
  EXPECT_EQ(d.CellText(1, 1), "Zeta");
  EXPECT_EQ(d.CellText(3, 1), "Gas constant");
  d.GridMouseDown(0, 2);  // by value, ascending
  EXPECT_EQ(d.CellText(1, 0), "a#");
  EXPECT_EQ(d.CellText(3, 0), "g#");
  d.GridMouseDown(0, 2);
  EXPECT_EQ(d.CellText(1, 0), "g#");
  d.SelectedRow = 2;
  TTextEditor editor;
  RegisterEquationsEditor(&editor);
  EXPECT_EQ(d.PasteBtnClick(), mrOK);
  RegisterEquationsEditor(nullptr);
  EXPECT_EQ(editor.Text(), "R#");
  EXPECT_EQ(platform().clipboard, "R#");
  EXPECT_EQ(ConstantsList[0].Name, "g#");
  // A name without its "#" shows with it; the English system shows the English fields.
  ConstantsList[0].Name = "gc";
  UnitSettings.UnitSystem = 1;
  EXPECT_EQ(d.CellText(1, 0), "gc#");
  EXPECT_EQ(d.CellText(1, 3), "ft");
  UnitSettings.UnitSystem = 0;
}

}  // namespace
}  // namespace ombrel::testing
