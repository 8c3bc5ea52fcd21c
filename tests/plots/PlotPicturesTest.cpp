/*
 * Exercises copying, exporting and pasting of plot pictures without a screen. The fixture installs
 * FakeMaker as the picture maker and fills plot 1 in the plot window; CopyToClip then paints on a
 * surface from the maker and delivers the result to the headless clipboard or a file, and the
 * tests read the canvases, clipboard fields and file bytes. Pasting runs the other way, from the
 * clipboard to a draw object. The window, preferences, platform and error number are shared by the
 * program, so SetUp resets them, and TearDown disposes of the plots and uninstalls the maker.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "files/ModelSections.h"
#include "platform/EmfPicture.h"
#include "platform/JpegWriter.h"
#include "platform/PlatformServices.h"
#include "plots/PlotPainter.h"
#include "plots/PlotPictures.h"
#include "plots/PlotWindow.h"
#include "support/RecordingCanvas.h"
#include "tables/TabInfoDialog.h"

namespace ombrel::testing {
namespace {

// Surfaces that record what is drawn on them; the maker keeps every canvas.
class FakeMaker : public TPictureMaker {
 public:
  struct TRaster : TRasterSurface {
    // Shared with the maker's list, so the recording can still be read after the surface, which
    // belongs to the caller, is destroyed.
    std::shared_ptr<RecordingCanvas> canvas;
    TRasterImage image;
    TCanvas& Canvas() override { return *canvas; }
    TRasterImage Image() override { return image; }
  };
  struct TVector : TVectorSurface {
    std::shared_ptr<RecordingCanvas> canvas;
    TRect* box;
    TCanvas& Canvas() override { return *canvas; }
    // The box goes through a pointer into the maker, where it outlives the surface. The bytes are
    // a fixed six-character document, the one that RenderSvg accepts.
    std::vector<uint8_t> Finish(const TRect& b) override {
      *box = b;
      const std::string svg = "<svg/>";
      return {svg.begin(), svg.end()};
    }
  };
  std::unique_ptr<TRasterSurface> NewRaster(int32_t width, int32_t height) override {
    rasterSizes.push_back({width, height});
    if (refuseRaster) return nullptr;
    auto s = std::make_unique<TRaster>();
    s->canvas = rasters.emplace_back(std::make_shared<RecordingCanvas>());
    // A forced image replaces the result whatever size was asked for, which lets a test feed
    // chosen pixels or an extreme width to the file encoders.
    if (forcedImage) s->image = *forcedImage;
    else MakeRasterImage(width, height, s->image);
    return s;
  }
  std::unique_ptr<TVectorSurface> NewVector(const std::string& d) override {
    descriptions.push_back(d);
    auto s = std::make_unique<TVector>();
    s->canvas = vectors.emplace_back(std::make_shared<RecordingCanvas>());
    s->box = &box;
    return s;
  }
  bool RenderSvg(const std::vector<uint8_t>& svg, TRasterImage& image) override {
    if (std::string(svg.begin(), svg.end()) != "<svg/>") return false;
    return MakeRasterImage(300, 150, image);
  }
  std::vector<std::pair<int32_t, int32_t>> rasterSizes;
  std::vector<std::shared_ptr<RecordingCanvas>> rasters, vectors;
  std::vector<std::string> descriptions;
  std::optional<TRasterImage> forcedImage;
  bool refuseRaster = false;
  TRect box;
};

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // Little-endian, as BMP stores its fields. The top byte is made unsigned first, since an int of
  // 128 or more shifted by 24 would reach the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Plot 1: the frame (100, 50)..(500, 250), one curve, a text item to the
// right of the frame measured at (600, 100)..(620, 120), and a rectangle.
class PlotPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    PlotOutput = TPlotOutputState{};
    UseRecordingFonts();
    HeadlessPlatform() = THeadlessPlatform{};
    // The maker is a member of the fixture and is installed by address, so TearDown has to remove
    // it before the fixture is destroyed.
    InstallPictureMaker(&maker);
    Plot3DViewLink = {};
    MacroRecording = false;
    RecordedMacroLines().clear();
    ErrorNumber = 0;
    TPlotWindow& w = PlotWindow();
    w.DisposeAll();
    w.CreateMPRPtr();
    w.SelectTab(0);
    w.Settings.PlotRect = {100, 50, 500, 250};
    // The window keeps the plot, and the pointer must not be used once DisposeAll has run.
    plot = w.Current();
    auto c = std::make_unique<TCurveRec>();
    c->NPoints = 2;
    c->XValues = {0, 1};
    c->YValues = {0, 1};
    plot->Curves.push_back(std::move(c));
    auto t = std::make_unique<TPlotTextRec>();
    t->TextString = "T";
    t->TextLeft = 600, t->TextTop = 100, t->TextRight = 620, t->TextBottom = 120;
    plot->TextItems.push_back(std::move(t));
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = okBox;
    o->Bounds = {120, 60, 200, 90};
    plot->DrawObjects.push_back(std::move(o));
    // The process id keeps test processes that run side by side apart; a folder left behind under
    // the same id is removed first.
    dir = std::filesystem::temp_directory_path() / ("plotpictures-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    InstallPictureMaker(nullptr);
    PlotWindow().DisposeAll();
    PlotOutput = TPlotOutputState{};
    MacroRecording = false;
    std::filesystem::remove_all(dir);
  }
  THeadlessPlatform& Headless() { return HeadlessPlatform(); }
  FakeMaker maker;
  TPlotRec* plot = nullptr;
  std::filesystem::path dir;
};

TEST(PlotPictureScales, ResolutionsMappingAndNames) {
  struct TScale {
    int32_t resolution, bitmap, vector;
  };
  // 1 to 4 mean 1, 3, 6 and 12 times for both kinds. 0 is where they part, with 3 for bitmaps and
  // 6 for vector pictures, and the values 7 and -1 outside that range are treated like 0.
  for (const TScale& k : std::vector<TScale>{{0, 3, 6}, {1, 1, 1}, {2, 3, 3}, {3, 6, 6}, {4, 12, 12}, {7, 3, 6}, {-1, 3, 6}}) {
    EXPECT_EQ(BitmapExportScale(k.resolution), k.bitmap) << k.resolution;
    EXPECT_EQ(VectorExportScale(k.resolution), k.vector) << k.resolution;
  }
  struct TMap {
    // (45 - 20) x 6 = 150 shows that the origin is taken off before scaling, and -7 x 0.5 = -3.5
    // giving -3 that truncation goes towards zero.
    int32_t v, origin;
    Extended s;
    int32_t expected;
  };
  // 0.99999999 is 1 in single precision: the product is rounded before it is truncated.
  for (const TMap& k : std::vector<TMap>{{100, 0, 3, 300}, {45, 20, 6, 150}, {-7, 0, 0.5L, -3}, {1, 0, 0.99999999L, 1}, {7, 0, 0.3L, 2}})
    EXPECT_EQ(MapToPicture(k.v, k.origin, k.s), k.expected) << k.v << " x " << static_cast<double>(k.s);
  // Only the ending of the file name is replaced, in capitals or small letters; the .emf in a
  // folder's name stays.
  EXPECT_EQ(VectorFileName("plot.EMF"), "plot.svg");
  EXPECT_EQ(VectorFileName("/d/plot.wmf"), "/d/plot.svg");
  EXPECT_EQ(VectorFileName("plot.svg"), "plot.svg");
  EXPECT_EQ(VectorFileName("/d.emf/plot"), "/d.emf/plot");
}

TEST_F(PlotPicturesTest, DefaultResolutionBitmapIsThreeTimesAndClipboardPictureSixTimes) {
  // Extents from (0, 0): the frame's corners (525, 25) and (525, 250), the
  // text's (620, 120); 3 × (620 + 50) by 3 × (250 + 25).
  EXPECT_EQ(PictureExtents(PlotWindow()), (TRect{0, 0, 620, 250}));
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "p.bmp").string(), 1));
  ASSERT_EQ(maker.rasterSizes.size(), 1u);
  EXPECT_EQ(maker.rasterSizes[0], std::make_pair(2010, 825));
  const RecordingCanvas& bitmap = *maker.rasters[0];
  ASSERT_FALSE(bitmap.fills.empty());
  // Left and right are 100 x 3 and 500 x 3. The top is 50 x 3 + 5 = 155; the extra 5 does not grow
  // with the scale, as the sixfold picture below has 50 x 6 + 5 = 305.
  EXPECT_EQ(bitmap.fills[0].first, (TRect{300, 155, 1500, 755}));
  const RecordingCanvas::TText* text = bitmap.Find("T");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->X, 1800);
  EXPECT_LT(text->X + 7, 2010);
  EXPECT_LT(bitmap.fills[0].first.Bottom, 825);
  // The clipboard's vector picture is drawn at six times.
  Preferences.PlotCopyFormat = 0;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmClipboard, "", 1));
  ASSERT_EQ(maker.vectors.size(), 1u);
  EXPECT_EQ(maker.vectors[0]->fills[0].first, (TRect{600, 305, 3000, 1505}));
  EXPECT_EQ(maker.vectors[0]->Find("T")->X, 3600);
  // A blank 10 past the frame's corner keeps the margin inside the box.
  EXPECT_NE(maker.vectors[0]->Find(" "), nullptr);
  EXPECT_EQ(maker.vectors[0]->Find(" ")->X, 3010);
  EXPECT_GE(maker.box.Right, 3010 + 7);
  // The length is given because the text holds zero characters: 3 + 1 + 6 + 2 = 12. Without it the
  // string would end after KUV.
  EXPECT_EQ(maker.descriptions[0], std::string("KUV\0Plot 1\0\0", 12));
}

TEST_F(PlotPicturesTest, ClipboardGetsThePictureFormsTheSettingAsks) {
  struct TCase {
    const char* what;
    uint8_t copyAs;
    bool threeD;
    bool svg, image;
  };
  // A plain plot follows the setting. A 3-D plot yields an image and no SVG even for Picture and
  // Both, as its view comes as pixels.
  const std::vector<TCase> cases = {{"Picture", 0, false, true, false},
                                    {"Bitmap", 1, false, false, true},
                                    {"Both", 2, false, true, true},
                                    {"3-D as Picture", 0, true, false, true},
                                    {"3-D as Both", 2, true, false, true}};
  TRasterImage view;
  MakeRasterImage(40, 30, view);
  // The link is program-wide and the lambda refers to the local view, so it must not be called
  // once this test has ended; the next SetUp of this fixture clears it.
  Plot3DViewLink.renderView = [&](TRasterImage& v) {
    v = view;
    return true;
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.what);
    Preferences.PlotCopyFormat = k.copyAs;
    plot->FirstCurve()->PlotType = k.threeD ? 6 : 0;
    Headless().clipboardSvg.clear();
    Headless().clipboardImage = {};
    // The sizes are emptied for the count below, while the list of canvases keeps growing, hence
    // rasters.back().
    maker.rasterSizes.clear();
    ASSERT_TRUE(CopyToClip(PlotWindow(), cmClipboard, "", 1));
    EXPECT_EQ(!Headless().clipboardSvg.empty(), k.svg);
    EXPECT_EQ(!Headless().clipboardImage.Empty(), k.image);
    if (k.threeD) {
      // The view's size, the view drawn first and the items over it.
      ASSERT_EQ(maker.rasterSizes.size(), 1u);
      EXPECT_EQ(maker.rasterSizes[0], std::make_pair(40, 30));
      EXPECT_EQ(maker.rasters.back()->ops.front(), "image 0 0 40 30 40 30");
      EXPECT_NE(maker.rasters.back()->Find("T"), nullptr);
    }
  }
  // A bitmap that cannot be had: message 199, and the picture stays.
  plot->FirstCurve()->PlotType = 0;
  Preferences.PlotCopyFormat = 1;
  maker.refuseRaster = true;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmClipboard, "", 1));
  ASSERT_EQ(Headless().shown.size(), 1u);
  EXPECT_EQ(Headless().shown[0].text, GetMessageText(199));
  // The last case of the loop left clipboardSvg empty, so the document found here comes from this
  // copy: the vector picture is delivered although only a bitmap was asked for.
  EXPECT_FALSE(Headless().clipboardSvg.empty());
  // An export to a bitmap file has no such second form: it fails and creates nothing.
  EXPECT_FALSE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "none.bmp").string(), 1));
  EXPECT_FALSE(std::filesystem::exists(dir / "none.bmp"));
}

TEST_F(PlotPicturesTest, OnlyAWholePlotCopyIsRecordedAndSelectedItemsGoTheirOwnWay) {
  MacroRecording = true;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmClipboard, "", 1));
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "p.bmp").string(), 1));
  // Two copies give one line, as the export to a file is not recorded.
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"Copy PlotWindow 1"});
  plot->TextItems[0]->Selected = 1;
  const int before = Headless().picturesSet;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmClipboard, "", 1));
  EXPECT_TRUE(Headless().ClipboardHasBytes(kClipPlotTexts)) << "the selected text goes as the text items' format";
  EXPECT_EQ(Headless().picturesSet, before);
  EXPECT_EQ(RecordedMacroLines().size(), 1u);
}

TEST_F(PlotPicturesTest, AnExportLeavesTheScreenPlotAsItWasAndIgnoresTheSelection) {
  // The item is given a font beforehand so that the check on TextFont below can show it cleared.
  plot->TextItems[0]->TextFont = TFontDescription{};
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "a.bmp").string(), 1));
  const std::string unselected = maker.rasters.back()->Ops();
  plot->TextItems[0]->Selected = 1;
  plot->DrawObjects[0]->Selected = 1;
  auto marked = std::make_unique<TDrawObjectRec>();
  // An object of this kind leaves no trace in the bitmap, whose recording must equal the one made
  // before it was added. The vector export removes it from the plot, so that mode comes last in
  // the loop; run first, it would leave the raster modes without the object.
  marked->Kind = 130;
  plot->DrawObjects.push_back(std::move(marked));
  for (int32_t mode : {cmBitmapFile, cmJpegFile, cmVectorFile}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(CopyToClip(PlotWindow(), mode, (dir / "b.bmp").string(), 50));
    if (mode == cmBitmapFile) { EXPECT_EQ(maker.rasters.back()->Ops(), unselected); }
    EXPECT_EQ(PlotWindow().Settings.PlotRect, (TShortRect{100, 50, 500, 250}));
    const TPlotTextRec& t = *plot->TextItems[0];
    EXPECT_EQ((TShortRect{t.TextLeft, t.TextTop, t.TextRight, t.TextBottom}), (TShortRect{600, 100, 620, 120}));
    EXPECT_FALSE(t.TextFont.has_value());
    EXPECT_EQ(plot->DrawObjects[0]->Bounds, (TShortRect{120, 60, 200, 90}));
    EXPECT_EQ(t.Selected, 1);
    EXPECT_EQ(PlotOutput.ExportScale, 1.0L);
    EXPECT_FALSE(PlotOutput.PictureCopy || PlotOutput.PictureExport || PlotOutput.ExportInProgress);
    EXPECT_EQ(Headless().cursor, TCursorKind::Normal);
  }
  // The vector file is the one that drops the objects marked for removal.
  EXPECT_EQ(plot->DrawObjects.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir / "b.bmp"));
  // The screen still draws the selection marks.
  RecordingCanvas screen;
  TPlotPainter painter(screen, PlotWindow().Settings, *plot);
  painter.DisplayPlot();
  EXPECT_FALSE(screen.frames.empty());
}

TEST_F(PlotPicturesTest, BitmapsAreTwentyFourBitOrEightBitGrey) {
  TRasterImage red;
  MakeRasterImage(3, 1, red);
  red.Pixels[0] = 255, red.Pixels[1] = 0, red.Pixels[2] = 0;
  maker.forcedImage = red;
  // (3 × 255 + 6 × 0 + 0) / 10 = 76.5, a half going to the even 76.
  Preferences.PlotCopyInColor = 0;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "grey.bmp").string(), 1));
  const std::vector<uint8_t> grey = FileBytes(dir / "grey.bmp");
  // 14 bytes of file header, 40 of bitmap header, 256 palette entries of 4 bytes, and one row of 3
  // pixels padded to 4, since BMP rows end on a multiple of 4 bytes.
  ASSERT_EQ(grey.size(), 14u + 40 + 1024 + 4);
  // In the BMP headers offset 28 holds the bits per pixel, 10 the start of the pixels, and 18 and
  // 22 the width and height.
  EXPECT_EQ(grey[28], 8);
  EXPECT_EQ(U32(grey, 10), 14u + 40 + 1024);
  EXPECT_EQ(U32(grey, 54 + 4 * 200), 0x00C8C8C8u);  // the palette is the grey levels
  EXPECT_EQ(grey[14 + 40 + 1024], 76);
  EXPECT_EQ(grey[14 + 40 + 1024 + 1], 255);
  Preferences.PlotCopyInColor = 1;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "colour.bmp").string(), 1));
  const std::vector<uint8_t> colour = FileBytes(dir / "colour.bmp");
  // A row of 3 pixels takes 9 bytes, padded to 12, and there is no palette.
  ASSERT_EQ(colour.size(), 14u + 40 + 12);
  EXPECT_EQ(colour[28], 24);
  EXPECT_EQ(U32(colour, 18), 3u);
  EXPECT_EQ(U32(colour, 22), 1u);
  // Blue, green, red.
  EXPECT_EQ(std::vector<uint8_t>(colour.begin() + 54, colour.begin() + 57), (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(PlotPicturesTest, JpegPicturesAndTheirFailures) {
  // Looks for the baseline frame header FF C0, starting behind the two-byte start marker. The
  // number of components lies 9 bytes on: marker 2, length 2, precision 1, height 2, width 2. 1
  // means grey, 3 colour, and -1 that no such header was found.
  auto components = [](const std::vector<uint8_t>& jpeg) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
      if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return static_cast<int>(jpeg[i + 9]);
    return -1;
  };
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmJpegFile, (dir / "g.jpg").string(), 90));
  const std::vector<uint8_t> grey = FileBytes(dir / "g.jpg");
  ASSERT_GE(grey.size(), 4u);
  EXPECT_EQ(grey[0], 0xFF);
  EXPECT_EQ(grey[1], 0xD8);
  EXPECT_EQ(components(grey), 1);
  Preferences.PlotCopyInColor = 1;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmJpegFile, (dir / "c.jpg").string(), 90));
  EXPECT_EQ(components(FileBytes(dir / "c.jpg")), 3);
  // Wider than the library takes: 614, with the library's text.
  TRasterImage wide;
  // One pixel over the limit of 65500, and only one pixel high so that the image stays small.
  MakeRasterImage(65501, 1, wide);
  maker.forcedImage = wide;
  EXPECT_FALSE(CopyToClip(PlotWindow(), cmJpegFile, (dir / "w.jpg").string(), 90));
  EXPECT_EQ(ErrorNumber, 614);
  ASSERT_EQ(Headless().shown.size(), 1u);
  EXPECT_EQ(Headless().shown[0].text,
            "Maximum supported image dimension is 65500 pixels.  JPEG file is too large.  Reduce the JPG quality.");
  EXPECT_EQ(Headless().shown[0].kind, akWarningOK);
  EXPECT_FALSE(std::filesystem::exists(dir / "w.jpg"));
  // Any other failure of the library is 615's.
  const TJpegResult empty = JpegFileBytes(TRasterImage{0, 4, {}}, false, 90);
  EXPECT_FALSE(empty.Ok);
  EXPECT_FALSE(empty.ImageTooLarge);
  EXPECT_EQ(empty.Text, "Empty JPEG image (DNL not supported)");
  SetMessageParam(1, empty.Text);
  EXPECT_EQ(GetMessageText(615),
            "Empty JPEG image (DNL not supported).  Unexpected error in generating the JPEG file.  Try reducing the JPG quality.");
}

TEST_F(PlotPicturesTest, AFailedWriteIsReportedAndLeavesNoFile) {
  // The failure is set again before the second failing save and not reset before the successful
  // save of p.WMF below, so the test counts on a simulated failure being spent by the save it
  // hits.
  SimulatedPictureWriteFailureAt = 10;
  EXPECT_FALSE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "p.bmp").string(), 1));
  EXPECT_NE(ErrorNumber, 0);
  EXPECT_EQ(Headless().shown.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  // The old file stays whole.
  { std::ofstream(dir / "old.svg") << "old"; }
  SimulatedPictureWriteFailureAt = 3;
  // old.emf is written as old.svg, so the failing save aims at the existing file. The single entry
  // counted afterwards shows that no partly written file is left beside it.
  EXPECT_FALSE(CopyToClip(PlotWindow(), cmVectorFile, (dir / "old.emf").string(), 1));
  EXPECT_EQ(FileBytes(dir / "old.svg"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // A vector file of either old extension is written as SVG.
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmVectorFile, (dir / "p.WMF").string(), 1));
  EXPECT_TRUE(std::filesystem::exists(dir / "p.svg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "p.WMF"));
  EXPECT_EQ(FileBytes(dir / "p.svg"), (std::vector<uint8_t>{'<', 's', 'v', 'g', '/', '>'}));
}

TEST_F(PlotPicturesTest, TheTabDialogsSaveWritesThePictureByItsExtension) {
  InstallPlotPictureLinks();
  ASSERT_NE(TabInfoLinks.savePicture, nullptr);
  EXPECT_TRUE(TabInfoLinks.savePicture((dir / "s.jpg").string(), ".jpg", false));
  EXPECT_TRUE(TabInfoLinks.savePicture((dir / "s.bmp").string(), ".bmp", false));
  EXPECT_TRUE(TabInfoLinks.savePicture((dir / "s.emf").string(), ".emf", false));
  // The extension passed picks the format: a JPEG starts with FF, a BMP with the letter B.
  EXPECT_EQ(FileBytes(dir / "s.jpg")[0], 0xFF);
  EXPECT_EQ(FileBytes(dir / "s.bmp")[0], 'B');
  EXPECT_TRUE(std::filesystem::exists(dir / "s.svg"));
  // The links are program-wide and TearDown does not touch them.
  TabInfoLinks = {};
}

TEST_F(PlotPicturesTest, APastedPictureBecomesAPictureObjectAtTwentyTwenty) {
  PlotWindow().ClientWidth = 400;
  PlotWindow().ClientHeight = 300;
  struct TCase {
    const char* what;
    int32_t width, height;
    bool ctrl;
    TShortRect bounds;
  };
  // 800 × 400 in 400 × 300: r = max(2, 1.33) = 2.
  const std::vector<TCase> cases = {{"shrunk", 800, 400, false, {20, 20, 420, 220}},
                                    {"kept with Ctrl", 800, 400, true, {20, 20, 820, 420}},
                                    {"small", 100, 50, false, {20, 20, 120, 70}},
                                    {"tall", 100, 600, false, {20, 20, 70, 320}}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.what);
    plot->DrawObjects.clear();
    // Set beforehand so that the paste can be seen to mark the model as changed.
    ModelSaved = true;
    Headless().ctrlDown = k.ctrl;
    TRasterImage image;
    MakeRasterImage(k.width, k.height, image);
    Headless().SetClipboardPicture({}, image);
    ASSERT_TRUE(PastePictureObject(PlotWindow()));
    ASSERT_EQ(plot->DrawObjects.size(), 1u);
    const TDrawObjectRec& o = *plot->DrawObjects[0];
    EXPECT_EQ(o.Kind, okPicture);
    EXPECT_EQ(o.Bounds, k.bounds);
    EXPECT_EQ(o.OwnerWindow, 1);
    EXPECT_EQ(o.ObjectScale, 1.0f);
    EXPECT_EQ(o.LineStyle, 0);
    EXPECT_EQ(o.Picture, EmfOfRaster(image));
    EXPECT_FALSE(ModelSaved);
    // The clipboard is emptied.
    EXPECT_FALSE(PastePictureObject(PlotWindow()));
  }
  Headless().ctrlDown = false;
  // An SVG document alone is drawn at its size; the picture plays in its bounds.
  plot->DrawObjects.clear();
  // The fake RenderSvg answers with 300 by 150 pixels, which gives the bounds 20 + 300 and 20 +
  // 150. It refuses other bytes, so the 'x' further down cannot be pasted.
  Headless().SetClipboardPicture({'<', 's', 'v', 'g', '/', '>'}, {});
  ASSERT_TRUE(PastePictureObject(PlotWindow()));
  EXPECT_EQ(plot->DrawObjects[0]->Bounds, (TShortRect{20, 20, 320, 170}));
  RecordingCanvas screen;
  TPlotPainter painter(screen, PlotWindow().Settings, *plot);
  painter.DisplayPlot();
  ASSERT_EQ(screen.imageRects.size(), 1u);
  EXPECT_EQ(screen.imageRects[0], (TRect{20, 20, 320, 170}));
  Headless().SetClipboardPicture({'x'}, {});
  EXPECT_FALSE(PastePictureObject(PlotWindow()));
}

TEST_F(PlotPicturesTest, APastedPictureKeepsItsBytesThroughTheModelFile) {
  TRasterImage image;
  MakeRasterImage(30, 20, image);
  // One byte that differs from the blank image lets the comparison at the end notice pixels that
  // were lost and filled in anew.
  image.Pixels[4] = 7;
  Headless().SetClipboardPicture({}, image);
  ASSERT_TRUE(PastePictureObject(PlotWindow()));
  // A copy, since DisposeAll below destroys the object. Disposing before the read also makes sure
  // that what is compared comes from the bytes written and not from the plot still in memory.
  const std::vector<uint8_t> picture = plot->DrawObjects.back()->Picture.Bytes();
  PlotWindow().MPRFreshen(1);
  TBinaryWriter out(true);
  WritePlotsSection(out);
  PlotWindow().DisposeAll();
  TBinaryReader in(true);
  in.Assign(out.Bytes());
  TReadContext rc{in, 6.9271, true, false, "p.kuv"};
  ASSERT_TRUE(ReadPlotsSection(rc));
  ASSERT_EQ(PlotList.size(), 1u);
  const TDrawObjectRec& back = *PlotList[0]->DrawObjects.back();
  EXPECT_EQ(back.Kind, okPicture);
  EXPECT_EQ(back.Picture, picture);
  EXPECT_EQ(back.PictureSize, static_cast<int32_t>(picture.size()));
  EXPECT_EQ(back.Bounds, (TShortRect{20, 20, 50, 40}));
  RecordingCanvas canvas;
  // The stored bytes are an EMF, and playing them must hand the canvas the same pixels that were
  // pasted.
  ASSERT_TRUE(PlayEmf(back.Picture.data(), back.Picture.size(), canvas, {20, 20, 50, 40}));
  ASSERT_EQ(canvas.images.size(), 1u);
  EXPECT_EQ(canvas.images[0].Pixels, image.Pixels);
}

}  // namespace
}  // namespace ombrel::testing
