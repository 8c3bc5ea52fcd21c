// User ideal gases: the ".IDG" reader with its errors, the two heat-capacity
// forms against closed forms worked by hand, the reading once per run, and
// the fuzzer's corpus replayed through its harness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/ErrorState.h"
#include "fuzz/IdealGasFileHarness.h"
#include "properties/idealgas/UserIdealGas.h"
#include "support/CorpusReplay.h"
#include "support/PropertyTest.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::CaughtWarnings;
using testing::PropertyTest;

// The lines of an ".IDG" file; each value line carries a comment after its number.
struct TIdgFile {
  // The name ends at the "|"; the rest is a description.
  std::string name = "MyGas|a gas of my own";
  // Molar mass and T* are kept as text so that a test can write something that is no number.
  std::string molarMass = "30";
  // Divides the temperature in the power series; "-1" selects the hyperbolic form instead.
  std::string tStar = "1";
  Extended tLow = 200, tHigh = 2000;
  // Pairs of coefficient and exponent. The hyperbolic form reads its A to E from the first numbers
  // of the first five pairs.
  std::vector<std::pair<Extended, Extended>> terms = {{29.1L, 0}};
  Extended tRef = 298.15L, pRef = 100, hRef = 1000, sRef = 200;
  int viscosityForm = 0, conductivityForm = 0;
  std::string critical;  // what follows line 37

  // Writes 18 significant digits so that a value survives the trip through text closely enough for
  // the tight tolerances below. The L in the format requires Extended to be long double.
  static std::string Number(Extended v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.18Lg", v);
    return buffer;
  }

  std::string Text() const {
    std::string t = name + "\r\n" + molarMass + " molar mass\r\n" + tStar + " T*\r\n";
    auto line = [&](Extended v) { t += Number(v) + "  {a comment}\r\n"; };
    line(tLow);
    line(tHigh);
    for (size_t i = 0; i < 10; ++i) {
      const auto term = i < terms.size() ? terms[i] : std::pair<Extended, Extended>{0, 0};
      t += Number(term.first) + " " + Number(term.second) + "\r\n";
    }
    for (Extended v : {tRef, pRef, hRef, sRef}) line(v);
    line(viscosityForm);
    line(conductivityForm);
    // Eight viscosity lines, 22 to 29, then eight for conductivity, 30 to 37. The third and fourth
    // numbers are the constant and the slope of a linear fit.
    for (Extended v : {100.0L, 1000.0L, 1E-5L, 2E-8L, 0.0L, 0.0L, 0.0L, 0.0L}) line(v);
    for (Extended v : {100.0L, 1000.0L, 0.01L, 5E-5L, 0.0L, 0.0L, 0.0L, 0.0L}) line(v);
    return t + critical;
  }
};

// Each test edits a TIdgFile, hands it to Gas and then questions the object through Call.
class UserIdealGasTest : public PropertyTest {
 protected:
  // Registers the file as the program does at start and makes an object of it.
  std::unique_ptr<TSubstance> Gas(const TIdgFile& file, const std::string& fileName = "MYGAS.IDG") {
    // One file names the gas at a time: a second of the same name is refused.
    if (!path_.empty()) std::filesystem::remove(path_);
    path_ = WriteUserFile(fileName, file.Text());
    DisposePropertyCatalogs();
    BuildPropertyCatalogs();
    // Cleared after the catalogues are built, so an error seen by the caller comes from making the
    // object.
    ClearError();
    return Make("MyGas");
  }
  // The file written last; empty until the first one is written.
  std::string path_;
};

TEST_F(UserIdealGasTest, OneConstantCoefficientIsAConstantHeatCapacity) {
  TIdgFile file;
  // On a molar basis the results compare directly with the file's numbers, without dividing by the
  // molar mass.
  UnitSettings.MolarBasis = 1;
  std::unique_ptr<TSubstance> gas = Gas(file);
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  for (const Extended t : {250.0L, 298.15L, 600.0L, 1900.0L}) {
    SCOPED_TRACE(static_cast<double>(t));
    EXPECT_NEAR(Call(*gas, slSpecHeat, {{'T', t}}), 29.1L, 1e-9L);
    // At 600 K the rise is 29.1 * 301.85 = 8783.835 above the reference enthalpy of 1000.
    EXPECT_NEAR(Call(*gas, slEnthalpy, {{'T', t}}) - 1000, 29.1L * (t - 298.15L), 1e-9L);
    // The pressure equals the file's reference pressure, so only the temperature term remains.
    EXPECT_NEAR(Call(*gas, slEntropy, {{'T', t}, {'P', 100}}) - 200, 29.1L * std::log(t / 298.15L), 1e-12L);
  }
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(CaughtWarnings().empty());
  // On a mass basis the same values per kg.
  UnitSettings.MolarBasis = 0;
  gas = Make("MyGas");
  // The reference enthalpy is per mole too, so it is divided along with the rise: 9783.835 / 30,
  // about 326.13.
  EXPECT_NEAR(Call(*gas, slEnthalpy, {{'T', 600}}), (1000 + 29.1L * (600 - 298.15L)) / 30, 1e-10L);
  EXPECT_EQ(Call(*gas, slMolarMass), 30);
  EXPECT_EQ(Call(*gas, slDipole), -999);
  EXPECT_EQ(ErrorNumber, 215);
}

TEST_F(UserIdealGasTest, LogarithmicTermsOfThePowerSeries) {
  // cp0 = a (T/T*)^-1: h = a T* ln T + c; and cp0 = a: s0 = a ln T + c.
  TIdgFile file;
  // With T* at 100 and the term 50, -1 the heat capacity is 5000 / T, whose enthalpy integral is a
  // logarithm.
  file.tStar = "100";
  file.terms = {{50, -1}};
  UnitSettings.MolarBasis = 1;
  std::unique_ptr<TSubstance> gas = Gas(file);
  ASSERT_EQ(ErrorNumber, 0);
  // Differences cancel the reference constants: 5000 ln 2 is about 3465.7, and the entropy below
  // rises by 6.25.
  EXPECT_NEAR(Call(*gas, slEnthalpy, {{'T', 800}}) - Call(*gas, slEnthalpy, {{'T', 400}}), 50 * 100 * std::log(2.0L),
              1e-9L);
  EXPECT_NEAR(Call(*gas, slEntropy, {{'T', 800}, {'P', 100}}) - Call(*gas, slEntropy, {{'T', 400}, {'P', 100}}),
              -50 * 100 * (1 / 800.0L - 1 / 400.0L), 1e-12L);
}

TEST_F(UserIdealGasTest, TheHyperbolicForm) {
  // A + B ((C/T)/sinh(C/T))^2 + D ((E/T)/cosh(E/T))^2 in J/kmol-K.
  TIdgFile file;
  file.tStar = "-1";
  file.terms = {{33363, 0}, {26790, 0}, {2610.5L, 0}, {8896, 0}, {1169, 0}};
  UnitSettings.MolarBasis = 1;
  std::unique_ptr<TSubstance> gas = Gas(file);
  ASSERT_EQ(ErrorNumber, 0);
  const Extended t = 500, x = 2610.5L / t, y = 1169 / t;
  // The file's coefficients are per kmol in J, hence the division by 1000.
  const Extended cp = (33363 + 26790 * std::pow(x / std::sinh(x), 2) + 8896 * std::pow(y / std::cosh(y), 2)) / 1000;
  EXPECT_NEAR(Call(*gas, slSpecHeat, {{'T', t}}), cp, 1e-7L);
  EXPECT_NEAR(Call(*gas, slEnthalpy, {{'T', 298.15L}}), 1000, 1e-9L);
  // Terms whose coefficients are 0 contribute nothing: a constant heat capacity.
  file.terms = {{29100, 0}};
  gas = Gas(file, "MYGAS2.IDG");
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(Call(*gas, slSpecHeat, {{'T', 500}}), 29.1L, 1e-9L);
  // 596.3 is twice the reference temperature of 298.15, which leaves exactly ln 2.
  EXPECT_NEAR(Call(*gas, slEntropy, {{'T', 596.3L}, {'P', 100}}) - 200, 29.1L * std::log(2.0L), 1e-12L);
}

TEST_F(UserIdealGasTest, UnreadableLinesNameTheirNumber) {
  struct Case {
    const char* what;
    TIdgFile file;
    const char* line;
    const char* nameLine;
  };
  TIdgFile text, zeroTStar, zeroMass, comments, shortFile;
  text.molarMass = "thirty";
  zeroTStar.tStar = "0";
  zeroMass.molarMass = "0";
  comments.name = "// made by hand\r\n// 2024\r\nMyGas";
  comments.molarMass = "x";
  const Case cases[] = {
      {"text on line 2", text, "2", "MyGas|a gas of my own"},
      {"a T* of 0 would divide by zero", zeroTStar, "3", "MyGas|a gas of my own"},
      {"a molar mass of 0 would divide by zero", zeroMass, "2", "MyGas|a gas of my own"},
      {"comment lines count", comments, "4", "MyGas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TSubstance> gas = Gas(c.file);
    EXPECT_EQ(ErrorNumber, 336);
    EXPECT_EQ(MessageParams[1], c.nameLine);
    EXPECT_EQ(MessageParams[2], c.line);
    // A failed read must not leave half-filled data behind for later objects to copy.
    EXPECT_FALSE(FluidTable[static_cast<size_t>(FindFluid("MyGas"))].LoadedData) << "no master record";
  }
  // A coefficient line where the file ends.
  TIdealGasDataRec record;
  // Six lines only, so the missing seventh is the one named. Plain line feeds are accepted as well
  // as the CR LF that TIdgFile writes.
  EXPECT_FALSE(ReadIdealGasFile("Gas\n30\n1\n200\n2000\n29.1 0\n", record));
  EXPECT_EQ(MessageParams[2], "7");
  ClearError();
  EXPECT_FALSE(ReadIdealGasFile("Gas\n30\n1\n200\n2000\n29.1\n", record));
  EXPECT_EQ(MessageParams[2], "6") << "a coefficient without its exponent";
}

TEST_F(UserIdealGasTest, AMissingFileIsReportedAndTriedAgainNextTime) {
  TIdgFile file;
  Gas(file);
  std::filesystem::remove(path_);
  // The catalogue knows the gas; its file went away before its first use.
  DisposePropertyCatalogs();
  path_ = WriteUserFile("MYGAS.IDG", file.Text());
  BuildPropertyCatalogs();
  std::filesystem::remove(path_);
  ClearError();
  std::unique_ptr<TSubstance> gas = Make("MyGas");
  EXPECT_EQ(ErrorNumber, 355);
  EXPECT_EQ(MessageParams[2], path_);
  // The file returns without a new catalogue build, so the success below shows that the failed
  // attempt was not remembered.
  std::ofstream(path_, std::ios::binary) << file.Text();
  ClearError();
  gas = Make("MyGas");
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(UserIdealGasTest, TheFileIsReadOnceAndItsCriticalDataAreOptional) {
  TIdgFile file;
  std::unique_ptr<TSubstance> first = Gas(file);
  Call(*first, slTCrit);
  EXPECT_EQ(ErrorNumber, 334) << "a file that ends after line 37 has no critical data";
  ClearError();
  Call(*first, slAcentricFactor);
  EXPECT_EQ(ErrorNumber, 334);
  // With the file gone, the second object can only be filled from data already in memory.
  std::filesystem::remove(path_);
  ClearError();
  std::unique_ptr<TSubstance> second = Make("MyGas");
  EXPECT_EQ(ErrorNumber, 0) << "later objects copy what the first read";
  EXPECT_EQ(dynamic_cast<TIdealGasSubstance&>(*second).PlotTMin, 200);
  EXPECT_EQ(dynamic_cast<TIdealGasSubstance&>(*second).PlotTMax, 2000);

  // Two numbers to a line, the second line indented: critical temperature and pressure, then
  // critical volume and acentric factor.
  file.critical = "400.5 5000\r\n  0.004   0.2\r\n";
  std::unique_ptr<TSubstance> gas = Gas(file, "MYGAS2.IDG");
  ASSERT_EQ(ErrorNumber, 0);
  // 400.5 and 5000 are exact in binary and can be compared for equality; 0.004 and 0.2 are not.
  EXPECT_EQ(Call(*gas, slTCrit), 400.5L);
  EXPECT_EQ(Call(*gas, slPCrit), 5000);
  EXPECT_NEAR(Call(*gas, slVCrit), 0.004L, 1e-18L);
  EXPECT_NEAR(Call(*gas, slAcentricFactor), 0.2L, 1e-18L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(UserIdealGasTest, WarningsNameTheGasAsRegistered) {
  TIdgFile file;
  std::unique_ptr<TSubstance> gas = Gas(file);
  // 2500 K lies above the file's limit of 2000. Entropy is called first, while the list of
  // warnings is still empty.
  Call(*gas, slEntropy, {{'T', 2500}, {'P', 100}});
  EXPECT_TRUE(CaughtWarnings().empty()) << "the entropy routine never warns";
  Call(*gas, slEnthalpy, {{'T', 2500}});
  // Must stop the test on a wrong count, since the next check reads element 0.
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0],
            "MyGas property correlations may not be accurate for temperatures outside of the range 200<T<2000 K.  "
            "This message can be suppressed by unselecting Display Warning Messages in the Preferences dialog.");
}

TEST_F(UserIdealGasTest, TransportFitsOfTheFile) {
  TIdgFile file;
  std::unique_ptr<TSubstance> gas = Gas(file);
  // At 500 K this is 1E-5 + 1E-5 = 2E-5, and the conductivity 0.01 + 0.025 = 0.035.
  EXPECT_NEAR(Call(*gas, slViscosity, {{'T', 500}}), 1E-5L + 2E-8L * 500, 1e-18L);
  EXPECT_NEAR(Call(*gas, slConductivity, {{'T', 500}}), 0.01L + 5E-5L * 500, 1e-15L);
  // Form 4, carbon dioxide's correlation of Fenghour et al. (1998): about
  // 15.0 micropascal seconds at 300 K (mpmath: 15.01392...), not 15 Pa-s.
  file.viscosityForm = 4;
  file.conductivityForm = 2;  // no conductivity fit has that form
  gas = Gas(file, "MYGAS3.IDG");
  EXPECT_NEAR(Call(*gas, slViscosity, {{'T', 300}}), 1.50139239825131678E-5L, 1e-18L);
  EXPECT_EQ(ErrorNumber, 0);
  Call(*gas, slConductivity, {{'T', 300}});
  EXPECT_EQ(ErrorNumber, 215);
  EXPECT_EQ(MessageParams[1], "Conductivity");
  // A form code is whatever number the file gives.
  for (const int form : {7, -1, 1000000000}) {
    file.viscosityForm = form;
    // Gas clears the error each round, so the 215 of one form cannot pass for that of the next.
    gas = Gas(file, "MYGAS4.IDG");
    Call(*gas, slViscosity, {{'T', 300}});
    EXPECT_EQ(ErrorNumber, 215) << form;
    EXPECT_EQ(MessageParams[1], "Viscosity");
  }
}

TEST_F(UserIdealGasTest, EveryFuzzCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("idealgas");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // Requiring a result above 0 keeps an empty corpus folder from passing.
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::ReadIdealGasFileFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
