// Moist air (AirH2O): dry air and water vapour at a total pressure, for
// psychrometric calculations. h, u, s, v and the specific heats are per unit
// mass of dry air (per kmol of dry air on a molar basis); a state is given by
// the pressure, the dry-bulb temperature or h or v, and one moisture property
// (relative humidity R, humidity ratio w, wet bulb B or dew point D).
#pragma once

#include <cstdint>
#include <memory>

#include "properties/idealgas/IdealGasSubstance.h"

namespace ombrel {

// What AnalyseMoistAirInputs found, for the volume, entropy, specific-heat and
// transport slots. Temperature and pressure in the user's units.
struct TMoistAirStateRec {
  Extended T = 0, P = 0, R = 0, W = 0, B = 0, D = 0;
  bool hasT = false, hasP = false, hasW = false, hasR = false, hasB = false, hasD = false;
  int32_t posT = 0, posR = 0, posB = 0, posW = 0;  // 1-based among the three inputs; 0: not given
};
extern TMoistAirStateRec MoistAirState;

inline constexpr Extended kWaterToAirMolarRatio = 0.62198L;

// The correlations. T in K and pressures in kPa where named so; otherwise in
// the user's units, converted inside.
Extended MoistAirSaturationPressure(Extended tK);
Extended MoistAirSaturationTemperature(Extended t0K, Extended pKPa);
Extended DryAirEnthalpy(Extended t);
Extended CondensedWaterEnthalpy(Extended t);
Extended VapourEnthalpy(Extended t, Extended& ps);
Extended VapourEntropy(Extended pv, Extended t);
Extended SaturationHumRat(Extended p, Extended t);
Extended HumRatFromWetBulb(Extended p, Extended tb, Extended t);
Extended TemperatureFromSaturation(Extended w, Extended r, Extended p);

// The given properties of one call: kinds and values, changed by the
// derivations as each finds a further property.
struct TMoistCall {
  std::array<int32_t, 3> kinds{};
  TPropertyInputs values{};
  int32_t Find(int32_t kind) const;
  bool Has(int32_t kind) const { return Find(kind) >= 0; }
  Extended Get(int32_t kind) const;
  // Puts `kind` with `value` in place of `replaced` (or of nothing: a free position).
  void Put(int32_t replaced, int32_t kind, Extended value);
};

class TMoistAir : public TIdealGasSubstance {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended P_crit() override;
  Extended Dipole() override;
  Extended Temperature(const TPropertyInputs& in) override;
  Extended Pressure(const TPropertyInputs& in) override;
  Extended Enthalpy(const TPropertyInputs& in) override;
  Extended IntEnergy(const TPropertyInputs& in) override;
  Extended Entropy(const TPropertyInputs& in) override;
  Extended Volume(const TPropertyInputs& in) override;
  Extended WetBulb(const TPropertyInputs& in) override;
  Extended DewPoint(const TPropertyInputs& in) override;
  Extended HumRat(const TPropertyInputs& in) override;
  Extended RelHum(const TPropertyInputs& in) override;
  Extended Prandtl(const TPropertyInputs& in) override;
  Extended SoundSpeed(const TPropertyInputs& in) override;
  Extended VolExpCoef(const TPropertyInputs& in) override;
  // Specific heats, transport properties and the psychrometric chart (MoistAirDerived.cpp).
  Extended SpecHeat(const TPropertyInputs& in) override;
  Extended Cv(const TPropertyInputs& in) override;
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  void PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count, std::vector<Extended>& x,
                    std::vector<Extended>& y) override;

  // Slot `slot` of this object with the given properties of `call`; the
  // object's own kinds are put back afterwards.
  Extended SlotWith(int32_t slot, const TMoistCall& call);
  // Fills MoistAirState from three inputs; errors 133 (naming `name`), 135, 128.
  bool AnalyseMoistAirInputs(const char* name, const TPropertyInputs& in);

 private:
  // Takes the three inputs when their count and kinds suit a slot; else the
  // slot's message (or 135, 128).
  bool ReadCall(const TPropertyInputs& in, uint32_t recognised, uint32_t passedOver, int32_t message,
                TMoistCall& call) const;
  bool SolveTemperatureForVolume(TMoistCall& call, bool check);
  Extended HumRatFromVolume(Extended v, Extended t, Extended p);
  Extended WetBulbSearch(TMoistCall& call);
  Extended SearchOnWetBulb(TMoistCall& call);
  Extended SearchOnEnthalpy(TMoistCall& call);
  Extended VapourPressure(const TMoistCall& call, Extended t, Extended p);
  Extended HumRatFromEnthalpy(Extended h, Extended t);
  Extended MixtureTransport(bool viscosity, const TPropertyInputs& in);
  // The chart's lines.
  void ChartLine(int32_t code, int32_t index, const TPlotValues& values, int32_t& count, std::vector<Extended>& x,
                 std::vector<Extended>& y);
};

}  // namespace ombrel
