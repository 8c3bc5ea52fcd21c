#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SolverTestSupport.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/PropertyCatalog.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"
#include "solver/AutomaticUnits.h"
#include "solver/OneUnknownSolver.h"

namespace ombrel {
namespace {

using testing::LayEquation;
using testing::MakeKnown;
using testing::MakeUnknowns;

class AutomaticUnitsTest : public testing::SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    BuildPropertyCatalogs();
    savedSettings_ = UnitSettings;
  }
  void TearDown() override {
    UnitSettings = savedSettings_;
    DisposePropertyCatalogs();
    SolverTest::TearDown();
  }

  // X = property function(s, 1, 2, substance): code laid by hand, as the stand-in
  // does not evaluate property calls.
  TEquationRec* PropertyEquation(int32_t opcode, int32_t subCode) {
    NewEquation("X = property", 0);
    TEquationRec* eq = CurrentEquation;
    EmitCode(tgVariable);
    EmitCode(FindOrAddVariable("X", 0, 0));
    if (subCode) AddConstant("", subCode);
    AddConstant("", 1);
    AddConstant("", 2);
    EmitCode(owArgSeparator);
    EmitCode(opcode);
    EmitCode(owEquals);
    return eq;
  }

  TUnitSettingsRec savedSettings_;
};

TEST_F(AutomaticUnitsTest, ASolvedVariableTakesTheUnitsOfTheVariableItIsSetTo) {
  struct Case {
    const char* text;
    const char* units;
  } cases[] = {
      {"X = Y", "m"}, {"X = Y + 2", "m"}, {"X = Y*2 - 1", "m"}, {"X = Y*2", ""}, {"X = 2 + Y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FreshModel();
    LayEquation(c.text);
    MakeKnown("Y", 3);
    V("Y").Units = "m";
    MakeUnknowns();
    SolveSingleUnknownEquations(false);
    ASSERT_EQ(ErrorNumber, 0);
    ASSERT_EQ(V("X").Status, -1);
    EXPECT_EQ(V("X").Units, c.units);
    EXPECT_EQ(V("X").AutoUnits, *c.units ? 1 : 0);
  }
}

TEST_F(AutomaticUnitsTest, UnitsTheUserTypedAreKeptAndAutomaticOnesReplaced) {
  LayEquation("X = Y + 2");
  MakeKnown("Y", 3);
  V("Y").Units = "m";
  V("X").Units = "ft";
  TEquationRec* eq = main_->FirstEquation;
  EXPECT_FALSE(ApplyAutomaticUnits(Number("X"), *eq));
  EXPECT_EQ(V("X").Units, "ft");
  V("X").AutoUnits = 1;
  EXPECT_TRUE(ApplyAutomaticUnits(Number("X"), *eq));
  EXPECT_EQ(V("X").Units, "m");
}

TEST_F(AutomaticUnitsTest, APropertyResultTakesTheUnitOfItsQuantityInTheCurrentSettings) {
  TEquationRec* t = PropertyEquation(opTemperature, 0);
  UnitSettings.UnitSystem = 0;
  UnitSettings.AbsoluteTemperature = 1;
  ASSERT_TRUE(ApplyAutomaticUnits(Number("X"), *t));
  EXPECT_EQ(V("X").Units, "K");
  EXPECT_EQ(V("X").AutoUnits, 1);
  UnitSettings.UnitSystem = 1;
  ASSERT_TRUE(ApplyAutomaticUnits(Number("X"), *t));
  EXPECT_EQ(V("X").Units, "R") << "solved again after the switch, the unit follows";

  struct Case {
    int32_t opcode, subCode;
    const char* si;
    bool flag;
  } cases[] = {
      {opTransportFamily, tcVolExpCoef, "1/K", true},
      {opTransportFamily, tcPrandtl, "", true},  // no units, but decided
      {opConstantFamily, kcDipole, "Debye", true},
      {opQuality, 0, "", false},
  };
  UnitSettings.UnitSystem = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subCode);
    FreshModel();
    TEquationRec* eq = PropertyEquation(c.opcode, c.subCode);
    ApplyAutomaticUnits(Number("X"), *eq);
    EXPECT_EQ(V("X").Units, c.si);
    EXPECT_EQ(V("X").AutoUnits, c.flag ? 1 : 0);
  }
  UnitSettings.UnitSystem = 1;
  FreshModel();
  TEquationRec* eq = PropertyEquation(opTransportFamily, tcVolExpCoef);
  ApplyAutomaticUnits(Number("X"), *eq);
  EXPECT_EQ(V("X").Units, "1/R");
}

TEST_F(AutomaticUnitsTest, SaturationUnitsAreGivenWithoutTheFlag) {
  UnitSettings.UnitSystem = 0;
  UnitSettings.PressureUnit = 0;
  TEquationRec* eq = PropertyEquation(opSaturationFamily, satPSat);
  EXPECT_TRUE(ApplyAutomaticUnits(Number("X"), *eq));
  EXPECT_EQ(V("X").Units, "kPa");
  EXPECT_EQ(V("X").AutoUnits, 0);
}

TEST_F(AutomaticUnitsTest, AConversionGivesItsTargetUnits) {
  // X = CONVERT(ft, m) alone (the form the rule names, which gave nothing),
  // and X = 5 * CONVERT(ft, m): factor, the two unit codes, then the call.
  for (const bool product : {false, true}) {
    SCOPED_TRACE(product ? "5*CONVERT" : "CONVERT alone");
    FreshModel();
    NewEquation("X = CONVERT(ft, m)", 0);
    TEquationRec* eq = CurrentEquation;
    EmitCode(tgVariable);
    EmitCode(FindOrAddVariable("X", 0, 0));
    if (product) AddConstant("", 5);
    AddConstant("", 0.3048L);
    AddConstant("", StoreStringValue("ft") + kUnitTextOffset);
    EmitCode(owArgSeparator);
    AddConstant("", StoreStringValue("m") + kUnitTextOffset);
    EmitCode(owArgSeparator);
    EmitCode(opConvert);
    if (product) EmitCode(owMultiply);
    EmitCode(owEquals);
    ASSERT_EQ(eq->Code.size(), product ? 11u : 9u);
    EXPECT_TRUE(ApplyAutomaticUnits(Number("X"), *eq));
    EXPECT_EQ(V("X").Units, "m");
    EXPECT_EQ(V("X").AutoUnits, 1);
  }
}

}  // namespace
}  // namespace ombrel
