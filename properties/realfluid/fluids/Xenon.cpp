/*
 * Evaluates xenon from a Helmholtz equation whose residual part is a sum of term groups, chosen
 * anew at each call from the reduced density and temperature. GroupsOn turns tau and delta into a
 * bit mask, Sums adds the groups whose bits are set, and the residual functions are thin calls to
 * Sums. The ideal part has a switch of its own, which its value and its tau derivative must test
 * alike. Separate saturation curves give the pressure and the two densities; only the vapour
 * density is refined further. The tau caches belong to the object, so evaluating a property
 * changes it.
 */
#include "properties/realfluid/fluids/Xenon.h"

#include <cmath>
#include <span>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The program's own table of the Xenon equation, cut into the groups that
// its rectangles switch (terms 47-56 repeat the n and d of 37-46).
constexpr THelmholtzTerm kGroup0[] = {
    Poly(0.52945739413L, 1, 0),
    Poly(-0.27775579777218L, 2, 0),
    Poly(0.898340882659456L, 3, 0),
    Poly(-1.206236553979969L, 4, 0),
    Poly(0.9568662192005241L, 5, 0),
    Poly(-0.4589143197036389L, 6, 0),
    Poly(0.1321550780549402L, 7, 0),
    Poly(-0.02105449264122437L, 8, 0),
    Poly(0.001425183614706302L, 9, 0),
    Poly(-1.29473945013L, 1, 1),
    Poly(0.738519807301185L, 2, 1),
    Poly(-2.112210424493301L, 3, 1),
    Poly(3.192065041604645L, 4, 1),
    Poly(-2.667989799817102L, 5, 1),
    Poly(1.306594860839172L, 6, 1),
    Poly(-0.3722327905546407L, 7, 1),
    Poly(0.0572052025665238L, 8, 1),
    Poly(-0.003659280214017172L, 9, 1),
    Poly(-0.26432338037L, 1, 2),
    Poly(-0.431949998686017L, 2, 2),
    Poly(1.839021562207634L, 3, 2),
    Poly(-3.306017443393107L, 4, 2),
    Poly(3.032173828350154L, 5, 2),
    Poly(-1.579327227172876L, 6, 2),
    Poly(0.4729716093123763L, 7, 2),
    Poly(-0.07593533456440171L, 8, 2),
    Poly(0.005068113214792276L, 9, 2),
    Poly(-0.0825248664597L, 1, 4),
    Poly(-0.0476769370481859L, 2, 4),
    Poly(-0.04991434656233848L, 3, 4),
    Poly(0.5897053528443853L, 4, 4),
    Poly(-0.741677755311757L, 5, 4),
    Poly(0.4242960475248452L, 6, 4),
    Poly(-0.1295395159985368L, 7, 4),
    Poly(0.02059079796183817L, 8, 4),
    Poly(-0.001344988540764155L, 9, 4),
};
// Groups 1 and 2 have the same coefficients and density powers and differ only in the tau
// exponent, 22 against 25.83. GroupsOn never selects both, so a changed coefficient must be
// changed in both tables.
constexpr THelmholtzTerm kGroup1[] = {
    Poly(0.02448646765175439L, 0, 22),
    Poly(-0.234995427905L, 1, 22),
    Poly(1.030419761594433L, 2, 22),
    Poly(-2.355060019685579L, 3, 22),
    Poly(3.090534106298462L, 4, 22),
    Poly(-2.466924377430232L, 5, 22),
    Poly(1.222310544646344L, 6, 22),
    Poly(-0.3682045223788832L, 7, 22),
    Poly(0.06189790699982371L, 8, 22),
    Poly(-0.00446204637343553L, 9, 22),
};
constexpr THelmholtzTerm kGroup2[] = {
    Poly(0.02448646765175439L, 0, 25.83L),
    Poly(-0.234995427905L, 1, 25.83L),
    Poly(1.030419761594433L, 2, 25.83L),
    Poly(-2.355060019685579L, 3, 25.83L),
    Poly(3.090534106298462L, 4, 25.83L),
    Poly(-2.466924377430232L, 5, 25.83L),
    Poly(1.222310544646344L, 6, 25.83L),
    Poly(-0.3682045223788832L, 7, 25.83L),
    Poly(0.06189790699982371L, 8, 25.83L),
    Poly(-0.00446204637343553L, 9, 25.83L),
};
// Groups 3 to 5 have density power 0: they shift the residual energy and its tau derivative but
// add nothing to the delta derivative, and so nothing to the pressure.
constexpr THelmholtzTerm kGroup3[] = {
    Poly(-0.002934457381533466L, 0, 22),
};
constexpr THelmholtzTerm kGroup4[] = {
    Poly(-0.001653004813692941L, 0, 25.83L),
};
// Same coefficient as the first term of group 5, with the opposite sign.
constexpr THelmholtzTerm kGroup5[] = {
    Poly(0.001653004813692941L, 0, 25.83L),
    Poly(-0.002934457381533466L, 0, 22),
};
// Groups 6 and 7 are switched together, as are 8 and 9. Within a pair, one has the steep tau
// exponent 251 and the other 22, over the same density powers 0 to 7.
constexpr THelmholtzTerm kGroup6[] = {
    Poly(0.0006603331173121266L, 0, 251),
    Poly(-0.011249016690723L, 1, 251),
    Poly(0.06923486759553163L, 2, 251),
    Poly(-0.215030346360135L, 3, 251),
    Poly(0.3744155922906915L, 4, 251),
    Poly(-0.3701435546866266L, 5, 251),
    Poly(0.1935564430884801L, 6, 251),
    Poly(-0.04148839482543743L, 7, 251),
};
constexpr THelmholtzTerm kGroup7[] = {
    Poly(0.0004613286162043624L, 0, 22),
    Poly(-0.007858902071601L, 1, 22),
    Poly(0.0483695650324947L, 2, 22),
    Poly(-0.150226680333793L, 3, 22),
    Poly(0.261578016531853L, 4, 22),
    Poly(-0.2585934423153145L, 5, 22),
    Poly(0.1352243643494861L, 6, 22),
    Poly(-0.02898504296023711L, 7, 22),
};
constexpr THelmholtzTerm kGroup8[] = {
    Poly(0.9066713225404657L, 0, 251),
    Poly(-5.7211497654934L, 1, 251),
    Poly(15.40598628176348L, 2, 251),
    Poly(-22.93586453615421L, 3, 251),
    Poly(20.37808990672595L, 4, 251),
    Poly(-10.80139317114665L, 5, 251),
    Poly(3.161940321444797L, 6, 251),
    Poly(-0.3943244029574883L, 7, 251),
};
constexpr THelmholtzTerm kGroup9[] = {
    Poly(0.6334279102679966L, 0, 22),
    Poly(-3.9969676443858L, 1, 22),
    Poly(10.7630863064375L, 2, 22),
    Poly(-16.02368618279267L, 3, 22),
    Poly(14.23674774305512L, 4, 22),
    Poly(-7.546178790801084L, 5, 22),
    Poly(2.209026799913488L, 6, 22),
    Poly(-0.2754869116552316L, 7, 22),
};

// The position in this array is the bit number in GroupsOn and the index into caches_, so the
// order of the groups cannot change alone.
constexpr std::span<const THelmholtzTerm> kGroupTerms[TXenonFluid::kGroups] = {
    kGroup0, kGroup1, kGroup2, kGroup3, kGroup4, kGroup5, kGroup6, kGroup7, kGroup8, kGroup9,
};

// The extra ideal terms above delta 1.011086 with tau > 1: (k, c_k) of c_k tau^k.
constexpr Extended kExtraIdeal[6][2] = {{-2, 0.19264642L},      {-1, -0.87538506L},   {0, 2.4301208L},
                                        {1, -2.82129622439L},   {2, 1.21277456417L}, {4, -0.140134189109L}};
// Coefficient of the ln(tau) term that goes with the powers above; its derivative is
// kExtraLogTau/tau.
constexpr Extended kExtraLogTau = 0.44435064L;

// Shared by Alpha0 and DAlpha0DTau so that both switch at the same point; were the tests to
// differ, the derivative would not belong to the function.
bool ExtraIdeal(Extended tau, Extended delta) { return delta > 1.011086L && tau > 1; }

// K, kPa and m3/kg, with M in kg/kmol: v_c is the reciprocal of a critical density of 1099 kg/m3.
constexpr TRealFluidConstants kConstants{
    .R = 8.3143L,
    .M = 131.3L,
    .T_c = 289.74L,
    .P_c = 5840,
    .v_c = 1 / 1099.0L,
    .T_min = 161.4L,
    .T_max = 800,
    .P_max = 350000,
    .TTriple = 161.36L,
    .DipoleMoment = 0,
    .PlotTMin = 170,
    .PlotTMax = 350,
    .SigmaTMin = 161.4L,
    .SigmaTMax = 289.74L,
    .SigmaA = {0.0120211L, -0.156265L, 0.3954992L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

// The reference state is set last, after the constants and the transport data are in the object.
// The index argument is not used.
std::unique_ptr<TSubstance> TXenonFluid::Init(int32_t) {
  auto f = std::make_unique<TXenonFluid>();
  f->Catalogue(TSubstanceType::XenonFluid);
  f->SetConstants(kConstants);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 200, 1500, {0.0004123846L, 1.816733e-05L, -3.145182e-09L, 0},
                  173, 175, {0.068L, 0, 0, 0},
                  21, 120, 1500, {1167022, 78269.1L, -15.88055L, 0},
                  173, 175, {444, 0, 0, 0}};
  SetReferenceState(*f);
  return f;
}

// The comparisons are as the equation states them, strict or not; nothing
// smooths alphaR across a border.
uint32_t TXenonFluid::GroupsOn(Extended tau, Extended delta) {
  // Bit 0 is always set: group 0 applies everywhere. As an example, tau = 1.005 and delta = 1.005
  // also set bits 1, 4, 8 and 9, which makes the mask 0x313; bit 3 stays clear because delta is
  // above 1.00227 while tau is above 1.
  uint32_t on = 1;
  // In temperature the band runs from about 284.8 to 339.9 K, around the critical 289.74 K.
  const bool tauBand = 0.852514919L < tau && tau < 1.017293998L;
  // The upper limit is included here and excluded in the next line, so a density exactly on it
  // gets one of groups 1 and 2, not both and not neither.
  if (0.3690271065L < delta && delta <= 1.0131868972L) on |= 1u << 1;
  if (1.0131868972L < delta && delta < 2.1159010009L) on |= 1u << 2;
  if (0.3690271065L < delta && delta < 2.1159010009L && (delta <= 1.0022688917L || tau <= 1)) on |= 1u << 3;
  if (1 < delta && delta < 2.1159010009L && tau > 1) on |= 1u << 4;
  if (delta >= 2.1159010009L && tau < 1) on |= 1u << 5;
  if (0.556816051L < delta && delta <= 1.0022688917L && tauBand) on |= 3u << 6;
  if (1.0022688917L < delta && delta < 1.3516436688L && tauBand) on |= 3u << 8;
  return on;
}

// Sums the active groups term by term; the result carries the value and the first derivatives by
// delta and tau. Each group keeps its own cache, because its set of tau exponents differs from its
// neighbours'.
THelmholtzSums TXenonFluid::Sums(Extended tau, Extended delta, uint32_t flags) {
  THelmholtzSums s;
  const uint32_t on = GroupsOn(tau, delta);
  for (int32_t g = 0; g < kGroups; ++g) {
    if (!(on & (1u << g))) continue;
    const THelmholtzSums part = ResidualSums(kGroupTerms[g], tau, delta, flags, caches_[static_cast<size_t>(g)]);
    s.value += part.value;
    s.delta += part.delta;
    s.tau += part.tau;
  }
  return s;
}

// Each of these three asks for one quantity by its flag and reads back the matching field; the
// flag and the field must agree.
Extended TXenonFluid::AlphaR(Extended tau, Extended delta) { return Sums(tau, delta, hfValue).value; }
Extended TXenonFluid::DAlphaRDDelta(Extended tau, Extended delta) { return Sums(tau, delta, hfDelta).delta; }
Extended TXenonFluid::DAlphaRDTau(Extended tau, Extended delta) { return Sums(tau, delta, hfTau).tau; }

// A delta at or below 0 takes the logarithm of 1e-6 instead of failing.
Extended TXenonFluid::Alpha0(Extended tau, Extended delta) {
  // Used twice, in the basic part and in the extra logarithm. tau must be positive; unlike delta,
  // it has no substitute value.
  const Extended lnTau = std::log(tau);
  Extended a = std::log(delta > 0 ? delta : 1e-6L) + 6.63284367542L - 1.4020567L * tau + 1.5L * lnTau;
  // The extra terms come in abruptly at tau = 1, where they add up to only about -0.0013, so the
  // step in the function is small.
  if (ExtraIdeal(tau, delta)) {
    for (const auto& [k, c] : kExtraIdeal) a += c * IntPower(static_cast<int32_t>(k), tau);
    a += kExtraLogTau * lnTau;
  }
  return a;
}

// Term by term the tau derivative of Alpha0. Delta serves only to decide on the extra terms, since
// ln(delta) drops out.
Extended TXenonFluid::DAlpha0DTau(Extended tau, Extended delta) {
  Extended a = 1.5L / tau - 1.4020567L;
  if (ExtraIdeal(tau, delta)) {
    // The term with k = 0 is multiplied by zero, so the constant vanishes without a special case.
    for (const auto& [k, c] : kExtraIdeal) a += k * c * IntPower(static_cast<int32_t>(k) - 1, tau);
    a += kExtraLogTau / tau;
  }
  return a;
}

// In kPa, from the logarithm of P/P_c times T/T_c as a series in th = 1 - T/T_c. At the critical
// temperature the series is zero and the result is P_c.
Extended TXenonFluid::AncillaryPsat(Extended T, Extended) {
  const Extended th = 1 - T / T_c;
  return P_c * std::exp(T_c / T *
                        (-5.988397L * th + 1.358585L * FluidPower(th, 1.5L) - 0.9018093L * FluidPower(th, 2.5L) +
                         2.911581105003261e-08L * IntPower(12, th)));
}

// Not iterated; at the critical point, or where the series does not rise
// above it, the critical density.
Extended TXenonFluid::AncillaryLiquidDensity(Extended T) {
  const Extended rhoC = 1 / v_c;
  if (std::fabs(T - T_c) <= 1e-5L) return rhoC;
  // The series runs in the cube root of 1 - T/T_c, with the powers 1, 2, 4 and 5; the factor s * s
  // skips the cube. At T = 202.818 K, s is 0.6694 and the density about 2666 kg/m3.
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  const Extended rho = rhoC * (1 + s * (1.45719734554L + s * (1.41168578505L + s * s * (-2.60949660778L +
                                                                                          s * 2.53925455832L))));
  return rho > rhoC ? rho : rhoC;
}

Extended TXenonFluid::AncillaryVaporDensity(Extended T) {
  const Extended rhoC = 1 / v_c;
  // So near the critical point the two phases count as one, and the refinement below is not
  // attempted.
  if (std::fabs(T - T_c) <= 1e-5L) return rhoC;
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  // Logarithm of the reduced density in powers 1, 2, 5 and 15 of s. It only starts
  // RefineSaturatedDensity, whose result is what the caller gets.
  const Extended ln = -1.59929593442L * s - 2.04441765307L * s * s - 7.61503847209L * IntPower(5, s) -
                      31.0289854685L * IntPower(15, s);
  return RefineSaturatedDensity(*this, T, rhoC * std::exp(ln), 1);
}

}  // namespace ombrel
