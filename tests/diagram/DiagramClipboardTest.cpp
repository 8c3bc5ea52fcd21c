// The diagram's clipboard: the two private formats, Copy, Cut and Paste.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/ProgramState.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramFixture.h"
#include "diagram/DiagramRichText.h"
#include "platform/EmfPicture.h"
#include "platform/PlatformServices.h"
#include "fuzz/DiagramClipHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// Appends a 32-bit number low byte first, as the private formats hold counts, lengths and widths:
// 88 gives the hex bytes 58 00 00 00. Going through unsigned keeps the shift plain for negative
// numbers.
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Drives copy, cut and paste against the shared Diagram. Objects and items go straight into its
// lists, so their selection flags and window numbers are whatever the test sets.
class DiagramClipboardTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    platform().clipboard.clear();
    platform().clipboardBytes.clear();
    platform().clipboardSvg.clear();
    platform().clipboardImage = {};
    platform().ctrlDown = false;
  }
  // The returned reference points at the list's last element, so use it before the next addition,
  // which may move the elements.
  TDiagramObject& AddObject(uint8_t kind, TShortRect r, int16_t window = 0) {
    TDiagramObject o;
    o.Rec.Kind = kind;
    o.Rec.Bounds = r;
    o.Rec.OwnerWindow = window;
    Diagram.DrawObjects.push_back(o);
    return Diagram.DrawObjects.back();
  }
  TDiagramClipWindow Window(int32_t number = 0) {
    TDiagramClipWindow w;
    w.Number = number;
    w.ClientWidth = 400;
    w.ClientHeight = 300;
    return w;
  }
  // An input with three strings, of which index 1, "steel", is both selected and shown. Variable 1
  // is the first one a test adds, so a test that looks at the name calls AddString beforehand. The
  // third string carries an assignment after //, which must pass through as plain text.
  static TDiagramTextRec DropDownItem() {
    TDiagramTextRec item;
    item.Kind = dkInput;
    item.Variable = 1;
    item.Bounds = {30, 40, 120, 60};
    item.Text = "steel";
    item.SelectedString = 1;
    item.DropDown.emplace();
    item.DropDown->Items = {"copper", "steel", "glass//k=1"};
    item.DropDown->Width = 88;
    return item;
  }
};

// Compares the whole stream with bytes put together here, so a changed field order or width fails.
// The stream is the item count, a fixed-size record, then the drop-down's string count, its width
// and its strings.
TEST_F(DiagramClipboardTest, DropDownItemMatchesTheGoldenStream) {
  AddString("mat$", "steel");
  TDiagramTextRec item = DropDownItem();
  const std::vector<uint8_t> stream = WriteDiagramItemsFormat({&item});
  std::vector<uint8_t> golden;
  Put32(golden, 1);
  uint8_t image[kDiagramTextRecSize];
  DiagramTextToImage(item, image);
  // The record as copied: the variable's upper-case name at 331, the width at 378.
  image[331] = 4;
  std::memcpy(image + 332, "MAT$", 4);
  image[378] = 88;
  golden.insert(golden.end(), image, image + kDiagramTextRecSize);
  Put32(golden, 3);
  Put32(golden, 88);
  // Each string has its length twice, as 32 bits and as one byte, then its characters with no
  // ending zero: "copper" is 06 00 00 00 06 and six letters.
  for (const char* s : {"copper", "steel", "glass//k=1"}) {
    const int32_t n = static_cast<int32_t>(std::strlen(s));
    Put32(golden, n);
    golden.push_back(static_cast<uint8_t>(n));
    golden.insert(golden.end(), s, s + n);
  }
  EXPECT_EQ(stream, golden);
  EXPECT_EQ(stream[4 + 5], 1);  // the drop-down's mark
  EXPECT_EQ(stream[4 + 3], 1);  // the selected string
  std::vector<TDiagramTextRec> back;
  ASSERT_TRUE(ReadDiagramItemsFormat(stream.data(), stream.size(), back));
  ASSERT_EQ(back.size(), 1u);
  ASSERT_TRUE(back[0].DropDown);
  EXPECT_EQ(back[0].DropDown->Items, item.DropDown->Items);
  EXPECT_EQ(back[0].DropDown->Width, 88);
  EXPECT_EQ(back[0].SelectedString, 1);
  // DropDownItem leaves VariableName unset, so this name can only have come from the writer
  // looking up variable 1.
  EXPECT_EQ(back[0].VariableName, "MAT$");
}

// A group is an object with Members: its own picture, member objects closed by an okGroup marker,
// and member items. Writing the result again catches differences in fields not compared one by
// one.
TEST_F(DiagramClipboardTest, GroupWithMembersAndItemsRoundTrips) {
  TDiagramObject group;
  group.Rec.Kind = okPicture;
  group.Rec.Bounds = {10, 10, 200, 100};
  TRasterImage pixels;
  ASSERT_TRUE(MakeRasterImage(4, 3, pixels));
  group.Rec.Picture = EmfOfRaster(pixels);
  group.Members = std::make_shared<TDiagramGroup>();
  TDiagramObject line;
  line.Rec.Kind = okLine;
  line.Rec.Bounds = {10, 10, 50, 50};
  line.Rec.LineColor = 0x0000FF;
  TDiagramObject box;
  box.Rec.Kind = okTextBox;
  box.Rec.Bounds = {60, 10, 200, 60};
  const std::string rtf = WriteRtf(RichDocumentFromText("inside #1x", {}));
  box.RichText.assign(rtf.begin(), rtf.end());
  TDiagramObject marker;
  marker.Rec.Kind = okGroup;
  group.Members->Objects = {line, box, marker};
  group.Members->Texts = {DropDownItem()};
  const std::vector<uint8_t> stream = WriteDiagramObjectsFormat({&group});
  std::vector<TDiagramObject> back;
  ASSERT_TRUE(ReadDiagramObjectsFormat(stream.data(), stream.size(), back));
  ASSERT_EQ(back.size(), 1u);
  ASSERT_TRUE(back[0].IsGroup());
  EXPECT_EQ(back[0].Rec.Picture.Bytes(), group.Rec.Picture.Bytes());
  const TDiagramGroup& m = *back[0].Members;
  ASSERT_EQ(m.Objects.size(), 3u);
  EXPECT_EQ(m.Objects[0].Rec.LineColor, 0x0000FFu);
  EXPECT_EQ(m.Objects[1].RichText, box.RichText);
  EXPECT_EQ(m.Objects[2].Rec.Kind, okGroup);
  ASSERT_EQ(m.Texts.size(), 1u);
  EXPECT_EQ(m.Texts[0].DropDown->Items.size(), 3u);
  // Written again, the same bytes.
  EXPECT_EQ(WriteDiagramObjectsFormat({&back[0]}), stream);
}

// The reader must return false for a stream cut short, a count too large, a length too long, a
// kind it does not know and a promised picture that is absent.
TEST_F(DiagramClipboardTest, DamagedStreamsGiveNothing) {
  TDiagramObject line;
  line.Rec.Kind = okLine;
  TDiagramTextRec item = DropDownItem();
  const std::vector<uint8_t> objects = WriteDiagramObjectsFormat({&line, &line});
  const std::vector<uint8_t> items = WriteDiagramItemsFormat({&item});
  std::vector<TDiagramObject> o;
  std::vector<TDiagramTextRec> t;
  // Cuts at each length from 0 to one byte short. With two objects, a stream that ends after a
  // complete first record is among those refused.
  for (size_t cut = 0; cut < objects.size(); ++cut) EXPECT_FALSE(ReadDiagramObjectsFormat(objects.data(), cut, o)) << cut;
  for (size_t cut = 0; cut < items.size(); ++cut) EXPECT_FALSE(ReadDiagramItemsFormat(items.data(), cut, t)) << cut;
  std::vector<uint8_t> huge = items;
  // The count 1 becomes 0x7F0000FF, over two thousand million: still positive as a signed number,
  // so a test for negative counts would not catch it, and far more than the stream can hold.
  huge[0] = 0xFF;
  huge[3] = 0x7F;
  EXPECT_FALSE(ReadDiagramItemsFormat(huge.data(), huge.size(), t));
  std::vector<uint8_t> badLength = items;
  // After the count and the record come 8 bytes of string count and width. The length of "copper"
  // turns from 6 into 255, while just 32 bytes follow it.
  badLength[4 + kDiagramTextRecSize + 8] = 0xFF;  // the first string's length
  EXPECT_FALSE(ReadDiagramItemsFormat(badLength.data(), badLength.size(), t));
  std::vector<uint8_t> badKind = objects;
  badKind[4] = 9;
  EXPECT_FALSE(ReadDiagramObjectsFormat(badKind.data(), badKind.size(), o));
  // The failed reads so far have left nothing in the list, not even the complete records that came
  // before the damage.
  EXPECT_TRUE(o.empty());
  // A picture mark with no picture behind it.
  std::vector<uint8_t> noPicture = objects;
  noPicture[4 + 111] = 1;
  EXPECT_FALSE(ReadDiagramObjectsFormat(noPicture.data(), noPicture.size(), o));
  // Pasting a damaged stream adds nothing.
  platform().clipboardBytes[kClipDiagramItems] = badLength;
  EXPECT_FALSE(PastePrivateFormats(0));
  EXPECT_TRUE(Diagram.TextItems.empty());
}

// The ellipse is not selected and must stay out of the copy. Pasted into the window they came
// from, the copies are moved 10 pixels right and down and take over the selection from the
// originals.
TEST_F(DiagramClipboardTest, CopyAndPasteInOneWindowPlacesSelectedCopies) {
  AddObject(okBox, {10, 20, 60, 80}).Rec.Selected = 1;
  AddObject(okEllipse, {100, 100, 150, 150});
  AddString("mat$", "steel");
  Diagram.TextItems.push_back(DropDownItem());
  Diagram.TextItems.back().Selected = 1;
  ASSERT_TRUE(CopytoClip(Window(), 0));
  EXPECT_TRUE(Platform().ClipboardHasBytes(kClipDrawObjects));
  EXPECT_TRUE(Platform().ClipboardHasBytes(kClipDiagramItems));
  // The picture of the selection: from (10, 20) to (120, 80), its last pixels included.
  EXPECT_EQ(platform().clipboardImage.Width, 111);
  // 80 - 20 + 1 = 61, down to the box's bottom; the width, 120 - 10 + 1 = 111, reaches to the
  // item's right edge.
  EXPECT_EQ(platform().clipboardImage.Height, 61);
  ASSERT_TRUE(PastePrivateFormats(0));
  ASSERT_EQ(Diagram.DrawObjects.size(), 3u);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Selected, 0);
  EXPECT_EQ(Diagram.DrawObjects[2].Rec.Bounds, (TShortRect{20, 30, 70, 90}));
  EXPECT_EQ(Diagram.DrawObjects[2].Rec.Selected, 1);
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  const TDiagramTextRec& pasted = Diagram.TextItems[1];
  EXPECT_EQ(pasted.Bounds.Left, 40);
  EXPECT_EQ(pasted.Bounds.Top, 50);
  EXPECT_EQ(pasted.Selected, 1);
  EXPECT_EQ(pasted.Variable, 1);
  EXPECT_EQ(pasted.SelectedString, 1);
  EXPECT_EQ(pasted.DropDown->Width, 88);
  EXPECT_EQ(pasted.DropDown->Items, DropDownItem().DropDown->Items);
}

TEST_F(DiagramClipboardTest, PasteLandsInTheWindowWhereItWasGiven) {
  // Two hot areas give child windows 1 and 2. The item is copied from the first and pasted into
  // the second, so Window must be rewritten and not kept from the stream.
  Diagram.HotAreas.resize(2);
  AddString("mat$", "steel");
  TDiagramTextRec item = DropDownItem();
  item.Selected = 1;
  item.Window = 1;
  Diagram.TextItems.push_back(item);
  ASSERT_TRUE(CopytoClip(Window(1), 0));
  ASSERT_TRUE(PastePrivateFormats(2));
  EXPECT_EQ(Diagram.TextItems.back().Window, 2);
  EXPECT_EQ(Diagram.TextItems.back().DropDown->Items.size(), 3u);
}

TEST_F(DiagramClipboardTest, EmptyWindowCopiesAnEmptyTwentyByTwentyPicture) {
  // A window without elements still copies with success and gives a picture of fixed size. The
  // private formats are left off, so there is nothing for a later paste to read.
  ASSERT_TRUE(CopytoClip(Window(), 0));
  EXPECT_EQ(platform().clipboardImage.Width, 20);
  EXPECT_EQ(platform().clipboardImage.Height, 20);
  const std::string svg(platform().clipboardSvg.begin(), platform().clipboardSvg.end());
  EXPECT_NE(svg.find("0 0 20 20"), std::string::npos);
  EXPECT_FALSE(Platform().ClipboardHasBytes(kClipDrawObjects));
  EXPECT_FALSE(Platform().ClipboardHasBytes(kClipDiagramItems));
}

// A single selected text box is copied as text, with neither picture nor objects. Without a
// selection in its editor the whole text goes out, its line ends as CR LF.
TEST_F(DiagramClipboardTest, LoneBoxWithoutSelectedTextCopiesItsWholeText) {
  TDiagramObject& box = AddObject(okTextBox, {10, 10, 200, 80});
  const std::string rtf = WriteRtf(RichDocumentFromText("first\nsecond", {}));
  box.RichText.assign(rtf.begin(), rtf.end());
  box.Rec.Selected = 1;
  ASSERT_TRUE(CopytoClip(Window(), 0));
  EXPECT_EQ(Platform().ClipboardText(), "first\r\nsecond");
  EXPECT_TRUE(platform().clipboardImage.Empty());
  EXPECT_FALSE(Platform().ClipboardHasBytes(kClipDrawObjects));
  // With text selected, only that text.
  TmyRichEdit* e = RichEditOf(Diagram.DrawObjects[0]);
  // In the editor a line break counts as one character: "first" and the break take positions 0 to
  // 5, so 6 is the "s" of "second".
  e->SelStart = 6;
  e->SelLength = 3;
  ASSERT_TRUE(CopytoClip(Window(), 0));
  EXPECT_EQ(Platform().ClipboardText(), "sec");
}

TEST_F(DiagramClipboardTest, CutWithNothingSelectedDoesNothing) {
  AddObject(okBox, {10, 20, 60, 80});
  // Old text on the clipboard shows that the cut gave up before writing to it.
  Platform().SetClipboardText("kept");
  EXPECT_FALSE(CuttoClip(Window()));
  EXPECT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Platform().ClipboardText(), "kept");
}

// Under AddressSanitizer a double free or a leak of the cut group fails here.
TEST_F(DiagramClipboardTest, CutFreesAGroupHoldingABoxOnce) {
  TDiagramObject& group = AddObject(okPicture, {10, 10, 200, 100});
  TRasterImage pixels;
  ASSERT_TRUE(MakeRasterImage(2, 2, pixels));
  group.Rec.Picture = EmfOfRaster(pixels);
  group.Members = std::make_shared<TDiagramGroup>();
  TDiagramObject box;
  box.Rec.Kind = okTextBox;
  box.Rec.Bounds = {20, 20, 100, 60};
  const std::string rtf = WriteRtf(RichDocumentFromText("#1x", {}));
  box.RichText.assign(rtf.begin(), rtf.end());
  TDiagramObject marker;
  marker.Rec.Kind = okGroup;
  group.Members->Objects = {box, marker};
  RichEditOf(group.Members->Objects[0]);  // its editor too
  group.Rec.Selected = 1;
  // Weak pointers watch the members and the editor without keeping them alive. They are taken
  // before the next AddObject, after which group may no longer refer to the element.
  const std::weak_ptr<TDiagramGroup> members = group.Members;
  const std::weak_ptr<void> editor = group.Members->Objects[0].Control;
  AddObject(okLine, {0, 0, 5, 5});
  ASSERT_TRUE(CuttoClip(Window()));
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Kind, okLine);
  Diagram.BackupObjects.clear();  // the undo copy may hold them until then
  EXPECT_TRUE(members.expired());
  EXPECT_TRUE(editor.expired());
  // And the clipboard gives the group back whole.
  ASSERT_TRUE(PastePrivateFormats(0));
  ASSERT_TRUE(Diagram.DrawObjects.back().IsGroup());
  EXPECT_EQ(Diagram.DrawObjects.back().Members->Objects[0].RichText, std::vector<uint8_t>(rtf.begin(), rtf.end()));
  EXPECT_EQ(Diagram.DrawObjects.back().Rec.Bounds, (TShortRect{20, 20, 210, 110}));
}

// The picture goes to (20, 20) with both sides divided by f when f is above 1, which keeps its
// proportions: 800 / 2.1 = 380.95 gives 381, and 300 / 2.1 = 142.86 gives 143.
TEST_F(DiagramClipboardTest, BitmapPastesAtTwentyShrunkToTheClientArea) {
  TRasterImage pixels;
  ASSERT_TRUE(MakeRasterImage(800, 300, pixels));
  // f = 1.05 x max(800 / 400, 300 / 300) = 2.1.
  ASSERT_TRUE(PastePictureObject(0, {}, pixels, 400, 300, false));
  const TDiagramObject& o = Diagram.DrawObjects.back();
  EXPECT_EQ(o.Rec.Kind, okPicture);
  EXPECT_EQ(o.Rec.Selected, 1);
  EXPECT_EQ(o.Rec.Bounds, (TShortRect{20, 20, 20 + 381, 20 + 143}));
  int32_t w = 0, h = 0;
  EXPECT_TRUE(EmfPictureSize(o.Rec.Picture.data(), o.Rec.Picture.size(), w, h));
  // With Ctrl held, or when it fits (f <= 1), its own size.
  ASSERT_TRUE(PastePictureObject(0, {}, pixels, 400, 300, true));
  EXPECT_EQ(Diagram.DrawObjects.back().Rec.Bounds, (TShortRect{20, 20, 820, 320}));
  TRasterImage small;
  ASSERT_TRUE(MakeRasterImage(100, 50, small));
  // f = 1.05 x max(100 / 400, 50 / 300) = 0.2625, and a small picture is not enlarged.
  ASSERT_TRUE(PastePictureObject(0, {}, small, 400, 300, false));
  EXPECT_EQ(Diagram.DrawObjects.back().Rec.Bounds, (TShortRect{20, 20, 120, 70}));
}

TEST_F(DiagramClipboardTest, TextGoesIntoTheSelectedBoxOrANewOne) {
  TDiagramObject& box = NewPasteBox(0, 400, 300);
  EXPECT_EQ(box.Rec.Bounds, (TShortRect{5, 20, 380, 300}));
  EXPECT_EQ(box.Rec.Kind, okTextBox);
  TmyRichEdit* e = RichEditOf(box);
  e->InsertText("pasted");
  EXPECT_EQ(e->Lines.PlainText(), "pasted");
  box.Rec.Selected = 1;
  EXPECT_EQ(SelectedTextBox(0), &box);
  AddObject(okLine, {0, 0, 1, 1}).Rec.Selected = 1;
  // With a line selected too, the box is no longer the one selected object, so it is not offered
  // as the target.
  EXPECT_EQ(SelectedTextBox(0), nullptr);
}

TEST(DiagramClipCorpus, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("diagramclip");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // A result of zero fails, so an empty folder cannot pass for a successful replay.
  EXPECT_GT(ReplayCorpus(folder, fuzz::ReadDiagramClipFromBytes), 0);
}

// Run once by hand (--gtest_also_run_disabled_tests) to seed the corpus.
TEST_F(DiagramClipboardTest, DISABLED_WriteSeeds) {
  const std::filesystem::path folder = testing::CorpusFolder("diagramclip");
  std::filesystem::create_directories(folder);
  // Each seed is one selector byte followed by a stream: 1 for items, 0 for objects, which has to
  // agree with how ReadDiagramClipFromBytes picks its reader.
  auto seed = [&](const std::string& name, uint8_t selector, const std::vector<uint8_t>& bytes) {
    std::string file(1, static_cast<char>(selector));
    file.append(bytes.begin(), bytes.end());
    std::ofstream(folder / name, std::ios::binary) << file;
  };
  TDiagramTextRec item = DropDownItem();
  TDiagramTextRec plain;
  plain.Text = "label";
  seed("items", 1, WriteDiagramItemsFormat({&item, &plain}));
  TDiagramObject group;
  group.Rec.Kind = okPicture;
  TRasterImage pixels;
  ASSERT_TRUE(MakeRasterImage(2, 2, pixels));
  group.Rec.Picture = EmfOfRaster(pixels);
  group.Members = std::make_shared<TDiagramGroup>();
  TDiagramObject box;
  box.Rec.Kind = okTextBox;
  const std::string rtf = WriteRtf(RichDocumentFromText("#1x", {}));
  box.RichText.assign(rtf.begin(), rtf.end());
  TDiagramObject marker;
  marker.Rec.Kind = okGroup;
  group.Members->Objects = {box, marker};
  group.Members->Texts = {item};
  TDiagramObject line;
  seed("group", 0, WriteDiagramObjectsFormat({&group, &line}));
  seed("empty", 0, WriteDiagramObjectsFormat({}));
}

}  // namespace
}  // namespace ombrel::testing
