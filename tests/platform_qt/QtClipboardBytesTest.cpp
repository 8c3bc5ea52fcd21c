// The program's private clipboard formats on the Qt clipboard: each as its
// MIME type, the bytes exactly as given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/qt/QtPlatform.h"

namespace ombrel {
namespace {

TEST(QtPlatformTest, PrivateFormatsTravelAsTheirMimeTypesByteForByte) {
  int argc = 1;
  char name[] = "platform_qt_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TQtPlatform platform;
  const std::vector<uint8_t> objects = {3, 0, 0, 0, 0xFF, 0, 0x80, 10};
  const std::vector<uint8_t> texts = {0, 0, 0, 0};
  ASSERT_TRUE(platform.SetClipboardBytes({{kClipDrawObjects, objects}, {kClipPlotTexts, texts}}));

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->data("application/x-ombrel-diagram-objects"), QByteArray("\x03\0\0\0\xFF\0\x80\n", 8));
  EXPECT_EQ(data->data("application/x-ombrel-plot-texts"), QByteArray("\0\0\0\0", 4));
  std::vector<uint8_t> read;
  EXPECT_TRUE(platform.ClipboardBytes(kClipDrawObjects, read));
  EXPECT_EQ(read, objects);
  EXPECT_TRUE(platform.ClipboardHasBytes(kClipPlotTexts));

  // A number the program does not know changes nothing; text replaces the formats.
  EXPECT_FALSE(platform.SetClipboardBytes({{771, objects}}));
  EXPECT_TRUE(platform.ClipboardHasBytes(kClipDrawObjects));
  EXPECT_FALSE(platform.ClipboardHasBytes(771));
  platform.SetClipboardText("plain");
  EXPECT_FALSE(platform.ClipboardHasBytes(kClipDrawObjects));
  EXPECT_FALSE(platform.ClipboardBytes(kClipPlotTexts, read));
  // None given: the clipboard is emptied.
  EXPECT_TRUE(platform.SetClipboardBytes({}));
  EXPECT_EQ(platform.ClipboardText(), "");
}

}  // namespace
}  // namespace ombrel
