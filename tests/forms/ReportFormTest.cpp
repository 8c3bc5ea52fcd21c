// The Report window offscreen: fields shown and refreshed with their tags kept
// invisible, the conversion to and from the editor, formatting commands,
// import, export, paste formats, the Insert Variable dialog and printing.
#include <QApplication>
#include <QElapsedTimer>
#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "files/Distributable.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrintDevice.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichTextRenderer.h"
#include "platform/qt/SetTabsDlg.h"
#include "printing/PrintJob.h"
#include "report/ReportFields.h"
#include "report/forms/InsertVariableDlg.h"
#include "printing/forms/PrintDlg.h"
#include "report/forms/ReportForm.h"
#include "platform/qt/PasteSpecialDlg.h"
#include "support/PdfText.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// The report text lives twice: in the engine's document, where each field keeps its tags, and in
// the Qt editor, where the tags are normally left out. SyncFromEngine fills the editor from the
// engine and SyncToEngine writes it back, so a test that edits the window calls SyncToEngine
// before it reads ReportEditor().Document. The fixture starts each test with both copies empty,
// and its helpers add variables, move the selection and read character formats.
class ReportFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Start();
    // The engine is emptied first, because SyncFromEngine then copies that empty text over
    // whatever the editor held.
    ReportEditor().Clear();
    form()->SyncFromEngine();
    // Cleared last, so that the messages a test finds in this list come from its own steps and not
    // from the start-up.
    platform().shown.clear();
  }
  TReportForm* form() { return ReportForm(); }
  QString Shown() { return form()->Editor->toPlainText(); }
  // A variable of Main.
  int32_t Variable(const std::string& name, Extended value, const std::string& units) {
    // Stays set after the return; the tests go on to change the variable through
    // CurrentProgramUnit->Var(n).
    CurrentProgramUnit = MainProgramUnit();
    AddVariable(name);
    // The count taken right after the addition serves as the number of the new variable, which is
    // also the number written into the field's tag.
    const int32_t n = CurrentProgramUnit->VariableCount();
    CurrentProgramUnit->Var(n).Value = value;
    CurrentProgramUnit->Var(n).Units = units;
    return n;
  }
  // The anchor goes to from and the caret to to, both counted from 0 in the text as shown. Equal
  // values select nothing and just place the caret.
  void Select(int from, int to) {
    QTextCursor c = form()->Editor->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    form()->Editor->setTextCursor(c);
  }
  QTextCharFormat FormatAt(int position) {
    QTextCursor c(form()->Editor->document());
    // QTextCursor reports the format of the character before it, so the cursor goes one past the
    // character asked for: position 13 is read from cursor position 14.
    c.setPosition(position + 1);
    return c.charFormat();
  }
};

TEST_F(ReportFormTest, FieldShowsItsTextAloneAndFollowsTheSolution) {
  const int32_t t = Variable("T_1", 300, "K");
  main->ReportWindow1Click();
  QApplication::processEvents();
  EXPECT_TRUE(form()->isVisible());
  form()->Editor->insertPlainText("Temperature ");
  // Kind 3 shows name, value and units; kind 1, used in the next test, shows the value alone.
  form()->InsertField(3, t);
  EXPECT_EQ(Shown(), "Temperature T1=300 [K]  ");
  // "Temperature " fills positions 0 to 11, so the T is at 12 and its subscript digit at 13. The
  // underscore of T_1 is not shown; a negative offset in twips takes its place.
  EXPECT_LT(FormatAt(13).property(rpOffsetTwips).toInt(), 0) << "the 1 is lowered";
  // The engine's text holds the tags exactly where they were put.
  form()->SyncToEngine();
  // An opening tag is ##, the kind in two digits, an underscore, the variable's number and another
  // underscore; ##99 closes the field. The two blanks added by InsertField lie outside the closing
  // tag.
  const std::string tag = "##03_" + std::to_string(t) + "_";
  EXPECT_EQ(ReportEditor().Document.PlainText(), "Temperature " + tag + "T1=300 [K]##99  ");
  CurrentProgramUnit->Var(t).Value = 310;
  // Activating the window is what brings the new value into the field; changing the variable alone
  // does not touch the editor.
  form()->FormActivate();
  EXPECT_EQ(Shown(), "Temperature T1=310 [K]  ");
  // Shown, the tags are struck out; shown twice, hidden again.
  form()->ShowHideHiddenBtnClick();
  EXPECT_EQ(Shown(), QtFromWin1252("Temperature " + tag + "T1=310 [K]##99  "));
  // With the tags shown, position 12 is the first # of the opening tag, while position 0 is still
  // ordinary text.
  EXPECT_TRUE(FormatAt(12).fontStrikeOut());
  EXPECT_FALSE(FormatAt(0).fontStrikeOut());
  form()->ShowHideHiddenBtnClick();
  EXPECT_EQ(Shown(), "Temperature T1=310 [K]  ");
  form()->SyncToEngine();
  EXPECT_EQ(ReportEditor().Document.PlainText(), "Temperature " + tag + "T1=310 [K]##99  ");
  // Refreshing the field and toggling its tags must not register it again: one field, one entry.
  EXPECT_EQ(ReportEditor().VarInfoList.size(), 1u);
}

// Qt gives typed text the character format found at the caret, so typing against either end of a
// field could carry the field's marks along. The expected text has each tag exactly once, with
// "ab" after the two trailing blanks and "<" before the opening tag.
TEST_F(ReportFormTest, TypingBesideAFieldNeverCopiesItsTags) {
  const int32_t t = Variable("X", 1, "");
  form()->InsertField(1, t);
  QTest::keyClicks(form()->Editor, "ab");
  QTextCursor c = form()->Editor->textCursor();
  c.setPosition(0);
  form()->Editor->setTextCursor(c);
  QTest::keyClicks(form()->Editor, "<");
  form()->SyncToEngine();
  const std::string tag = "##01_" + std::to_string(t) + "_";
  EXPECT_EQ(ReportEditor().Document.PlainText(), "<" + tag + "1##99  ab");
}

// Converts a document to Qt and back, with hidden text left out and with it shown, and expects an
// equal document both times. Hidden runs must therefore survive even when the Qt text does not
// contain them.
TEST_F(ReportFormTest, EditorConversionIsExact) {
  TRichDocument doc;
  TRichCharFormat f;
  f.Face = "Times New Roman";
  // An odd number of half points, here 11.5 points, is lost if a size is rounded to whole points
  // on the way.
  f.SizeHalfPoints = 23;
  f.Color = TRGBColor{0, 128, 0};
  TRichCharFormat g = f;
  g.Face = "Symbol";
  g.OffsetTwips = 50;
  g.Bold = g.Italic = g.Underline = true;
  g.Background = TRGBColor{255, 255, 0};
  TRichCharFormat h = f;
  h.Hidden = h.Protected = h.Strike = true;
  // The Symbol run holds the bytes for a and D, which Qt must show as alpha and Delta and turn
  // back into the same bytes. The hidden runs stand once between visible text and once at the
  // paragraph's end, where no visible character follows. The \v is a line break inside the
  // paragraph and appears as a newline in the plain text.
  doc.Paragraphs[0].Runs = {{"ab\tc", f}, {"a\x44", g}, {"tag", h}, {"x\vy", f}, {"tail", h}};
  doc.Paragraphs[0].Alignment = raCenter;
  doc.Paragraphs[0].LeftIndentTwips = 300;
  // Twips are twentieths of a point, so -150 is -7.5 points: the indents too need fractions to
  // come back unchanged.
  doc.Paragraphs[0].FirstIndentTwips = -150;
  doc.Paragraphs[0].TabStopsTwips = {480, 1500};
  TRichParagraph bullet;
  bullet.Bullet = true;
  bullet.Runs = {{"item", f}};
  doc.Paragraphs.push_back(bullet);
  // Two equal bullets in a row must come back as two paragraphs.
  doc.Paragraphs.push_back(bullet);
  for (bool shown : {false, true}) {
    QTextDocument qt;
    FillQtDocument(qt, doc, shown);
    EXPECT_EQ(qt.toPlainText(), shown ? QString::fromUtf8("ab\tc\u03b1\u0394tagx\nytail\nitem\nitem")
                                      : QString::fromUtf8("ab\tc\u03b1\u0394x\ny\nitem\nitem"));
    EXPECT_EQ(RichDocumentOfQt(qt), doc) << shown;
  }
}

TEST_F(ReportFormTest, FormattingCommands) {
  form()->Editor->setPlainText("some words");
  Select(0, 4);
  form()->HiliteClick();
  Select(0, 4);
  form()->HiliteClick();
  EXPECT_EQ(FormatAt(1).background().color(), QColor(255, 255, 255)) << "Hilight twice leaves white";
  Select(5, 10);
  // A character format without a size of its own reports 0; the size in effect is then that of the
  // document's default font.
  const double before = FormatAt(6).fontPointSize() > 0 ? FormatAt(6).fontPointSize()
                                                        : form()->Editor->document()->defaultFont().pointSizeF();
  form()->SubScriptBtnClick();
  EXPECT_LT(FormatAt(6).property(rpOffsetTwips).toInt(), 0);
  // The words are selected again before the second click, so that it acts on the same text and
  // undoes the subscript: the offset returns to 0 and the size to within half a point of the old
  // one.
  Select(5, 10);
  form()->SubScriptBtnClick();
  EXPECT_EQ(FormatAt(6).property(rpOffsetTwips).toInt(), 0);
  EXPECT_NEAR(FormatAt(6).fontPointSize(), before, 0.5);
  // The dashed line of the font list keeps the font.
  Select(0, 4);
  form()->FontName->setCurrentIndex(form()->FontName->findText("Times New Roman"));
  form()->FontNameChange();
  Select(0, 4);
  // Makes the font box read the font of the selected text, so that the test knows which name must
  // come back after the dashed line is chosen.
  form()->SelectionChange();
  const int line = form()->FontName->findText(QString(48, '-'));
  ASSERT_GE(line, 0);
  form()->FontName->setCurrentIndex(line);
  form()->FontNameChange();
  EXPECT_EQ(form()->FontName->currentText(), "Times New Roman");
  EXPECT_EQ(FormatAt(1).fontFamilies().toStringList().value(0), "Times New Roman");
  // Colour 2 is red; the box reads it back.
  Select(0, 4);
  form()->ColorBox->setCurrentIndex(2);
  form()->ColorBoxChange();
  Select(0, 4);
  // Reads the colour back from the text, so the index checked next does not merely repeat what was
  // set above.
  form()->SelectionChange();
  EXPECT_EQ(form()->ColorBox->currentIndex(), 2);
  // Line and column of the caret.
  form()->Editor->setPlainText("ab\ncdef");
  Select(6, 6);
  EXPECT_EQ(form()->StatusPanels[0]->text(), " Line:   2   Col:   4");
}

// The same stop appears in three units: the form works in points, the dialog lists inches and the
// engine stores twips. So 36 points is listed as 0.50 and stored as 720.
TEST_F(ReportFormTest, TabStopsOfTheParagraph) {
  form()->Editor->setPlainText("a\tb");
  form()->SetTabStops({36, 72});
  TSetTabs tabs;
  tabs.List(*form());
  EXPECT_EQ(tabs.Items, (std::vector<std::string>{"0.50", "1.00"}));
  // The index counts from 0, so this removes the stop at 1.00 inch. The form is changed by Apply.
  tabs.Remove(1);
  tabs.Apply(*form());
  EXPECT_EQ(form()->TabStops(), (std::vector<int32_t>{36}));
  form()->SyncToEngine();
  EXPECT_EQ(ReportEditor().Document.Paragraphs[0].TabStopsTwips, (std::vector<int32_t>{720}));
}

// The Set Tabs command lists the paragraph's stops; Add waits for a typed
// position and Remove for a chosen stop.
TEST_F(ReportFormTest, SetTabsListsTheStopsOfTheParagraph) {
  form()->Editor->setPlainText("a\tb");
  form()->SetTabStops({36, 72});
  // The checks sit in a callback that runs when the dialog appears; without this flag the test
  // would pass even if no dialog opened.
  bool seen = false;
  // Registered before the command is called, so that it is waiting when the dialog comes up.
  testing::WhenShown<TSetTabsDlg>([&](TSetTabsDlg& dialog) {
    seen = true;
    ASSERT_EQ(dialog.ListBox1->count(), 2);
    EXPECT_EQ(dialog.ListBox1->item(1)->text(), "1.00");
    EXPECT_FALSE(dialog.AddButton->isEnabled());
    EXPECT_FALSE(dialog.RemoveButton->isEnabled());
    dialog.reject();
  });
  form()->Tabs1Click();
  EXPECT_TRUE(seen);
}

TEST_F(ReportFormTest, ImportAndExport) {
  const std::string missing = folder.path() + "/none.rtf";
  EXPECT_FALSE(form()->ImportFile(missing));
  ASSERT_FALSE(platform().shown.empty());
  EXPECT_EQ(platform().shown.back().text, "File " + missing + " was not found.");
  const std::string folderPath = folder.path() + "/sub";
  std::filesystem::create_directories(folderPath);
  // A folder exists but cannot be read as a file, so it gives the reading error and not the "not
  // found" message.
  EXPECT_FALSE(form()->ImportFile(folderPath));
  EXPECT_EQ(platform().shown.back().text, "Unexpected error  occurred while reading " + folderPath + ".");
  const std::string rtf = folder.path() + "/in.rtf";
  std::ofstream(rtf, std::ios::binary) << "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\b bold\\b0  rest\\par}";
  EXPECT_TRUE(form()->ImportFile(rtf));
  EXPECT_EQ(Shown(), "bold rest");
  EXPECT_GE(FormatAt(1).fontWeight(), QFont::Bold);
  const std::string txt = folder.path() + "/in.txt";
  std::ofstream(txt, std::ios::binary) << "line1\r\nline2";
  // An import goes in at the caret, so the text file lands before "bold rest". Its \r\n counts as
  // one paragraph break.
  Select(0, 0);
  EXPECT_TRUE(form()->ImportFile(txt));
  EXPECT_EQ(Shown(), "line1\nline2bold rest");
  const int32_t t = Variable("T_1", 300, "K");
  // The caret was left behind the imported text, which is why the field appears between "line2"
  // and "bold rest" in the exported file.
  form()->InsertField(3, t);
  const std::string out = folder.path() + "/out.txt";
  EXPECT_TRUE(form()->ExportFile(out));
  std::ifstream in(out, std::ios::binary);
  // The extra parentheses around the first iterator keep the compiler from reading this line as a
  // function declaration.
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The plain-text export writes fields without their tags and ends each paragraph, the last one
  // included, with \r\n.
  EXPECT_EQ(written, "line1\r\nline2T1=300 [K]  bold rest\r\n");
  // A file that cannot be written gives the I/O message.
  platform().shown.clear();
  // The folders in this path do not exist, so the file cannot be created.
  EXPECT_FALSE(form()->ExportFile(folder.path() + "/no/such/folder/out.RTF"));
  EXPECT_FALSE(platform().shown.empty());
}

TEST_F(ReportFormTest, PasteFormatsListedAndPasted) {
  // Of six offered types four are kept, in the order offered. The unknown type is dropped, and
  // image/x-emf counts only when the second argument is true, as the call further down shows.
  const std::vector<TPasteFormat> known =
      KnownPasteFormats({"text/html", "application/x-qt", "text/plain", "image/png", "image/x-emf", "text/rtf"}, false);
  ASSERT_EQ(known.size(), 4u);
  EXPECT_EQ(known[0].Name, "HTML Format");
  EXPECT_EQ(known[1].Name, "Text");
  // Index is the place in the offered list, not in the result: text/plain is third there, hence 2,
  // though it is the second entry kept.
  EXPECT_EQ(known[1].Index, 2);
  EXPECT_EQ(known[2].Name, "Bitmap");
  EXPECT_EQ(known[3].Name, "Rich Text Format");
  EXPECT_EQ(KnownPasteFormats({"image/x-emf"}, true).size(), 1u);
  QMimeData data;
  data.setData("text/rtf", "{\\rtf1\\i slanted\\i0}");
  // The two formats carry different words, so the text that arrives shows which one was pasted.
  data.setText("plain");
  TPasteSpecialDlg dialog(form());
  dialog.FormActivate(&data);
  ASSERT_EQ(dialog.ListBox->count(), 2);
  // The row is looked up by name, so the test does not depend on the order of the list.
  dialog.ListBox->setCurrentRow(dialog.ListBox->findItems("Rich Text Format", Qt::MatchExactly)[0]->listWidget()->row(
      dialog.ListBox->findItems("Rich Text Format", Qt::MatchExactly)[0]));
  dialog.BitBtn1Click();
  form()->PasteFormat(dialog.FormatMime, data);
  EXPECT_EQ(Shown(), "slanted");
  EXPECT_TRUE(FormatAt(1).fontItalic());
  // Marks of a field never pass through the clipboard.
  QApplication::clipboard()->setText("the user's clipboard");
  const int32_t t = Variable("V", 2, "m^2/s^2");
  form()->InsertField(3, t);
  form()->FormActivate();
  EXPECT_EQ(QApplication::clipboard()->text(), "the user's clipboard");
}

TEST_F(ReportFormTest, InsertVariableDialog) {
  Variable("@internal", 1, "");
  const int32_t a = Variable("A[1]", 1, "");
  const int32_t x = Variable("x", 1, "");
  (void)a;
  TInsertVarintoRTFDlg dialog(form());
  dialog.FormActivate();
  // Three variables were added but two are listed: the name beginning with @ is left out.
  ASSERT_EQ(dialog.ListBox1->count(), 2);
  EXPECT_EQ(dialog.ListBox1->item(0)->text(), "A[1]");
  dialog.HideArrayElmtsCB->setChecked(true);
  ASSERT_EQ(dialog.ListBox1->count(), 1);
  // With array elements hidden, row 0 is x; A[1] held that row before.
  dialog.ListBox1->setCurrentRow(0);
  // The beeps are compared with this starting count, since the fixture does not reset the counter.
  const int beeps = platform().beeps;
  // Units switched off while the name is still on is a choice that OK refuses, with a beep and
  // without closing. Once the name is off as well, the value alone remains, which is insertion
  // type 1.
  dialog.UnitsBox->setChecked(false);
  dialog.OKBtnClick();
  EXPECT_EQ(platform().beeps, beeps + 1);
  EXPECT_EQ(dialog.result(), 0) << "the dialog stays";
  dialog.NameBox->setChecked(false);
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.InsertionType, 1);
  EXPECT_EQ(dialog.VariableNumber, x);
}

TEST_F(ReportFormTest, EditMenuReachesTheWindow) {
  form()->Editor->setPlainText("abc");
  // The Edit menu commands act on the window named here. It is set by hand because the test never
  // activates the Report window, and it is put back at the end because it is a global.
  ActiveChildWindow = cwReport;
  main->SelectAll1Click();
  EXPECT_EQ(form()->Editor->textCursor().selectedText(), "abc");
  main->Clear1Click();
  EXPECT_EQ(Shown(), "");
  main->Undo1Click();
  EXPECT_EQ(Shown(), "abc");
  ActiveChildWindow = cwNone;
}

// Text typed into the window marks the model changed and goes into every copy
// of the model: Save As, the auto-save copy, the distributable program; Exit
// asks about it, and the model read again shows it.
TEST_F(ReportFormTest, TypedTextIsSavedAndMarksTheModelChanged) {
  const auto holds = [](const std::string& bytes, const char* text) { return bytes.find(text) != std::string::npos; };
  const auto fileBytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ModelFileName.clear();
  // Set before typing, so that the flag can turn false only through what follows.
  ModelSaved = true;
  main->ReportWindow1Click();
  QApplication::processEvents();
  QTest::keyClicks(form()->Editor, "Typed first");
  EXPECT_FALSE(ModelSaved);
  const std::string model = folder / "typed.KUV";
  HeadlessFileDialogs().answers.clear();
  // The answer is queued before the command is triggered, so that the file dialog finds it when it
  // asks for a name.
  HeadlessFileDialogs().answers.push_back({true, model});
  frame()->Action("SaveAs1")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(ModelFileName, model);
  EXPECT_TRUE(ModelSaved);
  EXPECT_TRUE(holds(fileBytes(model), "Typed first"));

  // Typed after the save: Exit asks (Cancel keeps the program).
  QTest::keyClick(form()->Editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(form()->Editor, ", then more");
  EXPECT_FALSE(ModelSaved);
  platform().shown.clear();
  platform().answers = {mrCancel};
  main->Exit1Click();
  EXPECT_FALSE(main->ExitingApp);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("typed.KUV"), std::string::npos) << shown()[0].text;

  // The quiet copies take the window's text as it stands.
  main->SetAutoSaveTimer(true, 600000);
  // The timer's handler is called directly; the interval of 600000 ms, ten minutes, is far too
  // long to elapse during the test.
  main->AutoSaveTimerTimer();
  EXPECT_TRUE(holds(fileBytes(AutoSaveFileName(model)), "Typed first, then more"));
  TStdAloneInfoRec info;
  TBinaryWriter program;
  int32_t io = 0;
  ASSERT_TRUE(AppendStdAloneModel(1, model, program, 0, info, io));
  EXPECT_TRUE(holds(std::string(program.Bytes().begin(), program.Bytes().end()), "Typed first, then more"));
  // Neither the auto-save nor the distributable copy may write to the model's own file, which must
  // still hold the text of the last save.
  EXPECT_FALSE(holds(fileBytes(model), "then more"));

  // Saved and read again, the window shows it.
  frame()->Action("Save1")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(ModelSaved);
  // Emptying the window first proves that the text seen after Open1 was read from the file.
  frame()->Action("New1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Shown(), "");
  HeadlessFileDialogs().answers.push_back({true, model});
  frame()->Action("Open1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Shown(), "Typed first, then more");
  EXPECT_TRUE(ModelSaved);
}

// After two pages and more of equations the report goes on below them on the same page.
TEST_F(ReportFormTest, PrintedBelowTheEquations) {
  if (!QFile::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  QString model;
  // One argument fills both places of %1, giving lines from "x1 = 1" to "x130 = 130".
  for (int i = 1; i <= 130; ++i) model += QString("x%1 = %1\n").arg(i);
  editor()->setPlainText(model);
  form()->Editor->setPlainText("REPORTSTART\nsecond report line");
  main->ReportWindow1Click();
  QApplication::processEvents();
  // The destructor restores the global print selection even when a failed ASSERT leaves the test
  // early.
  struct TKeepSelection {
    std::array<int16_t, 13> saved = PrintSelection;
    ~TKeepSelection() { PrintSelection = saved; }
  } keep;
  TQtPrintDevice device;
  TPrintDlg dialog(device);
  const std::string pdf = folder.path() + "/report.pdf";
  dialog.PdfPath = pdf;
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(dialog.Boxes[pkReport]->isEnabled());
  dialog.Boxes[pkEquations]->setCheckState(Qt::Checked);
  dialog.Boxes[pkReport]->setCheckState(Qt::Checked);
  for (int i = 0; i < dialog.PrinterListBox->count(); ++i)
    if (dialog.PrinterListBox->item(i)->text() == kPrintToPdfName) dialog.PrinterListBox->setCurrentRow(i);
  dialog.OKBtnClick();
  const std::string text = testing::PdfText(pdf);
  const size_t report = text.find("REPORTSTART");
  // The last equation marks where the equations end, since its text occurs in no other line.
  const size_t last = text.find("x130 = 130");
  ASSERT_NE(report, std::string::npos) << text;
  ASSERT_NE(last, std::string::npos) << text;
  EXPECT_LT(last, report);
  // pdftotext ends each page with a form feed, so the number of form feeds before a position is
  // its page counted from 0; 2 means the third page.
  const auto pageOf = [&](size_t at) { return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\f'); };
  EXPECT_GE(pageOf(last), 2) << "the equations reach a third page";
  EXPECT_EQ(pageOf(report), pageOf(last));
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Poses the window for a look on a real display (run by hand under Xvfb with
// --gtest_also_run_disabled_tests): a formatted field, then hidden text shown,
// then the Insert Variable dialog, each held for OMBREL_POSE_SECONDS.
class ReportPoseTest : public ReportFormTest {};

TEST_F(ReportPoseTest, DISABLED_Pose) {
  const char* env = std::getenv("OMBREL_POSE_SECONDS");
  // Three seconds when the variable is not set.
  const int seconds = env ? std::atoi(env) : 3;
  // Processing events while waiting keeps the window painted and responsive, which a plain sleep
  // would not do.
  auto hold = [&] {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  };
  frame()->showMaximized();
  const int32_t t = Variable("T_1", 300, "K");
  const int32_t v = Variable("V_DOT", 2.5, "m^3/s");
  main->ReportWindow1Click();
  form()->resize(745, 420);
  form()->Editor->insertPlainText("Pump report\n\nThe inlet temperature is ");
  form()->InsertField(3, t);
  form()->Editor->insertPlainText("and the flow is ");
  form()->InsertField(2, v);
  form()->Editor->insertPlainText("\n");
  form()->SetTabStops({36, 144});
  QTextBlockFormat indent;
  indent.setLeftMargin(24);
  // A negative text indent makes a hanging indent: the first line starts at 24 - 12 = 12 and the
  // others at 24. It applies to the paragraph holding the caret.
  indent.setTextIndent(-12);
  form()->Editor->textCursor().mergeBlockFormat(indent);
  // Covers "Pump report", which is 11 characters long.
  Select(0, 11);
  // The handler is called directly, so the button state that a real click would have flipped is
  // set beforehand.
  form()->BoldButton->setChecked(true);
  form()->BoldButtonClick();
  // Drops the selection so that the bold title is not drawn highlighted. Position 30 lies inside
  // the word "temperature", before the first field, which starts at 38.
  Select(30, 30);
  hold();
  form()->ShowHideHiddenBtnClick();
  hold();
  form()->ShowHideHiddenBtnClick();
  TInsertVarintoRTFDlg dialog(form());
  dialog.show();
  hold();
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// The diagram's formatted-text boxes draw through the installed drawer: text
// lands inside the box and nothing outside it.
TEST_F(ReportFormTest, RichTextDrawsIntoARectangleOfACanvas) {
  ASSERT_NE(RichTextDrawer, nullptr);
  TRichCharFormat f;
  f.Face = "Arial";
  f.SizeHalfPoints = 24;
  // Forty wide letters at 12 points are far wider than the 200-pixel box, so the text would run
  // past its right edge if the drawer did not keep it inside.
  TRichDocument doc = RichDocumentFromText(std::string(40, 'W') + "\n" + std::string(40, 'W'), f);
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is read, so all drawing has reached the
    // pixels by then.
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    EXPECT_TRUE(RichTextDrawer(canvas, doc, TRect{50, 40, 250, 140}, 1.0));
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Only dark pixels count; the pale edges left by smoothing and the white ground are passed
      // over. The right and bottom edges of the box count as outside.
      if (qGray(image.pixel(x, y)) > 128) continue;
      (x >= 50 && x < 250 && y >= 40 && y < 140 ? inside : outside)++;
    }
  // Without a minimum of dark pixels inside, a drawer that painted nothing would pass the check
  // for the outside.
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  if (outside) image.save("/tmp/shots/report/drawer.png");
}

}  // namespace
}  // namespace ombrel
