#include "core/Substance.h"

#include "core/ErrorState.h"
#include "core/PostfixCode.h"

namespace ombrel {

TSubstanceLinks SubstanceLinks;

namespace {

// The base answer of the slots few substances have: -999 and the message that
// names what is missing. A pending error is kept.
Extended NotOffered(int32_t number, const char* name) {
  if (ErrorNumber <= 0) RaiseError(number, name);
  return kPropertyFailValue;
}

}  // namespace

void TSubstance::TakeFieldsOf(const TSubstance& other) {
  PropertyCode = other.PropertyCode;
  SubstanceIndex = other.SubstanceIndex;
  HelpContext = other.HelpContext;
  NameIndex = other.NameIndex;
  Quiet = other.Quiet;
  InputCount = other.InputCount;
  InputKinds = other.InputKinds;
}

Extended TSubstance::isIdealGas() { return 1; }
Extended TSubstance::MolarMass() { return kPropertyFailValue; }
Extended TSubstance::T_crit() { return kPropertyFailValue; }
Extended TSubstance::P_crit() { return kPropertyFailValue; }
Extended TSubstance::v_crit() { return kPropertyFailValue; }
Extended TSubstance::Dipole() { return kPropertyFailValue; }
Extended TSubstance::AcentricFactor() { return kPropertyFailValue; }
Extended TSubstance::T_triple() { return kPropertyFailValue; }
Extended TSubstance::Temperature(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Pressure(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Enthalpy(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::IntEnergy(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Entropy(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Volume(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Quality(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::SpecHeat(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Cv(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Viscosity(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::Conductivity(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::WetBulb(const TPropertyInputs&) { return NotOffered(kErrNotApplicable, "Wetbulb"); }
Extended TSubstance::DewPoint(const TPropertyInputs&) { return NotOffered(kErrNotApplicable, "DewPoint"); }
Extended TSubstance::HumRat(const TPropertyInputs&) { return NotOffered(kErrNotApplicable, "AbsSum"); }
Extended TSubstance::RelHum(const TPropertyInputs&) { return NotOffered(kErrNotApplicable, "RelHum"); }
Extended TSubstance::Prandtl(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::SoundSpeed(const TPropertyInputs&) { return kPropertyFailValue; }
Extended TSubstance::SurfaceTension(const TPropertyInputs&) {
  return NotOffered(kErrDataNotAvailable, "Surface tension");
}
Extended TSubstance::VolExpCoef(const TPropertyInputs&) { return NotOffered(kErrDataNotAvailable, "VolExpCoef"); }
Extended TSubstance::Fugacity(const TPropertyInputs&) { return NotOffered(kErrDataNotAvailable, "Fugacity"); }
Extended TSubstance::T_sat(const TPropertyInputs&) { return NotOffered(kErrDataNotAvailable, "T_sat"); }
Extended TSubstance::P_sat(const TPropertyInputs&) { return NotOffered(kErrDataNotAvailable, "P_sat"); }

void TSubstance::PropPlotData(int32_t, int32_t&, TPlotValues& values, int32_t&, std::vector<Extended>&,
                              std::vector<Extended>&) {
  values.fill(0);
}

Extended CallSubstanceSlot(TSubstance& s, int32_t slot, const TPropertyInputs& in) {
  switch (slot) {
    case slIsIdealGas: return s.isIdealGas();
    case slMolarMass: return s.MolarMass();
    case slTCrit: return s.T_crit();
    case slPCrit: return s.P_crit();
    case slVCrit: return s.v_crit();
    case slDipole: return s.Dipole();
    case slTemperature: return s.Temperature(in);
    case slPressure: return s.Pressure(in);
    case slEnthalpy: return s.Enthalpy(in);
    case slIntEnergy: return s.IntEnergy(in);
    case slEntropy: return s.Entropy(in);
    case slVolume: return s.Volume(in);
    case slQuality: return s.Quality(in);
    case slSpecHeat: return s.SpecHeat(in);
    case slCv: return s.Cv(in);
    case slViscosity: return s.Viscosity(in);
    case slConductivity: return s.Conductivity(in);
    case slWetBulb: return s.WetBulb(in);
    case slDewPoint: return s.DewPoint(in);
    case slHumRat: return s.HumRat(in);
    case slRelHum: return s.RelHum(in);
    case slPrandtl: return s.Prandtl(in);
    case slSoundSpeed: return s.SoundSpeed(in);
    case slSurfaceTension: return s.SurfaceTension(in);
    case slVolExpCoef: return s.VolExpCoef(in);
    case slAcentricFactor: return s.AcentricFactor();
    case slFugacity: return s.Fugacity(in);
    case slTTriple: return s.T_triple();
    case slTSat: return s.T_sat(in);
    case slPSat: return s.P_sat(in);
    default: return kPropertyFailValue;
  }
}

int32_t PropertySlotOf(int32_t opcode, int32_t subCode) {
  switch (opcode) {
    case opTemperature: return slTemperature;
    case opPressure: return slPressure;
    case opEnthalpy: return slEnthalpy;
    case opIntEnergy: return slIntEnergy;
    case opEntropy: return slEntropy;
    case opVolume:
    case opDensity: return slVolume;
    case opQuality: return slQuality;
    case opWetBulb: return slWetBulb;
    case opDewPoint: return slDewPoint;
    case opHumRat: return slHumRat;
    case opRelHum: return slRelHum;
    case opTransportFamily:
      switch (subCode) {
        case tcSpecHeat:
        case tcCp: return slSpecHeat;
        case tcViscosity: return slViscosity;
        case tcConductivity: return slConductivity;
        case tcPrandtl: return slPrandtl;
        case tcSoundSpeed: return slSoundSpeed;
        case tcSurfaceTension: return slSurfaceTension;
        case tcVolExpCoef: return slVolExpCoef;
        case tcCv: return slCv;
        case tcFugacity: return slFugacity;
        default: return 0;
      }
    case opConstantFamily:
      switch (subCode) {
        case kcMolarMass: return slMolarMass;
        case kcTCrit: return slTCrit;
        case kcPCrit: return slPCrit;
        case kcVCrit: return slVCrit;
        case kcIsIdealGas: return slIsIdealGas;
        case kcAcentricFactor: return slAcentricFactor;
        case kcTTriple: return slTTriple;
        case kcDipole: return slDipole;
        default: return 0;
      }
    case opSaturationFamily:
      return subCode == satTSat ? slTSat : subCode == satPSat ? slPSat : 0;
    default: return 0;
  }
}

}  // namespace ombrel
