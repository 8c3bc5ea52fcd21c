// The tab information dialog: its plot and table faces, the animation state,
// the picture-save dialog, and the table tab's results applied.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "core/Preferences.h"
#include "platform/FileDialogs.h"
#include "tables/TabInfoDialog.h"
#include "tables/TableGrid.h"

namespace ombrel {
namespace {

using testing::TablesTest;

class TabInfoDialogTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    InstallFileDialogs(&dialogs);
  }
  void TearDown() override {
    InstallFileDialogs(nullptr);
    TabInfoLinks = {};
    TablesTest::TearDown();
  }
  static TTabInfoDlg Plot(uint8_t state, bool threeD = false) {
    TTabInfoDlg d;
    d.IsPlot = true;
    d.AnimationState = state;
    d.ThreeDPlot = threeD;
    d.FormActivate();
    return d;
  }
  THeadlessFileDialogs dialogs;
};

TEST_F(TabInfoDialogTest, AnimationFollowsTheSpeedBarAndTheGroupNotTheLoopBox) {
  TTabInfoDlg d = Plot(0);
  EXPECT_TRUE(d.AnimationVisible);
  EXPECT_EQ(d.AnimationCaption, "[ ] Animation");
  d.AnimationIntervalChange(60);
  EXPECT_EQ(d.AnimationCaption, "[X] Animation");
  EXPECT_EQ(d.SpeedPosition, 60);
  EXPECT_EQ(d.AnimationState, 1);

  TTabInfoDlg loopOnly = Plot(0);
  loopOnly.LoopCB = true;
  loopOnly.OKBtnClick();
  EXPECT_EQ(loopOnly.AnimationState, 0) << "Loop alone switches nothing on";
  loopOnly.AnimationClick();
  EXPECT_EQ(loopOnly.AnimationState, 2);

  EXPECT_EQ(Plot(7).AnimationState, 0) << "a state above 2";
  TTabInfoDlg threeD = Plot(1, true);
  EXPECT_FALSE(threeD.AnimationVisible);
  threeD.OKBtnClick();
  EXPECT_EQ(threeD.AnimationState, 0);

  TTabInfoDlg table;
  table.FormActivate();
  EXPECT_FALSE(table.AnimationVisible);
  EXPECT_FALSE(table.SaveVisible);
  EXPECT_EQ(table.doPrintCaption, "Print Description when printing table");
  EXPECT_EQ(table.SaveBtnClick(), 0);
  EXPECT_EQ(platform().beeps, 1);
}

TEST_F(TabInfoDialogTest, ThePictureDialogProposesTheCaptionAndAppliesItsChoicesToOneFile) {
  struct Case {
    const char* caption;
    const char* name;
    int32_t filter;
  } cases[] = {{"Plot: \"T\" vs s", "Plot  T vs s", 3}, {"p.bmp", "p", 1}, {"p.JPG", "p", 2}, {"p.wmf", "p", 3}};
  for (const Case& c : cases) {
    const TFileDialogRec d = PlotSaveDialog(c.caption, "/home/u");
    EXPECT_EQ(d.FileName, c.name);
    EXPECT_EQ(d.FilterIndex, c.filter) << c.caption;
  }
  Preferences.PlotCopyInColor = 1;
  Preferences.PlotCopyResolution = 2;
  const TFileDialogRec d = PlotSaveDialog("p", "/home/u");
  EXPECT_EQ(d.InitialDir, "/home/u");
  ASSERT_EQ(d.CheckBoxes.size(), 1u);
  EXPECT_EQ(d.CheckBoxes[0].Caption, "Save Plot in Color");
  EXPECT_TRUE(d.CheckBoxes[0].Checked);
  ASSERT_EQ(d.Lists.size(), 1u);
  EXPECT_EQ(d.Lists[0].Items, (std::vector<std::string>{"Default", "100 dpi", "300 dpi", "600 dpi", "1200 dpi"}));
  EXPECT_EQ(d.Lists[0].ItemIndex, 2);

  // Save: the picture written with the choices, which then go back.
  static int16_t seenResolution = -1;
  static uint8_t seenColour = 9;
  static std::string seenExtension;
  TabInfoLinks.savePicture = [](const std::string&, const std::string& extension, bool) {
    seenResolution = Preferences.PlotCopyResolution;
    seenColour = Preferences.PlotCopyInColor;
    seenExtension = extension;
    return true;
  };
  dialogs.answers.push_back({true, "/tmp/plot.EMF", 0, {101}, {{201, 4}}, {}});
  TTabInfoDlg plot = Plot(0);
  plot.PictureFileName = "Plot 1";
  EXPECT_EQ(plot.SaveBtnClick(), kTabInfoSaved);
  EXPECT_EQ(seenResolution, 4);
  EXPECT_EQ(seenColour, 0);
  EXPECT_EQ(seenExtension, ".emf");
  EXPECT_EQ(plot.PictureFileName, "/tmp/plot.EMF");
  EXPECT_EQ(Preferences.PlotCopyResolution, 2);
  EXPECT_EQ(Preferences.PlotCopyInColor, 1);
  // Cancel in the file dialog still closes the dialog.
  EXPECT_EQ(plot.SaveBtnClick(), kTabInfoSaved);
  Preferences.PlotCopyInColor = 0;
  Preferences.PlotCopyResolution = 0;
}

int32_t (*Answer)(TTabInfoDlg&) = nullptr;
TTabInfoDlg Seen;

TEST_F(TabInfoDialogTest, TableTabsAreRenamedMovedDuplicatedAndDeleted) {
  for (const char* name : {"A", "B", "C"}) NewLookupTable(name, 2, 1);
  TTableWindow& w = *TableWindow(tkLookup);
  TTableGrid grid(tkLookup);
  auto run = [](TTabInfoDlg& d) {
    Seen = d;
    return Answer(d);
  };
  Answer = [](TTabInfoDlg& d) -> int32_t {
    d.TitleEdit = "First";
    d.DescriptionEdit = "moved";
    d.FillColor = 0x00FF00;
    d.SpinPos = 3;
    return mrOK;
  };
  Cell(w, 1, 1) = 42;  // in table C, the current one
  TableTabInformation(grid, 0, run);
  EXPECT_EQ(Seen.Caption, "Information for Lookup Table 1");
  EXPECT_EQ(Seen.TitleEdit, "A");
  EXPECT_TRUE(Seen.SpinPosEnabled);
  EXPECT_EQ(Seen.SpinPosMax, 3);
  EXPECT_EQ(w.TableCaption(1), "B");
  EXPECT_EQ(w.TableCaption(2), "C");
  EXPECT_EQ(w.TableCaption(3), "First");
  EXPECT_EQ(w.CurrentTable, 3);
  EXPECT_EQ(w.TabIndex, 2);
  EXPECT_EQ(w.CurrentRecord()->Description, "moved");
  EXPECT_EQ(w.CurrentRecord()->TabColour, 0x00FF00);
  EXPECT_FALSE(ModelSaved);
  w.SelectTab(1);
  EXPECT_EQ(Cell(w, 1, 1), 42) << "C kept its cells";

  Answer = [](TTabInfoDlg&) -> int32_t { return kTabInfoDuplicate; };
  TableTabInformation(grid, 1, run);
  EXPECT_EQ(w.TableCount(), 4);
  EXPECT_EQ(w.TableCaption(4), "C (copy)");

  Answer = [](TTabInfoDlg& d) -> int32_t { return d.DeleteClick(); };
  for (int i = 0; i < 3; ++i) TableTabInformation(grid, 0, run);
  EXPECT_EQ(w.TableCount(), 1);
  TableTabInformation(grid, 0, run);
  EXPECT_EQ(TableWindow(tkLookup), nullptr) << "the last table takes its window";
}

}  // namespace
}  // namespace ombrel
