#include <gtest/gtest.h>

#include "MacroFixture.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "shell/macros/MacroWindow.h"
#include "support/FakePrintDevice.h"

namespace ombrel {
namespace {

using testing::FakePrintDevice;

// Items are counted from 0, so PLOT1 arrives as pkPlots * 10 + 0.
class MacroPrintTest : public testing::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    device.fontHeight = 13;
    SetPrintDevice(&device);
    ResetPrintState();
    // Each part prints a line naming the kind and the item.
    for (int32_t kind : {pkEquations, pkSolution, pkResiduals, pkParametric, pkPlots}) {
      TPrintPart part;
      // The flag is read through this at call time, so a test can make the table vanish between
      // two plays without registering again.
      part.Exists = [this, kind] { return kind != pkParametric || parametricExists; };
      part.ItemCount = [kind] { return kind == pkPlots ? 2 : 1; };
      part.Print = [this, kind](int32_t item) { printed.push_back(kind * 10 + item); };
      RegisterPrintPart(kind, part);
    }
  }
  // The parts capture this and the device is a member, so both are unregistered before the fixture
  // goes away.
  void TearDown() override {
    ClearPrintParts();
    SetPrintDevice(nullptr);
    SolutionValid = false;
    MacroWindowFileName.clear();
    MacroTest::TearDown();
  }
  // Drops the start and stop lines of the log, so the log must hold at least those two.
  std::vector<std::string> Body() const {
    std::vector<std::string> log = Log();
    return std::vector<std::string>(log.begin() + 1, log.end() - 1);
  }

  FakePrintDevice device;
  std::vector<int32_t> printed;
  bool parametricExists = true;
};

// The word xyz is passed over without a log entry, and PLOT12 prints and logs as PLOT1.
TEST_F(MacroPrintTest, ItemsPrintInOneJobUntilTheFirstError) {
  ModelFileName = "/m/pump.kuv";
  MacroWindowFileName = "/m/run.emf";
  SolutionValid = true;
  EXPECT_EQ(Play({"PRINT EQU SOL xyz PLOT12 RES"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(printed, (std::vector<int32_t>{pkEquations * 10, pkSolution * 10, pkPlots * 10, pkResiduals * 10}));
  EXPECT_EQ(Body(), std::vector<std::string>{"Printing  EQU SOL PLOT1 RES"});
  EXPECT_EQ(device.title, "/m/pump.kuv from /m/run.emf");
  EXPECT_EQ(device.copies, 1);
  EXPECT_TRUE(device.ended);
  EXPECT_FALSE(Printing);

  // Without a solution the job ends after the Equations text with 367.
  printed.clear();
  SolutionValid = false;
  EXPECT_EQ(Play({"PRINT EQU SOL PLOT2"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(printed, std::vector<int32_t>{pkEquations * 10});
  EXPECT_EQ(Body(), (std::vector<std::string>{
                        "Printing  EQU",
                        "*** Error *** Error encountered while attempting to print the Solution.  Perhaps the "
                        "Solution does not exist."}));
  EXPECT_FALSE(Printing);
  EXPECT_FALSE(PrintJobActive);
}

// A missing or out-of-range PAR number ends the command quietly, so EQU after it does not print,
// while PLOT3 of two plots is skipped and EQU still prints.
TEST_F(MacroPrintTest, TableNumbersOutsideTheTablesEndTheCommand) {
  struct Case {
    std::string line;
    std::vector<int32_t> printed;
    std::string log;
    bool error;
  } cases[] = {
      {"PRINT PAR1 EQU", {pkParametric * 10, pkEquations * 10}, "Printing  PAR1 EQU", false},
      {"PRINT PAR2 EQU", {}, "Printing ", false},
      {"PRINT PAR EQU", {}, "Printing ", false},
      {"PRINT PLOT3 EQU", {pkEquations * 10}, "Printing  EQU", false},
      // A table number that is not whole stops the macro naming the line.
      {"PRINT EQU PAR1.5 SOL", {pkEquations * 10}, "Printing  EQU", true},
      {"PRINT PARx EQU", {}, "Printing ", true},
      {"PRINT PAR-1", {}, "Printing ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    printed.clear();
    // Cleared for each case, or the flags of the case before would satisfy the check that this job
    // began and ended.
    device.begun = device.ended = false;
    EXPECT_EQ(Play({c.line}).End, c.error ? TMacroEnd::StoppedAtError : TMacroEnd::RanToEnd);
    EXPECT_EQ(printed, c.printed);
    std::vector<std::string> body{c.log};
    if (c.error)
      body.push_back("*** Error *** The macro line " + c.line + " needs a whole number where it has none; the macro "
                     "stops here.");
    EXPECT_EQ(Body(), body);
    EXPECT_FALSE(Printing);
    EXPECT_FALSE(PrintJobActive);
    EXPECT_TRUE(device.begun && device.ended);
  }
  parametricExists = false;
  EXPECT_EQ(Play({"PRINT PAR1"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(Body().back(),
            "*** Error *** Error encountered while attempting to print the Parametric Table Window.  Perhaps the "
            "Parametric Table Window does not exist.");
  EXPECT_FALSE(PrintJobActive);
}

}  // namespace
}  // namespace ombrel
