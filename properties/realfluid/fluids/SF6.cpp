/*
 * Supplies SF6 as coefficient tables plus one worked-out ideal part. The residual terms are
 * expanded from twelve coefficients at compile time. Alpha0 integrates the heat capacity into
 * enthalpy and entropy and leaves the joining to the reference point to ReferencedAlpha0. Pressure
 * and starting densities are series tables passed to shared helpers, and the base class refines
 * the densities.
 */
#include "properties/realfluid/fluids/SF6.h"

#include <cmath>

#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Span and Wagner (2003); shared/data/realfluids/SF6.tsv.
constexpr Extended kN[12] = {1.2279403L,  -3.3035623L,   1.2094019L,  -0.12316L,     0.11044657L,    0.00032952153L,
                             0.27017629L, -0.062910351L, -0.3182889L, -0.099557419L, -0.036909694L, 0.019136427L};
// The coefficients are given without exponents, so TwelveTerms can tell them apart by position
// alone: the order of kN is part of the equation.
constexpr auto kResidual = TwelveTerms(kN);
constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0/R = c0 + Planck-Einstein terms (v_i, u_i in K).
constexpr Extended kC0 = 3.9837756784L;
// Paired by index with kU below: reordering one array without the other changes the heat capacity.
// The weights may be negative, as the second is.
constexpr Extended kV[5] = {2.2181851L, -10.9213373L, 3.31024979L, 17.5189671L, 2.89035238L};
constexpr Extended kU[5] = {1114.38L, 925.64L, 499.26L, 884.9L, 1363.93L};
// The 273.15 K here is written again as a literal in Alpha0, and the two have to agree.
constexpr TIdealReference kReference{273.15L, 101.325L, -37.09666672L, -0.19148923L, true};

constexpr TSeriesTerm kPsat[] = {{2, -7.13417624571L}, {3, 2.30267603313L},  {4, -2.67465005324L},
                                 {5, 1.76644904503L},  {8, -4.88929171474L}, {13, -16.9230818417L},
                                 {15, 92.9281453623L}};
constexpr TSeriesTerm kLiquid[] = {{1, 2.27145196243L},  {2, -5.11437526135L}, {3, 22.4450926729L},
                                   {4, -37.9404480648L}, {5, 24.0640235055L},  {10, -4.64501351788L},
                                   {20, -28.1529996663L}};
constexpr TSeriesTerm kVapour[] = {{1, -1.81388687647L}, {2, -1.80982173953L}, {4, -7.3243316212L},
                                   {6, 4.85166253058L},  {9, -21.4379599036L}};

// rho_c 742.15 kg/m^3 as the catalogue keeps it (the equation was fitted
// with 742.3).
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = 146.054L,
    .T_c = 318.7232L,
    .P_c = 3755,
    .v_c = 0.0013474365020548407L,
    .T_min = 222.38L,
    .T_max = 750,
    .P_max = 60000,
    .TTriple = 222.38L,
    .DipoleMoment = 0,
    .PlotTMin = 250,
    .PlotTMax = 400,
    .SigmaTMin = 222.38L,
    .SigmaTMax = 318.7232L,
    .SigmaA = {0.05488L, 0, 0},
    .SigmaK = {1.289L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TSF6Fluid::Init(int32_t) {
  // In both transport sets the liquid range ends at T_c, 318.7232 K, while the dilute-gas range
  // goes on to 750 K.
  auto f = Build<TSF6Fluid>(TSubstanceType::SF6Fluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 200, 750, {-0.01069246L, 8.470728e-05L, -2.070267e-08L, 0},
                  240, 318.7232L, {0.1467608L, -0.0003531605L, 1.684377e-08L, 0},
                  21, 222.38L, 750, {1165862, 52887.51L, -14.59768L, 0},
                  230, 318.7232L, {9701.674L, -93.95634L, 0.3165734L, -0.0003667276L}};
  SetReferenceState(*f);
  return f;
}

Extended TSF6Fluid::Alpha0(Extended tau, Extended delta) {
  const Extended T = T_c / tau;
  // The constant part of cp0 is integrated from 273.15 K, so both values start at 0 there. hOverT
  // and s are divided by R throughout.
  Extended hOverT = kC0 * (T - 273.15L) / T, s = kC0 * std::log(T / 273.15L);
  for (int i = 0; i < 5; ++i) {
    const Extended x = kU[i] / T, e = std::exp(x);
    // The integral of one Planck-Einstein term from 0 K, divided by T. For the first pair at 300
    // K, x is about 3.715 and e about 41.04, so the term adds about 0.206. Unlike the constant
    // part, these sums are not zero at 273.15 K.
    hOverT += kV[i] * x / (e - 1);
    // Equal to x / (e - 1) - ln(1 - exp(-x)), with the x inside the two parts cancelling. T must
    // be positive, so that e exceeds 1 and the logarithm exists.
    s += kV[i] * (x * e / (e - 1) - std::log(e - 1));
  }
  return ReferencedAlpha0(*this, kReference, T, delta, hOverT, s);
}

Extended TSF6Fluid::AncillaryPsat(Extended T, Extended) { return HalfPowerPsat(*this, T, kPsat, false); }

// Both densities are starting values for the refinement and not the saturated densities
// themselves.
Extended TSF6Fluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, 0); }
Extended TSF6Fluid::VaporStart(Extended T) { return VaporSeries(*this, T, kVapour, 0); }

}  // namespace ombrel
