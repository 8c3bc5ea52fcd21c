// The Variable Information window on screen: opened by Calculate > Variable
// Info, its grid's presses and OK, and its printout as a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "core/VariableIndex.h"
#include "platform/qt/QtDrawGrid.h"
#include "platform/qt/QtPrintDevice.h"
#include "printing/PrintServices.h"
#include "printing/forms/PrintCommands.h"
#include "support/PdfText.h"
#include "support/WindowTest.h"
#include "varinfo/forms/VarInfoForm.h"

namespace ombrel {
namespace {

// Drives the Variable Information window through its menu command and checks the variable records,
// the cell editor and the printout. Each test types a model and hands WhenShown a handler before
// it issues the command, since the handler must be waiting when the window appears. The handler
// edits cells and presses a button, and the results are read once the command returns.
class VarInfoFormTest : public testing::WindowTest {
 protected:
  // Makes the main program the current unit before the name is looked up, and leaves it current
  // afterwards.
  TVariableRec& Var(const char* name) {
    CurrentProgramUnit = MainProgramUnit();
    return MainProgramUnit()->Var(FindVariable(name));
  }
};

TEST_F(VarInfoFormTest, VariableInfoListsTheModelAndOkKeepsTheEdits) {
  Start();
  Type("x[1] = 2\ny^2 = x[1] + 7\nx[2] = y");
  // Set inside the handler, so the test fails if the window never appears instead of passing with
  // its checks skipped.
  bool seen = false;
  testing::WhenShown<TVarInfoForm>([&](TVarInfoForm& form) {
    seen = true;
    EXPECT_EQ(form.windowTitle(), "Variable Information");
    EXPECT_FALSE(form.BlocksBox->isVisible());
    // The equations name x[1], x[2] and y, yet two rows are expected. The next line finds y's row
    // by its text, so the test doesn't depend on their order.
    ASSERT_EQ(form.Dlg.RowCountShown, 2);
    const int32_t y = form.Dlg.CellText(vcVariable, 0) == "y" ? 0 : 1;
    form.Dlg.GridSetEditText(vcGuess, y, "-1");
    form.Dlg.GridSetEditText(vcUpper, y, "0");
    form.PressCell(false, vcKey, y, 0, 0);
    EXPECT_EQ(form.Dlg.CellText(vcKey, y), "X");
    form.OKBtn->click();
  });
  main->VariableInformation1Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(Var("y").Guess, -1.0L);
  EXPECT_EQ(Var("y").Upper, 0.0L);
  EXPECT_EQ(Var("y").KeyOrder, 1);
}

TEST_F(VarInfoFormTest, TheCellEditorOpensOverTheCellItEdits) {
  Start();
  Type("a = 2\nb = a + 1");
  testing::WhenShown<TVarInfoForm>([&](TVarInfoForm& form) {
    form.PressCell(false, vcGuess, 1, 0, 0);
    // The key press both opens the editor and becomes its first character, hence the text "5"
    // below.
    QTest::keyClick(form.Grid, Qt::Key_5);
    auto* editor = form.Grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    // The drawn grid counts one more column and row than PressCell does, so row 1 there is row 2
    // here.
    const TDrawGrid::TCellRect cell = form.GridModel.CellRect(vcGuess + 1, 2);
    // The editor lies inside the cell's edges: a cell from 10 to 60 gives a left of 11 and a width
    // of 49.
    EXPECT_EQ(editor->geometry(), QRect(cell.Left + 1, cell.Top + 1, cell.Right - cell.Left - 1, cell.Bottom - cell.Top - 1));
    EXPECT_EQ(editor->text(), "5");
    form.CancelBtn->click();
  });
  main->VariableInformation1Click();
}

TEST_F(VarInfoFormTest, CancelPutsTheRecordsBack) {
  Start();
  Type("a = 2\nb = a + 1");
  testing::WhenShown<TVarInfoForm>([&](TVarInfoForm& form) {
    form.Dlg.GridSetEditText(vcUnits, 0, "kg");
    form.CancelBtn->click();
  });
  main->VariableInformation1Click();
  EXPECT_EQ(Var("a").Units, "");
}

TEST_F(VarInfoFormTest, PrintWritesTheRowsToThePrinter) {
  Start();
  Type("T_in = 300\nP = 2*T_in");
  const std::string pdf = folder / "info.pdf";
  ProgramPrinter().SelectPrinter(kPrintToPdfName, pdf);
  SetPrintDevice(&ProgramPrinter());
  testing::WhenShown<TVarInfoForm>([&](TVarInfoForm& form) {
    form.Dlg.GridSetEditText(vcUnits, 1, "K");
    form.PrintBtn->click();
  });
  main->VariableInformation1Click();
  // The print device is shared by the program, so it is cleared before the test ends.
  SetPrintDevice(nullptr);
  const std::string text = testing::PdfText(pdf);
  EXPECT_NE(text.find("Variable"), std::string::npos) << text;
  EXPECT_NE(text.find("Comment"), std::string::npos) << text;
  EXPECT_NE(text.find("T_in"), std::string::npos) << text;
  if (const char* keep = std::getenv("OMBREL_KEEP_PRINT")) std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace ombrel
