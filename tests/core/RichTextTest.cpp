/*
 * Tests the rich-text model together with its RTF writer and reader. Documents are built by hand,
 * written with WriteRtf, read back with ReadRtf and compared, while hand-written streams check
 * dialects, limits and refusals on the reading side alone. Positions run over the full text,
 * hidden runs included, with one position for each paragraph break and each picture; the editing,
 * format and visible-position tests all count this way. A PNG constant and its hex form serve the
 * picture tests, and a replayed corpus closes the set.
 */
#include "core/RichText.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "fuzz/RichTextHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Sizes are in half points, so the default of 20 is 10-point type.
TRichCharFormat Plain(const std::string& face = "Arial", int32_t halfPoints = 20) {
  TRichCharFormat f;
  f.Face = face;
  f.SizeHalfPoints = halfPoints;
  return f;
}

// Every attribute the model carries, on runs of three paragraphs.
TRichDocument EveryAttribute() {
  // A new document already holds one empty paragraph, so the first is filled in place and only the
  // later ones are pushed.
  TRichDocument doc;
  TRichParagraph& first = doc.Paragraphs[0];
  first.Alignment = raCenter;
  first.FirstIndentTwips = -360;
  first.LeftIndentTwips = 720;
  first.RightIndentTwips = 240;
  first.TabStopsTwips = {480, 2000};
  first.Bullet = true;
  TRichCharFormat f = Plain();
  // Braces and the backslash are RTF's own syntax, so this run survives only if the writer escapes
  // them.
  first.Runs.push_back({"plain {braces} \\ back\tslash", f});
  f.Bold = true;
  first.Runs.push_back({"bold", f});
  // Starting again from Plain drops the bold set above; otherwise it would carry over into this
  // run.
  f = Plain("Times New Roman", 24);
  f.Italic = f.Underline = f.Strike = true;
  f.Color = TRGBColor{255, 0, 0};
  f.Background = TRGBColor{255, 255, 0};
  first.Runs.push_back({"styled\xe9\x80", f});
  TRichParagraph second;
  second.Alignment = raRight;
  f = Plain("Symbol", 13);
  // RTF gives raised and lowered text in half points of 10 twips, so 70 twips is a whole 7 and
  // round-trips without rounding.
  f.OffsetTwips = 70;
  second.Runs.push_back({"a", f});
  f.OffsetTwips = -70;
  f.Color = TRGBColor{0, 0, 255};
  second.Runs.push_back({"b", f});
  f = Plain();
  f.Hidden = f.Protected = true;
  second.Runs.push_back({"##03_1_", f});
  // Only Hidden is cleared. The run stays protected, so it differs from the one before by a single
  // attribute and must remain a separate run.
  f.Hidden = false;
  second.Runs.push_back({"line\vbreak", f});
  doc.Paragraphs.push_back(second);
  doc.Paragraphs.push_back(TRichParagraph{});  // an empty last paragraph
  return doc;
}

TEST(RichTextTest, EveryAttributeRoundTripsAndTheSecondWriteIsTheSame) {
  const TRichDocument doc = EveryAttribute();
  const std::string bytes = WriteRtf(doc);
  const TRtfReadResult read = ReadRtf(bytes);
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(read.Document, doc);
  // Equal bytes also show that the order of the written tables and control words follows from the
  // document alone.
  EXPECT_EQ(WriteRtf(read.Document), bytes);
}

TEST(RichTextTest, PlainTextWithAndWithoutHiddenRuns) {
  const TRichDocument doc = EveryAttribute();
  // The final line feed comes from the empty third paragraph: breaks stand between paragraphs, not
  // after the last one. The vertical tab is a line break inside a paragraph and stays one
  // character.
  EXPECT_EQ(doc.PlainText(false), "plain {braces} \\ back\tslashboldstyled\xe9\x80\nabline\vbreak\n");
  EXPECT_EQ(doc.PlainText(true), "plain {braces} \\ back\tslashboldstyled\xe9\x80\nab##03_1_line\vbreak\n");
  // PlainText without an argument includes hidden text, so Length counts it too.
  EXPECT_EQ(doc.Length(), static_cast<int32_t>(doc.PlainText().size()));
}

// A stream as the rich-edit control of stored model files writes it: font and
// colour tables, a hidden and protected field, a highlight and a raised digit.
TEST(RichTextTest, ReadsTheStoredDialect) {
  const std::string stored =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fprq2\\fcharset2 Symbol;}}\r\n"
      "{\\colortbl ;\\red255\\green255\\blue0;\\red0\\green0\\blue128;}\r\n"
      "{\\*\\generator Riched20 5.50.99.2014;}\\viewkind4\\uc1\\pard\\tx480\\tx2000\\f0\\fs20 Heat "
      "\\protect\\v ##03_2_\\v0 Q\\up6\\fs13 2\\dn0\\fs20 =5 [kW]\\v ##99\\protect0\\v0   \\highlight1 "
      "note\\highlight0\\par\r\n"
      "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200\\cf2 "
      "caf\\'e9 \\u8364? \\b bold\\b0\\par\r\n}\r\n";
  const TRtfReadResult read = ReadRtf(stored);
  ASSERT_TRUE(read.Ok());
  const TRichDocument& doc = read.Document;
  EXPECT_EQ(doc.PlainText(true), "Heat ##03_2_Q2=5 [kW]##99  note\ncaf\xe9 \x80 bold");
  EXPECT_EQ(doc.PlainText(false), "Heat Q2=5 [kW]  note\ncaf\xe9 \x80 bold");
  // The \par before the closing brace ends the second paragraph without opening a third, empty
  // one.
  ASSERT_EQ(doc.Paragraphs.size(), 2u);
  EXPECT_EQ(doc.Paragraphs[0].TabStopsTwips, (std::vector<int32_t>{480, 2000}));
  EXPECT_TRUE(doc.Paragraphs[1].Bullet);
  EXPECT_EQ(doc.Paragraphs[1].FirstIndentTwips, -200);
  EXPECT_EQ(doc.Paragraphs[1].LeftIndentTwips, 200);
  const std::string text = doc.PlainText();
  // Finds the first occurrence in the full text, which is the position FormatAt expects. The
  // searched strings must therefore be unique up to the place meant.
  auto at = [&](const std::string& s) { return static_cast<int32_t>(text.find(s)); };
  const TRichCharFormat tag = doc.FormatAt(at("##03"));
  EXPECT_TRUE(tag.Hidden && tag.Protected);
  EXPECT_EQ(tag.Face, "Arial");
  const TRichCharFormat q = doc.FormatAt(at("Q"));
  EXPECT_TRUE(q.Protected && !q.Hidden);
  // A bare "2" would be found earlier, inside the hidden tag ##03_2_, so the equals sign is part
  // of the search.
  const TRichCharFormat two = doc.FormatAt(at("2="));
  EXPECT_EQ(two.OffsetTwips, 60);
  EXPECT_EQ(two.SizeHalfPoints, 13);
  EXPECT_TRUE(doc.FormatAt(at("##99")).Hidden);
  // Four characters past the start of ##99 is the first blank after it, where \protect0 and \v0
  // have both taken effect.
  const TRichCharFormat blanks = doc.FormatAt(at("##99") + 4);
  EXPECT_FALSE(blanks.Hidden || blanks.Protected);
  // Colour numbers count from the empty entry before the first semicolon, which is 0, so
  // \highlight1 is the yellow entry and \cf2 below the dark blue one.
  EXPECT_EQ(doc.FormatAt(at("note")).Background, (TRGBColor{255, 255, 0}));
  EXPECT_EQ(doc.FormatAt(at("caf")).Color, (TRGBColor{0, 0, 128}));
  EXPECT_TRUE(doc.FormatAt(at("bold")).Bold);
  EXPECT_FALSE(doc.FormatAt(at("Heat")).Color.has_value());
}

TEST(RichTextTest, UnknownWordsAndStarGroupsAreSkipped) {
  const TRtfReadResult read =
      ReadRtf("{\\rtf1{\\*\\unknowndest secret}{\\info{\\title t}}\\frobnicate42 a\\sub b\\nosupersub c}");
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(read.Document.PlainText(), "abc");
  // The text is "abc", so position 1 is the subscript b and position 2 the c after \nosupersub.
  // Just the sign is checked, not the depth.
  EXPECT_LT(read.Document.FormatAt(1).OffsetTwips, 0);
  EXPECT_EQ(read.Document.FormatAt(2).OffsetTwips, 0);
}

TEST(RichTextTest, HostileStreamsAreRefusedOrBounded) {
  EXPECT_EQ(ReadRtf("plain text").Error, TRtfError::NotRtf);
  // Nesting beyond the reader's limit is an error of its own, so deep input is refused instead of
  // being followed down.
  EXPECT_EQ(ReadRtf("{\\rtf1" + std::string(200, '{') + "x").Error, TRtfError::TooDeep);
  // Unterminated groups, truncated escapes and huge parameters end the text quietly.
  const TRtfReadResult cut = ReadRtf("{\\rtf1\\fs999999999999 ab\\'4");
  ASSERT_TRUE(cut.Ok());
  // The escape has one hex digit of its two, so it adds no character.
  EXPECT_EQ(cut.Document.PlainText(), "ab");
  // The oversized parameter is held to a largest size instead of wrapping round.
  EXPECT_EQ(cut.Document.FormatAt(0).SizeHalfPoints, 3276);
  // A colour number beyond the table is the automatic colour.
  EXPECT_FALSE(ReadRtf("{\\rtf1{\\colortbl ;}\\cf7 x}").Document.FormatAt(0).Color.has_value());
}

TEST(RichTextTest, EditingKeepsFormatsAndJoinsParagraphs) {
  // A CR LF pair and a lone CR each become a single paragraph break.
  TRichDocument doc = RichDocumentFromText("one\r\ntwo\rthree", Plain());
  EXPECT_EQ(doc.PlainText(), "one\ntwo\nthree");
  // The arguments are a start and a length: positions 2, 3 and 4 of "one", break, "two" change,
  // and the w at 5 does not.
  doc.ChangeFormat(2, 3, [](TRichCharFormat& f) { f.Bold = true; });  // "e", break, "t"
  EXPECT_TRUE(doc.FormatAt(2).Bold);
  EXPECT_TRUE(doc.FormatAt(4).Bold);
  EXPECT_FALSE(doc.FormatAt(5).Bold);
  // Deleting a break joins its two paragraphs, here "on" and "wo".
  doc.DeleteRange(2, 3);  // "e", the break, "t"
  EXPECT_EQ(doc.PlainText(), "onwo\nthree");
  // A break inside inserted text splits the paragraph: "on" stays in front of X, and "wo" follows
  // Y in its old format.
  doc.InsertText(2, "X\nY", Plain("Symbol"));
  EXPECT_EQ(doc.PlainText(), "onX\nYwo\nthree");
  EXPECT_EQ(doc.FormatAt(1).Face, "Arial");
  EXPECT_EQ(doc.FormatAt(2).Face, "Symbol");
  EXPECT_EQ(doc.FormatAt(4).Face, "Symbol");
  EXPECT_EQ(doc.FormatAt(5).Face, "Arial");
}

TEST(RichTextTest, VisiblePositionsStepOverHiddenText) {
  TRichDocument doc;
  TRichCharFormat hidden = Plain();
  hidden.Hidden = true;
  doc.Paragraphs[0].Runs = {{"ab", Plain()}, {"HID", hidden}, {"cd", Plain()}};
  // The full text is "abHIDcd" and the visible text "abcd", so c is at 5 in the one and at 2 in
  // the other.
  EXPECT_EQ(doc.FullToVisible(5), 2);
  EXPECT_EQ(doc.FullToVisible(6), 3);
  // Visible position 2 could be either side of the hidden run; the side after it is chosen, 5 and
  // not 2.
  EXPECT_EQ(doc.VisibleToFull(2), 5);
  EXPECT_EQ(doc.VisibleToFull(4), 7);
}

// A 2 x 1 PNG (a red and a blue pixel) made by an outside encoder.
const std::vector<uint8_t> kTwoPixelPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07, 0x00, 0x01, 0xff,
    0xe2, 0x23, 0x9e, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Gives two lower-case digits a byte, the form picture data takes in RTF. The buffer holds the two
// digits and the closing null.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char b[3];
  for (uint8_t v : bytes) std::snprintf(b, sizeof b, "%02x", v), out += b;
  return out;
}

TEST(RichTextTest, PicturesAreOneCharacterAndRoundTripAsPng) {
  auto picture = RichPictureOfPng(kTwoPixelPng);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 2);
  EXPECT_EQ(picture->Height, 1);
  EXPECT_EQ(picture->GoalWidthTwips, 30);  // 15 twips a pixel at 96 pixels an inch
  TRichDocument d;
  d.InsertText(0, "ab", Plain());
  // Inserting inside the run splits it into "a", the picture and "b".
  d.InsertPicture(1, picture, Plain());
  EXPECT_EQ(d.Length(), 3);
  d.InsertText(3, "c", Plain());
  // The c joins the text run "b" after the picture, which leaves "a", the picture and "bc".
  ASSERT_EQ(d.Paragraphs[0].Runs.size(), 3u) << "text beside a picture never merges into it";
  EXPECT_EQ(d.Paragraphs[0].Runs[1].Text, std::string(1, kRichPictureChar));
  const std::string rtf = WriteRtf(d);
  EXPECT_NE(rtf.find("{\\pict\\pngblip\\picw2\\pich1\\picwgoal30\\pichgoal15"), std::string::npos) << rtf;
  const TRtfReadResult back = ReadRtf(rtf);
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(back.Document, d);
  EXPECT_EQ(WriteRtf(back.Document), rtf);
}

TEST(RichTextTest, PicturesOfOtherProgramsAndDamagedOnes) {
  const std::string hex = Hex(kTwoPixelPng);
  // Collects the pictures in reading order; runs of text have a null Picture.
  auto pictures = [](const std::string& rtf) {
    const TRtfReadResult r = ReadRtf(rtf);
    std::vector<std::shared_ptr<const TRichPicture>> found;
    for (const TRichParagraph& p : r.Document.Paragraphs)
      for (const TRichRun& run : p.Runs)
        if (run.Picture) found.push_back(run.Picture);
    return found;
  };
  // A word processor's pair: the PNG form kept, the metafile form skipped; goal and scale applied.
  const auto shp = pictures("{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop x}\\pngblip\\picwgoal600\\pichgoal300\\picscalex50 " +
                            hex + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b}");
  ASSERT_EQ(shp.size(), 1u);
  EXPECT_EQ(shp[0]->Png, kTwoPixelPng);
  // The width is 600 scaled by 50 percent; the height has no scale of its own and stays 300.
  EXPECT_EQ(shp[0]->GoalWidthTwips, 300);
  EXPECT_EQ(shp[0]->GoalHeightTwips, 300);
  // Raw bytes after \bin, counted exactly.
  const std::string raw(kTwoPixelPng.begin(), kTwoPixelPng.end());
  // One blank ends the \bin word and is not counted. The bytes after it must be taken by count,
  // since raw data may hold the values of braces or backslashes.
  EXPECT_EQ(pictures("{\\rtf1 {\\pict\\pngblip\\bin" + std::to_string(raw.size()) + " " + raw + "}}").size(), 1u);
  // A count past the end, a chunk longer than the stream, a lone nibble, JPEG: no picture.
  EXPECT_TRUE(pictures("{\\rtf1 {\\pict\\pngblip\\bin99999 " + raw + "}}").empty());
  std::vector<uint8_t> longChunk = kTwoPixelPng;
  // This is the lowest byte of the four-byte length, so the chunk claims at least 127 bytes where
  // the whole stream has 70.
  longChunk[36] = 0x7f;  // IDAT's length
  EXPECT_TRUE(pictures("{\\rtf1 {\\pict\\pngblip " + Hex(longChunk) + "}}").empty());
  EXPECT_TRUE(pictures("{\\rtf1 {\\pict\\pngblip " + hex + "0}}").empty());
  EXPECT_TRUE(pictures("{\\rtf1 {\\pict\\jpegblip " + hex + "}}").empty());
  std::vector<uint8_t> wide = kTwoPixelPng;
  wide[16] = 0x7f;  // a width of two thousand million pixels
  // A refused picture is reported by a null pointer.
  EXPECT_EQ(RichPictureOfPng(wide), nullptr);
}

TEST(RichTextTest, FuzzCorpusReadsWithoutFault) {
  // The result must be above zero, so a corpus folder with nothing to replay cannot pass
  // unnoticed.
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("richtext"), fuzz::ReadRichTextFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
