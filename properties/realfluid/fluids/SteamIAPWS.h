// Ordinary water and steam by IAPWS-95 (Wagner and Pruss 2002, J. Phys. Chem.
// Ref. Data 31:387), saturation by the IAPWS 1992 equations, viscosity and
// conductivity by the IAPS Formulation 1985.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TSteamIAPWSFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  // The constant-volume specific heat of the last SpecHeat, in the user's units.
  Extended LastCv = 0;

  Extended SpecHeat(const TPropertyInputs& in) override;
  Extended Cv(const TPropertyInputs& in) override;
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  Extended SurfaceTension(const TPropertyInputs& in) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryTsat(Extended P, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;

 protected:
  // The constructor's steps after the allocation, the reference state last.
  void StoreConstants();

 private:
  Extended ViscosityOrConductivity(const TPropertyInputs& in, bool viscosity);
};

// IAPWS-95's specific gas constant, kJ/kg-K: the water routines' own cp, cv
// and transport use it in place of R/M.
inline constexpr Extended kSteamRw = 0.46151805L;

// The reduced starting temperature of the saturation-temperature inversion at
// reduced pressure Pr, within 0.422..0.9996.
Extended SteamIAPWSTsatStart(Extended Pr);

}  // namespace ombrel
