/*
 * Checks the geometry of a diagram: fitting it to a window, placing it on a printed page, sizing
 * its background picture, writing it as a JPEG and clearing a window. For printing,
 * DiagramPrintLayout first works out scale and origin from the extent and the page; PrintPoint,
 * PrintObjectBounds and the painter then map diagram coordinates with that result, and they have
 * to agree to the pixel. Coordinates that depend on variables count only in run mode, while edit
 * mode uses the stored ones. Expected values are worked out by hand from a letter page at 600
 * pixels per inch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <fstream>
#include <iterator>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "diagram/DiagramFixture.h"
#include "diagram/DiagramLayout.h"
#include "diagram/DiagramPicture.h"

namespace ombrel::testing {
namespace {

class DiagramLayout : public DiagramTest {
 protected:
  // The reference points into Diagram.DrawObjects and is good only until the next object is added.
  TDiagramObject& AddLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t arrow) {
    TDiagramObject o;
    o.Rec.Kind = okLine;
    o.Rec.Bounds = {x0, y0, x1, y1};
    o.Rec.ArrowSize = arrow;
    o.Rec.ArrowHead = 1;
    Diagram.DrawObjects.push_back(o);
    return Diagram.DrawObjects.back();
  }
};

TEST_F(DiagramLayout, FitScalesItemsObjectsAndKeepsLimits) {
  TDiagramTextRec& item = AddItem(dkText, 0, "T", 100, 200);
  item.FontSize = 12;
  AddLine(0, 0, 1000, 500, 3);
  // FitToScreen takes 15 off the width and the height it is given, so 115 x 65 leaves 100 x 50 for
  // the diagram.
  Diagram.Main.Extent = {0, 0, 1000, 500};
  // f = min(100 / 1000, 50 / 500) = 0.1
  ASSERT_TRUE(FitToScreen(Diagram.Main, 115, 65, false));
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, 10);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Top, 20);
  // The right side depends on the text width in the new font, so it is marked for measuring again
  // rather than scaled.
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Right, kNotMeasured);
  EXPECT_EQ(Diagram.TextItems[0].FontSize, 6);  // round(1.2) is raised to 6
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Bounds.Right, 100);
  // 3 x 0.1 rounds to 0 and is raised to 1, so the arrow head does not vanish.
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.ArrowSize, 1);

  // f = 10: the arrow head stops at 10.
  Diagram.Main.Extent = {0, 0, 100, 50};
  ASSERT_TRUE(FitToScreen(Diagram.Main, 1015, 515, false));
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.ArrowSize, 10);
  // The second fit starts from the result of the first: the raised size 6 times 10 is 60, and the
  // first size of 12 does not come back.
  EXPECT_EQ(Diagram.TextItems[0].FontSize, 60);
}

TEST_F(DiagramLayout, FitWithCtrlScalesOnlyTheExtent) {
  AddItem(dkText, 0, "T", 100, 200);
  AddLine(0, 0, 1000, 500, 3);
  Diagram.Main.Extent = {40, 60, 1040, 560};
  ASSERT_TRUE(FitToScreen(Diagram.Main, 115, 65, true));
  // The factor is again 0.1, so the origin 40, 60 becomes 4, 6, while items and objects keep their
  // coordinates.
  EXPECT_EQ(Diagram.Main.Extent.Left, 4);
  EXPECT_EQ(Diagram.Main.Extent.Top, 6);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, 100);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Bounds.Right, 1000);
  // An extent of zero width gives no ratio to scale by, so the fit is refused.
  Diagram.Main.Extent = {0, 0, 0, 50};
  EXPECT_FALSE(FitToScreen(Diagram.Main, 115, 65, false));
}

// A letter page at 600 pixels per inch: 5100 x 6600, margins 300, lines of 100.
TPrintPage LetterPage() { return {600, 5100, 6600, 300, 300, 100, 2, 60}; }

TEST_F(DiagramLayout, LargeDiagramShrinksByTheLargerRatio) {
  // 960 x 480 at 600 / 96 = 6.25 is 6000 wide: 6000 / 4500 = 1.333 across,
  // 3000 / (6600 - 720) = 0.510 down; shrunk by 0.75 to 4.6875.
  const TDiagramPrintLayout l = DiagramPrintLayout({0, 0, 960, 480}, Diagram.Main, 0, 0, LetterPage());
  EXPECT_NEAR(static_cast<double>(l.Fit), 0.75, 1e-12);
  EXPECT_NEAR(static_cast<double>(l.Scale), 4.6875, 1e-12);
  // Centred on the paper: 5100 - 4500 leaves 600 pixels, 300 on each side.
  EXPECT_EQ(l.X0, (5100 - 4500) / 2);
  EXPECT_EQ(l.Top, 200);
  EXPECT_EQ(l.Lines, 2250 / 100);
  EXPECT_FALSE(l.EndsPage);
  const TPoint p = PrintPoint(l, Diagram.Main, 960, 480);
  EXPECT_EQ(p.X, 300 + 4500);
  EXPECT_EQ(p.Y, 200 + 2250);
}

TEST_F(DiagramLayout, SmallDiagramPrintsAtPrinterResolutionCentred) {
  const TDiagramPrintLayout l = DiagramPrintLayout({0, 0, 96, 48}, Diagram.Main, 0, 0, LetterPage());
  // At 6.25 the diagram is only 600 pixels wide, and a diagram that fits is not enlarged to fill
  // the page.
  EXPECT_EQ(l.Fit, 1);
  EXPECT_NEAR(static_cast<double>(l.Scale), 6.25, 1e-12);
  EXPECT_EQ(l.X0, (5100 - 600) / 2);
  EXPECT_EQ(PrintPoint(l, Diagram.Main, 96, 0).X, 2250 + 600);
}

TEST_F(DiagramLayout, TallDiagramEndsItsPage) {
  TPrintPage page = LetterPage();
  // Only the line count of the page changes, so the scales stay those of the two tests above.
  page.LinesPerPage = 20;
  // Bottom 480 x 4.6875 = 2250: 22 lines, more than 20 - 11.
  EXPECT_TRUE(DiagramPrintLayout({0, 0, 960, 480}, Diagram.Main, 0, 0, page).EndsPage);
  // 48 x 6.25 = 300: 3 lines, 3 + 3 <= 12.
  EXPECT_FALSE(DiagramPrintLayout({0, 0, 96, 48}, Diagram.Main, 0, 0, page).EndsPage);
}

TEST_F(DiagramLayout, ItemPlacedByVariablesPrintsWhereItsPositionMaps) {
  // Scale 6.25; the extent's top 40 is 250 page pixels above the diagram's top.
  const TLongRect extent{0, 40, 96, 88};
  const TDiagramPrintLayout l = DiagramPrintLayout(extent, Diagram.Main, 0, 0, LetterPage());
  TDiagramTextRec& item = AddItem(dkText, 0, "ab", 5, 50);
  // In run mode the values 30 and 60 of these variables replace the stored left 5 and top 50.
  item.LeftVariable = static_cast<int16_t>(AddVar("X", 30));
  item.TopVariable = static_cast<int16_t>(AddVar("Y", 60));
  Diagram.Main.Extent = extent;
  RecordingCanvas canvas;
  TDiagramDrawState state;
  state.RunMode = state.Printing = true;
  state.Scale = l.Scale;
  state.PrintOriginX = l.X0;
  state.PrintOriginY = l.Top;
  TDiagramPainter(canvas, Diagram.Main, state).DrawTextItem(item);
  ASSERT_EQ(canvas.texts.size(), 1u);
  // x: 30 x 6.25 = 187.5 -> 188, + 2250; y: 60 x 6.25 - 250 = 125, + 200.
  EXPECT_EQ(canvas.texts[0].X, 2250 + 188);
  EXPECT_EQ(canvas.texts[0].Y, 200 + 125);
  // The painter and PrintPoint must round alike, or texts would shift against the objects printed
  // beside them.
  const TPoint p = PrintPoint(l, Diagram.Main, 30, 60);
  EXPECT_EQ(canvas.texts[0].X, p.X);
  EXPECT_EQ(canvas.texts[0].Y, p.Y);
}

TEST_F(DiagramLayout, ObjectsPrintWhereTheirVariablesPlaceThem) {
  // Scale 6.25, as above; page x = (x - 0) x 6.25 + 2250, y = y x 6.25 - 250 + 200.
  const TLongRect extent{0, 40, 96, 88};
  Diagram.Main.Extent = extent;
  const TDiagramPrintLayout l = DiagramPrintLayout(extent, Diagram.Main, 0, 0, LetterPage());
  TDrawObjectRec box;
  box.Kind = okBox;
  box.Bounds = {10, 50, 30, 60};
  // The order is left, top, width, height. The 0 in the last place keeps the stored height, 60 -
  // 50 = 10.
  box.CoordinateVariables = {static_cast<int16_t>(AddVar("X", 20)), static_cast<int16_t>(AddVar("Y", 44)),
                             static_cast<int16_t>(AddVar("W", 40)), 0};
  // Bounds that are not to be drawn come back as four zeros, so a wrongly dropped object fails the
  // comparison instead of reading an empty optional.
  const auto page = [&](const TDrawObjectRec& o, bool run) {
    const std::optional<TShortRect> r = PrintObjectBounds(l, Diagram.Main, o, run);
    return r ? std::array<int32_t, 4>{r->Left, r->Top, r->Right, r->Bottom} : std::array<int32_t, 4>{};
  };
  // Run mode: left 20, right 20 + 40 = 60, top 44, bottom 44 + 10 = 54.
  EXPECT_EQ(page(box, true), (std::array<int32_t, 4>{2250 + 125, 200 + 25, 2250 + 375, 200 + 88}));
  // Edit mode: where it is stored (10, 50, 30, 60).
  EXPECT_EQ(page(box, false), (std::array<int32_t, 4>{2250 + 63, 200 + 63, 2250 + 188, 200 + 125}));
  // A line moves by its left variable with both ends; width variables are not its.
  TDrawObjectRec line = box;
  line.Kind = okLine;
  EXPECT_EQ(page(line, true), (std::array<int32_t, 4>{2250 + 125, 200 + 25, 2250 + 250, 200 + 88}));
  // Moved wholly left of the diagram's edge it is not drawn, as on the screen.
  main().Var(box.CoordinateVariables[0]).Value = -50;
  EXPECT_FALSE(PrintObjectBounds(l, Diagram.Main, box, true));
}

TEST_F(DiagramLayout, PictureOfUnknownSizeTakesTheClientAreaAndKeepsItsExtentsInRange) {
  TDiagramPicture picture;
  // The extents are left at zero, which means the size is unknown. PictureDrawnSize then takes the
  // client area less 20 each way, 620 - 20 = 600 and 420 - 20 = 400, and writes extents back into
  // the picture.
  picture.MapMode = 8;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(PictureDrawnSize(picture, 620, 420, 1.0L, w, h));
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(picture.XExtent, 15240) << "600 x 25.4";
  EXPECT_EQ(picture.YExtent, 10160);
  // 1980 x 25.4 is beyond 16 bits: the largest extent, not a negative one.
  TDiagramPicture wide;
  wide.MapMode = 8;
  ASSERT_TRUE(PictureDrawnSize(wide, 2000, 420, 1.0L, w, h));
  EXPECT_EQ(w, 1980);
  EXPECT_EQ(wide.XExtent, 32767);
  EXPECT_EQ(wide.YExtent, 10160);
}

// Width, height and components of a baseline JPEG's frame header.
bool JpegFrame(const std::string& path, int& width, int& height, int& components) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Starts behind the two bytes of the start marker; i + 9 is the last byte read below, so a short
  // file ends the loop without a read past its end.
  for (size_t i = 2; i + 9 < b.size(); ++i) {
    if (static_cast<uint8_t>(b[i]) != 0xFF || (static_cast<uint8_t>(b[i + 1]) & 0xF0) != 0xC0) continue;
    // char may be signed, so each byte goes through uint8_t first; otherwise a size byte above 127
    // would count as negative. Counted from the marker, height is at 5, width at 7 and the
    // component count at 9, high byte first.
    const auto u = [&](size_t k) { return static_cast<int>(static_cast<uint8_t>(b[k])); };
    height = u(i + 5) * 256 + u(i + 6);
    width = u(i + 7) * 256 + u(i + 8);
    components = u(i + 9);
    return true;
  }
  return false;
}

TEST_F(DiagramLayout, JpegIsThreeTimesTheExtentGreyUnlessPicturesInColour) {
  TempFolder folder;
  AddLine(20, 30, 120, 80, 3);
  // The extent is 100 x 50 with its corner away from the origin, so the picture must be 300 x 150
  // and the line has to be shifted for drawing.
  Diagram.Main.Extent = {20, 30, 120, 80};
  const std::filesystem::path before = std::filesystem::current_path();
  TDiagramDrawState state;
  Preferences.PlotCopyInColor = 0;
  ASSERT_TRUE(MakeJPG(Diagram.Main, state, folder / "d.jpg", 90));
  // Writing to a full path must not leave the program in another working folder.
  EXPECT_EQ(std::filesystem::current_path(), before);
  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(JpegFrame(folder / "d.jpg", w, h, n));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 150);
  EXPECT_EQ(n, 1);
  // Everything got its place back.
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Bounds.Left, 20);
  EXPECT_EQ(Diagram.Main.Extent.Right, 120);

  Preferences.PlotCopyInColor = 1;
  ASSERT_TRUE(MakeJPG(Diagram.Main, state, folder / "c.jpg", 90));
  ASSERT_TRUE(JpegFrame(folder / "c.jpg", w, h, n));
  EXPECT_EQ(n, 3);
}

TEST_F(DiagramLayout, JpegOfAnEmptyExtentWritesNothing) {
  TempFolder folder;
  Diagram.Main.Extent = {0, 0, 0, 0};
  TDiagramDrawState state;
  // A picture of no size is refused with a message, and no empty file is left behind.
  EXPECT_FALSE(MakeJPG(Diagram.Main, state, folder / "e.jpg", 90));
  EXPECT_FALSE(std::filesystem::exists(folder / "e.jpg"));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("not enough resource memory"), std::string::npos);
}

TEST_F(DiagramLayout, ClearEmptiesAChildOrTheMainWindowButKeepsButtons) {
  // Hot area 1 owns child window 1, so the second text and the line below belong to the child and
  // the first text to the main window.
  Diagram.HotAreas.resize(1);
  AddItem(dkText, 0, "main");
  AddItem(dkText, 0, "child").Window = 1;
  AddLine(0, 0, 5, 5, 3).Rec.OwnerWindow = 1;
  Diagram.Buttons.resize(1);
  ClearDiagramWindow(1);
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Text, "main");
  EXPECT_TRUE(Diagram.DrawObjects.empty());
  // Clearing the child removes its contents only; the hot area itself is part of the main window
  // and goes when that is cleared.
  EXPECT_EQ(Diagram.HotAreas.size(), 1u);
  ClearDiagramWindow(0);
  EXPECT_TRUE(Diagram.TextItems.empty());
  EXPECT_TRUE(Diagram.HotAreas.empty());
  EXPECT_EQ(Diagram.Buttons.size(), 1u);
  EXPECT_TRUE(DiagramEmpty);
}

}  // namespace
}  // namespace ombrel::testing
