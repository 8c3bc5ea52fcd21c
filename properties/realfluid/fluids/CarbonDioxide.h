// Carbon dioxide (also "R744") by the equation of Span and Wagner (1996), its
// residual part through one evaluator of the value and both first
// derivatives, with its own viscosity and thermal conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TCarbonDioxideFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  // Kind 0 alphaR, 1 dalphaR/dtau, 2 dalphaR/ddelta; any other kind 0.
  virtual Extended AlphaRByKind(int32_t kind, Extended tau, Extended delta);
  Extended AlphaR(Extended tau, Extended delta) override { return AlphaRByKind(0, tau, delta); }
  Extended DAlphaRDTau(Extended tau, Extended delta) override { return AlphaRByKind(1, tau, delta); }
  Extended DAlphaRDDelta(Extended tau, Extended delta) override { return AlphaRByKind(2, tau, delta); }
  THelmholtzSums ResidualSlots(Extended tau, Extended delta, uint32_t flags) override;

  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;

  // The correlations: rho in kg/m^3, P in kPa, T in K; Pa-s and W/m-K, or
  // -999 with 137 (T) or 140 (P). The conductivity solves neighbouring states
  // of this object for its critical enhancement.
  Extended CarbonDioxideViscosity(Extended rho, Extended T);
  Extended CarbonDioxideConductivity(Extended rho, Extended P, Extended T);

 private:
  // The residual sums of the last (tau, delta) and which kinds they hold:
  // the kinds of one state cost at most two passes over the terms.
  struct TResidualMemo {
    Extended tau = -1, delta = -1;
    Extended value[3] = {0, 0, 0};
    uint32_t known = 0;
  } ResidualMemo;
  // The memo holding the sums `flags` asks for at (tau, delta).
  const TResidualMemo& Remember(Extended tau, Extended delta, uint32_t flags);

  // The state of the slot's inputs in K, kPa and kg/m^3 with its quality;
  // false when the slot answers -999.
  bool SlotState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& P, Extended& rho, Extended& x);
  // What the critical enhancement differences: (drho/dP)_T in kg/m^3 per MPa,
  // cp at (T, P) and cv at (T, rho) in kJ/kg-K, each from states of this
  // object solved in the user's units.
  Extended Chi(Extended P, Extended T);
  Extended CpAt(Extended T, Extended P, Extended rho);
  Extended CvAt(Extended T, Extended rho);
};

}  // namespace ombrel
