// The built-in constants: the shipped Constants.txt and the loader's rules and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/ShortString.h"
#include "core/UnitConversion.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::TempFolder;

// Runs each test on an empty constants list with the units table loaded, and puts the previous
// list back afterwards. ConstantsList is global, so without this a test would see the constants of
// the one before it.
class BuiltInConstantsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_ = ConstantsList;
    ConstantsList.clear();
    // The loader needs the units table to work out an English value given as a question mark.
    LoadUnitsTextFile(testing::SourceFile("data/UNITS.TXT"));
  }
  void TearDown() override {
    DisposeUnitsTable();
    ConstantsList = saved_;
    EngineTest::TearDown();
  }
  // Replaces Constants.txt in the test's folder and loads it. The stream is a temporary that
  // closes at the end of its statement, so the text is on disk before LoadConstants reads it; a
  // named stream would need closing first.
  void Load(const std::string& body) {
    std::ofstream(folder_ / "Constants.txt", std::ios::binary) << body;
    LoadConstants(folder_.path());
  }
  // Compares the name with its case and gives null when it is missing. The pointer leads into
  // ConstantsList and is good only until the next load.
  const TConstantRec* Find(const std::string& name) const {
    for (const TConstantRec& c : ConstantsList)
      if (c.Name == name) return &c;
    return nullptr;
  }
  // Compares by ratio, since the constants run from about 1E-34 to 1E26 and no absolute tolerance
  // would suit them all. The expected value must not be zero.
  static void ExpectNear(Extended value, long double expected, long double relative, const std::string& what) {
    EXPECT_LE(std::fabs(value / expected - 1), relative) << what << ": " << static_cast<double>(value);
  }

  TempFolder folder_;
  std::vector<TConstantRec> saved_;
};

TEST_F(BuiltInConstantsTest, ShippedFileLoadsEveryConstantSortedByDescription) {
  LoadConstants(testing::SourceFile("data"));
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(ConstantsAvailable);
  ASSERT_GE(ConstantsList.size(), 8u);
  std::set<std::string> names, upperNames;
  for (size_t i = 0; i < ConstantsList.size(); ++i) {
    const TConstantRec& c = ConstantsList[i];
    names.insert(c.Name);
    // Equations name a constant without regard to case: a second spelling
    // would hide one of the two.
    EXPECT_TRUE(upperNames.insert(UpperCase(c.Name)).second) << c.Name;
    EXPECT_EQ(c.Name.back(), '#');
    EXPECT_FALSE(c.Units[0].empty()) << c.Name;
    EXPECT_FALSE(c.Units[1].empty()) << c.Name;
    if (i > 0) {
      // The order disregards case, so both descriptions are put in capitals before they are
      // compared.
      EXPECT_LE(UpperCase(ConstantsList[i - 1].Description), UpperCase(c.Description));
    }
  }
  for (const char* n : {"g#", "R#", "k#", "N_A#", "h#", "c#", "sigma#", "e#"})
    EXPECT_TRUE(names.count(n)) << n;

  // SI values against the CODATA 2018 table; exact ones exactly.
  struct Case {
    const char* name;
    long double si;
    long double english;  // by hand with the factors of UNITS.TXT
    // This tolerance applies to the English value; the SI value is held to 1e-9 for every
    // constant.
    long double relative;
  };
  // The English values follow from the units: k# is divided by 1055.05585262 to turn J into Btu,
  // then multiplied by 5/9 because a degree R is 5/9 of a K. The expected sigma# has only five
  // digits, hence its wide tolerance, and e# is the same number in both systems.
  const Case cases[] = {
      {"g#", 9.80665L, 9.80665L / 0.3048L, 1e-15L},
      {"c#", 299792458.0L, 299792458.0L / 0.3048L, 1e-15L},
      {"k#", 1.380649E-23L, 1.380649E-23L / 1055.05585262L * (5 / 9.0L), 1e-12L},
      {"h#", 6.62607015E-34L, 6.62607015E-34L / 1055.05585262L, 1e-12L},
      {"N_A#", 6.02214076E26L, 6.02214076E26L * 0.45359237L, 1e-12L},
      // 1 Btu/lbm-R is 4.1868 kJ/kg-K exactly: 1.985875 Btu/lbmol-R, the
      // textbook 1.986.
      {"R#", 8.31446261815324L, 8.31446261815324L / 4.1868L, 1e-12L},
      {"sigma#", 5.670374419E-8L, 1.7123E-9L, 1e-4L},
      {"e#", 1.602176634E-19L, 1.602176634E-19L, 1e-15L},
  };
  for (const Case& c : cases) {
    const TConstantRec* r = Find(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    ExpectNear(r->Value[0], c.si, 1e-9L, c.name);
    ExpectNear(r->Value[1], c.english, c.relative, c.name);
  }
  // The SI value is read, not computed, so it must equal the literal exactly. The English one is
  // 9.80665 / 0.3048 = 32.17405.
  EXPECT_EQ(Find("g#")->Value[0], 9.80665L);
  EXPECT_EQ(Find("g#")->ValueText[1], "3.217405E+01") << "the computed value, 6 digits, exponential";
}

TEST_F(BuiltInConstantsTest, QuestionMarkConvertsTheSIValueIntoTheEnglishUnits) {
  // The blanks around the fields of the first line must be trimmed. That line also comes second
  // after sorting, which is why it is looked up at index 1.
  Load("//Name\tDescription\tSI\tunits\tEnglish\tunits\r\n"
       "  cp_w#\t Water specific heat \t 4.1868 \t kJ/kg-K \t ? \t Btu/lbm-R \r\n"
       "L#\tA length\t1\tm\t3.28084\tft\r\n");
  EXPECT_TRUE(shown().empty());
  ASSERT_EQ(ConstantsList.size(), 2u);
  const TConstantRec& cp = ConstantsList[1];
  EXPECT_EQ(cp.Name, "cp_w#");
  EXPECT_EQ(cp.Description, "Water specific heat");
  EXPECT_EQ(cp.Units[0], "kJ/kg-K");
  // A value that was written keeps its text as it stands, whereas a computed one is formatted, as
  // the English text below shows.
  EXPECT_EQ(cp.ValueText[0], "4.1868");
  // 4.1868 kJ/kg-K is 1 Btu/lbm-R with the exact factors.
  ExpectNear(cp.Value[1], 1.0L, 1e-15L, "cp_w#");
  EXPECT_EQ(cp.ValueText[1], "1.000000E+00");
  EXPECT_EQ(ConstantsList[0].Value[1], 3.28084L) << "a written English value is read";
  EXPECT_EQ(ConstantsList[0].Description, "A length") << "sorted by description";
}

// A faulty line is told with its number and left out; the constants after it
// are still read (stopping there lost every one of them).
TEST_F(BuiltInConstantsTest, BadLinesAreToldWithTheirNumberAndLeftOut) {
  struct Case {
    const char* what;
    std::string line;
    std::string message;
  };
  // Each message holds the whole offending line, tabs included; for the empty line nothing follows
  // the final blank.
  const Case cases[] = {
      {"an empty line", "", "Format error encountered while reading the Constants.Txt file.  The offending line is "},
      {"a name without #", "X\tA\t1\tm\t1\tm",
       "Constant names must begin with a letter and end with the # character."},
      {"a blank before the tab", "x# \tA\t1\tm\t1\tm",
       "Constant names must begin with a letter and end with the # character."},
      {"no tab before the English units", "x#\tA\t1\tm\t1 m",
       "Format error encountered while reading the Constants.Txt file.  The offending line is x#\tA\t1\tm\t1 m"},
      {"an SI value that is no number", "x#\tA\tone\tm\t1\tm",
       "Format error encountered while reading the Constants.Txt file.  The offending line is x#\tA\tone\tm\t1\tm"},
      {"units that do not convert", "x#\tA\t1\tm\t?\tkg",
       "Format error encountered while reading the Constants.Txt file.  The offending line is x#\tA\t1\tm\t?\tkg"},
  };
  for (const Case& c : cases) {
    // Messages pile up over the cases, so each case counts from the number already shown.
    const size_t boxes = shown().size();
    // The faulty text is the third line because the comment line is counted too. The list must
    // hold b# and a# each time, so a load replaces the earlier constants and does not add to them.
    Load("// first\r\nb#\tB\t1\tm\t1\tm\r\n" + c.line + "\r\na#\tA\t1\tm\t1\tm\r\n");
    ASSERT_EQ(shown().size(), boxes + 1) << c.what;
    EXPECT_EQ(shown().back().kind, akWarningOK) << c.what;
    EXPECT_EQ(shown().back().text, "Constants.txt, line 3:  " + c.message) << c.what;
    EXPECT_EQ(ConstantsList.size(), 2u) << c.what;
    // A faulty line gives a warning only and leaves no error pending.
    EXPECT_EQ(ErrorNumber, 0) << c.what;
  }
  // Further faulty lines are counted in one message at the end.
  const size_t boxes = shown().size();
  Load("x\r\na#\tA\t1\tm\t1\tm\r\ny\r\nz\r\n");
  ASSERT_EQ(shown().size(), boxes + 2);
  EXPECT_EQ(shown()[boxes].text.substr(0, 24), "Constants.txt, line 1:  ");
  EXPECT_EQ(shown()[boxes + 1].text, "2 more lines of Constants.txt could not be read and were left out.");
  EXPECT_EQ(ConstantsList.size(), 1u);
}

// Text files on Linux are UTF-8: a byte-order mark and multibyte characters
// are taken into Windows-1252.
TEST_F(BuiltInConstantsTest, AUtf8FileIsTakenAsWindows1252) {
  // If the mark stayed in the text, the first name would no longer begin with a letter and its
  // line would be refused. The two bytes C2 B0 become the single byte B0.
  Load("\xEF\xBB\xBF" "g#\tGravity\t9.80665\tm/s^2\t?\tft/s^2\r\nd#\tDegree \xC2\xB0\t1\tm\t1\tm\r\n");
  EXPECT_TRUE(shown().empty());
  ASSERT_EQ(ConstantsList.size(), 2u);
  EXPECT_EQ(ConstantsList[0].Description, "Degree \xB0");
  EXPECT_EQ(ConstantsList[1].Name, "g#");
}

TEST_F(BuiltInConstantsTest, CommentsAreSkippedAndAMissingFileKeepsTheList) {
  // The last line has no line end and must still be read.
  Load("// a comment\twith\ttabs\r\nb#\tZ last\t2\tm\t2\tm\r\na#\tA first\t1\tm\t1\tm");
  ASSERT_EQ(ConstantsList.size(), 2u);
  EXPECT_EQ(ConstantsList[0].Name, "a#");
  EXPECT_TRUE(ConstantsAvailable);

  TempFolder empty;
  // No file is found here, so the two constants loaded above stay in place and no message appears.
  LoadConstants(empty.path());
  EXPECT_FALSE(ConstantsAvailable) << "the Constants menu item is disabled";
  EXPECT_EQ(ConstantsList.size(), 2u);
  EXPECT_TRUE(shown().empty());
}

TEST_F(BuiltInConstantsTest, FieldsAreCutToTheirCapacities) {
  const std::string name = std::string(40, 'n') + "#";
  // The name has 41 characters and loses its # in the cut, yet the line is accepted, so the check
  // for # has to see the full name. The unknown unit passes because the English value is written
  // out and nothing is converted.
  Load(name + "\t" + std::string(300, 'd') + "\t1\t" + std::string(40, 'u') + "\t1\tm\r\n");
  ASSERT_EQ(ConstantsList.size(), 1u);
  EXPECT_EQ(ConstantsList[0].Name, std::string(30, 'n'));
  EXPECT_EQ(ConstantsList[0].Description.size(), 255u);
  EXPECT_EQ(ConstantsList[0].Units[0].size(), 30u);
}

}  // namespace
}  // namespace ombrel
