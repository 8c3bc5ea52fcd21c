// The WORD commands build a document of the program's own rich text and save
// it as RTF; what they refuse is logged and the macro goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "MacroFixture.h"
#include "core/RichText.h"
#include "shell/macros/MacroWordCommands.h"

namespace ombrel {
namespace {

class MacroWordTest : public testing::MacroTest {
 protected:
  std::string Read(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Tail() const {
    std::vector<std::string> log = Log();
    return log.size() >= 2 ? log[log.size() - 2] : std::string();
  }
};

TEST_F(MacroWordTest, ADocumentOfInsertedTextAndThePastedSolution) {
  Type("x = 3\r\ny = x + 1");
  // The test's Solution window records the copy; the clipboard holds what it would copy.
  Platform().SetClipboardText("x=3\r\ny=4\r\n");
  ASSERT_EQ(Play({"SOLVE", "WORD.FILENEW", "WORD.INSERT('Results')", "COPY SOLUTION", "WORD.PASTESPECIAL(RTF)",
                  "WORD.FILESAVEAS('report.doc')", "WORD.QUIT"})
                .End,
            TMacroEnd::RanToEnd)
      << ErrorText;
  EXPECT_EQ(WordDocument(), nullptr) << "QUIT forgets the document";
  EXPECT_EQ(results.copied, std::vector<int32_t>{cwSolution});
  // The name was upper-cased as written: the file is REPORT.DOC, holding RTF.
  const std::string bytes = Read("REPORT.DOC");
  ASSERT_TRUE(LooksLikeRtf(bytes));
  const TRtfReadResult r = ReadRtf(bytes);
  ASSERT_TRUE(r.Ok());
  const std::string text = r.Document.PlainText();
  // "Results", then the solution's lines, one paragraph each, then the paste's own paragraph.
  EXPECT_EQ(text, "Results\nx=3\ny=4\n\n") << text;
}

TEST_F(MacroWordTest, SubCommandsAndTheirRefusals) {
  // Nothing open at the start of a macro: the open-object test fails.
  ASSERT_EQ(Play({"WORD.NEW", "WORD.INSERT('a')"}).End, TMacroEnd::RanToEnd);
  ASSERT_NE(WordDocument(), nullptr);
  ASSERT_EQ(Play({"WORD.SHOW"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(),
            "WORD must be opened with the WORD.FILENEW or WORD.FILEOPEN commands before this command can be accepted.");
  EXPECT_EQ(WordDocument(), nullptr) << "a second macro starts with no document";

  // INSERT() adds only a paragraph; PASTESPECIAL(BITMAP) with only text pastes nothing.
  Platform().SetClipboardText("copied");
  ASSERT_EQ(Play({"word.filenew", "WORD.INSERT()", "WORD.INSERT('Keep Case')", "WORD.PASTESPECIAL(BITMAP)",
                  "WORD.PASTESPECIAL(TEXT)", "WORD.BOGUS"})
                .End,
            TMacroEnd::RanToEnd);
  ASSERT_NE(WordDocument(), nullptr);
  EXPECT_EQ(WordDocument()->PlainText(), "\nKeep Case\ncopied\n");
  const std::vector<std::string> log = Log();
  auto logged = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(logged("Unrecognized PASTESPECIAL type or format not available on clipboard"));
  EXPECT_TRUE(logged("Unrecognized WORD command"));

  // OPEN: without parentheses, a missing file, an RTF file and a text file.
  ASSERT_EQ(Play({"WORD.OPEN report.doc"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(), "Illegal WORD filename .OPEN report.doc");
  ASSERT_EQ(Play({"WORD.FILEOPEN('missing.rtf')"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(), "File MISSING.RTF was not found.");
  {
    std::ofstream(folder / "notes.txt", std::ios::binary) << "line one\r\nline two\r\n";
    TRichDocument d;
    d.InsertText(0, "from rtf", {});
    std::ofstream(folder / "old.rtf", std::ios::binary) << WriteRtf(d);
  }
  ASSERT_EQ(Play({"WORD.FILEOPEN('notes.txt')", "WORD.INSERT('more')", "WORD.FILESAVEAS(out.rtf)"}).End,
            TMacroEnd::RanToEnd);
  EXPECT_EQ(ReadRtf(Read("OUT.RTF")).Document.PlainText().rfind("line one\nline two\n", 0), 0u);
  ASSERT_EQ(Play({"WORD.OPEN('old.rtf')"}).End, TMacroEnd::RanToEnd);
  ASSERT_NE(WordDocument(), nullptr);
  EXPECT_EQ(WordDocument()->PlainText(), "from rtf");

  // SAVEAS never writes into a folder.
  ASSERT_EQ(mkdir((folder / "SUB").c_str(), 0755), 0);
  ASSERT_EQ(Play({"WORD.NEW", "WORD.FILESAVEAS('sub')"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail().rfind("Can not write to this file.", 0), 0u) << Tail();
  struct stat st{};
  ASSERT_EQ(stat((folder / "SUB").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
}  // namespace ombrel
