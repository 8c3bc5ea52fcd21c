// Dry air as a pseudo-pure fluid by the equation of Lemmon, Jacobsen,
// Penoncello and Friend (2000), reduced by its maxcondentherm point, with
// separate bubble and dew lines.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TAirHaFluid : public TRealFluid {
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
  // The series' densities (kg/m^3) before the iteration refines them.
  Extended LiquidStart(Extended T) const;
  Extended VaporStart(Extended T) const;
};

}  // namespace ombrel
