// The WORD commands build a document of the program's own rich text and save
// it as RTF; what they refuse is logged and the macro goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "MacroFixture.h"
#include "core/RichText.h"
#include "platform/PictureSurfaces.h"
#include "platform/PlatformServices.h"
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
  // Nor reads one as a document.
  ASSERT_EQ(Play({"WORD.FILEOPEN('sub')"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(), "File SUB was not found.");
}

// Draws any SVG as a 2 x 1 picture and encodes every picture as one fixed PNG
// (a red and a blue pixel, made by an outside encoder).
class TFixedPictureMaker : public TPictureMaker {
 public:
  std::unique_ptr<TRasterSurface> NewRaster(int32_t, int32_t) override { return nullptr; }
  std::unique_ptr<TVectorSurface> NewVector(const std::string&) override { return nullptr; }
  bool RenderSvg(const std::vector<uint8_t>& svg, TRasterImage& image) override {
    rendered.push_back(std::string(svg.begin(), svg.end()));
    return MakeRasterImage(2, 1, image);
  }
  bool EncodePng(const TRasterImage& image, std::vector<uint8_t>& png) override {
    encoded.push_back(image.Width);
    png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
           0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00,
           0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07,
           0x00, 0x01, 0xff, 0xe2, 0x23, 0x9e, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42,
           0x60, 0x82};
    return true;
  }
  std::vector<std::string> rendered;
  std::vector<int32_t> encoded;
};

int32_t Pictures(const TRichDocument& d) {
  int32_t n = 0;
  for (const TRichParagraph& p : d.Paragraphs)
    for (const TRichRun& r : p.Runs) n += r.Picture ? 1 : 0;
  return n;
}

TEST_F(MacroWordTest, PicturesAndRichTextFromTheClipboard) {
  TFixedPictureMaker maker;
  InstallPictureMaker(&maker);
  auto& platform = static_cast<THeadlessPlatform&>(Platform());
  // A plot's copy: its SVG and its image.
  TRasterImage image;
  ASSERT_TRUE(MakeRasterImage(3, 2, image));
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='1'/>";
  platform.SetClipboardPicture(std::vector<uint8_t>(svg.begin(), svg.end()), image);
  ASSERT_EQ(Play({"WORD.FILENEW", "WORD.PASTESPECIAL(PICTURE)", "WORD.PASTESPECIAL(ENHANCED METAFILE)",
                  "WORD.PASTESPECIAL(DEVICE)", "WORD.PASTE", "WORD.PASTESPECIAL(TEXT)",
                  "WORD.FILESAVEAS('pictures.rtf')"})
                .End,
            TMacroEnd::RanToEnd)
      << ErrorText;
  // PICTURE and ENHANCED draw the vector form, DEVICE takes the image, PASTE the richest (the vector form).
  EXPECT_EQ(maker.rendered.size(), 3u);
  EXPECT_EQ(maker.encoded, (std::vector<int32_t>{2, 2, 3, 2}));
  ASSERT_NE(WordDocument(), nullptr);
  EXPECT_EQ(Pictures(*WordDocument()), 4);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Unrecognized PASTESPECIAL type or format not available on clipboard"), 1)
      << "TEXT with no text on the clipboard";
  const TRtfReadResult saved = ReadRtf(Read("PICTURES.RTF"));
  ASSERT_TRUE(saved.Ok());
  EXPECT_EQ(Pictures(saved.Document), 4) << "the pictures travel in the file as PNG";

  // Rich text beside the text: RTF and PASTE take it with its formats; text alone: PICTURE is refused.
  platform.SetClipboardText("plain");
  platform.clipboardRtf = "{\\rtf1 {\\b bold}}";
  ASSERT_EQ(Play({"WORD.FILENEW", "WORD.PASTESPECIAL(RTF)", "WORD.PASTE", "WORD.PASTESPECIAL(TEXT)"}).End,
            TMacroEnd::RanToEnd);
  ASSERT_NE(WordDocument(), nullptr);
  EXPECT_EQ(WordDocument()->PlainText(), "bold\nbold\nplain\n");
  EXPECT_TRUE(WordDocument()->FormatAt(0).Bold);
  platform.SetClipboardText("plain");
  ASSERT_EQ(Play({"WORD.FILENEW", "WORD.PASTESPECIAL(PICTURE)", "WORD.PASTESPECIAL(BITMAP)"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Pictures(*WordDocument()), 0);
  InstallPictureMaker(nullptr);
}

}  // namespace
}  // namespace ombrel
