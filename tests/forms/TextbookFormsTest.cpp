// Textbook menus in the frame, offscreen: Load Textbook adds the menu at the
// end of the menu bar, and a group item opens the Select Problem dialog whose
// OK opens the chosen model.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <fstream>

#include "core/ProgramState.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "shell/TextbookMenu.h"
#include "shell/forms/IndexDlg.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// With OMBREL_SHOTS set, the window as it is drawn goes to that folder.
void Shot(QWidget& window, const char* name) {
  if (const char* dir = std::getenv("OMBREL_SHOTS")) {
    QApplication::processEvents();
    window.grab().save(QString(dir) + "/" + name + ".png");
  }
}

class TextbookFormsTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    Textbook = TTextbookState();
    WindowTest::TearDown();
  }
};

TEST_F(TextbookFormsTest, LoadTextbookAddsItsMenuAndAProblemOpensItsModel) {
  Start();
  const std::string book = folder / "book.txb";
  std::ofstream(book, std::ios::binary) << "Heat Transfer\r\n1\r\nExamples of\r\nHeat Transfer\r\nChapter 1\r\nhdr\r\n"
                                           ">Conduction\r\nWall|wall.txt|\r\nFin|fin.txt|\r\n>Single\r\nOnly|fin.txt|\r\n";
  std::ofstream(folder / "wall.txt", std::ios::binary) << "q = 5\r\n";
  std::ofstream(folder / "fin.txt", std::ios::binary) << "r = 6\r\n";
  THeadlessFileDialogs::TAnswer answer;
  answer.FileName = book;
  HeadlessFileDialogs().answers = {answer};
  ASSERT_TRUE(frame()->Action("LoadTextbook1")->isEnabled());
  frame()->Action("LoadTextbook1")->trigger();
  QApplication::processEvents();
  const QList<QAction*> tops = frame()->menuBar()->actions();
  ASSERT_FALSE(tops.isEmpty());
  EXPECT_EQ(tops.back()->text(), "Heat Transfer");
  QMenu* menu = tops.back()->menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), "Conduction");

  // The first group: two problems, OK only after a choice; the second chosen.
  QStringList titles;
  bool okAtFirst = true, okAfter = false;
  QTimer::singleShot(30, [&] {
    auto* form = dynamic_cast<TIndexDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    for (int i = 1; i <= 3; ++i) titles << form->findChild<QLabel*>(QString("Title%1").arg(i))->text();
    okAtFirst = form->OKBtn->isEnabled();
    Shot(*form, "textbook-select-problem");
    form->theList->setCurrentRow(1);
    okAfter = form->OKBtn->isEnabled();
    form->OKBtn->click();
  });
  ModelSaved = true;
  menu->actions()[0]->trigger();
  EXPECT_EQ(titles, (QStringList{"Examples of", "Heat Transfer", "Chapter 1"}));
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(ModelFileName, folder / "fin.txt");

  // A group of one: selected at once, OK enabled.
  bool single = false;
  QTimer::singleShot(30, [&] {
    auto* form = dynamic_cast<TIndexDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    single = form->OKBtn->isEnabled() && form->theList->currentRow() == 0;
    Shot(*form, "textbook-single-problem");
    form->reject();
  });
  menu = frame()->menuBar()->actions().back()->menu();
  menu->actions()[1]->trigger();
  EXPECT_TRUE(single);
}

}  // namespace
}  // namespace ombrel
