// User Martin-Hou fluid files (".MHE"): both formats, line numbering, the end
// of the file, bad values, the bound on the blend's count line and the glide
// flag of the pure format. The fixtures are the built-in R134a and R407C sets
// written out as files, so a fluid read back must answer as the built-in one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "fuzz/MartinHouFileHarness.h"
#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouFluidFile.h"
#include "properties/martinhou/MartinHouSubstance.h"
#include "support/PropertyTest.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::CaughtWarnings;
using testing::PropertyTest;

std::string Number(double v) {
  std::ostringstream out;
  out.precision(17);
  out << v;
  return out.str();
}

// The lines of a file holding built-in set `fluidNo`, without line ends.
std::vector<std::string> FileLines(int32_t fluidNo, const std::string& name, bool blend) {
  std::shared_ptr<TMartinHouCoefRec> rec;
  LoadMartinHouCoefficients(fluidNo, rec);
  const auto& s = rec->Slot;
  std::vector<std::string> lines{name, fluidNo == 9 ? "102.03" : "86.202", blend ? "400" : "0"};
  auto slots = [&](int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) lines.push_back(Number(s[static_cast<size_t>(i)]));
  };
  if (blend) {
    slots(1, 7);
    for (int32_t j = 8; j <= 13; ++j) lines.push_back(Number(s[j]) + " " + Number(s[j + 40]));
    slots(14, 44);
    lines.push_back("7");
    slots(55, 61);
  } else {
    slots(1, 45);
  }
  slots(66, 78);
  slots(82, 94);
  return lines;
}

std::string Join(const std::vector<std::string>& lines, const std::string& tail = "\n\n") {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text + tail;
}

class MartinHouFluidFileTest : public PropertyTest {
 protected:
  // The error of reading `text`, with MessageParams 1 and 2.
  int32_t ReadError(const std::string& text) {
    ClearError();
    TMartinHouCoefRec rec;
    Extended mass = 0;
    uint8_t blend = 0;
    bool forced = false;
    ReadMartinHouFluidText(text, rec, mass, blend, forced);
    const int32_t e = ErrorNumber;
    ClearError();
    return e;
  }
  // Registers the files written so far.
  static void Register() {
    DisposePropertyCatalogs();
    BuildPropertyCatalogs();
  }
};

TEST_F(MartinHouFluidFileTest, PureAndBlendFilesAnswerAsTheBuiltInSets) {
  const std::vector<std::string> pure = FileLines(9, "MyR134a|R134a written out", false);
  ASSERT_EQ(pure.size(), 74u);
  WriteUserFile("MYR134A.MHE", Join(pure));
  WriteUserFile("MYR407C.MHE", "// a blend\n" + Join(FileLines(21, "MyR407C", true)));
  Register();
  const TGiven vapour{{'T', 300}, {'P', 100}};
  EXPECT_NEAR(Property("MyR134a", slEnthalpy, vapour), Property("R134a_mh", slEnthalpy, vapour), 1e-9);
  // A user fluid has no dipole moment, so its viscosity takes the nonpolar correction; the conductivity's has none.
  EXPECT_NEAR(Property("MyR134a", slConductivity, vapour), Property("R134a_mh", slConductivity, vapour), 1e-15);
  EXPECT_DOUBLE_EQ(static_cast<double>(Property("MyR134a", slMolarMass)), 102.03);
  const TGiven wet{{'T', 273.15L}, {'X', 0.3L}};
  EXPECT_NEAR(Property("MyR407C", slPressure, wet), Property("R407C", slPressure, wet), 1e-9);
  EXPECT_EQ(ErrorNumber, 0);
  Property("MyR407C", slTSat, {{'P', 500}});
  EXPECT_EQ(ErrorNumber, 117);
  ClearError();
  Property("MyR134a", slDipole);
  EXPECT_EQ(ErrorNumber, 215);
  ClearError();
}

TEST_F(MartinHouFluidFileTest, FailuresNameTheLineCountedFromTheNameLine) {
  std::vector<std::string> pure = FileLines(9, "Fluid X", false);
  // The last value line with nothing after it.
  EXPECT_EQ(ReadError(Join(pure, "")), 336);
  EXPECT_EQ(MessageParams[2], "74");
  EXPECT_EQ(MessageParams[1], "Fluid X");
  EXPECT_EQ(ReadError(Join(pure, "\n")), 336);
  EXPECT_EQ(MessageParams[2], "74");
  EXPECT_EQ(ReadError(Join(pure, "\n\n")), 0);
  EXPECT_EQ(ReadError(Join(pure, "\r\n\r\n")), 0);
  // Comment lines are not counted; a remark may follow a value.
  std::vector<std::string> commented = pure;
  commented.insert(commented.begin(), {"// one", "// two", "// three"});
  commented[4] = "12,5";
  EXPECT_EQ(ReadError(Join(commented)), 336);
  EXPECT_EQ(MessageParams[2], "2");
  commented[4] = "12.5 kg/kmol, a remark";
  TMartinHouCoefRec rec;
  Extended mass = 0;
  uint8_t blend = 9;
  bool forced = true;
  ClearError();
  EXPECT_TRUE(ReadMartinHouFluidText(Join(commented), rec, mass, blend, forced));
  EXPECT_EQ(mass, 12.5);
  EXPECT_EQ(rec.Slot[0], 12.5);
  EXPECT_EQ(blend, 0);
  EXPECT_FALSE(forced);
  pure[20] = "abc";
  EXPECT_EQ(ReadError(Join(pure)), 336);
  EXPECT_EQ(MessageParams[2], "21");

  std::vector<std::string> lines = FileLines(21, "Blend", true);
  ASSERT_EQ(lines[47], "7");  // the count line is line 48
  struct Case {
    size_t at;
    std::string text;
    const char* line;
  };
  const Case cases[] = {
      {12, "1.5 x", "13"}, {47, "seven", "48"}, {47, "12", "48"},  // more values than slots 55 to 65 hold
      {47, "7.0", "48"},   {49, "x", "50"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> bad = lines;
    bad[c.at] = c.text;
    EXPECT_EQ(ReadError(Join(bad)), 336) << c.text;
    EXPECT_EQ(MessageParams[2], c.line) << c.text;
  }
  // Eleven values fill slots 55 to 65.
  std::vector<std::string> eleven = lines;
  eleven[47] = "11";
  eleven.insert(eleven.begin() + 55, {"0", "0", "0", "0"});
  ClearError();
  EXPECT_TRUE(ReadMartinHouFluidText(Join(eleven), rec, mass, blend, forced));
  EXPECT_EQ(blend, 1);
  EXPECT_EQ(rec.Slot[45], 1);
  EXPECT_EQ(rec.Slot[61], 0);
  EXPECT_EQ(rec.Slot[66], 2);  // the viscosity block follows in its place
}

TEST_F(MartinHouFluidFileTest, AGlideFlagInThePureFormatIsTakenAsZero) {
  std::vector<std::string> pure = FileLines(9, "Glider", false);
  pure[47] = "1";  // slot 45
  WriteUserFile("GLIDER.MHE", Join(pure));
  Register();
  for (int pass = 0; pass < 2; ++pass) {
    std::unique_ptr<TSubstance> s = Make("Glider");
    ASSERT_TRUE(s);
    EXPECT_EQ(dynamic_cast<TMartinHouFluid&>(*s).IsBlend, 0) << pass;
    // The second object takes the kept record and must not turn into a blend.
    Property("Glider", slTSat, {{'P', 500}});
    EXPECT_EQ(ErrorNumber, 0) << pass;
    ClearError();
  }
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_NE(CaughtWarnings()[0].find("glide flag is taken as 0"), std::string::npos);
}

TEST_F(MartinHouFluidFileTest, AFileThatCannotBeOpenedFailsEveryTime) {
  const std::string path = WriteUserFile("GONE.MHE", Join(FileLines(9, "Gone", false)));
  Register();
  std::filesystem::remove(path);
  for (int pass = 0; pass < 2; ++pass) {
    ClearError();
    std::unique_ptr<TSubstance> s;
    NewSubstance(FindFluid("GONE"), s);
    EXPECT_EQ(ErrorNumber, 355) << pass;
  }
  ClearError();
}

TEST_F(MartinHouFluidFileTest, FuzzCorpusReplays) {
  for (const auto& entry : std::filesystem::directory_iterator(testing::CorpusFolder("martinhou"))) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::ReadMartinHouFileFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  ClearError();
}

}  // namespace
}  // namespace ombrel
