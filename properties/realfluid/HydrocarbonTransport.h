// The transport of the hydrocarbon fluids (Younglove and Ely 1987,
// thermophysical properties of methane, ethane, propane, isobutane and normal
// butane): one viscosity for all of them and one thermal conductivity for
// those without their own, from a coefficient block each type fills in.
#pragma once

#include <array>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

// The block in the order the types store it; the unread values are kept so
// that a type's table copies over one for one.
struct THydrocarbonTransport {
  std::array<Extended, 4> triple{};  // not read: triple point K, MPa, liquid and vapour mol/dm^3
  Extended sigma = 0;                // nm
  Extended eps = 0;                  // epsilon/k, K
  Extended F0 = 0;                   // uPa-s nm^2 K^-0.5
  Extended unread = 0;
  Extended F1 = 0, F2 = 0, F3 = 0, F4 = 0;  // F4 in K
  std::array<Extended, 7> e{};
  std::array<Extended, 8> c{};
  Extended f1 = 0, f2 = 0;
  std::array<Extended, 9> G{};  // G9 in K
};

// The correlations in SI with T in K and rho in kmol/m^3: the dilute-gas
// viscosity (uPa-s), the viscosity (Pa-s) and the conductivity (W/m-K) of a
// fluid of molar gas constant R (kJ/kmol-K), molar mass M and critical molar
// density rhoC.
Extended HydrocarbonDiluteViscosity(const THydrocarbonTransport& b, Extended T);
Extended HydrocarbonViscosity(const THydrocarbonTransport& b, Extended rhoC, Extended T, Extended rho);
Extended HydrocarbonConductivity(const THydrocarbonTransport& b, Extended R, Extended M, Extended T, Extended rho);

// A real fluid of the hydrocarbon layout: the block above and the two slots
// that read it. A type with a conductivity of its own replaces slot 17.
class THydrocarbonFluid : public TRealFluid {
 public:
  THydrocarbonTransport Hydrocarbon;

  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;

 protected:
  // T (K) and the molar density (kmol/m^3) of the slot's single-phase
  // state; false when the slot answers -999.
  bool HydrocarbonState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& rho);
};

}  // namespace ombrel
