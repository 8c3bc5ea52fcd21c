// The JANAF procedure: through a CALL of the shipped JANAF.DLP against the
// check values of the NASA TM-4513 polynomials (the data README's table,
// times R = 8.314), and on a small data file of our own for its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ExternalsFixture.h"
#include "core/BinaryIO.h"
#include "fuzz/ExternalDataHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::ExternalsTest;
using testing::TempFolder;

class JanafTest : public ExternalsTest {
 protected:
  // Compiles CALL JANAF(name, T : cp, h, s) and evaluates its three outputs.
  struct TResult {
    double cp = 0, h = 0, s = 0;
    int32_t error = 0;
    std::string text;
  };
  TResult Call(const std::string& substance, double T) {
    char value[32];
    std::snprintf(value, sizeof value, "%.17g", T);
    EXPECT_EQ(ReadModel({"CALL JANAF('" + substance + "', " + value + " : cp, h, s)"}), 0)
        << GetMessageText(ErrorNumber);
    Set("cp", 0);
    Set("h", 0);
    Set("s", 0);
    TResult r;
    r.cp = -static_cast<double>(Residual(0));
    r.error = ErrorNumber;
    r.text = ErrorText;
    ClearError();
    r.h = -static_cast<double>(Residual(1));
    r.s = -static_cast<double>(Residual(2));
    return r;
  }
};

TEST_F(JanafTest, TheShippedFileAnswersACallWithTheNasaPolynomials) {
  LoadLibraryFile(testing::BuiltProgramFile("USERLIB/JANAF.DLP"), false);
  ASSERT_EQ(ExternalProcedures.size(), 1u);
  EXPECT_EQ(ExternalProcedures[0]->Name, "JANAF");
  EXPECT_EQ(ExternalProcedures[0]->Fortran, 0);
  const double R = 8.314;
  struct Case {
    const char* name;
    double T, cpR, hRT, sR;
  } cases[] = {
      {"N2", 298.15, 3.502834, 0.0, 23.045224},
      {"n2", 1500, 4.181459, 3.076467, 29.088468},
      {"CO2", 1500, 7.002842, -26.611537, 35.133590},
      {"H2O", 298.15, 4.039650, -97.550953, 22.710793},
  };
  for (const Case& c : cases) {
    const TResult r = Call(c.name, c.T);
    EXPECT_EQ(r.error, 0) << c.name << ": " << r.text;
    // The table gives six decimals of the reduced values.
    EXPECT_NEAR(r.cp, c.cpR * R, 1e-6 * R) << c.name;
    EXPECT_NEAR(r.h, c.hRT * R * c.T, 1e-6 * R * c.T) << c.name;
    EXPECT_NEAR(r.s, c.sR * R, 1e-6 * R) << c.name;
  }
  const TResult unknown = Call("XENON-9", 300);
  EXPECT_EQ(unknown.error, 100);
  EXPECT_EQ(unknown.text, "XENON-9 was not found in the database.") << "the offset at the end is no record";
}

// A data file with one record whose two coefficient sets differ: cp is 4 R
// from 1000 K up and 3 R below.
class JanafFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TBinaryWriter w;
    const std::string program = "program part";
    w.WriteBytes(program.data(), program.size());
    w.WriteShortString("STEP", kJanafNameCapacity);
    w.WriteDouble(300);
    w.WriteDouble(5000);
    for (double a : {4.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) w.WriteDouble(a);
    for (double a : {3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) w.WriteDouble(a);
    w.WriteI32(static_cast<int32_t>(program.size()));
    ASSERT_TRUE(w.Commit(folder_ / "JANAF.DLP"));
  }
  std::string Call(const std::string& name, double T, std::vector<double>& out, int32_t mode = 1,
                   int32_t outputs = 3) {
    char text[kExternalTextBuffer] = {};
    name.copy(text, name.size());
    TExternalNode in{T, nullptr};
    std::vector<TExternalNode> nodes(static_cast<size_t>(outputs), TExternalNode{-1, nullptr});
    for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].Next = &nodes[i + 1];
    JanafProcedure(folder_.path(), text, mode, &in, nodes.data());
    out.clear();
    for (const TExternalNode& n : nodes) out.push_back(n.Value);
    return text;
  }
  TempFolder folder_;
};

TEST_F(JanafFileTest, ThousandKelvinTakesTheHighSetAndTheLimitsAreAccepted) {
  const double R = 8.314;
  std::vector<double> out;
  struct Case {
    double T, cp;
  } cases[] = {{1000, 4 * R}, {999.999, 3 * R}, {300, 3 * R}, {5000, 4 * R}};
  for (const Case& c : cases) {
    EXPECT_EQ(Call("step", c.T, out), "") << c.T;
    EXPECT_NEAR(out[0], c.cp, 1e-12) << c.T;
    // With a constant cp, h = cp T and s = cp ln T.
    EXPECT_NEAR(out[1], c.cp * c.T, 1e-9) << c.T;
    EXPECT_NEAR(out[2], c.cp * std::log(c.T), 1e-11) << c.T;
  }
}

TEST_F(JanafFileTest, FailuresAreReportedInTheTextWithTheOutputsAt999) {
  std::vector<double> out;
  EXPECT_EQ(Call("STEP", 299, out), "The data for STEP are valid for temperatures between  300 and 5000 K");
  EXPECT_EQ(out, (std::vector<double>{-999, -999, -999}));
  EXPECT_EQ(Call("NONE", 500, out), "NONE was not found in the database.");
  EXPECT_EQ(Call("STEP", 500, out, 1, 2), "Wrong number of outputs for JANAF.");
  EXPECT_EQ(Call("", 0, out, -1), "CALL JANAF('Substance',T:CP,H,S)");
  std::filesystem::remove(folder_ / "JANAF.DLP");
  EXPECT_EQ(Call("STEP", 500, out), "JANAF.DLP was not found or unreadable. ");
  EXPECT_EQ(out, (std::vector<double>{-999, -999, -999}));
}

TEST(ExternalDataCorpusTest, EveryKeptInputIsReadWithoutHarm) {
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("externaldata"), fuzz::ReadExternalDataFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
