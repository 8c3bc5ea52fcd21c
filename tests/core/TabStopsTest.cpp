// The Set Tabs dialog's engine on a fake paragraph.
#include "core/TabStops.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace ombrel {
namespace {

class TFakeParagraph : public TTabStopTarget {
 public:
  std::vector<int32_t> stops;
  std::vector<int32_t> TabStops() const override { return stops; }
  void SetTabStops(const std::vector<int32_t>& points) override { stops = points; }
};

class TabStopsTest : public testing::EngineTest {};

TEST_F(TabStopsTest, ListsConvertsAddsAndWritesBack) {
  TFakeParagraph paragraph;
  paragraph.stops = {36, 72};
  TSetTabs tabs;
  tabs.List(paragraph);
  EXPECT_EQ(tabs.Items, (std::vector<std::string>{"0.50", "1.00"}));
  tabs.SwitchUnit();
  EXPECT_EQ(tabs.UnitCaption(), "cm");
  EXPECT_EQ(tabs.Items, (std::vector<std::string>{"1.27", "2.54"}));
  tabs.SwitchUnit();
  EXPECT_EQ(tabs.Items, (std::vector<std::string>{"0.50", "1.00"}));

  EXPECT_EQ(tabs.Add("0.75"), TSetTabs::TAdd::Inserted);
  EXPECT_EQ(tabs.Items, (std::vector<std::string>{"0.50", "0.75", "1.00"}));
  EXPECT_EQ(tabs.Add("1.00"), TSetTabs::TAdd::AlreadyListed);
  EXPECT_EQ(tabs.Add("wide"), TSetTabs::TAdd::NotANumber);
  EXPECT_EQ(platform().beeps, 1);
  EXPECT_EQ(tabs.Add("3"), TSetTabs::TAdd::Inserted);
  EXPECT_EQ(tabs.Items.back(), "3");

  // 0.75 and 3 inches taken out again: exactly 36 and 72 points, no stray stop.
  tabs.Remove(1);
  tabs.Remove(2);
  tabs.Apply(paragraph);
  EXPECT_EQ(paragraph.stops, (std::vector<int32_t>{36, 72}));
  // Centimetres go back to points through inches: 2.54 cm is 72.
  tabs.Items = {"2.54"};
  tabs.Centimetres = true;
  tabs.Apply(paragraph);
  EXPECT_EQ(paragraph.stops, (std::vector<int32_t>{72}));
}

}  // namespace
}  // namespace ombrel
