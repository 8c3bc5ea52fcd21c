// A fixture for window tests: one application object for the test program,
// the engine started from the program folder, the program's windows made by
// the start-up and the headless platform answering the message boxes.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "app/ProgramWindows.h"
#include "shell/EngineStart.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "equations/forms/EquationForm.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "shell/forms/MainForm.h"
#include "solver/ProgressWindow.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel::testing {

// Runs `act` on the modal dialog of type T once it is up (messages may be
// processed before it opens, so it is looked for until it is there).
template <class T>
void WhenShown(std::function<void(T&)> act) {
  auto* poll = new QTimer;
  poll->start(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* form = dynamic_cast<T*>(QApplication::activeModalWidget());
    if (!form || !form->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act(*form);
    // A dialog the action left open would hold the test forever.
    if (form->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      form->close();
    }
  });
}

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  static TProgramApplication* app = new TProgramApplication(argc, argv);
  return *app;
}

// Where the window tests leave their screenshots: the build's screenshots/.
inline QString ScreenshotFolder() { return QString::fromStdString(BuildFile("screenshots")); }

class WindowTest : public StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    TestApplication();
    savedPreferences = Preferences;
  }
  void TearDown() override {
    windows.reset();
    main.reset();
    Preferences = savedPreferences;
    BatchMode = MacroRecording = false;
    RegisterEquationsEditor(nullptr);
    StartedEngineTest::TearDown();
  }
  // The start-up with `params`; the windows are shown and the loop may run.
  void Start(const TParameters& params = {}) {
    main = std::make_unique<TKUV_D>();
    windows = std::make_unique<TProgramWindows>();
    const TStartupOutcome outcome =
        RunStartup(params, testing::BuiltProgramFolder(), folder.path(), *main, *windows, nullptr);
    ASSERT_TRUE(outcome.RunLoop);
    windows->StartupDone();
    // The test clock stands still, so the end-of-solve wait of the progress
    // window would never end: tests that want the window register it again.
    RegisterProgressView({});
    frame()->activateWindow();
    QApplication::processEvents();
  }
  TKUV_DForm* frame() { return windows->Frame(); }
  TOwnerDrawMemo* editor() { return windows->Equations()->Editor; }
  // Types into the editor as a user does.
  void Type(const QString& text) {
    for (QChar c : text) {
      if (c == '\n') {
        QTest::keyClick(editor(), Qt::Key_Return);
      } else {
        QTest::keyClicks(editor(), QString(c));
      }
    }
  }

  TempFolder folder;
  std::unique_ptr<TKUV_D> main;
  std::unique_ptr<TProgramWindows> windows;
  TPreferencesRec savedPreferences;
};

}  // namespace ombrel::testing
