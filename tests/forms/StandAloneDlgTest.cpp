// The Distributable Program Setup dialog and its notice offscreen, and a
// distributable program's run time in the started program: its models in the
// File menu, its Help items, its help file and its menus.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/MessageNumbers.h"
#include "core/PreferencesFile.h"
#include "core/PropertyCatalog.h"
#include "evaluator/HelpWindow.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "shell/StandAlone.h"
#include "files/forms/StandAloneDlg.h"
#include "files/forms/StdAloneMsgDlg.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// With OMBREL_SHOTS set, the window as it is drawn goes to that folder.
void Shot(QWidget& window, const char* name) {
  if (const char* dir = std::getenv("OMBREL_SHOTS")) {
    // Pending layout and show events run first, so the picture has the settled window.
    QApplication::processEvents();
    window.grab().save(QString(dir) + "/" + name + ".png");
  }
}

// Builds one queued answer for the headless file dialogs. A test pushes it before the click or
// call that opens a dialog.
THeadlessFileDialogs::TAnswer Chosen(const std::string& file) {
  THeadlessFileDialogs::TAnswer answer;
  answer.FileName = file;
  return answer;
}

// The distributable's run-time state lives in globals, so the fixture puts them back after each
// test; otherwise the next one would start in distributable mode or find old models and answers.
class StandAloneDlgTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    DistributableMode = false;
    DistributableModelNumber = 1;
    DistributableProgramPath.clear();
    StdAloneInfo = TStdAloneInfoRec();
    RecentFiles.clear();
    HeadlessFileDialogs().answers.clear();
    testing::WindowTest::TearDown();
  }
  // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of its statement,
  // so the file is complete when the path is returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// Browse works on the field that last took the focus, so each step here moves the focus, lets the
// events run and then clicks.
TEST_F(StandAloneDlgTest, BrowsingAFileFieldFillsItsRow) {
  TStandAloneDlg dlg;
  dlg.FormActivate(folder / "pump.v2.kuv");
  // The two names are cut differently: from "pump.v2.kuv" the program name keeps what precedes the
  // first dot, "pump", while the menu name loses just the last extension and stays "pump.v2".
  EXPECT_EQ(dlg.EXEName->text().toStdString(), folder / "pump.EXE");
  EXPECT_EQ(dlg.MN[0]->text(), "pump.v2");
  dlg.show();
  // Focus changes reach the fields only in an active window, and Browse depends on them.
  QApplication::setActiveWindow(&dlg);
  Shot(dlg, "standalone-setup");
  // Page 7 holds the seventh model, whose fields have index 6 because the arrays count from 0.
  dlg.TabSet->setCurrentIndex(7);
  EXPECT_EQ(dlg.Notebook->currentIndex(), 7);
  EXPECT_FALSE(dlg.Browse->isEnabled());
  dlg.FN[6]->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(dlg.Browse->isEnabled());
  HeadlessFileDialogs().answers.push_back(Chosen("/models/Boiler.KUV"));
  QTest::mouseClick(dlg.Browse, Qt::LeftButton);
  EXPECT_EQ(dlg.FN[6]->text(), "/models/Boiler.KUV");
  EXPECT_EQ(dlg.MN[6]->text(), "Boiler");
  Shot(dlg, "standalone-model7");
  ASSERT_FALSE(HeadlessFileDialogs().shown.empty());
  EXPECT_EQ(HeadlessFileDialogs().shown.back().Filter, "KUV files (.KUV)|*.KUV");
  // A help field takes the "../" form; any other control drops the target.
  dlg.FH[6]->setFocus();
  QApplication::processEvents();
  HeadlessFileDialogs().answers.push_back(Chosen("/srv/Tool/help.txt"));
  QTest::mouseClick(dlg.Browse, Qt::LeftButton);
  // The root and first folder, "/srv", are replaced by "..", so "/srv/Tool/help.txt" becomes
  // "../Tool/help.txt".
  EXPECT_EQ(dlg.FH[6]->text(), "../Tool/help.txt");
  dlg.MN[6]->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(dlg.Browse->isEnabled());
}

TEST_F(StandAloneDlgTest, MaximizeGovernsTheFitBox) {
  TStandAloneDlg dlg;
  EXPECT_EQ(dlg.CB[0][soFitDiagramToScreen]->objectName(), "CB19");
  EXPECT_FALSE(dlg.CB[0][soFitDiagramToScreen]->isEnabled());
  EXPECT_TRUE(dlg.CB[2][soEquationsVisible]->isChecked());
  EXPECT_FALSE(dlg.CB[2][soDiagramForemost]->isChecked());
  dlg.CB[2][soMaximize]->setChecked(true);
  ASSERT_TRUE(dlg.CB[2][soFitDiagramToScreen]->isEnabled());
  dlg.CB[2][soFitDiagramToScreen]->setChecked(true);
  // Clearing Maximize must also clear the Fit box, not just disable it, or a hidden choice would
  // stay in the row.
  dlg.CB[2][soMaximize]->setChecked(false);
  EXPECT_FALSE(dlg.CB[2][soFitDiagramToScreen]->isEnabled());
  EXPECT_FALSE(dlg.CB[2][soFitDiagramToScreen]->isChecked());
  // A change of the message checks its box.
  dlg.ShowMessage->setChecked(false);
  // The box was cleared just before, so finding it checked afterwards can only come from the text
  // change.
  dlg.StartupMessage->setPlainText("Welcome");
  EXPECT_TRUE(dlg.ShowMessage->isChecked());
}

// OK works in a fixed order: the extension is checked, then the notice is run, and the program is
// written last. The three clicks stop at the first step, at the second, and not at all.
TEST_F(StandAloneDlgTest, OkRefusesAWrongExtensionAndACancelledNotice) {
  const std::string model = Write("m.KUV", "model");
  TStandAloneDlg dlg;
  dlg.FormActivate(model);
  dlg.ProgramFile = Write("program", std::string(300, 'P'));
  int notices = 0;
  // Takes the place of the modal notice; returning false acts as its Cancel and the counter shows
  // whether it was reached.
  dlg.RunNotice = [&notices] {
    ++notices;
    return false;
  };
  dlg.EXEName->setText(QString::fromStdString(folder / "prog.txt"));
  dlg.OKBtnClick();
  EXPECT_EQ(ErrorNumber, kMsgDistributableExtension);
  // Still 0: "prog.txt" is refused before the notice is run.
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(dlg.result(), 0);
  dlg.EXEName->setText(QString::fromStdString(folder / "prog"));
  dlg.OKBtnClick();
  EXPECT_EQ(notices, 1);
  // A name without an extension gets ".EXE", and the field shows it even though the notice was
  // then cancelled.
  EXPECT_EQ(dlg.EXEName->text().toStdString(), folder / "prog.EXE");
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(std::filesystem::exists(folder / "prog.EXE"));
  dlg.RunNotice = [] { return true; };
  dlg.OKBtnClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(std::filesystem::exists(folder / "prog.EXE"));
}

TEST_F(StandAloneDlgTest, SetupFileRoundTripAndOlderOptions) {
  TStandAloneDlg dlg;
  dlg.EXEName->setText("/home/u/Tool.EXE");
  dlg.FN[3]->setText("/home/u/a.KUV");
  dlg.FH[3]->setText("C:\\Help\\a.hlp");
  // The backslashes and, in the next field, the leading blanks check that text is saved and loaded
  // unchanged.
  dlg.MN[3]->setText("  A model");
  // Maximize is set before the Fit box because its changes govern that box.
  dlg.CB[3][soMaximize]->setChecked(true);
  dlg.CB[3][soFitDiagramToScreen]->setChecked(true);
  dlg.CB[3][soReportWindow]->setChecked(true);
  const std::string path = folder / "t.MDI";
  HeadlessFileDialogs().answers.push_back(Chosen(path));
  dlg.SaveMDIFileClick();
  ASSERT_TRUE(std::filesystem::exists(path));

  TStandAloneDlg back;
  HeadlessFileDialogs().answers.push_back(Chosen(path));
  back.OpenVarInfoFileClick();
  EXPECT_EQ(back.EXEName->text(), "/home/u/Tool.EXE");
  EXPECT_EQ(back.FN[3]->text(), "/home/u/a.KUV");
  EXPECT_EQ(back.FH[3]->text(), "C:\\Help\\a.hlp");
  EXPECT_EQ(back.MN[3]->text(), "  A model");
  EXPECT_TRUE(back.CB[3][soFitDiagramToScreen]->isChecked());
  EXPECT_TRUE(back.CB[3][soReportWindow]->isChecked());
  // Row 4 was never filled, so the loaded row 3 must not spill into its neighbour.
  EXPECT_TRUE(back.FN[4]->text().isEmpty());

  // A version-2 record gives option 8 but never option 9.
  TStdAloneInfoRec old;
  old.Version = 2;
  // Slots count from 1 and the dialog's rows from 0, so slot 1 lands in Rows[0].
  old.Slot(1)->FileName = "x.KUV";
  old.Slot(1)->Options[soFitDiagramToScreen] = 1;
  old.Slot(1)->Options[soReportWindow] = 1;
  back.State.LoadSetupRecord("x.EXE", old);
  EXPECT_TRUE(back.State.Rows[0].CB[soFitDiagramToScreen]);
  EXPECT_FALSE(back.State.Rows[0].CB[soReportWindow]);
  // The option bytes in the record are still 1; only the version changes. Version 1 therefore has
  // to ignore the fit option that version 2 accepted a moment ago.
  old.Version = 1;
  back.State.LoadSetupRecord("x.EXE", old);
  EXPECT_FALSE(back.State.Rows[0].CB[soFitDiagramToScreen]);
}

TEST_F(StandAloneDlgTest, NoticeListsTheOutsideFilesInOrder) {
  Start();
  // Only the files made here: the started program's own routines stand aside.
  auto functions = std::move(ExternalFunctions);
  auto procedures = std::move(ExternalProcedures);
  auto lookups = std::move(LookupFileList);
  // Copied, not moved: the fluids without a user file stay in the table during the test, and the
  // copy restores the rest afterwards.
  const std::vector<TFluidRec> fluids = FluidTable;
  // Moving from a container leaves its content unspecified, so each is cleared before the test
  // adds its own records.
  ExternalFunctions.clear();
  ExternalProcedures.clear();
  LookupFileList.clear();
  std::erase_if(FluidTable, [](const TFluidRec& f) { return f.UserFile.has_value(); });
  auto routine = std::make_unique<TFuncProcRec>();
  routine->IsLibrary = 1;
  routine->LibraryPath = "/lib/a.LIB";
  // A second routine from the same library: the notice must name "/lib/a.LIB" once.
  auto twin = std::make_unique<TFuncProcRec>();
  twin->IsLibrary = 1;
  twin->LibraryPath = "/lib/a.LIB";
  auto saved1 = std::move(FuncProcs[1]);
  auto saved2 = std::move(FuncProcs[2]);
  FuncProcs[1] = std::move(routine);
  FuncProcs[2] = std::move(twin);
  auto function = std::make_unique<TExternalFunctionRec>();
  function->DLLPath = "/lib/f.dlf";
  ExternalFunctions.push_back(std::move(function));
  auto procedure = std::make_unique<TExternalProcedureRec>();
  procedure->DLLPath = "/lib/p.dlp";
  // A non-null handle that belongs to no real library. It is set back to null before the record is
  // destroyed, so nothing can use it as a loaded module.
  procedure->Module = reinterpret_cast<TLibraryHandle>(1);
  ExternalProcedures.push_back(std::move(procedure));
  auto lookup = std::make_unique<TLookupFileRec>();
  lookup->Path = "/data/t.lkt";
  lookup->Loaded = 1;
  LookupFileList.push_back(std::move(lookup));
  TFluidRec fluid;
  fluid.Name = "MYGAS";
  fluid.UserFile = "/data/mygas.idg";
  FluidTable.push_back(fluid);

  // The list is filled on construction, so all the records above must be in place by now.
  TStdAloneMsgDlg notice;
  QStringList listed;
  // The texts are copied out, which lets the globals be restored before the comparison at the end.
  for (int i = 0; i < notice.FileList->count(); ++i) listed << notice.FileList->item(i)->text();
  EXPECT_EQ(notice.windowTitle(), "Notice!");
  notice.show();
  Shot(notice, "standalone-notice");
  FuncProcs[1] = std::move(saved1);
  FuncProcs[2] = std::move(saved2);
  ExternalProcedures.back()->Module = nullptr;
  ExternalFunctions = std::move(functions);
  ExternalProcedures = std::move(procedures);
  LookupFileList = std::move(lookups);
  FluidTable = fluids;
  // Six records give five lines, grouped as library routines, external functions, external
  // procedures, lookup files and fluids.
  EXPECT_EQ(listed, (QStringList{"/lib/a.LIB", "/lib/f.dlf", "/lib/p.dlp", "/data/t.lkt", "/data/mygas.idg"}));
}

TEST_F(StandAloneDlgTest, HelpItemsFollowTheOpenModel) {
  std::vector<TMenuItemRec> tree = MainMenuTree();
  // A reference into `tree`, so the tree has to stay alive and unchanged around it.
  std::vector<TMenuItemRec>& help = FindMenuItem(tree, "Help1")->Items;
  DistributableMode = true;
  StdAloneInfo.ShowMessage = 1;
  StdAloneInfo.Slot(1)->HelpFile = "../Tool/help.txt";
  // The caption uses only what follows the backslash: "Pumps\Boiler" gives "Help for Boiler".
  StdAloneInfo.Slot(1)->MenuText = "Pumps\\Boiler";
  DistributableModelNumber = 1;
  AddStdAloneHelpItems(help);
  // Six standing items, then one for the help file and one for the startup message.
  ASSERT_EQ(help.size(), 8u);
  EXPECT_EQ(help[5].Name, "AboutKUV1");
  EXPECT_EQ(help[6].Caption, "Help for Boiler");
  EXPECT_EQ(help[7].Caption, "View startup message");
  // Model 2 has neither: the items go.
  DistributableModelNumber = 2;
  StdAloneInfo.ShowMessage = 0;
  // The second call runs on the same list and must take out the items added by the first, going
  // from 8 back to 6.
  AddStdAloneHelpItems(help);
  EXPECT_EQ(help.size(), 6u);

  // The help file: its full path named when it is missing, else shown.
  testing::TempFolder root;
  const std::string tool = root / "Apps/Tool";
  std::filesystem::create_directories(tool);
  DistributableProgramPath = tool + "/prog.EXE";
  DistributableModelNumber = 1;
  // ".." stands for the root and the first folder of the program's folder.
  const std::string rootPath = root.path();
  // With a root such as "/tmp/abc", the search from position 1 finds the slash before "abc", and
  // the setting becomes "../abc/Apps/Tool/help.txt". Resolving it takes "/tmp" back from
  // DistributableProgramPath.
  StdAloneInfo.Slot(1)->HelpFile = ".." + rootPath.substr(rootPath.find('/', 1)) + "/Apps/Tool/help.txt";
  EXPECT_EQ(StdAloneHelpPath(), tool + "/help.txt");
  // The file does not exist yet, so this call must report the full path; the second call, after
  // the file is written, must open it.
  OpenStdAloneHelpFile();
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "File " + tool + "/help.txt was not found.");
  std::ofstream(tool + "/help.txt") << "Help text";
  std::string opened;
  HelpWindowLinks.show = [&opened](const THelpWindow& w) { opened = w.HelpFileName; };
  OpenStdAloneHelpFile();
  // The hook holds a reference to the local `opened`, so it is removed before that goes out of
  // scope.
  HelpWindowLinks.show = nullptr;
  EXPECT_EQ(opened, tool + "/help.txt");
}

// The started program running a distributable of two models made from their files.
TEST_F(StandAloneDlgTest, DistributableOpensItsChosenModelAndSwitches) {
  Start();
  EquationsEditor().SetText("x = 2*3");
  ASSERT_TRUE(SaveModelFile(folder / "one.KUV", false, false, false));
  EquationsEditor().SetText("y = g# * 2");
  ASSERT_TRUE(SaveModelFile(folder / "two.KUV", false, false, false));
  TStdAloneRequest request;
  request.ProgramName = folder / "Tool.EXE";
  request.Rows[0].FileName = folder / "one.KUV";
  request.Rows[0].MenuText = "One";
  request.Rows[0].Options = {1, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  request.Rows[1].FileName = folder / "two.KUV";
  request.Rows[1].MenuText = "Two";
  // The rows differ in entries 5 and 6. Entry 5 leaves the Tables menu enabled and entry 6 the
  // Plots menu, so the checks below can tell which model's options are in force.
  request.Rows[1].Options = {1, 1, 1, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_TRUE(MakeStdAloneProgram(request, Write("program", std::string(500, 'P'))));

  DistributableMode = true;
  // Has to succeed before the startup call, which opens a model of the program named here.
  ASSERT_TRUE(StdAloneFormCreate(*main, request.ProgramName));
  std::string title;
  StdAloneLinks.setApplicationTitle = [&title](const std::string& t) { title = t; };
  // The argument "/2" asks for the second model; without one the first opens.
  RunStdAloneStartup(*main, {"/2"}, false);
  StdAloneLinks.setApplicationTitle = nullptr;
  EXPECT_EQ(title, "Tool");
  QApplication::processEvents();
  // A second pass runs anything that the first one queued.
  QApplication::processEvents();
  EXPECT_EQ(DistributableModelNumber, 2);
  EXPECT_EQ(EquationsEditor().Text(), "y = g# * 2");
  // The name comes without a folder, unlike the path the model was saved under.
  EXPECT_EQ(ModelFileName, "two.KUV");
  EXPECT_TRUE(CompiledCurrent);
  const TMenuItemRec* tables = FindMenuItem(main->Menu, "Tables1");
  const TMenuItemRec* plots = FindMenuItem(main->Menu, "Plots1");
  const TMenuItemRec* options = FindMenuItem(main->Menu, "Options1");
  EXPECT_FALSE(tables->Enabled);
  EXPECT_TRUE(plots->Enabled);
  EXPECT_FALSE(options->Enabled);
  // Opening the File menu brings its items up to date, so their states are read after this click.
  main->MenuClick("File1", TakeMenuSnapshot());
  for (const char* name : {"Open1", "New1", "Merge1", "Save1", "SaveAs1"})
    EXPECT_FALSE(FindMenuItem(main->Menu, name)->Enabled) << name;
  // The File menu lists the models, item k opening model k.
  const std::vector<TMenuItemRec>& file = FindMenuItem(main->Menu, "File1")->Items;
  // Three items follow the fixed ones; the two models are the last two, at offsets 1 and 2.
  ASSERT_EQ(file.size(), kFixedFileItems + 3);
  EXPECT_EQ(file[kFixedFileItems + 1].Caption, "1. one.KUV");
  EXPECT_EQ(file[kFixedFileItems + 2].Caption, "2. two.KUV");
  // The item's tag selects the model. The menus are looked up again after the switch instead of
  // through the earlier pointers, and their states are now reversed: Tables enabled, Plots not.
  main->OpenFileItem(file[kFixedFileItems + 1].Tag);
  EXPECT_EQ(DistributableModelNumber, 1);
  EXPECT_EQ(EquationsEditor().Text(), "x = 2*3");
  EXPECT_TRUE(FindMenuItem(main->Menu, "Tables1")->Enabled);
  EXPECT_FALSE(FindMenuItem(main->Menu, "Plots1")->Enabled);
}

// The model goes in as plain text and has to come out the same, line ending included, without a
// message at startup.
TEST_F(StandAloneDlgTest, ProgramMadeFromAnOpenTextModelReadsItAsText) {
  Start();
  const std::string text = Write("fmt.txt", "a = 3 + 4\r\n");
  main->ReadaFile(text);
  ASSERT_EQ(ModelFileName, text);
  TStandAloneDlg dlg;
  dlg.FormActivate(ModelFileName);
  ASSERT_EQ(dlg.FN[0]->text().toStdString(), text) << "File 1 holds the open model";
  dlg.ProgramFile = Write("program", std::string(500, 'P'));
  dlg.RunNotice = [] { return true; };
  dlg.EXEName->setText(QString::fromStdString(folder / "Tool.EXE"));
  dlg.OKBtnClick();
  ASSERT_EQ(dlg.result(), QDialog::Accepted);

  // Messages from the earlier steps are dropped, so the check for none concerns the startup alone.
  platform().shown.clear();
  DistributableMode = true;
  ASSERT_TRUE(StdAloneFormCreate(*main, folder / "Tool.EXE"));
  RunStdAloneStartup(*main, {}, false);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(shown().empty()) << shown().front().text;
  EXPECT_EQ(DistributableModelNumber, 1);
  EXPECT_EQ(EquationsEditor().Text(), "a = 3 + 4\r\n");
  // Before the program was made this held the full path; the model opened from the program has
  // just its file name.
  EXPECT_EQ(ModelFileName, "fmt.txt");
  EXPECT_TRUE(CompiledCurrent);
}

}  // namespace
}  // namespace ombrel
