// The reduced Helmholtz energy of a real fluid summed over its term tables:
// one row per term, one evaluator for every fluid. A caller asks for the sums
// it needs by flags; each power and exponential is formed once per term, and
// the tau factors of the terms once per temperature.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/Extended.h"

namespace ombrel {

// Real powers of the equations: exp(y ln x) for x > 0, and 0 for x <= 0 (a
// zero base included, unlike RealPower).
Extended FluidPower(Extended base, Extended exponent);
// exp(x) and ln(x) to the last bits of Extended (within a few units of the
// last place of the library's, at a fraction of their cost): the exponential
// factors of the terms and the real powers. Outside |x| <= 700 and
// 1e-300 <= x <= 1e300 they are the library's.
Extended FluidExp(Extended x);
Extended FluidLog(Extended x);

enum class THelmholtzKind : uint8_t {
  Polynomial,   // n delta^d tau^t
  Exponential,  // n delta^d tau^t exp(-g delta^c); c <= 0 is a polynomial term
  ExpLessOne,   // n tau^t (exp(-delta^2) - 1)
  Gaussian,     // n delta^d tau^t exp(-alpha (delta - epsilon)^2 - beta (tau - gamma)^2)
  NonAnalytic,  // n Delta^b delta psi
};

struct THelmholtzTerm {
  THelmholtzKind kind = THelmholtzKind::Polynomial;
  Extended n = 0;
  int32_t d = 0;
  Extended t = 0;
  int32_t c = 0;
  Extended g = 1;
  Extended alpha = 0, beta = 0, gamma = 0, epsilon = 0;
  Extended a = 0, b = 0, A = 0, B = 0, C = 0, D = 0, betaNA = 0;
};

constexpr THelmholtzTerm Poly(Extended n, int32_t d, Extended t) {
  return {THelmholtzKind::Polynomial, n, d, t};
}
constexpr THelmholtzTerm Expo(Extended n, int32_t d, Extended t, int32_t c) {
  return {THelmholtzKind::Exponential, n, d, t, c};
}
constexpr THelmholtzTerm ExpLessOne(Extended n, Extended t) {
  return {THelmholtzKind::ExpLessOne, n, 0, t};
}
constexpr THelmholtzTerm Gauss(Extended n, int32_t d, Extended t, Extended alpha, Extended beta, Extended gamma,
                               Extended epsilon) {
  return {THelmholtzKind::Gaussian, n, d, t, 0, 1, alpha, beta, gamma, epsilon};
}
constexpr THelmholtzTerm NonAnalytic(Extended n, Extended a, Extended b, Extended A, Extended B, Extended C,
                                     Extended D, Extended betaNA) {
  return {THelmholtzKind::NonAnalytic, n, 0, 0, 0, 1, 0, 0, 0, 0, a, b, A, B, C, D, betaNA};
}

// Ideal-gas part: alpha0 = ln(delta) + the sum of these rows.
enum class TIdealKind : uint8_t {
  Lead,            // a + b tau
  LogTau,          // a ln(tau)
  Power,           // a tau^b
  PlanckEinstein,  // a ln(1 - exp(-b tau))
  TauLogTau,       // a (tau ln(tau) - tau), from a cp0 linear in T
  LogExpSum,       // a ln(c + exp(b tau))
};

struct TIdealTerm {
  TIdealKind kind = TIdealKind::Lead;
  Extended a = 0, b = 0, c = 0;
};

struct THelmholtzEquation {
  std::span<const THelmholtzTerm> residual;
  std::span<const TIdealTerm> ideal;
};

// Which sums a call wants; the others come back 0.
enum THelmholtzFlag : uint32_t {
  hfValue = 1,
  hfDelta = 2,
  hfDelta2 = 4,
  hfTau = 8,
  hfTau2 = 16,
  hfDeltaTau = 32,
};

struct THelmholtzSums {
  Extended value = 0, delta = 0, delta2 = 0, tau = 0, tau2 = 0, deltaTau = 0;
};

// The most terms one table may hold.
inline constexpr size_t kMaxHelmholtzTerms = 64;

// The tau factors of one table at the last tau asked for: the states a solver
// tries at one temperature reuse them.
struct THelmholtzTauCache {
  Extended tau = -1;
  std::array<Extended, kMaxHelmholtzTerms> tauPower{};  // tau^t of each term
  // The tau exponent of a Gaussian term's factor, -beta (tau - gamma)^2, or
  // of a non-analytic term's psi, -D (tau - 1)^2, and its exponential.
  std::array<Extended, kMaxHelmholtzTerms> tauExponent{};
  std::array<Extended, kMaxHelmholtzTerms> tauFactor{};
  // n tau^t of each polynomial or plain exponential term, and whether the
  // term takes the short road (whole d and c up to 24, g = 1).
  std::array<Extended, kMaxHelmholtzTerms> nTauPower{};
  std::array<uint8_t, kMaxHelmholtzTerms> plain{};
  // The layout of the table, made once: how each tau^t is formed (a whole
  // power from the table, another whole power, a power of the eighth root,
  // or a real power) with its whole exponent and the highest table power;
  // the plain terms gathered by (c, d), ordered by c, with each term's group;
  // the other terms' numbers.
  const THelmholtzTerm* layout = nullptr;
  size_t layoutSize = 0;
  std::array<uint8_t, kMaxHelmholtzTerms> powerKind{};
  std::array<int32_t, kMaxHelmholtzTerms> powerExponent{};
  int32_t wholePowers = 0;
  size_t plainCount = 0, otherCount = 0, groupCount = 0;
  std::array<int32_t, kMaxHelmholtzTerms> plainTerm{}, plainGroup{}, other{};
  std::array<int32_t, kMaxHelmholtzTerms> groupD{}, groupC{};
  // Per group at this tau: the sums of n tau^t, n t tau^t, n t (t - 1) tau^t.
  std::array<Extended, kMaxHelmholtzTerms> groupN{}, groupNT{}, groupNTT{};
  // The highest whole delta exponent (d or c) of any term, at most 24, and
  // the powers of delta a call forms (bit k for delta^k).
  int32_t deltaPowers = 0;
  uint32_t deltaPowerMask = 0;
};

// The residual part alphaR and its derivatives, in one pass over `terms`.
// The exponential and Gaussian factors are 0 once their exponent passes 700,
// psi below -700; Delta^(b-1) and Delta^(b-2) are 0 where Delta is 0.
THelmholtzSums ResidualSums(std::span<const THelmholtzTerm> terms, Extended tau, Extended delta, uint32_t flags,
                            THelmholtzTauCache& cache);
// The ideal part alpha0 with its derivatives (delta ones are those of ln delta).
THelmholtzSums IdealSums(std::span<const TIdealTerm> terms, Extended tau, Extended delta, uint32_t flags);

}  // namespace ombrel
