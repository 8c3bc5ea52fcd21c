// The eighteen built-in ideal gases besides Air. Each is data: its reference
// constants and the published fit of its ideal-gas heat capacity, whose closed
// integrals are its enthalpy and entropy; every other property is Air's code.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "properties/idealgas/IdealGasSubstance.h"

namespace ombrel {

// How a gas's heat capacity is written.
enum class TCpFitForm : uint8_t {
  Theta,       // sum of c (T/100 K)^e
  Kelvin,      // sum of c T^e, T in K
  Hyperbolic,  // RGas (A + B (x/sinh x)^2 + D (y/cosh y)^2 + F (z/sinh z)^2), x = C/T, y = E/T, z = G/T
};

struct TCpTerm {
  Extended c = 0, e = 0;
};

struct TBuiltInGasRec {
  int32_t code;                    // TIdealGasCode
  int32_t fluidIndex;              // its FluidTable entry
  Extended hRef, sRef, cpGuess, molarMass, dipole, plotTMin, plotTMax;
  Extended pRef;                   // kPa
  Extended rGas;                   // kJ/kmol-K
  TCpFitForm form;
  bool massFit;                    // the fit gives kJ/kg-K, not kJ/kmol-K
  std::array<TCpTerm, 6> terms;    // Theta and Kelvin forms; unused terms are 0
  std::array<Extended, 7> cpCoef;  // Hyperbolic: A..G
  Extended warnLow, warnHigh;      // K
  const char* enthalpyRange;       // the range texts of the two routines' warnings
  const char* entropyRange;
};

// The gas of FluidTable entry `fluidIndex`, or of substance code `code`; nullptr for none.
const TBuiltInGasRec* BuiltInGasOfIndex(int32_t fluidIndex);
const TBuiltInGasRec* BuiltInGasOfCode(int32_t code);

class TBuiltInIdealGas : public TIdealGasSubstance {
 public:
  // The constructor of every built-in gas but Air, by FluidTable entry.
  static std::unique_ptr<TSubstance> Init(int32_t index);

  explicit TBuiltInIdealGas(const TBuiltInGasRec& gas) : Gas(&gas) {}

  // C8H18 and C6H14 answer from their analytic heat capacity.
  Extended SpecHeat(const TPropertyInputs& in) override;
  Extended IdealEnthalpy(Extended t) override;
  Extended IdealEntropy0(Extended t) override;

  const TBuiltInGasRec* const Gas;

 private:
  void WarnRange(Extended t, const char* range) const;
  // The fit's value at t in the object's basis, without offset.
  Extended FitEnthalpy(Extended t) const;
  Extended FitEntropy(Extended t) const;
  Extended HyperbolicCp(Extended t) const;
  Extended ToObjectBasis(Extended value) const;
};

}  // namespace ombrel
