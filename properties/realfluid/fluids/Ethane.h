// Ethane: the 32-term equation of state of Friend, Ingham and Ely (1991,
// J. Phys. Chem. Ref. Data 20:275) with the program's ancillary equations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TEthaneFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
};

const THelmholtzEquation& EthaneEquation();

// The hydrocarbon viscosity and conductivity fields of ethane, in the order of
// the hydrocarbon transport block: the triple point (K, MPa, liquid and
// vapour mol/dm^3), sigma, eps, F0, F1..F4, e1..e7, c1..c8, f1, f2, G1..G9.
// The hydrocarbon transport reads them; until it takes this fluid, the
// instance's own transport block says it has no data.
inline constexpr std::array<long double, 41> kEthaneHydrocarbonTransport = {
    90.348L, 1.1308e-06L, 21.68L, 1.5154e-06L,
    0.44011L, 240, 0.146388493L,
    2.102436247L, -1.065920192L, 1.4L, 305.33L,
    -19.03481042L, 1799.260494L, 15.61316986L, -14972.21136L, 0.1130374601L, -21.86440756L, 8235.954037L,
    0.002863803648L, -0.459858003L, 77.72750057L, 1.38460594e-06L, 0.018740040714L, -3.009947821L,
    -0.04225741011L, 1.028764297L,
    1.545691277L, -0.5086287855L,
    -693414.06909L, 31534.834135L, -610.3375287L, 9.9507922459L, -0.028657877948L, 9.0922897821e-05L,
    -5.2750109915e-08L, -14.243593411L, 3000,
};

}  // namespace ombrel
