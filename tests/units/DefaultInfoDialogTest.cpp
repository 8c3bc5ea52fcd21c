// The Default Variable Information dialog, headless.
#include <fstream>
#include <iterator>

#include "core/ProgramState.h"
#include "platform/FileDialogs.h"
#include "units/DefaultInfoDialog.h"
#include "units/VarInfoFixture.h"

namespace ombrel::testing {
namespace {

class DefaultInfoDialogTest : public VarInfoTest {
 protected:
  void SetUp() override {
    VarInfoTest::SetUp();
    for (TDefaultVarInfoRec& d : DefaultVarInfoTable) {
      d.Guess = 1;
      d.Lower = -InfinityValue;
      d.Upper = InfinityValue;
      d.DisplayFormat = {fkAutomatic, 3};
      d.Units.clear();
    }
    InstallFileDialogs(&files_);
    ModelSaved = true;
  }
  void TearDown() override {
    InstallFileDialogs(nullptr);
    DefaultVarInfoTable = {};
    VarInfoTest::TearDown();
  }
  TDVarInfoDlg Open() {
    TDVarInfoDlg d;
    d.FormCreate();
    d.FormActivate();
    return d;
  }
  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  THeadlessFileDialogs files_;
};

TEST_F(DefaultInfoDialogTest, MacroLinesHoldOnlyWhatChanged) {
  MacroRecording = true;
  TDVarInfoDlg d = Open();
  d.GridSetEditText('T' - 'A', TDVarInfoDlg::dcUpper, "1000");
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0], "DEFVARINFO T  UPPER=1000");

  RecordedMacroLines().clear();
  TDVarInfoDlg h = Open();
  h.Row = 'H' - 'A';
  h.SetDigits(5);
  h.SetStyle(2);
  h.Row = 'U' - 'A';
  h.SetStyle(1);
  h.GridSetEditText(h.Row, TDVarInfoDlg::dcUnits, "kPa");
  h.GridSetEditText(h.Row, TDVarInfoDlg::dcGuess, "2.5");
  h.GridSetEditText(h.Row, TDVarInfoDlg::dcLower, "0");
  ASSERT_EQ(h.OKBtnClick(), mrOK);
  const std::vector<std::string> expected = {"DEFVARINFO H   DISPLAY=H0",
                                             "DEFVARINFO U  GUESS=2.5  LOWER=0   DISPLAY=F3  UNITS='kPa'"};
  EXPECT_EQ(RecordedMacroLines(), expected);
}

TEST_F(DefaultInfoDialogTest, OKChangesOnlyChangedFieldsOfTheCurrentUnit) {
  const int32_t t = AddVar(*main(), "T", 300);
  const int32_t p = AddVar(*main(), "p", 5);
  const int32_t at = AddVar(*main(), "@T", 7);
  main()->Var(t).Units = "K";
  TProgramUnitRec& module = AddUnit("M");
  const int32_t inModule = AddVar(module, "T", 400);
  TDVarInfoDlg d = Open();
  d.GridSetEditText('T' - 'A', TDVarInfoDlg::dcGuess, "350");
  d.GridSetEditText('P' - 'A', TDVarInfoDlg::dcUnits, "kPa");
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(main()->Var(t).Guess, 350);
  EXPECT_EQ(main()->Var(t).Units, "K");  // its letter's units did not change
  EXPECT_EQ(main()->Var(p).Guess, 5);    // nor p's guess
  EXPECT_EQ(main()->Var(p).Units, "kPa");
  EXPECT_EQ(main()->Var(at).Guess, 7);
  EXPECT_EQ(module.Var(inModule).Guess, 400);
  EXPECT_FALSE(ModelSaved);
}

TEST_F(DefaultInfoDialogTest, ABadCellHoldsOKAndStore) {
  TDVarInfoDlg d = Open();
  d.GridSetEditText(2, TDVarInfoDlg::dcLower, "1+");
  EXPECT_EQ(d.BadCellRow, 2);
  d.Row = 0;
  d.Col = 1;
  EXPECT_EQ(d.OKBtnClick(), mrNone);
  EXPECT_EQ(d.Row, 2);
  EXPECT_EQ(d.Col, TDVarInfoDlg::dcLower);
  EXPECT_EQ(d.StoreClick(), mrNone);
  EXPECT_TRUE(files_.shown.empty());
  int32_t menu = 0;
  EXPECT_FALSE(d.GridMouseDown(5, TDVarInfoDlg::dcStyle, menu));
  d.GridSetEditText(2, TDVarInfoDlg::dcLower, "");  // empty stays bad
  EXPECT_EQ(d.BadCellRow, 2);
  d.GridSetEditText(2, TDVarInfoDlg::dcLower, "-5");
  EXPECT_EQ(d.BadCellCol, -1);
  EXPECT_TRUE(d.GridMouseDown(5, TDVarInfoDlg::dcDigits, menu));
  EXPECT_EQ(menu, 0) << "no digit menu for the automatic format";
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(DefaultVarInfoTable[2].Lower, -5);
}

TEST_F(DefaultInfoDialogTest, StoreWritesTheFileAndLoadThenCancelRestores) {
  TempFolder folder;
  const std::string path = folder / "my.dvi";
  TDVarInfoDlg d = Open();
  d.GridSetEditText(0, TDVarInfoDlg::dcGuess, "42");
  files_.answers.push_back({true, path});
  ASSERT_EQ(d.StoreClick(), mrOK);
  const std::vector<uint8_t> bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 1675u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "\x05" "DVI_1");
  EXPECT_EQ(DviFileName, path);

  // Load, then Cancel: the table as it was when the dialog opened.
  DefaultVarInfoTable[0].Guess = 7;
  TDVarInfoDlg l = Open();
  files_.answers.push_back({true, path});
  l.LoadBTNClick();
  EXPECT_EQ(DefaultVarInfoTable[0].Guess, 42);
  EXPECT_EQ(l.CellText(0, TDVarInfoDlg::dcGuess), "42");
  l.CancelBtnClick();
  EXPECT_EQ(DefaultVarInfoTable[0].Guess, 7);
}

TEST_F(DefaultInfoDialogTest, AShortFileIsReportedAndChangesNothing) {
  TempFolder folder;
  const std::string path = folder / "short.dvi";
  std::vector<uint8_t> bytes = DviFileBytes(DefaultVarInfoTable);
  bytes[11] ^= 0xFF;  // the guess of A, had it been read
  bytes.resize(1674);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1674);
  const TDefaultVarInfoTable before = DefaultVarInfoTable;
  TDVarInfoDlg d = Open();
  files_.answers.push_back({true, path});
  d.LoadBTNClick();
  EXPECT_EQ(DefaultVarInfoTable[0].Guess, before[0].Guess);
  EXPECT_EQ(shown().size(), 1u) << "the short read is reported";
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(DefaultInfoDialogTest, TheMainWindowShortcutsWaitWhileItIsOpen) {
  bool during = false;
  DefaultInfoLinks.run = [&during](TDVarInfoDlg&) {
    during = DialogShowing;
    return mrCancel;
  };
  DefaultInfoCommand();
  EXPECT_TRUE(during);
  EXPECT_FALSE(DialogShowing);
  DefaultInfoLinks = {};
}

}  // namespace
}  // namespace ombrel::testing
