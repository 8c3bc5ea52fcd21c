// The input-pair solvers of the Martin-Hou state: each turns two given
// properties (in English units) into the complete state in MartinHouWorkState,
// deciding from the saturation curve whether it is a compressed liquid (x =
// -100, the liquid taken as incompressible), a saturated mixture (0 to 1) or a
// superheated or supercritical vapour (100). Failures stay in ErrorNumber;
// the state is then partly written.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/Extended.h"
#include "properties/martinhou/MartinHouEquation.h"

namespace ombrel {

// What a solver is given: the value of the lower property kind (1 T, 2 P, 3 h,
// 4 u, 5 s, 6 v, 7 x) first. A solver may rewrite V1 and V2 to hand another
// pair to another solver.
struct TMartinHouPair {
  Extended V1 = 0, V2 = 0;
  bool IsBlend = false;     // bubble and dew temperatures differ
  int32_t TableIndex = 0;   // the FluidTable entry, for the help topic of 209
};

// f(x; A, B) into f; -999 (or nothing) with ErrorNumber set on a failure.
using TMartinHouResidual = void (*)(Extended& f, Extended A, Extended B, Extended x);

// A damped secant search for f(x; A, B) = 0 from the value in x; the root, or
// after a failure (210, or the residual's error) the last trial, stays in x.
void MartinHouSecant(Extended& x, TMartinHouResidual f, Extended A, Extended B, Extended eps);

// The residuals handed to MartinHouSecant; the name tells what is solved for
// first and what is held (ResEnthalpyTV: v at given T and h).
void ResPsat(Extended& f, Extended A, Extended P, Extended T);
void ResPdew(Extended& f, Extended A, Extended P, Extended T);
void ResVolumeTX(Extended& f, Extended x, Extended v, Extended T);
void ResEnthalpyTV(Extended& f, Extended T, Extended h, Extended v);
void ResEntropyTV(Extended& f, Extended T, Extended s, Extended v);
void ResEntropyVT(Extended& f, Extended v, Extended s, Extended T);
void ResEntropyTX(Extended& f, Extended x, Extended s, Extended T);
void ResEnthalpyTX(Extended& f, Extended x, Extended h, Extended T);
void ResIntEnergyTX(Extended& f, Extended x, Extended u, Extended T);
void ResEntropyTP(Extended& f, Extended P, Extended s, Extended T);
void ResEnthalpyTP(Extended& f, Extended P, Extended h, Extended T);
void ResIntEnergyTP(Extended& f, Extended T, Extended u, Extended P);
void ResIntEnergyPT(Extended& f, Extended P, Extended u, Extended T);

// The properties of the saturation curve at T and Ps that a mixture is made of.
struct TMartinHouSatTerms {
  Extended vf = 0, vg = 0, hg = 0, sg = 0, hfg = 0, sfg = 0;
};
// vf from T, the rest at (T, Ps).
void SaturationTerms(Extended T, Extended Ps, TMartinHouSatTerms& terms);
// The same with vf given (a blend's liquid is taken at its bubble point).
void SaturationTermsWithLiquid(Extended T, Extended Ps, Extended vf, TMartinHouSatTerms& terms);
// The same with vf and vg given.
void SaturationTermsWithVolumes(Extended T, Extended Ps, Extended vf, Extended vg, TMartinHouSatTerms& terms);
// v, h and s of the mixture of quality x into the work state.
void WriteMixture(Extended x, const TMartinHouSatTerms& terms);

// Bubble and dew temperatures at P; Td = Tb unless `isBlend`.
void MartinHouSatTemps(Extended P, bool isBlend, Extended& Tb, Extended& Td);

inline bool SameValue(Extended a, Extended b) { return std::fabs(a - b) < 1e-9L; }

// The start temperature of the quality-type searches: from 0.95 Tc down in
// steps of `step` Tc while |g| falls, at most `moves` times.
template <class Residual>
Extended MHStartTemperature(Residual g, Extended step, int32_t moves) {
  const Extended tc = MHCoef(mhTc);
  Extended T = 0.95L * tc;
  Extended r = g(T);
  for (int32_t i = 0; i < moves; ++i) {
    const Extended next = T - step * tc;
    const Extended rNext = g(next);
    if (!(std::fabs(rNext) < std::fabs(r))) break;
    T = next;
    r = rNext;
  }
  return T;
}

// The quality pairs.
void MHSolveTX(TMartinHouPair& in);
void MHSolvePX(TMartinHouPair& in);
void MHSolveVX(TMartinHouPair& in);
void MHSolveSX(TMartinHouPair& in);
void MHSolveHX(TMartinHouPair& in);
void MHSolveUX(TMartinHouPair& in);

// The temperature and pressure pairs.
void MHSolveTP(TMartinHouPair& in);
void MHSolveTPBlend(TMartinHouPair& in);
void MHSolveTV(TMartinHouPair& in);
void MHSolveTH(TMartinHouPair& in);
void MHSolveTS(TMartinHouPair& in);
void MHSolveTU(TMartinHouPair& in);
void MHSolvePV(TMartinHouPair& in);
void MHSolvePS(TMartinHouPair& in);
void MHSolvePH(TMartinHouPair& in);
void MHSolvePHBlend(TMartinHouPair& in);
void MHSolvePU(TMartinHouPair& in);

// The caloric pairs: (s, v), (h, s) or (u, s), (h, v) or (u, v). `energyIsU`
// tells that V1 is u rather than h.
void MHSolveSV(TMartinHouPair& in);
void MHSolveHS(TMartinHouPair& in, bool energyIsU);
void MHSolveHV(TMartinHouPair& in, bool energyIsU);

}  // namespace ombrel
