// Water in all its phases (Steam, Water, Steam_NBS, R718 and Ice): the state
// slots read SteamStateCache after SteamState; specific heats, the speed of
// sound and the expansion coefficient are finite differences of state calls in
// the user's units.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Substance.h"

namespace ombrel {

class TSteamSubstance : public TSubstance {
 public:
  // The constructor of every water entry; the entry Ice sets IceFlag.
  static std::unique_ptr<TSubstance> Init(int32_t index);

  uint8_t IceFlag = 0;

  void TakeFieldsOf(const TSubstance& other) override;

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended T_crit() override;
  Extended P_crit() override;
  Extended v_crit() override;
  Extended Dipole() override;
  Extended T_triple() override;
  Extended Temperature(const TPropertyInputs& in) override;
  Extended Pressure(const TPropertyInputs& in) override;
  Extended Enthalpy(const TPropertyInputs& in) override;
  Extended IntEnergy(const TPropertyInputs& in) override;
  Extended Entropy(const TPropertyInputs& in) override;
  Extended Volume(const TPropertyInputs& in) override;
  Extended Quality(const TPropertyInputs& in) override;
  Extended SpecHeat(const TPropertyInputs& in) override;
  Extended Cv(const TPropertyInputs& in) override;
  Extended SoundSpeed(const TPropertyInputs& in) override;
  Extended VolExpCoef(const TPropertyInputs& in) override;
  Extended Fugacity(const TPropertyInputs& in) override;
  Extended T_sat(const TPropertyInputs& in) override;
  Extended P_sat(const TPropertyInputs& in) override;
  // Transport properties and surface tension (SteamTransport.cpp).
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  Extended Prandtl(const TPropertyInputs& in) override;
  Extended SurfaceTension(const TPropertyInputs& in) override;
  // Property-plot lines (SteamPlotData.cpp).
  void PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count, std::vector<Extended>& x,
                    std::vector<Extended>& y) override;

  // Slot 32: cv of the state last established in SteamStateCache.
  Extended CalcCv(const TPropertyInputs& in);

 private:
  // The state of the object's own inputs for a slot returning `wanted`; its entry of the cache.
  Extended OwnState(int32_t wanted, const TPropertyInputs& in);
  // The kind a slot that needs a whole state asks for: u, or h when u is given.
  int32_t WholeStateKind() const;
  // Entry `wanted` of the state given by two kinds and values, in the user's units.
  Extended StateAt(int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2);
  // The transport slots' common start: the state, refusing two-phase states
  // with 214 naming `name` and `help`; false when the slot answers -999.
  bool SinglePhaseTransportState(const TPropertyInputs& in, const char* name, int32_t help);
  Extended SaturationOf(const TPropertyInputs& in, int32_t given, int32_t wanted);
  Extended PlotState(int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2);
  void PlotPoint(int32_t xKind, int32_t yKind, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                 std::vector<Extended>& x, std::vector<Extended>& y, int32_t& count, bool keepFailed);
};

}  // namespace ombrel
