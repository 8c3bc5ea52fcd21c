// Saturation of the real fluids: the state at quality 0.5 for T_sat and
// P_sat, the default inversion of the ancillary vapour pressure, the
// acentric factor and the fugacity.
// Members of TRealFluid (properties/realfluid/RealFluid.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The state of the one given property with quality 0.5; entry `wanted`.
Extended HalfQualityState(TRealFluid& f, const TPropertyInputs& in, const char* name, int32_t givenKind,
                          const char* givenName, int32_t wanted) {
  f.SkipRangeCheck = 0;
  // Exactly one input is accepted, since the second slot is about to be filled with the quality.
  if (f.InputCount != 1 || f.InputKinds[0] != givenKind) {
    RaiseError(kErrFluidOneInputOnly, name, givenName);
    return kPropertyFailValue;
  }
  const int32_t secondKind = f.InputKinds[1];
  f.InputCount = 2;
  f.InputKinds[1] = pkQuality;
  RealFluidState(f, 2, wanted, givenKind, pkQuality, in[0], 0.5L);
  // The object is put back before returning, whether or not the state call failed, so the next
  // call again sees one input.
  f.InputCount = 1;
  f.InputKinds[1] = secondKind;
  return RealFluidStateValues[static_cast<size_t>(wanted)];
}

}  // namespace

Extended TRealFluid::T_sat(const TPropertyInputs& in) {
  return HalfQualityState(*this, in, "T_sat", pkPressure, "pressure", pkTemperature);
}

Extended TRealFluid::P_sat(const TPropertyInputs& in) {
  return HalfQualityState(*this, in, "P_sat", pkTemperature, "temperature", pkPressure);
}

// Secant search for the T whose ancillary pressure is P, starting from 0.7 T_c and a point 1 %
// above it. The last trial is returned even without convergence, so callers test ErrorNumber.
Extended TRealFluid::AncillaryTsat(Extended P, Extended x) {
  TPendingError pending;
  // Must precede the zeroing, which would lose the number of an earlier error.
  pending.Keep();
  ErrorNumber = 0;
  auto residual = [&](Extended T) { return T > T_c ? 9.99e9L : AncillaryPsat(T, x) - P; };
  Extended t0 = 0.7L * T_c, f0 = AncillaryPsat(t0, x) - P;
  Extended t1 = 1.01L * t0, f1 = AncillaryPsat(t1, x) - P;
  Extended t2 = t1;
  int32_t pass = 0;
  for (;;) {
    ++pass;
    // Equal residuals would divide by zero in the step; t2 already holds the latest estimate.
    if (f1 == f0) break;
    Extended step = (t1 - t0) * f1 / (f1 - f0);
    t2 = t1 - step;
    Extended f2 = residual(t2);
    // Halves the step while the residual grows or the trial lies above T_c. With T_c = 600, t1 =
    // 590 and a step of -40, the trials are 630, 610 and 600; the last may be evaluated.
    for (int32_t k = 0; (std::fabs(f2) > std::fabs(f1) || t2 > T_c) && k < 10; ++k) {
      step /= 2;
      t2 = t1 - step;
      f2 = residual(t2);
    }
    t0 = t1;
    f0 = f1;
    t1 = t2;
    f1 = f2;
    // Either test suffices, so a result may rest on a temperature change under 0.001 alone.
    if (std::fabs(f2) < 1e-6L || std::fabs(t1 - t0) < 0.001L || pass > 100) break;
  }
  if (pass > 100) {
    Extended shown = P;
    ConvertFromSI(qkPressure, shown);
    RaiseError(kErrNotConvergedInputs, "P", FormatValue(MessageNumberFormat, shown) + " " + UnitLabel(qkPressure),
               "saturation conditions.");
    SetMessageParam(4, "");
  }
  pending.Restore();
  return t2;
}

Extended TRealFluid::AcentricFactor() {
  // A pressure ratio of 0.05 gives -1 + 1.301 = 0.301. Ratios above 0.1 would turn negative and
  // are returned as 0.
  const Extended omega = -1 - Log10Ext(AncillaryPsat(0.7L * T_c, 0) / P_c);
  return omega < 0 ? 0 : omega;
}

// Compares the state with a gas at the same T and a very low pressure p0, where fugacity equals
// pressure: ln(f/p0) = ((h - h0)/T - (s - s0))/R.
Extended TRealFluid::Fugacity(const TPropertyInputs& in) {
  const int32_t wanted = WholeStateKind();
  const uint8_t quiet = Quiet;
  Quiet = 0;
  SkipRangeCheck = 0;
  RealFluidState(*this, InputCount, wanted, InputKinds[0], InputKinds[1], in[0], in[1]);
  Quiet = quiet;
  if (ErrorNumber > 0) return kPropertyFailValue;
  if (quiet) return 1;
  // Taken now because the reference state overwrites the record.
  const Extended T = RealFluidStateValues[1], h = RealFluidStateValues[3], s = RealFluidStateValues[5];
  Extended absolute = T;
  // The division of h - h0 needs an absolute temperature: 25 on the Celsius scale becomes 298.15.
  if (!AbsoluteTemperatures(UnitSettings)) absolute += EnglishUnits(UnitSettings) ? 459.67L : 273.15L;
  Extended p0 = 0.001L;
  ConvertFromSI(qkPressure, p0);
  const auto kinds = InputKinds;
  InputKinds = {pkTemperature, pkPressure, 0};
  RealFluidState(*this, 2, pkIntEnergy, pkTemperature, pkPressure, T, p0);
  // Restored before the error test, so a failed reference state does not leave the T and P kinds
  // behind.
  InputKinds = kinds;
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended h0 = RealFluidStateValues[3], s0 = RealFluidStateValues[5];
  Extended ru = R;
  ConvertFromSI(qkEntropy, ru);
  // R must be on the same basis as h and s, which are per mass unless the units are molar.
  if (!MolarUnits(UnitSettings)) ru /= M;
  // With p0 = 0.001, an exponent of 11.513 gives about 100.
  return p0 * std::exp(((h - h0) / absolute - (s - s0)) / ru);
}

}  // namespace ombrel
