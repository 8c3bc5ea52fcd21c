// Property calls compiled as the reader hands statements over and run by the
// evaluator: the rewrite into opcode and arguments, the substance objects and
// their test call, and the slot the evaluator reaches.
#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "core/ErrorState.h"
#include "core/StringValues.h"
#include "core/Substance.h"
#include "evaluator/Evaluator.h"
#include "properties/SubstanceFactory.h"
#include "properties/UnavailableSubstance.h"
#include "properties/idealgas/IdealGasSubstance.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::ReaderTest;
using testing::TempFolder;
using testing::TPropertyLibraryState;

// A substance that answers every state slot and remembers how it was called.
struct TSpyRecord {
  int32_t slot = 0;
  uint8_t convertUnits = 9;
  TPropertyInputs inputs{};
  int32_t calls = 0;
};
TSpyRecord Spy;

class TSpySubstance : public TSubstance {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t) { return std::make_unique<TSpySubstance>(); }
  Extended Enthalpy(const TPropertyInputs& in) override { return Record(slEnthalpy, in, 42); }
  Extended Volume(const TPropertyInputs& in) override { return Record(slVolume, in, 4); }

 private:
  static Extended Record(int32_t slot, const TPropertyInputs& in, Extended value) {
    Spy.slot = slot;
    Spy.convertUnits = ConvertPropertyUnits;
    Spy.inputs = in;
    ++Spy.calls;
    return value;
  }
};

class PropertyCallsTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    library_ = std::make_unique<TPropertyLibraryState>(folder_.path());
    Spy = {};
  }
  void TearDown() override {
    for (TSubstanceType t : replaced_) SetSubstanceConstructor(t, nullptr);
    library_.reset();
    ReaderTest::TearDown();
  }

  void StandIn(TSubstanceType type, TSubstanceConstructor make) {
    SetSubstanceConstructor(type, make);
    replaced_.push_back(type);
  }

  // The objects of the statement compiled last, in order.
  static std::vector<TSubstance*> Objects() {
    std::vector<TSubstance*> out;
    if (!CurrentEquation) return out;
    for (TPropertyObject* p = CurrentEquation->Side().PropertyObjects.get(); p; p = p->NextObject.get())
      out.push_back(static_cast<TSubstance*>(p));
    return out;
  }

  // The right side of "Y = ..." with the given values.
  Extended RightSide(const std::string& statement, const std::vector<std::pair<const char*, Extended>>& values = {}) {
    ForgetModel();
    if (Compile(statement) != 0) return -12345;
    for (const auto& [name, value] : values) CurrentProgramUnit->Var(VariableNumber(name)).Value = value;
    CurrentProgramUnit->Var(VariableNumber("Y")).Value = 0;
    return -EvaluateCode(CurrentEquation, 0);
  }

  TempFolder folder_;
  std::unique_ptr<TPropertyLibraryState> library_;
  std::vector<TSubstanceType> replaced_;
};

TEST_F(PropertyCallsTest, ACallBecomesItsOpcodeAfterTheStateValuesAndTheSubstance) {
  StandIn(TSubstanceType::SteamSubstance, TSpySubstance::Init);
  ExpectCode("h = enthalpy(steam,t=100,p=200)", "h (100) (200) 4 'Steam' 4 211 7");
  std::vector<TSubstance*> objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->PropertyCode, 211);
  EXPECT_EQ(objects[0]->InputCount, 2);
  EXPECT_EQ(objects[0]->InputKinds, (std::array<int32_t, 3>{1, 2, 0}));
  EXPECT_EQ(objects[0]->NameIndex, StoreStringValue("Steam"));
  EXPECT_EQ(objects[0]->SubstanceIndex, 26);
  EXPECT_EQ(objects[0]->Quiet, 0);

  ExpectCode("M = MolarMass(Air)", "M (1) 'Air' 4 217 7");
  ExpectCode("c = SpecHeat(AIR, T=300)", "c (1) (300) 4 'Air' 4 216 7");
  // A string variable names the substance at run time: the placeholder object.
  ExpectCode("h = Enthalpy(F$, T=300, P=100)", "h (300) (100) 4 F$ 4 211 7");
  objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->SubstanceIndex, 0);
  EXPECT_EQ(objects[0]->NameIndex, 0);
}

TEST_F(PropertyCallsTest, ASubstanceWithoutItsFamilyFailsAtCompileTime) {
  // R123 as it was before its family was built: the factory's placeholder.
  StandIn(TSubstanceType::R123Fluid,
          [](int32_t) -> std::unique_ptr<TSubstance> {
            return std::make_unique<TUnavailableSubstance>(TSubstanceType::R123Fluid);
          });
  ForgetModel();
  EXPECT_EQ(Compile("h = enthalpy(r123,t=100,p=200)"), 215);
  EXPECT_EQ(MessageParams[1], "Enthalpy");
  ASSERT_EQ(Objects().size(), 1u) << "the object made stays in the statement's chain";
  EXPECT_EQ(Objects()[0]->InputKinds, (std::array<int32_t, 3>{1, 2, 0}));
}

TEST_F(PropertyCallsTest, WrongCallsAreRefusedWithTheirNumbers) {
  struct Case {
    const char* statement;
    int32_t error;
    const char* param;
    int32_t help;
  };
  const Case cases[] = {
      {"h = Enthalpy(Air, C=1, P=1)", 28, "", 0},
      {"h = Enthalpy(Air, T=300, P=100, V=1, S=2)", 28, "", 0},
      {"h = Enthalpy(Air, Q=300)", 28, "", 129},
      {"h = Enthalpy(Air, TP=300)", 28, "", 0},
      {"w = WetBulb(Air, T=300, P=100, R=0.5)", 28, "", 0},
      {"h = Enthalpy(Steam)", 27, "", 129},
      {"h = Enthalpy(Air, 300)", 27, "", 129},
      {"h = Enthalpy(Unobtainium, T=300)", 29, "Unobtainium", 360},
      {"h = Enthalpy(Air, P=100)", 109, "", 0},
      {"s = Entropy(Air, T=300)", 107, "", 0},
      {"t = T_crit(Air)", 334, "Critical", 0},
      {"x = Quality(CH4, T=300)", 103, "", 0},
      {"mu = Viscosity(O2, T=300, P=100)", 136, "ideal gas viscosity", 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ForgetModel();
    ErrorHelpContext = 0;
    MessageParams[1].clear();
    EXPECT_EQ(Compile(c.statement), c.error);
    EXPECT_EQ(MessageParams[1], c.param);
    EXPECT_EQ(ErrorHelpContext, c.help);
  }
  // Moist-air letters are for AirH2O and the placeholder; WetBulb is not test-called.
  ForgetModel();
  EXPECT_EQ(Compile("w = WetBulb(AirH2O, T=300, P=100, R=0.5)"), 0);
  EXPECT_EQ(Objects()[0]->InputKinds, (std::array<int32_t, 3>{1, 2, 14}));
  EXPECT_TRUE(testing::CaughtWarnings().empty()) << "the test call adds no warning";
}

TEST_F(PropertyCallsTest, TheEvaluatorCallsTheSlotInTheUsersUnits) {
  StandIn(TSubstanceType::IdealGasSubstance, TSpySubstance::Init);
  ConvertPropertyUnits = 0;
  EXPECT_EQ(RightSide("Y = 2*Enthalpy(Air, T=T1, P=P1) + 1", {{"T1", 300}, {"P1", 150}}), 85);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Spy.slot, slEnthalpy);
  EXPECT_EQ(Spy.convertUnits, 1);
  EXPECT_EQ(Spy.inputs[0], 300);
  EXPECT_EQ(Spy.inputs[1], 150);
  // Density is the reciprocal of the volume slot.
  EXPECT_EQ(RightSide("Y = Density(Air, T=300, P=100)"), 0.25L);
  EXPECT_EQ(Spy.slot, slVolume);
}

TEST_F(PropertyCallsTest, AirAtRunTime) {
  EXPECT_NEAR(RightSide("Y = Enthalpy(Air, T=T1)", {{"T1", 300}}), 300.43L, 1e-12L);
  EXPECT_NEAR(RightSide("Y = Density(Air, T=300, P=101.325)"), 101.325L * 28.9669L / (8.31434L * 300), 1e-15L);
  // Nested calls take their objects inside out.
  EXPECT_NEAR(RightSide("Y = Enthalpy(Air, T=Temperature(Air, h=h1))", {{"h1", 500}}), 500, 1e-9L);
  EXPECT_EQ(Objects().size(), 2u);
  // Slots the compiler does not test-call still lose the quiet flag.
  UnitSettings.AbsoluteTemperature = 0;
  EXPECT_NEAR(RightSide("Y = VolExpCoef(Air, T=25)"), 1 / 298.15L, 1e-18L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(PropertyCallsTest, AStringVariableSubstanceIsResolvedOnlyWhenItsValueChanges) {
  ForgetModel();
  ASSERT_EQ(Compile("h = Enthalpy(F$, T=300)"), 0);
  TVariableRec& f = Variable("F$");
  Variable("h").Value = 0;
  f.Value = StoreStringValue("N2");
  const Extended n2 = -EvaluateCode(CurrentEquation, 0);
  // h(298.15 K) = 0 and cp about 29.1 kJ/kmol-K: 1.85 K above it.
  EXPECT_NEAR(n2, 29.1L * 1.85L / 28.013L, 0.01L);
  const TSubstance* first = Objects()[0];
  EXPECT_EQ(first->SubstanceIndex, 12);
  EXPECT_EQ(-EvaluateCode(CurrentEquation, 0), n2);
  EXPECT_EQ(Objects()[0], first) << "the same name keeps the object";
  f.Value = StoreStringValue(" ch4");
  const Extended ch4 = -EvaluateCode(CurrentEquation, 0);
  EXPECT_EQ(Objects()[0]->SubstanceIndex, 4);
  EXPECT_EQ(Objects()[0]->InputCount, 1);
  EXPECT_NE(ch4, n2);
  // A name the table lacks, and a string variable that has no value yet.
  f.Value = StoreStringValue("Kryptonite");
  EvaluateCode(CurrentEquation, 0);
  EXPECT_EQ(ErrorNumber, 29);
  EXPECT_EQ(MessageParams[1], "KRYPTONITE");
  ForgetModel();
  ASSERT_EQ(Compile("h = Enthalpy(G$, T=300)"), 0);
  Variable("h").Value = 0;
  EvaluateCode(CurrentEquation, 0);
  EXPECT_EQ(ErrorNumber, 29) << "not the placeholder's -999 as a result";
}

// Every function of the catalogue with its substance in a string variable
// answers as with the substance named: a Diagram's list of fluids sets F$.
TEST_F(PropertyCallsTest, EveryFunctionTakesASubstanceNamedByAStringVariable) {
  struct Case {
    const char* call;  // "@" stands for the substance
    const char* substance;
  };
  const Case cases[] = {
      {"MolarMass(@)", "R134a"},
      {"Temperature(@, h=2800, P=100)", "Steam"},
      {"Pressure(@, T=400, s=7.5)", "Steam_IAPWS"},
      {"Density(@, T=300, P=100)", "Water"},
      {"Volume(@, T=300, P=100)", "R134a"},
      {"Enthalpy(@, T=300, P=100)", "Water"},
      {"IntEnergy(@, T=300, P=100)", "R134a_mh"},
      {"Entropy(@, T=300, P=100)", "Air"},
      {"Quality(@, h=1000, P=100)", "Steam"},
      {"Conductivity(@, T=300, P=100)", "Steam"},
      {"SpecHeat(@, T=300, P=100)", "Steam_IAPWS"},
      {"Viscosity(@, T=300, P=100)", "R134a"},
      {"WetBulb(@, T=300, P=100, R=0.5)", "AirH2O"},
      {"DewPoint(@, T=300, P=100, w=0.01)", "AirH2O"},
      {"HumRat(@, T=300, P=100, R=0.5)", "AirH2O"},
      {"RelHum(@, T=300, P=100, w=0.01)", "AirH2O"},
      {"T_crit(@)", "R134a"},
      {"P_crit(@)", "Steam"},
      {"v_crit(@)", "Nitrogen"},
      {"isIdealGas(@)", "Air"},
      {"Prandtl(@, T=300, P=100)", "Steam_IAPWS"},
      {"SoundSpeed(@, T=300, P=100)", "R134a"},
      {"SurfaceTension(@, T=300)", "Water"},
      {"VolExpCoef(@, T=300, P=100)", "Steam_IAPWS"},
      {"Cp(@, T=300, P=100)", "Steam"},
      {"Cv(@, T=300, P=100)", "R134a"},
      {"AcentricFactor(@)", "R134a"},
      {"Fugacity(@, T=300, P=100)", "R134a"},
      {"T_triple(@)", "R134a"},
      {"Dipole(@)", "R134a"},
      {"T_sat(@, P=100)", "Steam"},
      {"T_sat(@, P=100)", "Water"},
      {"T_sat(@, P=100)", "R134a"},
      {"T_sat(@, P=100)", "R22_mh"},
      {"P_sat(@, T=300)", "R134a"},
      {"P_sat(@, T=373.15)", "Steam"},
  };
  auto with = [](std::string call, const std::string& substance) {
    call.replace(call.find('@'), 1, substance);
    return "Y = " + call;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call + std::string(" of ") + c.substance);
    ClearError();
    const Extended named = RightSide(with(c.call, c.substance));
    ASSERT_EQ(ErrorNumber, 0);
    ASSERT_NE(named, -12345);
    const Extended byString = RightSide(with(c.call, "F$"), {{"F$", StoreStringValue(c.substance)}});
    EXPECT_EQ(ErrorNumber, 0) << MessageParams[1];
    EXPECT_EQ(byString, named);
  }
  // IAPWS-95 as python3-iapws gives it: water boils at 372.7559 K under 100 kPa.
  EXPECT_NEAR(RightSide("Y = T_sat(F$, P=100)", {{"F$", StoreStringValue("Steam_IAPWS")}}), 372.7559L, 2e-3L);
}

TEST_F(PropertyCallsTest, AnUnchangedStatementGetsObjectsForTheUnitsInForce) {
  SetText({"h = Enthalpy(Air, T=300)"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  TEquationRec* eq = MainProgramUnit()->FirstEquation;
  ASSERT_TRUE(eq);
  MainProgramUnit()->Var(FindVariable("h")).Value = 0;
  EXPECT_NEAR(-EvaluateCode(eq, 0), 300.43L, 1e-12L);
  // The Unit System dialog changes the basis and the model is compiled again:
  // the statement's compiled record is taken over, its objects are made anew.
  UnitSettings.MolarBasis = 1;
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  eq = MainProgramUnit()->FirstEquation;
  MainProgramUnit()->Var(FindVariable("h")).Value = 0;
  EXPECT_NEAR(-EvaluateCode(eq, 0), 8702.525767L, 1e-9L);
}

}  // namespace
}  // namespace ombrel
