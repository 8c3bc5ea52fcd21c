// The program's message boxes on the Qt platform, answered from the keyboard:
// the key of the menu command that showed a box and the key that closes it
// never reach the editor behind it, and a key pressed as a box opens, before
// anyone could read it, never answers it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "core/ProgramState.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/qt/QtPlatform.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Presses keys in the next message box: each a delay after the box showed and
// a key, sent where the keyboard goes in the box. Its text goes to `text`.
void PressInNextBox(std::vector<std::pair<int, Qt::Key>> presses, QString* text) {
  auto* poll = new QTimer;
  poll->start(5);
  QObject::connect(poll, &QTimer::timeout, [poll, presses, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    *text = box->text();
    for (const auto& [delay, key] : presses) {
      // The box is the timer's context: a key after the box closed is not sent.
      QTimer::singleShot(delay, box, [box, key = key] {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == box ? target : box, key);
      });
    }
  });
}

// The key presses that reach a widget itself.
class TKeyLog : public QObject {
 public:
  explicit TKeyLog(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<QKeyCombination> presses;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) presses.push_back(static_cast<QKeyEvent*>(event)->keyCombination());
    return false;
  }
};

class MessageBoxKeysTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    qt = std::make_unique<TQtPlatform>();
    InstallPlatform(qt.get());
    HeadlessFileDialogs().answers.clear();
    ModelFileName.clear();  // no model of an earlier test to ask about
    // A box nobody answers would hold the test for ever.
    watchdog.start(100);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box != lastBox) {
        lastBox = box;
        boxSince.start();
      } else if (boxSince.elapsed() > 3000) {
        ADD_FAILURE() << "a box stayed open: " << box->text().toStdString();
        box->reject();
      }
    });
  }
  void TearDown() override {
    watchdog.stop();
    HeadlessFileDialogs().answers.clear();
    WindowTest::TearDown();
    qt.reset();
  }
  // File/Open of a text model.
  std::string OpenTextModel(const std::string& name, const std::string& text) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    THeadlessFileDialogs::TAnswer answer;
    answer.FileName = path;
    HeadlessFileDialogs().answers.push_back(answer);
    frame()->Action("Open1")->trigger();
    QApplication::processEvents();
    return path;
  }
  // A key pressed where the user's keys go.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }
  static constexpr int kRead = static_cast<int>(TQtPlatform::kBoxKeyDelayMs) + 100;
  std::unique_ptr<TQtPlatform> qt;
  QTimer watchdog;
  QPointer<QMessageBox> lastBox;
  QElapsedTimer boxSince;
};

// Ctrl+K checks the model and shows the count of equations in a box; the
// caret stands at the start of the first line, where the open left it. Under
// X the editor's own Ctrl+K deletes to the end of the line: neither that key
// nor the Enter that closes the box reaches it.
TEST_F(MessageBoxKeysTest, TheCheckBoxClosedWithEnterLeavesTheTextWhole) {
  Start();
  const std::string text = "{ second model }\r\np = 3\r\nq = p*2";
  OpenTextModel("b.txt", text);
  ASSERT_EQ(editor()->Text(), text);
  Press(Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), editor());
  ASSERT_EQ(editor()->SelStart(), 0);
  TKeyLog reached(editor());
  QString seen;
  PressInNextBox({{kRead, Qt::Key_Return}}, &seen);
  Press(Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(seen.startsWith("There are 2 equations and 2 variables.")) << seen.toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(editor()->Text(), text);
  EXPECT_FALSE(editor()->CanUndo());
  for (const QKeyCombination key : reached.presses)
    EXPECT_EQ(key.key(), Qt::Key_Control) << "the editor got key " << key.toCombined();
  // The editor takes keys again.
  QTest::keyClick(editor(), Qt::Key_End);
  QTest::keyClicks(editor(), " ");
  EXPECT_EQ(editor()->LineText(0), "{ second model } ");
}

// The question before a text model is closed, with an Enter that arrives as
// the box opens: it does not answer Yes (writing the model as a .KUV); the
// N read after it answers No.
TEST_F(MessageBoxKeysTest, AnEnterTypedAheadDoesNotSaveTheModel) {
  Start();
  const std::string model = OpenTextModel("a.txt", "x + y = 10\r\nx - y = 4\r\n");
  ASSERT_EQ(ModelFileName, model);
  QString seen;
  PressInNextBox({{0, Qt::Key_Return}, {kRead, Qt::Key_N}}, &seen);
  THeadlessFileDialogs::TAnswer cancel;
  cancel.OK = false;
  HeadlessFileDialogs().answers.push_back(cancel);
  frame()->Action("Open1")->trigger();
  QApplication::processEvents();
  EXPECT_NE(seen.indexOf("Do you wish to save it as"), -1) << seen.toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder / "a.KUV"));
  // No answered: the open went on to its file dialog, which was cancelled.
  EXPECT_TRUE(HeadlessFileDialogs().answers.empty());
  EXPECT_EQ(ModelFileName, model);
}

}  // namespace
}  // namespace ombrel
