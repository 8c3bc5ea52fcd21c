// A right click on a Plot window tab opens the tab dialog as the program
// installs it: its Save writes the plot as a JPEG, a bitmap or an SVG
// document, and its OK renames the tab.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QPushButton>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/FileDialogs.h"
#include "plots/PlotPictures.h"
#include "plots/forms/PlotForm.h"
#include "shell/forms/FileDialogs.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class PlotTabInfoFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    // The desktop's file dialog in place of the scripted one, as the
    // program's toolkit services install it: the test drives it.
    InstallFileDialogs(&desktopDialogs);
    TPlotWindow& w = PlotWindow();
    w.DisposeAll();
    w.CreateMPRPtr();
    w.SelectTab(0);
    w.Settings.PlotRect = {60, 50, 360, 250};
    auto c = std::make_unique<TCurveRec>();
    c->XMin = 0, c->XMax = 1, c->YMin = 0, c->YMax = 1;
    c->NPoints = 50;
    for (int i = 0; i < 50; ++i) {
      c->XValues.push_back(i / 49.0L);
      c->YValues.push_back((i / 49.0L) * (i / 49.0L));
    }
    c->Color = 4;
    w.Current()->Curves.push_back(std::move(c));
    w.MPRFreshen(w.PlotNumber);
    w.Show();
    form = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
    ASSERT_NE(form, nullptr);
    form->resize(600, 420);
    QApplication::processEvents();
    form->PlotArea->repaint();
  }
  void TearDown() override {
    InstallFileDialogs(nullptr);
    PlotWindow().DisposeAll();
    WindowTest::TearDown();
  }
  TQtFileDialogs desktopDialogs;
  void RightClickTab() {
    TPlotTabBar* tabs = form->PlotTabControl;
    QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
  }
  static QPushButton* Button(QWidget& dialog, const QString& text) {
    for (auto* b : dialog.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  // The tab dialog's Save, then the file dialog given `name`.
  void SaveAs(const std::filesystem::path& name) {
    testing::WhenShown<QDialog>([name](QDialog& tab) {
      ASSERT_EQ(tab.objectName(), "TTabInfoDlg");
      QTimer::singleShot(50, [name] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        auto* edit = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(name.string()));
        QTest::keyClick(edit, Qt::Key_Return);
      });
      QPushButton* save = Button(tab, "Save");
      ASSERT_NE(save, nullptr);
      save->click();
    });
    RightClickTab();
  }
  static int64_t NonWhite(const QImage& image) {
    int64_t n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }
  // The dark pixels inside the plot's frame (its ticks left out) in the
  // window and in the picture, the picture's frame found by a search: the
  // share they have in common, 1 for the same drawing.
  static double CurveOverlap(const QImage& window, const QImage& picture) {
    const auto f = PlotWindow().Settings.PlotRect;
    const int inset = 8, width = f.Right - f.Left - 2 * inset, height = f.Bottom - f.Top - 2 * inset;
    auto dark = [](const QImage& image, int x, int y) {
      return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 160;
    };
    const int wx = f.Left + inset, wy = f.Top - kPlotTabHeight + inset;
    double best = 0;
    for (int dy = -10; dy <= 60; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        int both = 0, either = 0;
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            const bool a = dark(window, wx + x, wy + y), b = dark(picture, wx + dx + x, wy + dy + y);
            both += a && b;
            either += a || b;
          }
        }
        if (either > 0) best = std::max(best, static_cast<double>(both) / either);
      }
    }
    return best;
  }
  TPlotForm* form = nullptr;
};

TEST_F(PlotTabInfoFormTest, SaveWritesJpegBitmapAndSvgOfThePlotShown) {
  // The window's own picture of the frame, to compare the files with.
  Preferences.PlotCopyResolution = 1;  // 100 dpi: the screen's scale
  const QImage window = form->PlotArea->grab().toImage();
  if (const char* shots = std::getenv("OMBREL_SHOTS")) window.save(QString(shots) + "/plot-window.png");
  ASSERT_GT(NonWhite(window), 500);
  const std::filesystem::path dir = folder.path();
  for (const char* name : {"plot.jpg", "plot.bmp"}) {
    SaveAs(dir / name);
    const QImage picture(QString::fromStdString((dir / name).string()));
    ASSERT_FALSE(picture.isNull()) << name;
    if (const char* shots = std::getenv("OMBREL_SHOTS")) picture.save(QString(shots) + "/" + name + ".png");
    const TRect e = PictureExtents(PlotWindow());
    EXPECT_EQ(picture.width(), e.Right - e.Left + 50) << name;
    EXPECT_EQ(picture.height(), e.Bottom - e.Top + 25) << name;
    // The curve inside the frame lies where the window draws it.
    EXPECT_GT(CurveOverlap(window, picture), 0.6) << name;
  }
  // A metafile's name writes the vector picture as an SVG document.
  SaveAs(dir / "plot.emf");
  QSvgRenderer svg(QString::fromStdString((dir / "plot.svg").string()));
  ASSERT_TRUE(svg.isValid());
  QImage drawn(svg.defaultSize(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  QPainter p(&drawn);
  svg.render(&p);
  p.end();
  EXPECT_GT(NonWhite(drawn), 500);
  // Save leaves the plot as it was.
  EXPECT_EQ(PlotWindow().TabCaptions.size(), 1u);
}

TEST_F(PlotTabInfoFormTest, OkRenamesTheTabAndDuplicateAddsACopy) {
  testing::WhenShown<QDialog>([](QDialog& tab) {
    EXPECT_EQ(tab.windowTitle().toStdString(), "Information for Plot 1");
    QLineEdit* title = nullptr;
    for (auto* edit : tab.findChildren<QLineEdit*>())
      if (!qobject_cast<QSpinBox*>(edit->parent())) title = edit;
    ASSERT_NE(title, nullptr);
    title->setText("Pump curve");
    Button(tab, "OK")->click();
  });
  RightClickTab();
  EXPECT_EQ(form->PlotTabControl->tabText(0).toStdString(), "Pump curve");
  testing::WhenShown<QDialog>([](QDialog& tab) { Button(tab, "Duplicate")->click(); });
  RightClickTab();
  ASSERT_EQ(form->PlotTabControl->count(), 2);
  EXPECT_EQ(form->PlotTabControl->tabText(1).toStdString(), "Pump curve(copy)");
}

}  // namespace
}  // namespace ombrel
