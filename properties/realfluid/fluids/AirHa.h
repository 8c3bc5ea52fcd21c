// Dry air as a pseudo-pure fluid by the equation of Lemmon, Jacobsen,
// Penoncello and Friend (2000), reduced by its maxcondentherm point, with
// separate bubble and dew lines.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TAirHaFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended T_crit() override;
  Extended P_crit() override;
  Extended v_crit() override;
  Extended T_triple() override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended BubbleLine(Extended T) override;
  Extended DewLine(Extended T) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
};

}  // namespace ombrel
