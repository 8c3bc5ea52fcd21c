// The Formatted Equations window's drawing and layout on the recording canvas,
// whose characters measure 7 x 13 pixels (small fonts alike). Positions are
// worked by hand from the drawing rules; the whole-model recording is a golden
// file (regenerated with OMBREL_UPDATE_GOLDEN=1 and read before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/Directives.h"
#include "compiler/ReaderFixture.h"
#include "compiler/RoutineHeaders.h"
#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "equations/FormatBoxes.h"
#include "equations/FormattedView.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "support/FakePrintDevice.h"
#include "support/RecordingCanvas.h"
#include "support/PropertyTest.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

class FormattedViewTest : public testing::ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    saved_ = Preferences;
    Preferences.DisplaySubscripts = 1;
    Preferences.ScreenFontSize = 0;  // 10 points: BaseSize 13
    v.Fonts().Canvas = &canvas;
    v.Fonts().SetupFonts();
  }
  void TearDown() override {
    Preferences = saved_;
    ShowUnitsOfConstants = ShowUnitsOfVariables = false;
    ReaderTest::TearDown();
  }
  void Model(const std::vector<std::string>& lines) {
    SetText(lines);
    Read();
    ASSERT_EQ(ErrorNumber, 0) << lines[0];
    ClearError();
  }
  // A paint of a 600 x 400 client area scrolled to y.
  void Paint(int32_t scrollY = 0, int32_t height = 400) {
    canvas = testing::RecordingCanvas();
    v.Paint(canvas, 0, scrollY, 600, height);
  }
  // The texts drawn in one pixel row, joined.
  std::string Row(int32_t y) const {
    std::string out;
    for (const auto* t : canvas.At(y)) out += t->Text;
    return out;
  }
  const testing::RecordingCanvas::TText& Text(const std::string& text) const {
    const auto* t = canvas.Find(text);
    EXPECT_NE(t, nullptr) << text;
    static testing::RecordingCanvas::TText none{};
    return t ? *t : none;
  }
  // Main equation `index` of the text (those of included files skipped).
  TEquationRec* MainEquation(int32_t index) {
    for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next)
      if (!e->OutsideText && index-- == 0) return e;
    return nullptr;
  }

  testing::RecordingCanvas canvas;
  TFormattedView v;
  TPreferencesRec saved_;
};

// ---- the whole model ----

// Every canvas call of a paint of a model with each kind of item. The golden
// file was read line by line against the drawing rules when it was made.
TEST_F(FormattedViewTest, GoldenRecordingOfAWholeModel) {
  testing::TempFolder folder;
  const std::string inc = folder.path() + "/inc.txt";
  { std::ofstream(inc) << "w = 3\r\n"; }
  Model({"$BOOKMARK Start", "\"The tank\"", "FUNCTION f(a, b)", "  f := a + b", "END", "PROCEDURE p(a : c, d)",
         "c := a", "d := 2*a", "END", "MODULE m(u : v)", "v = u^2", "END", "$INCLUDE " + inc,
         "x = f(1, 2)  \"trailing\"", "\"before\" y = (a + b)/(c - d)", "a=1; b=2", "c = sqrt(a)",
         "CALL p(x : d1, d2)", "$IF PARAMETRIC", "q = 2", "$ENDIF"});
  Paint();
  std::string ops = canvas.Ops();
  for (size_t at; (at = ops.find(folder.path())) != std::string::npos;) ops.replace(at, folder.path().size(), "<dir>");
  const std::string path = testing::SourceFile("tests/fixtures/formatted/whole_model.ops");
  if (std::getenv("OMBREL_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << ops;
  std::ifstream in(path, std::ios::binary);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(ops, golden.str());
  // The bookmark is placed at the first item, whose scroll position is 1.
  ASSERT_EQ(Bookmarks.size(), 1u);
  EXPECT_EQ(v.FmtLayoutList.at(0).Bookmark, &Bookmarks[0]);
  EXPECT_EQ(Bookmarks[0].Reserved, 1);
}

// ---- text with display markup ----

TEST_F(FormattedViewTest, NamesWithSubscriptsAndSeparators) {
  auto draw = [&](const std::string& s, int32_t kind = bkText) {
    canvas = testing::RecordingCanvas();
    v.MoveTOSK(100, 50);
    v.DrawUnderScoreString(s, 13, 0, kind, false, false, false);
  };
  Preferences.DisplaySubscripts = 0;
  draw("T_1");
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].Text, "T_1");

  Preferences.DisplaySubscripts = 1;
  draw("T_1");
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].X, 100);
  // One unit right of the T (7 wide) and a third of the 13-pixel line lower.
  EXPECT_EQ(canvas.texts[1].X, 108);
  EXPECT_EQ(canvas.texts[1].Y, 54);
  EXPECT_EQ(std::abs(canvas.texts[0].Font.Height) - std::abs(canvas.texts[1].Font.Height), 3);

  draw("T_1_2");
  EXPECT_EQ(canvas.Dump(), "50 100 T\n54 108 1\n54 115 " + std::string(1, ArgumentSeparator) + "\n54 122 2\n");

  draw("x_@");
  EXPECT_EQ(canvas.Dump(), "50 100 x\n");

  // A number with exponent: the x 2 points smaller and 1 lower, 10 at size,
  // the exponent 3 smaller and raised by 13 div 2 - 3 = 3 units.
  draw("1.5E-3", bkExponentNumber);
  EXPECT_EQ(canvas.Dump(), "50 100 1.5\n51 124 x\n50 134 10\n47 150 -3\n");
  EXPECT_EQ(std::abs(canvas.texts[1].Font.Height), std::abs(canvas.texts[0].Font.Height) - 2);
  draw("1.5E-3");
  EXPECT_EQ(canvas.Dump(), "50 100 1.5E-3\n");
}

TEST_F(FormattedViewTest, DotsOverTheText) {
  // BaseSize 13 at 96 pixels per inch: r = round(13 / 10) = 1, centred on
  // the middle of the 14 pixels drawn, at the top of the line.
  v.MoveTOSK(10, 20);
  v.DrawUnderScoreString("ab\\.", 13, 0, bkText, false, false, false);
  ASSERT_EQ(canvas.ellipses.size(), 1u);
  EXPECT_EQ(canvas.ellipses[0], (TRect{16, 19, 19, 22}));
  canvas = testing::RecordingCanvas();
  v.MoveTOSK(10, 20);
  v.DrawUnderScoreString("ab\\:", 13, 0, bkText, false, false, false);
  ASSERT_EQ(canvas.ellipses.size(), 2u);
  EXPECT_EQ(canvas.ellipses[0].Left, 14);
  EXPECT_EQ(canvas.ellipses[1].Left, 18);
  EXPECT_EQ(canvas.Dump(), "20 10 ab\n") << "the escape draws nothing";
}

TEST_F(FormattedViewTest, ReplaceInNameSkipsInsertedText) {
  EXPECT_EQ(ReplaceInName("a[1]b[2]", '[', "_["), "a_[1]b_[2]");
  EXPECT_EQ(ReplaceInName(std::string(40, 'x') + "[", '[', "_"), std::string(30, 'x'));
}


// ---- equations and headers ----

TEST_F(FormattedViewTest, BracketsAlternateSquareAndRoundByDepth) {
  // Three nested pairs: square outside, round inside, square again.
  BoxList l(new TFormatBox);
  l.first()->FontSize = -1;
  l.first()->Rect = {0, 0, 60, 30};
  const int32_t kinds[] = {bkLeftParen, bkLeftParen, bkLeftParen, bkRightParen, bkRightParen, bkRightParen};
  int32_t left = 0;
  for (int32_t kind : kinds) {
    auto* b = new TFormatBox;
    b->Kind = kind;
    b->Rect = {left, 0, left + 8, 30};
    b->Height = 30;
    left += 10;
    l.last()->Next = b;
  }
  int32_t depth = 0;
  v.DrawFormattedEqn(l.first(), 100, 0, depth, nullptr);
  EXPECT_EQ(depth, 0);
  size_t arcs = 0;
  for (const std::string& op : canvas.ops) arcs += op.rfind("arc", 0) == 0;
  EXPECT_EQ(arcs, 2u) << "the middle pair is round";
  EXPECT_EQ(canvas.lines.size(), 12u) << "two square pairs of three strokes each";
  // The outer "[": its top stroke 3 units long at 5 - 13 above the box top,
  // on the base region (3/4 of 13 lower).
  EXPECT_EQ(canvas.lines[0], (TRect{104, 4 - 13 + 5 + 9 - 4, 101, 4 - 13 + 5 + 9 - 4}));
}

TEST_F(FormattedViewTest, RoutineAndUnitHeaders) {
  Model({"FUNCTION f(a, b)", "f := a + b", "END", "PROCEDURE p(a : c, d)", "c := a", "d := 2*a", "END",
         "SUBPROGRAM s(u : w)", "w = u", "END", "x = f(1, 2)"});
  Paint();
  const auto* fn = canvas.Find("Function");
  const auto* proc = canvas.Find("Procedure");
  const auto* sub = canvas.Find("SUBPROGRAM");
  ASSERT_TRUE(fn && proc && sub);
  EXPECT_EQ(Row(fn->Y), "Functionf (a, b)");
  EXPECT_EQ(Row(proc->Y), "Procedurep (a : c, d)");
  EXPECT_EQ(Row(sub->Y), "SUBPROGRAMs (u : w)");
  // The name 10 units after the keyword, in bold.
  const auto* name = canvas.At(proc->Y)[1];
  EXPECT_EQ(name->X, proc->X + 9 * 7 + 10);
  EXPECT_EQ(name->Font.Weight, kBoldWeight);
  EXPECT_NE(canvas.Find("End"), nullptr);
  EXPECT_NE(canvas.Find("END"), nullptr);

  // A parameter whose entry is negative is left out with its separator.
  TFuncProcRec* p = nullptr;
  for (int32_t k = 1; k <= FuncProcCount; ++k)
    if (FuncProcAt(k) && FuncProcAt(k)->UpperName == "P") p = FuncProcAt(k);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->HeaderArgList->Words.size(), 3u);
  p->HeaderArgList->Words[2] = -1;
  Paint();
  EXPECT_EQ(Row(canvas.Find("Procedure")->Y), "Procedurep (a : c)");
}

TEST_F(FormattedViewTest, SelectedAndDraggedHeaders) {
  Model({"PROCEDURE p(a : c)", "c := a", "END", "CALL p(1 : y)"});
  TFuncProcRec* p = FuncProcAt(1);
  ASSERT_NE(p, nullptr);
  Paint();
  const TFmtLayoutRec header = v.FmtLayoutList.at(0);
  ASSERT_EQ(header.RoutineIndex, 1);
  EXPECT_TRUE(canvas.inverted.empty());
  const TPoint at{canvas.Find("Procedure")->X, canvas.Find("Procedure")->Y};

  p->LayoutFlags[0] = 1;
  Paint();
  ASSERT_EQ(canvas.inverted.size(), 1u);
  EXPECT_EQ(canvas.inverted[0], header.Bounds);
  EXPECT_TRUE(v.IsSelected());

  // Dragged 10 right and 20 down: drawn there, arguments included; the
  // record keeps the undragged rectangle and is hit at the new place.
  p->LayoutFlags[0] = 0;
  v.MoveItem(header, 10, 20);
  Paint();
  EXPECT_EQ(canvas.Find("Procedure")->X, at.X + 10);
  EXPECT_EQ(canvas.Find("Procedure")->Y, at.Y + 20);
  EXPECT_EQ(canvas.Find(" (")->Y, at.Y + 20);
  EXPECT_EQ(v.FmtLayoutList.at(0).Bounds, header.Bounds);
  EXPECT_EQ(v.HitRecord({header.Bounds.Right + 5, header.Bounds.Bottom + 15}), 0);
  EXPECT_NE(v.HitRecord({header.Bounds.Left + 1, header.Bounds.Top + 1}), 0);
}

// ---- layout ----

TEST_F(FormattedViewTest, EquationsOfOneLineStandSideBySide) {
  Model({"a = 1; b = 10/2", "c = 3"});
  Paint();
  ASSERT_GE(v.FmtLayoutList.size(), 3u);
  const TFmtLayoutRec& first = v.FmtLayoutList[0];
  const TFmtLayoutRec& second = v.FmtLayoutList[1];
  // The record is the drawn bounds inflated by 3: the second starts 10 units
  // right of the first's drawn right edge.
  EXPECT_EQ(canvas.Find("b")->X, first.Bounds.Right - 3 + 10);
  EXPECT_EQ(second.Bounds.Top, first.Bounds.Top);
  // The next line starts one line step (10) below the taller bottom.
  const TRect& next = v.FmtLayoutList[2].Bounds;
  EXPECT_EQ(next.Top + 2, second.Bounds.Bottom - 2 + 10);
}

TEST_F(FormattedViewTest, AScrolledRepaintFormatsOnlyTheBand) {
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) lines.push_back("x" + std::to_string(i) + " = " + std::to_string(i));
  Model(lines);
  Paint();
  EXPECT_EQ(v.FormattedCount, 200);
  const int32_t height = v.LaidOutHeight;
  const int32_t middle = height / 2;
  int32_t inBand = 0;
  for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next) {
    const auto in = [&](int32_t y) { return y >= middle - 64 && y <= middle + 400 + 64; };
    inBand += in(e->Side().Rectangle.Top) || in(e->Side().Rectangle.Bottom);
  }
  Paint(middle, 400);
  EXPECT_EQ(v.FormattedCount, inBand);
  EXPECT_LT(inBand, 60);
  EXPECT_EQ(v.LaidOutHeight, height) << "stepping over keeps every position";
  EXPECT_EQ(canvas.Find("x199"), nullptr);
}

TEST_F(FormattedViewTest, IncludesShowTheirLineOnly) {
  testing::TempFolder folder;
  const std::string inc = folder.path() + "/inc.txt";
  { std::ofstream(inc) << "w = 3\r\n"; }
  Model({"$INCLUDE " + inc, "x = w"});
  Paint();
  const auto* line = canvas.Find("$Include " + inc);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Color, MakeColor(0, 128, 0));
  EXPECT_EQ(canvas.Find("w")->Y, canvas.Find("x")->Y) << "w only on the right of x = w";
}

TEST_F(FormattedViewTest, AFormatterErrorEndsThePass) {
  Model({"x = 1", "y = 2", "z = 3"});
  MainEquation(1)->Code = {5};  // "+" with nothing to add
  TEquationRec* failed = nullptr;
  v.Links.formatError = [&](TEquationRec* eq) { failed = eq; };
  Paint();
  EXPECT_EQ(failed, MainEquation(1));
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(canvas.Find("z"), nullptr);
}

TEST_F(FormattedViewTest, CopyDrawsIncludesAndSelectedItemsOnly) {
  testing::TempFolder folder;
  const std::string inc = folder.path() + "/inc.txt";
  { std::ofstream(inc) << "w = 3\r\n"; }
  Model({"$INCLUDE " + inc, "a = 1", "b = 2", "c = 3", "$IF PARAMETRIC", "q = 2", "$ENDIF"});
  Paint();
  ASSERT_NE(canvas.Find("Uncompiled equations within $IF conditional statements"), nullptr);
  MainEquation(0)->Selected = 1;
  MainEquation(2)->Selected = 1;
  testing::RecordingCanvas measure, picture;
  int32_t width = 0, height = 0;
  v.CopytoClip(measure, [&](int32_t w, int32_t h) {
    width = w;
    height = h;
    return &picture;
  });
  canvas = picture;
  EXPECT_NE(canvas.Find("$Include " + inc), nullptr);
  EXPECT_NE(canvas.Find("a"), nullptr);
  EXPECT_NE(canvas.Find("c"), nullptr);
  EXPECT_EQ(canvas.Find("b"), nullptr);
  EXPECT_EQ(canvas.Find("q = 2"), nullptr);
  EXPECT_TRUE(canvas.inverted.empty());
  // Widest x + 20 by the bottom + 5: the include line is the widest text.
  EXPECT_EQ(width, 10 + 7 * static_cast<int32_t>(("$Include " + inc).size()) + 20);
  EXPECT_EQ(height, v.FmtLayoutList.back().Bounds.Bottom - 2 + 5);
  EXPECT_FALSE(MainEquation(0)->Selected || MainEquation(2)->Selected) << "the copy unselects";
}

// ---- selection ----

TEST_F(FormattedViewTest, SelectionOverTheRecords) {
  Model({"\"note\"", "a = 1", "b = 2"});
  Paint();
  ASSERT_EQ(v.FmtLayoutList.size(), 2u);
  EXPECT_FALSE(v.IsSelected());
  v.ToggleItem(v.FmtLayoutList[0]);
  EXPECT_TRUE(MainEquation(0)->Selected);
  v.ToggleItem(v.FmtLayoutList[0]);
  EXPECT_FALSE(v.IsSelected());
  // Select All takes what lies wholly in the band, the comment too.
  v.SelectAll(v.FmtLayoutList[0].Bounds.Top - 30, v.FmtLayoutList[0].Bounds.Bottom);
  EXPECT_TRUE(MainEquation(0)->Selected);
  EXPECT_FALSE(MainEquation(1)->Selected);
  EXPECT_TRUE(CommentRecords.at(0).Selected);
  v.UnselectAll();
  EXPECT_FALSE(v.IsSelected());
  const TRect& b = v.FmtLayoutList[1].Bounds;
  EXPECT_EQ(v.HitRecord({b.Left + 1, b.Top + 1}), 1);
  EXPECT_EQ(v.HitRecord({b.Right + 50, b.Top + 1}), -1);
  EXPECT_EQ(v.HitComment({12, canvas.Find("n")->Y + 2}), 0);
  EXPECT_EQ(v.ScrollForCaret(static_cast<int32_t>(editor_.Text().find("b"))), MainEquation(0)->Side().Rectangle.Top);
}

// ---- comments ----

TEST_F(FormattedViewTest, CommentsTakeTheirPlaces) {
  Model({"{braced} \"own\"", "x = 1 \"after\"", "\"cc\" y = 2"});
  Paint();
  EXPECT_EQ(canvas.Find("b"), nullptr) << "braced comments are never shown";
  const auto& own = Text("o");
  EXPECT_EQ(own.X, 10);
  EXPECT_EQ(Text("x").Y, own.Y + 2 * 10) << "two line steps after a comment on its own line";
  const auto& after = Text("a");
  EXPECT_GT(after.X, Text("1").X);
  EXPECT_LT(after.Y, Text("x").Y + 13);
  // "cc" is 14 wide: the equation starts its width + 15 units right.
  EXPECT_EQ(Text("y").X, 10 + 14 + 15);
}

TEST_F(FormattedViewTest, CommentMarkup) {
  Model({"\"Area [m2]\"", "\"T_dot x[i] cost [a]\"", "\"!bang\"", "z = 1"});
  Paint();
  // "[" after a blank is drawn; the 2 of the units raised by round(13 / 5).
  const auto& m = Text("m");
  EXPECT_EQ(Text("2").Y, m.Y - 3);
  EXPECT_NE(canvas.Find("["), nullptr);
  EXPECT_NE(canvas.Find("]"), nullptr);
  // T_dot: a dot over the T, no letters of the accent.
  EXPECT_EQ(canvas.ellipses.size(), 1u);
  EXPECT_EQ(canvas.Find("d"), nullptr);
  // x[i]: i lowered by round(5 x 13 / 12) and one unit right.
  const auto& x = Text("x");
  EXPECT_EQ(Text("i").Y, x.Y + 5);
  EXPECT_EQ(Text("i").X, x.X + 7 + 1);
  // The "!" goes and the type-2 colour is used.
  const auto& bang = Text("b");
  EXPECT_EQ(canvas.Find("!"), nullptr);
  EXPECT_EQ(bang.Color, PlotColor(Preferences.CommentColor[1]));

  ShowUnitsOfVariables = true;
  Model({"\"[m2] area\"", "z = 1"});
  Paint();
  EXPECT_EQ(canvas.Find("m"), nullptr);
  EXPECT_NE(canvas.Find("r"), nullptr);
}

TEST_F(FormattedViewTest, LongCommentsWrapAtTheMargin) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  Model({"\"" + words + "\"", "z = 1"});
  Paint();
  std::set<int32_t> rows;
  for (const auto& t : canvas.texts) {
    if (t.Text == "z") break;
    if (rows.insert(t.Y).second) { EXPECT_NE(t.Text, " ") << "a blank at a break is not drawn"; }
    EXPECT_LE(t.X, 600 - 40) << t.Text;
  }
  EXPECT_GE(rows.size(), 2u);
}

// ---- on paper ----

class FormattedPrintTest : public FormattedViewTest {
 protected:
  void SetUp() override {
    FormattedViewTest::SetUp();
    device.fontHeight = 13;
    SetPrintDevice(&device);
    ResetPrintState();
  }
  void TearDown() override {
    SetPrintDevice(nullptr);
    FormattedViewTest::TearDown();
  }
  void PrintModel() {
    Printing = true;
    ASSERT_TRUE(BeginPrintJob("m", 1));
    v.Print();
    EndPrintJob(false);
    Printing = false;
  }
  testing::FakePrintDevice device;
};

TEST(FormattedPreviewFonts, TheSymbolFaceIsTallerOnThePreviewPage) {
  // The recording canvas measures 13 pixels; 13 x 1.07 = 13.91 rounds to 14.
  struct TCase {
    bool printing, previewing;
    int32_t style, height;
  } cases[] = {
      {true, true, 5, 14}, {true, true, 0, 13}, {true, false, 5, 13}, {false, true, 5, 13},
  };
  const bool saved = PrintPreviewing;
  for (const TCase& c : cases) {
    testing::RecordingCanvas canvas;
    TFormatFonts fonts;
    fonts.Canvas = &canvas;
    fonts.Printing = c.printing;
    PrintPreviewing = c.previewing;
    fonts.TextSizeStyle(13, c.style);
    EXPECT_EQ(fonts.GetFontHeight("Hg"), c.height) << c.printing << c.previewing << c.style;
  }
  PrintPreviewing = saved;
}

TEST_F(FormattedPrintTest, WideEquationsContinueAtFourThirdsOfTheMargin) {
  std::string line = "y = a0";
  for (int i = 1; i < 80; ++i) line += " + a" + std::to_string(i);
  Model({line});
  PrintModel();
  ASSERT_FALSE(device.pages.empty());
  const auto& texts = device.pages[0]->texts;
  const auto* y = device.pages[0]->Find("y");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->X, PrintLeftMargin);
  std::set<int32_t> rows;
  for (const auto& t : texts)
    if (t.Y >= y->Y) {
      EXPECT_LE(t.X + 7 * static_cast<int32_t>(t.Text.size()), PrintPageWidth - PrintRightMargin / 2) << t.Text;
      if (rows.insert(t.Y).second && t.Y > y->Y) { EXPECT_EQ(t.X, PrintLeftMargin * 4 / 3) << t.Text; }
    }
  EXPECT_GE(rows.size(), 2u);
  EXPECT_TRUE(device.pages[0]->inverted.empty());
}

TEST_F(FormattedPrintTest, BlocksThatReachTheFootStartTheNextPage) {
  std::vector<std::string> lines;
  for (int i = 0; i < 150; ++i) lines.push_back("x" + std::to_string(i) + " = " + std::to_string(i));
  Model(lines);
  MainEquation(0)->Selected = 1;
  PrintModel();
  ASSERT_GE(device.pages.size(), 2u);
  // No equation ends past the page height less 1.5 line steps; the next page
  // goes on below its header with the next equation.
  const int32_t step = v.Fonts().LineStep;
  int32_t lastOnFirst = -1;
  for (const auto& t : device.pages[0]->texts)
    if (t.Text[0] == 'x') {
      EXPECT_LT(t.Y + 13, PrintPageHeight - step * 3 / 2) << t.Text;
      lastOnFirst = std::atoi(t.Text.c_str() + 1);
    }
  const auto* next = device.pages[1]->Find("x" + std::to_string(lastOnFirst + 1));
  ASSERT_NE(next, nullptr);
  EXPECT_GT(next->Y, device.pages[1]->texts.front().Y) << "below the page header";
  EXPECT_TRUE(device.pages[0]->inverted.empty()) << "selection is never printed";
}

TEST_F(FormattedPrintTest, LongArgumentListsContinueAfterTheKeyword) {
  std::string args = "a0";
  for (int i = 1; i < 40; ++i) args += ", a" + std::to_string(i);
  Model({"PROCEDURE p(" + args + " : r)", "r := a0", "END", "CALL p(" + std::string("1") + [] {
           std::string more;
           for (int i = 1; i < 40; ++i) more += ", 1";
           return more;
         }() + " : y)"});
  PrintModel();
  const auto& page = *device.pages.at(0);
  const auto* keyword = page.Find("Procedure");
  ASSERT_NE(keyword, nullptr);
  std::set<int32_t> rows;
  for (const auto& t : page.texts)
    if (t.Y > keyword->Y && t.Text.rfind("a", 0) == 0 && rows.insert(t.Y).second) {
      EXPECT_EQ(t.X, keyword->X + 7 * 12) << t.Text;
      break;
    }
  EXPECT_FALSE(rows.empty());
}

}  // namespace
}  // namespace ombrel
