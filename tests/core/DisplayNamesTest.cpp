#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/DisplayFonts.h"
#include "core/DisplayNames.h"
#include "core/Preferences.h"

namespace ombrel {
namespace {

class DisplayNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = TPreferencesRec{};
    Preferences.DisplaySubscripts = true;
    DisplayCharWidth = 7;
  }
  void TearDown() override {
    Preferences = TPreferencesRec{};
    DisplayCharWidth = 0;
  }
};

std::string Chr(int code) { return std::string(1, static_cast<char>(code)); }

TEST_F(DisplayNamesTest, FormatVarNameMarkup) {
  struct Case {
    std::string in;
    size_t maxLength;
    std::string out;
    bool greek;
  };
  const Case cases[] = {
      {"DELTAT", 30, "D_@T", true},          // capital delta
      {"DeltaT", 30, "d_@T", true},          // typed in mixed case: the small one
      {"DELTA_T", 30, "D_T", true},
      {"DELTA", 30, "D_@", true},
      {"ALPHA", 30, "a", true},              // entry 1 has no capital flag
      {"alpha_1", 30, "a_1", true},
      {"OMEGA_BAR", 30, "W\\_", true},       // 64 + 23
      {"eta", 30, Chr(96 + 8), true},
      {"Theta", 30, Chr(96 + 17), true},
      {"PHI", 30, "F", true},
      {"psi", 30, Chr(96 + 25), true},
      {"OMICRON", 30, "OMICRON", false},
      {"PI", 30, "PI", false},
      {"T_INFINITY", 30, "T_" + Chr(165), false},
      {"ALPHA_INFINITY", 30, "ALPHA_" + Chr(165), false},
      {"X_DOTY", 30, "X_DOTY", false},
      {"X_DOT", 30, "X\\.", false},
      {"x_dot[3]", 30, "x\\.[3]", false},
      // An accent takes a further subscript after it.
      {"m_dot_h", 30, "m\\._h", false},
      {"q_dot_in", 30, "q\\._in", false},
      {"v_bar_1", 30, "v\\__1", false},
      {"x_hat_k", 30, "x\\^_k", false},
      {"X_DDOT", 30, "X\\:", false},
      {"X_HAT", 30, "X\\^", false},
      {"V|STAR", 30, "V*", false},
      {"V|plus", 30, "V|+", false},
      {"T_1", 30, "T_1", false},
      {Chr(165) + "_2", 30, Chr(165) + "_2", true},
      {"VELOCITY_DOT", 5, "VELOC", false},
      {"", 30, "", false},
  };
  for (const Case& c : cases) {
    std::string name = c.in;
    bool greek = !c.greek;
    FormatVarName(name, c.maxLength, greek);
    EXPECT_EQ(name, c.out) << c.in;
    EXPECT_EQ(greek, c.greek) << c.in;
  }
}

TEST_F(DisplayNamesTest, FormatVarNameWithThePreferenceOff) {
  Preferences.DisplaySubscripts = false;
  for (const char* in : {"DELTAT", "ALPHA", "T_INFINITY", "X_DOT", "A_VERY_LONG_NAME_INDEED"}) {
    std::string name = in;
    bool greek = true;
    FormatVarName(name, 5, greek);
    EXPECT_EQ(name, in);
    EXPECT_FALSE(greek);
  }
}

TEST_F(DisplayNamesTest, NameDisplayWidthCountsDrawnCharacters) {
  struct Case {
    const char* name;
    int32_t chars;
  };
  const Case cases[] = {{"T_1", 2},     {"T", 1},       {"", 0},      {"A'x_y'", 6},
                        {"x_.ab", 2},   {"d_@T", 1},    {"T__1", 1},  {"_T", 2}};
  for (const Case& c : cases) EXPECT_EQ(NameDisplayWidth(c.name), c.chars * 7) << c.name;
  Preferences.DisplaySubscripts = false;
  EXPECT_EQ(NameDisplayWidth("T_1"), 21);
}

TEST_F(DisplayNamesTest, QualifiedVarNameNamesTheModule) {
  std::map<int32_t, std::string> units = {{0, "MAIN"}, {1, "PUMP"}, {2, "TURBINE"}};
  auto unitName = [&](int32_t n) -> std::optional<std::string> {
    auto it = units.find(n);
    if (it == units.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"@2\\W.IN", "TURBINE\\W: IN"}, {"@1\\X", "PUMP\\X"},   {"@7\\X", "7\\X"},
      {"@AB\\X.Y.Z", "AB\\X: Y.Z"},   {"@NOSLASH", "NOSLASH"}, {"T1", "T1"},
      {"@1\\ABCDEFGHIJKLMNOPQRSTUVWXYZ", "PUMP\\ABCDEFGHIJKLMNOPQRSTUVWXY"},
  };
  for (const Case& c : cases) {
    std::string name;
    QualifiedVarName(c.in, unitName, name);
    EXPECT_EQ(name, c.out) << c.in;
  }
}

}  // namespace
}  // namespace ombrel
