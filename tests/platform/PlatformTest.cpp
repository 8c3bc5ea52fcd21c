#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/SharedLibrary.h"
#include "platform/TextCodec.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::TempFolder;

TEST(PathResolverTest, FindsWindowsPathsInAnyCase) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "data/Sub Dir");
  std::ofstream(tmp / "data/pump.lkt") << "x";
  std::ofstream(tmp / "data/Sub Dir/Caf\xC3\xA9.txt") << "x";

  auto found = ResolveWindowsPath("Data\\Pump.LKT", tmp.path());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, tmp / "data/pump.lkt");
  EXPECT_EQ(ResolveWindowsPath("DATA/PUMP.lkt", tmp.path()), found);
  // Windows-1252 names reach the UTF-8 file system.
  auto accented = ResolveWindowsPath("data\\sub dir\\CAF\xC9.TXT", tmp.path());
  ASSERT_TRUE(accented);
  EXPECT_EQ(*accented, tmp / "data/Sub Dir/Caf\xC3\xA9.txt");

  // A path that came from the file system keeps its UTF-8 bytes.
  EXPECT_EQ(ResolveWindowsPath(tmp / "data/Sub Dir/Caf\xC3\xA9.txt", "/"), accented);

  EXPECT_FALSE(ResolveWindowsPath("Data\\Pumps.LKT", tmp.path())) << "never a guess";
  EXPECT_FALSE(ResolveWindowsPath("Nowhere\\Pump.LKT", tmp.path()));
  EXPECT_FALSE(ResolveWindowsPath("\\\\server\\share\\Pump.LKT", tmp.path()));
  EXPECT_FALSE(ResolveWindowsPath("", tmp.path()));
}

// A listing tells files from folders through a link too; under a memo a
// folder is listed once, by whatever name it is reached, until the memo ends.
TEST(PathResolverTest, AMemoListsEachFolderOnce) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "lib/Sub");
  std::ofstream(tmp / "lib/B.dat") << "x";
  std::filesystem::create_symlink(tmp / "lib/B.dat", tmp / "lib/a-link");
  const auto entries = FolderEntries(tmp / "lib");
  ASSERT_EQ(entries.size(), 3u);
  // Names sort by byte value, capitals before small letters, so `Sub` precedes `a-link`.
  EXPECT_EQ(entries[0].name, "B.dat");
  EXPECT_TRUE(entries[0].file);
  EXPECT_EQ(entries[1].name, "Sub");
  EXPECT_TRUE(entries[1].folder && !entries[1].file);
  EXPECT_EQ(entries[2].name, "a-link");
  EXPECT_TRUE(entries[2].file) << "the link is followed";

  const std::filesystem::path kept = std::filesystem::current_path();
  {
    TListingMemo memo;
    // This lookup lists `lib` and fills the memo; C.dat, made right after it, must stay unseen
    // until the memo ends.
    EXPECT_EQ(ResolveWindowsPath("LIB\\b.DAT", tmp.path()), tmp / "lib/B.dat");
    std::ofstream(tmp / "lib/C.dat") << "x";
    std::filesystem::current_path(tmp / "lib");
    EXPECT_EQ(FolderEntries(".").size(), 3u) << "the listing taken above, also from inside the folder";
    // The trailing slash is one more spelling of the same folder and must find the same memo
    // entry.
    EXPECT_FALSE(ResolveWindowsPath("c.DAT", tmp / "lib/"));
    // Restored before the temporary folder goes, which the process would otherwise still be
    // standing in.
    std::filesystem::current_path(kept);
  }
  EXPECT_EQ(ResolveWindowsPath("c.DAT", tmp / "lib"), tmp / "lib/C.dat") << "forgotten with the memo";
}

TEST(PathResolverTest, DriveLettersMapToTheirRoots) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "kuv");
  std::ofstream(tmp / "kuv/Model.KUV") << "x";
  SetDriveRoot('c', tmp.path());
  auto found = ResolveWindowsPath("C:\\KUV\\model.kuv", "/");
  // The mapping outlives the test, so it is reset before the ASSERT, which would return early on
  // failure. Setting `c` and resetting `C` rely on drive letters ignoring case.
  SetDriveRoot('C', "/");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, tmp / "kuv/Model.KUV");
}

TEST(PathResolverTest, WritePathsKeepANewLeafAsWritten) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "out");
  std::ofstream(tmp / "out/old.txt") << "x";
  // Folder parts are matched to the disk while a leaf not found there keeps its own case. An
  // existing file wins with its disk spelling, as OLD.TXT does below, and a missing folder gives
  // no path.
  EXPECT_EQ(ResolveWindowsPathForWrite("OUT\\New.TXT", tmp.path()), tmp / "out/New.TXT");
  EXPECT_EQ(ResolveWindowsPathForWrite("OUT\\OLD.TXT", tmp.path()), tmp / "out/old.txt");
  EXPECT_FALSE(ResolveWindowsPathForWrite("missing\\New.TXT", tmp.path()));
  EXPECT_EQ(FileNamePart("C:\\A\\Pump.LKT"), "Pump.LKT");
}

TEST(TextCodecTest, Windows1252RoundTrip) {
  std::string all;
  // Starts at 1, leaving out NUL, and includes the codes 1252 leaves undefined, such as 0x81,
  // which must survive too.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
  EXPECT_EQ(Win1252ToUtf8("\x80\xB0\xB5"), "\xE2\x82\xAC\xC2\xB0\xC2\xB5");  // euro, degree, micro
  EXPECT_EQ(Utf8ToWin1252("\xE2\x88\x9E"), "?") << "infinity sign has no 1252 form";
  EXPECT_EQ(Utf8ToWin1252("a\xC3"), "a?") << "a cut sequence";
}

TEST(ElapsedTicksTest, MeasuresAcrossTheWrapAndNeverFromAMissingReading) {
  struct Case {
    uint32_t start, end, elapsed;
  };
  // 0xFFFFFF00 lies 256 ticks before the wrap, and 256 + 11844 = 12100. The 5000 to 4000 case
  // would give 4294966296 by plain unsigned subtraction, so an end before the start must be told
  // apart from a true wrap.
  const Case cases[] = {
      {1000, 3345, 2345},
      {0xFFFFFF00u, 12100 - 256, 12100},  // the count wrapped in between
      {0, 2348496, 0},                    // no start was taken
      {2348496, 0, 0},                    // no end was taken
      {5000, 4000, 0},                    // an end left from an earlier run
      {7, 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElapsedTicks(c.start, c.end), c.elapsed) << c.start << " to " << c.end;
  }
  // Zero stands for a missing reading, so the clock must not return it.
  EXPECT_NE(MonotonicTickCount(), 0u);
}

TEST(HeadlessPlatformTest, ScriptedAnswersThenDefaults) {
  THeadlessPlatform p;
  p.answers = {mrNo};
  // The one scripted answer is used up here; later calls get the default for their button set.
  EXPECT_EQ(p.MessageBox(akInfoYesNoCancel, "q", 0), mrNo);
  EXPECT_EQ(p.MessageBox(akInfoYesNoCancel, "q", 0), mrYes);
  EXPECT_EQ(p.MessageBox(akWarningOKCancel, "q", 5), mrOK);
  ASSERT_EQ(p.shown.size(), 3u);
  EXPECT_EQ(p.shown[2].helpContext, 5);
}

TEST(HeadlessPlatformTest, FileDialogsAnswerTheScriptThenCancel) {
  THeadlessFileDialogs dialogs;
  // Id 7 is clicked twice and ends unchecked, id 8 once and ends checked; the callback receives
  // the state after each click.
  dialogs.answers.push_back({true, "/m/a.kuv", 2, {7, 7, 8}, {}, {}});
  TFileDialogRec d;
  d.CheckBoxes = {{7, "seven", 0, 0, 10, 10, false}, {8, "eight", 0, 0, 10, 10, false}};
  std::vector<std::string> clicks;
  d.CheckBoxClicked = [&](int32_t id, bool on) { clicks.push_back(std::to_string(id) + (on ? "+" : "-")); };
  ASSERT_TRUE(dialogs.Run(d));
  EXPECT_EQ(d.FileName, "/m/a.kuv");
  EXPECT_EQ(d.FilterIndex, 2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"7+", "7-", "8+"}));
  EXPECT_FALSE(d.CheckBoxes[0].Checked);
  EXPECT_TRUE(d.CheckBoxes[1].Checked);
  // The script used up: Cancel, nothing chosen, the request still recorded.
  d.FileName = "kept";
  EXPECT_FALSE(dialogs.Run(d));
  EXPECT_EQ(d.FileName, "kept");
  EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST(HeadlessPlatformTest, OutsideProgramsAreOnlyRecorded) {
  THeadlessPlatform p;
  EXPECT_EQ(p.StartProgram("pdflatex", {"report; rm -rf /", "x"}, true), 0);
  EXPECT_TRUE(p.OpenDocument("/tmp/manual.pdf"));
  ASSERT_EQ(p.startRequests.size(), 1u);
  EXPECT_EQ(p.startRequests[0].args[0], "report; rm -rf /") << "arguments stay one vector entry";
  EXPECT_EQ(p.openedDocuments.size(), 1u);
}

TEST(SpawnProgramTest, SettingsReachTheProgramAndATimeLimitStopsIt) {
  // The shell exits with 0 only if the setting arrived as `p` and PATH is not empty.
  EXPECT_EQ(SpawnProgram("/bin/sh", {"-c", "test \"$openin_any\" = p && test -n \"$PATH\""}, true, "",
                         {{"openin_any=p"}, 0}),
            0);
  const auto start = std::chrono::steady_clock::now();
  // With a limit of 1 second, the 30-second sleep must be stopped and reported as -1; the bounds
  // below show the limit was neither skipped nor fired at once.
  EXPECT_EQ(SpawnProgram("/bin/sleep", {"30"}, true, "", {{}, 1}), -1);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(SharedLibraryTest, LoadsOnlyByAbsolutePath) {
  std::string path = testing::BuildFile("tests/libombrel_test_plugin.so");
  ASSERT_EQ(path[0], '/');
  // A bare file name would let the system loader search its own folders, and `./` would depend on
  // the working directory; both are refused.
  EXPECT_EQ(LoadSharedLibrary(std::filesystem::path(path).filename().string()), nullptr);
  EXPECT_EQ(LoadSharedLibrary("./" + std::filesystem::path(path).filename().string()), nullptr);
  TLibraryHandle lib = LoadSharedLibrary(path);
  ASSERT_NE(lib, nullptr) << LastLibraryError();
  auto fn = reinterpret_cast<int (*)(int)>(FindLibraryExport(lib, "OmbrelTestExport"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(21), 42);
  EXPECT_EQ(FindLibraryExport(lib, "ombreltestexport"), nullptr) << "exports match exactly";
  FreeSharedLibrary(lib);
}

}  // namespace
}  // namespace ombrel
