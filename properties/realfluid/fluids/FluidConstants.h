// The instance constants every high-accuracy fluid's constructor stores, in
// one call per table row, so that each fluid's source reads like its rows.
#pragma once

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

// K, kPa, m^3/kg, kJ/kmol-K, kg/kmol, debye.
struct TFluidConstants {
  Extended R, M, T_c, P_c, v_c, T_min, T_max, P_max, TTriple, dipole, plotTMin, plotTMax;
};

inline void StoreFluidConstants(TRealFluid& f, const TFluidConstants& c) {
  f.SeparateBubbleDew = 0;
  f.R = c.R;
  f.M = c.M;
  f.T_c = c.T_c;
  f.P_c = c.P_c;
  f.v_c = c.v_c;
  f.T_min = c.T_min;
  f.T_max = c.T_max;
  f.P_max = c.P_max;
  f.TTriple = c.TTriple;
  f.DipoleMoment = c.dipole;
  f.PlotTMin = c.plotTMin;
  f.PlotTMax = c.plotTMax;
}

// sigma = sum of a_i (1 - T/T_c)^k_i between tMin and tMax (K).
inline void StoreSurfaceTension(TRealFluid& f, Extended tMin, Extended tMax, Extended a1, Extended k1, Extended a2,
                                Extended k2, Extended a3, Extended k3) {
  f.SigmaTMin = tMin;
  f.SigmaTMax = tMax;
  f.SigmaA = {a1, a2, a3};
  f.SigmaK = {k1, k2, k3};
}

}  // namespace ombrel
