// The plots section: what the writer stores, the reader's upgrades of older
// files gate by gate, and a model with plots saved, read and saved again.
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/BinaryIO.h"
#include "core/ColorTable.h"
#include "files/ByteImage.h"
#include "files/FilesFixture.h"
#include "files/ModelFiles.h"
#include "files/ModelSections.h"
#include "fuzz/PlotsSectionHarness.h"
#include "support/CorpusReplay.h"
#include "plots/PlotWindow.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// Builds plots in the shared PlotList, writes them as section bytes, checks chosen offsets in
// those bytes and reads them back into the same list. Written() and Read() carry that round trip
// on a plot from PlotWithCurve(), while OldSection() lays out older files by hand because
// WritePlotsSection takes no version. PlotList, ErrorNumber, OldPlotsDropped and the platform's
// shown messages outlive a single call, so the fixture disposes of the plots before and after a
// test, and tests that count messages clear them first. Offsets are spelled out as sums of record
// sizes, so a change to a record's size must be carried into them.
class PlotsSectionTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    PlotWindow().DisposeAll();
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    FilesTest::TearDown();
  }
  static std::vector<uint8_t> Written() {
    TBinaryWriter out;
    WritePlotsSection(out);
    return out.Bytes();
  }
  // True takes three things: the reader's own result, no ErrorNumber, and no byte left over. The
  // last one catches a reader that takes too few bytes for some version yet reports success. The
  // name "model.kuv" turns up again in the expected messages.
  static bool Read(const std::vector<uint8_t>& bytes, double version = 6.9271, bool modeLetter = true) {
    TBinaryReader in(true);
    in.Assign(bytes);
    TReadContext rc{in, version, modeLetter, false, "model.kuv"};
    return ReadPlotsSection(rc) && ErrorNumber == 0 && in.AtEnd();
  }
  // A plot of one curve through (1, 10), (2, 20) with one text, made current.
  static TPlotRec& PlotWithCurve(const std::string& text = "y vs x") {
    TPlotWindow& w = PlotWindow();
    TPlotRec& p = *w.CreateMPRPtr();
    // NewText below is given no plot, so the new one has to be selected first; it is the last in
    // the list.
    w.SelectTab(static_cast<int32_t>(PlotList.size()) - 1);
    auto c = std::make_unique<TCurveRec>();
    c->NPoints = 2;
    c->XValues = {1, 2};
    c->YValues = {10, 20};
    p.Curves.push_back(std::move(c));
    TPlotTextRec* t = w.NewText(0, text, 0, 0, 0, 12, 0, 1, 0);
    // The item gets a real size, 40 by 14, because the writer skips a text whose rectangle is
    // empty, and the round trip would then lose it.
    t->TextRight = static_cast<int16_t>(t->TextLeft + 40);
    t->TextBottom = static_cast<int16_t>(t->TextTop + 14);
    return p;
  }
};

TEST_F(PlotsSectionTest, NoPlotsIsTheCountAlone) {
  EXPECT_EQ(Written(), (std::vector<uint8_t>{0, 0}));
  ASSERT_TRUE(Read({0, 0}));
  EXPECT_TRUE(PlotList.empty());
}

TEST_F(PlotsSectionTest, LongTextsGoOutInChunksAndComeBackJoined) {
  // A record holds 80 characters, so 81 needs two records (80 + 1), and 161 and 170 need three.
  // 300 would need a fourth, but the writer stops at three.
  for (size_t length : {81u, 161u, 170u, 300u}) {
    PlotWindow().DisposeAll();
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    PlotWithCurve(text);
    const std::vector<uint8_t> bytes = Written();
    // Count, C, 524, record, 4 values; then the text count.
    const size_t textsAt = 2 + 2 + 4 + 524 + 40;
    // textsAt is 572: plot count, curve count, record size, a 524-byte record, and 2 X and 2 Y
    // values of 10 bytes. Records of 152 bytes follow the text count.
    const int16_t records = GetI16(&bytes[textsAt]);
    const int16_t chunks = length > 160 ? 3 : 2;
    // The extra record is the plot's title, which is stored behind the texts and counted with
    // them.
    ASSERT_EQ(records, chunks + 1) << length;
    for (int16_t k = 0; k < chunks; ++k)
      EXPECT_EQ(bytes[textsAt + 2 + 152 * k + 122], k > 0 ? 1 : 0) << "continuation flag " << k;
    ASSERT_TRUE(Read(bytes)) << length;
    ASSERT_EQ(PlotList[0]->TextItems.size(), 1u);
    // Three chunks of 80 make 240, so the 300-character text comes back cut, while substr leaves
    // the shorter ones whole.
    EXPECT_EQ(PlotList[0]->TextItems[0]->TextString, text.substr(0, 240)) << length;
  }
}

TEST_F(PlotsSectionTest, WhatIsNotStoredAndWhatComesBack) {
  // A plot whose curve has no points is the count 0 alone; the next plot still reads.
  TPlotRec& empty = PlotWithCurve();
  // The curve stays in the list with its two values; the point count alone makes the writer leave
  // it out.
  empty.FirstCurve()->NPoints = 0;
  TPlotRec& second = PlotWithCurve();
  // Its second text has an empty rectangle; its curve shows X error bars only.
  TPlotTextRec* flat = PlotWindow().NewText(0, "flat", 0, 0, 0, 12, 0, 1, 0);
  // Right equal to left makes the width zero, whatever the height is.
  flat->TextRight = flat->TextLeft;
  second.FirstCurve()->XErrorBars = 1;
  second.FirstCurve()->XErrorPlus = {0.5L, 0.25L};
  const std::vector<uint8_t> bytes = Written();
  EXPECT_EQ(GetI16(&bytes[0]), 2);
  // The first plot takes just these two bytes, so the second plot's curve count stands at offset
  // 4.
  EXPECT_EQ(GetI16(&bytes[2]), 0);
  EXPECT_EQ(GetI16(&bytes[4]), 2) << "the curve and one error-bar record";
  // The error-bar record of a Parametric curve has no size before it; its Y values are zeros.
  const size_t bar = 4 + 2 + 4 + 524 + 40;
  // The error-bar record starts at 574, straight after the curve's values. With a size before it,
  // this and the next two offsets would be 4 bytes too low.
  EXPECT_EQ(GetI16(&bytes[bar + 153]), -1);
  EXPECT_EQ(ExtendedOfBytes(&bytes[bar + 524]), 0.5L);
  // The two X values take 20 bytes, so this is the first Y value. The reader gives no YErrorPlus
  // for such zeros, as checked below.
  EXPECT_EQ(ExtendedOfBytes(&bytes[bar + 524 + 20]), 0);
  ASSERT_TRUE(Read(bytes));
  // Two plots were written and were still in the list when reading began. One left shows both that
  // reading replaces the list and that a count of 0 makes no plot.
  ASSERT_EQ(PlotList.size(), 1u);
  const TCurveRec& c = *PlotList[0]->FirstCurve();
  EXPECT_EQ(c.XErrorPlus, (std::vector<Extended>{0.5L, 0.25L}));
  EXPECT_TRUE(c.YErrorPlus.empty());
  ASSERT_EQ(PlotList[0]->TextItems.size(), 1u) << "the empty rectangle's item is not stored";
  EXPECT_EQ(PlotList[0]->TextItems[0]->TextString, "y vs x");
}

// Readers want two text records: a plot without a storable text gets a blank
// 1 x 1 placeholder, which our reader drops again.
TEST_F(PlotsSectionTest, APlotWithoutTextsIsStoredWithAPlaceholder) {
  TPlotRec& p = PlotWithCurve();
  p.TextItems.clear();
  const std::vector<uint8_t> bytes = Written();
  const size_t textsAt = 2 + 2 + 4 + 524 + 40;
  // One record is the placeholder, the other the title.
  EXPECT_EQ(GetI16(&bytes[textsAt]), 2);
  EXPECT_EQ(GetShort(&bytes[textsAt + 2], 80), " ");
  EXPECT_EQ(GetI16(&bytes[textsAt + 2 + 85]) - GetI16(&bytes[textsAt + 2 + 81]), 1);
  ASSERT_TRUE(Read(bytes));
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_TRUE(PlotList[0]->TextItems.empty());
  EXPECT_EQ(PlotList[0]->Title, "Plot 1");
}

TEST_F(PlotsSectionTest, TablesAreBoundAgainAndAxesAligned) {
  TableLists[tkLookup] = std::make_unique<TTableList>();
  for (int i = 0; i < 2; ++i) TableLists[tkLookup]->push_back(std::make_unique<TTableRec>());
  TPlotRec& p = PlotWithCurve();
  p.FirstCurve()->Source = tkLookup;
  // A pointer cannot be stored, so the file holds the table's number counted from 1. The second
  // table is used because a reader that always bound the first one would otherwise pass.
  p.FirstCurve()->TableRef = (*TableLists[tkLookup])[1].get();
  // The copies get ranges of their own, -5 to 50 and -6 to 51 with interval 7. After the round
  // trip they must have the first curve's 0 to 10 by 2.
  for (int i = 0; i < 2; ++i) {
    auto c = CopyCurve(*p.FirstCurve());
    c->CurveNumber = static_cast<int16_t>(i + 2);
    c->XMin = -5 - i;
    c->XMax = 50 + i;
    c->XInterval = 7;
    p.Curves.push_back(std::move(c));
  }
  p.FirstCurve()->XMin = 0;
  p.FirstCurve()->XMax = 10;
  p.FirstCurve()->XInterval = 2;
  const std::vector<uint8_t> bytes = Written();
  EXPECT_EQ(GetI32(&bytes[2 + 2 + 4 + 184]), 2) << "the second Lookup table";
  ASSERT_TRUE(Read(bytes));
  for (const auto& c : PlotList[0]->Curves) {
    EXPECT_EQ(c->TableRef, (*TableLists[tkLookup])[1].get());
    EXPECT_EQ(c->XMin, 0);
    EXPECT_EQ(c->XMax, 10);
    EXPECT_EQ(c->XInterval, 2);
  }
}

TEST_F(PlotsSectionTest, DamagedPlotsAreReportedAndRemoved) {
  PlotWithCurve();
  const std::vector<uint8_t> good = Written();
  // The undamaged bytes must read first; otherwise the failures below would prove nothing about
  // the damage.
  ASSERT_TRUE(Read(good));
  // Overwrites bytes in place and keeps the length. Offset 2 is the curve count, 4 the record size
  // and 8 the point count that opens the record; 0xFF 0x7F is 32767, low byte first.
  auto broken = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  const std::vector<std::vector<uint8_t>> cases = {
      broken(4, {0xFF, 0x7F, 0, 0}),  // a record size past the section
      broken(8, {0, 0}),              // no points
      broken(8, {0xFF, 0x7F}),        // more points than bytes
      broken(2, {5, 0}),              // records that are not there
      std::vector<uint8_t>(good.begin(), good.end() - 1)};
  for (size_t i = 0; i < cases.size(); ++i) {
    // Cleared for each case, so that exactly one message per damaged section can be asserted.
    platform().shown.clear();
    EXPECT_FALSE(Read(cases[i])) << i;
    EXPECT_EQ(ErrorNumber, 368) << i;
    EXPECT_TRUE(PlotList.empty()) << "a plot read in part is not kept " << i;
    ASSERT_EQ(platform().shown.size(), 1u) << i;
    EXPECT_EQ(platform().shown[0].text, "Unexpected error  occurred while reading plot 1 in model.kuv.") << i;
    EXPECT_EQ(platform().shown[0].kind, akWarningOK);
  }
}

TEST_F(PlotsSectionTest, ShiftGoesOnWithTheNextPlot) {
  PlotWithCurve("first");
  const std::vector<uint8_t> one = Written();
  PlotWithCurve("second");
  const std::vector<uint8_t> two = Written();
  // Plot 1 ends at its text count, given as 0; plot 2 follows it whole.
  const size_t textsAt = 2 + 2 + 4 + 524 + 40;
  // The section is spliced: the count of 2 and plot 1's curve from "two", a text count of 0, then
  // plot 2. Plot 1 is written alike in both, so plot 2 starts at one.size(). Too few text records
  // make plot 1 fail exactly where plot 2 begins, which lets the reader go on.
  std::vector<uint8_t> bytes(two.begin(), two.begin() + textsAt);
  bytes.insert(bytes.end(), {0, 0});
  bytes.insert(bytes.end(), two.begin() + one.size(), two.end());
  PlotWindow().DisposeAll();
  EXPECT_FALSE(Read(bytes));
  EXPECT_EQ(ErrorNumber, 368);
  EXPECT_TRUE(PlotList.empty()) << "without Shift the reading stops";

  platform().shown.clear();
  platform().shiftDown = true;
  ASSERT_TRUE(Read(bytes));
  EXPECT_EQ(ErrorNumber, 0);
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->TextItems[0]->TextString, "second");
  // The dropped plot must not leave its tab behind, and the message about it still appears with
  // Shift held.
  EXPECT_EQ(PlotWindow().TabCaptions.size(), 1u);
  ASSERT_EQ(platform().shown.size(), 1u);
  EXPECT_NE(platform().shown[0].text.find("plot 1 in model.kuv"), std::string::npos);
}

// One small file per version gate: read just below the gate, the reader
// upgrades the field; at the gate, it keeps what is stored.
struct TGate {
  double Version;
  // True when the field holds the upgraded value, false when it holds what OldSection() stored.
  std::function<bool(const TPlotRec&)> Upgraded;
};

// Lays out one plot as a file of version v holds it. The stored values differ from what the
// upgrades produce, for example SymbolSize 9 against 6, so a missing upgrade shows. A new gate
// needs such a value here as well as a row in the table below.
std::vector<uint8_t> OldSection(double v, bool modeLetter, bool opaqueThird = false) {
  TBinaryWriter out;
  if (v >= 3.9 && modeLetter) out.WriteI16(1);
  out.WriteI16(1);
  TCurveRec c;
  c.NPoints = 2;
  c.Source = 2;
  c.YSide = 2;
  c.XSide = 2;
  c.SymbolSize = 9;
  c.XErrorBars = 1;
  c.AllRows = 1;
  c.XMinusKind = 1;
  c.XDivisions = 4;
  c.XMin = 0;
  c.XMax = 8;
  c.XInterval = 5;
  uint8_t image[kCurveRecordSize];
  CurveToImage(c, image);
  if (v >= 5.5) {
    out.WriteI32(524);
    out.WriteBytes(image, 524);
  } else {
    // Before 5.5 no size precedes the record, so the reader has to know the length from the
    // version alone.
    out.WriteBytes(image, v >= 3 ? 180 : 509);
  }
  // Older files hold each array as six-byte reals and as many skipped words.
  for (const std::vector<Extended>& values : {std::vector<Extended>{1.5L, 2.5L}, std::vector<Extended>{10, 20}}) {
    for (Extended value : values) {
      if (v >= 3.91 && modeLetter) {
        out.WriteExtended(value);
      } else {
        const TReal48 r = Real48Of(value);
        out.WriteBytes(r.data(), 6);
      }
    }
    // Two six-byte reals and 8 filler bytes make 20, just as two 10-byte values do. A wrong choice
    // of format therefore keeps the reader in step and shows only in the values, which is why the
    // XValues and YValues are compared.
    if (!(v >= 3.91 && modeLetter)) out.WriteBytes(std::string(8, '\x55').data(), 8);
  }
  // The continuation flag is byte 122, so the 122-byte form ends just before it.
  const size_t textSize = v >= 5.5 ? 152 : 122;
  out.WriteI16(opaqueThird ? 4 : 3);
  TPlotTextRec t;
  t.TextLeft = 10, t.TextTop = 40, t.TextRight = 60, t.TextBottom = 54;
  t.VariableRef = 3;
  t.FontSize = 9;
  uint8_t text[kPlotTextRecordSize];
  PlotTextToImage(t, "first", text);
  out.WriteBytes(text, textSize);
  t.Continued = 1;
  PlotTextToImage(t, "more", text);
  out.WriteBytes(text, textSize);
  if (opaqueThird) {
    // The third record of the group: an opaque item right of the frame.
    TPlotTextRec third = t;
    third.Continued = 0;
    third.Opaque = 1;
    third.TextLeft = 500;
    PlotTextToImage(third, "third", text);
    out.WriteBytes(text, textSize);
  }
  uint8_t title[kPlotTextRecordSize] = {};
  PutShort(title, "T", 80);
  PutI16(title + 101, -99);
  out.WriteBytes(title, textSize);
  // Up to 4.015 the block is absent altogether, its count included.
  if (v > 4.015) {
    out.WriteI16(1);
    TDrawObjectRec o;
    o.ArrowSize = 7;
    o.LegacyLineColor = 2;
    o.Bounds = {5, 5, 30, 30};
    uint8_t object[kDrawObjectSize];
    DrawObjectToImage(o, object);
    out.WriteBytes(object, v >= 5.5 ? 115 : 67);
  }
  TPlotSettingsRec s;
  s.PlotRect = {90, 52, 390, 252};
  s.AxisAutoScale = {1, 1, 1, 1};
  s.AxisColor[0] = 5;
  s.ToolBarLeft = 7;
  s.Description = "d";
  s.TabColor = 0x00FF00;
  s.AnimationSpeed = 7;
  s.WindowWidth = 555;
  uint8_t block[kPlotSettingsSize];
  PlotSettingsToImage(s, block);
  if (v >= 5.5) {
    out.WriteI32(423);
    out.WriteBytes(block, 423);
  } else {
    out.WriteBytes(block, 79);
  }
  return out.Bytes();
}

TEST_F(PlotsSectionTest, OlderFilesAreUpgradedGateByGate) {
  auto curve = [](const TPlotRec& p) -> const TCurveRec& { return *p.FirstCurve(); };
  auto text = [](const TPlotRec& p) -> const TPlotTextRec& { return *p.TextItems.front(); };
  // Some expected values follow from the stored ones: the toolbar goes 50 right of the frame edge
  // 390, tops move down by 22, and X from 0 to 8 in 4 divisions gives interval 2 in place of the
  // stored 5.
  const TGate gates[] = {
      {3.2, [&](const TPlotRec& p) { return curve(p).Source == 1; }},
      {3.41, [&](const TPlotRec& p) { return curve(p).YSide == 1; }},
      {4.015, [&](const TPlotRec& p) { return p.DrawObjects.empty(); }},
      {4.04, [&](const TPlotRec& p) { return curve(p).LineValue == kReal48Minus999_9 && p.Settings.PropertyFluid == -1; }},
      {4.64, [&](const TPlotRec& p) { return curve(p).XErrorBars == 0; }},
      {4.882, [&](const TPlotRec& p) { return p.Settings.ToolBarLeft == 390 + 50; }},
      {4.896, [&](const TPlotRec& p) { return curve(p).SymbolSize == 6; }},
      {5.014, [&](const TPlotRec& p) { return p.DrawObjects.front()->ArrowSize == 3; }},
      {5.042, [&](const TPlotRec& p) { return p.DrawObjects.front()->LineColor == PlotColor(2); }},
      {5.182, [&](const TPlotRec& p) { return p.Settings.AxisAutoScale[0] == 0; }},
      {5.5, [&](const TPlotRec& p) { return curve(p).AllRows == 0 && p.Settings.WindowWidth == 400; }},
      {5.507, [&](const TPlotRec& p) { return text(p).TextTop == 40 + 22 && p.Settings.PlotRect.Top == 52 + 22; }},
      {6.005, [&](const TPlotRec& p) { return text(p).VariableRef == 0; }},
      {6.04, [&](const TPlotRec& p) { return curve(p).XInterval == 2 && p.Settings.WhiteBackground == 5; }},
      {6.511, [&](const TPlotRec& p) { return p.Settings.Description.empty(); }},
      {6.516, [&](const TPlotRec& p) { return p.Settings.TabColor == kButtonFaceColor; }},
      {6.527, [&](const TPlotRec& p) { return p.TextItems.size() == 2; }},  // continuations are items
      {6.572, [&](const TPlotRec& p) { return curve(p).XMinusKind == 0; }},
      {6.807, [&](const TPlotRec& p) { return p.Settings.AnimationSpeed == 50; }},
  };
  // The plot count (3.9) and extended values (3.91) change the layout only.
  for (double v : {3.8901, 3.9001, 3.9091, 3.9101}) {
    // The four versions lie on either side of 3.9 and of 3.91.
    ASSERT_TRUE(Read(OldSection(v, true), v)) << v;
    EXPECT_EQ(PlotList[0]->FirstCurve()->XValues, (std::vector<Extended>{1.5L, 2.5L})) << v;
    EXPECT_EQ(PlotList[0]->FirstCurve()->YValues, (std::vector<Extended>{10, 20})) << v;
  }
  for (const TGate& g : gates) {
    for (bool below : {true, false}) {
      // Gate 3.2 is read as 3.1991 and as 3.2001. The added 0.0001 keeps v off the gate itself,
      // where rounding or a "greater than" test such as the one for 4.015 could decide either way.
      const double v = (below ? g.Version - 0.001 : g.Version) + 0.0001;
      ASSERT_TRUE(Read(OldSection(v, true), v)) << v;
      ASSERT_EQ(PlotList.size(), 1u) << v;
      // Comparing with "below" fails in both directions: when the upgrade is missing and when it
      // still runs at the gate.
      EXPECT_EQ(g.Upgraded(*PlotList[0]), below) << "version " << v;
      EXPECT_EQ(PlotList[0]->Title, "T") << v;
    }
  }
  // The third record's opaque flag is cleared in files without a mode letter only.
  ASSERT_TRUE(Read(OldSection(6.9271, true, true), 6.9271, true));
  // "first" and "more" are joined into one item, so the third record is item 1.
  ASSERT_EQ(PlotList[0]->TextItems.size(), 2u);
  EXPECT_EQ(PlotList[0]->TextItems[1]->Opaque, 1);
  ASSERT_TRUE(Read(OldSection(6.9271, false, true), 6.9271, false));
  // It was stored at 500 and is moved to 50 right of the frame's edge at 390.
  EXPECT_EQ(PlotList[0]->TextItems[1]->TextLeft, 440);
  EXPECT_EQ(PlotList[0]->TextItems[1]->Opaque, 0);
  // Without a mode letter: one plot and no count, six-byte values, texts placed by position.
  ASSERT_TRUE(Read(OldSection(6.9271, false), 6.9271, false));
  EXPECT_EQ(PlotList[0]->FirstCurve()->YValues[1], 20);
  // None of these is the stored value, which was font size 9, left 10 and top 40; 240 is the
  // middle of the frame from 90 to 390.
  EXPECT_EQ(text(*PlotList[0]).FontSize, 12);
  EXPECT_EQ(text(*PlotList[0]).TextLeft, 240);
  EXPECT_EQ(text(*PlotList[0]).TextTop, 280);
}

TEST_F(PlotsSectionTest, APlotOlderThanVersion3IsDroppedAndTheNextSaveOverTheFileWarns) {
  // The flag is global: cleared first so that this read must set it, and again at the end so that
  // it does not reach other tests.
  OldPlotsDropped = false;
  // The reader stops after the curves: what follows is the older program's.
  TBinaryReader in(true);
  in.Assign(OldSection(2.9001, false));
  TReadContext rc{in, 2.9001, false, false, "model.kuv"};
  ASSERT_TRUE(ReadPlotsSection(rc));
  EXPECT_TRUE(PlotList.empty());
  ASSERT_FALSE(platform().shown.empty());
  EXPECT_EQ(platform().shown.back().text, GetMessageText(398));
  EXPECT_TRUE(OldPlotsDropped);
  OldPlotsDropped = false;
}

class PlotsModelTest : public PlotsSectionTest {};

TEST_F(PlotsModelTest, AModelWithPlotsSavedReadAndSavedAgainIsEqual) {
  TPlotRec& p = PlotWithCurve("T_1 [C]");
  p.FirstCurve()->YErrorPlus = {1, 2};
  p.FirstCurve()->YErrorMinus = {0.5L, 0.5L};
  // The plus and minus bars differ, 1 and 2 against 0.5, so a loss of the minus values would show.
  p.FirstCurve()->ErrorIdentical = 0;
  auto object = std::make_unique<TDrawObjectRec>();
  object->Kind = okPicture;
  object->Bounds = {100, 100, 140, 130};
  object->Picture = {'E', 'M', 'F', 0};
  p.DrawObjects.push_back(std::move(object));
  PlotWithCurve("second");
  PlotWindow().SelectTab(0);
  const std::vector<uint8_t> section = Written();
  // Saves the current model and reads it back over itself, so each call starts from what the last
  // one read. It returns the bytes saved. It uses EXPECT because ASSERT cannot stand in a function
  // that returns a value.
  auto saveAndRead = [&] {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(BuildModelFileBytes(bytes, false));
    WriteAll(folder_ / "plots.kuv", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(ReadModelFile(false, folder_ / "plots.kuv")) << GetMessageText(ErrorNumber);
    return bytes;
  };
  saveAndRead();
  ASSERT_EQ(PlotList.size(), 2u);
  EXPECT_EQ(PlotList[0]->FirstCurve()->YErrorMinus, (std::vector<Extended>{0.5L, 0.5L}));
  EXPECT_EQ(PlotList[0]->DrawObjects[0]->Picture, (std::vector<uint8_t>{'E', 'M', 'F', 0}));
  EXPECT_TRUE(Written() == section);
  // The first save came from plots made in memory; these two both follow a read, so they must
  // agree byte for byte.
  const std::vector<uint8_t> second = saveAndRead();
  const std::vector<uint8_t> third = saveAndRead();
  EXPECT_TRUE(second == third) << "first difference at "
                               << std::mismatch(second.begin(), second.end(), third.begin()).first - second.begin();
}

TEST(PlotsSectionCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("plots");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // A result of 0 fails, so an empty folder cannot pass for a good run.
  EXPECT_GT(ReplayCorpus(folder, fuzz::ReadPlotsSectionFromBytes), 0);
}

// Run once by hand (--gtest_also_run_disabled_tests) to seed the corpus: a
// current section with error bars, texts and a picture, and older ones.
TEST_F(PlotsSectionTest, DISABLED_WriteSeeds) {
  const std::filesystem::path folder = testing::CorpusFolder("plots");
  std::filesystem::create_directories(folder);
  // A seed is one selector byte followed by the section's bytes.
  auto seed = [&](const std::string& name, uint8_t selector, const std::vector<uint8_t>& bytes) {
    std::string file(1, static_cast<char>(selector));
    file.append(bytes.begin(), bytes.end());
    WriteAll(folder / name, file);
  };
  // 170 characters take three text records, so the seed holds continuations; the second plot,
  // without texts, adds a placeholder.
  TPlotRec& p = PlotWithCurve(std::string(170, 'q'));
  p.FirstCurve()->XErrorPlus = {1, 2};
  p.FirstCurve()->XErrorMinus = {1, 2};
  p.FirstCurve()->Source = 2;
  auto object = std::make_unique<TDrawObjectRec>();
  object->Kind = okPicture;
  object->Picture = {1, 2, 3};
  p.DrawObjects.push_back(std::move(object));
  PlotWithCurve().TextItems.clear();
  // Selector 22 is one past the last index of the version table below.
  seed("current", 22, Written());
  const double versions[] = {2.9, 3.1, 3.3, 3.8, 3.905, 4.01, 4.03, 4.6, 4.88, 4.89, 5.01,
                             5.04, 5.18, 5.49, 5.505, 6.0, 6.03, 6.51, 6.515, 6.52, 6.57, 6.8};
  // The selector is the index in the table; index 0, version 2.9, gets no seed.
  for (uint8_t i = 1; i < std::size(versions); ++i)
    seed("v" + std::to_string(versions[i]), i, OldSection(versions[i] + 0.0001, true));
  // Bit 0x80 in the selector goes with the section that has no mode letter.
  seed("nomode", 0x80 | 22, OldSection(6.9271, false));
}

}  // namespace
}  // namespace ombrel::testing
