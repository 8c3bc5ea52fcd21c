/*
 * Checks how the diagram and windows sections of model files are written and read, for the current
 * layout, the old form and files of earlier versions. Writer tests fill the global Diagram, turn
 * it into bytes with Written, find the records with RecordHeads, and read the bytes with ReadBack,
 * which resets the Diagram first so that later checks see what the bytes gave. Reader tests build
 * sections by hand from byte helpers and pass them to ReadBack with a version. Damaged sections
 * must be refused, and a corpus of stored inputs is replayed through the fuzz harness.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ColorTable.h"
#include "core/StringValues.h"
#include "diagram/DiagramRecords.h"
#include "files/ByteImage.h"
#include "files/DiagramSections.h"
#include "files/FilesFixture.h"
#include "fuzz/DiagramSectionsHarness.h"
#include "tables/TableStore.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::TBytes;

// The null argument stands where the purge test passes its table of new variable numbers, so here
// variables keep their numbers. A failed write is reported, but the bytes written so far are still
// returned.
std::vector<uint8_t> Written(const TDiagramWriteForm& form = {}) {
  TBinaryWriter out(true);
  EXPECT_TRUE(WriteDiagramSections(out, nullptr, form));
  return out.Bytes();
}

// Copies by range, so zero bytes inside the string are kept.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Reads both sections as a file of `version` holds them; the bytes must be used up.
bool ReadBack(const std::vector<uint8_t>& bytes, double version = 6.927, const std::string& file = "model.kuv") {
  ResetDiagramState();
  TBinaryReader in(true);
  in.Assign(bytes);
  // The small addition lifts the version just above its own number, so that 6.12 counts as 6.12 or
  // later even if the decimal rounds down when it is compared.
  TReadContext rc{in, version + 0.0001, true, false, file};
  // The windows section follows the diagram section in the same stream, so the order of the two
  // calls matters. Bytes left over mean that the reader took a length or a version gate
  // differently from the writer.
  return ReadDiagramSection(rc) && ReadDiagramWindowsSection(rc) && in.Remaining() == 0;
}

// Walks the records of a written diagram section: offset of each head.
std::vector<size_t> RecordHeads(const std::vector<uint8_t>& b, int16_t& count) {
  size_t at = 0;
  const int32_t flag = GetI32(&b[at]);
  at += 4;
  // A positive picture flag is followed by four words, a 32-bit size and that many bytes. The size
  // is therefore 8 bytes behind the flag; a flag of 0 has nothing after it.
  if (flag > 0) at += 8 + 4 + static_cast<size_t>(GetI32(&b[at + 8]));
  count = GetI16(&b[at]);
  at += 2;
  std::vector<size_t> heads;
  for (int i = 0; i < count; ++i) {
    heads.push_back(at);
    const uint8_t* h = &b[at];
    // The word at 73 does not count the length byte before the text, hence the 1. A drop-down
    // string "A" has 2 there and takes three bytes: the length, the letter and a closing zero.
    at += kDiagramHeadSize + static_cast<size_t>(GetI16(h + 73)) + 1;
    // A child's picture follows its record. Here at already stands behind the record, so the size
    // is found 12 bytes on, after the flag and four words.
    if (GetI16(h + 61) == kChildPictureMarker) at += 4 + 8 + 4 + static_cast<size_t>(GetI32(&b[at + 12]));
  }
  heads.push_back(at);  // where the windows section begins
  return heads;
}

// The tests share the global Diagram, so it is reset on both sides of each one. The temporary
// folder holds the model, strings and picture files that some tests need.
class DiagramSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDiagramState(); }
  void TearDown() override { ResetDiagramState(); }
  testing::TempFolder folder_;
};

TEST_F(DiagramSectionsTest, EmptyDiagramStoresItsFourRecordsAndTheReportText) {
  const std::vector<uint8_t> b = Written();
  int16_t n = 0;
  const std::vector<size_t> heads = RecordHeads(b, n);
  EXPECT_EQ(GetI32(&b[0]), 0) << "picture flag";
  // Even an empty diagram has a tool bar, a Save, a Load and a Help record, in this order.
  ASSERT_EQ(n, 4);
  EXPECT_EQ(b[heads[0]], dkWindowRecord);
  EXPECT_EQ(b[heads[1]], dkSaveButton);
  EXPECT_EQ(b[heads[2]], dkLoadButton);
  EXPECT_EQ(b[heads[3]], dkHelpButton);
  EXPECT_EQ(GetShort(&b[heads[0] + 75], 255), "Calculate");
  // RecordHeads returns one entry more than there are records; the last is the end of the records.
  const size_t windows = heads[4];
  EXPECT_EQ(GetI32(&b[windows]), 1);
  // Strings of drop-downs are records of the diagram section, so the strings block here is a
  // single zero byte.
  EXPECT_EQ(b[windows + 4], 0);
  EXPECT_EQ(GetI16(&b[windows + 5]), 1) << "the Report window's text";
  const uint8_t* report = &b[windows + 7];
  EXPECT_EQ(report[0], 5);
  EXPECT_EQ(GetI16(report + 57), -999);
  float scale = 0;
  std::memcpy(&scale, report + 95, 4);
  EXPECT_EQ(scale, 1.0f);
  // The 7 bytes are the strings size, the zero byte and the object count. One object of 115 bytes
  // follows, and 4 bytes give the length of its text, which is empty.
  EXPECT_EQ(b.size(), windows + 7 + 115 + 4);
  EXPECT_TRUE(ReadBack(b));
  // ReadBack has refilled the Diagram, so this second write shows that nothing changed on the way
  // through the bytes.
  EXPECT_TRUE(Written() == b);
}

// Two items (one a drop-down of two strings), a hot area whose child has a
// picture, a button: 4 + 2 + 2 + 4 + 1 + 1 records.
TEST_F(DiagramSectionsTest, RecordCountCoversStringsHotAreasPicturesAndButtons) {
  TDiagramTextRec text;
  text.Text = "Pump";
  TDiagramTextRec input;
  input.Kind = dkInput;
  input.Variable = 1;
  input.DropDown.emplace();
  input.DropDown->Items = {"A", "B//X=1"};
  Diagram.TextItems = {text, input};
  THotAreaRec area;
  area.Name = "Detail";
  area.Child.Picture = TDiagramPicture{8, 2540, 1270, 0, {1, 2, 3, 4}};
  Diagram.HotAreas.push_back(area);
  TPlotButtonRec plot;
  plot.Caption = "Plot";
  Diagram.Buttons.push_back(plot);
  // The model's file name matters for the picture record, whose text is made from it: pump.kuv and
  // child window 1 give PUMP_1.WMF.
  const std::vector<uint8_t> b = Written({false, "/tmp/pump.kuv"});
  int16_t n = 0;
  const std::vector<size_t> heads = RecordHeads(b, n);
  // Tool bar, Save, Load and Help make four; two items, two strings, four records of the hot area,
  // one button and the child's Help bring it to 14.
  ASSERT_EQ(n, 14);
  // The word at 61 is a window number or a negative marker: -1 for a hot area, -3 for its
  // navigation buttons, -2 for its picture. The records with a marker have kind 0, as a plain text
  // has, so the kind alone does not tell them apart.
  const std::vector<std::pair<int, int>> kindAndWindow = {
      {11, 0}, {5, 0}, {8, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0},  // tool bar, Save, Load, items, strings
      {0, -1}, {0, -3}, {0, -2}, {11, 1},                        // hot area, navigation, picture, child tool bar
      {4, 0}, {6, 0}, {6, 1}};                                   // button, Help of each window
  for (size_t i = 0; i < kindAndWindow.size(); ++i) {
    EXPECT_EQ(b[heads[i]], kindAndWindow[i].first) << "record " << i;
    EXPECT_EQ(GetI16(&b[heads[i] + 61]), kindAndWindow[i].second) << "record " << i;
  }
  EXPECT_EQ(GetShort(&b[heads[9] + 75], 255), "PUMP_1.WMF");
  EXPECT_EQ(GetI16(&b[heads[9] + 31]), 2540);
  ASSERT_TRUE(ReadBack(b));
  ASSERT_EQ(Diagram.HotAreas.size(), 1u);
  ASSERT_TRUE(Diagram.HotAreas[0].Child.Picture);
  // ReadBack used another model name and no picture file was made, so these bits come from the
  // section itself.
  EXPECT_EQ(Diagram.HotAreas[0].Child.Picture->Bits, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(Diagram.TextItems[1].DropDown->Items, (std::vector<std::string>{"A", "B//X=1"}));
}

TEST_F(DiagramSectionsTest, DropDownStoresPlaceholderAndStringRecords) {
  const std::string strings = folder_ / "strings.txt";
  std::ofstream(strings) << "A\r\nB\r\n";
  TDiagramTextRec input;
  input.Kind = dkInput;
  input.Variable = 2;
  input.SelectedString = 1;
  input.Text = "B";
  input.DropDown.emplace();
  input.DropDown->Items = {"A", "B"};
  // This file is never created, so the first item has a string number for a path that leads
  // nowhere.
  input.StringsFile = static_cast<int16_t>(StoreStringValue(folder_ / "gone.txt"));
  Diagram.TextItems = {input};
  input.StringsFile = static_cast<int16_t>(StoreStringValue(strings));
  // The second item differs from the first just in its strings file, which does exist.
  Diagram.TextItems.push_back(input);
  const std::vector<uint8_t> b = Written();
  int16_t n = 0;
  const std::vector<size_t> heads = RecordHeads(b, n);
  // Four fixed records, and for each of the two items its own record and two strings.
  ASSERT_EQ(n, 10);
  // Tool bar, Save and Load come first, so the first item is record 3 and its strings are records
  // 4 and 5.
  const uint8_t* item = &b[heads[3]];
  // The shown string "B" is not stored as the item's text; "1" takes its place, and the word at 3
  // tells which string is selected.
  EXPECT_EQ(GetShort(item + 75, 255), "1");
  EXPECT_EQ(GetI16(item + 65), 2);
  EXPECT_EQ(GetI16(item + 3), 1);
  EXPECT_NE(GetI32(item + 5), 0);
  EXPECT_EQ(GetI16(item + 69), 0) << "the strings file no longer exists";
  for (size_t s : {4, 5}) {
    const uint8_t* h = &b[heads[s]];
    EXPECT_EQ(GetI16(h + 19), -100);
    EXPECT_EQ(GetI16(h + 27), -100);
    EXPECT_EQ(h[67], 1);
    EXPECT_EQ(h[68], 0);
    EXPECT_EQ(GetI16(h + 73), 2) << "a string's length and one byte more";
  }
  // Record 6 is the second item. Its text is the path of the strings file instead of the
  // placeholder.
  EXPECT_EQ(GetShort(&b[heads[6] + 75], 255), strings) << "an existing strings file is named";
  EXPECT_NE(GetI16(&b[heads[6] + 69]), 0);
  ASSERT_TRUE(ReadBack(b));
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  EXPECT_EQ(Diagram.TextItems[0].DropDown->Items, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Diagram.TextItems[0].SelectedString, 1);
  EXPECT_EQ(Diagram.TextItems[0].StringsFile, 0);
  // The string is compared and not its number, since reading may store the path under a number of
  // its own.
  EXPECT_EQ(GetStringValue(Diagram.TextItems[1].StringsFile), strings);
}

TEST_F(DiagramSectionsTest, LinkButtonAndGroupComeBackEqual) {
  TPlotButtonRec link;
  link.Kind = bkLink;
  link.Caption = "Next model";
  link.Target = "C:\\Models\\Next.kuv";
  link.Action = laModelFile;
  link.GlyphNumber = 3;
  link.Bounds = {10, 20, 90, 45};
  Diagram.Buttons.push_back(link);
  TPlotButtonRec calculate;
  calculate.Kind = bkCalculate;
  calculate.Tag = 3;
  // The table number is needed by a calculate button such as this one and has to survive apart
  // from the Tag.
  calculate.TableNumber = 2;
  calculate.SkipConfirmations = 1;
  calculate.Bounds = {5, 5, 60, 30};
  calculate.Caption = "Min/Max Table";
  Diagram.Buttons.push_back(calculate);

  TDiagramObject group;
  group.Rec.Kind = okPicture;
  group.Rec.Bounds = {0, 0, 100, 50};
  group.Rec.Picture = TSharedPicture{9, 8, 7};
  group.Members = std::make_shared<TDiagramGroup>();
  // Two horizontal lines at heights 10 and 30 form the group; the marker added after them spans
  // exactly from one to the other.
  for (int16_t y : {10, 30}) {
    TDiagramObject line;
    line.Rec.Bounds = {0, y, 100, y};
    group.Members->Objects.push_back(line);
  }
  TDiagramObject marker;
  marker.Rec.Kind = okGroup;
  marker.Rec.Bounds = {0, 10, 100, 30};  // the extent of the member objects
  group.Members->Objects.push_back(marker);
  TDiagramTextRec label;
  label.Text = "Flow";
  // The right and bottom edges are left unmeasured, as for a label that was never drawn.
  label.Bounds = {5, 5, kNotMeasured, kNotMeasured};
  group.Members->Texts.push_back(label);
  TDiagramObject box;
  box.Rec.Kind = okTextBox;
  box.Rec.OwnerWindow = 0;
  box.RichText = {'{', '\\', 'r', 't', 'f', '1', '}'};
  Diagram.DrawObjects = {group, box};
  Diagram.ReportText.Rtf = "{\\rtf1 report}";

  const std::vector<uint8_t> b = Written();
  ASSERT_TRUE(ReadBack(b));
  ASSERT_EQ(Diagram.Buttons.size(), 2u);
  const TPlotButtonRec& l = Diagram.Buttons[0];
  EXPECT_EQ(l.Kind, bkLink);
  EXPECT_EQ(l.Caption, "Next model");
  EXPECT_EQ(l.Target, "C:\\Models\\Next.kuv");
  EXPECT_EQ(l.Action, laModelFile);
  EXPECT_EQ(l.GlyphNumber, 3);
  EXPECT_EQ(l.Bounds, link.Bounds);
  const TPlotButtonRec& c = Diagram.Buttons[1];
  EXPECT_EQ(c.Kind, bkCalculate);
  EXPECT_EQ(c.Tag, 3);
  EXPECT_EQ(c.TableNumber, 2) << "the table choice survives the file";
  EXPECT_EQ(c.SkipConfirmations, 1);
  ASSERT_EQ(Diagram.DrawObjects.size(), 2u);
  const TDiagramObject& g = Diagram.DrawObjects[0];
  ASSERT_TRUE(g.IsGroup());
  EXPECT_EQ(g.Rec.Picture, (std::vector<uint8_t>{9, 8, 7}));
  ASSERT_EQ(g.Members->Objects.size(), 3u);
  // Index 1 is the line at height 30, so the members keep their order in the list.
  EXPECT_EQ(g.Members->Objects[1].Rec.Bounds, (TShortRect{0, 30, 100, 30}));
  EXPECT_EQ(g.Members->Objects[2].Rec.Kind, okGroup);
  EXPECT_EQ(g.Members->Objects[2].Rec.Bounds, (TShortRect{0, 10, 100, 30}));
  ASSERT_EQ(g.Members->Texts.size(), 1u);
  EXPECT_EQ(g.Members->Texts[0].Text, "Flow");
  EXPECT_TRUE(Diagram.TextItems.empty()) << "members stay in their group";
  EXPECT_EQ(Diagram.DrawObjects[1].RichText, box.RichText);
  EXPECT_EQ(Diagram.ReportText.Rtf, "{\\rtf1 report}");
  // A second write of what was read must give the same bytes, which also covers fields not
  // compared above.
  EXPECT_TRUE(Written() == b);
}

// A diagram section of the current version built from the record offsets:
// an output item, a hot area with its navigation and window records, a
// calculate button, the Help buttons.
std::string GoldenSections() {
  TBytes d;
  // The head has 1 + 60 + 2 + 12 = 75 bytes: the kind at 0, the window word at 61, and the rest
  // zero until put16 fills it.
  auto head = [](int kind, int window) {
    TBytes h;
    h.U8(kind).Zeros(60).I16(window).Zeros(12);
    return h.Str();
  };
  // Stores a word with its low byte first; a negative number becomes its two's complement, so -1
  // gives FF FF.
  auto put16 = [](std::string& h, size_t at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  // Puts the text length into the last word of the head and again into the byte before the text.
  // The head is passed by value, so the caller's copy stays as it was.
  auto record = [&](std::string h, const std::string& text) {
    put16(h, 73, static_cast<int>(text.size()));
    d.Raw(h).U8(static_cast<int>(text.size())).Raw(text);
  };
  // No background picture, then 11 records. A record added below needs this count raised, or the
  // reader takes it for the start of the windows section.
  d.I32(0).I16(11);
  std::string bar = head(11, 0);
  put16(bar, 27, 300);
  put16(bar, 29, 12);
  put16(bar, 31, 360);
  put16(bar, 33, 40);
  // Byte 50 of the tool bar record says that the bar is shown.
  bar[50] = 1;
  record(bar, "Calculate");
  std::string save = head(5, 0);
  put16(save, 19, 400);
  put16(save, 21, 200);
  put16(save, 23, 460);
  put16(save, 25, 225);
  record(save, "Save inputs");
  std::string load = head(8, 0);
  // Byte 67 hides the button; the Save record leaves it 0 and is visible.
  load[67] = 1;
  record(load, "Load");
  TBytes out;
  // A text item fills the whole head with its own fields, so it is written field by field. The
  // fields add up to 75 bytes as well, with the last word left for record to fill.
  out.U8(2).I16(1).I16(0).I32(0).Ext(0).I16(40).I16(60).I16(9999).I16(9999);
  out.I32(0xF0F0F0).I32(0x0000FF).I16(0).I16(0).I16(0).I16(14).I16(2).I16(1).I16(0);
  out.U8(1).U8(1).U8(1).U8(1).U8(1).U8(0).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).U8(0).U8(0).I16(0).I16(0).I16(0);
  record(out.Str(), "T");
  std::string area = head(0, -1);
  put16(area, 1, 0);
  put16(area, 3, -1);
  put16(area, 19, 100);
  put16(area, 21, 120);
  put16(area, 23, 180);
  put16(area, 25, 170);
  put16(area, 27, 50);
  put16(area, 29, 60);
  put16(area, 31, 500);
  put16(area, 33, 250);
  put16(area, 41, 2);  // top from variable 2
  // The child's tool bar place is stored here, again in the navigation record, and as words 27 and
  // 29 of the child's own tool bar record. The three must agree for the bytes to come back
  // identical.
  put16(area, 55, 425);
  put16(area, 57, 15);
  area[68] = 1;
  record(area, "Heater");
  std::string nav = head(0, -3);
  put16(nav, 19, 10);
  put16(nav, 21, 200);
  put16(nav, 23, 80);
  put16(nav, 25, 225);
  put16(nav, 27, 90);
  put16(nav, 29, 200);
  put16(nav, 31, 160);
  put16(nav, 33, 225);
  put16(nav, 55, 425);
  put16(nav, 57, 15);
  // Byte 1 separates two texts within one record: the captions of the two navigation buttons here,
  // a caption and its target in the link and Help records.
  record(nav, std::string("Diagram") + '\x01' + "Up");
  std::string childBar = head(11, 1);
  put16(childBar, 27, 425);  // the child's tool bar where its hot area places it
  put16(childBar, 29, 15);
  record(childBar, "Calculate");
  std::string calc = head(3, 1);
  put16(calc, 1, 1);
  put16(calc, 3, 1);
  put16(calc, 19, 20);
  put16(calc, 21, 30);
  put16(calc, 23, 100);
  put16(calc, 25, 55);
  put16(calc, 63, 4);
  calc[49] = 1;
  record(calc, "Solve Table");
  std::string link = head(7, 0);
  put16(link, 1, 4);
  put16(link, 19, 1);
  put16(link, 23, 50);
  put16(link, 47, 2);
  record(link, std::string("Open") + '\x01' + "1");
  std::string help = head(6, 0);
  help[67] = 1;
  record(help, std::string("Help") + '\x01');
  std::string childHelp = head(6, 1);
  // Byte 49 means that the Help button has no glyph.
  childHelp[49] = 1;
  put16(childHelp, 19, 5);
  record(childHelp, std::string("?") + '\x01' + "heater.htm");
  // Windows section: no strings, a rectangle in the child, the Report window's text.
  d.I32(1).U8(0).I16(2);
  // This line has 53 bytes, the next 22 and the third 40, which makes the 115 bytes of an object.
  // The owner window is the word at 57, the same place that holds -999 for the Report window's
  // text.
  d.U8(1).I16(2).I16(0).I16(10).I16(10).I16(60).I16(40).I32(0xFF).I32(0xFFFFFF).Zeros(32);
  d.U8(0).U8(0).U8(1).U8(1).I16(1).I16(5).I16(0).I16(0).I16(1).I16(10).I16(10).I16(60).I16(40);
  d.Zeros(8).I16(0).I16(3).I16(0).I16(0).I16(0).I16(0).F32(1.0f).Zeros(16);
  // The Report window's text is stored as one more object of kind 5, followed by the length of its
  // RTF and the RTF itself.
  d.U8(5).Zeros(56).I16(-999).Zeros(36).F32(1.0f).Zeros(16).I32(5).Raw("{rtf}");
  return d.Str();
}

TEST_F(DiagramSectionsTest, GoldenSectionsReadAndWriteBackIdentical) {
  const std::vector<uint8_t> golden = Bytes(GoldenSections());
  ASSERT_TRUE(ReadBack(golden));
  EXPECT_EQ(Diagram.Main.ToolBar, (TShortRect{300, 12, 360, 40}));
  EXPECT_TRUE(Diagram.Main.ToolBarShown);
  EXPECT_TRUE(Diagram.Main.SaveButton.Visible);
  EXPECT_EQ(Diagram.Main.SaveButton.Caption, "Save inputs");
  EXPECT_FALSE(Diagram.Main.LoadButton.Visible);
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  const TDiagramTextRec& out = Diagram.TextItems[0];
  EXPECT_EQ(out.Kind, dkOutput);
  EXPECT_EQ(out.BackgroundColor, 0xF0F0F0u);
  EXPECT_EQ(out.TextColor, 0x0000FFu);
  EXPECT_EQ(out.FontSize, 14);
  ASSERT_EQ(Diagram.HotAreas.size(), 1u);
  const THotAreaRec& a = Diagram.HotAreas[0];
  EXPECT_EQ(a.Name, "Heater");
  EXPECT_EQ(a.Area.Right, 180);
  EXPECT_EQ(a.TopVariable, 2);
  EXPECT_EQ(a.Child.Width, 500);
  EXPECT_EQ(a.Child.GotoButton.Caption, "Diagram");
  EXPECT_EQ(a.Child.UpLevelButton.Bounds, (TShortRect{90, 200, 160, 225}));
  EXPECT_EQ(a.Child.HelpTarget, "heater.htm");
  EXPECT_TRUE(a.Child.HelpNoGlyph);
  ASSERT_EQ(Diagram.Buttons.size(), 2u);
  EXPECT_EQ(Diagram.Buttons[0].Window, 1);
  EXPECT_EQ(Diagram.Buttons[0].TableNumber, 4);
  EXPECT_EQ(Diagram.Buttons[1].Action, laChildWindow);
  // The section announces two objects, but the one for the Report window goes to ReportText and
  // not into this list.
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.OwnerWindow, 1);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Locked, 1) << "a locked object stays locked";
  EXPECT_EQ(Diagram.ReportText.Rtf, "{rtf}");
  const std::vector<uint8_t> again = Written();
  ASSERT_EQ(again.size(), golden.size());
  // Comparing byte by byte stops at the first difference and names its offset, which leads
  // straight to the field concerned.
  for (size_t i = 0; i < golden.size(); ++i) ASSERT_EQ(again[i], golden[i]) << "byte " << i;
}

// A diagram section of an old version: a first record (a calculate button in
// files from 4.81 to before 6.757), then the records given.
struct TOldRecord {
  int kind = 0;
  int window = 0;
  std::string text;
  std::vector<std::pair<size_t, int>> words;  // int16 fields
  std::vector<std::pair<size_t, int>> bytes;
};

// Builds a 75-byte head and its text. The text length is written after the given fields, so a
// value passed for the word at 73 is overwritten. With zeroTerminated the text is closed by a zero
// byte instead of being preceded by its length, which leaves the record the same size.
std::string Record(const TOldRecord& r, bool zeroTerminated = false) {
  std::string h(75, '\0');
  h[0] = static_cast<char>(r.kind);
  auto put16 = [&](size_t at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put16(61, r.window);
  for (auto [at, v] : r.words) put16(at, v);
  for (auto [at, v] : r.bytes) h[at] = static_cast<char>(v);
  put16(73, static_cast<int>(r.text.size()));
  if (zeroTerminated) return h + r.text + '\0';
  return h + static_cast<char>(r.text.size()) + r.text;
}

std::string OldDiagram(const std::vector<TOldRecord>& records, bool zeroTerminated = false) {
  TBytes d;
  d.I32(0).I16(static_cast<int>(records.size()));
  for (const TOldRecord& r : records) d.Raw(Record(r, zeroTerminated));
  return d.Str();
}

TEST_F(DiagramSectionsTest, OldVersionsReadAsTheirGatesSay) {
  // The first record serves twice: words 19 to 25 are the button's bounds, words 27 and 29 place
  // the tool bar, and byte 50 shows it.
  const TOldRecord calc{3, 0, "Go", {{19, 5}, {23, 50}, {25, 20}, {27, 200}, {29, 30}}, {{50, 1}}};
  // The text holds a backslash and an "n", not a line break. Word 39 is a colour number and word
  // 41 the font size.
  const TOldRecord text{0, 0, "a\\nb", {{41, 12}, {39, 4}}, {}};
  // The explicit length of 7 is needed, as the string would otherwise end at its first zero byte.
  const std::string noWindows = std::string("\x01\x00\x00\x00\x00\x00\x00", 7);  // strings 1, zero byte, no objects
  struct TCase {
    double version;
    bool calcButton;  // before 6.757 the first record is a calculate button (before 4.81 read as any record)
    bool toolBarPlaced;
    bool oldColours;
    bool newLines;    // "\n" in text items becomes "\"
  };
  // The versions lie on both sides of each change: the tool bar is placed at 4.884 but not at
  // 4.81, colour numbers count at 5.1 but not at 5.15, and "\n" is converted at 5.5 but not at
  // 6.088.
  for (const TCase& c : {TCase{4.07, true, false, true, true}, TCase{4.81, true, false, true, true},
                         TCase{4.884, true, true, true, true}, TCase{5.1, true, true, true, true}, TCase{5.15, true, true, false, true},
                         TCase{5.5, true, true, false, true}, TCase{6.088, true, true, false, false},
                         TCase{6.757, false, true, false, false}}) {
    SCOPED_TRACE(c.version);
    // Texts end in a zero byte before 4.202, and a windows section follows from 4.42 on. ReadBack
    // wants the bytes used up, so a part too many or too few fails.
    std::string section = OldDiagram({calc, text}, c.version < 4.202) + (c.version >= 4.42 ? noWindows : "");
    if (c.version < 4.43 && c.version >= 4.42) section.resize(section.size() - 2);
    ASSERT_TRUE(ReadBack(Bytes(section), c.version));
    // At 6.757 the same record gives the tool bar its place but no longer makes a button.
    EXPECT_EQ(Diagram.Buttons.size(), c.calcButton ? 1u : 0u);
    if (c.calcButton) {
      EXPECT_EQ(Diagram.Buttons[0].Caption, "Go");
      EXPECT_EQ(Diagram.Buttons[0].Kind, bkCalculate);
    }
    if (c.toolBarPlaced) {
      EXPECT_EQ(Diagram.Main.ToolBar.Left, 200);
      EXPECT_TRUE(Diagram.Main.ToolBarShown);
    } else {
      // Versions before the change ignore the placement in the record, and the bar keeps the
      // default place and stays hidden.
      EXPECT_EQ(Diagram.Main.ToolBar.Left, 15);
      EXPECT_FALSE(Diagram.Main.ToolBarShown);
    }
    ASSERT_EQ(Diagram.TextItems.size(), 1u);
    const TDiagramTextRec& t = Diagram.TextItems.back();
    EXPECT_EQ(t.Text, c.newLines ? "a\\b" : "a\\nb");
    // An old colour number 4 is looked up in the plot colours; newer versions do not read word 39
    // as a colour.
    EXPECT_EQ(t.TextColor, c.oldColours ? PlotColor(4) : 0u);
    EXPECT_EQ(t.Bounds.Right, kNotMeasured);
  }
}

TEST_F(DiagramSectionsTest, OldDropDownsTakeTheirStringsFromTheGateOfTheirVersion) {
  // Word 3 selects string 1, word 5 announces the drop-down, and word 65 says that it has two
  // strings.
  const std::vector<std::pair<size_t, int>> dropDown = {{1, 0}, {3, 1}, {5, 1}, {65, 2}};
  // 4.42 to before 4.815: the item's text numbers the lines of the strings block.
  TBytes windows;
  const std::string lines = "none\r\nA\r\nB//X=1\r\n";
  windows.I32(static_cast<int64_t>(lines.size())).Raw(lines).I16(0);
  ASSERT_TRUE(ReadBack(Bytes(OldDiagram({{3, 0, "", {}, {{67, 1}}}, {1, 0, "1 2 ", dropDown, {}}}) + windows.Str()), 4.5));
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  const TDiagramTextRec& old = Diagram.TextItems[0];
  ASSERT_TRUE(old.HasDropDown());
  EXPECT_EQ(old.DropDown->Items, (std::vector<std::string>{"A", "B//X=1"}));
  // Strings count from 0 within the drop-down, so selected string 1 is the second. The item's
  // Value holds the number of that string in the store of string values.
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(old.Value)), "B//X=1") << "the shown string";
  EXPECT_TRUE(Diagram.Buttons.empty()) << "a hidden first calculate button is not made";
  // The string cells of a Lookup table hold line numbers of the block too.
  TableLists[tkLookup] = std::make_unique<TTableList>();
  auto table = std::make_unique<TTableRec>();
  auto column = std::make_unique<TColumnRec>();
  column->IsString = 1;
  // One cell for each case: 1 and 2 name lines of the block, 3 is past the last line, and 0 names
  // none. The last two must stay as they are.
  column->Values = {1, 2, 3, 0};
  table->ColumnList.push_back(std::move(column));
  TableLists[tkLookup]->push_back(std::move(table));
  // The reset in ReadBack concerns the Diagram, so the table made above is still there, and
  // reading the section changes its cells in place.
  ASSERT_TRUE(ReadBack(Bytes(OldDiagram({{3, 0, "", {}, {{67, 1}}}}) + windows.Str()), 4.5));
  const std::vector<Extended>& cells = (*TableLists[tkLookup])[0]->ColumnList[0]->Values;
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(cells[0])), "A");
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(cells[1])), "B//X=1");
  EXPECT_EQ(cells[2], 3) << "no line of that number";
  EXPECT_EQ(cells[3], 0);
  // The fixture resets the Diagram alone, so the table list is removed here before it can reach
  // other tests.
  TableLists[tkLookup].reset();
  // From 4.815 the strings follow their item as records.
  TBytes newer;
  newer.I32(0).I16(4).Raw(Record({11, 0, "Calculate", {}, {}})).Raw(Record({1, 0, "1", dropDown, {}}));
  for (const char* entry : {"A", "B"}) {
    // Record closes an empty text with a length byte of 0; cutting at 75 leaves the bare head so
    // that the string can follow in its own form.
    std::string h = Record({0, 0, "", {{19, -100}, {27, -100}, {73, 2}}, {{67, 1}}}).substr(0, 75);
    // Set again here, because Record has replaced the 2 in the list with the length of its empty
    // text.
    h[73] = 2;  // the string's length and one byte more
    newer.Raw(h).U8(1).Raw(entry).U8(0);
  }
  const std::string noObjects = std::string("\x01\x00\x00\x00\x00\x00\x00", 7);
  ASSERT_TRUE(ReadBack(Bytes(newer.Str() + noObjects), 4.815));
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].DropDown->Items, (std::vector<std::string>{"A", "B"}));
}

TEST_F(DiagramSectionsTest, StringsDropDownNumbersNeedTheirBlank) {
  // A number counts when a blank closes it. "12 15" therefore gives just 12, and "1", the
  // placeholder of newer files, gives none.
  EXPECT_EQ(DropDownStringNumbers("12 15 "), (std::vector<int32_t>{12, 15}));
  EXPECT_EQ(DropDownStringNumbers("12 15"), (std::vector<int32_t>{12}));
  EXPECT_TRUE(DropDownStringNumbers("1").empty());
}

TEST_F(DiagramSectionsTest, ChildPicturesOfOldFilesComeOnlyFromPlainNamesBesideTheModel) {
  // Folders with either slash, a parent folder, a drive letter, an absolute path and an empty name
  // are each refused.
  for (const char* bad : {"sub/M_1.WMF", "..\\M_1.WMF", "..", "C:M_1.WMF", "/etc/passwd", ""})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  EXPECT_TRUE(IsPlainFileName("M_1.WMF"));
  std::filesystem::create_directories(folder_ / "models");
  TBytes picture;
  picture.I32(16).I16(8).I16(2540).I16(1270).I16(0).I32(3).Raw("wmf");
  // Both files exist with the same valid contents, so a picture missing below is due to the
  // refused name and not to a missing file.
  for (const char* name : {"models/M_1.WMF", "secret.WMF"}) {
    std::ofstream(folder_ / name, std::ios::binary) << picture.Str();
  }
  const TOldRecord area{0, -1, "Detail", {{3, -1}, {31, 500}, {33, 250}}, {}};
  for (const char* name : {"M_1.WMF", "../secret.WMF"}) {
    SCOPED_TRACE(name);
    const std::string section = OldDiagram({{11, 0, "Calculate", {}, {}}, area, {0, -2, name, {{27, 7}, {29, 9}}, {}}}) +
                                std::string("\x01\x00\x00\x00\x00\x00\x00", 7);
    // The model lies in the models folder, so "../secret.WMF" would lead to the second file if the
    // name were simply joined to that folder.
    ASSERT_TRUE(ReadBack(Bytes(section), 5.15, folder_ / "models/M.KUV"));
    ASSERT_EQ(Diagram.HotAreas.size(), 1u);
    const TDiagramWindowRec& child = Diagram.HotAreas[0].Child;
    // The place of the picture is read from the record in both cases, whether or not the picture
    // itself is taken.
    EXPECT_EQ(child.PictureLeft, 7);
    EXPECT_EQ(child.Picture.has_value(), std::string(name) == "M_1.WMF");
    if (child.Picture) {
      EXPECT_EQ(child.Picture->XExtent, 2540);
      EXPECT_EQ(child.Picture->Bits, (std::vector<uint8_t>{'w', 'm', 'f'}));
    }
  }
}

TEST_F(DiagramSectionsTest, GroupsHaveMemberListsOnlyAfterTheirVersion) {
  TBytes group;
  // The kind and 102 zeros are followed by three 32-bit words, 115 bytes in total. The first of
  // these words announces members, the third a picture.
  group.U8(3).Zeros(102).I32(1).I32(0).I32(1);  // kind 3 with members announced, a picture marker
  TBytes members;
  members.I16(1).U8(1).Zeros(114);                // one rectangle
  TBytes picture;
  picture.I32(2).Raw("pp");
  const std::string section = OldDiagram({{11, 0, "Calculate", {}, {}}});
  // The member list, when there is one, stands between the group's object and its picture.
  auto windows = [&](bool withMembers) {
    TBytes w;
    w.I32(1).U8(0).I16(1).Raw(group.Str());
    if (withMembers) w.Raw(members.Str());
    w.Raw(picture.Str());
    return w.Str();
  };
  // A version's own number marks files from it on (6.12 reads member lists).
  ASSERT_TRUE(ReadBack(Bytes(section + windows(false)), 6.11));
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  // The members are announced but this version has no list for them. Trying to read one would take
  // the picture's bytes for a count.
  EXPECT_FALSE(Diagram.DrawObjects[0].IsGroup());
  ASSERT_TRUE(ReadBack(Bytes(section + windows(true)), 6.12));
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  ASSERT_TRUE(Diagram.DrawObjects[0].IsGroup());
  EXPECT_EQ(Diagram.DrawObjects[0].Members->Objects.size(), 1u);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Picture, (std::vector<uint8_t>{'p', 'p'}));
  // Objects of files before 5.5 hold 67 bytes and take the later fields' defaults.
  TBytes old;
  // Seven bytes of section start, then the first 53 of the object's 67 bytes; the next line adds
  // the other 14. The fields beyond 67 are absent and have to be filled in.
  old.I32(1).U8(0).I16(1).U8(0).I16(1).I16(0).I16(0).I16(0).I16(50).I16(50).I32(0).I32(0).Zeros(32);
  old.U8(1).U8(0).U8(0).U8(0).I16(0).I16(0).I16(0).I16(0).I16(0);
  ASSERT_TRUE(ReadBack(Bytes(OldDiagram({{11, 0, "Calculate", {}, {}}}) + old.Str()), 5.0));
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.ArrowSize, 3) << "an old line's arrow size";
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.ObjectScale, 1.0f);
}

// Each damage of a good section: a count, a length or a depth beyond the bytes.
TEST_F(DiagramSectionsTest, DamagedCountsAndLengthsAreRefused) {
  Diagram.TextItems = std::vector<TDiagramTextRec>(1);
  TDiagramTextRec& input = Diagram.TextItems[0];
  input.Kind = dkInput;
  input.DropDown.emplace();
  input.DropDown->Items = {"A"};
  const std::vector<uint8_t> good = Written();
  int16_t n = 0;
  const std::vector<size_t> heads = RecordHeads(good, n);
  // The unchanged section reads well, so each refusal below comes from the one value altered.
  ASSERT_TRUE(ReadBack(good));
  struct TDamage {
    const char* what;
    size_t at;
    int16_t value;
  };
  // Behind the records come the strings size of 4 bytes and a zero byte, so the object count is at
  // 5.
  const size_t objects = heads.back() + 5;
  // The section has six records: tool bar, Save, Load, the item, its string and Help. A count of 7
  // is one too many, and after the item just two records remain, so three strings cannot follow.
  for (const TDamage& d : {TDamage{"record count past the records", 4, 7}, TDamage{"negative record count", 4, -1},
                           TDamage{"string count past the record count", heads[3] + 65, 3},
                           TDamage{"text length past the bytes", heads[5] + 73, 200},
                           TDamage{"text length over 256", heads[1] + 73, 300},
                           TDamage{"negative text length", heads[1] + 73, -2},
                           TDamage{"object count past the objects", objects, 2}}) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bad = good;
    PutI16(&bad[d.at], d.value);
    EXPECT_FALSE(ReadBack(bad));
  }
  std::vector<uint8_t> picture = good;
  TBytes header;
  header.I32(16).I16(8).I16(0).I16(0).I16(0).I32(1000);
  // The zero picture flag at the start gives way to a picture header that claims 1000 bytes, more
  // than the section has left.
  picture.erase(picture.begin(), picture.begin() + 4);
  const std::string h = header.Str();
  picture.insert(picture.begin(), h.begin(), h.end());
  EXPECT_FALSE(ReadBack(picture)) << "picture size past the bytes";
  // Groups nested deeper than the reader follows.
  TBytes nested;
  nested.I32(1).U8(0);
  // Each turn adds a list of one object, itself a group with members, so the depth grows by one;
  // the empty list after the loop ends the innermost group.
  for (int depth = 0; depth < 20; ++depth) nested.I16(1).U8(3).Zeros(102).I32(1).Zeros(8);
  nested.I16(0);
  for (int depth = 0; depth < 20; ++depth) nested.I32(2).Raw("pp");
  const std::vector<uint8_t> section(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(heads.back()));
  std::vector<uint8_t> deep = section;
  deep.insert(deep.end(), nested.Str().begin(), nested.Str().end());
  EXPECT_FALSE(ReadBack(deep));
}

TEST_F(DiagramSectionsTest, BackgroundPicturesBecomePictureObjectsWithAPlaceableHeader) {
  // 2540 x 1270 hundredths of a millimetre: 100 x 50; the header's checksum
  // is the XOR of its first ten words: CDD7 ^ 9AC6 ^ 0064 ^ 0032 ^ 0060 = 5727.
  Diagram.Main.Picture = TDiagramPicture{8, 2540, 1270, 0, {1, 2}};
  Diagram.Main.PictureLeft = 10;
  Diagram.Main.PictureTop = 20;
  THotAreaRec area;
  area.Child.Picture = TDiagramPicture{8, 254, 254, 0, {3}};
  Diagram.HotAreas.push_back(area);
  BackgroundPicturesToObjects();
  EXPECT_FALSE(Diagram.Main.Picture);
  EXPECT_FALSE(Diagram.HotAreas[0].Child.Picture);
  ASSERT_EQ(Diagram.DrawObjects.size(), 2u);
  const TDrawObjectRec& o = Diagram.DrawObjects[0].Rec;
  EXPECT_EQ(o.Kind, okPicture);
  EXPECT_EQ(o.OwnerWindow, 0);
  // The extent 100 x 50 is added to the picture's place: 10 + 100 = 110 and 20 + 50 = 70.
  EXPECT_EQ(o.Bounds, (TShortRect{10, 20, 110, 70}));
  // The 22 bytes of the header come first, words with their low byte ahead, so the checksum 5727
  // appears as 27 57. The picture's own bytes 1 and 2 follow unchanged.
  const std::vector<uint8_t> expected = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 50, 0,
                                         96,   0,    0,    0,    0, 0, 0x27, 0x57, 1, 2};
  EXPECT_EQ(o.Picture, expected);
  EXPECT_EQ(Diagram.DrawObjects[1].Rec.OwnerWindow, 1);
  // 254 hundredths of a millimetre give 10, and the child's picture had no place set, so it starts
  // at 0, 0.
  EXPECT_EQ(Diagram.DrawObjects[1].Rec.Bounds, (TShortRect{0, 0, 10, 10}));
}

TEST_F(DiagramSectionsTest, PurgeRenumbersEveryVariableOfTheDiagram) {
  TDiagramTextRec output;
  output.Kind = dkOutput;
  output.Variable = 3;
  output.LeftVariable = 2;
  Diagram.TextItems = {output};
  THotAreaRec area;
  area.WidthVariable = 3;
  Diagram.HotAreas.push_back(area);
  TDiagramObject box;
  box.Rec.Kind = okBox;
  box.Rec.CoordinateVariables = {0, 2, 0, 3};
  Diagram.DrawObjects = {box};
  std::vector<int16_t> marked = MarkDiagramVariables();
  // Sorted because the test does not depend on the order in which the variables are collected.
  std::sort(marked.begin(), marked.end());
  // One entry for each use, duplicates included: the item gives 3 and 2, the hot area 3, the box 2
  // and 3. Fields holding 0 name no variable and are left out.
  EXPECT_EQ(marked, (std::vector<int16_t>{2, 2, 3, 3, 3}));
  // Indexed by the old number and holding the new one, so 2 becomes 1 and 3 becomes 2. A 0 stays
  // 0, which keeps unset fields unset.
  const std::vector<int16_t> numbers = {0, 0, 1, 2};  // variable 1 dropped
  TBinaryWriter out(true);
  WriteDiagramSections(out, &numbers);
  ASSERT_TRUE(ReadBack(out.Bytes()));
  EXPECT_EQ(Diagram.TextItems[0].Variable, 2);
  EXPECT_EQ(Diagram.TextItems[0].LeftVariable, 1);
  EXPECT_EQ(Diagram.HotAreas[0].WidthVariable, 2);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.CoordinateVariables, (std::array<int16_t, 4>{0, 1, 0, 2}));
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

TEST(DiagramSectionsCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("diagram");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // The result must be above 0, so that a corpus folder without inputs does not pass unnoticed.
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::ReadDiagramSectionsFromBytes), 0);
}

// Run once by hand (--gtest_also_run_disabled_tests) to seed the corpus.
TEST(DiagramSectionsCorpusTest, DISABLED_WriteSeeds) {
  const std::filesystem::path folder = testing::CorpusFolder("diagram");
  std::filesystem::create_directories(folder);
  // A seed file is one selector byte followed by the bytes of the sections, and an existing file
  // of the same name is overwritten.
  auto seed = [&](const std::string& name, uint8_t selector, const std::vector<uint8_t>& bytes) {
    std::string file(1, static_cast<char>(selector));
    file.append(bytes.begin(), bytes.end());
    std::ofstream(folder / name, std::ios::binary) << file;
  };
  ResetDiagramState();
  seed("empty", 21, Written());
  seed("golden", 21, Bytes(GoldenSections()));
  TDiagramTextRec input;
  input.Kind = dkInput;
  input.DropDown.emplace();
  input.DropDown->Items = {"A", "B//X=1"};
  Diagram.TextItems = {input};
  THotAreaRec area;
  area.Child.Picture = TDiagramPicture{8, 2540, 1270, 0, {1, 2, 3, 4}};
  Diagram.HotAreas.push_back(area);
  TDiagramObject group;
  group.Rec.Kind = okPicture;
  group.Rec.Picture = TSharedPicture{1};
  group.Members = std::make_shared<TDiagramGroup>();
  group.Members->Objects.resize(2);
  group.Members->Objects[1].Rec.Kind = okGroup;
  group.Members->Texts.resize(1);
  Diagram.DrawObjects = {group};
  seed("full", 21, Written());
  const TOldRecord calc{3, 0, "Go", {{19, 5}, {23, 50}, {25, 20}}, {}};
  const TOldRecord dropDown{1, 0, "1 2 ", {{5, 1}, {65, 2}}, {}};
  seed("v407", 1, Bytes(OldDiagram({calc, dropDown}, true)));
  // The literal is split before the "A" because that letter is a hex digit and would become part
  // of the escape \x00. The 12 bytes are a size of 6, the six characters of the two lines, and an
  // object count of 0.
  seed("v45", 5, Bytes(OldDiagram({calc, dropDown}) + std::string("\x06\x00\x00\x00" "A\r\nB\r\n\x00\x00", 12)));
  seed("v515", 12, Bytes(OldDiagram({calc, {0, -1, "Area", {{3, -1}}, {}}, {0, -2, "M_1.WMF", {}, {}}}) +
                         std::string("\x01\x00\x00\x00\x00\x00\x00", 7)));
  ResetDiagramState();
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// The old form: 67-byte objects, a group without its members, no Report
// window text, a child's picture in a file of its own beside the model.
TEST_F(DiagramSectionsTest, OldFormWritesWhatOldReadersRead) {
  THotAreaRec area;
  area.Child.Picture = TDiagramPicture{8, 2540, 1270, 0, {5, 6}};
  Diagram.HotAreas.push_back(area);
  TDiagramObject group;
  group.Rec.Kind = okPicture;
  group.Rec.Picture = TSharedPicture{1, 2};
  group.Members = std::make_shared<TDiagramGroup>();
  group.Members->Objects.resize(1);
  Diagram.DrawObjects = {group};
  Diagram.ReportText.Rtf = "{report}";
  const std::string model = folder_ / "Plant.kuv";
  // The first field selects the old form. The model's path decides where the child's picture file
  // is written.
  const std::vector<uint8_t> b = Written({true, model});
  // Tool bar, Save, Load, the four records of the hot area, and the Help of each of the two
  // windows.
  EXPECT_EQ(GetI16(&b[4]), 9);
  // Last: no strings, one object of 67 bytes with its picture.
  const size_t windows = b.size() - (4 + 1 + 2 + 67 + 4 + 2);
  EXPECT_EQ(GetI32(&b[windows]), 1);
  EXPECT_EQ(GetI16(&b[windows + 5]), 1) << "the group alone";
  EXPECT_EQ(b[windows + 7], okPicture);
  EXPECT_EQ(GetI32(&b[windows + 7 + 67]), 2);
  TBinaryReader file(true);
  // The file name is the model's name in capitals with the number of the child window.
  ASSERT_TRUE(file.Open(folder_ / "PLANT_1.WMF"));
  EXPECT_EQ(file.ReadI32(), 16);
  ResetDiagramState();
  // The reader needs the model's path as well, since this form names the child's picture and keeps
  // its bits in the separate file.
  ASSERT_TRUE(ReadBack(b, 5.182, model));
  ASSERT_EQ(Diagram.HotAreas.size(), 1u);
  ASSERT_TRUE(Diagram.HotAreas[0].Child.Picture);
  EXPECT_EQ(Diagram.HotAreas[0].Child.Picture->Bits, (std::vector<uint8_t>{5, 6}));
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Picture, (std::vector<uint8_t>{1, 2}));
}

}  // namespace
}  // namespace ombrel
