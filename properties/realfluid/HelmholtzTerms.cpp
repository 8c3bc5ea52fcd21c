#include "properties/realfluid/HelmholtzTerms.h"

#include <algorithm>
#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {

Extended FluidPower(Extended base, Extended exponent) {
  if (base <= 0) return 0;
  return std::exp(exponent * std::log(base));
}

namespace {

constexpr Extended kExpLimit = 700;
constexpr int32_t kDeltaPowers = 24;

constexpr int32_t kTauPowers = 64;

// The exponentials and logarithms of the Gaussian, non-analytic and ideal
// terms in double: those terms cancel little, so a factor's own rounding
// (1e-16) stays far below what the sums carry, and the long double routines
// cost several times more.
Extended Exp(Extended x) { return std::exp(static_cast<double>(x)); }
Extended Ln(Extended x) { return std::log(static_cast<double>(x)); }

// tau^k for k = 0..64, so that each whole exponent is one look-up.
// Exponents in eighths (0.875, -0.5, 0.375, ...) are whole powers of the
// eighth root, three square roots.
struct TTauPowers {
  std::array<Extended, kTauPowers + 1> power;
  Extended eighth = -1;
  explicit TTauPowers(Extended tau) {
    power[0] = 1;
    for (size_t k = 1; k < power.size(); ++k) power[k] = power[k - 1] * tau;
  }
  Extended Of(Extended tau, Extended t) {
    if (t == std::trunc(t)) {
      if (t >= 0 && t <= kTauPowers) return power[static_cast<size_t>(t)];
      if (std::fabs(t) < 1000) return IntPower(static_cast<int32_t>(t), tau);
    }
    const Extended t8 = 8 * t;
    if (tau > 0 && t8 == std::trunc(t8) && std::fabs(t8) < 1000) {
      if (eighth < 0) eighth = std::sqrt(std::sqrt(std::sqrt(tau)));
      return IntPower(static_cast<int32_t>(t8), eighth);
    }
    return FluidPower(tau, t);
  }
};

// tau^t of one ideal term, without the whole table.
Extended TauPower(Extended tau, Extended t) {
  if (t == std::trunc(t) && std::fabs(t) < 1000) return IntPower(static_cast<int32_t>(t), tau);
  return FluidPower(tau, t);
}

// Powers of delta and exp(-delta^c) shared by the terms of one call.
struct TDeltaFactors {
  Extended delta, inverse, inverseTau = 0;
  std::array<Extended, kDeltaPowers + 1> power;
  std::array<Extended, kDeltaPowers + 1> expOfPower;
  std::array<bool, kDeltaPowers + 1> expKnown{};

  explicit TDeltaFactors(Extended d) : delta(d), inverse(1 / d) {
    power[0] = 1;
    for (int32_t k = 1; k <= kDeltaPowers; ++k) power[static_cast<size_t>(k)] = power[static_cast<size_t>(k - 1)] * d;
  }
  Extended Power(int32_t k) const {
    return k >= 0 && k <= kDeltaPowers ? power[static_cast<size_t>(k)] : IntPower(k, delta);
  }
  Extended ExpOf(Extended g, int32_t c) {
    const Extended dc = Power(c);
    if (g != 1 || c < 0 || c > kDeltaPowers) return g * dc > kExpLimit ? 0 : std::exp(-g * dc);
    const auto i = static_cast<size_t>(c);
    if (!expKnown[i]) {
      expOfPower[i] = dc > kExpLimit ? 0 : std::exp(-dc);
      expKnown[i] = true;
    }
    return expOfPower[i];
  }
};

void AddPolyExp(const THelmholtzTerm& term, Extended tauPower, TDeltaFactors& f, uint32_t flags,
                THelmholtzSums& s) {
  const Extended d = term.d, t = term.t;
  Extended value = term.n * f.Power(term.d) * tauPower;
  Extended u = 0;  // g c delta^c
  if (term.kind == THelmholtzKind::Exponential && term.c > 0) {
    value *= f.ExpOf(term.g, term.c);
    u = term.g * term.c * f.Power(term.c);
  }
  const Extended id = f.inverse, it = f.inverseTau;
  if (flags & hfValue) s.value += value;
  if (flags & hfDelta) s.delta += value * (d - u) * id;
  if (flags & hfDelta2) s.delta2 += value * ((d - u) * (d - 1 - u) - term.c * u) * id * id;
  if (flags & hfTau) s.tau += value * t * it;
  if (flags & hfTau2) s.tau2 += value * t * (t - 1) * it * it;
  if (flags & hfDeltaTau) s.deltaTau += value * t * (d - u) * id * it;
}

void AddExpLessOne(const THelmholtzTerm& term, Extended tauPower, Extended tau, TDeltaFactors& f, uint32_t flags,
                   THelmholtzSums& s) {
  const Extended delta = f.delta, t = term.t;
  const Extended e = f.ExpOf(1, 2);
  const Extended nt = term.n * tauPower;
  if (flags & hfValue) s.value += nt * (e - 1);
  if (flags & hfDelta) s.delta += -2 * nt * delta * e;
  if (flags & hfDelta2) s.delta2 += nt * e * (4 * delta * delta - 2);
  if (flags & hfTau) s.tau += nt * t / tau * (e - 1);
  if (flags & hfTau2) s.tau2 += nt * t * (t - 1) / (tau * tau) * (e - 1);
  if (flags & hfDeltaTau) s.deltaTau += -2 * nt * t / tau * delta * e;
}

// The delta factor exp(-alpha (delta - epsilon)^2) of the last Gaussian
// term, which the next one with the same alpha and epsilon shares.
struct TGaussMemo {
  Extended alpha = -1, epsilon = 0, exponent = 0, factor = 0;
};

void AddGaussian(const THelmholtzTerm& term, Extended tauPower, Extended tauExponent, Extended tauFactor,
                 Extended tau, TDeltaFactors& f, TGaussMemo& memo, uint32_t flags, THelmholtzSums& s) {
  const Extended delta = f.delta, d = term.d, t = term.t;
  const Extended de = delta - term.epsilon, tg = tau - term.gamma;
  if (memo.alpha != term.alpha || memo.epsilon != term.epsilon) {
    memo.alpha = term.alpha;
    memo.epsilon = term.epsilon;
    memo.exponent = -term.alpha * de * de;
    memo.factor = memo.exponent < -kExpLimit ? 0 : Exp(memo.exponent);
  }
  if (-(memo.exponent + tauExponent) > kExpLimit) return;
  const Extended value = term.n * f.Power(term.d) * tauPower * memo.factor * tauFactor;
  const Extended a1 = d * f.inverse - 2 * term.alpha * de;
  const Extended b1 = t * f.inverseTau - 2 * term.beta * tg;
  if (flags & hfValue) s.value += value;
  if (flags & hfDelta) s.delta += value * a1;
  if (flags & hfDelta2) s.delta2 += value * (a1 * a1 - d * f.inverse * f.inverse - 2 * term.alpha);
  if (flags & hfTau) s.tau += value * b1;
  if (flags & hfTau2) s.tau2 += value * (b1 * b1 - t * f.inverseTau * f.inverseTau - 2 * term.beta);
  if (flags & hfDeltaTau) s.deltaTau += value * a1 * b1;
}

// The non-analytic term of the IAPWS-95 release (1995, Table 5), with its
// derivatives written out as there.
// What consecutive non-analytic terms with the same a, A, B and beta share.
struct TNonAnalyticMemo {
  Extended a = -1, A = 0, B = 0, betaNA = 0;
  Extended sqHalf = 0, sqA = 0, sqHalf1 = 0, sqA1 = 0, sqHalf2 = 0, sqA2 = 0;
  Extended theta = 0, Delta = 0, lnDelta = 0;
};

void AddNonAnalytic(const THelmholtzTerm& term, Extended tau, Extended delta, Extended tauExponent,
                    Extended tauFactor, TNonAnalyticMemo& m, uint32_t flags, THelmholtzSums& s) {
  const Extended dm1 = delta - 1, tm1 = tau - 1;
  const Extended sq = dm1 * dm1;
  const Extended psiExp = -term.C * sq + tauExponent;
  if (psiExp < -kExpLimit) return;
  const Extended psi = Exp(-term.C * sq) * tauFactor;
  const Extended half = 1 / (2 * term.betaNA);
  if (m.a != term.a || m.A != term.A || m.B != term.B || m.betaNA != term.betaNA) {
    m = TNonAnalyticMemo{term.a, term.A, term.B, term.betaNA};
    // Powers of (delta - 1)^2 and of Delta from one logarithm each: x^(y-1) = x^y / x.
    if (sq > 0) {
      const Extended lnSq = Ln(sq);
      m.sqHalf = Exp(half * lnSq);
      m.sqA = Exp(term.a * lnSq);
      m.sqHalf1 = m.sqHalf / sq;
      m.sqA1 = m.sqA / sq;
      m.sqHalf2 = m.sqHalf1 / sq;
      m.sqA2 = m.sqA1 / sq;
    }
    m.theta = (1 - tau) + term.A * m.sqHalf;
    m.Delta = m.theta * m.theta + term.B * m.sqA;
    if (m.Delta > 0) m.lnDelta = Ln(m.Delta);
  }
  const Extended sqHalf1 = m.sqHalf1, sqA1 = m.sqA1, sqHalf2 = m.sqHalf2, sqA2 = m.sqA2;
  const Extended theta = m.theta, Delta = m.Delta;
  const Extended b = term.b;
  Extended Db = 0, Db1 = 0, Db2 = 0;
  if (Delta > 0) {
    Db = Exp(b * m.lnDelta);
    Db1 = Db / Delta;
    Db2 = Db1 / Delta;
  }
  // dDelta/ddelta = (delta - 1) * bracket.
  const Extended bracket = term.A * theta * (2 / term.betaNA) * sqHalf1 + 2 * term.B * term.a * sqA1;
  const Extended dD = dm1 * bracket;
  const Extended n = term.n;
  const Extended psiD = -2 * term.C * dm1 * psi;
  const Extended psiT = -2 * term.D * tm1 * psi;
  const Extended dDbD = b * Db1 * dD;
  const Extended dDbT = -2 * theta * b * Db1;
  if (flags & hfValue) s.value += n * Db * delta * psi;
  if (flags & hfDelta) s.delta += n * (Db * (psi + delta * psiD) + dDbD * delta * psi);
  if (flags & hfDelta2) {
    const Extended d2D = bracket + sq * (4 * term.B * term.a * (term.a - 1) * sqA2 +
                                         2 * term.A * term.A / (term.betaNA * term.betaNA) * sqHalf1 * sqHalf1 +
                                         term.A * theta * 4 / term.betaNA * (half - 1) * sqHalf2);
    const Extended d2DbD = b * (Db1 * d2D + (b - 1) * Db2 * dD * dD);
    const Extended psiDD = (2 * term.C * sq - 1) * 2 * term.C * psi;
    s.delta2 += n * (Db * (2 * psiD + delta * psiDD) + 2 * dDbD * (psi + delta * psiD) + d2DbD * delta * psi);
  }
  if (flags & hfTau) s.tau += n * delta * (dDbT * psi + Db * psiT);
  if (flags & hfTau2) {
    const Extended d2DbT = 2 * b * Db1 + 4 * theta * theta * b * (b - 1) * Db2;
    const Extended psiTT = (2 * term.D * tm1 * tm1 - 1) * 2 * term.D * psi;
    s.tau2 += n * delta * (d2DbT * psi + 2 * dDbT * psiT + Db * psiTT);
  }
  if (flags & hfDeltaTau) {
    const Extended d2DbDT = -term.A * b * (2 / term.betaNA) * Db1 * dm1 * sqHalf1 - 2 * theta * b * (b - 1) * Db2 * dD;
    const Extended psiDT = 4 * term.C * term.D * dm1 * tm1 * psi;
    s.deltaTau += n * (Db * (psiT + delta * psiDT) + delta * dDbD * psiT + dDbT * (psi + delta * psiD) +
                       d2DbDT * delta * psi);
  }
}

}  // namespace

THelmholtzSums ResidualSums(std::span<const THelmholtzTerm> terms, Extended tau, Extended delta, uint32_t flags,
                            THelmholtzTauCache& cache) {
  THelmholtzSums s;
  if (flags == 0 || terms.empty()) return s;
  if (cache.tau != tau) {
    TTauPowers powers(tau);
    for (size_t i = 0; i < terms.size() && i < kMaxHelmholtzTerms; ++i) {
      const THelmholtzTerm& term = terms[i];
      cache.tauPower[i] = powers.Of(tau, term.t);
      Extended e = 0;
      if (term.kind == THelmholtzKind::Gaussian) e = -term.beta * (tau - term.gamma) * (tau - term.gamma);
      if (term.kind == THelmholtzKind::NonAnalytic) e = -term.D * (tau - 1) * (tau - 1);
      cache.tauExponent[i] = e;
      cache.tauFactor[i] = e < -kExpLimit ? 0 : Exp(e);
      const bool polyExp = term.kind == THelmholtzKind::Polynomial || term.kind == THelmholtzKind::Exponential;
      const int32_t c = term.kind == THelmholtzKind::Exponential && term.c > 0 ? term.c : 0;
      cache.plain[i] = polyExp && term.g == 1 && term.d >= 0 && term.d <= kDeltaPowers && c <= kDeltaPowers;
      cache.nTauPower[i] = term.n * cache.tauPower[i];
    }
    cache.plainCount = cache.otherCount = 0;
    cache.plainPowers = 0;
    cache.plainCs = 0;
    for (size_t i = 0; i < terms.size() && i < kMaxHelmholtzTerms; ++i) {
      const THelmholtzTerm& term = terms[i];
      if (cache.plain[i]) {
        const size_t k = cache.plainCount++;
        const int32_t c = term.kind == THelmholtzKind::Exponential && term.c > 0 ? term.c : 0;
        cache.plainT[k] = term.t;
        cache.plainD[k] = term.d;
        cache.plainC[k] = c;
        cache.plainNTau[k] = cache.nTauPower[i];
        cache.plainPowers = std::max({cache.plainPowers, term.d, c});
        if (c > 0) cache.plainCs |= 1u << c;
      } else {
        cache.other[cache.otherCount++] = static_cast<int32_t>(i);
      }
    }
    cache.tau = tau;
  }
  TGaussMemo gauss;
  TNonAnalyticMemo nonAnalytic;
  TDeltaFactors f(delta);
  f.inverseTau = 1 / tau;
  // Sums of the plain polynomial and exponential terms before their common
  // factors 1/delta and 1/tau; per c the factor exp(-delta^c), u = c delta^c
  // and c u, with c = 0 giving 1, 0, 0. These carry the cancellation of the
  // liquid, so they stay in long double.
  Extended pv = 0, pd = 0, pdd = 0, pt = 0, ptt = 0, pdt = 0;
  {
    std::array<Extended, kDeltaPowers + 1> pw, ex, uc, cu;
    const Extended dd = delta;
    pw[0] = 1;
    for (int32_t k = 1; k <= cache.plainPowers; ++k) pw[static_cast<size_t>(k)] = pw[static_cast<size_t>(k - 1)] * dd;
    ex[0] = 1;
    uc[0] = cu[0] = 0;
    for (int32_t c = 1; c <= cache.plainPowers; ++c) {
      if (!(cache.plainCs & (1u << c))) continue;
      const auto i = static_cast<size_t>(c);
      ex[i] = pw[i] > kExpLimit ? 0 : std::exp(-pw[i]);
      uc[i] = c * pw[i];
      cu[i] = c * uc[i];
      f.expOfPower[i] = ex[i];
      f.expKnown[i] = true;
    }
    const size_t n = cache.plainCount;
    const Extended* nt = cache.plainNTau.data();
    const Extended* ts = cache.plainT.data();
    const int32_t* ds = cache.plainD.data();
    const int32_t* cs = cache.plainC.data();
    if (!(flags & (hfDelta2 | hfTau | hfTau2 | hfDeltaTau))) {
      for (size_t k = 0; k < n; ++k) {
        const auto c = static_cast<size_t>(cs[k]);
        const Extended v = nt[k] * pw[static_cast<size_t>(ds[k])] * ex[c];
        pv += v;
        pd += v * (ds[k] - uc[c]);
      }
    } else {
      for (size_t k = 0; k < n; ++k) {
        const auto c = static_cast<size_t>(cs[k]);
        const Extended v = nt[k] * pw[static_cast<size_t>(ds[k])] * ex[c];
        const Extended q = ds[k] - uc[c], vq = v * q, t = ts[k], vt = v * t;
        pv += v;
        pd += vq;
        pdt += vq * t;
        pdd += v * (q * (q - 1) - cu[c]);
        pt += vt;
        ptt += vt * (t - 1);
      }
    }
  }
  for (size_t k = 0; k < cache.otherCount; ++k) {
    const auto i = static_cast<size_t>(cache.other[k]);
    const THelmholtzTerm& term = terms[i];
    switch (term.kind) {
      case THelmholtzKind::Polynomial:
      case THelmholtzKind::Exponential: AddPolyExp(term, cache.tauPower[i], f, flags, s); break;
      case THelmholtzKind::ExpLessOne: AddExpLessOne(term, cache.tauPower[i], tau, f, flags, s); break;
      case THelmholtzKind::Gaussian:
        AddGaussian(term, cache.tauPower[i], cache.tauExponent[i], cache.tauFactor[i], tau, f, gauss, flags, s);
        break;
      case THelmholtzKind::NonAnalytic:
        AddNonAnalytic(term, tau, delta, cache.tauExponent[i], cache.tauFactor[i], nonAnalytic, flags, s);
        break;
    }
  }
  const Extended id = f.inverse, it = f.inverseTau;
  if (flags & hfValue) s.value += pv;
  if (flags & hfDelta) s.delta += pd * id;
  if (flags & hfDelta2) s.delta2 += pdd * id * id;
  if (flags & hfTau) s.tau += pt * it;
  if (flags & hfTau2) s.tau2 += ptt * it * it;
  if (flags & hfDeltaTau) s.deltaTau += pdt * id * it;
  return s;
}

THelmholtzSums IdealSums(std::span<const TIdealTerm> terms, Extended tau, Extended delta, uint32_t flags) {
  THelmholtzSums s;
  if (flags & hfValue) s.value = std::log(delta);
  if (flags & hfDelta) s.delta = 1 / delta;
  if (flags & hfDelta2) s.delta2 = -1 / (delta * delta);
  if (!(flags & (hfValue | hfTau | hfTau2))) return s;
  for (const TIdealTerm& term : terms) {
    const Extended a = term.a, b = term.b;
    switch (term.kind) {
      case TIdealKind::Lead:
        if (flags & hfValue) s.value += a + b * tau;
        if (flags & hfTau) s.tau += b;
        break;
      case TIdealKind::LogTau:
        if (flags & hfValue) s.value += a * std::log(tau);
        if (flags & hfTau) s.tau += a / tau;
        if (flags & hfTau2) s.tau2 -= a / (tau * tau);
        break;
      case TIdealKind::Power: {
        const Extended p = TauPower(tau, b);
        if (flags & hfValue) s.value += a * p;
        if (flags & hfTau) s.tau += a * b * p / tau;
        if (flags & hfTau2) s.tau2 += a * b * (b - 1) * p / (tau * tau);
        break;
      }
      case TIdealKind::PlanckEinstein: {
        const Extended e = Exp(-b * tau);
        if (flags & hfValue) s.value += a * std::log1p(-static_cast<double>(e));
        if (flags & hfTau) s.tau += a * b * e / (1 - e);
        if (flags & hfTau2) s.tau2 -= a * b * b * e / ((1 - e) * (1 - e));
        break;
      }
    }
  }
  return s;
}

}  // namespace ombrel
