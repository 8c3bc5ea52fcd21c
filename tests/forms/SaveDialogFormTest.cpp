// The save dialog on screen, offscreen: the template's check boxes below the
// standard controls, their clicks reaching the dialog's fields, and the kind
// chosen giving a typed name its extension.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <QAbstractItemView>

#include <fstream>
#include <functional>

#include "shell/ModelFileRules.h"
#include "shell/SaveDialog.h"
#include "shell/forms/FileDialogs.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Each test runs against the Qt file dialogs instead of whatever was installed before. Execute and
// Run block in a modal loop, so a test queues its user actions with WhenShown first and checks the
// results once the call returns.
class SaveDialogFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallFileDialogs(&qtDialogs);
  }
  void TearDown() override {
    // The dialogs were installed by address and qtDialogs dies with the fixture, so the pointer is
    // cleared while the object still exists.
    InstallFileDialogs(nullptr);
    WindowTest::TearDown();
  }
  // Runs `act` on the file dialog once it is up.
  void WhenShown(std::function<void(QFileDialog&)> act) {
    // The timer fires inside the dialog's own event loop, so this has to be called before the
    // dialog opens. `act` is copied into the lambda because the parameter is gone by then.
    QTimer::singleShot(50, [act] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
  }
  TQtFileDialogs qtDialogs;
};

TEST_F(SaveDialogFormTest, ThePurgePanelSitsBelowAndReportsItsBoxes) {
  TMySaveDialog save("PURGEVARS", 150);
  save.Dialog.Filter = kSaveDialogFilter;
  save.Dialog.InitialDir = folder.path();
  save.Dialog.DefaultExt = "KUV";
  std::string purgeCaption, oldCaption;
  bool below = false;
  WhenShown([&](QFileDialog& dialog) {
    auto* purge = dialog.findChild<QCheckBox*>("CheckBox101");
    auto* old = dialog.findChild<QCheckBox*>("CheckBox102");
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(purge && old && name);
    purgeCaption = purge->text().toStdString();
    oldCaption = old->text().toStdString();
    // The two widgets can have different parents, so both positions are mapped to the dialog
    // before comparing; a larger y is lower.
    below = purge->mapTo(&dialog, QPoint(0, 0)).y() > name->mapTo(&dialog, QPoint(0, 0)).y();
    purge->click();
    name->setText("pump");
    // Return in the name field accepts the dialog, which lets the waiting Execute return.
    QTest::keyClick(name, Qt::Key_Return);
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(purgeCaption, "Purge 150 unused variables");
  EXPECT_EQ(oldCaption, "Save in older format for backward compatibility");
  EXPECT_TRUE(below);
  EXPECT_TRUE(save.PurgeVariables);
  EXPECT_FALSE(save.OldFormat);
  // "pump" was typed without an extension and comes back as "pump.KUV".
  EXPECT_EQ(save.Dialog.FileName, folder / "pump.KUV");
  EXPECT_EQ(save.Dialog.FilterIndex, 1);
}

TEST_F(SaveDialogFormTest, TheChosenKindGivesTheExtensionAndCancelChoosesNothing) {
  TMySaveDialog save("SAVEASOLD", 0);
  save.Dialog.Filter = kSaveDialogFilter;
  save.Dialog.FilterIndex = 4;
  save.Dialog.InitialDir = folder.path();
  // Starts true so that a callback that never ran fails the check below.
  bool hasPurge = true;
  WhenShown([&](QFileDialog& dialog) {
    hasPurge = dialog.findChild<QCheckBox*>("CheckBox101") != nullptr;
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("notes");
    QTest::keyClick(name, Qt::Key_Return);
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_FALSE(hasPurge);
  // Kind 4 decides the extension: "notes" becomes "notes.TXT".
  EXPECT_EQ(save.Dialog.FileName, folder / "notes.TXT");
  EXPECT_EQ(save.Dialog.FilterIndex, 4);

  TMySaveDialog cancelled("SAVEASOLD", 0);
  WhenShown([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(cancelled.Execute());
}

// The filter names only *.KUV, yet both PUMP.KUV and pipe.kuv must count; notes.txt must not,
// which gives 2 of the 3 files.
TEST_F(SaveDialogFormTest, UpperCaseFilesShowUnderTheirKind) {
  std::ofstream(folder / "PUMP.KUV") << "x";
  std::ofstream(folder / "pipe.kuv") << "x";
  std::ofstream(folder / "notes.txt") << "x";
  TFileDialogRec open;
  open.Filter = "KUV (*.KUV)|*.KUV|All types (*.*)|*.*";
  open.InitialDir = folder.path();
  open.FileMustExist = true;
  int shownFiles = -1;
  WhenShown([&](QFileDialog& dialog) {
    QTest::qWait(300);  // the folder is read in the background
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    ASSERT_NE(view, nullptr);
    // Rows are counted under the view's root index, which is the folder on show, not at the top of
    // the file system model.
    shownFiles = view->model()->rowCount(view->rootIndex());
    dialog.reject();
  });
  EXPECT_FALSE(FileDialogs().Run(open));
  EXPECT_EQ(shownFiles, 2);
}

}  // namespace
}  // namespace ombrel
