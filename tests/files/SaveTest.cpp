// The save driver: a failed save costs nothing, the "~" copy, quiet saves,
// read-only files, the appended directives and the warning before a save
// loses an older file's plots.
#include <sys/stat.h>

#include <filesystem>

#include "files/FilesFixture.h"
#include "files/GoldenModel.h"
#include "files/TextDirectives.h"

namespace ombrel::testing {
namespace {

class SaveTest : public FilesTest {
 protected:
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(AutoSaveFileNameTest, TheCopyStandsBesideTheModel) {
  EXPECT_EQ(AutoSaveFileName("/w/PUMP.KUV"), "/w/~PUMP.KUV");
  EXPECT_EQ(AutoSaveFileName("C:\\W\\PUMP.KUV"), "C:\\W\\~PUMP.KUV");
  EXPECT_EQ(AutoSaveFileName("PUMP.KUV"), "~PUMP.KUV");
}

TEST_F(SaveTest, AFailedWriteLeavesEverythingAsItWas) {
  const std::string model = folder_ / "m.kuv";
  WriteAll(model, "old model");
  WriteAll(folder_ / "~m.kuv", "old backup");
  ::chmod(model.c_str(), 0640);
  MemoryEditor().SetText("x = 1");
  ModelSaved = false;
  SimulatedWriteFailureAt = 100;
  EXPECT_FALSE(SaveModelFile(model, false, false, false));
  EXPECT_EQ(ErrorNumber, 389);
  EXPECT_EQ(ReadAll(model), "old model");
  EXPECT_EQ(ReadAll(folder_ / "~m.kuv"), "old backup");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"m.kuv", "~m.kuv"})) << "no temporary file";
  EXPECT_FALSE(ModelSaved);
  // A good save replaces the file, keeps its permissions and deletes the "~" copy.
  ASSERT_TRUE(SaveModelFile(model, false, false, false));
  EXPECT_TRUE(ModelSaved);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"m.kuv"});
  struct stat st{};
  ASSERT_EQ(::stat(model.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadAll(model).substr(1, 6), "X6.927");
}

TEST_F(SaveTest, QuietSaveLeavesModelSavedAndTheBackup) {
  WriteAll(folder_ / "~q.kuv", "backup");
  ModelSaved = false;
  ASSERT_TRUE(SaveModelFile(folder_ / "q.kuv", false, false, true));
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(ReadAll(folder_ / "~q.kuv"), "backup");
  EXPECT_TRUE(ModelFileName.empty());
}

TEST_F(SaveTest, WhileAMacroIsRecordedOnlyTheUsersSavesAreRecorded) {
  RecordedMacroLines().clear();
  MacroRecording = true;
  const std::string model = folder_ / "r.kuv";
  EXPECT_TRUE(SaveModelFile(folder_ / "~r.kuv", false, false, true));
  EXPECT_TRUE(SaveModelFile(model, false, false, false));
  MacroRecording = false;
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"SAVE " + model});
  RecordedMacroLines().clear();
}

TEST_F(SaveTest, ReadOnlyFileIsRefusedWith388) {
  const std::string model = folder_ / "ro.kuv";
  WriteAll(model, "read only");
  ::chmod(model.c_str(), 0444);
  EXPECT_FALSE(SaveModelFile(model, false, false, false));
  EXPECT_EQ(ErrorNumber, 388);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "File access denied.  Either the file is marked read-only or the drive is write-protected.");
  EXPECT_EQ(ReadAll(model), "read only");
}

TEST_F(SaveTest, ExportLeavesTheModelUnsavedAndLongExtensionsAreCut) {
  ModelSaved = false;
  ASSERT_TRUE(SaveModelFile(folder_ / "m.xpt", false, false, false));
  EXPECT_FALSE(ModelSaved);
  EXPECT_TRUE(ModelFileName.empty());
  EXPECT_EQ(ReadAll(folder_ / "m.xpt").substr(0, 6), "-303\r\n");
  // An extension is cut to four characters: ".KUVX" is a binary model, ".kuv" too.
  ASSERT_TRUE(SaveModelFile(folder_ / "long.KUVX", false, false, false));
  ASSERT_TRUE(SaveModelFile(folder_ / "low.kuv", false, false, false));
  EXPECT_EQ(ReadAll(folder_ / "long.KUVX").substr(1, 6), "X6.927");
  EXPECT_EQ(ReadAll(folder_ / "low.kuv").substr(1, 6), "X6.927");
}

// The writer took a name ".KUV" for plain text while the reader and the main
// window took it for a binary model: one rule now decides for all three.
TEST_F(SaveTest, TheNameSelectsOneFormForWriterAndReader) {
  struct Case {
    const char* name;
    TModelFileForm form;
    std::string leading;  // the form's header: a short string's text, or plain text's start
  } cases[] = {
      {".KUV", TModelFileForm::Binary, "X6.927"},  // the whole name is the extension
      {"m.kuvx", TModelFileForm::Binary, "X6.927"},
      {"m.kuv ", TModelFileForm::Binary, "X6.927"},
      {"m.Lib", TModelFileForm::Library, "$SB1-"},
      {"m.txt", TModelFileForm::Plain, "{$DS.}"},
      {"v1.2/m", TModelFileForm::Plain, "{$DS.}"},
  };
  std::filesystem::create_directory(folder_ / "v1.2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_ / c.name;
    EXPECT_EQ(ModelFileForm(path), c.form);
    MemoryEditor().SetText("x = 1");
    ASSERT_TRUE(SaveModelFile(path, false, false, false));
    const size_t at = c.form == TModelFileForm::Plain ? 0 : 1;
    EXPECT_EQ(ReadAll(path).substr(at, c.leading.size()), c.leading);
    MemoryEditor().SetText("");
    ASSERT_TRUE(ReadModelFile(false, path));
    EXPECT_EQ(Editor(), "x = 1");
  }
  EXPECT_EQ(ModelFileForm("C:\\M.V2\\PUMP"), TModelFileForm::Plain) << "a dot in a Windows folder";
  EXPECT_EQ(ModelFileForm("r.dlp"), TModelFileForm::ExternalRoutines);
  EXPECT_EQ(ModelFileForm("r.xptq"), TModelFileForm::Export);
}

TEST_F(SaveTest, DirectivesAreAppendedOnlyToTheStoredText) {
  MemoryEditor().SetText("x = 1");
  MemoryEditor().SetSelection(2, 1);
  DefaultFolder = folder_ / "work";
  NoUnitCheckLines = {3, 7};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(BuildModelFileBytes(bytes, false));
  const std::string s(bytes.begin(), bytes.end());
  const std::string stored = "x = 1{$NC$ 3 7 }{$WD$ " + DefaultFolder + "}";
  EXPECT_EQ(s.substr(20, stored.size()), stored);
  EXPECT_EQ(Editor(), "x = 1") << "the editor keeps its text";
  EXPECT_EQ(MemoryEditor().SelStart(), 2);
  // Reading takes both back out of the text; the lines are kept for the compile.
  NoUnitCheckLines.clear();
  WriteAll(folder_ / "d.kuv", s);
  ASSERT_TRUE(ReadModelFile(false, folder_ / "d.kuv"));
  EXPECT_EQ(Editor(), "x = 1");
  EXPECT_EQ(NoUnitCheckLines, (std::vector<int32_t>{3, 7}));
  // The default folder is the program folder: no "{$WD$"; a long list is cut after 245 characters.
  DefaultFolder = ProgramFolder;
  NoUnitCheckLines.assign(100, 12345);
  const std::string directive = NoUnitCheckDirective();
  EXPECT_EQ(directive.size(), 6 + 246 + 1u) << "41 numbers of 6 characters";
  EXPECT_TRUE(WorkingDirectoryDirective().empty());
}

TEST_F(SaveTest, WorkingFolderFromAFileIsAskedForUnlessItIsTheModelsOwn) {
  const std::string other = folder_ / "other";
  std::filesystem::create_directory(other);
  WriteAll(other + "/KUV.PRF", "");
  WriteAll(folder_ / "KUV.PRF", "");
  // The model's own folder: taken silently.
  ApplyWorkingDirectoryDirective(folder_.path(), folder_.path());
  EXPECT_EQ(DefaultFolder, folder_.path());
  EXPECT_TRUE(shown().empty());
  // Another folder: a question; No keeps the folder.
  ProgramFolder = DefaultFolder = "/nonexistent-program-folder";
  platform().answers = {mrNo};
  ApplyWorkingDirectoryDirective(other, folder_.path());
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(DefaultFolder, "/nonexistent-program-folder");
  platform().answers = {mrYes};
  ApplyWorkingDirectoryDirective(other, folder_.path());
  EXPECT_EQ(DefaultFolder, other);
  // Unattended: never.
  DefaultFolder = ProgramFolder;
  BatchMode = true;
  ApplyWorkingDirectoryDirective(other, folder_.path());
  EXPECT_EQ(DefaultFolder, ProgramFolder);
  EXPECT_EQ(shown().size(), 2u);
}

TEST_F(SaveTest, OlderFilesPlotsComeBackSoSavingOverThemAsksNothing) {
  // A file of 6.5 with one plot group of no curves: nothing of the plots is lost.
  std::string old = GoldenModel({.header = "X6.5"});
  // The plot count follows the variables and the five int32 of the tables.
  const size_t plots = 16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664 + 2 + 3 * 122 + 20;
  old.replace(plots, 2, std::string("\x01\0\0\0", 4));  // one plot, its record count 0
  WriteAll(folder_ / "old.kuv", old);
  ASSERT_TRUE(ReadModelFile(false, folder_ / "old.kuv")) << GetMessageText(ErrorNumber);
  EXPECT_FALSE(OldPlotsDropped);
  EXPECT_TRUE(SaveModelFile(folder_ / "old.kuv", false, false, false));
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace ombrel::testing
