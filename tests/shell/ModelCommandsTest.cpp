// The File menu's model commands on a started engine, headless: the question
// before a model goes, Open and the recent files, New, Merge, Save and Save As
// with their dialog, the no-unit-check directive and the caption.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ModelRecords.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "files/ModelFiles.h"
#include "core/WindowLinks.h"
#include "platform/FileDialogs.h"
#include "shell/FatalError.h"
#include "shell/MainWindow.h"
#include "shell/ModelCommands.h"
#include "shell/ModelFileRules.h"
#include "shell/SaveDialog.h"
#include "support/FakeFrame.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class CaptionView : public TMainFrameView {
 public:
  void RunFindDialog() override {}
  void RunReplaceDialog() override {}
  void CloseMainWindow() override {}
  void SetCaption(const std::string& caption) override { captions.push_back(caption); }
  std::vector<std::string> captions;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The header a binary model file begins with: a length byte, then the mode
// letter and the version, in 16 bytes.
bool IsBinaryModel(const std::string& path) {
  const std::string bytes = FileText(path);
  return bytes.size() > 16 && bytes[0] == 6 && bytes.compare(1, 6, "X6.927") == 0;
}

class ModelCommandsTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    InstallFileDialogs(&dialogs);
    RecordedMacroLines().clear();
    MacroRecording = false;
    main.AttachView(&view);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    frame.exists = {cwEquations};
    ModelFileName.clear();
    ModelSaved = true;
    RecentFiles.clear();
    Preferences.RecentFileCount = 8;
    PreferenceFolders = {folder.path(), "", ""};
    Write("pump.txt", "{$DS.}x = 2*y\r\ny = 3\r\n");
  }
  void TearDown() override {
    InstallFileDialogs(nullptr);
    RegisterChildWindows(nullptr);
    CompileDriverLinks.parametricColumnVariables = nullptr;
    MacroRecording = BatchMode = false;
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Answer(const std::string& file, std::vector<int32_t> checked = {}) {
    dialogs.answers.push_back({true, file, 0, std::move(checked), {}, {}});
  }
  void Cancel() { dialogs.answers.push_back({false, "", 0, {}, {}, {}}); }
  void Type(const std::string& text) {
    MemoryEditor().SetText(text);
    CompiledCurrent = false;
    ModelSaved = false;
  }
  TEquationRec* EquationOnLine(int32_t line) {
    for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next)
      if (e->Line == line) return e;
    return nullptr;
  }

  testing::TempFolder folder;
  testing::FakeFrame frame;
  THeadlessFileDialogs dialogs;
  CaptionView view;
  TKUV_D main;
};

TEST(ModelFileRulesTest, NamesKeepTheirFolders) {
  struct Case {
    const char* name;
    const char* extension;
    const char* asKUV;
    int32_t filterIndex;
  } cases[] = {
      {"/m/pump.txt", ".TXT", "/m/pump.KUV", 4},
      {"/m/pump.kuv", ".KUV", "/m/pump.KUV", 1},
      {"C:\\W\\PUMP.LIB", ".LIB", "C:\\W\\PUMP.KUV", 2},
      {"/m/pump.XPTX", ".XPT", "/m/pump.KUV", 3},   // four characters count
      {"/m/v1.2/pump", "", "/m/v1.2/pump.KUV", 1},  // a dot in a folder is no extension
      {"C:\\A.B\\PUMP.TXT", ".TXT", "C:\\A.B\\PUMP.KUV", 4},
      {"/m/pump.dat", ".DAT", "/m/pump.KUV", 1},
      {"", "", ".KUV", 1},
      {"/m/.KUV", ".KUV", "/m/.KUV", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelFileExtension(c.name), c.extension) << c.name;
    EXPECT_EQ(ModelNameAsKUV(c.name), c.asKUV) << c.name;
    EXPECT_EQ(SaveDialogFilterIndex(c.name), c.filterIndex) << c.name;
  }
  EXPECT_EQ(ModelNameWithoutExtension("C:\\W\\PUMP.LIB"), "C:\\W\\PUMP");
  EXPECT_EQ(ModelFolder("C:\\W\\PUMP.LIB"), "C:\\W");
  EXPECT_EQ(ModelFolder("/m/v1.2/pump.kuv"), "/m/v1.2");
  EXPECT_EQ(ModelFolder("pump.kuv"), "");
}

TEST(ModelFileRulesTest, RecentFileList) {
  using List = std::vector<std::string>;
  struct Case {
    List before;
    const char* opened;
    int32_t count;
    List after;
  } cases[] = {
      {{"/a.kuv", "/b.kuv"}, "/b.kuv", 8, {"/a.kuv", "/b.kuv"}},          // the newest again: no change
      {{"/a.kuv", "/b.kuv"}, "/a.kuv", 8, {"/b.kuv", "/a.kuv"}},          // moved to the end
      {{"/a.kuv", "/b.kuv", "/c.kuv"}, "/d.kuv", 3, {"/b.kuv", "/c.kuv", "/d.kuv"}},  // full: oldest goes
      {{"/a.kuv"}, "/d.kuv", 0, {}},                                      // the list is off
      {{"/a.kuv"}, "a.k", 8, {"/a.kuv"}},                                 // too short a name
  };
  for (const Case& c : cases) {
    List list = c.before;
    NoteOpenedModel(list, c.opened, c.count);
    EXPECT_EQ(list, c.after) << c.opened;
  }
  List saved = {"/1.kuv", "/2.kuv", "/3.kuv", "/4.kuv", "/5.kuv", "/6.kuv"};
  NoteSavedAsModel(saved, "/7.kuv");
  EXPECT_EQ(saved, (List{"/2.kuv", "/3.kuv", "/4.kuv", "/5.kuv", "/6.kuv", "/7.kuv"}));
  NoteSavedAsModel(saved, "/4.kuv");  // already listed: stays where it is
  EXPECT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved[2], "/4.kuv");
}

TEST(ModelFileRulesTest, CaptionAndFilterExtension) {
  EXPECT_EQ(MainCaption("", false), "KUV:  ");
  EXPECT_EQ(MainCaption("/m/pump.KUV", false), "KUV:  /m/pump.KUV");
  EXPECT_EQ(MainCaption("/m/pump.KUV", true), "KUV:  /m/pump.KUV -  (Complex Mode)");
  EXPECT_EQ(MainCaption(std::string(300, 'p'), false).size(), 255u);
  EXPECT_EQ(FilterExtension(kSaveDialogFilter, 1), "KUV");
  EXPECT_EQ(FilterExtension(kSaveDialogFilter, 4), "TXT");
  EXPECT_EQ(FilterExtension(kSaveDialogFilter, 5), "");
  EXPECT_EQ(FilterExtension(kOpenDialogFilter, 5), "");  // "*.*"
}

TEST(SaveDialogTest, TemplatesAndCheckBoxes) {
  TMySaveDialog purge("PURGEVARS", 101);
  purge.InitDialog();
  ASSERT_EQ(purge.Dialog.CheckBoxes.size(), 2u);
  EXPECT_EQ(purge.Dialog.PanelWidth, 260);
  EXPECT_EQ(purge.Dialog.PanelHeight, 30);
  EXPECT_EQ(purge.Dialog.CheckBoxes[0].Caption, "Save in older format for backward compatibility");
  EXPECT_EQ(purge.Dialog.CheckBoxes[1].Caption, "Purge 101 unused variables");
  EXPECT_TRUE(purge.CheckBoxClicked(kPurgeCheckBox, true));
  EXPECT_TRUE(purge.PurgeVariables);
  EXPECT_FALSE(purge.OldFormat);

  TMySaveDialog old("SAVEASOLD", 0);
  old.InitDialog();
  ASSERT_EQ(old.Dialog.CheckBoxes.size(), 1u);
  EXPECT_EQ(old.Dialog.PanelHeight, 22);
  EXPECT_FALSE(old.CheckBoxClicked(kPurgeCheckBox, true));  // no such box here
  EXPECT_FALSE(old.PurgeVariables);

  TMySaveDialog plain("", 5);
  EXPECT_TRUE(plain.Dialog.CheckBoxes.empty());
  EXPECT_EQ(plain.UnusedCount, 0);
}

TEST_F(ModelCommandsTest, AnUnchangedModelFileGoesWithoutAQuestion) {
  ModelFileName = folder / "pump.KUV";
  ModelSaved = true;
  EXPECT_TRUE(main.CanClear());
  ModelFileName = folder / "pump.kuv";  // the extension in any case
  EXPECT_TRUE(main.CanClear());
  EXPECT_TRUE(shown().empty());
}

TEST_F(ModelCommandsTest, TheQuestionNamesTheModel) {
  const std::string txt = folder / "pump.txt";
  struct Case {
    const char* model;  // "" untitled
    bool saved;
    std::string text;
  } cases[] = {
      {"", false, "Untitled file has changed. Save?"},
      {"pump.txt", true,
       "This file has been saved as " + txt + ".  Do you wish to save it as " + (folder / "pump.KUV") + "?"},
      {"pump.txt", false, "File " + txt + " has changed.  Save?"},
      {"pump.KUV", false, "File " + (folder / "pump.KUV") + " has changed.  Save?"},
  };
  for (const Case& c : cases) {
    ModelFileName = *c.model ? folder / c.model : "";
    ModelSaved = c.saved;
    MemoryEditor().SetText("x = 1");
    platform().answers = {mrCancel};
    EXPECT_FALSE(main.CanClear()) << c.model;
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().text, c.text) << c.model;
    EXPECT_EQ(shown().back().caption, "File Changed");
    EXPECT_EQ(shown().back().kind, akQuestionYesNoCancel);
    // Cancel keeps everything.
    EXPECT_EQ(ModelFileName, *c.model ? folder / c.model : "");
    EXPECT_EQ(ModelSaved, c.saved);
    EXPECT_EQ(MemoryEditor().Text(), "x = 1");

    platform().answers = {mrNo};
    EXPECT_TRUE(main.CanClear()) << c.model;
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ModelCommandsTest, YesSavesAndAFailedOrCancelledSaveKeepsTheModel) {
  // Untitled: Yes opens Save As; cancelling it keeps the model.
  Type("x = 1");
  platform().answers = {mrYes};
  Cancel();
  EXPECT_FALSE(main.CanClear());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].Save);
  EXPECT_EQ(dialogs.shown[0].InitialDir, folder.path());
  EXPECT_EQ(dialogs.shown[0].FilterIndex, 1);
  EXPECT_FALSE(ModelSaved);

  // Yes with a name: the text is written and the model may go.
  platform().answers = {mrYes};
  Answer(folder / "typed.txt");
  EXPECT_TRUE(main.CanClear());
  EXPECT_EQ(FileText(folder / "typed.txt"), std::string("{$DS.}x = 1") + '\0');
  EXPECT_TRUE(ModelSaved);
  EXPECT_EQ(ModelFileName, folder / "typed.txt");

  // An unchanged text file: Yes keeps it as a binary model beside it, named
  // from the file's own extension though its folder holds a dot.
  std::filesystem::create_directory(folder / "models.v2");
  const std::string txt = Write("models.v2/pump.txt", "{$DS.}a = 1\r\n");
  ASSERT_TRUE(ReadModelFile(false, txt));
  platform().answers = {mrYes};
  EXPECT_TRUE(main.CanClear());
  EXPECT_EQ(shown().back().text,
            "This file has been saved as " + txt + ".  Do you wish to save it as " + (folder / "models.v2/pump.KUV") + "?");
  EXPECT_TRUE(IsBinaryModel(folder / "models.v2/pump.KUV"));
  EXPECT_EQ(ModelFileName, folder / "models.v2/pump.KUV");
  EXPECT_FALSE(IsOrdinaryFile(folder / "models.KUV"));

  // Changed: the same, after 511.
  Type("b = 2");
  ModelFileName = folder / "pump.txt";
  platform().answers = {mrYes};
  EXPECT_TRUE(main.CanClear());
  EXPECT_EQ(shown().back().text, "File " + (folder / "pump.txt") + " has changed.  Save?");
  EXPECT_TRUE(IsBinaryModel(folder / "pump.KUV"));
  EXPECT_TRUE(ModelSaved);

  // A save that fails: the model stays, changed, under its old name.
  ModelFileName = folder / "gone/pump.txt";
  Type("x = 2");
  platform().answers = {mrYes};
  EXPECT_FALSE(main.CanClear());
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(ModelFileName, folder / "gone/pump.txt");
}

TEST_F(ModelCommandsTest, OpenReadsCompilesAndNotesTheFile) {
  const std::string pump = folder / "pump.txt";
  MacroRecording = true;
  Answer(pump);
  main.Open1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].Title, "Open KUV file");
  EXPECT_EQ(dialogs.shown[0].InitialDir, folder.path());
  EXPECT_EQ(MemoryEditor().Text(), "x = 2*y\r\ny = 3\r\n");
  EXPECT_EQ(ModelFileName, pump);
  EXPECT_TRUE(ModelSaved);
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_EQ(RecentFiles, std::vector<std::string>{pump});
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"Open " + pump});
  EXPECT_EQ(view.captions.back(), "KUV:  " + pump);
  EXPECT_EQ(FindMenuItem(main.Menu, "Save1")->Caption, "Save " + pump);
  const std::vector<TMenuItemRec>& file = FindMenuItem(main.Menu, "File1")->Items;
  EXPECT_EQ(file.back().Caption, "1. " + pump);

  // Ctrl held: read, not compiled. (No to saving the text file as a model.)
  platform().ctrlDown = true;
  platform().answers = {mrNo};
  Answer(pump);
  main.Open1Click();
  EXPECT_FALSE(CompiledCurrent);
  platform().ctrlDown = false;

  // Cancel in the dialog keeps the model.
  MemoryEditor().SetText("kept");
  platform().answers = {mrNo};
  Cancel();
  main.Open1Click();
  EXPECT_EQ(MemoryEditor().Text(), "kept");
}

TEST_F(ModelCommandsTest, AFailedOpenNamesTheFileAndLeavesAnUntitledModel) {
  const std::string missing = folder / "missing.txt";
  Answer(missing);
  main.Open1Click();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "File " + missing + " was not found.");
  EXPECT_EQ(ModelFileName, "");
  EXPECT_TRUE(RecentFiles.empty());
  EXPECT_EQ(view.captions.back(), "KUV:  ");
}

TEST_F(ModelCommandsTest, RecentFileItems) {
  const std::string pump = folder / "pump.txt";
  const std::string other = Write("other.txt", "a = 1\r\n");
  const std::string gone = folder / "gone.txt";
  RecentFiles = {gone, other, pump};
  main.FixFileNameList();

  // The first item is the newest, pump.txt; opening it again changes nothing.
  const std::vector<TMenuItemRec>& file = FindMenuItem(main.Menu, "File1")->Items;
  ASSERT_EQ(file[kFixedFileItems + 1].Caption, "1. " + pump);
  main.OpenFileItem(file[kFixedFileItems + 1].Tag);
  EXPECT_EQ(MemoryEditor().Text(), "x = 2*y\r\ny = 3\r\n");
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{gone, other, pump}));

  // A file that vanished: 515, the entry dropped, the open model kept. (No
  // to saving the unchanged text file as a model first.)
  platform().answers = {mrNo};
  main.OpenFileItem(0);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[1].text, gone + " no longer exists");
  EXPECT_EQ(shown()[1].kind, akWarningOK);
  EXPECT_EQ(platform().beeps, 1);
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{other, pump}));
  EXPECT_EQ(ModelFileName, pump);
  EXPECT_EQ(MemoryEditor().Text(), "x = 2*y\r\ny = 3\r\n");

  // An older entry moves to the front of the menu.
  platform().answers = {mrNo};
  main.OpenFileItem(0);
  EXPECT_EQ(ModelFileName, other);
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{pump, other}));
}

TEST_F(ModelCommandsTest, ARecentFileIsTheOneChosenThoughSaveAsMovedTheList) {
  std::vector<std::string> files;
  for (int i = 1; i <= 6; ++i) files.push_back(Write("r" + std::to_string(i) + ".txt", "r = " + std::to_string(i)));
  RecentFiles = files;
  Type("x = 1");  // untitled and changed: Yes saves it through Save As
  platform().answers = {mrYes};
  Answer(folder / "new.txt");
  main.OpenFileItem(2);  // r3.txt; the save drops r1.txt from the front
  EXPECT_EQ(ModelFileName, folder / "r3.txt");
  EXPECT_EQ(MemoryEditor().Text(), "r = 3");
}

TEST_F(ModelCommandsTest, NewAsksThenEmptiesEverything) {
  Type("x = 1");
  ModelFileName = folder / "pump.txt";
  main.TempFileName = Write("~pump.txt", "autosaved");
  platform().answers = {mrCancel};
  main.New1Click();
  EXPECT_EQ(MemoryEditor().Text(), "x = 1");

  MacroRecording = true;
  platform().answers = {mrNo};
  main.New1Click();
  EXPECT_EQ(MemoryEditor().Text(), "");
  EXPECT_EQ(ModelFileName, "");
  EXPECT_EQ(main.TempFileName, "");
  EXPECT_FALSE(IsOrdinaryFile(folder / "~pump.txt"));
  EXPECT_TRUE(ModelSaved);
  EXPECT_EQ(frame.focused.back(), cwEquations);
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"NEW"});
  EXPECT_EQ(view.captions.back(), "KUV:  ");
}

TEST_F(ModelCommandsTest, MergeInsertsAtTheCaretAndRecordsThePlace) {
  const std::string pump = folder / "pump.txt";
  const std::string before(120, ' ');
  MemoryEditor().SetText(before + "z = 1");
  MemoryEditor().SetSelection(120, 0);
  ModelSaved = true;
  MacroRecording = true;
  Answer(pump);
  main.Merge1Click();
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"Merge " + pump + "  /120"});
  EXPECT_EQ(MemoryEditor().Text(), before + "x = 2*y\r\ny = 3\r\nz = 1");
  EXPECT_FALSE(ModelSaved);

  ModelSaved = true;
  Cancel();
  main.Merge1Click();
  EXPECT_FALSE(ModelSaved);  // changed, chosen or not
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].Title, "Merge KUV file at cursor position");
  EXPECT_EQ(dialogs.shown[1].Filter.find("*.LIB"), std::string::npos);
}

TEST_F(ModelCommandsTest, TheNoUnitCheckDirectiveSwitchesLinesOff) {
  std::string text;
  for (int i = 1; i <= 9; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  struct Case {
    const char* directive;
    std::vector<int32_t> off;
  } cases[] = {
      {"{$NC$ 3 7 }", {3, 7}},
      {"{$NC$ 3 12 7 }", {3}},   // a number with no equation ends the list
      {"{$NC$ 2 x 7 }", {2}},    // so does a word
      {"{$NC$}", {}},
  };
  for (const Case& c : cases) {
    Write("nc.txt", text + c.directive);
    main.OpenFileName(folder / "nc.txt");
    EXPECT_EQ(MemoryEditor().Text(), text) << c.directive;
    EXPECT_TRUE(ModelSaved);
    // An equation's line counts from 1, as the directive's numbers do.
    for (int32_t line = 1; line <= 9; ++line) {
      const TEquationRec* eq = EquationOnLine(line);
      ASSERT_NE(eq, nullptr) << line;
      const bool off = std::find(c.off.begin(), c.off.end(), line) != c.off.end();
      EXPECT_EQ(eq->CheckUnitsFlag, off ? 0 : 1) << c.directive << " line " << line;
    }
  }
}

TEST_F(ModelCommandsTest, ALongDirectiveIsReadWhole) {
  // Numbers joined up to the 245 characters a saved directive holds.
  std::string text, numbers;
  int32_t lines = 0;
  while (numbers.size() + 4 < 245) {
    ++lines;
    text += "w" + std::to_string(lines) + " = 1\r\n";
    numbers += std::to_string(lines) + " ";
  }
  ASSERT_GT(numbers.size(), 240u);
  Write("long.txt", text + "{$NC$ " + numbers + "}");
  main.OpenFileName(folder / "long.txt");
  int32_t off = 0;
  for (const TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next) off += e->CheckUnitsFlag == 0;
  EXPECT_EQ(off, lines);
}

TEST_F(ModelCommandsTest, UnitChecksSwitchedOffComeBackFromAModelFile) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  Type(text);
  EnsureCompiled(true);
  ASSERT_TRUE(CompiledCurrent);
  auto off = [&](std::vector<int32_t> lines) {
    for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next)
      e->CheckUnitsFlag = std::find(lines.begin(), lines.end(), e->Line) == lines.end();
  };
  auto offLines = [&] {
    std::vector<int32_t> lines;
    for (const TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next)
      if (!e->CheckUnitsFlag) lines.push_back(e->Line);
    return lines;
  };
  off({3, 7});
  Answer(folder / "nc.KUV");
  ASSERT_TRUE(main.SaveAs1Click());
  EXPECT_EQ(MemoryEditor().Text(), text);  // the directive is in the file only
  main.OpenFileName(folder / "nc.KUV");
  EXPECT_EQ(MemoryEditor().Text(), text);
  EXPECT_EQ(offLines(), (std::vector<int32_t>{3, 7}));

  // Every line off: the file lists "1 " to "9 " (18 characters), then two-digit
  // numbers of 3 characters while the list is shorter than 245: 18 + 3 x 76 =
  // 246, so lines 1 to 85 come back off.
  std::vector<int32_t> all;
  for (int32_t i = 1; i <= 200; ++i) all.push_back(i);
  off(all);
  ASSERT_TRUE(main.Save1Click());
  main.OpenFileName(folder / "nc.KUV");
  std::vector<int32_t> first85;
  for (int32_t i = 1; i <= 85; ++i) first85.push_back(i);
  EXPECT_EQ(offLines(), first85);
}

TEST_F(ModelCommandsTest, SaveAsOffersThePurgeAboveAHundredUnusedVariables) {
  auto compileWithUnused = [&](int32_t unused) {
    std::string text;
    for (int32_t i = 1; i <= unused; ++i) text += "u" + std::to_string(i) + " = 1\r\n";
    Type(text + "y = 2");
    EnsureCompiled(true);
    Type("y = 2");
    EnsureCompiled(true);
    ASSERT_TRUE(CompiledCurrent);
  };
  compileWithUnused(101);
  EXPECT_EQ(CountUnusedVariables(), 101);
  Cancel();
  main.SaveAs1Click();
  ASSERT_EQ(dialogs.shown.back().CheckBoxes.size(), 2u);
  EXPECT_EQ(dialogs.shown.back().CheckBoxes[1].Caption, "Purge 101 unused variables");

  // A Parametric table column counts as used: 100 are not enough.
  static int32_t column = 0;
  column = 0;
  for (int32_t v = 1; v <= MainProgramUnit()->VariableCount() && !column; ++v)
    if (MainProgramUnit()->Var(v).Status == 0) column = v;
  CompileDriverLinks.parametricColumnVariables = [](std::vector<int32_t>& vars) {
    vars = {column};
    return true;
  };
  EXPECT_EQ(CountUnusedVariables(), 100);
  Cancel();
  main.SaveAs1Click();
  ASSERT_EQ(dialogs.shown.back().CheckBoxes.size(), 1u);
  EXPECT_EQ(dialogs.shown.back().CheckBoxes[0].Id, kOldFormatCheckBox);
  CompileDriverLinks.parametricColumnVariables = nullptr;

  // Not compiled: no purge, unless the variable space ran out.
  CompiledCurrent = false;
  Cancel();
  main.SaveAs1Click();
  EXPECT_EQ(dialogs.shown.back().CheckBoxes.size(), 1u);
  ErrorNumber = kErrTooManyVariables;
  Cancel();
  main.SaveAs1Click();
  EXPECT_EQ(dialogs.shown.back().CheckBoxes.size(), 2u);
}

TEST_F(ModelCommandsTest, SaveAsStartsFromTheModelsNameAndKind) {
  ModelFileName = "C:\\W\\PUMP.LIB";
  Cancel();
  EXPECT_FALSE(main.SaveAs1Click());
  const TFileDialogRec& d = dialogs.shown.back();
  EXPECT_EQ(d.FilterIndex, 2);
  EXPECT_EQ(d.FileName, "C:\\W\\PUMP");
  EXPECT_EQ(d.InitialDir, "");  // a named model starts at its own folder
  EXPECT_EQ(d.DefaultExt, "KUV");
  EXPECT_TRUE(d.OverwritePrompt);
  EXPECT_EQ(ModelFileName, "C:\\W\\PUMP.LIB");  // cancelled: nothing changed

  // A library chosen as PUMP.KUV is written as a binary model.
  std::filesystem::create_directory(folder / "W");
  Type("p = 1");
  ASSERT_TRUE(SaveModelFile(folder / "W/PUMP.LIB", false, false, false));
  Cancel();
  main.SaveAs1Click();
  EXPECT_EQ(dialogs.shown.back().FilterIndex, 2);
  EXPECT_EQ(dialogs.shown.back().FileName, folder / "W/PUMP");
  Answer(folder / "W/PUMP.KUV");
  ASSERT_TRUE(main.SaveAs1Click());
  EXPECT_TRUE(IsBinaryModel(folder / "W/PUMP.KUV"));

  // A name without an extension takes the chosen kind's.
  Type("x = 1");
  dialogs.answers.push_back({true, folder / "typed", 4, {}, {}, {}});
  EXPECT_TRUE(main.SaveAs1Click());
  EXPECT_EQ(ModelFileName, folder / "typed.TXT");
  EXPECT_TRUE(IsOrdinaryFile(folder / "typed.TXT"));
  EXPECT_EQ(view.captions.back(), "KUV:  " + (folder / "typed.TXT"));
  EXPECT_EQ(FindMenuItem(main.Menu, "Save1")->Caption, "Save " + (folder / "typed.TXT"));
}

TEST_F(ModelCommandsTest, OldFormatAsksFirst) {
  Type("x = 1");
  ModelFileName = folder / "pump.txt";
  platform().answers = {mrCancel};
  Answer(folder / "old.KUV", {kOldFormatCheckBox});
  EXPECT_FALSE(main.SaveAs1Click());
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(642));
  EXPECT_EQ(shown()[0].kind, akWarningOKCancel);
  EXPECT_FALSE(IsOrdinaryFile(folder / "old.KUV"));
  EXPECT_EQ(ModelFileName, folder / "pump.txt");
}

TEST_F(ModelCommandsTest, AFailedSaveAsChangesNothing) {
  Type("x = 1");
  ModelFileName = folder / "pump.txt";
  main.setCaption();
  const size_t captions = view.captions.size();
  Answer(folder / "no/such/folder/pump.txt");
  EXPECT_FALSE(main.SaveAs1Click());
  EXPECT_FALSE(shown().empty());  // the writer said why
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(ModelFileName, folder / "pump.txt");
  EXPECT_EQ(view.captions.size(), captions);
  EXPECT_TRUE(RecentFiles.empty());
}

TEST_F(ModelCommandsTest, SaveAsKeepsSixRecentFiles) {
  Type("x = 1");
  for (int i = 1; i <= 8; ++i) {
    Answer(folder / ("m" + std::to_string(i) + ".txt"));
    ASSERT_TRUE(main.SaveAs1Click());
  }
  ASSERT_EQ(RecentFiles.size(), 6u);
  EXPECT_EQ(RecentFiles.front(), folder / "m3.txt");
  EXPECT_EQ(RecentFiles.back(), folder / "m8.txt");
}

TEST_F(ModelCommandsTest, TheCaptionChangesOnlyWhenItsTextDoes) {
  ModelFileName = folder / "pump.KUV";
  main.setCaption();
  main.setCaption();
  ASSERT_EQ(view.captions.size(), 1u);
  MainProgramUnit()->ComplexMode = 1;
  main.setCaption();
  EXPECT_EQ(view.captions.back(), "KUV:  " + (folder / "pump.KUV") + " -  (Complex Mode)");
  // A compile that leaves complex mode: the next idle pass says so.
  MainProgramUnit()->ComplexMode = 0;
  main.Idle(TIdleInput(), cwNone);
  EXPECT_EQ(view.captions.back(), "KUV:  " + (folder / "pump.KUV"));
}

TEST_F(ModelCommandsTest, AFatalErrorLeavesTheModelInTheCrashFile) {
  Type("x = 1");
  FatalErrorLinks.endProgram = [](int) {};
  FatalErrorLinks.showBox = [](const std::string&, const std::string&) {};
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  HandleFatalError(kFatalExitStatus);
  std::filesystem::current_path(before);
  FatalErrorLinks.endProgram = nullptr;
  FatalErrorLinks.showBox = nullptr;
  EXPECT_TRUE(IsBinaryModel(folder / "KUVERROR.KUV"));
}

TEST_F(ModelCommandsTest, ExitAsksTheSameQuestion) {
  Type("x = 1");
  platform().answers = {mrCancel};
  main.Exit1Click();
  EXPECT_FALSE(main.ExitingApp);
  EXPECT_EQ(shown().back().text, "Untitled file has changed. Save?");
}

TEST_F(ModelCommandsTest, ParametricTablesAreStoredAndRetrievedThroughTheirDialogs) {
  CurrentProgramUnit = MainProgramUnit();
  AddVariable("x");
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x"))};
  TTableWindow* w = SetUpTable(tkParametric, 3, 1);
  ASSERT_NE(w, nullptr);
  w->SetmyCell(kShownTable, 0, 4.5L, 2, 1, 1);
  w->Name = "Run: A";
  w->MultipleTableRefresh();
  frame.exists.insert(TableKindToWindowKind(tkParametric));
  ModelFileName = folder / "pump.kuv";

  Answer(folder / "runs.par");
  main.StoreParametricTable1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].Title, "Store Parametric Table in File");
  EXPECT_EQ(dialogs.shown[0].FileName, "Run  A.par") << "a colon becomes a blank";
  EXPECT_EQ(dialogs.shown[0].Filter, "Parametric table files (*.par)|*.par");
  ASSERT_TRUE(std::filesystem::exists(folder / "runs.par"));

  Answer(folder / "runs.par");
  main.RetrieveParametricTable1Click();
  EXPECT_EQ(dialogs.shown[1].Title, "Retrieve Parametric Table from File");
  ASSERT_EQ(w->TableCount(), 2);
  EXPECT_EQ(w->TableCaption(0), "runs");
  EXPECT_EQ(w->TableFileName, "runs");
  EXPECT_EQ(FindColumn(w->Columns(), 1)->Cell(2), 4.5L);
  EXPECT_TRUE(frame.Shown(TableKindToWindowKind(tkParametric)));
  EXPECT_FALSE(ModelSaved);

  // Cancel reads nothing.
  Cancel();
  main.RetrieveParametricTable1Click();
  EXPECT_EQ(w->TableCount(), 2);
  ResetTableStore();
}

TEST_F(ModelCommandsTest, LookupFilesAreOpenedSeveralAtOnceAndSaved) {
  Write("a.txt", "2 1\r\n1\r\n2\r\n");
  Write("c.txt", "1 1\r\n3\r\n");
  MacroRecording = true;
  // The second of three fails: the first is read and recorded, the third left.
  THeadlessFileDialogs::TAnswer answer{true, folder / "a.txt", 0, {}, {}, {folder / "b.txt", folder / "c.txt"}};
  dialogs.answers.push_back(answer);
  main.OpenLookupTable1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].MultiSelect);
  EXPECT_EQ(dialogs.shown[0].InitialDir, folder.path());
  TTableWindow* w = TableWindow(tkLookup);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TableCount(), 1);
  EXPECT_EQ(w->TableCaption(0), "a");
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"OpenLookup " + (folder / "a.txt")});
  EXPECT_FALSE(platform().shown.empty()) << "the failure is reported";
  EXPECT_FALSE(ModelSaved);

  // Both read: the window comes to the front.
  frame.exists.insert(TableKindToWindowKind(tkLookup));
  dialogs.answers.push_back({true, folder / "c.txt", 0, {}, {}, {}});
  main.OpenLookupTable1Click();
  EXPECT_EQ(w->TableCount(), 2);
  EXPECT_TRUE(frame.Shown(TableKindToWindowKind(tkLookup)));

  // Save proposes the file the table came from.
  Answer(folder / "copy.csv");
  main.SaveLookupTable1Click();
  EXPECT_EQ(dialogs.shown.back().FileName, folder / "c.txt");
  EXPECT_EQ(dialogs.shown.back().DefaultExt, "LKT");
  EXPECT_TRUE(dialogs.shown.back().OverwritePrompt);
  std::ifstream copy(folder / "copy.csv", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "3.00000000E+00,\r\n");
  ResetTableStore();
}

}  // namespace
}  // namespace ombrel
