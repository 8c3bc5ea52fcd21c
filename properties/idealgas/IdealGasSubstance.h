// The ideal-gas substance: Air itself and the base of the built-in gases, the
// user gases and moist air. Every state follows from two operations a gas
// supplies, its enthalpy and its entropy at the reference pressure as functions
// of temperature; the rest (the state solvers, derived and transport properties,
// property-plot lines) is shared.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Substance.h"
#include "properties/idealgas/IdealGasData.h"

namespace ombrel {

// The fields an ideal gas adds to the substance, apart so that an object can
// take them over from another of its gas.
struct TIdealGasFields {
  int32_t GasCode = 0;            // 201 Air, 202..219 the built-in gases, a user gas's FluidTable index
  Extended TRef = 0;              // reference temperature [K]
  Extended PRef = 0;              // reference pressure [kPa]
  Extended HRef = 0;              // enthalpy at TRef, per kmol, or per kg once on a mass basis
  Extended SRef = 0;              // entropy at TRef and PRef, as HRef
  Extended CpGuess = 0;           // slope of the temperature solvers' first guess, as HRef
  Extended RGas = 0;              // gas constant, as HRef
  Extended GasMolarMass = 0;      // kg/kmol
  Extended DipoleMoment = 0;      // debye; below 0: not available
  Extended HOffset = 0;           // added by IdealEnthalpy
  Extended SOffset = 0;           // added by IdealEntropy0
  Extended PlotTMin = 0;          // property-plot lines [K]
  Extended PlotTMax = 0;
  TIdealGasData GasData;          // shared; never changed through an object
};

// How a state slot takes one kind of a call with two given properties.
struct TIdealGasKindRule {
  int32_t error = 0;     // 0: the kind is taken
  int32_t help = 0;
  bool caloric = false;  // h or u: turned into T first
};
// By kind 0..7; the kinds of moist air are refused like an unknown one.
using TTwoInputRules = std::array<TIdealGasKindRule, 8>;

// A state given by two properties, in SI: the bits of the kinds given (h or u
// counted as T) and the values, completed with T and P.
struct TIdealGasState {
  uint32_t kinds = 0;
  Extended t = 0, p = 0, s = 0, v = 0;
};

struct TIdealGasCaloricRules;

// Air's enthalpy fit at t K per kg, without offset: also the dry air of moist air.
Extended AirEnthalpyPerKg(Extended t);

// A constant of a gas in the user's units, whoever calls: the constant slots
// answer the same to the plots as to the equations.
Extended ConstantInUserUnits(int32_t kind, Extended siValue);

class TIdealGasSubstance : public TSubstance, public TIdealGasFields {
 public:
  // Air's constructor; the other gases fill the fields themselves.
  static std::unique_ptr<TSubstance> Init(int32_t index);

  void TakeFieldsOf(const TSubstance& other) override;

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended T_crit() override;
  Extended P_crit() override;
  Extended v_crit() override;
  Extended Dipole() override;
  Extended Temperature(const TPropertyInputs& in) override;
  Extended Pressure(const TPropertyInputs& in) override;
  Extended Enthalpy(const TPropertyInputs& in) override;
  Extended IntEnergy(const TPropertyInputs& in) override;
  Extended Entropy(const TPropertyInputs& in) override;
  Extended Volume(const TPropertyInputs& in) override;
  Extended Quality(const TPropertyInputs& in) override;
  // Derived and transport properties and the plot lines (IdealGasDerived.cpp,
  // IdealGasPlotData.cpp).
  Extended SpecHeat(const TPropertyInputs& in) override;
  Extended Cv(const TPropertyInputs& in) override;
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  Extended Prandtl(const TPropertyInputs& in) override;
  Extended SoundSpeed(const TPropertyInputs& in) override;
  Extended SurfaceTension(const TPropertyInputs& in) override;
  Extended VolExpCoef(const TPropertyInputs& in) override;
  Extended AcentricFactor() override;
  Extended Fugacity(const TPropertyInputs& in) override;
  Extended T_triple() override;
  void PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count, std::vector<Extended>& x,
                    std::vector<Extended>& y) override;

  // Slot 32: divides the per-kmol constants by the molar mass on a mass basis,
  // then fits the offsets so that h(TRef) = HRef and s(TRef, PRef) = SRef.
  virtual void SetReferenceOffsets();
  // Slot 33: enthalpy at `t` K in the object's basis, HOffset included.
  virtual Extended IdealEnthalpy(Extended t);
  // Slot 34: entropy at `t` K and PRef in the object's basis, SOffset included.
  virtual Extended IdealEntropy0(Extended t);

 protected:
  // The name warnings begin with: the record's formula.
  virtual std::string WarningName() const;
  // Adds a range warning unless the object is quiet or warnings are off.
  void WarnOutOfRange(const std::string& text) const;

 private:
  bool ReadTwoInputs(const TPropertyInputs& in, const TTwoInputRules& rules, TIdealGasState& st);
  void CompleteState(TIdealGasState& st);
  bool StateOfCall(const TPropertyInputs& in, const TTwoInputRules& rules, TIdealGasState& st);
  bool StateOfTwoInputCall(const TPropertyInputs& in, const TTwoInputRules& rules, TIdealGasState& st);
  bool CaloricTemperature(const TPropertyInputs& in, const TIdealGasCaloricRules& rules, Extended& t);
  // The temperature solvers, in SI; error 210 when one does not converge.
  Extended SolveFromEnthalpy(Extended h);
  Extended SolveFromEnergy(Extended u);
  Extended SolveFromPressureEntropy(Extended p, Extended s);
  Extended SolveFromEntropyVolume(Extended s, Extended v);
  Extended TemperatureOfCaloric(int32_t kind, Extended value);
  // What the state slots compute in SI: h at a given T (143 below 0 K), s at T and P.
  Extended EnthalpyAt(Extended t);
  Extended EntropyAt(Extended t, Extended p);
  void ReportNotConverged(int32_t kindA, Extended a, int32_t kindB, Extended b) const;
  // The derived slots' check of their one temperature input (error 136) and its value in K.
  bool TemperatureOnly(const char* name, int32_t help) const;
  Extended TemperatureInKelvin(const TPropertyInputs& in) const;
  Extended TransportFit(bool viscosity, Extended t);
  // The warning of a transport fit used outside its range (message 137).
  void WarnTemperatureRange(const char* phrase, Extended t, Extended low, Extended high) const;
};

}  // namespace ombrel
