// The Format Table Column dialog: example, statistics, the style controls by
// table kind, the lookup header's length check and the target column.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "core/ErrorState.h"
#include "platform/PlatformServices.h"
#include "tables/FormatTableDialog.h"
#include "tables/TableUndo.h"

namespace ombrel {
namespace {

using testing::TablesTest;

class FormatTableDialogTest : public TablesTest {
 protected:
  static TFormatTableDlg Dialog(int32_t kind, int32_t column, TColumnFormat format) {
    TFormatTableDlg d;
    d.Fields.TableKind = kind;
    d.Fields.ColumnNo = column;
    d.Fields.SelRect = {column, 1, column, 5};
    d.Fields.ColumnFormat = format;
    TTableWindow* w = TableWindow(kind);
    d.Fields.ExampleValue = w ? w->Columns()[static_cast<size_t>(column - 1)]->Cell(1) : UnsetValue;
    d.FormActivate();
    return d;
  }
};

TEST_F(FormatTableDialogTest, ExampleAndStatistics) {
  TTableWindow& w = NewLookupTable("L", 4, 3);
  w.SetmyCell(0, 0, 2.0L, 2, 1, 1);
  w.SetmyCell(0, 0, 4.0L, 3, 1, 1);
  w.SetmyCell(0, 0, 9.0L, 4, 1, 1);
  w.SetmyCell(0, 0, 5.0L, 1, 2, 1);
  TFormatTableDlg d = Dialog(tkLookup, 1, {fkFixed, 2});
  EXPECT_EQ(d.FormatCaption, "Format: 987.65");  // the first run is empty
  EXPECT_EQ(d.Caption, "Format Lookup Table Column 1");
  // 2, 4, 9: sum 15, mean 5, sample deviation sqrt((9 + 1 + 16) / 2) = 3.605551.
  EXPECT_EQ(d.SumEdit, "15.00");
  EXPECT_EQ(d.AvgEdit, "5.00");
  EXPECT_EQ(d.StdDevEdit, "3.61");
  d.SetDigits(4);
  EXPECT_EQ(d.StdDevEdit, "3.6056");

  TFormatTableDlg one = Dialog(tkLookup, 2, {fkFixed, 1});
  EXPECT_EQ(one.FormatCaption, "Format: 5.0");
  EXPECT_EQ(one.SumEdit, "5.0");
  EXPECT_EQ(one.AvgEdit, "5.0");
  EXPECT_EQ(one.StdDevEdit, "");
  TFormatTableDlg none = Dialog(tkLookup, 3, {fkFixed, 1});
  EXPECT_EQ(none.SumEdit + none.AvgEdit + none.StdDevEdit, "");
}

TEST_F(FormatTableDialogTest, StyleControlsFollowTheKind) {
  NewParametricTable({"x"}, 3);
  TFormatTableDlg p = Dialog(tkParametric, 1, {fkExponential, 3});
  EXPECT_FALSE(p.StringItemEnabled);
  EXPECT_FALSE(p.TitleEnabled);
  EXPECT_FALSE(p.HiddenItemOffered);
  EXPECT_TRUE(p.DigitsEnabled);
  p.SetStyle(fkString);
  EXPECT_FALSE(p.StyleBoxEnabled);
  EXPECT_FALSE(p.DigitsEnabled);
  p.SetStyle(fkAutomatic);
  EXPECT_EQ(p.StyleCaption, "Auto format");
  EXPECT_FALSE(p.DigitsEnabled);

  TFormatTableDlg a = Dialog(tkArrays, 1, {fkAutomatic, 3});
  EXPECT_TRUE(a.HiddenItemOffered);
  EXPECT_FALSE(a.DeleteVisible);
  a.SetStyle(kHiddenStyle);
  EXPECT_EQ(a.FormatCaption, "Delete Column");
  EXPECT_TRUE(a.MemoVisible);
  EXPECT_FALSE(a.PositionVisible || a.StatisticsVisible || a.ColorWidthDigitsVisible);
  a.SetStyle(fkFixed);
  EXPECT_TRUE(a.PositionVisible && a.StatisticsVisible && a.ColorWidthDigitsVisible);
  EXPECT_FALSE(a.MemoVisible);

  // Several columns: only the Format group.
  TFormatTableDlg several;
  several.Fields.TableKind = tkLookup;
  several.Fields.SelRect = {2, 1, 4, 5};
  several.FormActivate();
  EXPECT_EQ(several.Caption, "Format Columns 2 to 4");
  EXPECT_FALSE(several.HeaderGroupVisible || several.PositionVisible || several.StatisticsVisible ||
               several.DeleteVisible);
}

TEST_F(FormatTableDialogTest, LookupHeaderLengthAndTargetColumn) {
  NewLookupTable("L", 3, 4);
  TFormatTableDlg d = Dialog(tkLookup, 2, {fkAutomatic, 3});
  d.TitleEdit = std::string(20, 'n');
  d.UnitsEdit = std::string(9, 'u');
  EXPECT_EQ(d.OKBtnClick(), 1);
  platform().answers.push_back(mrYes);
  d.UnitsEdit = std::string(10, 'u');
  EXPECT_EQ(d.OKBtnClick(), 0);
  EXPECT_EQ(GetMessageText(578),
            "The combined length of the column name and units must be less than 30 characters.  Modify?");
  platform().answers.push_back(mrNo);
  EXPECT_EQ(d.OKBtnClick(), 1);

  for (const auto& [typed, target] : {std::pair{"0", 1}, std::pair{"999", 4}, std::pair{"3", 3}}) {
    d.ColEditChange(typed);
    EXPECT_EQ(d.TargetColumn, target) << typed;
  }
  d.SpinColUpClick();
  EXPECT_EQ(d.TargetColumn, 4);
  d.ColEditChange("1");
  d.SpinColDownClick();
  EXPECT_EQ(d.TargetColumn, 1);
  d.SpinColUpClick();
  d.OKBtnClick();
  EXPECT_EQ(d.Fields.ColumnNo, 2);
  EXPECT_EQ(d.DeleteBtnClick(), kFormatDeleteColumn);
  EXPECT_TRUE(HasUndo(*TableWindow(tkLookup)));
}

}  // namespace
}  // namespace ombrel
