/*
 * Checks the report's fields, pieces of rich text that show a model variable and follow its
 * changes. InsertVariable writes a field as display text between a hidden opening tag, which holds
 * the type and the variable's number, and a hidden ##99, and adds a record to VarInfoList.
 * UpdateKUVInfo compares the records with CurrentProgramUnit and rewrites fields that differ,
 * while LoadReportRtf rebuilds the records from the tags in a stored report. CurrentProgramUnit,
 * ModelSaved and Preferences are shared state that the tests change directly. Further tests cover
 * the list of variables to insert and the mapping from check boxes to field types.
 */
#include "report/ReportFields.h"

#include <gtest/gtest.h>

#include "core/ModelFixture.h"
#include "core/ProgramState.h"

namespace ombrel {
namespace {

class ReportFieldsTest : public testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    edit.DefaultFormat.Face = "Arial";
    // 20 half-points are 10 points, the base for the subscript sizes and offsets tested below.
    edit.DefaultFormat.SizeHalfPoints = 20;
  }
  // Returns the variable's number, which is what a field's tag stores; the name is not in the tag.
  int32_t Variable(const std::string& name, Extended value, const std::string& units) {
    const int32_t n = Add(name);
    TVariableRec& v = CurrentProgramUnit->Var(n);
    v.Value = value;
    v.Units = units;
    v.DisplayFormat = {fkAutomatic, 3};
    return n;
  }
  // Passing false leaves hidden text out. Positions for FormatAt count hidden text too, so
  // FormatOf searches the full text instead.
  std::string Visible() const { return edit.Document.PlainText(false); }
  // Gives the format of the first character of the match, with nth counted from 0. The text must
  // occur often enough, since a failed search is not caught here.
  TRichCharFormat FormatOf(const std::string& what, size_t nth = 0) const {
    const std::string text = edit.Document.PlainText();
    size_t at = text.find(what);
    while (nth-- > 0) at = text.find(what, at + 1);
    return edit.Document.FormatAt(static_cast<int32_t>(at));
  }
  TReportEdit edit;
};

TEST_F(ReportFieldsTest, TypeThreeFieldHidesOnlyItsTagsAndLowersTheSubscript) {
  const int32_t n = Variable("T_1", 300, "K");
  edit.InsertVariable(3, n, true);
  const std::string tag = "##03_" + std::to_string(n) + "_";
  // The underscore of T_1 is not shown; it only lowers the 1. The two blanks after ##99 lie
  // outside the field.
  EXPECT_EQ(edit.Document.PlainText(), tag + "T1=300 [K]##99  ");
  EXPECT_EQ(Visible(), "T1=300 [K]  ");
  EXPECT_TRUE(FormatOf(tag).Hidden);
  EXPECT_TRUE(FormatOf("##99").Hidden);
  for (const char* part : {"##03", "T", "1=", "=300", "[K]", "##99"}) EXPECT_TRUE(FormatOf(part).Protected) << part;
  const TRichCharFormat one = FormatOf("1=");
  EXPECT_LT(one.OffsetTwips, 0);
  EXPECT_FALSE(one.Hidden);
  EXPECT_EQ(FormatOf("T").OffsetTwips, 0);
  const TRichCharFormat blanks = FormatOf("##99  ");
  // The last character is the second blank after the field. It must be neither hidden nor
  // protected, or text typed after the field could take over those properties.
  const TRichCharFormat after = edit.Document.FormatAt(edit.Document.Length() - 1);
  EXPECT_FALSE(after.Hidden || after.Protected);
  (void)blanks;
  ASSERT_EQ(edit.VarInfoList.size(), 1u);
  // The caret ends behind the blanks, so a second InsertVariable appends its field instead of
  // splitting the first.
  EXPECT_EQ(edit.SelStart, edit.Document.Length());
}

TEST_F(ReportFieldsTest, ActivationRewritesChangedFieldsOnly) {
  const int32_t t = Variable("T_1", 300, "K");
  edit.InsertVariable(3, t, true);
  edit.InsertVariable(4, t, true);
  // Set by hand so that the next check shows an update without changes leaving it alone.
  ModelSaved = true;
  EXPECT_FALSE(edit.UpdateKUVInfo());
  EXPECT_TRUE(ModelSaved);
  CurrentProgramUnit->Var(t).Value = 310;
  EXPECT_TRUE(edit.UpdateKUVInfo());
  // The two blanks after the first field and the one that begins the units field make the three
  // blanks before the second [K].
  EXPECT_EQ(Visible(), "T1=310 [K]   [K]  ");  // a units field begins with its blank
  EXPECT_FALSE(ModelSaved);
  // The units field was not touched: only the value changed.
  CurrentProgramUnit->Var(t).Units = "C";
  // A changed unit reaches both fields, since type 3 shows it as well as type 4.
  EXPECT_TRUE(edit.UpdateKUVInfo());
  EXPECT_EQ(Visible(), "T1=310 [C]   [C]  ");
}

// A rewrite updates its own record: the list does not grow and a second
// activation finds nothing to do.
TEST_F(ReportFieldsTest, TenActivationsAfterOneChangeLeaveOneRecord) {
  const int32_t t = Variable("X", 1, "");
  edit.InsertVariable(1, t, true);
  CurrentProgramUnit->Var(t).Value = 2;
  EXPECT_TRUE(edit.UpdateKUVInfo());
  // Set again because the rewrite above cleared it; if one of the ten calls rewrote the field, the
  // last check would fail.
  ModelSaved = true;
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(edit.UpdateKUVInfo()) << i;
  EXPECT_EQ(edit.VarInfoList.size(), 1u);
  EXPECT_TRUE(ModelSaved);
  EXPECT_EQ(Visible(), "2  ");
}

TEST_F(ReportFieldsTest, TwoFieldsOfOneVariableBothFollowIt) {
  const int32_t t = Variable("X", 1, "");
  edit.InsertVariable(1, t, true);
  edit.InsertVariable(1, t, true);
  CurrentProgramUnit->Var(t).Value = 5;
  edit.UpdateKUVInfo();
  EXPECT_EQ(Visible(), "5  5  ");
  // Records belong to fields, not variables, so one variable may have several.
  EXPECT_EQ(edit.VarInfoList.size(), 2u);
}

TEST_F(ReportFieldsTest, RebuildDropsRecordsOfVariablesThatAreGoneAndKeepsTheText) {
  const int32_t a = Variable("A", 1, "");
  const int32_t b = Variable("B", 2, "");
  edit.InsertVariable(5, a, true);
  edit.InsertVariable(5, b, true);
  // Taken while B still exists, so the stored text has a tag for both variables.
  const std::string rtf = edit.ReportRtf();
  // pop_back removes the variable added last, so B must be the second one created.
  CurrentProgramUnit->Variables.pop_back();  // B is no longer in the model
  TReportEdit read;
  ASSERT_TRUE(read.LoadReportRtf(rtf));
  ASSERT_EQ(read.VarInfoList.size(), 1u);
  EXPECT_EQ(read.VarInfoList[0].VariableNumber, a);
  EXPECT_EQ(read.Document.PlainText(false), "A  B  ");
  // B's field has no record any more, so the update passes over it and its text stays.
  EXPECT_FALSE(read.UpdateKUVInfo());
  EXPECT_EQ(read.Document.PlainText(false), "A  B  ");
}

TEST_F(ReportFieldsTest, DisplayTextsByType) {
  // With 1 the names are formatted: underscores become subscripts and Greek names become Symbol
  // letters.
  Preferences.DisplaySubscripts = 1;
  const int32_t v = Variable("V_DOT", 2.5, "m^3/s");
  const int32_t alpha = Variable("alpha_1", 0.5, "");
  const int32_t delta = Variable("DELTAP", 4, "kPa");
  struct Case {
    int32_t type, number;
    std::string shown;
  } cases[] = {
      {1, v, "2.5"},
      {2, v, "2.5 [m3/s]"},
      {3, v, "V=2.5 [m3/s]"},  // the _DOT suffix is dropped
      {4, v, " [m3/s]"},
      {5, v, "V"},
      {3, alpha, "a1=0.5"},    // a Symbol-font alpha
      {3, delta, "DP=4 [kPa]"},
  };
  for (const Case& c : cases) {
    TReportEdit e;
    e.DefaultFormat = edit.DefaultFormat;
    // With false as the last argument the two blanks after the field are left out, so the text is
    // the display text alone.
    e.InsertVariable(c.type, c.number, false);
    EXPECT_EQ(e.Document.PlainText(false), c.shown) << c.type << " " << c.number;
  }
  TReportEdit e;
  e.DefaultFormat = edit.DefaultFormat;
  e.InsertVariable(3, alpha, false);
  std::string text = e.Document.PlainText();
  // The tag consists of digits, # and _ only, so the first 'a' in the full text is the displayed
  // letter.
  EXPECT_EQ(e.Document.FormatAt(static_cast<int32_t>(text.find('a'))).Face, "Symbol");
  EXPECT_EQ(e.Document.FormatAt(static_cast<int32_t>(text.find("1="))).Face, "Arial");
  // Without formatted names a leading DELTA still becomes the Symbol capital.
  Preferences.DisplaySubscripts = 0;
  // The mixed case shows that the leading DELTA is recognised in other spellings than capitals.
  CurrentProgramUnit->Var(delta).Name = "DeltaP";
  TReportEdit plain;
  plain.InsertVariable(3, delta, false);
  EXPECT_EQ(plain.Document.PlainText(false), "DP=4 [kPa]");
  text = plain.Document.PlainText();
  EXPECT_EQ(plain.Document.FormatAt(static_cast<int32_t>(text.find("DP"))).Face, "Symbol");
  // This editor was given no default format, so the rest of the name keeps the empty face and only
  // the D changes font.
  EXPECT_EQ(plain.Document.FormatAt(static_cast<int32_t>(text.find("P="))).Face, "");
}

TEST_F(ReportFieldsTest, UnitsPartGivesTwoSuperscriptRuns) {
  std::vector<TSubSupRun> runs;
  const std::string s = FormatFieldText(" [m^2/s^2]", runs);
  // The ^ is replaced by the character \x01. The literal is split because "\x012" would be read as
  // one longer hex escape.
  EXPECT_EQ(s, std::string(" [m\x01") + "2/s\x01" + "2]");
  ASSERT_EQ(runs.size(), 2u);
  for (const TSubSupRun& r : runs) {
    // Kind 2 marks a superscript; the run's text includes the leading mark.
    EXPECT_EQ(r.Kind, 2);
    EXPECT_EQ(r.Text, "\x01" "2");
  }
  // Positions count from 1 and both ends belong to the run: in " [m^2/s^2]" the first mark is
  // character 4 and its 2 is character 5. The second run ends at 9, just before the bracket.
  EXPECT_EQ(runs[0].First, 4);
  EXPECT_EQ(runs[0].Last, 5);  // ended by "/"
  EXPECT_EQ(runs[1].Last, 9);  // ended by "]"
  // Beyond twenty runs the rest stays as written.
  std::string many;
  // Twenty-five possible runs, of which only the first kMaxSubSupRuns are recorded.
  for (int i = 0; i < 25; ++i) many += "a^2 ";
  FormatFieldText(many, runs);
  EXPECT_EQ(runs.size(), kMaxSubSupRuns);
}

TEST_F(ReportFieldsTest, SubscriptTwiceReturnsToTheFirstSize) {
  edit.Document = RichDocumentFromText("abc", edit.DefaultFormat);
  edit.SelStart = 1;
  edit.SelLength = 1;
  edit.doSubscript();
  // 10 points: two thirds is 6.5 points (133 twips), lowered by a third of 10 points.
  EXPECT_EQ(edit.Document.FormatAt(1).SizeHalfPoints, 13);
  // A third of 20 half-points is 6.67, to the nearest whole 7, and at 10 twips each that is 70.
  // The size is 13.33 half-points, cut to 13.
  EXPECT_EQ(edit.Document.FormatAt(1).OffsetTwips, -70);
  edit.doSubscript();
  // The size must return to exactly 20, although scaling 13 back by 3/2 gives 19.5.
  EXPECT_EQ(edit.Document.FormatAt(1).SizeHalfPoints, 20);
  EXPECT_EQ(edit.Document.FormatAt(1).OffsetTwips, 0);
  edit.doSuperscript();
  EXPECT_EQ(edit.Document.FormatAt(1).OffsetTwips, 70);
}

TEST_F(ReportFieldsTest, ExportKeepsDisplayTextAndTheUsersOwnMarks) {
  const int32_t t = Variable("T_1", 300, "K");
  // These ## and ~~ are the user's own characters and belong to no tag, so an export must leave
  // them in.
  edit.Document = RichDocumentFromText("a ## b_c ~~ ", edit.DefaultFormat);
  edit.Document.InsertText(edit.Document.Length(), "\nstruck", edit.DefaultFormat);
  edit.Document.ChangeFormat(edit.Document.Length() - 6, 6, [](TRichCharFormat& f) { f.Strike = true; });
  // The text before the line break is 12 characters long, so the field goes in just ahead of the
  // break.
  edit.SelStart = 12;
  edit.InsertVariable(3, t, true);
  const std::vector<uint8_t> text = edit.ExportBytes(false);
  // Plain text export turns each line break into CR LF and ends the last line with one too.
  EXPECT_EQ(std::string(text.begin(), text.end()), "a ## b_c ~~ T1=300 [K]  \r\nstruck\r\n");
  const std::vector<uint8_t> rtf = edit.ExportBytes(true);
  const std::string r(rtf.begin(), rtf.end());
  EXPECT_EQ(r.find("##0"), std::string::npos);
  EXPECT_EQ(r.find("##99"), std::string::npos);
  // Matches any control word that begins with v, so neither the switch for hidden text nor its \v0
  // may be written.
  EXPECT_EQ(r.find("\\v"), std::string::npos);
  EXPECT_EQ(r.find("\\protect"), std::string::npos);
  // The user's struck-out word stays struck out, not hidden.
  const TRtfReadResult back = ReadRtf(r);
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(back.Document.PlainText(false), "a ## b_c ~~ T1=300 [K]  \nstruck");
  // Only well-formed tags are removed: ##03_12_ and ##99 go, while ##z_ and ##0a_1_ stay because
  // they lack the digits a tag needs.
  EXPECT_EQ(RemoveFieldTags("x##03_12_y##99 ##z_ ##0a_1_"), "xy ##z_ ##0a_1_");
}

TEST_F(ReportFieldsTest, ShowingHiddenTextTwiceReturnsToHidden) {
  const int32_t t = Variable("X", 1, "");
  edit.InsertVariable(1, t, false);
  const TRichDocument before = edit.Document;
  edit.ShowHideHidden();
  EXPECT_TRUE(edit.ShowingHidden);
  edit.ShowHideHidden();
  EXPECT_FALSE(edit.ShowingHidden);
  // The whole document is compared, so formats must come back as well as text.
  EXPECT_EQ(edit.Document, before);
}

TEST_F(ReportFieldsTest, FieldDescriptionOfTheCaret) {
  const int32_t t = Variable("T_1", 300, "K");
  edit.Document = RichDocumentFromText("xx", edit.DefaultFormat);
  edit.SelStart = 2;
  edit.InsertVariable(3, t, true);
  edit.UpdateKUVInfo();
  // The field starts at position 2 and its opening tag ##03_1_ fills 2 to 8, so 5 lies inside the
  // hidden tag. The description uses the name as the model has it, T_1 and not T1.
  EXPECT_EQ(edit.FieldDescription(5), " T_1 = 300 [K]");
  EXPECT_EQ(edit.FieldDescription(0), "");
}

TEST_F(ReportFieldsTest, StoredTextSavesReopensAndSavesAlike) {
  const int32_t t = Variable("T_1", 300, "K");
  edit.InsertVariable(3, t, true);
  edit.Document.InsertText(edit.Document.Length(), "after\nsecond line", edit.DefaultFormat);
  const std::string first = edit.ReportRtf();
  TReportEdit reopened;
  ASSERT_TRUE(reopened.LoadReportRtf(first));
  // Equal bytes show that tags, hidden and protected formats and line breaks lose nothing on the
  // way through RTF.
  EXPECT_EQ(reopened.ReportRtf(), first);
  EXPECT_EQ(reopened.VarInfoList.size(), 1u);
  TReportEdit broken;
  // Five hundred groups that are never closed must make the read fail and leave the document
  // empty.
  EXPECT_FALSE(broken.LoadReportRtf("{\\rtf1" + std::string(500, '{')));
  EXPECT_TRUE(broken.Document.Empty());
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// The list gives names in capitals and in sorted order; the flag leaves out array elements such as
// X[1].
class InsertVariableListTest : public testing::ModelTest {};

TEST_F(InsertVariableListTest, ListsMainsVariablesByNameWithoutInternalOnes) {
  // A1! is a curve fit's working coefficient, no variable of the model.
  for (const char* name : {"x[2]", "@tmp", "Beta", "A1!", "alpha", "x[1]"}) Add(name);
  std::vector<std::string> shown;
  for (const TVarListEntry& e : InsertVariableList(false)) shown.push_back(e.Name);
  EXPECT_EQ(shown, (std::vector<std::string>{"ALPHA", "BETA", "X[1]", "X[2]"}));
  shown.clear();
  for (const TVarListEntry& e : InsertVariableList(true)) shown.push_back(e.Name);
  EXPECT_EQ(shown, (std::vector<std::string>{"ALPHA", "BETA"}));
  // The number is the variable's place in the model, not in the list: alpha was added fifth,
  // though it is listed first.
  EXPECT_EQ(InsertVariableList(true)[0].Number, 5);
}

// The eight rows are all combinations of the three check boxes; 0 means that the choice is
// refused.
TEST(InsertionTypeTest, TheFiveTypesAndTheRefusedChoices) {
  struct Case {
    bool name, value, units;
    int32_t type;
  } cases[] = {{false, true, false, 1}, {false, true, true, 2}, {true, true, true, 3}, {false, false, true, 4},
               {true, false, false, 5}, {true, true, false, 0}, {true, false, true, 0}, {false, false, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(InsertionTypeOf(c.name, c.value, c.units), c.type) << c.name << c.value << c.units;
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

class StoredReportTest : public testing::ModelTest {};

// A report as stored model files hold it: the rich-edit control's dialect,
// two valid fields, one of a variable the model no longer has and one
// damaged tag; the rebuild keeps a record per valid tag.
TEST_F(StoredReportTest, RebuildFromTheStoredDialect) {
  // Q gets number 1 and T_1 number 2, which are the numbers in the first two tags below; no
  // variable has number 9.
  for (const char* name : {"Q", "T_1"}) Add(name);
  // One blank after a control word only ends it, so the three after \v0 show as two. \v and \v0
  // switch hidden text on and off, and \dn6 with \fs13 lowers the 1 by 3 points at 6.5 points.
  const std::string stored =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green255\\blue0;}\r\n"
      "\\pard\\f0\\fs20 Heat \\protect\\v ##01_1_\\v0 5\\v ##99\\protect0\\v0   and "
      "\\protect\\v ##03_2_\\v0 T\\dn6\\fs13 1\\up0\\fs20 =300 [K]\\v ##99\\protect0\\v0   gone "
      "\\protect\\v ##05_9_\\v0 Z\\v ##99\\protect0\\v0   bad \\v ##0x_1_\\v0 \\highlight1 end\\par\r\n}";
  TReportEdit edit;
  ASSERT_TRUE(edit.LoadReportRtf(stored));
  // The Z of the unknown variable stays as text, the damaged tag remains hidden, and the final
  // \par adds no line break.
  EXPECT_EQ(edit.Document.PlainText(false), "Heat 5  and T1=300 [K]  gone Z  bad end");
  ASSERT_EQ(edit.VarInfoList.size(), 2u);
  EXPECT_EQ(edit.VarInfoList[0].VariableNumber, 1);
  EXPECT_EQ(edit.VarInfoList[1].VariableNumber, 2);
  // The name is looked up in the model by number, since the tag does not hold it.
  EXPECT_EQ(edit.VarInfoList[1].Name, "T_1");
  // Saved in our dialect, reopened and saved again: the same bytes.
  const std::string saved = edit.ReportRtf();
  TReportEdit reopened;
  ASSERT_TRUE(reopened.LoadReportRtf(saved));
  EXPECT_EQ(reopened.ReportRtf(), saved);
  EXPECT_EQ(reopened.Document.PlainText(), edit.Document.PlainText());
}

}  // namespace
}  // namespace ombrel
