// Loading a library with a model open, the Function Information dialog's
// external routines, and its Auto Load by the marks of LibraryManager.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compiler/ExternalRoutineLoading.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FuncProcs.h"
#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "evaluator/FunctionInfo.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "platform/FileDialogs.h"
#include "shell/LibraryCommands.h"
#include "shell/MainWindow.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

// Each test runs on a started engine with a temporary folder as the default folder. The current
// folder is a separate "work" folder inside it, so a load that changes the current folder and does
// not return is noticed. TearDown goes back to the starting folder before the temporary one is
// destroyed with the fixture, and resets the globals the tests change.
class LibraryCommandsTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    // Saved before the assertion below, because TearDown still runs when SetUp stops early and
    // needs a folder to go back to.
    start_ = fs::current_path();
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    ResetLibraryLoading();
    DefaultFolder = folder.path();
    fs::create_directories(folder / "USERLIB");
    fs::create_directories(folder / "work");
    fs::current_path(folder / "work");
    BatchMode = true;
    InstallFunctionInfoLinks();
    // Set after the standard links are installed so that it replaces their entry. It answers OK at
    // once, and the list file a test writes beforehand plays the part of the user's choices.
    FunctionInfoLinks.chooseAutoLoad = [] { return true; };
  }
  void TearDown() override {
    FunctionInfoLinks = {};
    ResetLibraryLoading();
    BatchMode = false;
    ArgumentSeparator = ',';
    MemoryEditor().SetText("");
    fs::current_path(start_);
    StartedEngineTest::TearDown();
  }
  // Returns the full path for use in load calls. Binary mode keeps the "\r\n" line ends exactly as
  // the test spells them on every platform.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Manager(const std::string& lines) { Write("USERLIB/LibraryManager.txt", lines); }
  // Slots count from 1 up to and including FuncProcCount. A slot that yields null is skipped, so
  // the result lists only routines that exist, in table order.
  static std::vector<std::string> RoutineNames() {
    std::vector<std::string> names;
    for (int32_t k = 1; k <= FuncProcCount; ++k)
      if (const TFuncProcRec* f = FuncProcAt(k)) names.push_back(f->Name);
    return names;
  }
  // Gives the index of the first node with exactly this text, or -1 when there is none. The index
  // is also what child nodes store as their parent, so it can be compared with Parent directly.
  static int32_t NodeNamed(const TFuncInfoDlg& d, const std::string& text) {
    for (size_t i = 0; i < d.Outline1.size(); ++i)
      if (d.Outline1[i].Text == text) return static_cast<int32_t>(i);
    return -1;
  }
  static std::string Lib(const std::string& name) { return testing::BuildFile("tests/externals/" + name); }

  testing::TempFolder folder;
  TKUV_D main;
  fs::path start_;
};

TEST_F(LibraryCommandsTest, ALibraryReadLeavesTheEquationsAsTheyWere) {
  const std::string library = Write("USERLIB/SHAPES.LIB",
                                    "FUNCTION Zeta(x)\r\n  Zeta = 3*x\r\nEND\r\n"
                                    "FUNCTION Alpha(x)\r\n  Alpha = x + 1\r\nEND\r\n"
                                    "FUNCTION Mid(x)\r\n  Mid = x/2\r\nEND\r\n");
  const std::string text = "x = 1\r\ny = 2*x\r\n";
  // Each case pairs a file with the saved mark the model had before. Missing files are included
  // because a failed read must put the editor back just as a good one does, and both values of the
  // mark are tried on the good library so that neither a forced true nor a forced false could
  // pass.
  struct TCase {
    std::string path;
    bool saved;
    std::vector<std::string> routines;
  } cases[] = {
      {folder / "USERLIB/GONE.LIB", true, {}},
      {folder / "USERLIB/GONE.DLF", false, {}},
      {library, false, {"Alpha", "Mid", "Zeta"}},
      {library, true, {"Alpha", "Mid", "Zeta"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    // Forgets what the previous case loaded; without it the second load of the same library would
    // start with its three routines already present.
    ResetLibraryLoading();
    MemoryEditor().SetText(text);
    MemoryEditor().SetSelection(7, 3);
    ModelSaved = c.saved;
    main.LoadOneLibraryFile(c.path);
    // A missing file can leave an error standing, which would carry over into the next case.
    ClearError();
    EXPECT_EQ(MemoryEditor().Text(), text);
    EXPECT_EQ(MemoryEditor().SelStart(), 7);
    EXPECT_EQ(MemoryEditor().SelLength(), 3);
    EXPECT_EQ(ModelSaved, c.saved);
    EXPECT_EQ(fs::current_path(), fs::path(folder / "work"));
    EXPECT_FALSE(LoadingLibrary);
    // The library defines Zeta, Alpha and Mid in that order, so the expected list also shows that
    // the routines are sorted by name after a load.
    EXPECT_EQ(RoutineNames(), c.routines);
  }
}

TEST_F(LibraryCommandsTest, ExternalRoutinesShowTheExampleTheyGive) {
  // A first dialog is opened while no library is loaded, to see the empty state before the three
  // libraries come in.
  TFuncInfoDlg none;
  none.FormCreate();
  none.FormActivate();
  EXPECT_FALSE(none.ExternalfunctionsEnabled);
  none.ExternalfunctionsClick();
  EXPECT_EQ(none.Example, "There are no external library routines");
  for (const char* name : {"MyFunc.dlf", "Routines.dll", "Thrower.dlf"}) LoadOneLibraryFile(Lib(name));
  ASSERT_EQ(ErrorNumber, 0);
  TFuncInfoDlg d;
  d.FormCreate();
  d.FormActivate();
  EXPECT_TRUE(d.ExternalfunctionsEnabled);
  d.ExternalfunctionsClick();
  EXPECT_TRUE(d.TreeVisible && d.AutoLoadVisible);
  EXPECT_EQ(d.Example, " ") << "the first node, a library of name lists";
  const int32_t dll = NodeNamed(d, "ROUTINES.DLL");
  ASSERT_GE(dll, 0);
  // A parent of -1 marks a node at the top level of the outline.
  EXPECT_EQ(d.Outline1[static_cast<size_t>(dll)].Parent, -1);
  // The routines of a name-listed library stand under it, functions and procedures in name order.
  std::vector<std::string> children;
  // Children are collected in outline order, so the comparison below checks their sorting as well
  // as their names.
  for (const TFuncInfoDlg::TNode& n : d.Outline1)
    if (n.Parent == dll) children.push_back(n.Text);
  EXPECT_EQ(children, (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "ALPHA", "BETA", "FSPLIT", "SPLIT"}));
  const int32_t myfunc = NodeNamed(d, "MYFUNC");
  ASSERT_GE(myfunc, 0);
  EXPECT_EQ(d.Outline1[static_cast<size_t>(myfunc)].Parent, -1);

  d.Outline1Click(myfunc);
  EXPECT_EQ(d.Example, "Y = MYFUNC(X, Y)");
  EXPECT_TRUE(d.HelpEnabled);
  EXPECT_FALSE(d.ViewEnabled);
  ArgumentSeparator = ';';
  // Builds the example again for the node already selected, so a changed separator shows without
  // another click.
  d.SetExample();
  EXPECT_EQ(d.Example, "Y = MYFUNC(X; Y)");
  ArgumentSeparator = ',';
  // Back to the comma before going on, because the later checks expect the example with "X, Y".
  d.SetExample();
  // A routine that leaves the text as it came has no example.
  d.Outline1Click(NodeNamed(d, "ALPHA"));
  EXPECT_EQ(d.Example, "no example available");
  d.Outline1Click(dll);
  EXPECT_EQ(d.Example, " ");
  EXPECT_FALSE(d.HelpEnabled);
  // An exception inside the routine: 662 and 663 in an error box, the example kept.
  d.Outline1Click(myfunc);
  const size_t boxes = shown().size();
  d.Outline1Click(NodeNamed(d, "THROWER"));
  ASSERT_EQ(shown().size(), boxes + 1);
  EXPECT_EQ(shown().back().text,
            "An unresolvable error was encountered while trying to access THROWER.  The calling parameters for .DLF "
            "and .DLP dynamic link library files were changed in version 6.210.  The on-line help provides details.");
  EXPECT_EQ(d.Example, "Y = MYFUNC(X, Y)");
  // The mode and its node come back at the next opening.
  d.FormActivate();
  EXPECT_EQ(d.Mode, 4);
  EXPECT_EQ(d.Example, "Y = MYFUNC(X, Y)");
}

TEST_F(LibraryCommandsTest, AutoLoadFollowsTheMarksOfTheList) {
  const std::string library = Write("USERLIB/SHAPES.LIB", "FUNCTION Area(w,h)\r\n  Area = w*h\r\nEND\r\n");
  const std::string dlf = Lib("MyFunc.dlf");
  LoadOneLibraryFile(library);
  LoadOneLibraryFile(dlf);
  ASSERT_EQ(ErrorNumber, 0);
  ASSERT_EQ(ExternalFunctions.size(), 1u);
  ASSERT_EQ(RoutineNames(), std::vector<std::string>{"Area"});
  TFuncInfoDlg d;
  d.FormCreate();
  d.FormActivate();
  d.UserlibraryClick();
  EXPECT_GE(NodeNamed(d, "SHAPES.LIB"), 0);

  // Cancel in the selection dialog changes nothing.
  FunctionInfoLinks.chooseAutoLoad = [] { return false; };
  // Both entries say N, yet Cancel must leave the list unapplied. The same file is used again for
  // the OK below, so the answer of the dialog is the only difference between the two runs.
  Manager(library + " N\r\n" + dlf + " N\r\n");
  d.AutoLoadBtnClick();
  EXPECT_EQ(ExternalFunctions.size(), 1u);

  // Unchecked: the routine goes at once, the library is marked "~" and its routines freed.
  FunctionInfoLinks.chooseAutoLoad = [] { return true; };
  d.AutoLoadBtnClick();
  EXPECT_TRUE(ExternalFunctions.empty());
  // An unloaded library stays in the list of loaded ones with "~" added to its name, whereas the
  // external function is removed from its list outright.
  EXPECT_EQ(LoadedLibraries, std::vector<std::string>{library + "~"});
  EXPECT_EQ(RoutineNames(), std::vector<std::string>{});
  EXPECT_EQ(d.Mode, 3);
  // NodeNamed gives -1 here: the dialog has rebuilt its outline by itself, without a new click on
  // the user library button.
  EXPECT_LT(NodeNamed(d, "SHAPES.LIB"), 0);
  EXPECT_EQ(d.Example, "There are no KUV library files.");

  // Checked again (the list writes names upper case): both load, a textbook menu file is passed over.
  Manager(UpperCase(dlf) + " Y\r\n" + library + " Y\r\n" + (folder / "USERLIB/BOOK.TXB") + " Y\r\n");
  // Gives the editor some text, so that the check below can tell whether reading the library put
  // it back.
  MemoryEditor().SetText("x = 1\r\n");
  d.AutoLoadBtnClick();
  EXPECT_EQ(ErrorNumber, 0);
  ASSERT_EQ(ExternalFunctions.size(), 1u);
  EXPECT_EQ(ExternalFunctions[0]->Name, "MYFUNC");
  EXPECT_EQ(RoutineNames(), std::vector<std::string>{"Area"});
  EXPECT_EQ(MemoryEditor().Text(), "x = 1\r\n");
  EXPECT_EQ(fs::current_path(), fs::path(folder / "work"));
  EXPECT_GE(NodeNamed(d, "SHAPES.LIB"), 0);
  EXPECT_GE(NodeNamed(d, "Area"), 0);
}

TEST_F(LibraryCommandsTest, LoadLibraryStopsAtTheFirstFailure) {
  const std::string first = Write("USERLIB/FIRST.LIB", "FUNCTION Beta(x)\r\n  Beta = 2*x\r\nEND\r\n"
                                                       "FUNCTION Alpha(x)\r\n  Alpha = x\r\nEND\r\n");
  const std::string third = Write("USERLIB/THIRD.LIB", "FUNCTION Gamma(x)\r\n  Gamma = x\r\nEND\r\n");
  const std::string missing = folder / "USERLIB/GONE.LIB";
  const std::string text = "x = 1\r\n";
  MemoryEditor().SetText(text);
  MemoryEditor().SetSelection(2, 1);
  ModelSaved = true;
  MacroRecording = true;
  RecordedMacroLines().clear();
  THeadlessFileDialogs::TAnswer answer;
  answer.FileName = first;
  // The dialog hands back three files in this order. The missing one stands in the middle, so
  // there is one load before the failure and one that must not happen after it.
  answer.MoreFiles = {missing, third};
  HeadlessFileDialogs().answers = {answer};
  const size_t boxes = shown().size();
  LoadLibrary1Click();
  // Switched off straight after the command, because this fixture's TearDown does not do it
  // itself.
  MacroRecording = false;
  EXPECT_EQ(shown().size(), boxes + 1) << "the failure is shown once";
  EXPECT_EQ(RoutineNames(), (std::vector<std::string>{"Alpha", "Beta"})) << "sorted; the third not loaded";
  // The missing file is recorded although its load failed, and the third is not recorded because
  // the loop never got to it.
  EXPECT_EQ(RecordedMacroLines(), (std::vector<std::string>{"LoadLib " + first, "LoadLib " + missing}));
  EXPECT_EQ(MemoryEditor().Text(), text);
  EXPECT_EQ(MemoryEditor().SelStart(), 2);
  EXPECT_TRUE(ModelSaved);
  EXPECT_FALSE(LoadingLibrary);
  // The error has been shown by now and must not be left standing for the next command.
  EXPECT_EQ(ErrorNumber, 0);
  ASSERT_FALSE(HeadlessFileDialogs().shown.empty());
  EXPECT_TRUE(HeadlessFileDialogs().shown.back().MultiSelect);
}

TEST_F(LibraryCommandsTest, LoadLibraryGivesFluidFilesToTheSubstances) {
  // A real-fluid file's first line names its substance.
  const std::string fluid = Write("USERLIB/MYFLUID.MHE", "MyFluid|a test substance\r\n");
  // The started engine may already know some fluids, so the test checks for one more and not for a
  // fixed count.
  const int32_t before = FluidCount;
  const size_t boxes = shown().size();
  // The same file is loaded twice: the first pass adds the substance, and the second is refused
  // with one message box and leaves the count alone.
  for (int pass = 0; pass < 2; ++pass) {
    THeadlessFileDialogs::TAnswer answer;
    answer.FileName = fluid;
    HeadlessFileDialogs().answers = {answer};
    LoadLibrary1Click();
  }
  ASSERT_EQ(FluidCount, before + 1);
  // The table is used from index 1, so the newest fluid stands at FluidCount itself and not one
  // below it.
  EXPECT_EQ(FluidTable[static_cast<size_t>(FluidCount)].Name, "MyFluid");
  EXPECT_TRUE(LoadedLibraries.empty()) << "the library loader never saw it";
  EXPECT_EQ(shown().size(), boxes + 1) << "the second load names the substance twice";
  // Cancel loads nothing and still leaves the loading mode off.
  HeadlessFileDialogs().answers = {THeadlessFileDialogs::TAnswer{false}};
  LoadLibrary1Click();
  EXPECT_FALSE(LoadingLibrary);
}

}  // namespace
}  // namespace ombrel
