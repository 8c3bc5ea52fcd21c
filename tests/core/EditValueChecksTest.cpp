#include <gtest/gtest.h>

#include "core/CharTables.h"
#include "core/EditValueChecks.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

class FakeEdit : public TEditBox {
 public:
  explicit FakeEdit(std::string t) : text(std::move(t)) {}
  std::string Text() const override { return text; }
  void SetFocus() override { ++focused; }
  void SelectAll() override { ++selected; }
  std::string text;
  int focused = 0, selected = 0;
};

class EditValueChecksTest : public EngineTest {
 protected:
  void TearDown() override {
    DecimalSeparator = '.';
    EngineTest::TearDown();
  }
};

TEST_F(EditValueChecksTest, KindsOfLimits) {
  struct Case {
    const char* text;
    int32_t kind;
    Extended lower, upper;
    bool ok;
  };
  const Case cases[] = {
      {"", 0, 0, 0, false},          {"abc", 0, 0, 0, false},      {"12.5", 0, 0, 0, true},
      {"12.5", 7, 100, 0, true},     {"3", -1, 0, 10, false},      {"0", 1, 0, 0, false},
      {"1e-300", 1, 0, 0, true},     {"0", 2, 0, 0, true},         {"-1e-300", 2, 0, 0, false},
      {"10", 3, 0, 10, true},        {"10.001", 3, 0, 10, false},  {"-0.1", 6, 0, 10, false},
      {"0", 6, 0, 10, true},         {"5", 4, 0, 5, true},         {"5.5", 4, 0, 5, false},
      {"0", 5, 0, 1, false},         {"1", 5, 0, 1, false},        {"0.5", 5, 0, 1, true},
      {"0", 65, 0, 1, true},         {"1", 65, 0, 1, false},       {"0.999", 65, 0, 1, true},
  };
  for (const Case& c : cases) {
    FakeEdit edit(c.text);
    Extended value = -7;
    bool ok = !c.ok;
    CheckEditValue(edit, value, ok, c.kind, c.lower, c.upper);
    SCOPED_TRACE(std::string("'") + c.text + "' kind " + std::to_string(c.kind));
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(value, std::stold(c.text));
      EXPECT_EQ(edit.focused, 0);
    } else {
      EXPECT_EQ(value, 0);
      EXPECT_GE(edit.focused, 1) << "the box gets the focus";
      EXPECT_GE(edit.selected, 1) << "with its whole text selected";
    }
  }
  EXPECT_TRUE(shown().empty()) << "no message box";
  EXPECT_GE(platform().beeps, 1);
}

TEST_F(EditValueChecksTest, DecimalCommaIsTheDecimalPoint) {
  DecimalSeparator = ',';
  FakeEdit edit("0,25");
  Extended value = 0;
  bool ok = false;
  CheckEditValue(edit, value, ok, ecStrictlyBetween, 0, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, 0.25L);
}

}  // namespace
}  // namespace ombrel
