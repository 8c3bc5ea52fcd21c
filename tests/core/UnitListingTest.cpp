// What the Unit Conversion Information dialog lists and shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "UnitsTableFixture.h"
#include "core/ErrorState.h"
#include "core/UnitListing.h"

namespace ombrel {
namespace {

class UnitListingTest : public testing::UnitsTableTest {
 protected:
  void SetUp() override {
    UnitsTableTest::SetUp();
    SelectedDimensionIndex = 0;
    LoadShippedTable();
  }
  void TearDown() override {
    SelectedDimensionIndex = 0;
    UnitsTableTest::TearDown();
  }
  static std::vector<std::string> Texts(const std::vector<TUnitListItem>& items) {
    std::vector<std::string> t;
    for (const TUnitListItem& i : items) t.push_back(i.text);
    return t;
  }
  static int32_t IndexOf(const std::vector<std::string>& list, const std::string& text) {
    auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
  }
};

TEST_F(UnitListingTest, ListsEachDimensionOnceInFileOrder) {
  std::vector<std::string> d = FillDimensionList();
  ASSERT_EQ(d.size(), 26u);
  EXPECT_EQ(d.front(), "Length ");
  EXPECT_EQ(d[4], "Inverse Time ");
  EXPECT_EQ(d.back(), "Non Dimensional ");
}

TEST_F(UnitListingTest, UnitsAreSortedWithTheDimensionTextFirst) {
  EXPECT_EQ(Texts(FillUnitList("Velocity ")), (std::vector<std::string>{"(L/T)", "knot", "mph"}));
  EXPECT_EQ(Texts(FillUnitList("Inverse Time ")),
            (std::vector<std::string>{"(/T)", "Bq", "ci", "cpm", "cps", "cps", "Hz"}));
  // "%" and "$" sort before the parenthesised text and are moved after it.
  EXPECT_EQ(Texts(FillUnitList("Non Dimensional ")),
            (std::vector<std::string>{"()", "%", "cycle", "cycles", "Percent", "person",
                                      "persons"}));
  EXPECT_EQ(Texts(FillUnitList("Cost ")), (std::vector<std::string>{"($)", "$", "cents"}));
  std::vector<TUnitListItem> temperature = FillUnitList("Temp. Difference ");
  EXPECT_EQ(temperature[0].text, "(D)");
  EXPECT_EQ(temperature[0].unit, nullptr);
  ASSERT_NE(temperature[1].unit, nullptr);
  EXPECT_EQ(temperature[1].unit->name, temperature[1].text);
}

TEST_F(UnitListingTest, ShowsOneUnitInBaseUnits) {
  EXPECT_EQ(BaseUnitText("(M/L-T^2)"), "kg/m-sec^2");
  EXPECT_EQ(BaseUnitText("(L^2-M/T-C^2)"), "m^2-kg/sec-coulomb^2");
  EXPECT_EQ(BaseUnitText("(A/T)"), "radian/sec");
  EXPECT_EQ(ConversionText("ft", "(L)"), "1 ft = 0.3048 m");
  EXPECT_EQ(ConversionText("psia", "(M/L-T^2)"), "1 psia = 6894.76 kg/m-sec^2");
  EXPECT_EQ(ConversionText("%", "()"), "1 % = 0.01 ");
  EXPECT_EQ(ConversionText("ton", "(L^2-M/T^3)"), "1 ton = 3516.85 m^2-kg/sec^3");
  EXPECT_EQ(ConversionText("$", "($)"), "1 $ = 1 $");
  EXPECT_EQ(ErrorNumber, 0);

  // Every unit of the table converts to its base units.
  for (const TUnitConversionRec* r = UnitsTableFirst; r; r = r->next) {
    ConversionText(r->name, DimensionText(r->exponents));
    EXPECT_EQ(ErrorNumber, 0) << r->name;
  }
}

TEST_F(UnitListingTest, DialogStateFollowsTheClicks) {
  TUnitListing dlg;
  ASSERT_TRUE(dlg.FormActivate());
  EXPECT_EQ(dlg.dimensions.size(), 26u);
  EXPECT_EQ(dlg.shownDimension, "Length ");
  EXPECT_EQ(dlg.units[0].text, "(L)");

  int32_t pressure = IndexOf(dlg.dimensions, "Pressure ");
  dlg.DimensionBoxClick(pressure);
  EXPECT_EQ(SelectedDimensionIndex, pressure);
  EXPECT_EQ(dlg.shownDimension, "Pressure ");
  int32_t psia = IndexOf(Texts(dlg.units), "psia");
  dlg.UnitsBoxClick(psia);
  EXPECT_EQ(dlg.convValue, "1 psia = 6894.76 kg/m-sec^2");
  dlg.UnitsBoxClick(0);
  EXPECT_EQ(dlg.convValue, "") << "item 0 shows nothing";
  dlg.UnitsBoxClick(psia);
  dlg.DimensionBoxClick(pressure);
  EXPECT_EQ(dlg.convValue, "") << "choosing a dimension empties the conversion";
  EXPECT_EQ(dlg.shownDimension, "Pressure ");

  // The next opening shows the dimension chosen the time before.
  TUnitListing second;
  ASSERT_TRUE(second.FormActivate());
  EXPECT_EQ(second.dimensionItemIndex, pressure);
  EXPECT_EQ(second.shownDimension, "Pressure ");
}

TEST_F(UnitListingTest, AFailedConversionShowsItsMessageAndClearsTheError) {
  ErrorNumber = 346;  // left from an earlier conversion: cleared before this one
  const std::string shownText = ConversionText("lbm", "(L^3)");
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(shownText.find("1 lbm = 1"), std::string::npos);
  ClearError();
  Extended f = 1;
  std::string ft;
  ConvertUnits("lbm", "m^3", f, ft);
  ASSERT_NE(ErrorNumber, 0);
  EXPECT_EQ(shownText, GetMessageText(ErrorNumber));
  ClearError();
}

// A table read again with fewer dimensions does not leave the remembered choice
// pointing past the list.
TEST_F(UnitListingTest, RememberedDimensionOutsideTheListFallsBackToTheFirst) {
  SelectedDimensionIndex = 25;
  DisposeUnitsTable();
  TDimensionVector length{1, 0, 0, 0, 0, 0, 0, 0};
  AppendUnitRecord("m", 1, length, "Length ");
  TUnitListing dlg;
  ASSERT_TRUE(dlg.FormActivate());
  EXPECT_EQ(dlg.dimensionItemIndex, 0);
  EXPECT_EQ(SelectedDimensionIndex, 0);
  EXPECT_EQ(dlg.shownDimension, "Length ");
}

TEST_F(UnitListingTest, EmptyTableShowsMessage666) {
  DisposeUnitsTable();
  TUnitListing dlg;
  EXPECT_FALSE(dlg.FormActivate());
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akErrorOK);
  EXPECT_EQ(shown()[0].text.substr(0, 31), "A UNITS.TXT file was not found.");
}

}  // namespace
}  // namespace ombrel
