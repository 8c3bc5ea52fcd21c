// Coefficients: Haar, Gallagher and Kell, NBS/NRC Steam Tables (1984): the base
// function, the residual terms and the ideal-gas part. The ice line is the
// Hyland-Wexler sublimation equation (ASHRAE 1983), whose T^4 coefficient is
// -9.484024E-13.
#include "properties/steam/SteamCore.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "properties/steam/SteamMessages.h"

namespace ombrel {

// The one shared coefficient block, owned here. It is built by InitSteamConstants, released by
// DisposeSteamConstants and rebuilt by the next routine that reaches it through Coefs.
std::unique_ptr<TNBSSteamCoefficients> NBSSteamCoefficients;

namespace {

// In the first 36 terms k is the power of 1 - exp(-rho) and l - 1 the power of Tz/T. In the last
// four, k is the density power inside the exponential and l the one in front of it.
struct TResidualTerm {
  Extended g;
  int32_t k, l;
};

constexpr TResidualTerm kResidualTerms[40] = {
    {-530.62968529023L, 0, 2},  {2274.4901424408L, 0, 3},   {787.79333020687L, 0, 5},   {-69.830527374994L, 0, 7},
    {17863.832875422L, 1, 2},   {-39514.731563338L, 1, 3},  {33803.884280753L, 1, 5},   {-13855.050202703L, 1, 7},
    {-256374.3661326L, 2, 2},   {482125.75981415L, 2, 3},   {-341830.1696966L, 2, 5},   {122231.56417448L, 2, 7},
    {1179743.3655832L, 3, 2},   {-2173481.0110373L, 3, 3},  {1082995.216862L, 3, 5},    {-254419.98064049L, 3, 7},
    {-3137777.4947767L, 4, 2},  {5291191.0757704L, 4, 3},   {-1380257.7177877L, 4, 5},  {-251099.14369001L, 4, 7},
    {4656182.6115608L, 5, 2},   {-7275277.3275387L, 5, 3},  {417742.46148294L, 5, 5},   {1401635.8244614L, 5, 7},
    {-3155523.1392127L, 6, 2},  {4792966.6384584L, 6, 3},   {409126.64781209L, 6, 5},   {-1362636.9388386L, 6, 7},
    {696252.20862664L, 8, 2},   {-1083490.0096447L, 8, 3},  {-227228.27401688L, 8, 5},  {383654.8600066L, 8, 7},
    {6883.3257944332L, 2, 1},   {21757.245522644L, 2, 4},   {-2662.794482977L, 0, 4},   {-70730.418082074L, 4, 4},
    {-0.225L, 2, 0},            {-1.68L, 2, 2},             {0.055L, 2, 0},             {-93.0L, 4, 0},
};

// The one-entry caches: one property evaluation asks the same T and rho many times.
Extended baseKey = 0;
Extended b1 = 0, b2 = 0, db1dt = 0, db2dt = 0;
// -999 cannot be a temperature or a density, so a key with this value matches no request.
Extended residualRhoKey = -999, residualTKey = -999;
TSteamResidual residualValue;
Extended idealKey = -999;
Extended idealU = 0, idealS = 0;

// Filled again on demand: an object made before the block was released at exit still answers.
const TNBSSteamCoefficients& Coefs() {
  if (!NBSSteamCoefficients) InitSteamConstants();
  return *NBSSteamCoefficients;
}

// 1/(k+1) for the k of the residual terms (0..8).
constexpr Extended kInverseKPlus1[10] = {1, 1 / 2.0L, 1 / 3.0L, 1 / 4.0L, 1 / 5.0L, 1 / 6.0L, 1 / 7.0L, 1 / 8.0L, 1 / 9.0L, 1 / 10.0L};

bool Finite(Extended x) { return std::isfinite(x); }

}  // namespace

// Fills the block, allocating it only if there is none, so a repeated call rewrites the same
// values in place.
void InitSteamConstants() {
  if (!NBSSteamCoefficients) NBSSteamCoefficients = std::make_unique<TNBSSteamCoefficients>();
  TNBSSteamCoefficients& c = *NBSSteamCoefficients;
  // Centre temperature, centre density and the two widths of the last four residual terms: entry j
  // belongs to term 36 + j.
  c.ExtraT = {640, 640, 641.6L, 270};
  c.ExtraRho = {0.319L, 0.319L, 0.319L, 1.55L};
  c.ExtraBeta = {20000, 20000, 40000, 25};
  c.ExtraAlpha = {34, 40, 30, 1050};
  // Entry 0 is the constant, entry 1 multiplies ln(T/Tz), and entry i from 2 on multiplies
  // (Tz/T)^(i-1). B2 has no logarithm, so its entry 1 is not read.
  c.B1Coef = {0.7478629L, -0.3540782L, 0, 0, 0.007159876L, 0, -0.003528426L, 0, 0, 0};
  c.B2Coef = {1.1278334L, 0, -0.5944001L, -5.010996L, 0, 0.63684256L, 0, 0, 0, 0};
  for (size_t i = 0; i < 40; ++i) {
    c.ResidualCoef[i] = kResidualTerms[i].g;
    c.ResidualK[i] = kResidualTerms[i].k;
    c.ResidualL[i] = kResidualTerms[i].l;
  }
  // Entries 0 and 1 go with the logarithm; the remaining sixteen go with the powers -3 to 12 of
  // T/100.
  c.IdealCoef = {19.730271018L,      20.9662681977L,     -0.483429455355L,    6.05743189245L,
                 22.56023885L,       -9.87532442L,       -4.3135538513L,      0.458155781L,
                 -0.047754901883L,   0.0041238460633L,   -2.7929052852E-4L,   1.4481695261E-5L,
                 -5.6473658748E-7L,  1.6200446E-8L,      -3.303822796E-10L,   4.51916067368E-12L,
                 -3.70734122708E-14L, 1.37546068238E-16L};
  c.VaporPressureCoef = {-7.8889166L, 2.5514255L, -6.716169L, 33.239495L,
                         -105.38479L, 174.35319L, -148.39348L, 48.631602L};
  // The cached b1 and b2 were computed from these coefficients, so they must be computed again.
  baseKey = 0;
}

void EnsureSteamConstants() {
  if (!NBSSteamCoefficients) InitSteamConstants();
}

void DisposeSteamConstants() { NBSSteamCoefficients.reset(); }

// Forces fresh evaluation at the start of a state calculation. The cached values stay where they
// are; only their keys are made unmatchable.
void MarkSteamCoreCachesEmpty() {
  baseKey = -999;
  residualRhoKey = residualTKey = -999;
  idealKey = -999;
}

// Saturation pressure.

Extended IceSaturationPressureKPa(Extended t) {
  const Extended lnT = SafeLn(t);
  return std::exp(-5674.5359L / t - 0.51523057L - 0.009677843L * t + 6.2215701E-7L * t * t +
                  2.0747825E-9L * t * t * t - 9.484024E-13L * t * t * t * t + 4.1635019L * lnT);
}

// In MPa for t in K, from one of three fits: the ice line below 273.15 K, a short exponential up
// to 314 K and the eight-term form above. At 300 K the short form gives about 0.00354 MPa.
Extended WaterSaturationPressure(Extended t) {
  if (t < 273.15L) return IceSaturationPressureKPa(t) / 1000;
  if (t <= 314) return 0.1L * std::exp(6.3573118L - 8858.843L / t + 607.56335L * std::pow(t, -0.6L));
  const Extended v = t / 647.1422L;
  // The absolute value keeps the square root real for a temperature slightly above the 647.1422 K
  // of this fit.
  const Extended w = std::fabs(1 - v);
  // w^((i+1)/2) for i = 1..8, by steps of sqrt(w).
  const Extended root = std::sqrt(w);
  Extended sum = 0, power = w;
  for (size_t i = 0; i < 8; ++i, power *= root) sum += Coefs().VaporPressureCoef[i] * power;
  return 22.064L * std::exp(sum / v);
}

// Returns T dP/dT in MPa, not dP/dT; SteamSaturationTemperature relies on that. It differentiates
// the eight-term form at every temperature, also below 314 K, where the pressure comes from the
// short form. There it sets only the size of the correction, while convergence is judged on the
// pressure itself.
Extended WaterSaturationSlope(Extended t) {
  const Extended v = t / 647.1422L;
  const Extended w = std::fabs(1 - v);
  Extended sum = 0, dsum = 0;
  for (int i = 1; i <= 8; ++i) {
    const Extended a = Coefs().VaporPressureCoef[static_cast<size_t>(i - 1)];
    sum += a * std::pow(w, (i + 1) / 2.0L);
    dsum += a * (i + 1) / 2.0L * std::pow(w, (i - 1) / 2.0L);
  }
  const Extended ps = 22.064L * std::exp(sum / v);
  // d/dT of sum(w)/v with dw/dT = -1/Tc (below the critical temperature), times T.
  return -ps * (dsum + sum / v);
}

// Secant iteration on the ice line, with p in MPa. Each step costs one new pressure, because the
// older point is handed down.
Extended IceSublimationTemperature(Extended p) {
  Extended t0 = 268.15L, t1 = 266.15L;
  Extended f0 = WaterSaturationPressure(t0) - p;
  for (int32_t step = 1; step <= 21; ++step) {
    const Extended f1 = WaterSaturationPressure(t1) - p;
    const Extended t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
    // The tolerance is an absolute 1E-6 MPa, or 1 Pa. What is returned is t2, already one secant
    // step better than the point that met it.
    if (std::fabs(f1) < 1E-6L || ErrorNumber > 0) return t2;
    t0 = t1;
    f0 = f1;
    t1 = t2;
  }
  RaiseError(kErrNotConvergedProperty);
  return t1;
}

// Takes kPa and returns K, with 999 as the value on failure. Pressures under 0.0006109 MPa belong
// to the ice line and those over 22.064 MPa have no saturation temperature.
Extended SteamSaturationTemperature(Extended pKPa) {
  const Extended p = pKPa / 1000;
  if (p < 0) {
    RaiseError(kErrSteamNegativePressure);
    return 999;
  }
  if (p < 0.0006109L) return IceSublimationTemperature(p);
  if (p > 22.064L) {
    RaiseError(kErrSteamSupercritical);
    return 999;
  }
  // Adding ln(10) makes this the logarithm of the pressure in bar. At 0.1 MPa, a is practically 0
  // and the start is 372.83 K.
  const Extended a = std::log(p) + 2.302585L;
  Extended t = 372.83L + a * (22.7589L + a * (2.3819L + a * (0.24834L + a * 0.0193855L)));
  for (int32_t update = 0;; ++update) {
    // Keeps the iteration on the liquid side: below 273.15 K the pressure function would change
    // over to the ice line.
    t = std::clamp(t, 273.15L, kSteamCoreTCrit);
    const Extended ps = WaterSaturationPressure(t);
    // After 12 updates the last temperature is accepted without raising an error.
    if (std::fabs(1 - ps / p) < 1E-5L || update >= 12 || ErrorNumber > 0) break;
    // The slope already contains the factor T, so the Newton step is relative: t (p - ps)/(T
    // dP/dT).
    t = t * (1 + (p - ps) / WaterSaturationSlope(t));
  }
  return ErrorNumber > 0 ? 999 : t;
}

// The Helmholtz function.

void SteamBaseCoefficients(Extended t) {
  // The second virial-like coefficients depend on temperature alone, so a density iteration at
  // fixed t computes them once.
  if (t == baseKey) return;
  const TNBSSteamCoefficients& c = Coefs();
  const Extended r = kSteamTz / t;
  b1 = c.B1Coef[0] + c.B1Coef[1] * std::log(t / kSteamTz);
  b2 = c.B2Coef[0];
  db1dt = c.B1Coef[1] / t;
  db2dt = 0;
  Extended power = 1;  // (Tz/T)^(j-2)
  for (int j = 3; j <= 10; ++j) {
    power *= r;
    const Extended p = c.B1Coef[static_cast<size_t>(j - 1)], q = c.B2Coef[static_cast<size_t>(j - 1)];
    b1 += p * power;
    b2 += q * power;
    // The derivative of (Tz/T)^(j-2) is -(j-2)/T times the power itself, so no further powers are
    // needed.
    db1dt -= (j - 2) * p * power / t;
    db2dt -= (j - 2) * q * power / t;
  }
  // Set last, once b1, b2 and both derivatives belong to this temperature.
  baseKey = t;
}

// Base part of the equation, reduced by RT: z is its share of P/(rho R T), ub of the internal
// energy and sb of the entropy. y must stay below 1, since 1 - y is a divisor and goes into a
// logarithm.
TSteamBase SteamBaseFunction(Extended rho, Extended t) {
  constexpr Extended alpha = 11, beta = 44.333333333333L, gamma = 3.5L;
  SteamBaseCoefficients(t);
  TSteamBase r;
  r.y = b1 * rho / 4;
  const Extended x = 1 - r.y;
  const Extended x3 = x * x * x;
  const Extended poly = 1 + alpha * r.y + beta * r.y * r.y;
  const Extended ratio = b2 / b1 - gamma;
  r.z = poly / x3 + 4 * r.y * ratio;
  r.dzdy = (alpha + 88.666666666666L * r.y) / x3 + 3 * poly / (x3 * x) + 4 * ratio;
  // The reduced Helmholtz energy. As rho goes to 0 the constants -43.333, 28.167 and 15.167
  // cancel, and only the ideal-gas logarithm relative to 0.101325 MPa remains.
  const Extended ab = -std::log(x) - 43.333333333333L / x + 28.16666667L / (x * x) + 4 * r.y * ratio +
                      15.166666667L + std::log(rho * kSteamGasConstant * t / 0.101325L);
  r.ub = -t * db1dt * (r.z - 1 - rho * b2) / b1 - rho * t * db2dt;
  r.sb = r.ub - ab;
  return r;
}

// Returns the residual share of the pressure (q0), its density derivative (q5) and the reduced
// entropy and internal energy. rho must be above zero, because 2/rho and 1/(1 - exp(-rho)) both
// occur. The cache holds one state and is used only when density and temperature both match
// exactly.
TSteamResidual SteamResidualFunction(Extended rho, Extended t) {
  if (rho == residualRhoKey && t == residualTKey) return residualValue;
  const TNBSSteamCoefficients& c = Coefs();
  const Extended e = std::exp(-rho);
  const Extended oneMinusE = 1 - e;
  const Extended tr = kSteamTz / t;
  Extended ar = 0, dadt = 0, q0 = 0, q5 = 0;
  // (Tz/T)^(l-1) for l = 0..7 and (1-E)^k for k = 0..9.
  std::array<Extended, 8> tPower{};
  tPower[0] = 1 / tr;
  for (size_t l = 1; l < tPower.size(); ++l) tPower[l] = tPower[l - 1] * tr;
  std::array<Extended, 10> ePower{};
  ePower[0] = 1;
  for (size_t k = 1; k < ePower.size(); ++k) ePower[k] = ePower[k - 1] * oneMinusE;
  // The invariants of the 36 terms, hoisted: their long-double divisions
  // dominate the cost of a state.
  const Extended rho2e = rho * rho * e;
  // q0 of a term varies as rho^2 E (1 - E)^k, so its logarithmic derivative is 2/rho - 1 + k E/(1
  // - E). The first two parts are common to all terms.
  const Extended q5Base = 2 / rho - 1;
  const Extended eRatio = e / oneMinusE;
  Extended dadtSum = 0;
  for (size_t i = 0; i < 36; ++i) {
    const int32_t k = c.ResidualK[i], l = c.ResidualL[i];
    const Extended gtek = c.ResidualCoef[i] * tPower[static_cast<size_t>(l)] * ePower[static_cast<size_t>(k)];
    const Extended a = gtek * oneMinusE * kInverseKPlus1[static_cast<size_t>(k)];
    ar += a;
    // (Tz/T)^(l-1) has the temperature derivative (1 - l)/T times itself; the division by T is
    // done once after the loop.
    dadtSum += a * (1 - l);
    const Extended q = gtek * rho2e;
    q0 += q;
    q5 += q * (q5Base + k * eRatio);
  }
  dadt = dadtSum / t;
  // Four local corrections that fade quickly away from their centres. For the first, at T = 646.4
  // K, tau is 0.01 and the temperature factor alone is exp(-20000 * 0.0001) = exp(-2).
  for (size_t j = 0; j < 4; ++j) {
    const size_t i = 36 + j;
    const Extended g = c.ResidualCoef[i];
    const int32_t k = c.ResidualK[i], l = c.ResidualL[i];
    const Extended rhoI = c.ExtraRho[j];
    Extended delta = rho / rhoI - 1;
    // The derivatives below divide by delta, so a density at the centre is moved off it by a
    // negligible amount.
    if (std::fabs(delta) < 1E-10L) delta = 1E-10L;
    const Extended tau = t / c.ExtraT[j] - 1;
    const Extended alpha = c.ExtraAlpha[j], beta = c.ExtraBeta[j];
    Extended dk = 1, dl = 1;
    for (int32_t n = 0; n < k; ++n) dk *= delta;
    for (int32_t n = 0; n < l; ++n) dl *= delta;
    const Extended a = g * dl * std::exp(-alpha * dk - beta * tau * tau);
    ar += a;
    dadt += a * (-2 * beta * tau / c.ExtraT[j]);
    // dA/drho = A D / rhoI with D = l/delta - alpha k delta^(k-1).
    const Extended d = l / delta - alpha * k * dk / delta;
    // Derivative of D with respect to delta; the second density derivative of A is then A (D^2 +
    // dD)/rhoI^2.
    const Extended dd = -l / (delta * delta) - alpha * k * (k - 1) * dk / (delta * delta);
    const Extended dadrho = a * d / rhoI;
    const Extended d2adrho2 = a * (d * d + dd) / (rhoI * rhoI);
    q0 += rho * rho * dadrho;
    q5 += 2 * rho * dadrho + rho * rho * d2adrho2;
  }
  const Extended rt = kSteamGasConstant * t;
  residualValue.q0 = q0;
  residualValue.q5 = q5;
  residualValue.sr = -dadt / kSteamGasConstant;
  // u = a + Ts in reduced form; sr must therefore be set first.
  residualValue.ur = ar / rt + residualValue.sr;
  // The keys follow the values, so a match stands for a completed result.
  residualRhoKey = rho;
  residualTKey = t;
  return residualValue;
}

// Ideal-gas internal energy over RT and entropy over R, functions of temperature alone. They come
// from the Gibbs energy gi and enthalpy hi of the same series: u = h - 1 and s = h - g.
void SteamIdealPart(Extended t, Extended& ui, Extended& si) {
  if (t != idealKey) {
    const TNBSSteamCoefficients& c = Coefs();
    const Extended tau = t / 100;
    const Extended lnTau = std::log(tau);
    Extended gi = -(c.IdealCoef[0] / tau + c.IdealCoef[1]) * lnTau;
    Extended hi = c.IdealCoef[1] + c.IdealCoef[0] * (1 - lnTau) / tau;
    Extended power = 1 / (tau * tau * tau);  // tau^(i-6) from i = 3
    for (int i = 3; i <= 18; ++i, power *= tau) {
      const Extended term = c.IdealCoef[static_cast<size_t>(i - 1)] * power;
      gi -= term;
      // Differentiating tau^(i-6) brings down i - 6, so the term i = 6 is a constant in gi and
      // leaves hi unchanged.
      hi += (i - 6) * term;
    }
    idealU = hi - 1;
    idealS = hi - gi;
    idealKey = t;
  }
  ui = idealU;
  si = idealS;
}

// In MPa for rho in g/cm3: the base share through z plus the residual share q0.
Extended SteamPressureAtDT(Extended rho, Extended t) {
  const TSteamResidual r = SteamResidualFunction(rho, t);
  const TSteamBase b = SteamBaseFunction(rho, t);
  return rho * kSteamGasConstant * t * b.z + r.q0;
}

// Adds the ideal, base and residual shares. u and h come out divided by RT and s by R; callers
// multiply back. The constant 4328.455039 is divided by t because u is a reduced quantity, while
// the entropy constant is already dimensionless.
TSteamReduced SteamPropertiesAtDT(Extended rho, Extended t) {
  const Extended rt = kSteamGasConstant * t;
  Extended ui, si;
  SteamIdealPart(t, ui, si);
  const TSteamResidual r = SteamResidualFunction(rho, t);
  const TSteamBase b = SteamBaseFunction(rho, t);
  TSteamReduced out;
  // The constants put u and s of the saturated liquid at the triple point at zero.
  out.u = b.ub + r.ur + ui + 4328.455039L / t;
  out.h = out.u + b.z + r.q0 / (rt * rho);
  out.s = b.sb + r.sr + si - 7.6180802L;
  return out;
}

// Newton iteration for the density in g/cm3 at p in MPa. The start decides which phase is found
// when both exist at this p and t. dpdrho returns the last slope. After more than 30 evaluations
// the latest density is returned without an error.
Extended SteamDensityAtPT(Extended p, Extended rho0, Extended t, Extended& dpdrho) {
  const Extended rt = kSteamGasConstant * t;
  Extended d = rho0;
  Extended pd = 0;
  dpdrho = 0;
  int32_t n = 0;
  for (;;) {
    // Keeps the density positive for the logarithms and within the range in which the iteration
    // may move.
    if (d <= 0) d = 1E-8L;
    if (d > 1.9L) d = 1.9L;
    const TSteamResidual r = SteamResidualFunction(d, t);
    const TSteamBase b = SteamBaseFunction(d, t);
    const Extended pNew = rt * d * b.z + r.q0;
    // y is proportional to rho, so the derivative of rho z is z + y dz/dy.
    const Extended slope = rt * (b.z + b.y * b.dzdy) + r.q5;
    ++n;
    pd = pNew;
    dpdrho = slope;
    if (slope <= 0) {
      // A guess inside the two-phase region: step away from it, towards the
      // phase the start belongs to.
      d = rho0 < 0.2967L ? 0.98L * d : 1.02L * d;
      // At most ten such escapes; after that the damped step below takes over, its floor of 0.1
      // standing in for the slope.
      if (n <= 10) continue;
    }
    const Extended r1 = std::fabs(1 - pd / p);
    // Dense starts get a looser limit: liquid pressure reacts so strongly to density that 1E-6 in
    // pressure is already a far smaller relative error in density.
    if (r1 < 1E-8L || (rho0 > 0.3L && r1 < 1E-7L) || (rho0 > 0.7L && r1 < 1E-6L)) return d;
    // The factor 1.1 shortens the step to avoid overshooting, and the limits below allow at most
    // 0.1 g/cm3 of change at a time.
    Extended delta = (p - pd) / std::max(1.1L * dpdrho, 0.1L);
    delta = std::clamp(delta, -0.1L, 0.1L);
    d += delta;
    if (d <= 0) d = 1E-8L;
    if (n > 30) return d;
  }
}

// Ice.

Extended IceEnthalpy(Extended psat, Extended t) {
  return 0.274292L * t - 647.595L + 0.002910583L * t * t + 1.083437E-6L * t * t * t + 1.07L * psat;
}

// The correction takes the pressure in kPa relative to 101.325, while psat arrives in MPa, hence
// the factor 1000.
Extended IceEntropy(Extended psat, Extended t) {
  return 0.274292L * std::log(t) + 1.625155E-6L * t * t + 0.00582198L * t - 4.470727L +
         (7.43288E-10L * t - 2.49936E-8L) * (101.325L - 1000 * psat);
}

// pKPa goes in and out: a pressure below the ice line is raised to it. Callers pass -1 to ask for
// the saturated state. The pressure affects v and u, whereas h and s are taken at the saturation
// pressure.
TIceState IceProperties(Extended t, Extended& pKPa) {
  Extended p = pKPa / 1000;
  const Extended vb = 3.71611E-10L * t * t + 0.001070003L - 2.49936E-8L * t;
  TIceState ice;
  ice.psat = WaterSaturationPressure(t);
  if (ice.psat > p) p = ice.psat;
  ice.v = vb * (1 - (0.0165L * t + 8.875L) * 1E-5L * (p - ice.psat));
  ice.h = IceEnthalpy(ice.psat, t);
  ice.s = IceEntropy(ice.psat, t);
  ice.u = ice.h - 1000 * p * ice.v;
  pKPa = 1000 * p;
  return ice;
}

// Saturation.

Extended SteamGibbsDifference(Extended t, Extended p, Extended& rhoL, Extended& rhoV) {
  const Extended rt = kSteamGasConstant * t;
  if (t < 273.15L) {
    Extended pIce = -1;
    const TIceState ice = IceProperties(t, pIce);
    rhoL = 0.001L / ice.v;
    const Extended f = std::clamp(1.0002355L + 1.44734666E-4L * t - 7.96709959E-7L * t * t - 6.5253931E-8L * t * t * t,
                                  0.997L, 1.0001L);
    rhoV = f * ice.psat / rt;
    return 0;
  }
  // Close to the critical point the pressure is nearly flat in density and the iteration cannot
  // separate the phases, so power laws in 1 - T/Tc replace it.
  if (t > 646.3L) {
    const Extended theta = 1 - std::min(t, kSteamCoreTCrit) / 647.1422L;
    rhoL = 0.32055176L + 1.3981L * std::pow(theta, 0.43822L);
    rhoV = 0.32356942L - 1.29490281L * std::pow(theta, 0.4282L);
    return 0;
  }
  SteamBaseCoefficients(t);
  Extended slope;
  // With no earlier density, a straight line starts the liquid, giving 0.99 g/cm3 at 300 K, and
  // the ideal-gas law starts the vapour.
  const Extended startL = rhoL > 0 ? rhoL : 1.11L - 0.0004L * t;
  rhoL = SteamDensityAtPT(p, startL, t, slope);
  const TSteamReduced liquid = SteamPropertiesAtDT(rhoL, t);
  const Extended startV = rhoV > 0 ? rhoV : p / rt;
  // The floor protects the caller, which divides by the vapour density.
  rhoV = std::max(SteamDensityAtPT(p, startV, t, slope), 5E-7L);
  const TSteamReduced vapour = SteamPropertiesAtDT(rhoV, t);
  return (liquid.h - liquid.s) - (vapour.h - vapour.s);
}

// Adjusts the approximate pressure until both phases have the same Gibbs energy. The change in dg
// per unit of pressure is the volume difference over RT, which gives the Newton step. Each pass
// hands its densities to the next as starting values.
Extended SteamCorrectedSaturationPressure(Extended t, Extended& rhoL, Extended& rhoV) {
  Extended p = WaterSaturationPressure(t);
  rhoL = rhoV = 0;
  for (int32_t pass = 1;; ++pass) {
    const Extended dg = SteamGibbsDifference(t, p, rhoL, rhoV);
    if (t < 273.15L && dg == 0) break;
    const Extended d = 1 / rhoV - 1 / rhoL;
    // Near the critical point the two volumes meet; the pressure is then left alone instead of
    // being divided by almost nothing.
    p += std::fabs(d) <= 1E-6L ? 0 : dg * kSteamGasConstant * t / d;
    if (std::fabs(dg) < 1E-6L || ErrorNumber > 0) break;
    if (pass >= 26) {
      RaiseError(kErrNotConvergedProperty);
      break;
    }
  }
  return p;
}

namespace {

// v, u, h, s of one saturated phase at rho from the formulation.
void PhaseAt(Extended rho, Extended t, Extended& v, Extended& u, Extended& h, Extended& s) {
  const Extended rt = kSteamGasConstant * t;
  const TSteamReduced r = SteamPropertiesAtDT(rho, t);
  v = 0.001L / rho;
  u = rt * r.u;
  h = rt * r.h;
  s = kSteamGasConstant * r.s;
}

}  // namespace

// Both saturated phases at t, with p in kPa, v in m3/kg and energies in kJ/kg. Below 273.15 K the
// condensed phase is ice. A failure returns with the error raised, and the error number must be
// clear on entry, since the routine stops at any error already standing.
TSteamSaturation SteamSaturationState(Extended t) {
  TSteamSaturation sat;
  if (t > kSteamCoreTCrit) {
    RaiseError(kErrSteamSupercritical);
    return sat;
  }
  MarkSteamCoreCachesEmpty();
  SteamBaseCoefficients(t);
  Extended rhoL, rhoV;
  Extended p = SteamCorrectedSaturationPressure(t, rhoL, rhoV);
  if (ErrorNumber > 0) return sat;
  Extended slope;
  if (t < 273.15L) {
    Extended pIce = -1;
    const TIceState ice = IceProperties(t, pIce);
    p = pIce / 1000;
    sat.vf = ice.v;
    sat.uf = ice.u;
    sat.hf = ice.h;
    sat.sf = ice.s;
  } else {
    // The loop corrected p once more after it last solved for the densities, so they are solved
    // again at the final pressure. Above 646.3 K the formula values are kept.
    const Extended rho = t <= 646.3L ? SteamDensityAtPT(p, rhoL, t, slope) : rhoL;
    PhaseAt(rho, t, sat.vf, sat.uf, sat.hf, sat.sf);
  }
  const Extended rho = t <= 646.3L ? SteamDensityAtPT(p, rhoV, t, slope) : rhoV;
  PhaseAt(rho, t, sat.vg, sat.ug, sat.hg, sat.sg);
  sat.p = 1000 * p;
  // A result that is not a number or infinite discards the whole state, so no half-valid set
  // leaves here.
  for (Extended value : {sat.p, sat.vf, sat.vg, sat.uf, sat.ug, sat.hf, sat.hg, sat.sf, sat.sg}) {
    if (!Finite(value)) {
      RaiseError(kErrSteamSupercritical);
      return TSteamSaturation{};
    }
  }
  return sat;
}

// Single-phase state at t and pKPa. The saturation pressure picks the phase and with it the
// starting density; x is only a marker, 100 for vapour and -100 for liquid or ice.
TSteamPhaseState SteamStateTP(Extended t, Extended pKPa) {
  TSteamPhaseState st;
  MarkSteamCoreCachesEmpty();
  const Extended p = pKPa / 1000;
  const Extended rt = kSteamGasConstant * t;
  SteamBaseCoefficients(t);
  // A little denser than an ideal gas, whose constant for water is about 0.46: at 0.1 MPa and 400
  // K this gives 0.000625 instead of about 0.00054 g/cm3.
  const Extended startV = p / (0.4L * t);
  // Above the critical temperature this stays in force as an unreachably high limit, so ordinary
  // pressures take the vapour branch.
  Extended psat = 20000;
  Extended rhoL = 0, rhoV = 0;
  if (t < kSteamCoreTCrit) {
    if (t < 273.15L) {
      psat = WaterSaturationPressure(t);
    } else {
      // The corrected saturation pressure costs most of a state; it decides
      // the phase only near the approximate one, which lies within 0.3 % of it.
      const Extended approximate = WaterSaturationPressure(t);
      // Example: at 5 % above the approximate pressure the liquid is certain and the short way
      // suffices; at 1 % the corrected pressure has to decide.
      if (t <= 640 && std::fabs(p / approximate - 1) > 0.02L) {
        psat = approximate;
        rhoL = 1.11L - 0.0004L * t;
      } else {
        psat = SteamCorrectedSaturationPressure(t, rhoL, rhoV);
      }
    }
  }
  if (ErrorNumber > 0) return st;
  Extended start;
  if (p <= psat) {
    st.x = 100;
    start = startV;
  } else {
    st.x = -100;
    if (t < 273.15L) {
      Extended pIce = pKPa;
      const TIceState ice = IceProperties(t, pIce);
      st.v = ice.v;
      st.u = ice.u;
      st.s = ice.s;
      // The energy u was formed as h - p v, so adding p v again restores the enthalpy; kPa times
      // m3/kg is kJ/kg.
      st.h = ice.u + pIce * ice.v;
      return st;
    }
    start = rhoL;
  }
  Extended slope;
  Extended rho = SteamDensityAtPT(p, start, t, slope);
  // The second solution starts from the first, which gives a slow case a fresh allowance of
  // iterations and costs little when the pressure already matches.
  rho = SteamDensityAtPT(p, rho, t, slope);
  const TSteamReduced r = SteamPropertiesAtDT(rho, t);
  st.v = 0.001L / rho;
  st.u = rt * r.u;
  st.h = rt * r.h;
  st.s = kSteamGasConstant * r.s;
  return st;
}

}  // namespace ombrel
