// Making substance objects: the type of every FluidTable entry, the objects
// the compiler, the evaluator and the plots ask for, and the replacement of an
// object whose substance a string variable names anew.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Substance.h"

namespace ombrel {

struct TEquationRec;

// The substance types of the library, one per type a FluidTable entry maps to.
enum class TSubstanceType : int32_t {
  Substance,  // the placeholder DEFER: the base object
  IdealGasSubstance,  // Air
  MoistAir,
  CH4IdealGas, C2H6IdealGas, C3H8IdealGas, C4H10IdealGas, COIdealGas, CO2IdealGas, H2IdealGas, H2OIdealGas,
  N2IdealGas, NO2IdealGas, O2IdealGas, SO2IdealGas, NOIdealGas, C2H4IdealGas, C2H2IdealGas, C8H18IdealGas,
  C6H14IdealGas, C2H5OHIdealGas,
  SteamSubstance,  // steam, water, ice
  AmmoniaMartinHou, R11MartinHou, R12MartinHou, R13MartinHou, R134aMartinHou, R14MartinHou, R22MartinHou,
  R114MartinHou, R500MartinHou, R502MartinHou, PropaneMartinHou, R141bMartinHou, R407CMartinHou,
  R410AMartinHou, R404AMartinHou, R507AMartinHou, R508BMartinHou,
  R123Fluid, NitrogenFluid, CarbonDioxideFluid, OxygenFluid, HeliumFluid, EthyleneFluid, NPentaneFluid,
  R32Fluid, PropaneFluid, NButaneFluid, AmmoniaFluid, R134aFluid, EthaneFluid, R23Fluid, MethaneFluid,
  IsobutaneFluid, NeonFluid, SteamIAPWSFluid, R22Fluid, R152aFluid, ArgonFluid, IsopentaneFluid,
  PropyleneFluid, RC318Fluid, MethanolFluid, HydrogenFluid, CarbonMonoxideFluid, NHexaneFluid, R125Fluid,
  AirHaFluid, XenonFluid, CyclohexaneFluid, DeuteriumFluid, EthanolFluid, NOctaneFluid, R143aFluid,
  SF6Fluid, NHeptaneFluid,
  UserMartinHou,
  UserIdealGas,
  Count,
};

// A type's constructor: the object for FluidTable entry `index`, initialised
// for its substance. It may leave an error in ErrorNumber (and still return the
// object); the factory sets the fields every object gets.
using TSubstanceConstructor = std::unique_ptr<TSubstance> (*)(int32_t index);

// The type of FluidTable entry `index`: the built-in entries 0 to 84 by their
// index, a user substance by the kind its file gave.
TSubstanceType SubstanceTypeOf(int32_t index);
// The type's name as the library's records spell it ("TCH4IdealGas").
const char* SubstanceTypeName(TSubstanceType type);
// The type's constructor; nullptr while the family is not built, and the
// factory then hands out a placeholder that refuses every property.
TSubstanceConstructor SubstanceConstructorOf(TSubstanceType type);
// Puts `make` in place of the type's constructor (nullptr: the built one) and
// returns the one it replaces; tests stand in for a family with it.
TSubstanceConstructor SetSubstanceConstructor(TSubstanceType type, TSubstanceConstructor make);

// The object for FluidTable entry `index` (0 to the last entry), with its
// substance index, help context (0 for user substances) and no link. An error
// of the constructor stays in ErrorNumber; a negative ErrorNumber is a warning
// whose text is in ErrorText.
void NewSubstance(int32_t index, std::unique_ptr<TSubstance>& substance);

// Puts in place of `substance`, which must be in `equation`'s list of property
// objects, an object for the substance named by StringValues entry
// `nameIndex`, taking over the old object's property code, inputs, quiet flag
// and link; the old object is freed. Errors: 29 (no such substance; help 360;
// the old object stays) and 353 (not in the list; nothing changes).
void ResolveSubstanceName(int32_t nameIndex, TEquationRec& equation, TSubstance*& substance);

// An object made anew for the substance of `old`, with every field of `old`
// but its link: for a Module's equations copied into their caller. ErrorNumber
// tells a failure of the constructor (the copy is then empty).
void CopySubstanceObject(const TSubstance& old, std::unique_ptr<TSubstance>& copy);
// Every property object of `equation` made anew for the unit settings in force,
// taking over what the compiler set (code, name, inputs, quiet flag): for a
// compiled equation taken over by an unchanged statement. Stops at the first
// failure, which stays in ErrorNumber.
void RenewPropertyObjects(TEquationRec& equation);

// Installs what the rest of the engine needs of the library: the evaluator's
// name resolution and the clearing of the per-substance caches with the fluid
// catalogue. Called at start-up, before the catalogue is built.
void InstallPropertyLibrary();
// Empties every per-substance cache of the library.
void ClearPropertyCaches();

}  // namespace ombrel
