// The Preferences dialog's engine on a started engine, headless, and the
// three Options commands that open it: the unit bytes its buttons set, the
// entries it refuses, OK, Cancel, Store and Load, and the macro lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/DefaultsFile.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/TextServices.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "platform/FileDialogs.h"
#include "shell/MainWindow.h"
#include "shell/PreferencesDialog.h"
#include "support/FakeFrame.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class NoView : public TMainFrameView {
 public:
  void RunFindDialog() override {}
  void RunReplaceDialog() override {}
  void CloseMainWindow() override {}
};

THeadlessFileDialogs::TAnswer Chosen(const std::string& file) {
  THeadlessFileDialogs::TAnswer answer;
  answer.FileName = file;
  return answer;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreferencesDialogTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    RecordedMacroLines().clear();
    MacroRecording = false;
    main.AttachView(&view);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    PreferencesFileName = folder / "KUV.PRF";
    frame.exists = {cwEquations};
    HeadlessFileDialogs() = THeadlessFileDialogs();
    // A fresh start's settings, whatever the program folder holds.
    Preferences = DefaultPreferences = TPreferencesRec();
    UnitSettings = DefaultUnitSettings = TUnitSettingsRec();
    StopCriteria = DefaultStopCriteria = TStopCriteriaRec();
    IntegrationSettings = TIntegrationSettingsRec();
    PreferenceFolders.assign(3, std::string());
  }
  void TearDown() override {
    PreferencesDialogLinks = TPreferencesDialogLinks();
    RegisterChildWindows(nullptr);
    MacroRecording = BatchMode = DistributableMode = false;
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  // The dialog as a command creates it, activated on page `tab`.
  void Open(int32_t tab = 0) {
    dialog = TPreferencesDlg();
    dialog.FormCreate();
    dialog.TabIndex = tab;
    dialog.TabSetClick();
    dialog.FormActivate();
  }
  void Type(const std::string& text) {
    MemoryEditor().SetText(text);
    CompiledCurrent = false;
    ActiveChildWindow = cwEquations;
  }
  TVariableRec* Variable(const std::string& name) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = FindVariable(name);
    return v > 0 ? &MainProgramUnit()->Var(v) : nullptr;
  }

  testing::TempFolder folder;
  testing::FakeFrame frame;
  NoView view;
  TKUV_D main;
  TPreferencesDlg dialog;
};

TEST(PreferencesMacroLines, UnitsLineHasAWordPerSettingEachFollowedByABlank) {
  struct TCase {
    uint8_t system, temperature, pressure, energy;
    const char* line;
  } cases[] = {
      {0, 0, 0, 1, "UNITS C kPa MASS DEG KJ "},
      {0, 0, 2, 0, "UNITS C Pa MASS DEG J "},
      {0, 0, 3, 0, "UNITS C MPa MASS DEG J "},
      {1, 0, 0, 1, "UNITS F psia MASS DEG "},
      {1, 1, 1, 0, "UNITS R atm MASS DEG "},
      {0, 1, 1, 0, "UNITS K bar MASS DEG J "},
      {0, 0, 7, 0, "UNITS C MASS DEG J "},  // no word for a code outside the table
      {1, 0, 2, 0, "UNITS F MASS DEG "},
  };
  for (const TCase& c : cases) {
    TUnitSettingsRec u;
    u.UnitSystem = c.system;
    u.AbsoluteTemperature = c.temperature;
    u.PressureUnit = c.pressure;
    u.EnergyKJ = c.energy;
    EXPECT_EQ(UnitsMacroLine(u), c.line);
  }
  TUnitSettingsRec molar;
  molar.MolarBasis = 1;
  molar.AngleRadians = 1;
  EXPECT_EQ(UnitsMacroLine(molar), "UNITS C kPa MOLAR RAD J ");
}

TEST(PreferencesMacroLines, StopCritLineReadsBackTheSameTolerances) {
  const TStopCriteriaRec defaults;
  const std::string line = StopCritMacroLine(defaults);
  EXPECT_EQ(line, "StopCrit  It=250  Time=3600  Res= 1.0E-0006  Var= 1.0E-0009");
  TStopCriteriaRec odd;
  odd.RelativeResidual = 1.0L / 3;
  odd.ChangeInVariables = 2.5E-300L;
  const std::string oddLine = StopCritMacroLine(odd);
  const size_t res = oddLine.find("Res="), var = oddLine.find("  Var=");
  ASSERT_NE(res, std::string::npos);
  ASSERT_NE(var, std::string::npos);
  bool ok = false;
  EXPECT_EQ(TextToNumber(oddLine.substr(res + 4, var - res - 4), ok), odd.RelativeResidual);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextToNumber(oddLine.substr(var + 6), ok), odd.ChangeInVariables);
  EXPECT_EQ(oddLine.substr(var + 6), " 2.5E-0300");
}

TEST(PreferencesPages, HelpContextsByTab) {
  EXPECT_EQ(PreferencesPageHelpContext(0), 37);
  EXPECT_EQ(PreferencesPageHelpContext(2), 430);
  EXPECT_EQ(PreferencesPageHelpContext(9), 233);
  EXPECT_EQ(PreferencesPageHelpContext(-1), 41);
  EXPECT_EQ(PreferencesPageHelpContext(10), 41);
}

TEST_F(PreferencesDialogTest, UnitSystemSwitchMapsThePressureUnit) {
  struct TCase {
    uint8_t si, english, back;
  } cases[] = {{2, 0, 0}, {3, 1, 1}, {0, 0, 0}, {1, 1, 1}};
  for (const TCase& c : cases) {
    UnitSettings = TUnitSettingsRec();
    UnitSettings.PressureUnit = c.si;
    Open();
    EXPECT_EQ(UnitSettings.PressureUnit, c.si) << "activation keeps an SI unit";
    dialog.EngButtonClick();
    EXPECT_EQ(UnitSettings.PressureUnit, c.english);
    EXPECT_EQ(dialog.kPbutton.Caption, "psia");
    EXPECT_EQ(dialog.baratmbutton.Caption, "atm");
    EXPECT_FALSE(dialog.PaButton.Visible || dialog.MPaButton.Visible || dialog.EnergyBoxVisible);
    EXPECT_EQ(dialog.CFbutton.Caption, "Fahrenheit");
    EXPECT_EQ(c.english == 1 ? dialog.baratmbutton.Checked : dialog.kPbutton.Checked, true);
    dialog.SIbuttonClick();
    EXPECT_EQ(UnitSettings.PressureUnit, c.back);
    EXPECT_EQ(dialog.kPbutton.Caption, "kPa");
    EXPECT_TRUE(dialog.PaButton.Visible && dialog.EnergyBoxVisible);
  }
  // English stored with 3 shows atm, and the layout scales with the screen.
  UnitSettings.UnitSystem = 1;
  UnitSettings.PressureUnit = 3;
  dialog = TPreferencesDlg();
  dialog.PixelsPerInch = 192;
  dialog.FormCreate();
  dialog.FormActivate();
  EXPECT_EQ(UnitSettings.PressureUnit, 1);
  EXPECT_TRUE(dialog.baratmbutton.Checked);
  EXPECT_EQ(dialog.baratmbutton.Top, 68);
  EXPECT_EQ(dialog.kPbutton.Top, 32);
}

TEST_F(PreferencesDialogTest, AngleButtonsSetTheFactor) {
  UnitSettings.AngleFactor = 0.5L;  // reset by every activation
  Open();
  EXPECT_EQ(UnitSettings.AngleFactor, 0.017453293L);
  dialog.RadiansbuttonClick();
  EXPECT_EQ(UnitSettings.AngleRadians, 1);
  EXPECT_EQ(UnitSettings.AngleFactor, 1.0L);
  dialog.DegButtonClick();
  EXPECT_EQ(UnitSettings.AngleFactor, 0.017453293L);
  dialog.kJButtonClick();
  dialog.MolarButtonClick();
  dialog.KRbuttonClick();
  EXPECT_EQ(UnitSettings.EnergyKJ, 1);
  EXPECT_EQ(UnitSettings.MolarBasis, 1);
  EXPECT_EQ(UnitSettings.AbsoluteTemperature, 1);
}

TEST_F(PreferencesDialogTest, TabStopsAt96PixelsPerInch) {
  struct TCase {
    uint8_t system;
    const char* text;
    std::array<int32_t, 5> stops;
  } cases[] = {
      {1, "", {3782, 0, 0, 0, 0}},
      {1, "   ", {3782, 0, 0, 0, 0}},
      {0, "", {3782, 0, 0, 0, 0}},
      {1, "1 2,3 4 5 6", {9600, 19200, 28800, 38400, 48000}},
      {0, "2.54", {9600, 0, 0, 0, 0}},
      {1, "0.5, 1.5", {4800, 14400, 0, 0, 0}},
      {1, "1,,2", {9600, 0, 0, 0, 0}},  // an empty token ends the parse
  };
  for (const TCase& c : cases) {
    UnitSettings.UnitSystem = c.system;
    Open();
    dialog.TabStopsEdit.Text = c.text;
    EXPECT_EQ(dialog.OKBtnClick(), mrOK) << c.text;
    EXPECT_EQ(Preferences.TabStops, c.stops) << c.text;
  }
  Preferences.TabStops = {9600, 0, 0, 0, 0};
  UnitSettings.UnitSystem = 0;
  Open();
  EXPECT_EQ(dialog.TabStopsEdit.Text, " 2.54");
  EXPECT_EQ(dialog.TabWidthUnits, "cm");
  UnitSettings.UnitSystem = 1;
  Open();
  EXPECT_EQ(dialog.TabStopsEdit.Text, " 1.00");
  EXPECT_EQ(dialog.TabWidthUnits, "in");
}

TEST_F(PreferencesDialogTest, ARefusedTabStopIsSkippedAndTheParseGoesOn) {
  UnitSettings.UnitSystem = 1;
  Open(ppOptions);
  dialog.TabStopsEdit.Text = "x 1 a2 2";
  EXPECT_EQ(dialog.OKBtnClick(), mrNone);
  EXPECT_EQ(Preferences.TabStops, (std::array<int32_t, 5>{9600, 19200, 0, 0, 0}));
  EXPECT_EQ(dialog.PageIndex, ppEquations);
  EXPECT_EQ(dialog.Focus, "TabStopsEdit");
  EXPECT_TRUE(dialog.TabStopsEdit.Selected);
  EXPECT_GE(platform().beeps, 1);
}

TEST_F(PreferencesDialogTest, ABadStopCriterionKeepsTheDialogOpen) {
  Open(ppPlots);
  const TIntegrationSettingsRec integration = IntegrationSettings;
  dialog.Iters.Text = "abc";
  dialog.RelResid.Text = "1E-3";
  dialog.SFontBox = 2;
  dialog.PFontBox = 3;
  dialog.FixedRBClick();
  dialog.FixedEdit.SetValue(100);
  EXPECT_EQ(dialog.OKBtnClick(), mrNone);
  EXPECT_EQ(dialog.PageIndex, ppStopCrit);
  EXPECT_EQ(dialog.Focus, "Iters");
  EXPECT_TRUE(dialog.Iters.Selected);
  EXPECT_EQ(platform().beeps, 1);
  EXPECT_EQ(Preferences.ScreenFont, 2);
  EXPECT_EQ(Preferences.PrinterFont, 3);
  EXPECT_EQ(StopCriteria.RelativeResidual, 1E-6L) << "fields after the refused one are not taken";
  EXPECT_EQ(IntegrationSettings.StepFraction, integration.StepFraction);

  // A later field: the earlier ones are taken; a non-finite tolerance is no number.
  dialog.Iters.Text = "40";
  dialog.RelResid.Text = "1e5000";
  EXPECT_EQ(dialog.OKBtnClick(), mrNone);
  EXPECT_EQ(StopCriteria.MaxIterations, 40);
  EXPECT_EQ(dialog.Focus, "RelResid");
  dialog.RelResid.Text = "1e-7";
  EXPECT_EQ(dialog.OKBtnClick(), mrOK);
  EXPECT_EQ(StopCriteria.RelativeResidual, 1E-7L);
  EXPECT_EQ(IntegrationSettings.StepFraction, 0.01L);
}

TEST_F(PreferencesDialogTest, ComplexAlgebraWithDegreesAsksForRadians) {
  for (TModalResult answer : {mrNo, mrYes}) {
    UnitSettings.AngleRadians = 0;
    Open(ppComplex);
    dialog.doComplexBox.Checked = true;
    platform().answers = {answer};
    platform().shown.clear();
    EXPECT_EQ(dialog.OKBtnClick(), mrOK);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, GetMessageText(263));
    EXPECT_EQ(shown()[0].kind, akWarningYesNo);
    EXPECT_EQ(Preferences.ComplexMode, 1);
    EXPECT_EQ(MainProgramUnit()->ComplexMode, 1);
    EXPECT_EQ(UnitSettings.AngleRadians, answer == mrYes ? 1 : 0);
    EXPECT_EQ(UnitSettings.AngleFactor, answer == mrYes ? 1.0L : 0.017453293L);
  }
  Open(ppComplex);
  dialog.jbutton.Checked = true;
  dialog.ibutton.Checked = false;
  platform().shown.clear();
  dialog.OKBtnClick();
  EXPECT_TRUE(shown().empty()) << "radians now: no question";
  EXPECT_EQ(ImaginaryUnitLetter, 'j');
  EXPECT_EQ(Preferences.ImaginaryJ, 1);
}

TEST_F(PreferencesDialogTest, StoredValuesTheControlsCannotShow) {
  Preferences.AutoSaveMinutes = 1000;
  Preferences.PlotCopyResolution = 7;
  IntegrationSettings.StepFraction = 0;
  IntegrationSettings.MinStepFraction = 0;
  IntegrationSettings.MaxStepFraction = 0.5L;  // 2 steps, below the minimum
  Open();
  EXPECT_EQ(dialog.MinuteEd.Value, 0);
  EXPECT_FALSE(dialog.AutosaveCB.Checked);
  EXPECT_EQ(Preferences.PlotCopyResolution, 4);
  EXPECT_EQ(dialog.PaintResolutionText(), "1200 dpi");
  // 2 steps for a zero fraction, brought into the spin edit's 10..99999.
  EXPECT_EQ(dialog.FixedEdit.Value, 10);
  EXPECT_TRUE(dialog.VariableRB.Checked);
  EXPECT_FALSE(dialog.FixedEdit.Enabled);
  EXPECT_TRUE(dialog.VariableInfoGBVisible);
  EXPECT_EQ(dialog.MinEdit.Value, 5);
  EXPECT_EQ(dialog.MaxEdit.Value, 50) << "twice the minimum, then its range";
  dialog.HalveEdit.Text = "-1";
  dialog.DoubleEdit.Text = "2e-7";
  EXPECT_EQ(dialog.OKBtnClick(), mrOK);
  EXPECT_EQ(Preferences.AutoSaveMinutes, 0);
  EXPECT_EQ(IntegrationSettings.ReduceAbove, 0.001L) << "a reduce step of -1 keeps the old value";
  EXPECT_EQ(IntegrationSettings.IncreaseBelow, 2E-7L);
  EXPECT_EQ(IntegrationSettings.StepFraction, -0.1L);
  EXPECT_EQ(IntegrationSettings.MinStepFraction, 0.2L);
  EXPECT_EQ(IntegrationSettings.MaxStepFraction, 0.02L);
}

TEST_F(PreferencesDialogTest, PlotWidthInScreenPixelsTimesSevenEighths) {
  struct TCase {
    uint8_t system;
    const char* text;
    bool accepted;
    int32_t tag;
  } cases[] = {
      {1, "3", true, 252},       // round(3 x 96 x 0.875)
      {0, "7.62", true, 252},    // 3 in as centimetres
      {1, "0.6", true, 50},      // 50.4
      {1, "0.58", false, 0},     // 48.72 gives 49
      {1, "380.95", true, 32000},
      {1, "380.97", false, 0},   // 32001
      {1, "wide", false, 0},
  };
  for (const TCase& c : cases) {
    UnitSettings.UnitSystem = c.system;
    Open(ppPlots);
    const int32_t before = dialog.SpinWidth.Tag;
    dialog.PWidth.Text = c.text;
    EXPECT_EQ(dialog.PWidthExit("PHeight"), c.accepted) << c.text;
    EXPECT_EQ(dialog.SpinWidth.Tag, c.accepted ? c.tag : before) << c.text;
    EXPECT_EQ(dialog.PWidth.Text, c.text) << "the text stays as typed";
    if (c.accepted) {
      EXPECT_EQ(dialog.OKBtnClick(), mrOK);
      EXPECT_EQ(Preferences.PlotWidth, c.tag);
    } else {
      EXPECT_EQ(dialog.Focus, "PWidth");
    }
  }
  Open(ppPlots);
  dialog.PWidth.Text = "wide";
  EXPECT_TRUE(dialog.PWidthExit("CancelBtn"));
  EXPECT_EQ(dialog.ModalResult, mrCancel);
  // Shown back: 252 pixels are 3.00 in.
  Preferences.PlotWidth = 252;
  UnitSettings.UnitSystem = 1;
  Open(ppPlots);
  EXPECT_EQ(dialog.PWidth.Text, "3.00");
  EXPECT_EQ(dialog.WidthUnits, "in");
  dialog.SpinWidthUpClick();
  EXPECT_EQ(dialog.SpinWidth.Tag, 253);
  dialog.PlotFontSize.Text = "3";
  EXPECT_FALSE(dialog.PlotFontSizeExit("OKBtn"));
  dialog.PlotFontSize.Text = "128";
  EXPECT_TRUE(dialog.PlotFontSizeExit("OKBtn"));
  dialog.SpinSizeUpClick();
  EXPECT_EQ(dialog.PlotFontSize.Text, "128");
  dialog.BoldBox.Checked = true;
  dialog.OKBtnClick();
  EXPECT_EQ(Preferences.PlotFontSize, (std::array<int16_t, 4>{128, 128, 128, 128}));
  EXPECT_EQ(Preferences.PlotFontStyle, (std::array<int16_t, 4>{1, 1, 1, 1}));
}

TEST_F(PreferencesDialogTest, ADistributableProgramKeepsItsFoldersAndLists) {
  DistributableMode = true;
  PreferenceFolders = {"/a", "/b", "/c"};
  Open(ppOptions);
  EXPECT_FALSE(dialog.Store.Enabled || dialog.LoadButton.Enabled);
  EXPECT_FALSE(dialog.AutosaveCB.Checked || dialog.AutosaveCB.Enabled);
  EXPECT_FALSE(dialog.FileListBox.Checked || dialog.FileListBox.Enabled);
  dialog.DefaultFileDirEdit.Text = "/elsewhere";
  EXPECT_EQ(dialog.OKBtnClick(), mrOK);
  EXPECT_EQ(Preferences.AutoSaveMinutes, 0);
  EXPECT_EQ(Preferences.RecentFileCount, 0);
  EXPECT_EQ(PreferenceFolders, (std::vector<std::string>{"/a", "/b", "/c"}));
}

TEST_F(PreferencesDialogTest, TheSumRowFollowsTheOption) {
  Type("x + y = 10\r\nx - y = 4");
  main.Solve1Click();
  ASSERT_TRUE(SolutionValid);
  CurrentProgramUnit = MainProgramUnit();
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
  TTableWindow* table = SetUpTable(tkParametric, 2, 2);
  ASSERT_NE(table, nullptr);
  table->SetmyCell(0, 0, 3, 1, 1, 1);
  table->SetmyCell(0, 0, 4, 2, 1, 1);
  const int32_t rows = table->GridRows;
  Open(ppOptions);
  dialog.TableSumRowB.Checked = true;
  dialog.OKBtnClick();
  EXPECT_EQ(table->GridRows, rows + 1);
  EXPECT_EQ(table->SumRows, 1);
  EXPECT_EQ(table->Columns()[0]->Cell(3), 7);
  Open(ppOptions);
  dialog.TableSumRowB.Checked = false;
  dialog.OKBtnClick();
  EXPECT_EQ(table->GridRows, rows);
  EXPECT_EQ(table->SumRows, 0);
}

TEST_F(PreferencesDialogTest, OkTakesTheDefaultFolder) {
  const std::string old = DefaultFolder;
  struct TCase {
    std::string folder, prefsFile, expected;
  } cases[] = {
      {folder.path() + "/", "", folder.path()},
      {folder.path() + "//", "", folder.path() + "/"},  // one separator only
      {"", folder / "x" + "/my.prf", folder / "x"},
      {"", "my.prf", old},
  };
  for (const TCase& c : cases) {
    DefaultFolder = old;
    PreferencesFileName = c.prefsFile;
    Open();
    dialog.DefaultFileDirEdit.Text = c.folder;
    dialog.OKBtnClick();
    EXPECT_EQ(DefaultFolder, c.expected) << c.folder << "|" << c.prefsFile;
  }
  // Store's call leaves it.
  DefaultFolder = old;
  Open();
  dialog.DefaultFileDirEdit.Text = folder.path();
  dialog.OKBtnClick(false);
  EXPECT_EQ(DefaultFolder, old);
}

TEST_F(PreferencesDialogTest, CancelPutsEverySettingBack) {
  const TPreferencesRec prefs = Preferences;
  Open();
  dialog.EngButtonClick();
  dialog.RadiansbuttonClick();
  dialog.Iters.Text = "7";
  dialog.FixedRBClick();
  dialog.TabStopsEdit.Text = "oops";
  dialog.SFontBox = 3;
  EXPECT_EQ(dialog.OKBtnClick(), mrNone);  // taken over in part, then refused
  EXPECT_EQ(IntegrationSettings.StepFraction, 1.0L / 250);
  dialog.CancelBtnClick();
  EXPECT_EQ(dialog.ModalResult, mrCancel);
  EXPECT_EQ(UnitSettings.UnitSystem, 0);
  EXPECT_EQ(UnitSettings.AngleRadians, 0);
  EXPECT_EQ(StopCriteria.MaxIterations, 250);
  EXPECT_EQ(IntegrationSettings.StepFraction, -0.004L);
  uint8_t a[kPreferencesSize], b[kPreferencesSize];
  PreferencesToBytes(prefs, a);
  PreferencesToBytes(Preferences, b);
  EXPECT_TRUE(std::equal(a, a + kPreferencesSize, b));
}

TEST_F(PreferencesDialogTest, StoreWritesWhatLoadReadsBack) {
  const std::string file = folder / "mine.prf";
  DefaultStopCriteria.MaxIterations = 99;
  Open(ppStopCrit);
  dialog.Iters.Text = "abc";
  HeadlessFileDialogs().answers = {Chosen(file)};
  EXPECT_EQ(dialog.StoreClick(), mrNone);
  EXPECT_FALSE(std::filesystem::exists(file)) << "a refused entry writes nothing";

  dialog.Iters.Text = "300";
  dialog.EngButtonClick();
  dialog.SFontBox = 5;
  dialog.GridCheckBox.Checked = true;
  dialog.DefaultFileDirEdit.Text = folder.path();
  HeadlessFileDialogs().answers = {Chosen(file)};
  ASSERT_EQ(dialog.StoreClick(), mrOK);
  ASSERT_EQ(HeadlessFileDialogs().shown.size(), 2u);
  EXPECT_EQ(HeadlessFileDialogs().shown[1].Title, "Store KUV Preferences");
  EXPECT_EQ(PreferencesFileName, file);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(StopCriteria.MaxIterations, 300) << "the criteria typed stay in force";

  Preferences = DefaultPreferences = TPreferencesRec();
  UnitSettings = DefaultUnitSettings = TUnitSettingsRec();
  DefaultStopCriteria = TStopCriteriaRec();
  ASSERT_TRUE(ReadPreferences(file));
  EXPECT_EQ(DefaultPreferences.ScreenFont, 5);
  EXPECT_EQ(DefaultPreferences.PlotGrid, 0);
  EXPECT_EQ(DefaultUnitSettings.UnitSystem, 1);
  EXPECT_EQ(DefaultStopCriteria.MaxIterations, 99) << "the file keeps the default criteria";
  EXPECT_EQ(PreferenceFolders[0], folder.path());

  // Load refills every page from the file.
  Preferences = DefaultPreferences = TPreferencesRec();
  UnitSettings = DefaultUnitSettings = TUnitSettingsRec();
  PreferenceFolders.assign(3, std::string());
  PreferencesFileName = folder / "KUV.PRF";
  Open();
  HeadlessFileDialogs().answers = {Chosen(file)};
  dialog.LoadButtonClick();
  EXPECT_TRUE(dialog.LoadUsed);
  EXPECT_TRUE(dialog.EngButton.Checked);
  EXPECT_EQ(dialog.SFontBox, 5);
  EXPECT_TRUE(dialog.GridCheckBox.Checked);
  EXPECT_EQ(dialog.Iters.Text, "99");
  EXPECT_EQ(dialog.DefaultFileDirEdit.Text, folder.path());
  EXPECT_EQ(HeadlessFileDialogs().shown.back().Title, "Load KUV Preference File");
}

TEST_F(PreferencesDialogTest, CancelAfterLoadLeavesTheLoadedFileAlone) {
  const std::string loaded = folder / "other.prf";
  Preferences.ScreenFont = 6;
  DefaultPreferences = Preferences;
  ASSERT_TRUE(WritePreferences(loaded));
  const std::string before = Bytes(loaded);
  Preferences = DefaultPreferences = TPreferencesRec();
  const std::string home = PreferencesFileName;
  const std::vector<std::string> searched = SearchFolders;
  RecentFiles = {"/models/a.kuv"};

  Open();
  HeadlessFileDialogs().answers = {Chosen(loaded)};
  dialog.LoadButtonClick();
  EXPECT_EQ(Preferences.ScreenFont, 6);
  dialog.CancelBtnClick();
  EXPECT_EQ(Preferences.ScreenFont, 0);
  EXPECT_EQ(PreferencesFileName, home);
  EXPECT_EQ(SearchFolders, searched);
  EXPECT_EQ(RecentFiles, std::vector<std::string>{"/models/a.kuv"});

  ProgramFolderWritable = true;
  ModelSaved = true;
  main.Exit1Click();
  EXPECT_EQ(Bytes(loaded), before);
  EXPECT_TRUE(std::filesystem::exists(home)) << "Exit wrote the preferences file it started with";
}

// The Options commands: the page each opens, the compile after OK and the
// recorded lines.
TEST_F(PreferencesDialogTest, OptionsCommandsRecompileAfterOkOnly) {
  Type("x = sin(90)");
  main.Solve1Click();
  ASSERT_TRUE(SolutionValid);
  ASSERT_NE(Variable("x"), nullptr);
  EXPECT_NEAR(static_cast<double>(Variable("x")->Value), 1.0, 1e-9);

  std::vector<int32_t> pages;
  TModalResult answer = mrCancel;
  PreferencesDialogLinks.showModal = [&](TPreferencesDlg& d) {
    pages.push_back(d.PageIndex);
    d.FormActivate();
    d.RadiansbuttonClick();
    if (answer == mrOK) return d.OKBtnClick();
    d.CancelBtnClick();
    return mrCancel;
  };
  MacroRecording = true;
  main.UnitSystem1Click();
  EXPECT_TRUE(CompiledCurrent) << "Cancel compiles nothing";
  EXPECT_TRUE(SolutionValid);
  EXPECT_EQ(UnitSettings.AngleRadians, 0);
  EXPECT_TRUE(RecordedMacroLines().empty());
  EXPECT_FALSE(DialogShowing);

  answer = mrOK;
  frame.exists.insert(cwFormatted);
  main.UnitSystem1Click();
  EXPECT_TRUE(CompileOnlyMode);
  EXPECT_EQ(ActiveChildWindow, cwNone);
  EXPECT_EQ(frame.closed.back(), cwFormatted);
  ASSERT_NE(Variable("x"), nullptr) << "compiled again";
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"UNITS C kPa MASS RAD J "});
  main.Solve1Click();
  EXPECT_NEAR(static_cast<double>(Variable("x")->Value), 0.8939966636, 1e-9) << "sin of 90 radians";

  RecordedMacroLines().clear();
  main.StopCriteria1Click();
  main.Preferences1Click();
  EXPECT_EQ(RecordedMacroLines(),
            std::vector<std::string>{"StopCrit  It=250  Time=3600  Res= 1.0E-0006  Var= 1.0E-0009"});
  EXPECT_EQ(pages, (std::vector<int32_t>{ppUnitSystem, ppUnitSystem, ppStopCrit, ppOptions}));
}

TEST_F(PreferencesDialogTest, TheToolBarAndRecentFilesFollowThePreferences) {
  static int shownBar = -1;
  PreferencesDialogLinks.setSpeedbarVisible = [](bool on) { shownBar = on; };
  PreferencesDialogLinks.showModal = [](TPreferencesDlg& d) {
    d.FormActivate();
    d.SpeedbarCB.Checked = false;
    d.FileListBox.Checked = false;
    return d.OKBtnClick();
  };
  RecentFiles = {"/models/a.kuv"};
  main.FixFileNameList();
  const size_t withRecent = FindMenuItem(main.Menu, "File1")->Items.size();
  main.Preferences1Click();
  EXPECT_EQ(shownBar, 0);
  EXPECT_EQ(Preferences.SpeedbarHidden, 1);
  EXPECT_EQ(Preferences.RecentFileCount, 0);
  EXPECT_LT(FindMenuItem(main.Menu, "File1")->Items.size(), withRecent);
}

TEST_F(PreferencesDialogTest, BrowseReplacesTheFolderChosen) {
  Open(ppDirectories);
  platform().chosenFolders = {"/chosen/one"};
  dialog.UserlibDirEdit.Text = "/old";
  dialog.Browse2Click();
  dialog.Browse3Click();  // cancelled: the text stays
  EXPECT_EQ(dialog.UserlibDirEdit.Text, "/chosen/one");
  EXPECT_EQ(platform().folderTitles,
            (std::vector<std::string>{"Select User Library Folder", "Select Macro File Folder"}));
  dialog.OKBtnClick(false);
  EXPECT_EQ(PreferenceFolders[1], "/chosen/one");
}

}  // namespace
}  // namespace ombrel
