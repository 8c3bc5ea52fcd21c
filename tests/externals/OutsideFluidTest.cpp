// The outside fluid-property procedure against a stand-in of the outside
// library (tests/externals/libs/Refp32Standin.c), which records the request
// and the inputs it was sent and answers R[0] = first state value, R[1] =
// second, R[k] = 100 k + first - second / 1000.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExternalsFixture.h"
#include "core/BinaryIO.h"
#include "platform/PathResolver.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::ExternalLibrary;
using testing::ExternalsTest;
using testing::TempFolder;

// Makes a temporary folder act as drive C with the test library in it, calls the procedure, and
// reads back over a second handle what the library was sent. Call goes straight to
// CallOutsideFluidLibrary, while CallProcedure takes the whole way through compiler and evaluator.
// Received reports only the latest request, so a test that compares two calls has to keep the
// first answer. Together they check both directions: components and calculation code on the way
// in, the raw answers turned into outputs on the way back.
class OutsideFluidTest : public ExternalsTest {
 protected:
  void SetUp() override {
    ExternalsTest::SetUp();
    // The folder found is remembered from call to call; one left by an earlier test would spare
    // this test the search it is meant to make.
    OutsideLibraryFolder.clear();
    // Drive C is the temporary folder, which holds the library where it is looked for.
    SetDriveRoot('C', drive_.path());
    const std::filesystem::path folder = std::filesystem::path(drive_.path()) / "REFPROP";
    std::filesystem::create_directories(folder / "FLUIDS");
    std::filesystem::copy_file(ExternalLibrary("REFPROP/REFP32.DLL"), folder / "REFP32.DLL");
    // Empty files are enough, since the tests only need them to be found. There is no X.FLD, which
    // the unknown-fluid case relies on.
    for (const char* fluid : {"A", "B", "C", "D", "E", "F"}) std::ofstream(folder / "FLUIDS" / (std::string(fluid) + ".FLD"));
    // Held open by the test too, so that what it recorded outlives each call's unloading.
    standin_ = LoadSharedLibrary((folder / "REFP32.DLL").string());
    // Stops here on a failed load, before the exports are looked up through a null handle.
    ASSERT_TRUE(standin_);
    last_ = reinterpret_cast<void (*)(char*, double*, int32_t*, int32_t*)>(FindLibraryExport(standin_, "StandinLast"));
    // Starts the record afresh, so that a count of 0 calls means that this test made none.
    reinterpret_cast<void (*)()>(FindLibraryExport(standin_, "StandinReset"))();
  }
  void TearDown() override {
    FreeSharedLibrary(standin_);
    // The drive mapping outlives the fixture and would otherwise lead later tests into this test's
    // temporary folder.
    SetDriveRoot('C', "/");
    OutsideLibraryFolder.clear();
    ExternalsTest::TearDown();
  }

  struct TCall {
    int32_t error = 0;
    std::string text;
    std::vector<double> outputs;
  };
  // The text buffer serves both ways: it carries the components in and the error text out. The
  // error argument is also an input, where -1 asks for the usage line.
  static TCall Call(const std::string& components, std::vector<double> inputs, int32_t outputs, int32_t error = 0) {
    TCall c;
    char text[kExternalTextBuffer] = {};
    // copy adds no terminator; the zeroed buffer supplies it, so the components must be shorter
    // than the buffer.
    components.copy(text, components.size());
    int32_t inputCount = static_cast<int32_t>(inputs.size()), outputCount = outputs;
    // The count was taken above, before the array is widened. The procedure thus sees the true
    // number of inputs, while the array has room for kRememberedValues.
    inputs.resize(kRememberedValues);
    // The -1 shows up in a comparison if the procedure leaves an output unset.
    c.outputs.assign(kRememberedValues, -1);
    c.error = error;
    CallOutsideFluidLibrary(text, static_cast<int32_t>(components.size()), &c.error, &inputCount, inputs.data(),
                            &outputCount, c.outputs.data());
    c.outputs.resize(static_cast<size_t>(outputs));
    c.text = text;
    return c;
  }
  // What the stand-in last received.
  struct TReceived {
    std::string request;
    std::vector<double> inputs;
    int32_t calls = 0;
  };
  TReceived Received() {
    // The library is not told the size of these buffers, so a request must stay below 256
    // characters and the inputs within 32 values.
    char request[256] = {};
    double inputs[32] = {};
    TReceived r;
    int32_t count = 0;
    last_(request, inputs, &count, &r.calls);
    r.request = request;
    r.inputs.assign(inputs, inputs + count);
    return r;
  }

  // CALL VERAVEZ6 of two fluids, compiled and evaluated.
  void CallProcedure();

  TempFolder drive_;
  TLibraryHandle standin_ = nullptr;
  void (*last_)(char*, double*, int32_t*, int32_t*) = nullptr;
};

TEST_F(OutsideFluidTest, TwoFluidsSendTheirFilesAndTheLastMoleFraction) {
  const TCall c = Call("A+B", {12, 300, 100, 0.4}, 2);
  ASSERT_EQ(c.error, 0) << c.text;
  const TReceived r = Received();
  EXPECT_EQ(r.request, "C:\\REFPROP\\FLUIDS\\|HMX.BNC|A.FLD|B.FLD|");
  // Code 12 goes out as 1.01. Only the first fraction is given; the last one is added as 1 - 0.4 =
  // 0.6.
  EXPECT_EQ(r.inputs, (std::vector<double>{1.01, 300, 100, 0.4, 0.6}));
  EXPECT_EQ(c.outputs, (std::vector<double>{300, 100}));
  EXPECT_EQ(OutsideLibraryFolder, "C:\\REFPROP\\") << "kept for the run";
}

TEST_F(OutsideFluidTest, AReversedCodeExchangesItsTwoStateValues) {
  const TCall forward = Call("A", {12, 300, 100}, 11);
  // Copied now, because the next call overwrites the library's record.
  const std::vector<double> sent = Received().inputs;
  // Code 21 with 100, 300 describes the same state as code 12 with 300, 100, so both must send
  // identical inputs.
  const TCall reversed = Call("A", {21, 100, 300}, 11);
  ASSERT_EQ(reversed.error, 0) << reversed.text;
  EXPECT_EQ(Received().inputs, sent);
  EXPECT_EQ(reversed.outputs, forward.outputs);
  // T, P, then density, volume, h, s, the molar quality, cv, cp, w from their elements.
  const double base = 300 - 100 / 1000.0;
  // With base = 299.9 the third output is 499.9. R[10] = 1299.9 appears twice, as the molar
  // quality and again in the last place, where a value between 0 and 1 would have been converted
  // to mass.
  EXPECT_EQ(forward.outputs, (std::vector<double>{300, 100, 200 + base, 300 + base, 500 + base, 600 + base,
                                                  1000 + base, 700 + base, 800 + base, 900 + base, 1000 + base}))
      << "a quality above 1 is copied as it is";
}

TEST_F(OutsideFluidTest, AMolarQualityBecomesAMassQuality) {
  // R[10] = 1000 - 999.5 = 0.5. The phases' compositions are R[31] = 2100.5
  // (liquid) and R[47] = 3700.5 (vapour), whose molar masses the stand-in
  // answers as 20 times the fraction: 42010 and 74010.
  const TCall c = Call("A", {12, -999.5, 0}, 11);
  ASSERT_EQ(c.error, 0) << c.text;
  // The mass quality is the vapour's share of the mass: 37005 / (37005 + 21005), about 0.638 for a
  // molar quality of 0.5.
  EXPECT_NEAR(c.outputs[10], 0.5 * 74010 / (0.5 * 74010 + 0.5 * 42010), 1e-15);
}

TEST_F(OutsideFluidTest, APredefinedMixtureSuppliesItsComponentsAndFractions) {
  const std::filesystem::path mixtures = std::filesystem::path(drive_.path()) / "REFPROP/MIXTURES";
  std::filesystem::create_directories(mixtures);
  TBinaryWriter w;
  w.WriteU8(0);
  w.WriteShortString("Blend", 255);
  // The number of components; it has to agree with the three fractions and three names written
  // below.
  w.WriteI16(3);
  for (int i = 0; i < 50; ++i) w.WriteU8(0);
  for (Extended x : {0.5L, 0.25L, 0.25L}) w.WriteExtended(x);
  while (w.Size() < 581) w.WriteU8(0);
  // The component names start at byte 581, which is why the file is padded up to there after the
  // fractions.
  for (const char* name : {"A", "B", "C"}) w.WriteShortString(name, 31);
  ASSERT_TRUE(w.Commit((mixtures / "BLEND.MIX").string()));
  const TCall c = Call("BLEND", {12, 300, 100}, 1);
  ASSERT_EQ(c.error, 0) << c.text;
  EXPECT_EQ(MixtureFlag, 1);
  const TReceived r = Received();
  EXPECT_EQ(r.request, "C:\\REFPROP\\FLUIDS\\|HMX.BNC|A.FLD|B.FLD|C.FLD|");
  EXPECT_EQ(r.inputs, (std::vector<double>{1.01, 300, 100, 0.5, 0.25, 0.25})) << "code, T, P and no fractions given";
}

TEST_F(OutsideFluidTest, CodeFourteenSendsTheReciprocalOfTheVolume) {
  const TCall c = Call("A", {14, 300, 0.5}, 1);
  ASSERT_EQ(c.error, 0) << c.text;
  // The volume 0.5 becomes 1 / 0.5 = 2 and the code 14 becomes 2.01. The closing 1 is the fraction
  // of the only component.
  EXPECT_EQ(Received().inputs, (std::vector<double>{2.01, 300, 2, 1}));
}

TEST_F(OutsideFluidTest, ArgumentErrorsGiveTheirCodesAndTexts) {
  struct Case {
    const char* components;
    std::vector<double> inputs;
    int32_t outputs, error;
    const char* text;
  } cases[] = {
      {"A+B+C+D+E+F", {12, 300, 100, 0.1, 0.1, 0.1, 0.1, 0.1}, 1, 3,
       "VERAVEZ6 expects 1 to 5 components to be specified in the first calling parameter."},
      {"A+X", {12, 300, 100, 0.5}, 1, 5, "X is not a recognized fluid name."},
      {"A", {12, 300}, 1, 1, "VERAVEZ6 expects 3 inputs."},
      {"A+B", {12, 300, 100, 1.5}, 1, 2, "Mole fractions must be greater than 0 and sum to unity."},
      {"A", {12, 300, 100}, 14, 4, "VERAVEZ6 expects to return13 (or fewer) outputs."},
      {"A", {55, 300, 100}, 1, 99, "VERAVEZ6 does not recognize a calculation code of 55."},
  };
  // A call needs three inputs plus one fraction for each component but the last. The six-component
  // case passes 3 + 5 = 8, so its input count is right and only the number of components is wrong.
  // In the fourth case, 1.5 would leave -0.5 for B.
  for (const Case& c : cases) {
    const TCall r = Call(c.components, c.inputs, c.outputs);
    EXPECT_EQ(r.error, c.error) << c.components;
    EXPECT_EQ(r.text, c.text) << c.components;
  }
}

TEST_F(OutsideFluidTest, TheUsageLineLoadsNothing) {
  // The -1 on entry asks for the usage line, although the other arguments would make a valid call.
  const TCall c = Call("A", {12, 300, 100}, 1, -1);
  EXPECT_EQ(c.text, kOutsideUsageLine);
  EXPECT_EQ(Received().calls, 0);
  EXPECT_TRUE(OutsideLibraryFolder.empty()) << "not even looked for";
}

TEST_F(OutsideFluidTest, AFolderInTheTextNamesOnlyWhereTheFluidFilesAre) {
  TempFolder elsewhere;
  std::filesystem::create_directories(std::filesystem::path(elsewhere.path()) / "FLUIDS");
  // Z exists only in this folder, so the call can succeed only if the folder in the text is used.
  std::ofstream(std::filesystem::path(elsewhere.path()) / "FLUIDS" / "Z.FLD");
  const TCall c = Call(elsewhere.path() + "/Z", {12, 300, 100}, 1);
  ASSERT_EQ(c.error, 0) << c.text;
  const TReceived r = Received();
  EXPECT_EQ(r.request, elsewhere.path() + "/FLUIDS\\|HMX.BNC|Z.FLD|");
  EXPECT_EQ(OutsideLibraryFolder, "C:\\REFPROP\\") << "the library came from the located folder";
}

TEST_F(OutsideFluidTest, WithoutTheLibraryTheFolderIsAskedForAndTheCallFails) {
  // The library the test holds open stays loaded; only the search for its file fails.
  std::filesystem::remove_all(std::filesystem::path(drive_.path()) / "REFPROP");
  const TCall c = Call("A", {12, 300, 100}, 1);
  EXPECT_EQ(c.error, 99);
  EXPECT_EQ(c.text, "Error 0 while reading REFP32.DLL.");
  EXPECT_EQ(platform().folderTitles, (std::vector<std::string>{"Select REFPROP directory"}));
}

TEST_F(OutsideFluidTest, ACallOfTheRegisteredProcedureReachesTheBody) {
  for (bool distributable : {false, true}) {
    // Empties the lists between the two rounds, otherwise the second would find the first one's
    // procedure still registered.
    ResetLibraryLoading();
    if (distributable) {
      RegisterOutsideFluidProcedure();
    } else {
      LoadLibraryFile(testing::BuiltProgramFile("USERLIB/VERAVEZ6.FDL"), false);
    }
    ASSERT_EQ(ExternalProcedures.size(), 1u);
    EXPECT_EQ(ExternalProcedures[0]->Fortran, 1);
    CallProcedure();
  }
}

void OutsideFluidTest::CallProcedure() {
  // A failed ASSERT leaves only this function, so the caller's loop still goes on to its next
  // round.
  ASSERT_EQ(ReadModel({"CALL VERAVEZ6('A+B', 12, 350, 200, 0.25 : T, P)"}), 0) << GetMessageText(ErrorNumber);
  Set("T", 0);
  Set("P", 0);
  EXPECT_EQ(Residual(0), -350);
  EXPECT_EQ(Residual(1), -200);
  EXPECT_EQ(ErrorNumber, 0);
  // The same translation as in a direct call: 12 becomes 1.01 and the missing fraction is 1 - 0.25
  // = 0.75.
  EXPECT_EQ(Received().inputs, (std::vector<double>{1.01, 350, 200, 0.25, 0.75}));
}

}  // namespace
}  // namespace ombrel
