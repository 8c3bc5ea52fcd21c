// Textbook menus headless: the file's format and groups, problem lines, the
// Select Problem dialog's list, opening a problem's model by the textbook's
// paths, its Help item, and the fuzz corpus of the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/TextServices.h"
#include "files/ModelFiles.h"
#include "fuzz/TextbookMenuHarness.h"
#include "shell/MainWindow.h"
#include "shell/TextbookMenu.h"
#include "support/CorpusReplay.h"
#include "support/FakeFrame.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Covers textbook files from raw text to an opened model. The first tests work on lines alone: the
// format check, the menu built from groups, and the splitting of problem lines. The fixture then
// adds a main form, a fake window frame and a temporary folder, writes a textbook to
// Textbook.FileName, and follows a click through the problem dialog to the model that opens. A
// hook takes the place of the dialog and answers from the member choice. Textbook, TextbookLinks
// and ModelFileName are globals shared with the code under test, so the order of setup matters.
const char* const kHeader = "Thermodynamics\r\n1\r\nExamples\r\nof the book\r\nby chapter\r\nheader\r\n";

// Puts six header lines in front of the body: the title, the format number, three title lines for
// the dialog and one more. The body therefore starts with the first group.
std::vector<std::string> Lines(const std::string& body) { return TextbookLines(kHeader + body); }

// The line is read as a number after trimming, so " 1 ", "01" and "+1" pass, while "1a" and "10"
// do not.
TEST(TextbookFile, FormatIsOneOnLineTwo) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"1", true}, {" 1 ", true}, {"01", true}, {"+1", true}, {"2", false}, {"-1", false},
      {"1a", false}, {"", false}, {"10", false}};
  for (const auto& [line, ok] : cases)
    EXPECT_EQ(TextbookFormatOK({"T", line}), ok) << "'" << line << "'";
  // A file with no second line fails instead of being read past its end.
  EXPECT_FALSE(TextbookFormatOK({"T"}));
}

// Both kinds of group share one count in file order: Orphan 1, A 2, B 3, C 4. The problem line
// "x|y|" takes no number, and the spaces around ">A" are dropped. Since these tags pick a group's
// problems later, a change in counting would open the wrong list.
TEST(TextbookFile, GroupsNumberInFileOrderAndSubgroupsGoUnderTheLastGroup) {
  const TMenuItemRec menu = BuildTextbookMenu(Lines(">>Orphan\r\n  >A  \r\nx|y|\r\n>>B\r\n>C\r\n"));
  EXPECT_EQ(menu.Caption, "Thermodynamics");
  EXPECT_TRUE(menu.Checked);
  // Three items at the top level, Orphan, A and C, because B sits under A.
  ASSERT_EQ(menu.Items.size(), 3u);
  // A ">>" before any ">" goes under the textbook item itself.
  EXPECT_EQ(menu.Items[0].Caption, "Orphan");
  EXPECT_EQ(menu.Items[0].Tag, 1);
  EXPECT_EQ(menu.Items[1].Caption, "A");
  EXPECT_EQ(menu.Items[1].Tag, 2);
  // A takes B as its submenu, and so loses its own click.
  ASSERT_EQ(menu.Items[1].Items.size(), 1u);
  EXPECT_EQ(menu.Items[1].Items[0].Caption, "B");
  EXPECT_EQ(menu.Items[1].Items[0].Tag, 3);
  EXPECT_EQ(menu.Items[2].Caption, "C");
  EXPECT_EQ(menu.Items[2].Tag, 4);
  EXPECT_EQ(menu.Items[2].Name, kTextbookGroupItem);
}

// A field counts only when a bar closes it. "Pump|pump.KUV" fails because the model is not closed,
// while "Pump|pump.KUV|pump.htm" passes with an empty help file. Text after the fourth bar is
// ignored, and empty fields are allowed, as "||" shows.
TEST(TextbookFile, ProblemLines) {
  struct Case {
    const char* line;
    bool ok;
    const char *name, *model, *help, *fourth;
  };
  const Case cases[] = {
      {"Pump|pump.KUV|", true, "Pump", "pump.KUV", "", ""},
      {"Pump|pump.KUV", false, "", "", "", ""},
      {"Pump", false, "", "", "", ""},
      {"Pump|pump.KUV|pump.htm", true, "Pump", "pump.KUV", "", ""},
      {"Pump|pump.KUV|pump.htm|", true, "Pump", "pump.KUV", "pump.htm", ""},
      {"Pump|pump.KUV|pump.htm|x|y", true, "Pump", "pump.KUV", "pump.htm", "x"},
      {"||", true, "", "", "", ""},
  };
  for (const Case& c : cases) {
    // A new record for each line, so no field can be left over from the line before.
    TTextbookProblemRec p;
    EXPECT_EQ(ParseProblemLine(c.line, p), c.ok) << c.line;
    // What a failed parse leaves in the record is not checked; the empty strings in those rows
    // only fill the table.
    if (!c.ok) continue;
    EXPECT_EQ(p.Name, c.name) << c.line;
    EXPECT_EQ(p.ModelFile, c.model) << c.line;
    EXPECT_EQ(p.HelpFile, c.help) << c.line;
    EXPECT_EQ(p.Fourth, c.fourth) << c.line;
  }
}

// Group 1 holds a and c: the ";" line and the blank line are skipped and the spaces around c are
// trimmed. ">>B" ends it, as a subgroup has its own number.
TEST(TextbookFile, GroupProblemsSkipCommentsAndStopAtTheNextGroup) {
  const std::vector<std::string> lines = Lines(">A\r\na|a.kuv|\r\n;b|b.kuv|\r\n\r\n  c|c.kuv|  \r\n>>B\r\nd|d.kuv|\r\n");
  std::vector<TTextbookProblemRec> problems;
  ASSERT_TRUE(GroupProblems(lines, 1, problems));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[1].Name, "c");
  ASSERT_TRUE(GroupProblems(lines, 2, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Name, "d");
  // There is no group 3, which still succeeds with an empty list. The vector is reused, so this
  // also shows that old entries are cleared.
  ASSERT_TRUE(GroupProblems(lines, 3, problems));
  EXPECT_TRUE(problems.empty());
  // A malformed line: false, the problems before it kept.
  ASSERT_FALSE(GroupProblems(Lines(">A\r\na|a.kuv|\r\nPump|pump.KUV\r\nz|z.kuv|\r\n"), 1, problems));
  // Reading stops at the malformed Pump line, so z after it is not returned either.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Name, "a");
}

TEST(TextbookFile, EveryKeptFuzzInputReads) {
  // The result must be above zero, so a replay that returns 0 fails here instead of passing
  // quietly.
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("textbook"), fuzz::ReadTextbookMenuFromBytes), 0);
}

// Gives each test a form, a fake frame and a textbook path in book/ inside a temporary folder. The
// file itself is not written here; a test does that before using the menu.
class TextbookTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    frame.exists = {cwEquations, cwSolution, cwResiduals};
    // The subfolder is in capitals so that a lower-case path in a textbook can be tried against
    // it.
    std::filesystem::create_directories(folder / "book/SUB");
    DefaultFolder = folder.path();
    // The reset must come before FileName is set below, or it would wipe the path.
    Textbook = TTextbookState();
    ModelFileName.clear();
    Textbook.FileName = folder / "book/menu.txb";
    TextbookLinks.showIndexDlg = [this](TIndexDlg& d) {
      // The dialog is copied before the click, so dialogs keeps the state it was opened in.
      dialogs.push_back(d);
      // A negative choice stands for Cancel; any other value is the row to click before OK.
      if (choice < 0) return mrCancel;
      d.theListClick(choice);
      d.OKBtnClick();
      return mrOK;
    };
  }
  void TearDown() override {
    // The hooks hold a pointer to this fixture, so they must be gone before it is destroyed.
    TextbookLinks = TTextbookLinks();
    Textbook = TTextbookState();
    RegisterChildWindows(nullptr);
    MemoryEditor().SetText("");
    std::error_code ec;
    // Moves the working directory out of the temporary folder, which goes away with the fixture. A
    // failure lands in ec and is ignored, so it throws nothing.
    std::filesystem::current_path(testing::BuiltProgramFolder(), ec);
    StartedEngineTest::TearDown();
  }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Writes wherever Textbook.FileName points at that moment, so a test that changes the path must
  // do so first.
  void WriteTextbook(const std::string& body) { Write(Textbook.FileName, kHeader + body); }
  // Reads the Help menu as it is now, so a test can compare its items before and after a change.
  // The menu item Help1 must exist.
  std::vector<std::string> HelpCaptions() {
    std::vector<std::string> captions;
    for (const TMenuItemRec& item : FindMenuItem(main.Menu, "Help1")->Items) captions.push_back(item.Caption);
    return captions;
  }

  testing::TempFolder folder;
  testing::FakeFrame frame;
  TKUV_D main;
  std::vector<TIndexDlg> dialogs;
  int32_t choice = 0;
};

TEST_F(TextbookTest, AnotherFormatShowsItsMessageAndAddsNoMenu) {
  Write(Textbook.FileName, "Book\r\n2\r\na\r\nb\r\nc\r\nh\r\n>A\r\n");
  const size_t menus = main.Menu.size();
  AddTextBookMenu(main);
  EXPECT_EQ(main.Menu.size(), menus);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Incorrect textbook file format.");
  // A good file adds the item at the end; a second add replaces it.
  WriteTextbook(">A\r\n");
  AddTextBookMenu(main);
  AddTextBookMenu(main);
  // Two adds in a row leave one extra item, not two.
  ASSERT_EQ(main.Menu.size(), menus + 1);
  EXPECT_EQ(main.Menu.back().Caption, "Thermodynamics");
  RemoveTextBookMenu(main);
  EXPECT_EQ(main.Menu.size(), menus);
}

TEST_F(TextbookTest, AFolderOrAMissingFileIsNotReadAndAddsNoMenu) {
  const size_t menus = main.Menu.size();
  // The expected text is built with parameter 1 set to "2", so both paths must fail with that same
  // input/output error text.
  SetMessageParam(1, "2");
  const std::string ioError = GetMessageText(kErrUnexpectedIO);
  for (const std::string& path : {folder / "book", folder / "none.txb"}) {
    // Messages pile up over the loop, so each round checks for one more than before.
    const size_t before = shown().size();
    Textbook.FileName = path;
    AddTextBookMenu(main);
    EXPECT_EQ(main.Menu.size(), menus) << path;
    ASSERT_EQ(shown().size(), before + 1) << path;
    EXPECT_EQ(shown().back().text, ioError) << path;
  }
}

// ProblemIndex is the group number. A single problem is selected at once and OK is on; with two,
// OK waits for a click. Help follows the selected row: Fin names a help file, Wall and Pump do
// not.
TEST_F(TextbookTest, SelectProblemListsTheGroupAndPreselectsASingleProblem) {
  WriteTextbook(">A\r\nPump|pump.KUV|\r\n>B\r\nWall|wall.kuv|\r\nFin|fin.kuv|wall.htm|\r\n");
  Write(folder / "book/wall.htm", "<p>help</p>");
  TIndexDlg one;
  one.ProblemIndex = 1;
  one.FormActivate();
  EXPECT_EQ(one.Titles, (std::array<std::string, 3>{"Examples", "of the book", "by chapter"}));
  ASSERT_EQ(one.Problems.size(), 1u);
  EXPECT_EQ(one.ItemIndex, 0);
  EXPECT_TRUE(one.OKEnabled);
  EXPECT_FALSE(one.HelpEnabled);
  TIndexDlg two;
  two.ProblemIndex = 2;
  two.FormActivate();
  ASSERT_EQ(two.Problems.size(), 2u);
  EXPECT_FALSE(two.OKEnabled);
  two.theListClick(1);
  EXPECT_TRUE(two.OKEnabled);
  EXPECT_TRUE(two.HelpEnabled);
  // The help name is resolved against the textbook's own folder.
  EXPECT_EQ(two.HelpFile, folder / "book/wall.htm");
  two.theListClick(0);
  EXPECT_FALSE(two.HelpEnabled);
  EXPECT_TRUE(shown().empty());
}

// The Pump line lacks its closing bar. Wall, read before it, stays in the list, and one message
// names the textbook file.
TEST_F(TextbookTest, AMalformedProblemLineNamesTheFile) {
  WriteTextbook(">A\r\nWall|wall.kuv|\r\nPump|pump.KUV\r\n");
  TIndexDlg d;
  d.ProblemIndex = 1;
  d.FormActivate();
  EXPECT_EQ(d.Problems.size(), 1u);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Error in file " + Textbook.FileName + ".");
}

// Paths count from the textbook's folder and use backslashes. "..\x.txt" goes up one level, and
// "sub\y.txt" finds SUB/Y.TXT in spite of its case. A missing model is reported with its full
// path.
TEST_F(TextbookTest, ProblemModelsAreFoundByTheTextbooksPaths) {
  Write(folder / "x.txt", "a = 1\r\n");
  Write(folder / "book/SUB/Y.TXT", "b = 2\r\n");
  WriteTextbook(">A\r\nUp|..\\x.txt|\r\nDown|sub\\y.txt|\r\nGone|nothere.txt|\r\n");
  struct Case {
    int32_t choice;
    std::string opened;  // "" when nothing is opened
  };
  const std::vector<Case> cases = {{0, folder / "x.txt"}, {1, folder / "book/SUB/Y.TXT"}, {2, ""}};
  for (const Case& c : cases) {
    choice = c.choice;
    // A known name before each click shows whether the click changed it.
    ModelFileName = "kept.kuv";
    ModelSaved = true;
    TextBookItemClick(main, 1);
    if (c.opened.empty()) {
      ASSERT_FALSE(shown().empty());
      EXPECT_EQ(shown().back().text, "File " + (folder / "book/nothere.txt") + " was not found.");
      EXPECT_EQ(ModelFileName, "kept.kuv") << "the open model keeps its name";
    } else {
      EXPECT_EQ(ModelFileName, c.opened) << c.choice;
    }
  }
}

TEST_F(TextbookTest, AProblemWithHelpAddsItsHelpItemUntilTheMenuGoes) {
  Write(folder / "book/pump.txt", "p = 1\r\n");
  Write(folder / "book/pump.htm", "<p>pump</p>");
  WriteTextbook(">A\r\nPump|pump.txt|pump.htm|\r\nPlain|pump.txt|\r\n");
  // Taken before any problem is opened, so the separator and the help item can be seen to come and
  // go together.
  const std::vector<std::string> before = HelpCaptions();
  AddTextBookMenu(main);
  choice = 0;
  ModelSaved = true;
  TextBookItemClick(main, 1);
  std::vector<std::string> expected = before;
  expected.push_back("-");
  expected.push_back("Help for Pump");
  EXPECT_EQ(HelpCaptions(), expected);
  std::vector<std::string> helped;
  TextbookLinks.showHelp = [&](const std::string& file, const std::string& title) { helped.push_back(file + "|" + title); };
  doTextBookHelp();
  // The help hook gets the resolved path and the problem's name as the title.
  EXPECT_EQ(helped, std::vector<std::string>{(folder / "book/pump.htm") + "|Pump"});
  // A problem without help leaves none behind.
  choice = 1;
  TextBookItemClick(main, 1);
  EXPECT_EQ(HelpCaptions(), before);
  // Opens the problem with help once more, so that removing the textbook menu has a help item to
  // take away.
  choice = 0;
  TextBookItemClick(main, 1);
  RemoveTextBookMenu(main);
  EXPECT_EQ(HelpCaptions(), before);
  // With the textbook item gone, Help1 is the last menu again.
  EXPECT_EQ(main.Menu.back().Name, "Help1");
}

TEST_F(TextbookTest, CtrlHeldOpensTheProblemWithoutCompiling) {
  Write(folder / "book/pump.txt", "p = 1\r\n");
  WriteTextbook(">A\r\nPump|pump.txt|\r\n");
  for (bool ctrl : {true, false}) {
    platform().ctrlDown = ctrl;
    // Cleared in each round, as are the names below, so the checks see only what this click did.
    // With Ctrl the model opens but stays uncompiled; without it, it is compiled.
    CompiledCurrent = false;
    ModelFileName.clear();
    ModelSaved = true;
    TextBookItemClick(main, 1);
    EXPECT_EQ(ModelFileName, folder / "book/pump.txt");
    EXPECT_EQ(CompiledCurrent, !ctrl) << ctrl;
  }
  platform().ctrlDown = false;
}

}  // namespace
}  // namespace ombrel
