// The substance interface's base answers, the factory's type for every
// FluidTable entry, the placeholder of the families not built, and the
// replacement of an object when a string variable names another substance.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "core/ErrorState.h"
#include "core/ModelRecords.h"
#include "core/StringValues.h"
#include "properties/UnavailableSubstance.h"
#include "properties/martinhou/MartinHouSubstance.h"
#include "properties/idealgas/IdealGasSubstance.h"
#include "properties/idealgas/UserIdealGas.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

// Drives the factory through NewSubstance, CopySubstanceObject, RenewPropertyObjects and
// ResolveSubstanceName, and checks what comes out by type, by field and by place in an equation's
// list. Property calls go through Call, which returns the value while the error number and message
// parameters land in shared globals; the tests therefore clear these before the step they check.
// Objects belong to the equation that Chain fills, and the tests hold only raw pointers to them.
// Such a pointer must be refreshed once its object has been replaced.
class SubstanceFactoryTest : public PropertyTest {
 protected:
  // An equation owning objects for the given FluidTable indexes, in order.
  static std::vector<TSubstance*> Chain(TEquationRec& eq, std::initializer_list<int32_t> indexes) {
    // Raw pointers for the caller to compare with; ownership goes to the equation, so they are
    // usable only while the object stays in its list.
    std::vector<TSubstance*> objects;
    // Points at the owning slot to fill next, not at an object, so the first object needs no case
    // of its own.
    std::unique_ptr<TPropertyObject>* link = &eq.OwnSide().PropertyObjects;
    for (int32_t index : indexes) {
      std::unique_ptr<TSubstance> s;
      NewSubstance(index, s);
      // The address has to be taken before the move, which leaves s null.
      objects.push_back(s.get());
      *link = std::move(s);
      // Steps to the link inside the object just stored. With {1, 12} the list becomes index 1,
      // then index 12, then a null link.
      link = &(*link)->NextObject;
    }
    return objects;
  }
};

// The base object has three kinds of answer: 1 for slIsIdealGas, a silent -999, and -999 with
// error 118 or 215 and the property's name in MessageParams[1].
TEST_F(SubstanceFactoryTest, BaseAnswersFollowTheSlotTable) {
  struct Case {
    int32_t slot;
    Extended value;
    int32_t error;
    const char* name;
  };
  // An empty name goes with error 0. slTCrit, for instance, must give -999 with no error, while
  // slTSat gives -999 with 215 and "T_sat".
  const Case cases[] = {
      {slIsIdealGas, 1, 0, ""},           {slMolarMass, -999, 0, ""},          {slTCrit, -999, 0, ""},
      {slPCrit, -999, 0, ""},             {slVCrit, -999, 0, ""},              {slDipole, -999, 0, ""},
      {slTemperature, -999, 0, ""},       {slPressure, -999, 0, ""},           {slEnthalpy, -999, 0, ""},
      {slIntEnergy, -999, 0, ""},         {slEntropy, -999, 0, ""},            {slVolume, -999, 0, ""},
      {slQuality, -999, 0, ""},           {slSpecHeat, -999, 0, ""},           {slCv, -999, 0, ""},
      {slViscosity, -999, 0, ""},         {slConductivity, -999, 0, ""},       {slWetBulb, -999, 118, "Wetbulb"},
      {slDewPoint, -999, 118, "DewPoint"}, {slHumRat, -999, 118, "AbsSum"},    {slRelHum, -999, 118, "RelHum"},
      {slPrandtl, -999, 0, ""},           {slSoundSpeed, -999, 0, ""},         {slSurfaceTension, -999, 215, "Surface tension"},
      {slVolExpCoef, -999, 215, "VolExpCoef"}, {slAcentricFactor, -999, 0, ""}, {slFugacity, -999, 215, "Fugacity"},
      {slTTriple, -999, 0, ""},           {slTSat, -999, 215, "T_sat"},        {slPSat, -999, 215, "P_sat"},
  };
  std::unique_ptr<TSubstance> base;
  NewSubstance(0, base);
  ASSERT_TRUE(base);
  // typeid compares the exact dynamic type, where a dynamic_cast to TSubstance would also accept a
  // derived class.
  const TSubstance& made = *base;
  EXPECT_EQ(typeid(made), typeid(TSubstance)) << "DEFER is the base object";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    ClearError();
    // Slots without an error are expected to leave the name empty, so one set by an earlier row,
    // such as "Wetbulb", must not linger.
    MessageParams[1].clear();
    EXPECT_EQ(Call(*base, c.slot, {{'T', 300}, {'P', 100}}), c.value);
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(MessageParams[1], c.name);
  }
  ClearError();
  TPlotValues values;
  // Filled with 7 so that the zeros expected below can only have been written by the call.
  values.fill(7);
  int32_t index = 3, count = 5;
  std::vector<Extended> x{1}, y{2};
  base->PropPlotData(13, index, values, count, x, y);
  EXPECT_EQ(values, TPlotValues{});
  // The base object zeroes the values but leaves index, count and x as they were, and it raises no
  // error.
  EXPECT_EQ(index, 3);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(x, std::vector<Extended>{1});
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SubstanceFactoryTest, EveryFluidTableIndexMapsToItsType) {
  // The factory's table by FluidTable index; the ideal gases with their codes.
  struct Case {
    // The name as it stands in FluidTable; it is compared exactly, case included.
    const char* name;
    const char* type;
    // 0 marks a row for which no ideal gas code is checked.
    int32_t gasCode;
  };
  // The position of a row is its FluidTable index: DEFER is 0, Air is 1, N2 is 12. Rows must
  // therefore stay in table order. Several names may share one type, as Steam, Water, Steam_NBS,
  // R718 and Ice do.
  const Case cases[kBuiltInFluidCount + 1] = {
      {"DEFER", "TSubstance", 0},                {"Air", "TIdealGasSubstance", 201},
      {"AirH2O", "TMoistAir", 0},                {"Ammonia_mh", "TAmmoniaMartinHou", 0},
      {"CH4", "TCH4IdealGas", 202},              {"C2H6", "TC2H6IdealGas", 203},
      {"C3H8", "TC3H8IdealGas", 204},            {"C4H10", "TC4H10IdealGas", 205},
      {"CO", "TCOIdealGas", 209},                {"CO2", "TCO2IdealGas", 208},
      {"H2", "TH2IdealGas", 210},                {"H2O", "TH2OIdealGas", 211},
      {"N2", "TN2IdealGas", 206},                {"NO2", "TNO2IdealGas", 212},
      {"O2", "TO2IdealGas", 207},                {"R11", "TR11MartinHou", 0},
      {"R12", "TR12MartinHou", 0},               {"R123", "TR123Fluid", 0},
      {"R13", "TR13MartinHou", 0},               {"R134a_mh", "TR134aMartinHou", 0},
      {"R14", "TR14MartinHou", 0},               {"R22_mh", "TR22MartinHou", 0},
      {"R114", "TR114MartinHou", 0},             {"R500", "TR500MartinHou", 0},
      {"R502", "TR502MartinHou", 0},             {"SO2", "TSO2IdealGas", 213},
      {"Steam", "TSteamSubstance", 0},           {"NO", "TNOIdealGas", 214},
      {"Nitrogen", "TNitrogenFluid", 0},         {"CarbonDioxide", "TCarbonDioxideFluid", 0},
      {"Water", "TSteamSubstance", 0},           {"Oxygen", "TOxygenFluid", 0},
      {"Propane_mh", "TPropaneMartinHou", 0},    {"Helium", "THeliumFluid", 0},
      {"Ethylene", "TEthyleneFluid", 0},         {"n-pentane", "TNPentaneFluid", 0},
      {"Steam_NBS", "TSteamSubstance", 0},       {"R32", "TR32Fluid", 0},
      {"R141b", "TR141bMartinHou", 0},           {"R290", "TPropaneFluid", 0},
      {"R600", "TNButaneFluid", 0},              {"R717", "TAmmoniaFluid", 0},
      {"R718", "TSteamSubstance", 0},            {"R744", "TCarbonDioxideFluid", 0},
      {"R407C", "TR407CMartinHou", 0},           {"R410A", "TR410AMartinHou", 0},
      {"R404A", "TR404AMartinHou", 0},           {"R134a", "TR134aFluid", 0},
      {"Ethane", "TEthaneFluid", 0},             {"R23", "TR23Fluid", 0},
      {"Ammonia", "TAmmoniaFluid", 0},           {"Methane", "TMethaneFluid", 0},
      {"Propane", "TPropaneFluid", 0},           {"Isobutane", "TIsobutaneFluid", 0},
      {"n-Butane", "TNButaneFluid", 0},          {"Neon", "TNeonFluid", 0},
      {"Steam_IAPWS", "TSteamIAPWSFluid", 0},    {"R22", "TR22Fluid", 0},
      {"R152a", "TR152aFluid", 0},               {"Argon", "TArgonFluid", 0},
      {"Isopentane", "TIsopentaneFluid", 0},     {"Propylene", "TPropyleneFluid", 0},
      {"RC318", "TRC318Fluid", 0},               {"R507A", "TR507AMartinHou", 0},
      {"Methanol", "TMethanolFluid", 0},         {"Hydrogen", "THydrogenFluid", 0},
      {"C2H4", "TC2H4IdealGas", 215},            {"CarbonMonoxide", "TCarbonMonoxideFluid", 0},
      {"n-Hexane", "TNHexaneFluid", 0},          {"C2H2", "TC2H2IdealGas", 216},
      {"C8H18", "TC8H18IdealGas", 217},          {"C6H14", "TC6H14IdealGas", 218},
      {"C2H5OH", "TC2H5OHIdealGas", 219},        {"R125", "TR125Fluid", 0},
      {"Air_ha", "TAirHaFluid", 0},              {"Xenon", "TXenonFluid", 0},
      {"R508B", "TR508BMartinHou", 0},           {"Ice", "TSteamSubstance", 0},
      {"Cyclohexane", "TCyclohexaneFluid", 0},   {"Deuterium", "TDeuteriumFluid", 0},
      {"Ethanol", "TEthanolFluid", 0},           {"n-octane", "TNOctaneFluid", 0},
      {"R143a", "TR143aFluid", 0},               {"SF6", "TSF6Fluid", 0},
      {"n-heptane", "TNHeptaneFluid", 0},
  };
  // The bound is inclusive because index 0 is DEFER and the built-in fluids run from 1 to
  // kBuiltInFluidCount.
  for (int32_t i = 0; i <= kBuiltInFluidCount; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // A name mismatch means the two tables are out of step, so the test stops here instead of
    // reporting each later row as well.
    ASSERT_EQ(FluidTable[static_cast<size_t>(i)].Name, c.name);
    EXPECT_STREQ(SubstanceTypeName(SubstanceTypeOf(i)), c.type);
    ClearError();
    std::unique_ptr<TSubstance> s;
    NewSubstance(i, s);
    ASSERT_TRUE(s);
    EXPECT_EQ(ErrorNumber, 0);
    EXPECT_EQ(s->SubstanceIndex, i);
    EXPECT_EQ(s->HelpContext, FluidTable[static_cast<size_t>(i)].HelpContext);
    // A new object comes unlinked; putting it into a list is left to the caller.
    EXPECT_EQ(s->Next(), nullptr);
    // Rows with a gas code must yield an ideal gas object carrying that code. Other rows must
    // yield a placeholder if their type has no constructor. Types that do have one are checked
    // here only by type name, index, help context and link.
    if (c.gasCode != 0) {
      auto* gas = dynamic_cast<TIdealGasSubstance*>(s.get());
      ASSERT_NE(gas, nullptr);
      EXPECT_EQ(gas->GasCode, c.gasCode);
    } else if (i != 0 && SubstanceConstructorOf(SubstanceTypeOf(i)) == nullptr) {
      // Never the base object, whose -999 answers carry no error.
      auto* placeholder = dynamic_cast<TUnavailableSubstance*>(s.get());
      ASSERT_NE(placeholder, nullptr);
      // The placeholder remembers the type it stands for, so its name must match the row just as a
      // real object's type would.
      EXPECT_STREQ(SubstanceTypeName(placeholder->StandsFor), c.type);
    }
  }
  EXPECT_GT(FluidTable[80].HelpContext, 0) << "built-in substances 80 to 84 carry their help contexts";
}

TEST_F(SubstanceFactoryTest, APlaceholderRefusesEveryPropertyEvenInTheTestCall) {
  // Made as the factory makes it for a type without a constructor: the
  // real fluids all have theirs now.
  std::unique_ptr<TSubstance> steam = std::make_unique<TUnavailableSubstance>(TSubstanceType::R123Fluid);
  // The error has to come with Quiet at 0 and at 1 alike; setting Quiet must not silence a
  // placeholder.
  for (const uint8_t quiet : {0, 1}) {
    steam->Quiet = quiet;
    for (int32_t slot = 1; slot < kSubstanceSlotCount; ++slot) {
      // PropPlotData has its own argument list and cannot go through Call; it is checked after the
      // loop.
      if (slot == slPropPlotData) continue;
      SCOPED_TRACE(slot);
      ClearError();
      EXPECT_EQ(Call(*steam, slot, {{'T', 400}, {'P', 100}}), -999);
      EXPECT_EQ(ErrorNumber, 215);
      EXPECT_EQ(MessageParams[1], UnavailablePropertyName(slot));
    }
  }
  ClearError();
  TPlotValues values;
  values.fill(7);
  int32_t index = 1, count = 9;
  std::vector<Extended> x{1}, y{1};
  steam->PropPlotData(13, index, values, count, x, y);
  EXPECT_EQ(ErrorNumber, 215);
  // The opposite of the base object: count drops to 0 and both vectors are emptied, while the
  // values keep their 7.
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(x.empty() && y.empty());
  EXPECT_EQ(values[0], 7) << "no zeros that a plot could take for a line";
}

TEST_F(SubstanceFactoryTest, NamesResolveRegardlessOfCaseAndSurroundingBlanks) {
  TEquationRec eq;
  // Three objects, so that the middle one has a neighbour on both sides and a replacement must
  // mend both links.
  std::vector<TSubstance*> objects = Chain(eq, {0, 0, 0});
  // Set once before the loop. Each replacement has to take these over from the object before it,
  // so a field lost in any round shows up in that round.
  objects[1]->PropertyCode = 211;
  objects[1]->InputCount = 2;
  objects[1]->InputKinds = {1, 2, 0};
  objects[1]->Quiet = 0;
  const struct {
    const char* written;
    const char* substance;
  } cases[] = {{"Air", "Air"}, {"  air ", "Air"}, {"n-BUTANE", "n-Butane"}, {"c2h5oh  ", "C2H5OH"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    ClearError();
    const int32_t nameIndex = StoreStringValue(c.written);
    // The call redirects this pointer to the replacement, which is why a local copy is passed and
    // objects[1] is updated separately.
    TSubstance* object = objects[1];
    ResolveSubstanceName(nameIndex, eq, object);
    ASSERT_EQ(ErrorNumber, 0);
    EXPECT_EQ(FluidTable[static_cast<size_t>(object->SubstanceIndex)].Name, c.substance);
    // The replacement records the string it was named by, so the index changes each round even
    // when "  air " gives Air again.
    EXPECT_EQ(object->NameIndex, nameIndex);
    EXPECT_EQ(object->PropertyCode, 211);
    EXPECT_EQ(object->InputCount, 2);
    EXPECT_EQ(object->InputKinds, (std::array<int32_t, 3>{1, 2, 0}));
    EXPECT_EQ(object->Quiet, 0);
    // In the old object's place, with the chain behind it.
    EXPECT_EQ(eq.Side().PropertyObjects->NextObject.get(), object);
    // The object behind is not rebuilt: the same third object must hang on the new one.
    EXPECT_EQ(object->Next(), objects[2]);
    // The next round starts from the replacement, since the previous object is no longer in the
    // list.
    objects[1] = object;
  }
}

TEST_F(SubstanceFactoryTest, AnUnknownNameOrAnObjectOutsideTheListChangesNothing) {
  TEquationRec eq;
  std::vector<TSubstance*> objects = Chain(eq, {1, 4});
  TSubstance* object = objects[1];
  ResolveSubstanceName(StoreStringValue(" Unobtainium "), eq, object);
  EXPECT_EQ(ErrorNumber, 29);
  EXPECT_EQ(ErrorHelpContext, 360);
  // The message carries the name trimmed and in capitals, not as it was written.
  EXPECT_EQ(MessageParams[1], "UNOBTAINIUM");
  EXPECT_EQ(object, objects[1]);
  EXPECT_EQ(eq.Side().PropertyObjects->NextObject.get(), objects[1]) << "the old object stays in the equation";

  // An object of another equation: 353, and no new object is left anywhere.
  ClearError();
  TEquationRec other;
  Chain(other, {1});
  TSubstance* stranger = static_cast<TSubstance*>(other.Side().PropertyObjects.get());
  // N2 is a known name, so the only thing that can fail is finding the object in eq's list.
  ResolveSubstanceName(StoreStringValue("N2"), eq, stranger);
  EXPECT_EQ(ErrorNumber, 353);
  EXPECT_EQ(stranger, other.Side().PropertyObjects.get());
  EXPECT_EQ(stranger->SubstanceIndex, 1);
  // Both equations are checked: the stranger keeps its index 1, and eq's two objects stay linked
  // in their order.
  EXPECT_EQ(eq.Side().PropertyObjects.get(), objects[0]);
  EXPECT_EQ(eq.Side().PropertyObjects->NextObject.get(), objects[1]);
}

TEST_F(SubstanceFactoryTest, UserSubstancesAreUserGasesOrMartinHouFluidsByTheirFileAndHaveNoHelp) {
  // The extension decides the type, and the name is the first line up to any "|".
  WriteUserFile("MYGAS.IDG", "MyGas\r\n");
  WriteUserFile("MYFLUID.MHE", "MyFluid|a refrigerant\r\n");
  DisposePropertyCatalogs();
  // The files must exist before the catalogues are built, or FindFluid would not know their names.
  BuildPropertyCatalogs();
  const int32_t gas = FindFluid("MyGas"), fluid = FindFluid("MyFluid");
  // User substances are numbered after the built-in ones.
  ASSERT_GT(gas, kBuiltInFluidCount);
  ASSERT_GT(fluid, kBuiltInFluidCount);
  EXPECT_EQ(SubstanceTypeOf(gas), TSubstanceType::UserIdealGas);
  EXPECT_EQ(SubstanceTypeOf(fluid), TSubstanceType::UserMartinHou);
  std::unique_ptr<TSubstance> s;
  ClearError();
  NewSubstance(fluid, s);  // its file holds only the name line
  // A file that cannot be read in full still yields an object of the right type; the failure is
  // told by error 336 alone.
  ASSERT_TRUE(dynamic_cast<TMartinHouFluid*>(s.get()));
  EXPECT_EQ(ErrorNumber, 336);
  EXPECT_EQ(s->HelpContext, 0);
  ClearError();
  NewSubstance(gas, s);  // its file holds only the name line
  ASSERT_TRUE(dynamic_cast<TUserIdealGas*>(s.get()));
  EXPECT_EQ(ErrorNumber, 336);
  EXPECT_EQ(s->HelpContext, 0);
}

TEST_F(SubstanceFactoryTest, ACopyTakesOverEveryFieldButTheLink) {
  TEquationRec eq;
  // The first object has a successor, so a null link in its copy shows that the link was left out.
  std::vector<TSubstance*> objects = Chain(eq, {1, 12});
  for (TSubstance* s : objects) {
    s->PropertyCode = 213;
    s->NameIndex = 5;
    s->InputCount = 2;
    s->InputKinds = {1, 2, 0};
    s->Quiet = 0;
  }
  std::unique_ptr<TSubstance> copy;
  CopySubstanceObject(*objects[0], copy);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), objects[0]);
  EXPECT_EQ(copy->PropertyCode, 213);
  EXPECT_EQ(copy->NameIndex, 5);
  EXPECT_EQ(copy->InputKinds, objects[0]->InputKinds);
  EXPECT_EQ(copy->Quiet, 0);
  EXPECT_EQ(copy->Next(), nullptr);
  // HOffset belongs to the derived class, so this also shows that the copy is not cut down to
  // TSubstance. The reference cast throws if the type is wrong.
  EXPECT_EQ(dynamic_cast<TIdealGasSubstance&>(*copy).HOffset, dynamic_cast<TIdealGasSubstance&>(*objects[0]).HOffset);

  RenewPropertyObjects(eq);
  ASSERT_EQ(ErrorNumber, 0);
  // Read afresh from the equation, because renewing may have put other objects in place of those
  // in the vector.
  auto* first = static_cast<TSubstance*>(eq.Side().PropertyObjects.get());
  ASSERT_TRUE(first && first->Next());
  EXPECT_EQ(first->SubstanceIndex, 1);
  EXPECT_EQ(first->Next()->SubstanceIndex, 12);
  // The call's own fields must survive the renewal, not just the substance and the order.
  EXPECT_EQ(first->Next()->InputCount, 2);
  EXPECT_EQ(first->Next()->Next(), nullptr);
}

}  // namespace
}  // namespace ombrel
