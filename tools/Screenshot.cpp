// Saves the whole screen of the display in DISPLAY as a PNG file, for looking
// at the program's windows under Xvfb.
// Usage: screenshot <file.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->grabWindow(0).save(argv[1], "PNG")) {
    std::fprintf(stderr, "screenshot: the screen could not be saved to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
