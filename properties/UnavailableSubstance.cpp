#include "properties/UnavailableSubstance.h"

#include "core/ErrorState.h"

namespace ombrel {

namespace {

constexpr const char* kPropertyNames[kSubstanceSlotCount] = {
    "",           "IsIdealGas",     "MolarMass",     "T_crit",       "P_crit",     "v_crit",
    "Dipole",     "Temperature",    "Pressure",      "Enthalpy",     "IntEnergy",  "Entropy",
    "Volume",     "Quality",        "SpecHeat",      "Cv",           "Viscosity",  "Conductivity",
    "WetBulb",    "DewPoint",       "HumRat",        "RelHum",       "Prandtl",    "SoundSpeed",
    "Surface tension", "VolExpCoef", "Property plot", "AcentricFactor", "Fugacity", "T_triple",
    "T_sat",      "P_sat",
};

Extended Refuse(int32_t slot) {
  if (ErrorNumber <= 0) RaiseError(kErrDataNotAvailable, kPropertyNames[slot]);
  return kPropertyFailValue;
}

}  // namespace

const char* UnavailablePropertyName(int32_t slot) {
  return slot >= 1 && slot < kSubstanceSlotCount ? kPropertyNames[slot] : "";
}

Extended TUnavailableSubstance::isIdealGas() { return Refuse(slIsIdealGas); }
Extended TUnavailableSubstance::MolarMass() { return Refuse(slMolarMass); }
Extended TUnavailableSubstance::T_crit() { return Refuse(slTCrit); }
Extended TUnavailableSubstance::P_crit() { return Refuse(slPCrit); }
Extended TUnavailableSubstance::v_crit() { return Refuse(slVCrit); }
Extended TUnavailableSubstance::Dipole() { return Refuse(slDipole); }
Extended TUnavailableSubstance::AcentricFactor() { return Refuse(slAcentricFactor); }
Extended TUnavailableSubstance::T_triple() { return Refuse(slTTriple); }
Extended TUnavailableSubstance::Temperature(const TPropertyInputs&) { return Refuse(slTemperature); }
Extended TUnavailableSubstance::Pressure(const TPropertyInputs&) { return Refuse(slPressure); }
Extended TUnavailableSubstance::Enthalpy(const TPropertyInputs&) { return Refuse(slEnthalpy); }
Extended TUnavailableSubstance::IntEnergy(const TPropertyInputs&) { return Refuse(slIntEnergy); }
Extended TUnavailableSubstance::Entropy(const TPropertyInputs&) { return Refuse(slEntropy); }
Extended TUnavailableSubstance::Volume(const TPropertyInputs&) { return Refuse(slVolume); }
Extended TUnavailableSubstance::Quality(const TPropertyInputs&) { return Refuse(slQuality); }
Extended TUnavailableSubstance::SpecHeat(const TPropertyInputs&) { return Refuse(slSpecHeat); }
Extended TUnavailableSubstance::Cv(const TPropertyInputs&) { return Refuse(slCv); }
Extended TUnavailableSubstance::Viscosity(const TPropertyInputs&) { return Refuse(slViscosity); }
Extended TUnavailableSubstance::Conductivity(const TPropertyInputs&) { return Refuse(slConductivity); }
Extended TUnavailableSubstance::WetBulb(const TPropertyInputs&) { return Refuse(slWetBulb); }
Extended TUnavailableSubstance::DewPoint(const TPropertyInputs&) { return Refuse(slDewPoint); }
Extended TUnavailableSubstance::HumRat(const TPropertyInputs&) { return Refuse(slHumRat); }
Extended TUnavailableSubstance::RelHum(const TPropertyInputs&) { return Refuse(slRelHum); }
Extended TUnavailableSubstance::Prandtl(const TPropertyInputs&) { return Refuse(slPrandtl); }
Extended TUnavailableSubstance::SoundSpeed(const TPropertyInputs&) { return Refuse(slSoundSpeed); }
Extended TUnavailableSubstance::SurfaceTension(const TPropertyInputs&) { return Refuse(slSurfaceTension); }
Extended TUnavailableSubstance::VolExpCoef(const TPropertyInputs&) { return Refuse(slVolExpCoef); }
Extended TUnavailableSubstance::Fugacity(const TPropertyInputs&) { return Refuse(slFugacity); }
Extended TUnavailableSubstance::T_sat(const TPropertyInputs&) { return Refuse(slTSat); }
Extended TUnavailableSubstance::P_sat(const TPropertyInputs&) { return Refuse(slPSat); }

void TUnavailableSubstance::PropPlotData(int32_t, int32_t&, TPlotValues&, int32_t& count, std::vector<Extended>& x,
                                         std::vector<Extended>& y) {
  // No line, and no zeros a plot could draw.
  Refuse(slPropPlotData);
  count = 0;
  x.clear();
  y.clear();
}

}  // namespace ombrel
