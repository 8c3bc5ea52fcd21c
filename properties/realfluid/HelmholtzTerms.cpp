#include "properties/realfluid/HelmholtzTerms.h"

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

bool IsWhole(Extended x) { return x == std::trunc(x) && std::fabs(x) < 1000; }

Extended TauPower(Extended tau, Extended t) {
  return IsWhole(t) ? IntPower(static_cast<int32_t>(t), tau) : FluidPower(tau, t);
}

// Powers of delta and exp(-delta^c) shared by the terms of one call.
struct TDeltaFactors {
  Extended delta;
  std::array<Extended, kDeltaPowers + 1> power{};
  std::array<Extended, kDeltaPowers + 1> expOfPower{};
  std::array<bool, kDeltaPowers + 1> expKnown{};

  explicit TDeltaFactors(Extended d) : delta(d) {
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

void AddPolyExp(const THelmholtzTerm& term, Extended tauPower, Extended tau, TDeltaFactors& f, uint32_t flags,
                THelmholtzSums& s) {
  const Extended delta = f.delta;
  const Extended d = term.d, t = term.t;
  Extended value = term.n * f.Power(term.d) * tauPower;
  Extended u = 0;  // g c delta^c
  if (term.kind == THelmholtzKind::Exponential && term.c > 0) {
    value *= f.ExpOf(term.g, term.c);
    u = term.g * term.c * f.Power(term.c);
  }
  if (flags & hfValue) s.value += value;
  if (flags & hfDelta) s.delta += value * (d - u) / delta;
  if (flags & hfDelta2) s.delta2 += value * ((d - u) * (d - 1 - u) - term.c * u) / (delta * delta);
  if (flags & hfTau) s.tau += value * t / tau;
  if (flags & hfTau2) s.tau2 += value * t * (t - 1) / (tau * tau);
  if (flags & hfDeltaTau) s.deltaTau += value * t * (d - u) / (delta * tau);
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

void AddGaussian(const THelmholtzTerm& term, Extended tauPower, Extended tau, TDeltaFactors& f, uint32_t flags,
                 THelmholtzSums& s) {
  const Extended delta = f.delta, d = term.d, t = term.t;
  const Extended de = delta - term.epsilon, tg = tau - term.gamma;
  const Extended ex = term.alpha * de * de + term.beta * tg * tg;
  if (ex > kExpLimit) return;
  const Extended value = term.n * f.Power(term.d) * tauPower * std::exp(-ex);
  const Extended a1 = d / delta - 2 * term.alpha * de;
  const Extended b1 = t / tau - 2 * term.beta * tg;
  if (flags & hfValue) s.value += value;
  if (flags & hfDelta) s.delta += value * a1;
  if (flags & hfDelta2) s.delta2 += value * (a1 * a1 - d / (delta * delta) - 2 * term.alpha);
  if (flags & hfTau) s.tau += value * b1;
  if (flags & hfTau2) s.tau2 += value * (b1 * b1 - t / (tau * tau) - 2 * term.beta);
  if (flags & hfDeltaTau) s.deltaTau += value * a1 * b1;
}

// The non-analytic term of the IAPWS-95 release (1995, Table 5), with its
// derivatives written out as there.
void AddNonAnalytic(const THelmholtzTerm& term, Extended tau, Extended delta, uint32_t flags, THelmholtzSums& s) {
  const Extended dm1 = delta - 1, tm1 = tau - 1;
  const Extended sq = dm1 * dm1;
  const Extended psiExp = -term.C * sq - term.D * tm1 * tm1;
  if (psiExp < -kExpLimit) return;
  const Extended psi = std::exp(psiExp);
  const Extended half = 1 / (2 * term.betaNA);
  const Extended theta = (1 - tau) + term.A * FluidPower(sq, half);
  const Extended Delta = theta * theta + term.B * FluidPower(sq, term.a);
  const Extended b = term.b;
  const Extended Db = FluidPower(Delta, b);
  const Extended Db1 = Delta > 0 ? FluidPower(Delta, b - 1) : 0;
  const Extended Db2 = Delta > 0 ? FluidPower(Delta, b - 2) : 0;
  // dDelta/ddelta = (delta - 1) * bracket.
  const Extended bracket = term.A * theta * (2 / term.betaNA) * FluidPower(sq, half - 1) +
                           2 * term.B * term.a * FluidPower(sq, term.a - 1);
  const Extended dD = dm1 * bracket;
  const Extended n = term.n;
  const Extended psiD = -2 * term.C * dm1 * psi;
  const Extended psiT = -2 * term.D * tm1 * psi;
  const Extended dDbD = b * Db1 * dD;
  const Extended dDbT = -2 * theta * b * Db1;
  if (flags & hfValue) s.value += n * Db * delta * psi;
  if (flags & hfDelta) s.delta += n * (Db * (psi + delta * psiD) + dDbD * delta * psi);
  if (flags & hfDelta2) {
    const Extended p = FluidPower(sq, half - 1);
    const Extended d2D = bracket + sq * (4 * term.B * term.a * (term.a - 1) * FluidPower(sq, term.a - 2) +
                                         2 * term.A * term.A / (term.betaNA * term.betaNA) * p * p +
                                         term.A * theta * 4 / term.betaNA * (half - 1) * FluidPower(sq, half - 2));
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
    const Extended d2DbDT = -term.A * b * (2 / term.betaNA) * Db1 * dm1 * FluidPower(sq, half - 1) -
                            2 * theta * b * (b - 1) * Db2 * dD;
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
    for (size_t i = 0; i < terms.size() && i < kMaxHelmholtzTerms; ++i) cache.tauPower[i] = TauPower(tau, terms[i].t);
    cache.tau = tau;
  }
  TDeltaFactors f(delta);
  for (size_t i = 0; i < terms.size() && i < kMaxHelmholtzTerms; ++i) {
    const THelmholtzTerm& term = terms[i];
    switch (term.kind) {
      case THelmholtzKind::Polynomial:
      case THelmholtzKind::Exponential: AddPolyExp(term, cache.tauPower[i], tau, f, flags, s); break;
      case THelmholtzKind::ExpLessOne: AddExpLessOne(term, cache.tauPower[i], tau, f, flags, s); break;
      case THelmholtzKind::Gaussian: AddGaussian(term, cache.tauPower[i], tau, f, flags, s); break;
      case THelmholtzKind::NonAnalytic: AddNonAnalytic(term, tau, delta, flags, s); break;
    }
  }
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
        const Extended e = std::exp(-b * tau);
        if (flags & hfValue) s.value += a * std::log(1 - e);
        if (flags & hfTau) s.tau += a * b * e / (1 - e);
        if (flags & hfTau2) s.tau2 -= a * b * b * e / ((1 - e) * (1 - e));
        break;
      }
    }
  }
  return s;
}

}  // namespace ombrel
