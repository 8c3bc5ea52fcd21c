/*
 * Exercises the Qt platform with real message boxes, clipboard and key events. An alert blocks
 * until answered, so the answer has to be queued first and is delivered by the box's own event
 * loop. Each test makes its own QApplication, and the alert test installs its platform for
 * ShowAlert to reach and removes it at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/ErrorState.h"
#include "platform/qt/QtPlatform.h"

namespace ombrel {
namespace {

// Clicks `button` of the modal box once it is up.
void AnswerWhenShown(QMessageBox::StandardButton button, QString* seenText, QString* seenTitle = nullptr) {
  QTimer::singleShot(0, [button, seenText, seenTitle] {
    // A zero timer may fire before the box is active; then the wait is queued again and runs on a
    // later turn of the event loop.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      AnswerWhenShown(button, seenText, seenTitle);
      return;
    }
    *seenText = box->text();
    if (seenTitle) *seenTitle = box->windowTitle();
    box->button(button)->click();
  });
}

TEST(QtPlatformTest, AlertShowsAndReturnsTheButtonClicked) {
  int argc = 1;
  char name[] = "platform_qt_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TQtPlatform platform;
  InstallPlatform(&platform);
  platform.applicationTitle = "KUV(2)";

  QString seen, title;
  AnswerWhenShown(QMessageBox::No, &seen, &title);
  EXPECT_EQ(ShowAlert("Save changes to caf\xE9?", akInfoYesNoCancel, false), mrNo);
  EXPECT_EQ(seen, QString::fromUtf8("Save changes to caf\xC3\xA9?"));
  EXPECT_EQ(title, "KUV(2)");  // the program's title, which no other window's caption repeats

  // The help context serves one alert: showing it must set the value back to 0.
  ErrorHelpContext = 17;
  AnswerWhenShown(QMessageBox::Ok, &seen);
  EXPECT_EQ(ShowAlert("Done", akInfoOK, false), mrOK);
  EXPECT_EQ(ErrorHelpContext, 0);

  EXPECT_TRUE(platform.SetClipboardText("a\tb"));
  EXPECT_EQ(platform.ClipboardText(), "a\tb");
  // Removed while `platform` still exists, so no pointer to a dead local stays installed.
  InstallPlatform(nullptr);
}

TEST(QtPlatformTest, AnEscapeCountsOnlyWhileACalculationRuns) {
  int argc = 1;
  char name[] = "platform_qt_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TQtPlatform platform;
  bool running = false;
  // Captured by reference, so the test can start a calculation just by changing the flag.
  platform.calculationRunning = [&running] { return running; };
  QWidget target;
  auto press = [&target] {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&target, &down);
    QApplication::sendEvent(&target, &up);
  };
  press();  // before the calculation: it must not cancel the next one
  running = true;
  EXPECT_FALSE(platform.TakePendingEscape());
  press();
  EXPECT_TRUE(platform.TakePendingEscape());
  EXPECT_FALSE(platform.TakePendingEscape());  // one Escape cancels once
}

}  // namespace
}  // namespace ombrel
