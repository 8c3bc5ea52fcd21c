// Reading a model follows its unit system with the unit list, as long as the
// list is the default one and unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FilesFixture.h"

namespace ombrel {
namespace {

class UnitListReadTest : public testing::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    WriteAll(folder_ / "Eng_DefaultUnits.unt", "ft\r\nlbm\r\n");
    WriteAll(folder_ / "SI_DefaultUnits.unt", "m\r\nkg\r\n");
    UnitSettings.UnitSystem = 1;
    MemoryEditor().SetText("x = 1\r\n");
    ASSERT_TRUE(SaveModelFile(english_, false, false, true));
    MemoryEditor().SetText("$INCLUDE mine.unt\r\nx = 1\r\n");
    ASSERT_TRUE(SaveModelFile(including_, false, false, true));
    UnitSettings.UnitSystem = 0;
  }
  void TearDown() override {
    DefaultUnitsList.clear();
    DefaultUnitsChanged = false;
    DefaultUnitsInUse = true;
    FilesTest::TearDown();
  }
  // The list after the English model is read with the list in the state given.
  std::vector<std::string> ListAfterRead(const std::string& model, bool inUse, bool changed) {
    DefaultUnitsList = {"m", "kg"};
    DefaultUnitsInUse = inUse;
    DefaultUnitsChanged = changed;
    EXPECT_TRUE(ReadModelFile(false, model));
    EXPECT_EQ(UnitSettings.UnitSystem, 1);
    UnitSettings.UnitSystem = 0;
    return DefaultUnitsList;
  }

  std::string english_ = folder_ / "english.kuv";
  std::string including_ = folder_ / "including.kuv";
};

TEST_F(UnitListReadTest, AnEnglishModelReadsTheEnglishListOnlyWhileDefaultAndUnchanged) {
  EXPECT_EQ(ListAfterRead(english_, true, false), (std::vector<std::string>{"ft", "lbm"}));
  EXPECT_EQ(ListAfterRead(english_, true, true), (std::vector<std::string>{"m", "kg"})) << "changed by the user";
  // A model that includes a list of its own keeps the one not in use.
  EXPECT_EQ(ListAfterRead(including_, false, false), (std::vector<std::string>{"m", "kg"}));
  EXPECT_EQ(ListAfterRead(including_, true, false), (std::vector<std::string>{"ft", "lbm"}));
}

}  // namespace
}  // namespace ombrel
