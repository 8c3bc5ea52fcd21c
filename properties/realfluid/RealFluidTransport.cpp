// The transport slots every real fluid shares: the Prandtl number and the
// surface tension of the instance's coefficients.
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"

namespace ombrel {

Extended TRealFluid::Prandtl(const TPropertyInputs& in) {
  SetMessageParam(1, "Prandtl");
  if (Quiet) return kPropertyFailValue;
  if (InputCount != 2) {
    RaiseError(kErrTwoInputsNeeded);
    return kPropertyFailValue;
  }
  const Extended mu = Viscosity(in);
  if (ErrorNumber > 0) {
    SetMessageParam(1, "Prandtl number");
    return kPropertyFailValue;
  }
  Extended cp = SpecHeat(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  Extended k = Conductivity(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  // cp in kJ/kg-K wants k in kW/m-K.
  if (UnitSettings.UnitSystem != 1 && UnitSettings.EnergyKJ == 1) k /= 1000;
  if (UnitSettings.MolarBasis == 1) cp /= M;
  return mu * cp / k;
}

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
  for (size_t i = 0; i < 3; ++i) sigma += SigmaA[i] * FluidPower(th, SigmaK[i]);
  ConvertFromSI(qkSurfaceTension, sigma);
  return sigma;
}

}  // namespace ombrel
