// Viscosity, conductivity and Prandtl number of the Martin-Hou fluids. Pure
// fluids add a dense-gas correction in reduced density to a dilute-gas fit in
// temperature (Jossi-Stiel-Thodos for nonpolar, Stiel-Thodos for polar fluids
// and for the conductivity); four blends carry a polynomial in T and density.
// Members of TMartinHouFluid (properties/martinhou/MartinHouSubstance.h).
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyUnits.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "properties/martinhou/MartinHouMessages.h"
#include "properties/martinhou/MartinHouState.h"
#include "properties/martinhou/MartinHouSubstance.h"

namespace ombrel {

namespace {

// Answers viscosity and conductivity requests by one common path: a flag on the object selects the
// blend polynomials or the pure-fluid method, and both begin with TransportState, which leaves the
// state in the shared MartinHouLastState. Entry reads that array, so values are taken from it
// before a further state call changes it. The pure path works in English units, chooses a liquid
// fit or a gas fit with a density correction, and converts the result back. Failures travel
// through ErrorNumber.
constexpr int32_t kErrBlendGap = 207;
constexpr int32_t kErrDensityRange = 140;
constexpr int32_t kErrConductivityRange = 141;
constexpr int32_t kHelpViscosity = 144;

// 137 for a temperature outside a fit's range, with the help of the substance.
void RaiseRangeError(Extended tLow, Extended tHigh, Extended T, int32_t help) {
  RaiseError(kMsgTemperatureRange, MartinHouSignificant(tLow, 3) + " < T [K] < " + MartinHouSignificant(tHigh, 3),
             MartinHouSignificant(T, 3) + " K", "");
  ErrorHelpContext = help;
}

Extended Entry(int32_t kind) { return MartinHouLastState[static_cast<size_t>(kind)]; }

Extended Cubic(const double* c, Extended t) { return c[0] + t * (c[1] + t * (c[2] + t * c[3])); }

}  // namespace

bool TMartinHouFluid::TransportState(const TPropertyInputs& in, const char* name, bool setHelp) {
  if (!MakeCurrent(slViscosity)) {
    // MakeCurrent was told the viscosity slot whichever property was asked for, so the message
    // gets the caller's own name here.
    SetMessageParam(1, name);
    return false;
  }
  if (Quiet) return false;
  OwnState(slViscosity, WholeStateKind(), in);
  if (ErrorNumber > 0) return false;
  const Extended x = Entry(pkQuality);
  // Qualities up to 0.001 pass as saturated liquid and from 0.999 as saturated vapour; 0.5 is
  // refused, since the correlations describe a single phase. PureTransport uses the same two
  // limits.
  if (x > 0.001L && x < 0.999L) {
    MartinHouRefuseTwoPhase(name, x, setHelp ? kHelpViscosity : 0);
    return false;
  }
  return true;
}

// The block at base holds the form number, two temperature limits in K and then the coefficients.
// A negative lower limit marks missing data. An error already pending also gives the answer 1, so
// callers must look at ErrorNumber, not at the value.
Extended TMartinHouFluid::GasCorrelation(Extended T, bool viscosity) const {
  const auto& s = Coefficients->Slot;
  const int32_t base = viscosity ? mhVapourViscosityForm : mhVapourConductivityForm;
  const char* name = viscosity ? "Viscosity" : "Conductivity";
  const Extended tLow = s[static_cast<size_t>(base + 1)];
  const Extended tHigh = s[static_cast<size_t>(base + 2)];
  if (tLow < 0) {
    RaiseError(kErrDataNotAvailable, name);
    ErrorHelpContext = HelpContext;
  } else if (T < tLow || T > tHigh) {
    RaiseRangeError(tLow, tHigh, T, HelpContext);
  }
  if (ErrorNumber > 0) return 1;
  const double* a = &s[static_cast<size_t>(base + 3)];
  // Scales the viscosity fits: a raw 12E6 becomes 1.2E-5, which ViscosityAt turns into 120
  // micropoise.
  const Extended f = viscosity ? 1e-12L : 1;
  switch (static_cast<int32_t>(std::lround(s[static_cast<size_t>(base)]))) {
    case 1:
      return f * SafeSqrt(T) / (a[0] + a[1] / T + a[2] / (T * T));
    case 2:
      return f * Cubic(a, T);
    case 3:
      return f * Cubic(a, T - 273.15L);
    default:
      return 1;
  }
}

Extended TMartinHouFluid::LiquidCorrelation(Extended T, bool viscosity) const {
  const auto& s = Coefficients->Slot;
  const int32_t base = viscosity ? mhLiquidViscosityTLow : mhLiquidConductivityTLow;
  const Extended tLow = s[static_cast<size_t>(base)];
  const Extended tHigh = s[static_cast<size_t>(base + 1)];
  // Missing data is recognised only once T lies outside the limits: a negative lower limit then
  // means no data, otherwise the range is reported.
  if (T < tLow || T > tHigh) {
    if (tLow >= 0) {
      RaiseRangeError(tLow, tHigh, T, HelpContext);
    } else {
      RaiseError(kErrDataNotAvailable, viscosity ? "Viscosity" : "Conductivity");
      ErrorHelpContext = HelpContext;
    }
    return 1;
  }
  // R508B's fits are in degrees C.
  const Extended t = FluidNumber == 25 ? T - 273.15L : T;
  const Extended p = Cubic(&s[static_cast<size_t>(base + 2)], t);
  if (!viscosity) return p;
  // Butane's liquid viscosity is fitted in its logarithm.
  return FluidNumber == 18 ? std::exp(p) / 1e6L : p * 1e-6L;
}

Extended TMartinHouFluid::ViscosityAt(Extended T, Extended P, Extended v, Extended psat) const {
  const auto& s = Coefficients->Slot;
  Extended eta;
  // With psat at -1, from the critical temperature up, the gas branch is taken at any pressure.
  // Pressure selects the liquid fit but does not enter it.
  if (psat >= 0 && P >= psat) {
    eta = LiquidCorrelation(T / 1.8L, true);
  } else {
    Extended q = 1e7L * GasCorrelation(T / 1.8L, true);  // micropoise
    const Extended rhoR = s[mhVc] / v;
    // Tc goes in as K and Pc as atmospheres (14.697 psia), the units for which the constants below
    // hold.
    const Extended xi =
        RealPower(s[mhTc] / 1.8L, 1.0L / 6) / (SafeSqrt(MolMass) * RealPower(s[mhPc] / 14.697L, 2.0L / 3));
    // The marker -999 also passes this test, so a fluid without a known dipole moment is treated
    // as nonpolar.
    if (DipoleMoment < 0.1L) {
      const Extended g = 1.023L + 0.23364L * rhoR + 0.58533L * rhoR * rhoR - 0.40758L * rhoR * rhoR * rhoR +
                         0.093324L * IntPower(4, rhoR);
      // IntPower takes the exponent first: this is g to the fourth, less 1. At a reduced density
      // of 1, g is 1.5277 and 4.447/xi is added.
      q += (IntPower(4, g) - 1) / xi;
    } else if (rhoR <= 0.1L) {
      q += 1.656L * RealPower(rhoR, 1.111L) / xi;
    } else if (rhoR <= 0.9L) {
      q += 0.0607L * RealPower(9.045L * rhoR + 0.63L, 1.739L) / xi;
    } else if (rhoR <= 2.6L) {
      // The extra term starts at 2.2 because 2.2 cubed is 10.648, almost 10.65, so d sets in from
      // practically zero and the curve has no jump.
      const Extended d = rhoR <= 2.2L ? 0 : 4.75E-4L * (rhoR * rhoR * rhoR - 10.65L) * (rhoR * rhoR * rhoR - 10.65L);
      q += std::pow(10.0L, 4 - std::pow(10.0L, 0.6439L - 0.1005L * rhoR - d)) / xi;
    } else if (ErrorNumber <= 0) {
      RaiseError(kErrDensityRange, "reduced density < 2.6");
      if (HelpContext > 0) ErrorHelpContext = HelpContext;
    }
    eta = q / 1e7L;
  }
  ConvertFromEnglish(qkViscosity, eta, MolMass);
  return eta;
}

Extended TMartinHouFluid::ConductivityAt(Extended T, Extended P, Extended v, Extended psat) const {
  const auto& s = Coefficients->Slot;
  Extended k;
  if (psat >= 0 && P > psat) {
    k = LiquidCorrelation(T / 1.8L, false);
  } else {
    k = GasCorrelation(T / 1.8L, false);
    const Extended rhoR = s[mhVc] / v;
    const Extended zc = s[mhPc] * s[mhVc] / (s[mhR] * s[mhTc]);
    const Extended g = SafeSqrt(MolMass) * IntPower(5, zc) * RealPower(s[mhTc] / 1.8L, 1.0L / 6) /
                       RealPower(s[mhPc] / 14.697L, 2.0L / 3);
    // At zero density the correction vanishes and the dilute-gas value remains. The pieces nearly
    // meet at their limits: at 0.5 both give about 1.80E-5/g, at 2.0 about 1.51E-4/g.
    if (rhoR <= 0.5L) {
      k += 5.8576E-05L * (std::exp(0.535L * rhoR) - 1) / g;
    } else if (rhoR <= 2.0L) {
      k += 5.48104E-05L * (std::exp(0.67L * rhoR) - 1.069L) / g;
    } else if (rhoR <= 2.8L) {
      k += 1.2451584E-05L * (std::exp(1.155L * rhoR) + 2.016L) / g;
    } else {
      if (ErrorNumber <= 0) RaiseError(kErrConductivityRange);
      ErrorHelpContext = HelpContext;
      return kPropertyFailValue;
    }
  }
  ConvertFromEnglish(qkConductivity, k, MolMass);
  return k;
}

Extended TMartinHouFluid::PureTransport(const TPropertyInputs& in, bool viscosity) {
  if (!TransportState(in, viscosity ? "Viscosity" : "Conductivity", viscosity)) return kPropertyFailValue;
  // The entries are copied now because the StateOf call below leaves MartinHouLastState partial.
  const Extended x = Entry(pkQuality);
  Extended t = Entry(pkTemperature);
  Extended p = Entry(pkPressure);
  Extended v = Entry(pkVolume);
  // A saturated state is taken just inside its own phase.
  if (x <= 0.001L)
    p += 0.001L;
  else if (x >= 0.999L)
    p -= 0.001L;
  ConvertToEnglish(qkTemperature, t, MolMass);
  ConvertToEnglish(qkPressure, p, MolMass);
  ConvertToEnglish(qkVolume, v, MolMass);
  // The transport request leaves the last state partial, so that the next
  // state call of any Martin-Hou object computes afresh.
  StateOf(0, 2, viscosity ? kMartinHouWantViscosity : kMartinHouWantConductivity, pkTemperature, t, pkPressure, p);
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended psat = t < Coefficients->Slot[mhTc] ? MartinHouPsat(t) : -1;
  // At a given temperature a blend is two-phase between its dew pressure and psat, and is refused
  // there. From the critical temperature up psat is -1, so the comparison fails for a positive p
  // and MartinHouPdew is not called.
  if (IsBlend && p < psat && MartinHouPdew(t) < p) {
    RaiseError(kErrBlendGap);
    ErrorHelpContext = HelpContext;
    return kPropertyFailValue;
  }
  return viscosity ? ViscosityAt(t, p, v, psat) : ConductivityAt(t, p, v, psat);
}

Extended TMartinHouFluid::BlendTransportOf(const TPropertyInputs& in, bool viscosity) {
  if (!TransportState(in, viscosity ? "Viscosity" : "Conductivity", true)) return kPropertyFailValue;
  const auto& b = BlendTransport;
  Extended t = Entry(pkTemperature);
  ConvertToSI(qkTemperature, t);
  Extended rho = 1 / Entry(pkVolume);
  ConvertToSI(qkDensity, rho);
  // On a molar basis 1/v counts kmol, while the polynomials need mass density: 2 kmol/m3 at a
  // molar mass of 50 become 100 kg/m3.
  if (MolarUnits(UnitSettings)) rho *= MolMass;
  Extended value;
  if (viscosity) {
    Extended sum = b[2] + b[3] * t + b[4] * t * t;
    // Entries 5 to 10 multiply the first to sixth powers of density.
    for (int32_t i = 1; i <= 6; ++i) sum += b[static_cast<size_t>(4 + i)] * IntPower(i, rho);
    value = sum / 1e6L;
    ConvertFromSI(qkViscosity, value);
  } else {
    // Entry 1 is the density that reduces rho; entries 13 to 16 then multiply powers 1 to 4 of the
    // ratio.
    const Extended r = rho / b[1];
    Extended sum = b[11] + b[12] * t;
    for (int32_t i = 1; i <= 4; ++i) sum += b[static_cast<size_t>(12 + i)] * IntPower(i, r);
    value = sum / 1000;
    ConvertFromSI(qkConductivity, value);
  }
  return value;
}

Extended TMartinHouFluid::Viscosity(const TPropertyInputs& in) {
  return HasBlendTransport ? BlendTransportOf(in, true) : PureTransport(in, true);
}

Extended TMartinHouFluid::Conductivity(const TPropertyInputs& in) {
  return HasBlendTransport ? BlendTransportOf(in, false) : PureTransport(in, false);
}

Extended TMartinHouFluid::Prandtl(const TPropertyInputs& in) { return PrandtlOfFluid(*this, in, MolMass); }

}  // namespace ombrel
