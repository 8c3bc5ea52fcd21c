// Formatted-text boxes: references replaced by values, the template kept
// apart from the shown text, and the formatting commands of their menu.
#include <gtest/gtest.h>

#include "core/BinaryIO.h"
#include "core/ColorTable.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramUndo.h"
#include "diagram/DiagramFixture.h"
#include "files/DiagramSections.h"

namespace ombrel::testing {
namespace {

// Sizes count half points, so Arial(24) is 12 points high, or 240 twips.
TRichCharFormat Arial(int32_t halfPoints) {
  TRichCharFormat f;
  f.Face = "Arial";
  f.SizeHalfPoints = halfPoints;
  return f;
}

// Gives each test three variables with fixed display formats, and helpers that make text boxes in
// the global Diagram. A box holds its text twice: RichText keeps the RTF template with the
// references, and the edit control keeps the lines now shown.
class DiagramRichTextTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    x = AddVar("x", 2.5L, -1e300L, 1e300L, "m");
    // Two decimals turn the value 2.5 into "2.50", the text the tests look for.
    main().Var(x).DisplayFormat = {fkFixed, 2};
    dt = AddVar("DELTA_T", 4, -1e300L, 1e300L, "K");
    main().Var(dt).DisplayFormat = {fkFixed, 1};
    t1 = AddVar("T_1", 300, -1e300L, 1e300L, "K");
    main().Var(t1).DisplayFormat = {fkFixed, 0};
  }
  // Stores the document as RTF bytes, as a box read from a file would have it, and leaves the
  // making of the edit control to RichEditOf. The result refers to an element of
  // Diagram.DrawObjects, so tests that add more boxes or replace the list reach their objects by
  // index afterwards.
  TDiagramObject& Box(const TRichDocument& doc) {
    TDiagramObject o;
    o.Rec.Kind = okTextBox;
    o.Rec.Bounds = {10, 10, 300, 100};
    const std::string rtf = WriteRtf(doc);
    o.RichText.assign(rtf.begin(), rtf.end());
    Diagram.DrawObjects.push_back(std::move(o));
    return Diagram.DrawObjects.back();
  }
  TDiagramObject& Box(const std::string& text) { return Box(RichDocumentFromText(text, format)); }
  // Reads the lines of the edit control, which hold references or values depending on the mode.
  std::string Shown(TDiagramObject& box) { return RichEditOf(box)->Lines.PlainText(); }
  // Parses the stored RTF bytes and does not look at the edit control, so text that was typed but
  // not yet copied back is missing here.
  std::string Template(const TDiagramObject& box) {
    const TRtfReadResult r = ReadRtf(std::string(box.RichText.begin(), box.RichText.end()));
    return r.Document.PlainText();
  }
  TRichCharFormat format = Arial(24);
  int32_t x = 0, dt = 0, t1 = 0;
};

TEST_F(DiagramRichTextTest, ReferencesShowTheirStyles) {
  struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"a #1x b", "a 2.50 b"},
      {"#2x", "2.50 [m]"},
      {"#4x", "[m]"},
      {"#5x", "x"},
      {"end at #1x.", "end at 2.50."},
      {"#1x and #1nosuch", "2.50 and 1nosuch"},
      {"#3T_1", "T1=300 [K]"},
      {"#1 x", "2.50"},
  };
  // The digit after "#" picks the style: 1 the value, 2 value and units, 3 name, value and units,
  // 4 units, 5 the name. A name ends at the full stop, and a blank may stand between digit and
  // name. An unknown name loses its "#" here because another reference in the same box was
  // replaced.
  for (const auto& c : cases) {
    TDiagramObject& box = Box(c.text);
    EXPECT_TRUE(ProcessLines(box)) << c.text;
    EXPECT_EQ(Shown(box), c.shown) << c.text;
    EXPECT_TRUE(RichEditOf(box)->HasReferences);
  }
}

TEST_F(DiagramRichTextTest, DeltaReferenceShowsGreekDeltaLoweredNameAndUnits) {
  TDiagramObject& box = Box("#3DELTA_T");
  ASSERT_TRUE(ProcessLines(box));
  const TRichDocument& lines = RichEditOf(box)->Lines;
  // The "D" is set in the Symbol font, where that letter draws as a capital delta; the "T" after
  // the underscore becomes a subscript.
  EXPECT_EQ(lines.PlainText(), "DT=4.0 [K]");
  EXPECT_EQ(lines.FormatAt(0).Face, "Symbol");
  EXPECT_EQ(lines.FormatAt(0).OffsetTwips, 0);
  const TRichCharFormat t = lines.FormatAt(1);
  EXPECT_EQ(t.Face, "Arial");
  // 12 points: two thirds of 240 twips, lowered by a third.
  EXPECT_EQ(t.SizeHalfPoints, 16);
  EXPECT_EQ(t.OffsetTwips, -80);
  // The equals sign is back on the base line at full size, so the lowering ends with the name.
  EXPECT_EQ(lines.FormatAt(2).OffsetTwips, 0);
  EXPECT_EQ(lines.FormatAt(2).SizeHalfPoints, 24);
}

TEST_F(DiagramRichTextTest, NoReplacementLeavesTheTextExactlyAsItWas) {
  // Three near misses: a name that no variable has, a "#" without a digit, and a "#" alone. With
  // nothing replaced, even their "#" signs must stay, unlike in a box where one reference
  // succeeds.
  TDiagramObject& box = Box("a #1nosuch and #x # here");
  const TRichDocument before = RichEditOf(box)->Lines;
  EXPECT_FALSE(ProcessLines(box));
  EXPECT_EQ(RichEditOf(box)->Lines, before);
}

TEST_F(DiagramRichTextTest, ReferenceFoundAcrossAFormatChange) {
  // Counted from 0, "#" is at 2, "1" at 3 and "x" at 4, so the two format changes split the
  // reference into three runs.
  TRichDocument doc = RichDocumentFromText("v #1x end", format);
  doc.ChangeFormat(2, 1, [](TRichCharFormat& f) { f.Bold = true; });  // the "#" alone
  doc.ChangeFormat(4, 1, [](TRichCharFormat& f) { f.Italic = true; });  // inside the name's run boundary
  TDiagramObject& box = Box(doc);
  ASSERT_TRUE(ProcessLines(box));
  EXPECT_EQ(Shown(box), "v 2.50 end");
  // The value takes the attributes after the "#".
  EXPECT_FALSE(RichEditOf(box)->Lines.FormatAt(2).Bold);
}

TEST_F(DiagramRichTextTest, ModesSwitchBetweenTemplateAndValues) {
  TDiagramObject& box = Box("P = #2x");
  // Edit mode shows the references; the box draws them as they stand.
  RecordingCanvas canvas;
  DrawRichTextBox(box, canvas, {10, 10, 300, 100}, false, 1.0);
  EXPECT_EQ(Shown(box), "P = #2x");
  CopyfromLinesAll(0);  // to run mode
  // Drawing with the run flag set replaces the references itself; this test never calls
  // ProcessLines.
  DrawRichTextBox(box, canvas, {10, 10, 300, 100}, true, 1.0);
  EXPECT_EQ(Shown(box), "P = 2.50 [m]");
  // A value change shows at the next refresh.
  main().Var(x).Value = 7;
  EXPECT_EQ(RefreshRichBoxes(), 1);
  EXPECT_EQ(Shown(box), "P = 7.00 [m]");
  // The values are dropped and the lines come from the template again, which still holds "#2x".
  CopytoLinesAll(0);  // back to edit mode
  EXPECT_EQ(Shown(box), "P = #2x");
}

TEST_F(DiagramRichTextTest, SaveWhileValuesShowStoresTheReferences) {
  TDiagramObject& box = Box("P = #2x");
  CopyfromLinesAll(0);
  ASSERT_TRUE(ProcessLines(box));
  // The writer takes the template, not the values shown.
  TBinaryWriter out(true);
  WriteDiagramSections(out, nullptr);
  // Clears the Diagram so that the box compared below can come from the written bytes alone. The
  // reference named box must not be used after this.
  ResetDiagramState();
  TBinaryReader in(true);
  in.Assign(out.Bytes());
  TReadContext rc{in, 6.9271, true, false, "m.kuv"};
  ASSERT_TRUE(ReadDiagramSection(rc) && ReadDiagramWindowsSection(rc));
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Template(Diagram.DrawObjects[0]), "P = #2x");
}

TEST_F(DiagramRichTextTest, EditsInEditModeReachTheTemplateBeforeASave) {
  TDiagramObject& box = Box("old");
  TmyRichEdit* e = RichEditOf(box);
  // Position 3 is the end of "old", so the text is appended.
  e->SelStart = 3;
  e->InsertText(" #1x");
  // Typing changes the edit control alone; this call carries the new lines into the RTF template
  // that Template reads.
  RichBoxesToTemplates();
  EXPECT_EQ(Template(box), "old #1x");
}

TEST_F(DiagramRichTextTest, BoxAsModelFilesStoreItShowsItsTextAndValues) {
  // A box's stream as a stored model holds it: font and colour tables, \plain, \par.
  const std::string stored =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
      "Symbol;}}\r\n{\\colortbl ;\\red0\\green0\\blue255;}\r\n\\viewkind4\\uc1\\pard\\cf1\\f0\\fs20 Length "
      "\\b #\\b0 1x\\cf0  here\\par\r\n}\r\n";
  // The object is built here and not by Box, because Box would write RTF of its own in place of
  // the stored stream.
  TDiagramObject o;
  o.Rec.Kind = okTextBox;
  o.RichText.assign(stored.begin(), stored.end());
  Diagram.DrawObjects.push_back(o);
  TDiagramObject& box = Diagram.DrawObjects.back();
  // The blank after a control word belongs to that word, so of the two blanks after \cf0 one is
  // kept, and the closing \par adds nothing to the text.
  EXPECT_EQ(Shown(box), "Length #1x here");
  CopyfromLinesAll(0);
  ASSERT_TRUE(ProcessLines(box));
  EXPECT_EQ(Shown(box), "Length 2.50 here");
  // "Length " has seven characters, so index 7 is the first digit of the value; \fs20 is 20 half
  // points.
  EXPECT_EQ(RichEditOf(box)->Lines.FormatAt(7).SizeHalfPoints, 20);
}

TEST_F(DiagramRichTextTest, SubscriptTwiceReturnsToTheFirstHeight) {
  for (int32_t halfPoints : {20, 24, 17}) {
    TDiagramObject& box = Box(RichDocumentFromText("abc", Arial(halfPoints)));
    TmyRichEdit* e = RichEditOf(box);
    e->SelStart = 1;
    e->SelLength = 1;
    e->SubSuper(-1);
    EXPECT_LT(e->SelectionFormat().OffsetTwips, 0);
    e->SubSuper(-1);
    const TRichCharFormat f = e->SelectionFormat();
    EXPECT_EQ(f.OffsetTwips, 0);
    // The offset has to return to exactly 0, while the size may differ by one half point, since
    // scaling a whole number down and up again can round.
    EXPECT_NEAR(f.SizeHalfPoints, halfPoints, 1) << halfPoints;
  }
}

TEST_F(DiagramRichTextTest, LargerOnEighteenPointsUnchecksTheSizeMenu) {
  TDiagramObject& box = Box(RichDocumentFromText("abc", Arial(36)));
  TmyRichEdit* e = RichEditOf(box);
  e->SelLength = 3;
  // 36 half points are 18 points, a size the menu lists.
  EXPECT_EQ(e->CheckedSize(), 18);
  e->StepSize(1);
  EXPECT_EQ(e->SelectionFormat().SizeHalfPoints, 38);
  // One step adds two half points; 19 points has no menu entry, which gives 0. The two steps down
  // then lead from 38 over 36 to 34.
  EXPECT_EQ(e->CheckedSize(), 0);
  e->StepSize(-1);
  e->StepSize(-1);
  EXPECT_EQ(e->SelectionFormat().SizeHalfPoints, 34);
}

TEST_F(DiagramRichTextTest, ColoursFacesAndStyles) {
  TDiagramObject& box = Box("abc");
  TmyRichEdit* e = RichEditOf(box);
  e->SelStart = 0;
  e->SelLength = 2;
  e->SetColor(13);
  EXPECT_EQ(e->SelectionFormat().Color, PlotColorRGB(13));
  // Index 2 lies just outside the selection of two characters and still has no colour of its own.
  EXPECT_FALSE(e->Lines.FormatAt(2).Color.has_value());
  e->SetColor(0);
  // Number 0 sets black explicitly; it does not take the colour away.
  EXPECT_EQ(e->SelectionFormat().Color, (TRGBColor{0, 0, 0}));
  e->SetFace("MS LineDraw");
  EXPECT_EQ(e->SelectionFormat().Face, "MS LineDraw");
  e->ToggleStyle(1);
  EXPECT_TRUE(e->SelectionFormat().Bold);
  e->ToggleStyle(1);
  EXPECT_FALSE(e->SelectionFormat().Bold);
  e->ToggleStyle(3);
  EXPECT_TRUE(e->SelectionFormat().Underline);
}

TEST_F(DiagramRichTextTest, InsertVariableWritesAReference) {
  TDiagramObject& box = Box("T: ");
  TmyRichEdit* e = RichEditOf(box);
  e->SelStart = 3;
  e->InsertReference(3, t1);
  // The reference is inserted with a blank behind it, so that text typed next does not run into
  // the variable's name.
  EXPECT_EQ(Shown(box), "T: #3T_1 ");
  e->InsertReference(0, t1);  // a refused type changes nothing
  EXPECT_EQ(Shown(box), "T: #3T_1 ");
}

TEST_F(DiagramRichTextTest, FullWidthBoxesFollowTheClientWidthOfTheirWindow) {
  TDiagramObject& wide = Box("wide");
  wide.Rec.FillWindow = 1;
  Box("narrow");
  TDiagramObject& other = Box("other window");
  other.Rec.FillWindow = 1;
  other.Rec.OwnerWindow = 1;
  EXPECT_TRUE(KeepFullWidthBoxes(0, 700));
  // The right edge ends 10 short of the client width: 700 - 10 = 690.
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Bounds.Right, 690);
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Bounds.Left, 10) << "only the right edge moves";
  EXPECT_EQ(Diagram.DrawObjects[1].Rec.Bounds.Right, 300);
  // This box fills its window too, but belongs to window 1, and the call was for window 0.
  EXPECT_EQ(Diagram.DrawObjects[2].Rec.Bounds.Right, 300);
  EXPECT_FALSE(KeepFullWidthBoxes(0, 700)) << "nothing to repaint the second time";
}

TEST_F(DiagramRichTextTest, UndoBringsBackTheTextTypedSinceTheBackup) {
  TDiagramObject& box = Box("old");
  TmyRichEdit* e = RichEditOf(box);
  e->SelStart = 3;
  e->InsertText(" #1x");  // typed, not yet in the template
  // Any non-null pointer serves as the window editor here; it lets the test see that the backup
  // copy does not take it over.
  e->Widget = std::make_shared<int>(0);
  MakeBackup();
  const TmyRichEdit* copy = static_cast<const TmyRichEdit*>(Diagram.BackupObjects[0].Control.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, e) << "the copy owns its state";
  EXPECT_FALSE(copy->Widget) << "no window editor is shared";
  e->SelStart = 0;
  // "old #1x" has seven characters, so the whole text is replaced after the backup was made.
  e->SelLength = 7;
  e->InsertText("new");
  ASSERT_TRUE(RestoreBackup());
  // Taken by index, since restoring may replace the objects and the earlier references with them.
  EXPECT_EQ(Shown(Diagram.DrawObjects[0]), "old #1x");
  RichBoxesToTemplates();
  EXPECT_EQ(Template(Diagram.DrawObjects[0]), "old #1x");
}

TEST(DiagramMarking, SpansAndAccents) {
  const TReferenceText m = MarkSubSuperscripts("v_DOT=x^2_a");
  // "_DOT" goes with a dot over the v; "^" opens a raised span to the end.
  EXPECT_EQ(m.Text, std::string("v=x\x01") + "2_a");
  ASSERT_EQ(m.Accents.size(), 1u);
  EXPECT_EQ(m.Accents[0].Kind, 1);
  ASSERT_EQ(m.Spans.size(), 1u);
  EXPECT_EQ(m.Spans[0].Kind, 2);
  // The raised span covers "2_a": the second underscore is inside the open span and stays as plain
  // text.
  EXPECT_EQ(m.Spans[0].Length, 3);
}

}  // namespace
}  // namespace ombrel::testing
