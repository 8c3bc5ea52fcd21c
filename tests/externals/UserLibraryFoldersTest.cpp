// The start-up scan of the user-library folders with LibraryManager.txt, and
// the confirmation that compiled routines named by a model's $INCLUDE need.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "ExternalsFixture.h"
#include "compiler/LibraryManagerFile.h"
#include "compiler/UserLibraryFolders.h"
#include "core/DefaultsFile.h"
#include "core/ShortString.h"
#include "fuzz/LibraryManagerHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::ExternalLibrary;
using testing::ExternalsTest;
using testing::TempFolder;

namespace fs = std::filesystem;

// Runs the start-up scan and models with an $INCLUDE against a temporary program folder, then
// compares the routines registered with the exact bytes of LibraryManager.txt. The user's own list
// is read first and the one in USERLIB serves as the default. As long as the default folder is the
// program folder, changes go to the user's list only. The folders, the routine lists and BatchMode
// are global, so the fixture saves and restores the folder settings, and ResetLibraryLoading
// between two scans plays the part of a new start.
std::string FileText(const std::string& path) {
  // Binary mode keeps the line ends, which the tests compare too. A file that does not exist reads
  // as an empty text.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class UserLibraryFoldersTest : public ExternalsTest {
 protected:
  void SetUp() override {
    ExternalsTest::SetUp();
    // The values are assigned by position, so their order must be that of the members of saved_.
    saved_ = {ProgramFolder, DefaultFolder, ProgramFolderWritable, PreferenceFolders};
    // Both folders are the same here, so a test that needs a separate default folder has to set
    // one itself.
    ProgramFolder = DefaultFolder = program_.path();
    ProgramFolderWritable = true;
    PreferenceFolders.assign(3, std::string());
    userlib_ = program_ / "USERLIB";
    // Creates USERLIB and two levels below it at once; the scan is expected to reach the first
    // level but not the second.
    fs::create_directories(userlib_ + "/Sub/Deeper");
  }
  void TearDown() override {
    ProgramFolder = saved_.program;
    DefaultFolder = saved_.defaults;
    ProgramFolderWritable = saved_.writable;
    PreferenceFolders = saved_.folders;
    ExternalsTest::TearDown();
  }
  // A copy of one of the test's libraries in the user-library folder.
  void Place(const std::string& library, const std::string& as) {
    fs::copy_file(ExternalLibrary(library), userlib_ + "/" + as, fs::copy_options::overwrite_existing);
  }
  // The user's own list, and the program folder's, read as the default.
  std::string Manager() const { return userFolders.Config() + "/LibraryManager.txt"; }
  std::string Shipped() const { return userlib_ + "/LibraryManager.txt"; }
  // The user's settings folder cannot be made: its place is a file.
  void SettingsUnwritable() {
    std::ofstream(program_ / "file");
    // No folder can be made below a regular file, whatever rights the user has. Removed write
    // permission would not stop a run as root. Call this before ReadExternals.
    setenv("XDG_CONFIG_HOME", (program_ / "file").c_str(), 1);
  }
  // The names come in the order of registration, so comparing the whole list checks the load order
  // as well.
  std::vector<std::string> FunctionNames() const {
    std::vector<std::string> names;
    for (const auto& rec : ExternalFunctions) names.push_back(rec->Name);
    return names;
  }

  struct {
    std::string program, defaults;
    bool writable;
    std::vector<std::string> folders;
  } saved_;
  TempFolder program_;
  std::string userlib_;
};

TEST_F(UserLibraryFoldersTest, TheManagerListSkipsKeepsDropsAndAddsLines) {
  Place("MyFunc.dlf", "MyFunc.dlf");
  Place("Routines.dll", "Sub/Routines.dll");
  Place("Thrower.dlf", "Off.dlf");
  // If the scan went this deep, the file would register as DEEP, after its base name.
  Place("MyFunc.dlf", "Sub/Deeper/Deep.dlf");
  // A file an $INCLUDE named, confirmed in an earlier run, outside the folders scanned.
  fs::copy_file(ExternalLibrary("MyFunc.dlf"), program_ / "Included.dlf");
  const std::string included = AnsiUpperCase(program_ / "Included.dlf") + " Y\r\n";
  const std::string off = userlib_ + "/Off.dlf";
  std::ostringstream shipped;
  // One line for each case: a file switched off, a file that is gone, a confirmed file outside the
  // folders, and a present file in upper case.
  shipped << off << " N\r\n" << userlib_ << "/Gone.dlf Y\r\n" << included << AnsiUpperCase(userlib_ + "/MyFunc.dlf")
          << " Y\r\n";
  std::ofstream(Shipped(), std::ios::binary) << shipped.str();
  ReadExternals();
  EXPECT_EQ(FileText(Shipped()), shipped.str()) << "the program folder's list is the default, never written";
  // The line for Included.dlf only records a confirmation; the scan does not load that file, so no
  // INCLUDED appears.
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC", "ALPHA", "BETA", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"}))
      << "Off.dlf is switched off and a subfolder's subfolder is not scanned";
  // Paths are matched without regard to case: MYFUNC.DLF stands for MyFunc.dlf. Lines that stay
  // keep their spelling and order, and the new one goes to the end.
  EXPECT_EQ(FileText(Manager()), off + " N\r\n" + included + AnsiUpperCase(userlib_ + "/MyFunc.dlf") + " Y\r\n" +
                                     AnsiUpperCase(userlib_ + "/Sub/Routines.dll") + " Y\r\n")
      << "the line of the deleted file is dropped, the confirmed one stays and the new file gets an upper-case line";
  // The next start reads the user's own list first.
  std::ofstream(Manager(), std::ios::binary) << AnsiUpperCase(userlib_ + "/MyFunc.dlf") << " N\r\n";
  // Forgets the loaded libraries, so the second scan goes by the new list alone.
  ResetLibraryLoading();
  ReadExternals();
  const std::vector<std::string> names = FunctionNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "MYFUNC"), 0);
  // Routines.dll has no line in the new list and loads all the same: only an N keeps a file of the
  // scanned folders out.
  EXPECT_EQ(std::count(names.begin(), names.end(), "ALPHA"), 1);
}

// A start that finds the list as it would write it leaves the file alone; one
// that changes it replaces it, as a new file.
TEST_F(UserLibraryFoldersTest, TheListIsWrittenOnlyWhenItChanges) {
  Place("MyFunc.dlf", "MyFunc.dlf");
  ReadExternals();
  const std::string first = FileText(Manager());
  EXPECT_EQ(first, AnsiUpperCase(userlib_ + "/MyFunc.dlf") + " Y\r\n");
  // The writer replaces the file by a new one: the inode tells a write.
  auto inode = [&] {
    struct stat st {};
    // A missing file gives 0, which no real file has.
    return ::stat(Manager().c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  ResetLibraryLoading();
  ReadExternals();
  EXPECT_EQ(inode(), before) << "nothing changed: not written";
  EXPECT_EQ(FileText(Manager()), first);
  ResetLibraryLoading();
  // Placed after the first scans, so this file is the only difference from the list already
  // written.
  Place("Routines.dll", "Routines.dll");
  ReadExternals();
  EXPECT_NE(inode(), before) << "a new library: written";
  EXPECT_EQ(FileText(Manager()), first + AnsiUpperCase(userlib_ + "/Routines.dll") + " Y\r\n");
  // A list with other line ends than those written is written again.
  std::ofstream(Manager(), std::ios::binary | std::ios::trunc) << AnsiUpperCase(userlib_ + "/MyFunc.dlf") << " Y\n"
                                                                << AnsiUpperCase(userlib_ + "/Routines.dll") << " Y\n";
  ResetLibraryLoading();
  ReadExternals();
  // The entries and their order were already right. The rewrite shows that the bytes are compared,
  // not just the parsed lines.
  EXPECT_EQ(FileText(Manager()), first + AnsiUpperCase(userlib_ + "/Routines.dll") + " Y\r\n");
}

TEST_F(UserLibraryFoldersTest, TheDefaultFoldersLibrariesLoadTooAndTheProgramFoldersOnlyOnce) {
  Place("MyFunc.dlf", "MyFunc.dlf");
  ReadExternals();
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC"}));
  // A second scan of the same folder would have to deal with MyFunc.dlf twice.
  EXPECT_EQ(ExternalFunctions[0]->Number, 1) << "the program's own folder is scanned once";
  ResetLibraryLoading();
  TempFolder defaults;
  fs::create_directories(defaults / "USERLIB");
  fs::copy_file(ExternalLibrary("Routines.dll"), defaults / "USERLIB/Routines.dll");
  DefaultFolder = defaults.path();
  ReadExternals();
  // The program folder's libraries are registered before those of the default folder.
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC", "ALPHA", "BETA", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"}));
  EXPECT_TRUE(fs::exists(defaults / "USERLIB/LibraryManager.txt")) << "the list lives in the default folder";
}

TEST_F(UserLibraryFoldersTest, WithoutAWritableSettingsFolderEveryFileLoadsAndNoListIsWritten) {
  Place("MyFunc.dlf", "MyFunc.dlf");
  SettingsUnwritable();
  ReadExternals();
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC"}));
  // The program folder is writable here, yet it does not become the place for the list when the
  // settings folder fails.
  EXPECT_FALSE(fs::exists(Shipped()));
}

// The solve tool reads the list and writes nothing.
TEST_F(UserLibraryFoldersTest, AScanThatOnlyReadsTheListWritesNothing) {
  Place("MyFunc.dlf", "MyFunc.dlf");
  Place("Thrower.dlf", "Off.dlf");
  std::ofstream(Shipped(), std::ios::binary) << userlib_ << "/Off.dlf N\r\n";
  // With false the default list still decides what loads, so Off.dlf stays out. MyFunc.dlf has no
  // line, but the new line is not saved.
  ReadExternals(false);
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC"}));
  EXPECT_FALSE(fs::exists(Manager()));
  EXPECT_EQ(FileText(Shipped()), userlib_ + "/Off.dlf N\r\n");
}

TEST_F(UserLibraryFoldersTest, OnlyTheFirstTextbookFileOfAFolderIsTaken) {
  // In byte order the capital B comes before the small a; an order without regard to case would
  // take a.txb instead.
  std::ofstream(userlib_ + "/B.TXB");
  std::ofstream(userlib_ + "/a.txb");
  // Static, so the lambda can reach it without a capture. It therefore has to be emptied before
  // use.
  static std::vector<std::string> menus;
  menus.clear();
  UserLibraryLinks.addTextbookMenu = [](const std::string& path) { menus.push_back(path); };
  SettingsUnwritable();
  ReadExternals();
  // The link is global and must not stay set for the scans of later tests.
  UserLibraryLinks.addTextbookMenu = nullptr;
  EXPECT_EQ(menus, (std::vector<std::string>{userlib_ + "/B.TXB"})) << "in name order";
  EXPECT_EQ(TextbookMenuFiles, menus);
}

TEST_F(UserLibraryFoldersTest, HoldingCtrlLoadsNothing) {
  Place("MyFunc.dlf", "MyFunc.dlf");
  // The key has to be down before the scan starts, as ReadExternals asks for it then.
  platform().ctrlDown = true;
  ReadExternals();
  EXPECT_TRUE(ExternalFunctions.empty());
}

TEST_F(UserLibraryFoldersTest, TheShippedFolderRegistersJanafAndTheOutsideFluidProcedure) {
  fs::copy_file(testing::BuiltProgramFile("USERLIB/JANAF.DLP"), userlib_ + "/JANAF.DLP");
  fs::copy_file(testing::BuiltProgramFile("USERLIB/VERAVEZ6.FDL"), userlib_ + "/VERAVEZ6.FDL");
  ReadExternals();
  ASSERT_EQ(ExternalProcedures.size(), 2u);
  EXPECT_EQ(ExternalProcedures[0]->Name, "JANAF");
  EXPECT_EQ(ExternalProcedures[0]->Fortran, 0);
  EXPECT_EQ(ExternalProcedures[1]->Name, "VERAVEZ6");
  EXPECT_EQ(ExternalProcedures[1]->Fortran, 1);
  // JANAF took number 1, and both procedures come from separate files.
  EXPECT_EQ(ExternalProcedures[1]->Number, 2) << "the counters start again at each scan";
}

// The scan maps no routine's library: it opens when a model first names the
// routine, and one that cannot open says so then, as its load would have.
TEST_F(UserLibraryFoldersTest, ARoutineLibraryOpensAtItsFirstUse) {
  Place("MyFunc.dlf", "MyFunc.dlf");
  Place("Missing.dlf", "Missing.dlf");
  std::ofstream(userlib_ + "/myfunc.HTM") << "help";
  SettingsUnwritable();
  ReadExternals();
  // MISSING has a record although its library lacks the export: the scan goes by the file name and
  // cannot know yet. The files are taken in name order.
  ASSERT_EQ(FunctionNames(), (std::vector<std::string>{"MISSING", "MYFUNC"}));
  EXPECT_EQ(ExternalFunctions[0]->Module, nullptr);
  EXPECT_EQ(ExternalFunctions[1]->Module, nullptr);
  // The help file is also found from the names alone, while the library is still closed.
  EXPECT_EQ(ExternalFunctions[1]->HelpFile, ExternalFunctions[1]->LoadFolder + "/myfunc.HTM") << "in any case";
  EXPECT_TRUE(Boxes().empty());

  // Compiling the call opens the library, before anything is evaluated.
  ASSERT_EQ(ReadModel({"y = MyFunc(3, 1)"}), 0) << GetMessageText(ErrorNumber);
  EXPECT_NE(ExternalFunctions[1]->Module, nullptr);
  Set("y", 0);
  EXPECT_EQ(Residual(0), -7) << "2 * 3 + 1";
  EXPECT_TRUE(Boxes().empty());

  EXPECT_NE(ReadModel({"y = Missing(3)"}), 0);
  // The load's message, then the compile's own, as when the start had failed to load it.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "Did not find function MISSING");
  EXPECT_EQ(Boxes()[1].rfind("Function Missing is not defined.", 0), 0u);
  // The failed opening removed the record of MISSING, so MYFUNC moves from index 1 to 0.
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC"}));
  // Compiled code finds a routine by its number, not its index, so the remaining record has to
  // keep its 2.
  EXPECT_EQ(ExternalFunctions[0]->Number, 2) << "the numbers keep their gap";
}

class IncludedRoutinesTest : public UserLibraryFoldersTest {
 protected:
  // The second line compiles only if the include has loaded MYFUNC, so an error code of 0 proves
  // the load. MyFunc(2, 1) is 2 * 2 + 1 = 5.
  int32_t ReadIncluding(const std::string& path) {
    return ReadModel({"$INCLUDE " + path, "y = MyFunc(2, 1)"});
  }
  std::string Included() const { return ExternalLibrary("MyFunc.dlf"); }
};

TEST_F(IncludedRoutinesTest, CompiledCodeNamedByAModelLoadsOnlyOnceConfirmed) {
  // The answer must be queued before the read, which asks the question while it handles the
  // $INCLUDE.
  platform().answers.push_back(mrNo);
  EXPECT_EQ(ReadIncluding(Included()), kErrCancelled);
  ASSERT_EQ(platform().shown.size(), 1u);
  EXPECT_EQ(platform().shown[0].text, "This model loads the compiled routines of " + Included() +
                                          ", which will run with your rights.  Load them?");
  EXPECT_TRUE(ExternalFunctions.empty());
  // A refusal leaves no line, so the next read asks again.
  EXPECT_FALSE(fs::exists(Manager()));

  platform().answers.push_back(mrYes);
  EXPECT_EQ(ReadIncluding(Included()), 0) << GetMessageText(ErrorNumber);
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC"}));
  EXPECT_EQ(FileText(Manager()), AnsiUpperCase(Included()) + " Y\r\n") << "confirming lists the file";
  Set("y", 0);
  EXPECT_EQ(Residual(0), -5);
  // Loaded once, the file is not asked about again, also without its line.
  fs::remove(Manager());
  EXPECT_EQ(ReadIncluding(Included()), 0) << GetMessageText(ErrorNumber);
  // The two questions are the refused one and the confirmed one; the third read added none.
  EXPECT_EQ(platform().shown.size(), 2u);
  // Puts back the line removed above. After the reset below, nothing but this line tells that the
  // file was confirmed.
  WriteLibraryManager(Manager(), ParseLibraryManager(AnsiUpperCase(Included()) + " Y\r\n"));

  // Listed: no question, also in an unattended run.
  ResetLibraryLoading();
  platform().shown.clear();
  // Nobody can answer in such a run, so the listed line has to be enough by itself.
  BatchMode = true;
  EXPECT_EQ(ReadIncluding(Included()), 0) << GetMessageText(ErrorNumber);
  EXPECT_TRUE(platform().shown.empty());
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"MYFUNC"}));
}

TEST_F(IncludedRoutinesTest, AnUnattendedRunRefusesAnUnlistedFileWithAMessage) {
  BatchMode = true;
  EXPECT_EQ(ReadIncluding(Included()), kErrUnconfirmedRoutines);
  // Sets the file name itself, so the check of the wording does not depend on the parameter the
  // read left.
  SetMessageParam(1, Included());
  EXPECT_EQ(GetMessageText(kErrUnconfirmedRoutines).rfind(Included() + " was not loaded", 0), 0u);
  EXPECT_TRUE(ExternalFunctions.empty());
}

TEST(LibraryManagerCorpusTest, EveryKeptInputReadsWritesAndReadsBack) {
  // Requires at least one replayed input, so an empty or misplaced corpus folder cannot pass
  // unnoticed.
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("librarymanager"), fuzz::ReadLibraryManagerFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
