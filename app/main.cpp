// The program: installs the Qt platform services under the engine.
#include <QApplication>

#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Ombrel");
  ombrel::TQtPlatform platform;
  ombrel::InstallPlatform(&platform);
  ombrel::InstallPlatform(nullptr);
  return 0;
}
