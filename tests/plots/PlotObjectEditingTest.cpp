// Drawing, selecting, cutting, copying and pasting a plot's text items and
// drawn objects, and the clipboard formats they travel in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "fuzz/PlotClipFormatsHarness.h"
#include "platform/EmfPicture.h"
#include "platform/PlatformServices.h"
#include "plots/PlotClipFormats.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "support/CorpusReplay.h"
#include "support/RecordingCanvas.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// A picture stream of `total` bytes (at least 88): its header and zeros.
std::vector<uint8_t> PictureBytes(uint32_t total, uint8_t fill = 0) {
  // Every byte that the four puts below don't touch keeps `fill`, inside the header as well as
  // behind it. A distinct fill makes a picture recognisable after a round trip.
  std::vector<uint8_t> p(total, fill);
  // Writes `v` low byte first at any offset: 88 at offset 4 becomes the bytes 88, 0, 0, 0. Nothing
  // checks the range, and the put at 48 reaches byte 51.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // The fields that mark an EMF stream: record type 1, a header of 88 bytes, the signature, and at
  // 48 the length of the whole stream. The damaged cases further down spoil the first and the last
  // of these.
  put(0, 1);
  put(4, 88);
  put(40, 0x464D4520);
  put(48, total);
  return p;
}

// Copies the bytes because the records have odd sizes and their fields are often unaligned. The
// value is read in the host's byte order, and `at + 4` must lie within `b`.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Low byte first. The cast back to 16 bits restores the sign of negative coordinates.
int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// Runs each test on one fresh plot in the shared plot window. Text() and Object() put items
// straight into the plot's lists, past the window's editing code, while Draw() goes through the
// tool bar and the mouse handlers. Tests that need undo, ModelSaved or SelectionKind must
// therefore bring them about through the window or set them by hand.
class PlotObjectEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    PlotOutput = TPlotOutputState{};
    // Plots left from an earlier test go first, so that the new one is number 0, which
    // SelectTab(0) shows and PlotList[0] reaches.
    w.DisposeAll();
    w.CreateMPRPtr();
    w.SelectTab(0);
    // Left 100, top 50, right 500, bottom 350. The select-all test places its texts against these
    // edges.
    w.Settings.PlotRect = {100, 50, 500, 350};
    // Without scrolling, mouse positions equal plot coordinates, so Draw() can be compared with
    // Bounds directly.
    w.ScrollX = w.ScrollY = 0;
    PlotCutLists = {};
    HeadlessPlatform().clipboard.clear();
    HeadlessPlatform().clipboardBytes.clear();
    // Starts as saved, so a test can see an edit clear it.
    ModelSaved = true;
  }
  void TearDown() override {
    w.DisposeAll();
    PlotCutLists = {};
    HeadlessPlatform().clipboardBytes.clear();
  }
  TPlotRec& Plot() { return *w.Current(); }
  // Paints the plot as the window does (a plot without curves paints nothing).
  RecordingCanvas Paint() {
    // Added only when there is none, so repeated paints don't pile up curves. The curve stays in
    // the plot afterwards.
    if (Plot().Curves.empty()) {
      auto c = std::make_unique<TCurveRec>();
      c->NPoints = 2;
      c->XValues = {0, 1};
      c->YValues = {0, 1};
      Plot().Curves.push_back(std::move(c));
    }
    RecordingCanvas canvas;
    TPlotPainter(canvas, w.Settings, Plot()).DisplayPlot();
    return canvas;
  }
  // Appends a text 40 wide and 12 high. The plot owns it on the heap, so the returned reference
  // survives later additions but dangles once the text is cut. SelectionKind is left alone even
  // when `selected` is true.
  TPlotTextRec& Text(int16_t left, int16_t top, const std::string& s, bool selected) {
    auto t = std::make_unique<TPlotTextRec>();
    t->TextLeft = left, t->TextTop = top, t->TextRight = static_cast<int16_t>(left + 40);
    t->TextBottom = static_cast<int16_t>(top + 12);
    t->TextString = s;
    t->Selected = selected;
    Plot().TextItems.push_back(std::move(t));
    return *Plot().TextItems.back();
  }
  // The same ownership as Text(): the reference holds until the object is cut or its list is
  // replaced by an undo.
  TDrawObjectRec& Object(uint8_t kind, TShortRect bounds, bool selected) {
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = kind;
    o->Bounds = bounds;
    o->Selected = selected;
    Plot().DrawObjects.push_back(std::move(o));
    return *Plot().DrawObjects.back();
  }
  // One whole drawing gesture of the tool bar's button for `kind`.
  TDrawObjectRec& Draw(uint8_t kind, TPoint from, TPoint to, bool shift = false) {
    // Any kind other than a line or a box presses the circle button, so a picture can't be made
    // this way.
    if (kind == okLine) w.LineButtonClick();
    else if (kind == okBox) w.BoxButtonClick();
    else w.CircleButtonClick();
    EXPECT_TRUE(w.DrawingPress(from.X, from.Y));
    // Stops halfway on purpose: the finished object must end at the release point, not at the last
    // move. A line from (200, 100) to (300, 150) moves through (250, 125) and still ends at (300,
    // 150).
    w.DrawingMove((from.X + to.X) / 2, (from.Y + to.Y) / 2, shift);
    EXPECT_TRUE(w.DrawingRelease(to.X, to.Y, shift));
    // Takes the newest object to be the one just drawn. The expectations above don't stop the
    // test, so after a failed gesture this may be an older object, or the list may be empty.
    return *Plot().DrawObjects.back();
  }
  TPlotWindow& w = PlotWindow();
};

TEST_F(PlotObjectEditingTest, NewObjectsTakeTheStyleOfTheLastOfTheirKind) {
  TDrawObjectRec& first = Draw(okLine, {200, 100}, {300, 150});
  EXPECT_EQ(first.LineColor, 0u);
  EXPECT_EQ(first.LineStyle, 1);
  EXPECT_EQ(first.ArrowHead, 0);
  EXPECT_EQ(first.ArrowSize, 3);
  EXPECT_EQ(first.SingleArrow, 1);
  EXPECT_EQ(first.ObjectScale, 1.0f);
  EXPECT_EQ(first.Bounds, (TShortRect{200, 100, 300, 150}));
  EXPECT_FALSE(ModelSaved);
  // Changed through the reference into the plot, so the next line drawn finds these values in the
  // list.
  first.LineColor = 0x0000FF, first.LineStyle = 2, first.ArrowHead = 1, first.ArrowSize = 7;

  TDrawObjectRec& box = Draw(okBox, {120, 80}, {180, 120});
  EXPECT_EQ(box.ArrowSize, 0) << "a first rectangle has square corners";
  EXPECT_EQ(box.FillStyle, 0);
  // A rectangle keeps its corner radius in ArrowSize; CornerRadius() gives this 6 back for the
  // copy below.
  box.LineColor = 0x00FF00, box.ArrowSize = 6;
  Draw(okEllipse, {120, 80}, {180, 120}).LineColor = 0xFF0000;

  TDrawObjectRec& second = Draw(okLine, {10, 10}, {20, 20});
  EXPECT_EQ(second.LineColor, 0x0000FFu);
  EXPECT_EQ(second.LineStyle, 2);
  EXPECT_EQ(second.ArrowHead, 1);
  EXPECT_EQ(second.ArrowSize, 7);
  EXPECT_EQ(second.Selected, 0);
  // The ellipse was drawn last, but a rectangle copies the last rectangle.
  TDrawObjectRec& rectangle = Draw(okBox, {10, 10}, {20, 20});
  EXPECT_EQ(rectangle.Kind, okBox);
  EXPECT_EQ(rectangle.LineColor, 0x00FF00u);
  EXPECT_EQ(rectangle.CornerRadius(), 6);
  EXPECT_EQ(Plot().DrawObjects.size(), 5u);
  EXPECT_EQ(w.PressedTool, TPlotTool::None);
}

TEST_F(PlotObjectEditingTest, ShiftSnapsLinesAndSquaresBoxes) {
  // `drag` and `end` are offsets from the start point: where the mouse goes, and where the object
  // must end. Lines snap to horizontal, vertical or diagonal, so (100, 30) becomes (100, 0) and
  // (100, 60) becomes (100, 100). Boxes and ellipses take the shorter side for both and end right
  // of and below the start, so (50, -80) becomes (50, 50).
  struct TCase {
    uint8_t kind;
    TPoint drag, end;
  } cases[] = {
      {okLine, {100, 30}, {100, 0}},   {okLine, {30, 100}, {0, 100}},     {okLine, {100, 60}, {100, 100}},
      {okLine, {100, -60}, {100, -100}}, {okLine, {-100, -60}, {-100, -100}}, {okBox, {50, -80}, {50, 50}},
      {okEllipse, {80, 50}, {50, 50}},
  };
  // Far enough from zero that the drags of -100 stay at positive coordinates.
  const TPoint start{200, 200};
  for (const TCase& c : cases) {
    const TDrawObjectRec& o = Draw(c.kind, start, {start.X + c.drag.X, start.Y + c.drag.Y}, true);
    EXPECT_EQ(o.Bounds, (TShortRect{200, 200, static_cast<int16_t>(200 + c.end.X), static_cast<int16_t>(200 + c.end.Y)}))
        << int(c.kind) << " dragged " << c.drag.X << "," << c.drag.Y;
  }
  // Without Shift the end is where the button was released.
  EXPECT_EQ(Draw(okLine, start, {300, 230}).Bounds, (TShortRect{200, 200, 300, 230}));
}

TEST_F(PlotObjectEditingTest, TheDrawingModeWaitsForThePressAndEndsWithTheRelease) {
  // Uneven offsets, so that a swapped or forgotten scroll shows in the Bounds below.
  w.ScrollX = 30, w.ScrollY = 5;
  w.LineButtonClick();
  EXPECT_EQ(w.PressedTool, TPlotTool::Line);
  // The undo copy is made when the button is clicked, before any object exists, so undoing
  // afterwards gives back the empty list.
  EXPECT_EQ(w.UndoFlags, TPlotWindow::kUndoObjects);
  EXPECT_TRUE(w.DrawingMove(10, 10, false)) << "moves before the press are the mode's";
  // A release without a press is consumed as well, but it neither adds an object nor ends the
  // mode.
  EXPECT_TRUE(w.DrawingRelease(10, 10, false));
  EXPECT_TRUE(Plot().DrawObjects.empty());
  EXPECT_EQ(w.RubberBand.Mode, TRubberBand::WaitingForPress);
  w.DrawingPress(50, 60);
  w.DrawingMove(70, 80, false);
  EXPECT_EQ(w.RubberBand.End, (TPoint{70, 80})) << "the band the window paints";
  w.DrawingRelease(90, 100, false);
  ASSERT_EQ(Plot().DrawObjects.size(), 1u);
  // The scroll is added to both ends: 50 + 30 and 60 + 5 give (80, 65), 90 + 30 and 100 + 5 give
  // (120, 105). The rubber band above stays in window coordinates.
  EXPECT_EQ(Plot().DrawObjects[0]->Bounds, (TShortRect{80, 65, 120, 105})) << "in plot coordinates";
  EXPECT_FALSE(w.DrawingPress(1, 1)) << "the mode is over";
  // Undo removes the line again.
  w.doUndo();
  EXPECT_TRUE(Plot().DrawObjects.empty());

  // Nothing is drawn while the plot is printed; a band whose plot is no longer shown is dropped.
  PlotOutput.DrawingToDevice = true;
  w.AddLine();
  EXPECT_EQ(w.RubberBand.Mode, TRubberBand::Off);
  PlotOutput.DrawingToDevice = false;
  // A second plot gives SelectTab(1) something to switch to in the middle of the drag.
  w.CreateMPRPtr();
  w.AddBox(okBox);
  w.DrawingPress(1, 1);
  w.SelectTab(1);
  w.DrawingRelease(50, 50, false);
  // Both plots are checked: the box may land neither on the one that was left nor on the one now
  // shown.
  EXPECT_TRUE(PlotList[0]->DrawObjects.empty());
  EXPECT_TRUE(PlotList[1]->DrawObjects.empty());
}

TEST_F(PlotObjectEditingTest, SelectAllTakesTheTextsInTheFrameAndSettlesTheFirst) {
  TPlotTextRec& inside = Text(100, 50, "a", false);    // the frame's top-left corner
  TPlotTextRec& outside = Text(500, 100, "b", true);   // on its right edge: outside
  // This text reaches down to 352, past the frame's bottom at 350, and is still taken: its
  // top-left corner decides, not its whole box.
  TPlotTextRec& below = Text(150, 340, "c", false);
  w.SelectAllText();
  EXPECT_TRUE(inside.Selected && below.Selected);
  EXPECT_FALSE(outside.Selected);
  EXPECT_EQ(w.SelectionKind, 1);
  EXPECT_EQ(w.NTextItemsSelected(), 2);
  EXPECT_EQ(Plot().FirstSelectedText, &below) << "none remembered: the last selected";

  // A remembered item still selected stays first; one unselected is forgotten.
  Plot().FirstSelectedText = &inside;
  w.SetFirstSelectedText();
  EXPECT_EQ(Plot().FirstSelectedText, &inside);
  inside.Selected = 0;
  // Now `outside` and `below` are selected. `below` comes later in the list, so it becomes the
  // first selected text.
  outside.Selected = 1;
  w.SetFirstSelectedText();
  EXPECT_EQ(Plot().FirstSelectedText, &below);

  w.UnselectAll();
  EXPECT_EQ(w.NTextItemsSelected(), 0);
  EXPECT_EQ(w.SelectionKind, 0);
  EXPECT_EQ(Plot().FirstSelectedText, nullptr);
  EXPECT_EQ(w.AlignAnchorIndex, -1);
}

TEST_F(PlotObjectEditingTest, CopyAndCutOfTextsLeaveTheObjectAndPastesLandTenPixelsOff) {
  Text(120, 60, "first", true).FontSize = 14;
  Text(200, 90, "x\\b2", true).TextFont = TFontDescription{};
  Text(300, 300, "kept", false);
  TDrawObjectRec& line = Object(okLine, {10, 10, 40, 40}, true);
  // With the kind at 1 the copy takes the texts and passes over the selected line, which is why
  // just one format reaches the clipboard.
  w.SelectionKind = 1;

  ASSERT_TRUE(w.CopyItemsToClip());
  const TClipboardBytes& clip = HeadlessPlatform().clipboardBytes;
  EXPECT_EQ(clip.size(), 1u);
  ASSERT_EQ(clip.count(kClipPlotTexts), 1u);
  // A copy rather than a reference, because the cut below writes the clipboard again and its bytes
  // are compared with these.
  const std::vector<uint8_t> copied = clip.at(kClipPlotTexts);
  // int32 count, then 408 bytes each: the position at 81, the text's length at 152.
  ASSERT_EQ(copied.size(), 4u + 2 * 408);
  EXPECT_EQ(I32At(copied, 0), 2);
  EXPECT_EQ(I16At(copied, 4 + 81), 120);
  EXPECT_EQ(I16At(copied, 4 + 105), 14);
  // The second record starts at 4 + 408 = 412. Its length byte is followed directly by the
  // characters, and the backslash counts as one of the 4.
  EXPECT_EQ(copied[4 + 408 + 152], 4);
  EXPECT_EQ(std::string(copied.begin() + 4 + 408 + 153, copied.begin() + 4 + 408 + 157), "x\\b2");
  // After copying texts their cut list exists but is empty, while the one for objects is absent;
  // the two states differ.
  EXPECT_TRUE(PlotCutLists.Texts && PlotCutLists.Texts->empty());
  EXPECT_FALSE(PlotCutLists.Objects);

  w.EditCut();
  ASSERT_EQ(Plot().TextItems.size(), 1u);
  EXPECT_EQ(Plot().TextItems[0]->TextString, "kept");
  ASSERT_EQ(Plot().DrawObjects.size(), 1u);
  EXPECT_EQ(line.Selected, 0);
  EXPECT_EQ(HeadlessPlatform().clipboardBytes.at(kClipPlotTexts), copied);
  EXPECT_FALSE(ModelSaved);

  w.EditPaste();
  w.EditPaste();
  ASSERT_EQ(Plot().TextItems.size(), 5u);
  // The list is now kept, first, x\b2, first, x\b2. Both pastes read the same bytes, so the second
  // lands on the first, at 120 + 10, instead of a further ten pixels off.
  for (size_t i : {1u, 3u}) {
    const TPlotTextRec& t = *Plot().TextItems[i];
    EXPECT_EQ(t.TextString, "first");
    EXPECT_EQ(t.TextLeft, 130);
    EXPECT_EQ(t.TextTop, 70);
    EXPECT_EQ(t.TextRight, 170);
    EXPECT_EQ(t.TextBottom, 82);
    EXPECT_EQ(t.FontSize, 14);
    EXPECT_EQ(t.Selected, 0);
  }
  EXPECT_EQ(Plot().TextItems[4]->TextString, "x\\b2");
  EXPECT_FALSE(Plot().TextItems[4]->TextFont) << "made again when drawn";
  // Drawn with fonts of their own sizes, made at the drawing.
  const RecordingCanvas canvas = Paint();
  std::vector<int32_t> heights;
  int32_t keptHeight = 0;
  for (const auto& t : canvas.texts) {
    if (t.Text == "first") heights.push_back(t.Font.Height);
    if (t.Text == "kept") keptHeight = t.Font.Height;
  }
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_EQ(heights[0], heights[1]);
  EXPECT_NE(heights[0], keptHeight) << "14 points against 12";
}

TEST_F(PlotObjectEditingTest, ObjectsTravelWithTheirPicturesAndUnlocked) {
  TDrawObjectRec& box = Object(okBox, {20, 30, 60, 90}, true);
  box.Locked = 1, box.FillStyle = 4, box.LineColor = 0x123456;
  TDrawObjectRec& picture = Object(okPicture, {100, 100, 150, 140}, true);
  picture.Picture = PictureBytes(120, 0xAB);
  Object(okEllipse, {1, 1, 5, 5}, false);

  ASSERT_TRUE(w.CopyItemsToClip());
  const std::vector<uint8_t> clip = HeadlessPlatform().clipboardBytes.at(kClipDrawObjects);
  EXPECT_EQ(HeadlessPlatform().clipboardBytes.count(kClipPlotTexts), 0u);
  // int32 count, 115 bytes each, the picture straight behind its object.
  ASSERT_EQ(clip.size(), 4u + 115 + 115 + 120);
  EXPECT_EQ(I32At(clip, 0), 2);
  EXPECT_EQ(clip[4 + 55], 0) << "the copy is not locked";
  EXPECT_EQ(box.Locked, 1) << "the plot's box still is";
  // The last four bytes of the second record are not zero for an object with a picture; the
  // picture itself begins right after them, at 4 + 230.
  EXPECT_EQ(I32At(clip, 4 + 115 + 111) != 0, true);
  EXPECT_EQ(std::vector<uint8_t>(clip.begin() + 4 + 230, clip.end()), picture.Picture.Bytes());

  w.EditPaste();
  ASSERT_EQ(Plot().DrawObjects.size(), 5u);
  const TDrawObjectRec& pastedBox = *Plot().DrawObjects[3];
  const TDrawObjectRec& pastedPicture = *Plot().DrawObjects[4];
  EXPECT_EQ(pastedBox.Bounds, (TShortRect{30, 40, 70, 100}));
  EXPECT_EQ(pastedBox.FillStyle, 4);
  EXPECT_EQ(pastedBox.Locked, 0);
  EXPECT_EQ(pastedPicture.Bounds, (TShortRect{110, 110, 160, 150}));
  EXPECT_EQ(pastedPicture.Picture, picture.Picture.Bytes());
  EXPECT_EQ(pastedPicture.PictureSize, 120);
  // The originals were selected for the copy, so this count covers them as well as the pasted
  // objects.
  EXPECT_EQ(w.NObjectItemsSelected(), 0);
}

TEST_F(PlotObjectEditingTest, ACutObjectsPictureLivesOnInItsUndoCopy) {
  TDrawObjectRec& picture = Object(okPicture, {100, 100, 150, 140}, true);
  const std::vector<uint8_t> bytes = PictureBytes(96, 7);
  picture.Picture = bytes;
  Object(okLine, {5, 5, 50, 5}, false);
  // Drops earlier undo state, so the copy examined next is the one made here.
  w.ClearUndo();
  w.MakeUndo(TPlotWindow::kUndoObjects);
  EXPECT_TRUE(Plot().UndoDrawObjects[0]->Picture.SameAs(picture.Picture)) << "shared, not copied";
  EXPECT_EQ(picture.Picture.Holders(), 2);

  // Destroys the object behind `picture`, so that reference must not be used from here on; `bytes`
  // serves for the comparisons instead.
  w.CuttoClip();
  ASSERT_EQ(Plot().DrawObjects.size(), 1u);
  EXPECT_EQ(Plot().DrawObjects[0]->Kind, okLine);
  EXPECT_TRUE(PlotCutLists.Objects && PlotCutLists.Objects->empty());
  w.doUndo();
  ASSERT_EQ(Plot().DrawObjects.size(), 2u);
  const TDrawObjectRec& back = *Plot().DrawObjects[0];
  EXPECT_EQ(back.Picture, bytes);
  // The cut object is gone and the clipboard holds bytes of its own, which leaves the restored
  // object as the only holder.
  EXPECT_EQ(back.Picture.Holders(), 1);
  const RecordingCanvas canvas = Paint();
  RecordingCanvas probe;
  // The test doesn't presume that this stream can be played. It asks PlayEmf, then expects a round
  // rectangle in the painted plot exactly when the answer is no.
  const bool plays = PlayEmf(bytes.data(), bytes.size(), probe, {100, 100, 150, 140});
  EXPECT_EQ(canvas.roundRects.empty(), plays) << "the picture, or its placeholder, is drawn";
  EXPECT_EQ(HeadlessPlatform().clipboardBytes.at(kClipDrawObjects).size(), 4u + 115 + 96);
}

TEST_F(PlotObjectEditingTest, DeleteCutsTextsFirstAndNothingSelectedLeavesTheClipboard) {
  Text(120, 60, "t", true);
  Object(okLine, {10, 10, 40, 40}, true);
  w.SelectionKind = 1;
  w.CuttoClip();
  EXPECT_TRUE(Plot().TextItems.empty());
  EXPECT_EQ(Plot().DrawObjects.size(), 1u) << "cutting the texts unselected the object";

  // Text from elsewhere takes the place of the cut text, so the paste at the end finds none of the
  // plot formats.
  HeadlessPlatform().SetClipboardText("outside");
  w.CuttoClip();
  w.EditCut();
  EXPECT_FALSE(w.CopyItemsToClip());
  EXPECT_EQ(Platform().ClipboardText(), "outside");
  EXPECT_EQ(Plot().DrawObjects.size(), 1u);
  // Paste with nothing of ours on the clipboard does nothing.
  w.EditPaste();
  EXPECT_TRUE(Plot().TextItems.empty());
}

TEST(PlotClipFormats, DamagedBytesGiveNothing) {
  TDrawObjectRec line;
  line.Bounds = {1, 2, 3, 4};
  TDrawObjectRec picture;
  picture.Kind = okPicture;
  picture.Picture = PictureBytes(100);
  const std::vector<uint8_t> good = WriteDrawObjectsFormat({&line, &picture});
  ASSERT_EQ(good.size(), 4u + 230 + 100);
  // Each case changes its own copy of the good bytes, so the damage doesn't add up.
  auto edit = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  // Byte 3 is the top of the count, so 0x80 makes it negative. A count of 3 fails because the 100
  // bytes behind the two records are too few for another 115. Byte 4 is the first object's kind.
  // The picture begins at 234, and its length at 48 is spoilt both ways: 101 is more than the
  // bytes present, 80 less than the 88 of its header.
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool readable;
  } cases[] = {
      {"whole", good, true},
      {"with slack behind", edit([](auto& b) { b.resize(b.size() + 13); }), true},
      {"empty", {}, false},
      {"a count alone", {0, 0, 0, 0}, true},
      {"negative count", edit([](auto& b) { b[3] = 0x80; }), false},
      {"count beyond the bytes", edit([](auto& b) { b[0] = 3; }), false},
      {"huge count", edit([](auto& b) { b[0] = b[1] = b[2] = 0xFF, b[3] = 0x7F; }), false},
      {"record cut short", std::vector<uint8_t>(good.begin(), good.begin() + 4 + 114), false},
      {"unknown kind", edit([](auto& b) { b[4] = 6; }), false},
      {"removal mark", edit([](auto& b) { b[4] = 128; }), false},
      {"picture cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
      {"picture without header", edit([](auto& b) { b[4 + 230] = 2; }), false},
      {"picture longer than the bytes", edit([](auto& b) { b[4 + 230 + 48] = 101; }), false},
      {"picture shorter than its header", edit([](auto& b) { b[4 + 230 + 48] = 80; }), false},
  };
  for (const TCase& c : cases) {
    std::vector<std::unique_ptr<TDrawObjectRec>> objects;
    // Starts with an object already in the list, so the check for emptiness proves that a failed
    // read clears it and doesn't just add nothing.
    objects.push_back(std::make_unique<TDrawObjectRec>());
    EXPECT_EQ(ReadDrawObjectsFormat(c.bytes.data(), c.bytes.size(), objects), c.readable) << c.what;
    if (!c.readable) { EXPECT_TRUE(objects.empty()) << c.what; }
  }
  std::vector<std::unique_ptr<TDrawObjectRec>> objects;
  ASSERT_TRUE(ReadDrawObjectsFormat(good.data(), good.size(), objects));
  EXPECT_EQ(objects[0]->Bounds, line.Bounds);
  EXPECT_TRUE(objects[0]->Picture.empty());
  EXPECT_EQ(objects[1]->Picture, picture.Picture.Bytes());

  // A picture that cannot say its own length does not travel.
  TDrawObjectRec odd;
  odd.Kind = okPicture;
  odd.Picture = {1, 2, 3};
  // The whole object is left out, not only its picture: one record remains, the line's.
  EXPECT_EQ(WriteDrawObjectsFormat({&odd, &line}).size(), 4u + 115);

  TPlotTextRec text;
  // 255 characters are the most that a single length byte can express; the record still keeps its
  // fixed size.
  text.TextString = std::string(255, 'q');
  const std::vector<uint8_t> texts = WritePlotTextsFormat({&text});
  ASSERT_EQ(texts.size(), 4u + 408);
  std::vector<std::unique_ptr<TPlotTextRec>> read;
  EXPECT_TRUE(ReadPlotTextsFormat(texts.data(), texts.size(), read));
  EXPECT_EQ(read[0]->TextString, text.TextString);
  // `read` still holds the text from the successful read, so the next check shows that failure
  // empties it.
  EXPECT_FALSE(ReadPlotTextsFormat(texts.data(), texts.size() - 1, read));
  EXPECT_TRUE(read.empty());
  std::vector<uint8_t> twice = texts;
  // Claims two texts while the bytes hold one.
  twice[0] = 2;
  EXPECT_FALSE(ReadPlotTextsFormat(twice.data(), twice.size(), read));
}

TEST(PlotClipFormats, TheFuzzCorpusReplays) {
  const std::filesystem::path folder = testing::CorpusFolder("plotclip");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // Zero fails too, so an empty corpus folder can't pass unnoticed.
  EXPECT_GT(ReplayCorpus(folder, fuzz::ReadPlotClipFormatsFromBytes), 0);
}

}  // namespace
}  // namespace ombrel::testing
