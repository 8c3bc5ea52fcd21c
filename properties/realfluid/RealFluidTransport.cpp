// The transport slots the real fluids share: the default and refrigerant
// viscosity and conductivity from the instance's coefficient fields, the
// Prandtl number and the surface tension.
// Declared in properties/realfluid/RealFluid.h.
#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyUnits.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Reduced conductivity of the hard-sphere dense-fluid scheme (Assael, Dymond
// and co-workers 1992); its viscosity coefficients a3..a6 are not at hand,
// so the refrigerant liquid viscosity has no data.
constexpr Extended kHardSphereConductivity[6] = {1.0655L, -3.538L, 12.12L, -12.469L, 4.562L, 0};

// Only records the error, so each caller still returns kPropertyFailValue itself. The fluid's help
// context is written after the error is raised, and only when it has one.
void OutOfRange(TRealFluid& f, Extended tMin, Extended tMax, Extended T) {
  const TNumberFormat format{fkAutomatic, 3};
  RaiseError(kMsgTemperatureRange, FormatValue(format, tMin) + " < T [K] < " + FormatValue(format, tMax),
             FormatValue(format, T) + " K", "");
  if (f.HelpContext > 0) ErrorHelpContext = f.HelpContext;
}

Extended Cubic(const std::array<Extended, 4>& c, Extended x) { return c[0] + x * (c[1] + x * (c[2] + x * c[3])); }

// Inverse viscosity scale from T_c in K, M in kg/kmol and P_c in bar, hence the division of kPa by
// 100. Ammonia: 405.4^(1/6) = 2.72, sqrt(17.03) = 4.13 and 113.33^(2/3) = 23.4 give about 0.028.
Extended Xi(const TRealFluid& f) {
  return FluidPower(f.T_c, 1 / 6.0L) / (std::sqrt(f.M) * FluidPower(f.P_c / 100, 2 / 3.0L));
}

// Dilute-gas value plus a correction from the reduced density v_c / v. ErrorNumber is tested after
// each part because the parts report failure there; an error already standing on entry also ends
// the call.
Extended DenseViscosity(TRealFluid& f, Extended T, Extended v, bool polar) {
  const Extended eta0 = DiluteGasViscosity(f, T);
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended residual = DenseViscosityResidual(polar, f.v_c / v);
  if (ErrorNumber > 0) {
    if (f.HelpContext > 0) ErrorHelpContext = f.HelpContext;
    return kPropertyFailValue;
  }
  // The sum is formed in micropoise, the unit of residual / Xi: 1 Pa-s is 1e7 micropoise, so eta0
  // is scaled up and the total scaled back.
  return (eta0 * 1e7L + residual / Xi(f)) * 1e-7L;
}

Extended DenseConductivity(TRealFluid& f, Extended T, Extended v, bool refrigerant) {
  const Extended k0 = DiluteGasConductivity(f, T, refrigerant);
  if (ErrorNumber > 0) return kPropertyFailValue;
  // Critical compressibility factor, dimensionless only if v_c and GasConstant() share the mass
  // basis. Ammonia: 11333 / 225 / (0.4882 * 405.4) = 0.254.
  const Extended zc = f.P_c * f.v_c / (f.GasConstant() * f.T_c);
  // IntPower takes the exponent first, so this factor is zc to the fifth power; a small error in
  // v_c or P_c is magnified about five times here.
  const Extended g = FluidPower(f.T_c, 1 / 6.0L) * std::sqrt(f.M) / FluidPower(f.P_c / 100, 2 / 3.0L) * IntPower(5, zc);
  const Extended residual = DenseConductivityResidual(f.v_c / v);
  if (ErrorNumber > 0) return kPropertyFailValue;
  return k0 + residual / g;
}

// The molar volume (m^3/mol), reduced temperature and reduced size of the
// hard-sphere scheme.
void HardSphere(const TRealFluid& f, Extended T, Extended v, Extended& vm, Extended& tr, Extended& y) {
  // v is in m^3/kg and M in kg/kmol, so the 1000 turns m^3/kmol into m^3/mol. The 1e-6 below
  // brings the polynomial in tr from cm^3/mol to the same unit, which leaves y without a unit.
  vm = v * f.M / 1000;
  tr = T / f.T_c;
  y = (f.Dense.b[0] + f.Dense.b[1] * tr + f.Dense.b[2] * tr * tr) * 1e-6L / vm;
}

// Keeps a failed result out of the unit conversion, which would otherwise scale kPropertyFailValue
// into an ordinary-looking number.
Extended Convert(int32_t kind, Extended value) {
  if (ErrorNumber > 0) return kPropertyFailValue;
  ConvertFromSI(kind, value);
  return value;
}

}  // namespace

// Result in Pa-s. A negative lower limit marks a fluid without data and is tested first, so that
// such a fluid reports missing data and not a meaningless range.
Extended DiluteGasViscosity(TRealFluid& f, Extended T) {
  const TTransportBlock& b = f.Transport;
  if (b.GasViscosityTMin < 0) {
    RaiseError(kErrDataNotAvailable, "Viscosity");
    return kPropertyFailValue;
  }
  if (T < b.GasViscosityTMin || T > b.GasViscosityTMax) {
    OutOfRange(f, b.GasViscosityTMin, b.GasViscosityTMax, T);
    return kPropertyFailValue;
  }
  const auto& c = b.GasViscosity;
  // ViscosityForm packs two choices: the tens digit picks the gas equation, the units digit the
  // liquid one. Ammonia's 21 gives 2.1, rounded to 2, the cubic in T: at 300 K about 1.03e7 *
  // 1e-12 = 1.03e-5 Pa-s. Air's 51 gives 5, the cubic in sqrt(T).
  switch (RoundHalfEven(b.ViscosityForm / 10)) {
    case 1: return 1e-12L * std::sqrt(T) / (c[0] + c[1] / T + c[2] / (T * T));
    case 2: return 1e-12L * Cubic(c, T);
    case 5: return Cubic(c, std::sqrt(T));
    default:
      // A form the fluid does not have: no data rather than 1 Pa-s.
      RaiseError(kErrDataNotAvailable, "Viscosity");
      return kPropertyFailValue;
  }
}

Extended LiquidViscosityOf(TRealFluid& f, Extended T) {
  const TTransportBlock& b = f.Transport;
  // The missing-data mark is looked at only after T has failed the range test, so a block without
  // liquid data needs an upper limit below T as well as its negative lower one.
  if (T < b.LiquidViscosityTMin || T > b.LiquidViscosityTMax) {
    if (b.LiquidViscosityTMin < 0) RaiseError(kErrDataNotAvailable, "Viscosity");
    else OutOfRange(f, b.LiquidViscosityTMin, b.LiquidViscosityTMax, T);
    return kPropertyFailValue;
  }
  const auto& d = b.LiquidViscosity;
  // The units digit of the form; 1 and any digit not listed take the cubic in micropascal-seconds.
  // Ammonia at 300 K: 2082.2 - 4074.6 + 2791.3 - 658.0 = 140.9, so 1.41e-4 Pa-s.
  switch (RoundHalfEven(b.ViscosityForm) % 10) {
    case 2: return (d[0] + d[1] / T + d[2] / (T * T) + d[3] / (T * T * T)) * 1e-6L;
    case 3: return 0.001L * std::exp(d[0] + d[1] / T + d[2] * T + d[3] * T * T);
    case 4: return d[0] * FluidPower(T, d[1]);
    default: return Cubic(d, T) * 1e-6L;
  }
}

// `refrigerant` changes only which message reports missing data; the equations and limits are the
// same for both callers.
Extended DiluteGasConductivity(TRealFluid& f, Extended T, bool refrigerant) {
  const TTransportBlock& b = f.Transport;
  if (b.GasConductivityTMin < 0) {
    RaiseError(refrigerant ? kErrDataNotAvailable : kErrFluidDataForConditions, "Conductivity");
    return kPropertyFailValue;
  }
  if (T < b.GasConductivityTMin || T > b.GasConductivityTMax) {
    OutOfRange(f, b.GasConductivityTMin, b.GasConductivityTMax, T);
    return kPropertyFailValue;
  }
  const auto& c = b.GasConductivity;
  switch (RoundHalfEven(b.ConductivityForm)) {
    case 1: return std::sqrt(T) / (c[0] + c[1] / T + c[2] / (T * T));
    case 2: return Cubic(c, T);
    default:
      RaiseError(kErrDataNotAvailable, "Conductivity");
      return kPropertyFailValue;
  }
}

// Holds the range check for LiquidConductivityInRange, which evaluates its cubic at whatever T it
// is given.
Extended LiquidConductivityOf(TRealFluid& f, Extended T) {
  const TTransportBlock& b = f.Transport;
  if (T < b.LiquidConductivityTMin || T > b.LiquidConductivityTMax) {
    if (b.LiquidConductivityTMin < 0) RaiseError(kErrDataNotAvailable, "Conductivity");
    else OutOfRange(f, b.LiquidConductivityTMin, b.LiquidConductivityTMax, T);
    return kPropertyFailValue;
  }
  return f.LiquidConductivityInRange(T);
}

Extended TRealFluid::LiquidConductivityInRange(Extended T) { return Cubic(Transport.LiquidConductivity, T); }

// r is the reduced density v_c / v. The non-polar curve has no upper limit; at r = 1 the
// polynomial is 1.5277, and its fourth power less 1 gives 4.45.
Extended DenseViscosityResidual(bool polar, Extended r) {
  if (!polar) {
    const Extended k = 1.023L + r * (0.23364L + r * (0.58533L + r * (-0.40758L + r * 0.093324L)));
    return IntPower(4, k) - 1;
  }
  // The polar curve is pieced together in r, and the pieces nearly meet: at r = 0.1 the first
  // gives 0.1282 and the second 0.1278.
  if (r <= 0.1L) return 1.656L * FluidPower(r, 1.111L);
  if (r <= 0.9L) return 0.0607L * FluidPower(9.045L * r + 0.63L, 1.739L);
  if (r <= 2.6L) {
    // The extra term sets in smoothly: 2.2^3 = 10.648, so the squared difference from 10.65 is
    // almost 0 where the term is switched on.
    const Extended d = r <= 2.2L ? 0 : 0.000475L * IntPower(2, IntPower(3, r) - 10.65L);
    return std::pow(10.0L, 4 - std::pow(10.0L, 0.6439L - 0.1005L * r - d));
  }
  RaiseError(kMsgPressureRange, "reduced density < 2.6");
  return kPropertyFailValue;
}

Extended DenseConductivityResidual(Extended r) {
  // This piece is 0 at r = 0, so DenseConductivity falls back to the dilute-gas value at vanishing
  // density.
  if (r <= 0.5L) return 5.8576e-05L * (std::exp(0.535L * r) - 1);
  if (r <= 2.0L) return 5.48104e-05L * (std::exp(0.67L * r) - 1.069L);
  if (r <= 2.8L) return 1.2451584e-05L * (std::exp(1.155L * r) + 2.016L);
  RaiseError(kErrFluidConductivityPressure);
  return kPropertyFailValue;
}

Extended TRealFluid::Viscosity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, true, true, s)) return kPropertyFailValue;
  // The liquid value depends on T alone, whatever the pressure; outside the liquid the density
  // enters through v. A dipole moment from 0.1 up selects the polar curve, so ammonia with 1.5
  // takes it.
  const Extended eta = s.liquid ? LiquidViscosityOf(*this, s.T) : DenseViscosity(*this, s.T, s.v, DipoleMoment >= 0.1L);
  return Convert(qkViscosity, eta);
}

Extended TRealFluid::Conductivity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, false, true, s)) return kPropertyFailValue;
  const Extended k = s.liquid ? LiquidConductivityOf(*this, s.T) : DenseConductivity(*this, s.T, s.v, false);
  return Convert(qkConductivity, k);
}

Extended TRealFluid::RefrigerantViscosity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, true, true, s)) return kPropertyFailValue;
  if (s.liquid) {
    RaiseError(kErrDataNotAvailable, "Viscosity");
    return kPropertyFailValue;
  }
  const int64_t form = RoundHalfEven(Transport.ViscosityForm / 10);
  // Narrower than DiluteGasViscosity, which also knows form 5. The dense part then takes the polar
  // curve whatever the dipole moment.
  if (form != 1 && form != 2) {
    RaiseError(kErrDataNotAvailable, "Viscosity");
    return kPropertyFailValue;
  }
  return Convert(qkViscosity, DenseViscosity(*this, s.T, s.v, true));
}

Extended TRealFluid::RefrigerantConductivity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, false, true, s)) return kPropertyFailValue;
  const Extended T = s.T, v = s.v;
  if (!s.liquid) return Convert(qkConductivity, DenseConductivity(*this, T, v, true));
  // -999 in f0 marks a fluid without hard-sphere data; it must be caught before the coefficients
  // are used as numbers.
  if (Dense.f0 == -999) {
    RaiseError(kErrFluidDataForConditions, "Conductivity");
    return kPropertyFailValue;
  }
  Extended vm, tr, y;
  HardSphere(*this, T, v, vm, tr, y);
  Extended sum = 0;
  // Horner's scheme from the highest power down; the signed index lets the loop end below 0. The
  // sum is a decimal logarithm: y = 0.5 gives 1.053, a reduced conductivity of about 11.3.
  for (int32_t i = 5; i >= 0; --i) sum = sum * y + kHardSphereConductivity[i];
  const Extended rl = Dense.f0 + Dense.f1 * (tr - 1);
  // R in J/mol-K over M / 1000 in kg/mol makes the root a speed in m/s. rl corrects for the real
  // fluid and equals f0 at T_c, where tr is 1.
  const Extended k = rl * std::pow(10.0L, sum) * std::sqrt(R * T / (M / 1000)) / (1.936e7L * FluidPower(vm, 2 / 3.0L));
  return Convert(qkConductivity, k);
}

Extended TRealFluid::Prandtl(const TPropertyInputs& in) { return PrandtlOfFluid(*this, in, M); }

Extended TRealFluid::SurfaceTension(const TPropertyInputs& in) {
  if (SigmaTMin < 0) {
    RaiseError(kErrDataNotAvailable, "Surface tension");
    return kPropertyFailValue;
  }
  if (InputCount != 1 || InputKinds[0] != pkTemperature) {
    RaiseError(kErrTemperatureOnly, "SurfaceTension");
    return kPropertyFailValue;
  }
  Extended T = in[0];
  ConvertToSI(qkTemperature, T);
  // The limits are in K, so T is converted first. SigmaTMax must not exceed T_c, or the base th of
  // the powers below turns negative.
  if (T < SigmaTMin || T > SigmaTMax) {
    const TNumberFormat f{fkAutomatic, 3};
    RaiseError(kMsgTemperatureRange, FormatValue(f, SigmaTMin) + " K < T < " + FormatValue(f, SigmaTMax) + " K",
               FormatValue(f, T) + " K", "");
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    return kPropertyFailValue;
  }
  // 1 - T/T_c is 0 at the critical point, where the tension vanishes.
  const Extended th = 1 - T / T_c;
  Extended sigma = 0;
  // Unused terms carry a zero SigmaA and add nothing. Ammonia at 300 K: th = 0.26, and 0.090245 *
  // 0.26^1.0852 is about 0.0209 N/m.
  for (size_t i = 0; i < 3; ++i) sigma += SigmaA[i] * FluidPower(th, SigmaK[i]);
  ConvertFromSI(qkSurfaceTension, sigma);
  return sigma;
}

}  // namespace ombrel
