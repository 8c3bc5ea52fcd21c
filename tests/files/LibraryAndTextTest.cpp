// Library files and plain equation text: their headers, the decimal-separator
// conversion of what they carry, and the limits of the editor.
#include "files/EquationText.h"
#include "files/FilesFixture.h"

namespace ombrel::testing {
namespace {

// Each test puts a file in the temporary folder or text in the in-memory editor, calls the reader,
// writer or converter directly, and compares the resulting text. The outcome depends on two
// separators: the one the file was written with, taken from its header, and the one the program
// uses, set by InitCharacterTables. The base fixture sets both to a point before each test, so a
// test that needs a comma must set it itself. Library supplies library bytes without the writer,
// so a mistake shared by reader and writer cannot hide.
class LibraryAndTextTest : public FilesTest {
 protected:
  // A library file of the layout: string[30] header, int32 n, the text, then
  // no Modules (int16 0) and no local units (int32 0).
  static std::string Library(const std::string& header, const std::string& text) {
    TBytes b;
    b.Short(header, 30).I32(static_cast<int64_t>(text.size())).Raw(text).I16(0).I32(0);
    return b.Str();
  }
};

TEST_F(LibraryAndTextTest, CommaLibraryReadByAPointCopyIsConverted) {
  // Each line holds one rule. Between numbers and arguments the comma becomes a point and the
  // semicolon a comma; the colon that divides inputs from outputs stays, as do the file name, the
  // comment and the strings. In the $INTEGRALTABLE line t:0,5 becomes t;0.5.
  const std::string text =
      "x = 1,5\r\n"
      "y = max(x; 2)\r\n"
      "PROCEDURE P(a : b)\r\n"
      "b := a * 2,5\r\n"
      "END\r\n"
      "CALL P(1,5 : z)\r\n"
      "$INCLUDE C:\\data\\one,two.txt\r\n"
      "$INTEGRALTABLE t:0,5\r\n"
      "w=,5 {keep 1,5} \"and 2,5\" s$ = 'a,b'";
  WriteAll(folder_ / "comma.lib", Library("$SB1-,X6.927\r", text));
  ASSERT_TRUE(ReadModelFile(false, folder_ / "comma.lib")) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Editor(),
            "x = 1.5\r\n"
            "y = max(x, 2)\r\n"
            "PROCEDURE P(a : b)\r\n"
            "b := a * 2.5\r\n"
            "END\r\n"
            "CALL P(1.5 : z)\r\n"
            "$INCLUDE C:\\data\\one,two.txt\r\n"
            "$INTEGRALTABLE t;0.5\r\n"
            "w=.5 {keep 1,5} \"and 2,5\" s$ = 'a,b'");
}

TEST_F(LibraryAndTextTest, LibraryHeaderAndBodyAsWritten) {
  MemoryEditor().SetText("f = 1,5");
  // The program now uses a comma, which puts the "," after the dash in the header; the text itself
  // is stored as it stands.
  InitCharacterTables(',');
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(BuildLibraryFileBytes(bytes));
  const std::string s(bytes.begin(), bytes.end());
  // The length byte 0x0d counts 13 characters, the closing CR included.
  EXPECT_TRUE(s.substr(0, 14) == std::string("\x0d$SB1-,X6.927\r")) << s.substr(0, 14);
  // Length byte and 30 characters, text length, text, the int16 of no Modules, the int32 of no
  // local units. The text therefore starts at 31 + 4 = 35.
  EXPECT_EQ(s.size(), 31u + 4 + 7 + 2 + 4);
  EXPECT_EQ(s.substr(35, 7), "f = 1,5");
  // A library written in complex mode drops its "C" like an "X".
  WriteAll(folder_ / "complex.lib", Library("$SB1-C6.927\r", "z = 1"));
  ASSERT_TRUE(ReadModelFile(false, folder_ / "complex.lib"));
  EXPECT_EQ(Editor(), "z = 1");
}

// The windows get their paint (what a closed file dialog uncovered) before
// the read locks the editor for its duration.
TEST_F(LibraryAndTextTest, OpeningAModelLetsTheWindowsPaintFirst) {
  class TPaintingPlatform : public THeadlessPlatform {
   public:
    void PumpMessages() override { lockedAtPumps.push_back(MemoryEditor().readingLocked); }
    std::vector<bool> lockedAtPumps;
  } painting;
  InstallPlatform(&painting);
  WriteAll(folder_ / "model.txt", "a = 2\r\nb = a + 1");
  ASSERT_TRUE(ReadModelFile(false, folder_ / "model.txt"));
  // Must stop the test here, since front() of an empty vector is undefined.
  ASSERT_FALSE(painting.lockedAtPumps.empty());
  EXPECT_FALSE(painting.lockedAtPumps.front());
  EXPECT_FALSE(MemoryEditor().readingLocked);
}

TEST_F(LibraryAndTextTest, PlainTextRoundTrip) {
  MemoryEditor().SetText("a = 2\r\nb = a + 1");
  ASSERT_TRUE(SaveModelFile(folder_ / "model.txt", false, false, false));
  EXPECT_TRUE(ReadAll(folder_ / "model.txt") == std::string("{$DS.}a = 2\r\nb = a + 1") + '\0');
  MemoryEditor().SetText("");
  ASSERT_TRUE(ReadModelFile(false, folder_ / "model.txt"));
  EXPECT_EQ(Editor(), "a = 2\r\nb = a + 1");
  // Any other extension is plain text too; without the header the text was written with ".".
  WriteAll(folder_ / "model", "c = 3\nd = 4,5");
  ASSERT_TRUE(ReadModelFile(false, folder_ / "model"));
  EXPECT_EQ(Editor(), "c = 3\r\nd = 4,5") << "line ends of other systems become CR LF";
  // The NUL is appended as a char because inside a literal it would end the string and "ignored"
  // would never reach the file.
  WriteAll(folder_ / "comma.txt", std::string("{$DS,}a = 1,5: b = max(a; 2)") + '\0' + "ignored");
  ASSERT_TRUE(ReadModelFile(false, folder_ / "comma.txt"));
  EXPECT_EQ(Editor(), "a = 1.5; b = max(a, 2)") << "written with a decimal comma; the text ends at its NUL";
  WriteAll(folder_ / "old.txt", "c = 3\rd = 4");
  ASSERT_TRUE(ReadModelFile(false, folder_ / "old.txt"));
  EXPECT_EQ(Editor(), "c = 3\r\nd = 4");
}

TEST_F(LibraryAndTextTest, EditorLimitIsExactlyItsCapacity) {
  const std::string fits(kEditorCapacity, 'x');
  WriteAll(folder_ / "fits.txt", fits);
  ASSERT_TRUE(ReadModelFile(false, folder_ / "fits.txt"));
  EXPECT_EQ(Editor().size(), static_cast<size_t>(kEditorCapacity));
  WriteAll(folder_ / "long.txt", fits + "x");
  EXPECT_FALSE(ReadModelFile(false, folder_ / "long.txt"));
  EXPECT_EQ(ErrorNumber, 399);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "This operation exceeds the 327680 maximum character limit of the editor.  Sorry...");
  // The text of the earlier read that fitted is gone as well.
  EXPECT_EQ(Editor(), "") << "nothing of the text is inserted";
}

TEST_F(LibraryAndTextTest, MergeInsertsAtTheCaretAndKeepsTheModel) {
  AddVariable("kept");
  VariableComments = {"", "a note of the open model"};
  MemoryEditor().SetText("a = 1\r\nb = 2");
  // Offset 7 is just past "a = 1" and its CR LF, the start of the second line.
  MemoryEditor().SetSelection(7, 0);
  WriteAll(folder_ / "part.txt", "{$DS.}c = 3\r\n");
  ASSERT_TRUE(ReadModelFile(true, folder_ / "part.txt"));
  EXPECT_EQ(Editor(), "a = 1\r\nc = 3\r\nb = 2");
  EXPECT_EQ(FindVariable("kept"), 1);
  EXPECT_EQ(VariableComments[1], "a note of the open model") << "a merge loses no notes";
}

// A point between letters is no decimal sign, := is not split, a colon inside parentheses stays,
// and a quote inside a comment opens no string, so the 2,5 after it is still converted.
TEST_F(LibraryAndTextTest, ConversionTable) {
  struct TCase {
    char file, program;
    const char* in;
    const char* out;
  } cases[] = {
      {'.', ',', "x = 1.5; y = f(x, 2)", "x = 1,5: y = f(x; 2)"},
      {'.', ',', "x = .5", "x = ,5"},
      {'.', ',', "x = a.b", "x = a.b"},
      {'.', ',', "{1.5} \"2.5\" '3.5'", "{1.5} \"2.5\" '3.5'"},
      {'.', ',', "$INTEGRALTABLE t, 0.5", "$INTEGRALTABLE t; 0,5"},
      {'.', ',', "$ARRAYS 1.5", "$ARRAYS 1.5"},
      {',', '.', "a := b: c = 1,5E3", "a := b; c = 1.5E3"},
      {',', '.', "y = f(a: b)", "y = f(a: b)"},
      {',', '.', "CALL P(1,5 : y)", "CALL P(1.5 : y)"},
      {',', '.', "{\" 1,5 } x = 2,5", "{\" 1,5 } x = 2.5"},
  };
  for (const TCase& c : cases) {
    InitCharacterTables(c.program);
    SourceDecimalSeparator = c.file;
    std::string text = c.in;
    ConvertDecimalSeparator(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(LibraryAndTextTest, RichTextReaderTakesItsFewControlWords) {
  std::string text;
  std::vector<TEquationsEditor::THighlight> ranges;
  ASSERT_TRUE(DecodeRichText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green255\\blue0;}"
                             "{\\*\\generator Some;}\\f0\\fs20 a\\tab b\\line c\\par\r\n"
                             "\\'e9\\u8364?\\highlight1 x\\highlight0 \\b bold\\b0}",
                             text, ranges));
  EXPECT_EQ(text, "a\tb\r\nc\r\n\xe9\x80xbold");
  ASSERT_EQ(ranges.size(), 1u);
  // The x follows ten characters, each line break counting as two. Colour 1 is the green entry, as
  // the empty one before the first semicolon is 0.
  EXPECT_EQ(ranges[0], (TEquationsEditor::THighlight{10, 1, 0x00FF00}));
  // In turn: a group left open, a brace too many, a bad hex digit, text after the last group, and
  // no group at all.
  for (const char* bad : {"{\\rtf1 a", "{\\rtf1 a}}", "{\\rtf1 \\'g0}", "{\\rtf1 a} b", "\\rtf1"}) {
    EXPECT_FALSE(DecodeRichText(bad, text, ranges)) << bad;
  }
}

}  // namespace
}  // namespace ombrel::testing
