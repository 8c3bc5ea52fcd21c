// The refrigerants and gases of the Martin-Hou equation of state as substance
// objects: one family whose built-in members differ only in their constants
// (the type table in MartinHouSubstance.cpp), and the user fluids read from
// their files. Every state slot goes through MartinHouState; the derived slots
// (MartinHouDerived.cpp) are differences of state slots in the user's units.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Substance.h"
#include "properties/SubstanceFactory.h"
#include "properties/martinhou/MartinHouCoefficients.h"

namespace ombrel {

class TMartinHouFluid : public TSubstance {
 public:
  // The constructor of every built-in Martin-Hou entry: the constants of its type.
  static std::unique_ptr<TSubstance> Init(int32_t index);
  // The constructor of a user fluid (an ".MHE" file; FluidTable entry 85 and up).
  static std::unique_ptr<TSubstance> InitUser(int32_t index);

  uint8_t IsBlend = 0;
  int32_t FluidNumber = 0;
  Extended MolMass = 0;
  Extended PlotTLow = -999, PlotTHigh = -999;  // R
  Extended PlotPLow = -999;                    // psia
  Extended PMax = -999;                        // psia; -999 or 0: no limit
  std::shared_ptr<TMartinHouCoefRec> Coefficients;
  Extended SigmaTLow = -999, SigmaTHigh = -999;  // K; SigmaTLow < 0: no data
  Extended SigmaCoef = -999, SigmaExp = -999;
  Extended DipoleMoment = -999;  // debye; negative: not available
  // R407C, R410A, R404A, R507A: their viscosity and conductivity fits.
  bool HasBlendTransport = false;
  std::array<Extended, 17> BlendTransport{};  // entries 1..16

  void TakeFieldsOf(const TSubstance& other) override;

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended T_crit() override;
  Extended P_crit() override;
  Extended v_crit() override;
  Extended Dipole() override;
  Extended AcentricFactor() override;
  Extended T_triple() override;
  Extended Temperature(const TPropertyInputs& in) override;
  Extended Pressure(const TPropertyInputs& in) override;
  Extended Enthalpy(const TPropertyInputs& in) override;
  Extended IntEnergy(const TPropertyInputs& in) override;
  Extended Entropy(const TPropertyInputs& in) override;
  Extended Volume(const TPropertyInputs& in) override;
  Extended Quality(const TPropertyInputs& in) override;
  Extended T_sat(const TPropertyInputs& in) override;
  Extended P_sat(const TPropertyInputs& in) override;
  // MartinHouDerived.cpp.
  Extended SpecHeat(const TPropertyInputs& in) override;
  Extended Cv(const TPropertyInputs& in) override;
  Extended SoundSpeed(const TPropertyInputs& in) override;
  Extended VolExpCoef(const TPropertyInputs& in) override;
  Extended Fugacity(const TPropertyInputs& in) override;
  Extended SurfaceTension(const TPropertyInputs& in) override;
  // MartinHouTransport.cpp.
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  Extended Prandtl(const TPropertyInputs& in) override;
  // MartinHouPlotData.cpp.
  void PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count, std::vector<Extended>& x,
                    std::vector<Extended>& y) override;
  // Slot 32: cv of the state in MartinHouLastState, which holds the object's inputs.
  Extended CalcCv(const TPropertyInputs& in);

 protected:
  // Makes the fluid current (fluid number and working coefficients); false,
  // with 215 naming slot `slot`, when its set has no equation of state.
  bool MakeCurrent(int32_t slot);
  // Slot `recordSlot` of the record in the user's units of `kind`.
  Extended RecordConstant(int32_t slot, int32_t recordSlot, int32_t kind);
  // Entry `wanted` of the state of two given kinds and values, in the user's units.
  Extended StateOf(uint8_t quiet, int32_t inputCount, int32_t wanted, int32_t kind1, Extended value1, int32_t kind2,
                   Extended value2);
  // The state of the object's own inputs for slot `slot` returning kind `wanted`.
  Extended OwnState(int32_t slot, int32_t wanted, const TPropertyInputs& in);
  // The kind a slot that needs a whole state asks for: u, or h when u is given.
  int32_t WholeStateKind() const;
  // The transport slots' common start: the state of the inputs, refused when
  // two-phase; false when the slot answers -999.
  bool TransportState(const TPropertyInputs& in, const char* name, bool setHelp);
  Extended PureTransport(const TPropertyInputs& in, bool viscosity);
  Extended BlendTransportOf(const TPropertyInputs& in, bool viscosity);
  // The pure-fluid correlations: T in K; 1 with ErrorNumber set when not available.
  Extended GasCorrelation(Extended T, bool viscosity) const;
  Extended LiquidCorrelation(Extended T, bool viscosity) const;
  // One state in English units (R, psia, ft3/lbm; Psat -1 at or above Tc).
  Extended ViscosityAt(Extended T, Extended P, Extended v, Extended psat) const;
  Extended ConductivityAt(Extended T, Extended P, Extended v, Extended psat) const;
  Extended SaturationOf(const TPropertyInputs& in, int32_t slot, int32_t given, int32_t wanted);
};

}  // namespace ombrel
