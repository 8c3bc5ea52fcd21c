// Xenon: a 92-term polynomial equation of state whose later terms are
// switched on by rectangles of density and temperature, with its ancillary
// equations and the shared default viscosity and conductivity.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TXenonFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Alpha0(Extended tau, Extended delta) override;
  Extended DAlpha0DTau(Extended tau, Extended delta) override;
  Extended AlphaR(Extended tau, Extended delta) override;
  Extended DAlphaRDDelta(Extended tau, Extended delta) override;
  Extended DAlphaRDTau(Extended tau, Extended delta) override;
  THelmholtzSums ResidualSlots(Extended tau, Extended delta, uint32_t flags) override {
    return Sums(tau, delta, flags);
  }
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;

  // The term groups in table order (terms 1-36, 37-46, 47-56, 57, 58, 59-60,
  // 61-68, 69-76, 77-84, 85-92); bit g is set when group g is summed.
  static constexpr int32_t kGroups = 10;
  static uint32_t GroupsOn(Extended tau, Extended delta);

 private:
  THelmholtzSums Sums(Extended tau, Extended delta, uint32_t flags);
  std::array<THelmholtzTauCache, kGroups> caches_;
};

}  // namespace ombrel
