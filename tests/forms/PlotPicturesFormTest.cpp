// The plot's pictures drawn by Qt: a BMP and a JPEG of pixels, an SVG
// document, both forms on the clipboard and a clipboard image pasted back.
#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <filesystem>

#include "platform/EmfPicture.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPlatform.h"
#include "plots/PlotPainter.h"
#include "plots/PlotPictures.h"
#include "plots/PlotWindow.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// The fixture plots a curve, a text and a red ellipse at fixed coordinates, so the tests can look
// for particular pixels in the pictures. The plot lives in the shared PlotWindow(), which is
// emptied both before and after each test.
class PlotPicturesFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    TPlotWindow& w = PlotWindow();
    w.DisposeAll();
    w.CreateMPRPtr();
    w.SelectTab(0);
    w.Settings.PlotRect = {60, 50, 360, 250};
    TPlotRec* plot = w.Current();
    auto c = std::make_unique<TCurveRec>();
    c->NPoints = 50;
    for (int i = 0; i < 50; ++i) {
      // Dividing by 49 makes the 50 points run from 0 to 1 with both ends included.
      c->XValues.push_back(i / 49.0L);
      c->YValues.push_back((i / 49.0L) * (i / 49.0L));
    }
    c->Color = 4;
    plot->Curves.push_back(std::move(c));
    auto t = std::make_unique<TPlotTextRec>();
    t->TextString = "y = x^2";
    t->TextLeft = 380, t->TextTop = 100;
    plot->TextItems.push_back(std::move(t));
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = okEllipse;
    // The low byte is red: the tests look for this outline as QColor(255, 0, 0).
    o->LineColor = 0x0000FF;
    o->Bounds = {100, 80, 180, 130};
    plot->DrawObjects.push_back(std::move(o));
    // The items are measured by a first screen painting.
    QImage screen(600, 400, QImage::Format_RGB32);
    QPainter p(&screen);
    TQtCanvas canvas(p);
    // The image itself is thrown away; this painting is done for the sizes it stores in the plot's
    // items, which the picture extents need.
    TPlotPainter(canvas, w.Settings, *plot).DisplayPlot();
    Preferences.PlotCopyInColor = 1;
    Preferences.PlotCopyResolution = 1;
    // Naming a folder in OMBREL_PICTURE_DIR keeps the pictures for a look; otherwise they go to
    // the test's own folder.
    const char* shots = std::getenv("OMBREL_PICTURE_DIR");
    dir = shots ? std::filesystem::path(shots) : std::filesystem::path(folder.path());
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    WindowTest::TearDown();
  }
  static int64_t NonWhite(const QImage& image) {
    int64_t n = 0;
    // The mask drops the alpha byte, so an opaque and a transparent white both count as white.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
  std::filesystem::path dir;
};

TEST_F(PlotPicturesFormTest, BitmapJpegAndSvgFilesHoldThePlot) {
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmBitmapFile, (dir / "plot.bmp").string(), 1));
  const QImage bmp(QString::fromStdString((dir / "plot.bmp").string()));
  ASSERT_FALSE(bmp.isNull());
  const TRect e = PictureExtents(PlotWindow());
  // The picture is the extents plus a margin of 50 pixels in width and 25 in height, with no
  // scaling at the resolution set in SetUp.
  EXPECT_EQ(bmp.width(), e.Right - e.Left + 50);
  EXPECT_EQ(bmp.height(), e.Bottom - e.Top + 25);
  EXPECT_GT(NonWhite(bmp), 500);
  // The ellipse's red outline at its left end, (100, 105 + 5).
  bool red = false;
  // The ellipse spans 80 to 130, so its left end lies at height (80 + 130) / 2 = 105, and the
  // picture shifts it down by 5 to 110. One pixel to either side is allowed for rounding.
  for (int dx = -1; dx <= 1; ++dx) red = red || bmp.pixelColor(100 + dx, 110) == QColor(255, 0, 0);
  EXPECT_TRUE(red);
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmJpegFile, (dir / "plot.jpg").string(), 90));
  const QImage jpg(QString::fromStdString((dir / "plot.jpg").string()));
  // JPEG compression alters colours, so the size is compared and not the pixels.
  EXPECT_EQ(jpg.size(), bmp.size());
  // The name asks for an .emf, but the document is expected beside it with the extension .svg.
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmVectorFile, (dir / "plot.emf").string(), 1));
  QSvgRenderer svg(QString::fromStdString((dir / "plot.svg").string()));
  ASSERT_TRUE(svg.isValid());
  // The frame ends at 360, so the box has to reach beyond it to take in the text that starts at
  // 380.
  EXPECT_GE(svg.viewBox().right(), 370);
  // The document is as large as its view box at 96 pixels an inch, and the
  // drawing fills it: the ellipse's outline where the bitmap has it.
  QFile file(QString::fromStdString((dir / "plot.svg").string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  const QRegularExpressionMatch width = QRegularExpression("<svg width=\"([0-9.]+)mm\"").match(text);
  ASSERT_TRUE(width.hasMatch());
  // Millimetres become pixels by way of inches: a width of 100 mm would be 100 / 25.4 * 96, about
  // 378 pixels.
  EXPECT_NEAR(width.captured(1).toDouble() / 25.4 * 96, svg.viewBox().width(), 0.5);
  // A 0.75 scale would draw everything at three quarters of its size and leave part of the box
  // empty.
  EXPECT_FALSE(text.contains("matrix(0.75"));
  // One view box unit becomes one pixel, so the bitmap's coordinates apply here once the box's
  // origin is subtracted.
  QImage drawn(svg.viewBox().size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  QPainter p(&drawn);
  svg.render(&p);
  p.end();
  EXPECT_GT(NonWhite(drawn), 500);
  red = false;
  // The search is wider and the red looser than for the bitmap, because a smoothed outline blends
  // with the white around it.
  for (int dx = -2; dx <= 2; ++dx) {
    const QColor c = drawn.pixelColor(100 + dx - svg.viewBox().left(), 110 - svg.viewBox().top());
    red = red || (c.red() > 150 && c.green() < 150 && c.blue() < 150);
  }
  EXPECT_TRUE(red);
  // The right fifth of the box holds the frame's right edge and the text,
  // not a blank band.
  int64_t right = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = drawn.width() * 4 / 5; x < drawn.width(); ++x) right += (drawn.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(right, 0);
}

TEST_F(PlotPicturesFormTest, BothFormsGoToTheClipboardAndAnImagePastesBack) {
  // Format 2 puts both the SVG bytes and the pixel image on the clipboard, as the two checks below
  // require.
  Preferences.PlotCopyFormat = 2;
  ASSERT_TRUE(CopyToClip(PlotWindow(), cmClipboard, "", 1));
  // Both forms are copied out here, before another platform is installed in place of the scripted
  // one.
  const std::vector<uint8_t> svgBytes = platform().clipboardSvg;
  const TRasterImage image = platform().clipboardImage;
  ASSERT_FALSE(svgBytes.empty());
  // A message box during the copy counts as a failure, and its text is reported.
  for (const auto& b : platform().shown) ADD_FAILURE() << b.text;
  ASSERT_FALSE(image.Empty());
  // The desktop's clipboard takes both forms and gives them back.
  TQtPlatform qt;
  InstallPlatform(&qt);
  ASSERT_TRUE(qt.SetClipboardPicture(svgBytes, image));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat("image/svg+xml"));
  EXPECT_TRUE(data->hasImage());
  TPlotRec* plot = PlotWindow().Current();
  const size_t before = plot->DrawObjects.size();
  // The window is made large enough for the picture to be pasted at its full size, which the
  // bounds below expect.
  PlotWindow().ClientWidth = 2000;
  PlotWindow().ClientHeight = 2000;
  ASSERT_TRUE(PastePictureObject(PlotWindow()));
  ASSERT_EQ(plot->DrawObjects.size(), before + 1);
  const TDrawObjectRec& o = *plot->DrawObjects.back();
  EXPECT_EQ(o.Bounds, (TShortRect{20, 20, static_cast<int16_t>(image.Width + 20), static_cast<int16_t>(image.Height + 20)}));
  // An SVG alone is drawn by the SVG renderer.
  auto* svgOnly = new QMimeData;
  svgOnly->setData("image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                                    "<rect width='40' height='30' fill='blue'/></svg>");
  // The clipboard takes ownership of the QMimeData, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(svgOnly);
  const bool pasted = PastePictureObject(PlotWindow());
  // The fixture's platform is put back before the result is asserted, because a failed ASSERT
  // returns at once and `qt` is a local object.
  InstallPlatform(&platform());
  ASSERT_TRUE(pasted);
  // The 40 by 30 drawing is placed at (20, 20), so it ends at (60, 50).
  EXPECT_EQ(plot->DrawObjects.back()->Bounds, (TShortRect{20, 20, 60, 50}));
}

}  // namespace
}  // namespace ombrel
