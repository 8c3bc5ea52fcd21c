#include "properties/SubstanceFactory.h"

#include <array>

#include "core/ErrorState.h"
#include "core/ModelRecords.h"
#include "core/ModelReset.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "properties/UnavailableSubstance.h"
#include "properties/idealgas/BuiltInIdealGases.h"
#include "properties/idealgas/IdealGasData.h"
#include "properties/idealgas/IdealGasSubstance.h"
#include "properties/idealgas/UserIdealGas.h"
#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouState.h"
#include "properties/martinhou/MartinHouSubstance.h"
#include "properties/moistair/MoistAir.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/AirHa.h"
#include "properties/realfluid/fluids/Ammonia.h"
#include "properties/realfluid/fluids/Argon.h"
#include "properties/realfluid/fluids/CarbonDioxide.h"
#include "properties/realfluid/fluids/CarbonMonoxide.h"
#include "properties/realfluid/fluids/Cyclohexane.h"
#include "properties/realfluid/fluids/Deuterium.h"
#include "properties/realfluid/fluids/Ethane.h"
#include "properties/realfluid/fluids/Ethanol.h"
#include "properties/realfluid/fluids/Ethylene.h"
#include "properties/realfluid/fluids/Helium.h"
#include "properties/realfluid/fluids/Hydrogen.h"
#include "properties/realfluid/fluids/Isobutane.h"
#include "properties/realfluid/fluids/Isopentane.h"
#include "properties/realfluid/fluids/Methane.h"
#include "properties/realfluid/fluids/Methanol.h"
#include "properties/realfluid/fluids/NButane.h"
#include "properties/realfluid/fluids/NHeptane.h"
#include "properties/realfluid/fluids/NHexane.h"
#include "properties/realfluid/fluids/NOctane.h"
#include "properties/realfluid/fluids/NPentane.h"
#include "properties/realfluid/fluids/Neon.h"
#include "properties/realfluid/fluids/Nitrogen.h"
#include "properties/realfluid/fluids/Oxygen.h"
#include "properties/realfluid/fluids/Propane.h"
#include "properties/realfluid/fluids/Propylene.h"
#include "properties/realfluid/fluids/R123.h"
#include "properties/realfluid/fluids/R125.h"
#include "properties/realfluid/fluids/R134a.h"
#include "properties/realfluid/fluids/R143a.h"
#include "properties/realfluid/fluids/R152a.h"
#include "properties/realfluid/fluids/R22.h"
#include "properties/realfluid/fluids/R23.h"
#include "properties/realfluid/fluids/R32.h"
#include "properties/realfluid/fluids/RC318.h"
#include "properties/realfluid/fluids/SF6.h"
#include "properties/realfluid/fluids/SteamIAPWS.h"
#include "properties/realfluid/fluids/Xenon.h"
#include "properties/steam/SteamState.h"
#include "properties/steam/SteamSubstance.h"

namespace ombrel {

namespace {

using T = TSubstanceType;

std::unique_ptr<TSubstance> NewBaseSubstance(int32_t) { return std::make_unique<TSubstance>(); }

struct TSubstanceTypeRec {
  const char* name;
  TSubstanceConstructor make;  // nullptr: the family is not built yet
};

// In the order of TSubstanceType. A family that joins the library puts its
// constructor here; the types without one get the placeholder.
constexpr TSubstanceTypeRec kTypes[] = {
    {"TSubstance", NewBaseSubstance},
    {"TIdealGasSubstance", TIdealGasSubstance::Init},
    {"TMoistAir", TMoistAir::Init},
    {"TCH4IdealGas", TBuiltInIdealGas::Init},
    {"TC2H6IdealGas", TBuiltInIdealGas::Init},
    {"TC3H8IdealGas", TBuiltInIdealGas::Init},
    {"TC4H10IdealGas", TBuiltInIdealGas::Init},
    {"TCOIdealGas", TBuiltInIdealGas::Init},
    {"TCO2IdealGas", TBuiltInIdealGas::Init},
    {"TH2IdealGas", TBuiltInIdealGas::Init},
    {"TH2OIdealGas", TBuiltInIdealGas::Init},
    {"TN2IdealGas", TBuiltInIdealGas::Init},
    {"TNO2IdealGas", TBuiltInIdealGas::Init},
    {"TO2IdealGas", TBuiltInIdealGas::Init},
    {"TSO2IdealGas", TBuiltInIdealGas::Init},
    {"TNOIdealGas", TBuiltInIdealGas::Init},
    {"TC2H4IdealGas", TBuiltInIdealGas::Init},
    {"TC2H2IdealGas", TBuiltInIdealGas::Init},
    {"TC8H18IdealGas", TBuiltInIdealGas::Init},
    {"TC6H14IdealGas", TBuiltInIdealGas::Init},
    {"TC2H5OHIdealGas", TBuiltInIdealGas::Init},
    // Its constructor sets the ice flag for the entry "Ice" (77).
    {"TSteamSubstance", TSteamSubstance::Init},
    {"TAmmoniaMartinHou", TMartinHouFluid::Init},
    {"TR11MartinHou", TMartinHouFluid::Init},
    {"TR12MartinHou", TMartinHouFluid::Init},
    {"TR13MartinHou", TMartinHouFluid::Init},
    {"TR134aMartinHou", TMartinHouFluid::Init},
    {"TR14MartinHou", TMartinHouFluid::Init},
    {"TR22MartinHou", TMartinHouFluid::Init},
    {"TR114MartinHou", TMartinHouFluid::Init},
    {"TR500MartinHou", TMartinHouFluid::Init},
    {"TR502MartinHou", TMartinHouFluid::Init},
    {"TPropaneMartinHou", TMartinHouFluid::Init},
    {"TR141bMartinHou", TMartinHouFluid::Init},
    {"TR407CMartinHou", TMartinHouFluid::Init},
    {"TR410AMartinHou", TMartinHouFluid::Init},
    {"TR404AMartinHou", TMartinHouFluid::Init},
    {"TR507AMartinHou", TMartinHouFluid::Init},
    {"TR508BMartinHou", TMartinHouFluid::Init},
    {"TR123Fluid", TR123Fluid::Init},
    {"TNitrogenFluid", TNitrogenFluid::Init},
    {"TCarbonDioxideFluid", TCarbonDioxideFluid::Init},
    {"TOxygenFluid", TOxygenFluid::Init},
    {"THeliumFluid", THeliumFluid::Init},
    {"TEthyleneFluid", TEthyleneFluid::Init},
    {"TNPentaneFluid", TNPentaneFluid::Init},
    {"TR32Fluid", TR32Fluid::Init},
    {"TPropaneFluid", TPropaneFluid::Init},
    {"TNButaneFluid", TNButaneFluid::Init},
    {"TAmmoniaFluid", TAmmoniaFluid::Init},
    {"TR134aFluid", TR134aFluid::Init},
    {"TEthaneFluid", TEthaneFluid::Init},
    {"TR23Fluid", TR23Fluid::Init},
    {"TMethaneFluid", TMethaneFluid::Init},
    {"TIsobutaneFluid", TIsobutaneFluid::Init},
    {"TNeonFluid", TNeonFluid::Init},
    {"TSteamIAPWSFluid", TSteamIAPWSFluid::Init},
    {"TR22Fluid", TR22Fluid::Init},
    {"TR152aFluid", TR152aFluid::Init},
    {"TArgonFluid", TArgonFluid::Init},
    {"TIsopentaneFluid", TIsopentaneFluid::Init},
    {"TPropyleneFluid", TPropyleneFluid::Init},
    {"TRC318Fluid", TRC318Fluid::Init},
    {"TMethanolFluid", TMethanolFluid::Init},
    {"THydrogenFluid", THydrogenFluid::Init},
    {"TCarbonMonoxideFluid", TCarbonMonoxideFluid::Init},
    {"TNHexaneFluid", TNHexaneFluid::Init},
    {"TR125Fluid", TR125Fluid::Init},
    {"TAirHaFluid", TAirHaFluid::Init},
    {"TXenonFluid", TXenonFluid::Init},
    {"TCyclohexaneFluid", TCyclohexaneFluid::Init},
    {"TDeuteriumFluid", TDeuteriumFluid::Init},
    {"TEthanolFluid", TEthanolFluid::Init},
    {"TNOctaneFluid", TNOctaneFluid::Init},
    {"TR143aFluid", TR143aFluid::Init},
    {"TSF6Fluid", TSF6Fluid::Init},
    {"TNHeptaneFluid", TNHeptaneFluid::Init},
    {"TUserMartinHou", TMartinHouFluid::InitUser},
    {"TUserIdealGas", TUserIdealGas::Init},
};
static_assert(std::size(kTypes) == static_cast<size_t>(T::Count));

// The type of each built-in FluidTable entry, by index. Entries that name one
// substance twice (Steam and Water, R290 and Propane ...) share their type.
constexpr std::array<T, kBuiltInFluidCount + 1> kBuiltInTypes = {
    T::Substance,          T::IdealGasSubstance,  T::MoistAir,           T::AmmoniaMartinHou,   // 0-3
    T::CH4IdealGas,        T::C2H6IdealGas,       T::C3H8IdealGas,       T::C4H10IdealGas,      // 4-7
    T::COIdealGas,         T::CO2IdealGas,        T::H2IdealGas,         T::H2OIdealGas,        // 8-11
    T::N2IdealGas,         T::NO2IdealGas,        T::O2IdealGas,         T::R11MartinHou,       // 12-15
    T::R12MartinHou,       T::R123Fluid,          T::R13MartinHou,       T::R134aMartinHou,     // 16-19
    T::R14MartinHou,       T::R22MartinHou,       T::R114MartinHou,      T::R500MartinHou,      // 20-23
    T::R502MartinHou,      T::SO2IdealGas,        T::SteamSubstance,     T::NOIdealGas,         // 24-27
    T::NitrogenFluid,      T::CarbonDioxideFluid, T::SteamSubstance,     T::OxygenFluid,        // 28-31
    T::PropaneMartinHou,   T::HeliumFluid,        T::EthyleneFluid,      T::NPentaneFluid,      // 32-35
    T::SteamSubstance,     T::R32Fluid,           T::R141bMartinHou,     T::PropaneFluid,       // 36-39
    T::NButaneFluid,       T::AmmoniaFluid,       T::SteamSubstance,     T::CarbonDioxideFluid, // 40-43
    T::R407CMartinHou,     T::R410AMartinHou,     T::R404AMartinHou,     T::R134aFluid,         // 44-47
    T::EthaneFluid,        T::R23Fluid,           T::AmmoniaFluid,       T::MethaneFluid,       // 48-51
    T::PropaneFluid,       T::IsobutaneFluid,     T::NButaneFluid,       T::NeonFluid,          // 52-55
    T::SteamIAPWSFluid,    T::R22Fluid,           T::R152aFluid,         T::ArgonFluid,         // 56-59
    T::IsopentaneFluid,    T::PropyleneFluid,     T::RC318Fluid,         T::R507AMartinHou,     // 60-63
    T::MethanolFluid,      T::HydrogenFluid,      T::C2H4IdealGas,       T::CarbonMonoxideFluid,// 64-67
    T::NHexaneFluid,       T::C2H2IdealGas,       T::C8H18IdealGas,      T::C6H14IdealGas,      // 68-71
    T::C2H5OHIdealGas,     T::R125Fluid,          T::AirHaFluid,         T::XenonFluid,         // 72-75
    T::R508BMartinHou,     T::SteamSubstance,     T::CyclohexaneFluid,   T::DeuteriumFluid,     // 76-79
    T::EthanolFluid,       T::NOctaneFluid,       T::R143aFluid,         T::SF6Fluid,           // 80-83
    T::NHeptaneFluid,                                                                            // 84
};

// The constructors in use: the table's, unless one was put in its place.
std::array<TSubstanceConstructor, std::size(kTypes)> constructors = [] {
  std::array<TSubstanceConstructor, std::size(kTypes)> made{};
  for (size_t i = 0; i < made.size(); ++i) made[i] = kTypes[i].make;
  return made;
}();

bool IsFluidIndex(int32_t index) {
  return index >= 0 && index <= FluidCount && index < static_cast<int32_t>(FluidTable.size());
}

void ClearFluidSlot(int32_t index) {
  if (index >= 1 && static_cast<size_t>(index) <= kIdealGasCacheCells) IdealGasDataCache[static_cast<size_t>(index - 1)].reset();
  ClearMartinHouCoefRecord(index);
}

}  // namespace

TSubstanceType SubstanceTypeOf(int32_t index) {
  if (index >= 0 && index <= kBuiltInFluidCount) return kBuiltInTypes[static_cast<size_t>(index)];
  if (IsFluidIndex(index)) {
    const int32_t kind = FluidTable[static_cast<size_t>(index)].Kind;
    return kind == skRealFluid || kind == skHighAccuracy ? T::UserMartinHou : T::UserIdealGas;
  }
  return T::Substance;
}

const char* SubstanceTypeName(TSubstanceType type) {
  const auto i = static_cast<size_t>(type);
  return i < std::size(kTypes) ? kTypes[i].name : "";
}

TSubstanceConstructor SubstanceConstructorOf(TSubstanceType type) {
  const auto i = static_cast<size_t>(type);
  return i < constructors.size() ? constructors[i] : nullptr;
}

TSubstanceConstructor SetSubstanceConstructor(TSubstanceType type, TSubstanceConstructor make) {
  const auto i = static_cast<size_t>(type);
  if (i >= constructors.size()) return nullptr;
  const TSubstanceConstructor before = constructors[i];
  constructors[i] = make ? make : kTypes[i].make;
  return before;
}

void NewSubstance(int32_t index, std::unique_ptr<TSubstance>& substance) {
  substance.reset();
  if (!IsFluidIndex(index)) {
    RaiseError(kErrAllocatingProperty);
    return;
  }
  const TSubstanceType type = SubstanceTypeOf(index);
  if (TSubstanceConstructor make = SubstanceConstructorOf(type)) {
    substance = make(index);
  } else {
    substance = std::make_unique<TUnavailableSubstance>(type);
  }
  if (!substance) return;
  substance->SubstanceIndex = index;
  substance->HelpContext = index <= kBuiltInFluidCount ? FluidTable[static_cast<size_t>(index)].HelpContext : 0;
  substance->NextObject.reset();
}

void ResolveSubstanceName(int32_t nameIndex, TEquationRec& equation, TSubstance*& substance) {
  const std::string name = UpperCase(Trim(GetStringValue(nameIndex)));
  const int32_t index = FindFluid(name, 1);
  if (index < 0) {
    RaiseError(kErrUnknownSubstance, name);
    ErrorHelpContext = kHelpUnknownSubstance;
    return;
  }
  std::unique_ptr<TPropertyObject>* link = &equation.OwnSide().PropertyObjects;
  while (*link && link->get() != substance) link = &(*link)->NextObject;
  if (!*link) {
    RaiseError(kErrAllocatingProperty);
    return;
  }
  std::unique_ptr<TSubstance> fresh;
  NewSubstance(index, fresh);
  if (!fresh || ErrorNumber > 0) return;
  fresh->NameIndex = nameIndex;
  fresh->InputCount = substance->InputCount;
  fresh->InputKinds = substance->InputKinds;
  fresh->PropertyCode = substance->PropertyCode;
  fresh->Quiet = substance->Quiet;
  fresh->NextObject = std::move(substance->NextObject);
  substance = fresh.get();
  *link = std::move(fresh);
}

void CopySubstanceObject(const TSubstance& old, std::unique_ptr<TSubstance>& copy) {
  NewSubstance(old.SubstanceIndex, copy);
  if (!copy) return;
  if (ErrorNumber > 0) {
    copy.reset();
    return;
  }
  copy->TakeFieldsOf(old);
}

void RenewPropertyObjects(TEquationRec& equation) {
  for (std::unique_ptr<TPropertyObject>* link = &equation.OwnSide().PropertyObjects; *link;
       link = &(*link)->NextObject) {
    auto* old = dynamic_cast<TSubstance*>(link->get());
    if (!old) continue;
    // Made for the units in force: only what the compiler set is taken over.
    std::unique_ptr<TSubstance> copy;
    NewSubstance(old->SubstanceIndex, copy);
    if (!copy || ErrorNumber > 0) return;
    copy->TSubstance::TakeFieldsOf(*old);
    copy->NextObject = std::move(old->NextObject);
    *link = std::move(copy);
  }
}

void ClearPropertyCaches() {
  ClearIdealGasDataCache();
  ClearMartinHouCoefRecords();
  MartinHouLastFluid = 0;
}

void InstallPropertyLibrary() {
  SubstanceLinks.resolveSubstanceName = ResolveSubstanceName;
  // One slot each for every family's last-state cache.
  SetResetHook(TResetHook::ClearedPropertyCaches, [] {
    ClearSteamStateCache();
    ClearMartinHouLastState();
    ClearRealFluidStateValues();
  });
  SetResetHook(TResetHook::PropertyCaches, [] {
    ResetSteamStateCache();
    ResetMartinHouLastState();
    ResetRealFluidStateValues();
  });
  PropertyLibraryLinks.clearFluidCaches = ClearPropertyCaches;
  PropertyLibraryLinks.clearFluidSlot = ClearFluidSlot;
}

}  // namespace ombrel
