// Deuterium by a 40-term equation of the modified Benedict-Webb-Rubin shape
// with cp0 in three temperature ranges; no transport or surface-tension data.
// Every Helmholtz derivative is a central difference.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TDeuteriumFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  // The series values themselves: no iteration refines them.
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  // H(T) and S(T) of cp0/R, continuous across 40 K and 140 K (K and 1).
  static void IdealIntegrals(Extended T, Extended& H, Extended& S);
};

}  // namespace ombrel
