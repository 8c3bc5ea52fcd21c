#include "properties/realfluid/HelmholtzTerms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace ombrel {

namespace {

// exp(x) = 2^(j/32) 2^n e^r with x = (32 n + j) ln2/32 + r, |r| <= ln2/64.
// ln2/32 in two parts, the first with 48 bits so that k times it is exact;
// the second from 40-digit arithmetic.
constexpr Extended kLn2By32Hi = 195103586505167.0L / 9007199254740992.0L;
constexpr Extended kLn2By32Lo = 5.276640640863118146219988e-17L;
constexpr double k32ByLn2 = 46.1662413084468290355175897921;
constexpr Extended kPow2By32[32] = {
    1.0L, 1.02189714865411667823448L, 1.044273782427413840321966L, 1.067140400676823618169521L,
    1.090507732665257659207011L, 1.114386742595892536308813L, 1.13878863475669165370383L,
    1.163724858777577513813574L, 1.1892071150027210667175L, 1.21524735998046887811652L,
    1.241857812073484048593677L, 1.269050957191733222554419L, 1.296839554651009665933754L,
    1.325236643159741294629537L, 1.354255546936892728298015L, 1.38390988196383195487266L,
    1.414213562373095048801689L, 1.445180806977046620037006L, 1.476826145939499311386907L,
    1.50916442759342273976602L, 1.542210825407940823612292L, 1.57598084510788648645527L,
    1.610490331949254308179521L, 1.645755478153964844518757L, 1.681792830507429086062251L,
    1.718619298122477915629344L, 1.756252160373299483112161L, 1.794709075003107186427703L,
    1.834008086409342463487083L, 1.874167634110299901329999L, 1.915206561397147293872611L,
    1.957144124175400269018322L,
};

// 2^n for |n| <= 1022, exact in a double.
double TwoTo(int64_t n) { return std::bit_cast<double>(static_cast<uint64_t>(n + 1023) << 52); }

// The whole number nearest y, |y| < 2^51, without a library call.
double Nearest(double y) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 2^52
  return (y + kShift) - kShift;
}

// ln2 in two parts, the first with 48 bits so that e times it is exact for
// every exponent of Extended.
constexpr Extended kLn2Hi = 195103586505167.0L / 281474976710656.0L;
constexpr Extended kLn2Lo = 1.688525005076197806790396e-15L;

// ln(j/128) and 128/j for the centres j/128 of the reduced argument, from
// the library's logarithm once.
struct TLogTable {
  std::array<Extended, 184> ln{}, inverse{};
  TLogTable() {
    for (int32_t j = 88; j < 184; ++j) {
      ln[static_cast<size_t>(j)] = std::log(static_cast<Extended>(j) / 128);
      inverse[static_cast<size_t>(j)] = 128 / static_cast<Extended>(j);
    }
  }
};

// Beyond the factors' range (and NaN): the library's, 0 far below; apart,
// so that the common road is small enough to be inlined.
[[gnu::noinline]] Extended WideExp(Extended x) { return x < -11355 ? 0 : std::exp(x); }

// x^k by squaring: about log2 |k| products in place of |k|, one division.
Extended WholePower(Extended x, int32_t k) {
  Extended power = 1;
  for (auto n = static_cast<uint32_t>(k < 0 ? -k : k); n != 0; n >>= 1, x *= x) {
    if (n & 1) power *= x;
  }
  return k < 0 ? 1 / power : power;
}

inline Extended Exp80(Extended x) {
  if (!(x >= -700 && x <= 700)) return WideExp(x);
  // k = 32 n + j nearest x 32/ln2, picked in double: |r| stays within
  // ln2/64 and a hair.
  const double kd = Nearest(static_cast<double>(x) * k32ByLn2);
  const auto ki = static_cast<int64_t>(kd);
  const Extended k = kd;
  const Extended r = (x - k * kLn2By32Hi) - k * kLn2By32Lo;
  // e^r - 1 to r^7 (the next term is below 5e-21 for |r| <= ln2/64); the 1
  // joins last, on the table's factor, so that it is rounded once.
  const Extended r2 = r * r;
  const Extended q = r + r2 * ((0.5L + r * (1 / 6.0L)) +
                               r2 * ((1 / 24.0L + r * (1 / 120.0L)) + r2 * (1 / 720.0L + r * (1 / 5040.0L))));
  const Extended t = kPow2By32[ki & 31];
  return (t + t * q) * TwoTo((ki - (ki & 31)) / 32);
}

}  // namespace

Extended FluidExp(Extended x) { return Exp80(x); }

Extended FluidLog(Extended x) {
  if (!(x >= 1e-300L && x <= 1e300L)) return std::log(x);
  static const TLogTable table;
  // x = 2^e m with m in [1/sqrt2, sqrt2), and the centre c = j/128 nearest
  // m, both from the bits of the double of x, near enough: |m - c| stays
  // within 1/256 and a hair.
  const auto bits = std::bit_cast<uint64_t>(static_cast<double>(x));
  const uint64_t fraction = bits & 0xFFFFFFFFFFFFFu;
  auto e = static_cast<int64_t>(bits >> 52) - 1023;
  int64_t j;
  if (fraction > 0x6A09E667F3BCCu) {  // the fraction of sqrt2
    ++e;
    j = 64 + static_cast<int64_t>((fraction + (uint64_t{1} << 45)) >> 46);
  } else {
    j = 128 + static_cast<int64_t>((fraction + (uint64_t{1} << 44)) >> 45);
  }
  const Extended m = x * TwoTo(-e);
  // m - c is exact (c/2 <= m <= 2c); r = m/c - 1, |r| <= 0.0056.
  const Extended r = (m - static_cast<Extended>(j) / 128) * table.inverse[static_cast<size_t>(j)];
  // ln(1 + r) to r^9: the next term is below 1e-21 of r.
  const Extended r2 = r * r, r4 = r2 * r2;
  const Extended tail =
      r2 * ((-0.5L + r * (1 / 3.0L)) + r2 * (-0.25L + r * 0.2L) +
            r4 * ((-1 / 6.0L + r * (1 / 7.0L)) + r2 * (-0.125L + r * (1 / 9.0L))));
  const auto ed = static_cast<Extended>(e);
  return (ed * kLn2Hi + table.ln[static_cast<size_t>(j)]) + (ed * kLn2Lo + (r + tail));
}

Extended FluidPower(Extended base, Extended exponent) {
  if (base <= 0) return 0;
  // Whole and half exponents (1.5, 4.5, -0.5 of the equations) by
  // multiplication and one square root: closer than exp(y ln x), and cheaper.
  const Extended twice = 2 * exponent;
  if (std::fabs(twice) <= 64) {
    const auto k = static_cast<int32_t>(twice);
    if (k == twice) {
      if (!(k & 1)) return WholePower(base, k / 2);
      const Extended power = WholePower(base, (k < 0 ? -k : k) / 2) * std::sqrt(base);
      return k < 0 ? 1 / power : power;
    }
  }
  // The equations' series raise one base to several exponents in a row:
  // its logarithm is kept.
  thread_local Extended lastBase = -1, lastLog = 0;
  if (base != lastBase) {
    lastLog = FluidLog(base);
    lastBase = base;
  }
  return Exp80(exponent * lastLog);
}

namespace {

constexpr Extended kExpLimit = 700;
constexpr int32_t kDeltaPowers = 24;

// Whole tau exponents up to this come from one table of powers; exponents in
// eighths (0.875, -0.5, 0.375, ...) are whole powers of the eighth root,
// three square roots.
constexpr int32_t kTauPowers = 64;

// The exponentials and logarithms of the Gaussian, non-analytic and ideal
// terms in double: those terms cancel little, so a factor's own rounding
// (1e-16) stays far below what the sums carry, and the long double routines
// cost several times more.
Extended Exp(Extended x) { return std::exp(static_cast<double>(x)); }
Extended Ln(Extended x) { return std::log(static_cast<double>(x)); }

// tau^t of one ideal term, without the whole table.
Extended TauPower(Extended tau, Extended t) {
  if (t == std::trunc(t) && std::fabs(t) < 1000) return WholePower(tau, static_cast<int32_t>(t));
  return FluidPower(tau, t);
}

// Powers of delta and exp(-delta^c) shared by the terms of one call; the
// powers are formed only as far as the table's terms ask, most use few.
struct TDeltaFactors {
  Extended delta, inverse, inverseTau = 0;
  std::array<Extended, kDeltaPowers + 1> power;
  std::array<Extended, kDeltaPowers + 1> expOfPower;
  std::array<bool, kDeltaPowers + 1> expKnown{};

  // The powers in `mask` up to `count`, the highest whole exponent the
  // table uses; each from two of half its exponent (in the mask too), so
  // chains of log2 k products, not of k.
  TDeltaFactors(Extended d, int32_t count, uint32_t mask) : delta(d), inverse(1 / d), count(count), mask(mask) {
    power[0] = 1;
    power[1] = d;
    for (int32_t k = 2; k <= count; ++k) {
      if (!(mask >> k & 1)) continue;
      power[static_cast<size_t>(k)] = power[static_cast<size_t>(k / 2)] * power[static_cast<size_t>(k - k / 2)];
    }
  }
  Extended Power(int32_t k) const {
    return k >= 0 && k <= count && (mask >> k & 1) ? power[static_cast<size_t>(k)] : WholePower(delta, k);
  }
  int32_t count;
  uint32_t mask;
  Extended ExpOf(Extended g, int32_t c) {
    const Extended dc = Power(c);
    if (g != 1 || c < 0 || c > kDeltaPowers) return g * dc > kExpLimit ? 0 : Exp80(-g * dc);
    const auto i = static_cast<size_t>(c);
    if (!expKnown[i]) {
      expOfPower[i] = dc > kExpLimit ? 0 : Exp80(-dc);
      expKnown[i] = true;
    }
    return expOfPower[i];
  }
};

// Sums of the plain polynomial and exponential terms before their common
// factors 1/delta and 1/tau. Within one c the terms share exp(-delta^c)
// and u = c delta^c, so the sums over d of delta^d times the group's
// coefficients (and d, d^2) come first, and the exponential and u are
// applied once per c:
//   q = d - u, q (q - 1) - c u = d^2 - (2u + 1) d + u^2 + u - c u.
// Without `full` only the value and the delta sums: the pressure searches
// ask for nothing else, and their six sums fit no register stack.
struct TPlainSums {
  Extended v = 0, d = 0, dd = 0, t = 0, tt = 0, dt = 0;
};

template <bool full>
void PlainSums(const THelmholtzTauCache& cache, TDeltaFactors& f, TPlainSums& out) {
  const auto& pw = f.power;
  size_t g = 0;
  while (g < cache.groupCount) {
    const int32_t c = cache.groupC[g];
    Extended s0 = 0, s1 = 0, s2 = 0, st = 0, stt = 0, sdt = 0;
    for (; g < cache.groupCount && cache.groupC[g] == c; ++g) {
      const int32_t d = cache.groupD[g];
      const Extended p = pw[static_cast<size_t>(d)];
      const Extended a = cache.groupN[g] * p;
      s0 += a;
      s1 += a * d;
      if constexpr (full) {
        const Extended at = cache.groupNT[g] * p;
        s2 += a * d * d;
        st += at;
        stt += cache.groupNTT[g] * p;
        sdt += at * d;
      }
    }
    Extended e = 1, u = 0;
    if (c > 0) {
      // delta^c is at hand: the exponential from it, kept for the other terms.
      const auto i = static_cast<size_t>(c);
      e = pw[i] > kExpLimit ? 0 : Exp80(-pw[i]);
      f.expOfPower[i] = e;
      f.expKnown[i] = true;
      u = c * pw[i];
    }
    out.v += e * s0;
    out.d += e * (s1 - u * s0);
    if constexpr (full) {
      out.dd += e * (s2 - (2 * u + 1) * s1 + (u * u + u - c * u) * s0);
      out.t += e * st;
      out.tt += e * stt;
      out.dt += e * (sdt - u * st);
    }
  }
}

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

enum : uint8_t { kWholeFromTable, kWhole, kEighths, kReal };

// What of a table's tau factors does not depend on tau.
void BuildLayout(std::span<const THelmholtzTerm> terms, THelmholtzTauCache& cache) {
  cache = THelmholtzTauCache{};
  cache.layout = terms.data();
  cache.layoutSize = terms.size();
  const size_t n = std::min(terms.size(), kMaxHelmholtzTerms);
  for (size_t i = 0; i < n; ++i) {
    const THelmholtzTerm& term = terms[i];
    const Extended t = term.t, t8 = 8 * t;
    uint8_t kind = kReal;
    int32_t k = 0;
    if (t == std::trunc(t) && t >= 0 && t <= kTauPowers) {
      kind = kWholeFromTable;
      k = static_cast<int32_t>(t);
      cache.wholePowers = std::max(cache.wholePowers, k);
    } else if (t == std::trunc(t) && std::fabs(t) < 1000) {
      kind = kWhole;
      k = static_cast<int32_t>(t);
    } else if (t8 == std::trunc(t8) && std::fabs(t8) < 1000) {
      kind = kEighths;
      k = static_cast<int32_t>(t8);
    }
    cache.powerKind[i] = kind;
    cache.powerExponent[i] = k;
    const bool polyExp = term.kind == THelmholtzKind::Polynomial || term.kind == THelmholtzKind::Exponential;
    const int32_t c = term.kind == THelmholtzKind::Exponential && term.c > 0 ? term.c : 0;
    cache.plain[i] = polyExp && term.g == 1 && term.d >= 0 && term.d <= kDeltaPowers && c <= kDeltaPowers;
    cache.deltaPowers = std::max({cache.deltaPowers, std::min(std::max(term.d, 0), kDeltaPowers),
                                  std::min(std::max(term.c, 0), kDeltaPowers)});
    for (const int32_t k : {term.d, term.c, term.kind == THelmholtzKind::ExpLessOne ? 2 : 0}) {
      if (k >= 0 && k <= kDeltaPowers) cache.deltaPowerMask |= 1u << k;
    }
    if (cache.plain[i]) {
      cache.plainTerm[cache.plainCount++] = static_cast<int32_t>(i);
    } else {
      cache.other[cache.otherCount++] = static_cast<int32_t>(i);
    }
  }
  // With each power the two it is made from.
  cache.deltaPowerMask |= 3;
  for (int32_t k = kDeltaPowers; k >= 2; --k) {
    if (cache.deltaPowerMask >> k & 1) cache.deltaPowerMask |= 1u << (k / 2) | 1u << (k - k / 2);
  }
  // The groups in order of c, then d.
  for (int32_t c = 0; c <= kDeltaPowers; ++c) {
    for (int32_t d = 0; d <= kDeltaPowers; ++d) {
      bool used = false;
      for (size_t k = 0; k < cache.plainCount; ++k) {
        const THelmholtzTerm& term = terms[static_cast<size_t>(cache.plainTerm[k])];
        const int32_t tc = term.kind == THelmholtzKind::Exponential && term.c > 0 ? term.c : 0;
        if (tc != c || term.d != d) continue;
        cache.plainGroup[k] = static_cast<int32_t>(cache.groupCount);
        used = true;
      }
      if (!used) continue;
      cache.groupC[cache.groupCount] = c;
      cache.groupD[cache.groupCount++] = d;
    }
  }
}

}  // namespace

THelmholtzSums ResidualSums(std::span<const THelmholtzTerm> terms, Extended tau, Extended delta, uint32_t flags,
                            THelmholtzTauCache& cache) {
  THelmholtzSums s;
  if (flags == 0 || terms.empty()) return s;
  if (cache.layout != terms.data() || cache.layoutSize != terms.size()) BuildLayout(terms, cache);
  if (cache.tau != tau) {
    std::array<Extended, kTauPowers + 1> whole;
    whole[0] = 1;
    for (int32_t k = 1; k <= cache.wholePowers; ++k) whole[static_cast<size_t>(k)] = whole[static_cast<size_t>(k - 1)] * tau;
    Extended eighth = -1;
    const size_t n = std::min(terms.size(), kMaxHelmholtzTerms);
    for (size_t i = 0; i < n; ++i) {
      const THelmholtzTerm& term = terms[i];
      const int32_t k = cache.powerExponent[i];
      Extended p;
      switch (cache.powerKind[i]) {
        case kWholeFromTable: p = whole[static_cast<size_t>(k)]; break;
        case kWhole: p = WholePower(tau, k); break;
        case kEighths:
          if (eighth < 0) eighth = std::sqrt(std::sqrt(std::sqrt(tau)));
          p = WholePower(eighth, k);
          break;
        default: p = FluidPower(tau, term.t); break;
      }
      cache.tauPower[i] = p;
      Extended e = 0;
      if (term.kind == THelmholtzKind::Gaussian) e = -term.beta * (tau - term.gamma) * (tau - term.gamma);
      if (term.kind == THelmholtzKind::NonAnalytic) e = -term.D * (tau - 1) * (tau - 1);
      cache.tauExponent[i] = e;
      cache.tauFactor[i] = e == 0 ? 1 : (e < -kExpLimit ? 0 : Exp(e));
      cache.nTauPower[i] = term.n * p;
    }
    for (size_t g = 0; g < cache.groupCount; ++g) cache.groupN[g] = cache.groupNT[g] = cache.groupNTT[g] = 0;
    for (size_t k = 0; k < cache.plainCount; ++k) {
      const auto i = static_cast<size_t>(cache.plainTerm[k]);
      const auto g = static_cast<size_t>(cache.plainGroup[k]);
      const Extended nt = cache.nTauPower[i], t = terms[i].t;
      cache.groupN[g] += nt;
      cache.groupNT[g] += nt * t;
      cache.groupNTT[g] += nt * t * (t - 1);
    }
    cache.tau = tau;
  }
  TGaussMemo gauss;
  TNonAnalyticMemo nonAnalytic;
  TDeltaFactors f(delta, cache.deltaPowers, cache.deltaPowerMask);
  f.inverseTau = 1 / tau;
  TPlainSums p;
  if (flags & (hfDelta2 | hfTau | hfTau2 | hfDeltaTau)) {
    PlainSums<true>(cache, f, p);
  } else {
    PlainSums<false>(cache, f, p);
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
  if (flags & hfValue) s.value += p.v;
  if (flags & hfDelta) s.delta += p.d * id;
  if (flags & hfDelta2) s.delta2 += p.dd * id * id;
  if (flags & hfTau) s.tau += p.t * it;
  if (flags & hfTau2) s.tau2 += p.tt * it * it;
  if (flags & hfDeltaTau) s.deltaTau += p.dt * id * it;
  return s;
}

THelmholtzSums IdealSums(std::span<const TIdealTerm> terms, Extended tau, Extended delta, uint32_t flags) {
  THelmholtzSums s;
  if (flags & hfValue) s.value = FluidLog(delta);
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
        if (flags & hfValue) s.value += a * FluidLog(tau);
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
      case TIdealKind::TauLogTau: {
        const Extended ln = FluidLog(tau);
        if (flags & hfValue) s.value += a * (tau * ln - tau);
        if (flags & hfTau) s.tau += a * ln;
        if (flags & hfTau2) s.tau2 += a / tau;
        break;
      }
      case TIdealKind::LogExpSum: {
        const Extended e = Exp(b * tau), sum = term.c + e;
        if (flags & hfValue) s.value += a * FluidLog(sum);
        if (flags & hfTau) s.tau += a * b * e / sum;
        if (flags & hfTau2) s.tau2 += a * b * b * term.c * e / (sum * sum);
        break;
      }
    }
  }
  return s;
}

}  // namespace ombrel
