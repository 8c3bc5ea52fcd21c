/*
 * Models R123 with a tabulated Helmholtz equation, saturation formulas and two transport
 * correlations of its own. Init joins the tables to a new object and sets its reference state.
 * LiquidStart and VaporStart give densities in kg/m^3 for the base class to refine, and the vapour
 * one depends on AncillaryPsat. Viscosity and Conductivity share one path: SlotState turns the
 * inputs into T and rho, a static correlation answers in SI, and the result is converted to the
 * user's units.
 */
#include "properties/realfluid/fluids/R123.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/UnitSettings.h"
#include "core/WarningsList.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The 32-coefficient modified Benedict-Webb-Rubin equation as 37 Helmholtz
// terms: three of (exp(-delta^2) - 1), 19 polynomial, 15 with exp(-delta^2).
constexpr THelmholtzTerm kResidual[] = {
    ExpLessOne(-8.275297947394L, 3),    ExpLessOne(0.858640316032L, 4),    ExpLessOne(-0.06233747097571L, 5),
    Poly(-0.8349993318414L, 1, 0),      Poly(-0.5330748036676L, 1, 0.5L),  Poly(2.522760355829L, 1, 1),
    Poly(-2.123352956341L, 1, 2),       Poly(-0.3243768323151L, 1, 3),     Poly(1.396905242519L, 2, 0),
    Poly(-1.815018094838L, 2, 1),       Poly(-0.3986926950947L, 2, 2),     Poly(-1.228306178439L, 2, 3),
    Poly(-0.2359169391129L, 3, 0),      Poly(-0.05031941160479L, 3, 1),    Poly(0.2620370227347L, 3, 2),
    Poly(0.1479764505839L, 4, 1),       Poly(0.05166614246743L, 5, 2),     Poly(0.06283323398742L, 5, 3),
    Poly(-0.04411694711849L, 6, 2),     Poly(0.006804179685408L, 7, 2),    Poly(-0.005637746030165L, 7, 3),
    Poly(0.0006915849685774L, 8, 3),    Expo(-5.04615646973L, 2, 3, 2),    Expo(-0.01720355084844L, 2, 4, 2),
    Expo(-0.06233747097571L, 2, 5, 2),  Expo(-1.619932205936L, 4, 3, 2),   Expo(-0.008601775424222L, 4, 4, 2),
    Expo(0.06390733706309L, 4, 5, 2),   Expo(-0.2125633622893L, 6, 3, 2),  Expo(-0.1127615215095L, 6, 4, 2),
    Expo(0.0213024456877L, 6, 5, 2),    Expo(-0.02793136221301L, 8, 3, 2), Expo(-0.02819038037737L, 8, 4, 2),
    Expo(0.01891274755152L, 8, 5, 2),   Expo(0.00479751474075L, 10, 3, 2), Expo(-0.01233801484092L, 10, 4, 2),
    Expo(0.003782549510305L, 10, 5, 2),
};
// 3 + 19 + 15 rows, so a term dropped from the three-column layout fails to compile.
static_assert(std::size(kResidual) == 37);

constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -13.25901969L, 10.96546316L}, {TIdealKind::LogTau, 1.04600632L, 0},
    {TIdealKind::Power, -11.11598236L, -1},          {TIdealKind::Power, 1.94307929L, -2},
    {TIdealKind::Power, -0.22430514L, -3},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = 152.93L,
    .T_c = 456.831L,
    .P_c = 3668.0L,
    .v_c = 1 / 550.0L,
    .T_min = 166.0L,
    .T_max = 525,
    .P_max = 40000,
    .TTriple = 166.0L,
    .DipoleMoment = 1.356L,
    .PlotTMin = 200,
    .PlotTMax = 500,
    .SigmaTMin = 166.0L,
    .SigmaTMax = 456.831L,
    .SigmaA = {0.05602L, 0, 0},
    .SigmaK = {1.235L, 1, 1},
};

}  // namespace

// No Transport coefficients are set here, since the class overrides both Viscosity and
// Conductivity.
std::unique_ptr<TSubstance> TR123Fluid::Init(int32_t) {
  auto f = Build<TR123Fluid>(TSubstanceType::R123Fluid, kConstants, kEquation);
  SetReferenceState(*f);
  return f;
}

// Above T_c theta has no root: P_c there.
Extended TR123Fluid::AncillaryPsat(Extended T, Extended) {
  // Clamping theta keeps the fractional powers real. At T = 0.75 T_c (342.6 K) theta is 0.25, the
  // bracket is -1.7155, dividing by T_r gives -2.2874, and the pressure is 0.1015 P_c, about 372
  // kPa.
  const Extended Tr = T / T_c, th = std::fmax(0, 1 - Tr);
  const Extended th2 = th * th;
  return P_c * std::exp((-7.44755268L * th + 2.22205828L * FluidPower(th, 1.5L) - 1.90007722L * th2 -
                         3.19471827L * th2 * th2 - 1.29982316L * FluidPower(th, 6.5L)) /
                        Tr);
}

Extended TR123Fluid::LiquidStart(Extended T) {
  // Theta is not clamped here: FluidPower deals with a negative base, and only the linear term
  // needs its own fmax. At T = 0.875 T_c theta is 0.125, the bracket comes to 2.087, and the
  // density is 2.087 * 550 = 1148 kg/m^3.
  const Extended th = 1 - T / T_c;
  return (1 + 2.03212541L * FluidPower(th, 0.355L) + 0.615138615L * FluidPower(th, 2 / 3.0L) -
          0.78309375L * std::fmax(0, th) + 0.953698023L * FluidPower(th, 4 / 3.0L)) /
         v_c;
}

// From the vapour's compressibility factor over the ancillary vapour pressure.
Extended TR123Fluid::VaporStart(Extended T) {
  const Extended Tr = T / T_c, th = 1 - Tr;
  // The critical compressibility factor, 3668 * 152.93 / (550 * 8.31451 * 456.831) = 0.2685. It
  // makes the formula meet the critical point: at T_c W, Ps / P_c and T_r are all 1, so Z = Zc and
  // the density is 1 / v_c = 550 kg/m^3. Far below T_c Ps / P_c goes to 0, Z to 1, and the ideal
  // gas law is left.
  const Extended Zc = P_c * v_c * M / (R * T_c);
  const Extended W = 1 + FluidPower(th, 0.355L) *
                             (19.3645723L - 61.8013768L * Tr + 68.0458573L * Tr * Tr - 26.4760176L * Tr * Tr * Tr);
  const Extended Ps = AncillaryPsat(T, 0);
  const Extended Z = 1 + (Zc - 1) * W * (Ps / P_c) / Tr;
  return Ps * M / (R * T * Z);
}

Extended TR123Fluid::R123Viscosity(Extended T, Extended rho) {
  // A sum in micropascal-seconds of a dilute-gas part, a part linear in rho and a dense part. The
  // constant 176.2849 is 322295.1 / 1828.263, which cancels the pole term at rho = 0, so the
  // dilute gas stands alone there: 10.86 at 300 K. The dense part climbs steeply as rho nears
  // 1828.263 kg/m^3, where the denominator is 0.
  const Extended eta = (-2.273638L + 0.05099859L * T - 2.402786e-05L * T * T) +
                       (-0.02226486L + 5.550623e-05L * T) * rho +
                       (-322295.1L / (rho - 1828.263L) - 176.28486711156984L - 0.1009812L * rho +
                        6.161902e-05L * rho * rho - 8.84048e-08L * rho * rho * rho);
  return eta * 1e-6L;
}

Extended TR123Fluid::R123Conductivity(Extended T, Extended rho) {
  // The sum is in mW/m-K, hence the last factor. With rho = 0 at 300 K it is 10.36, or 0.01036
  // W/m-K.
  return ((-4.656772L + 0.05006573L * T) +
          (0.02722289L * rho - 2.581605e-05L * rho * rho + 2.626926e-08L * rho * rho * rho)) *
         0.001L;
}

// On false T and rho may be left unset, so callers must return before reading them.
bool TR123Fluid::SlotState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& rho) {
  if (Quiet || ErrorNumber > 0) return false;
  TTransportState s;
  if (!TransportState(*this, in, viscosity, false, s)) return false;
  T = s.T;
  rho = s.rho;
  // The state's density follows the unit setting, while the correlations want kg/m^3: 10 kmol/m^3
  // becomes 1529.3.
  if (MolarUnits(UnitSettings)) rho *= M;
  // The limits themselves, 253 K and 425 K, give no warning.
  if (T < 253 || T > 425) {
    // Out of the correlations' range: a warning, and the value all the same.
    SetMessageParam(1, "253 K <= T <= 425 K");
    // The parameters are filled in before GetMessageText asks for the text that goes into the
    // warnings list.
    SetMessageParam(2, FormatValue({fkAutomatic, 3}, T) + " K");
    SetMessageParam(3, viscosity ? " for the viscosity of R123" : " for the thermal conductivity of R123");
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    WarningsLinks.add(GetMessageText(kMsgTemperatureRange), false);
  }
  return true;
}

Extended TR123Fluid::Viscosity(const TPropertyInputs& in) {
  Extended T, rho;
  // The failure value leaves before the unit conversion, which would otherwise scale it into an
  // ordinary-looking number.
  if (!SlotState(in, true, T, rho)) return kPropertyFailValue;
  Extended eta = R123Viscosity(T, rho);
  ConvertFromSI(qkViscosity, eta);
  return eta;
}

Extended TR123Fluid::Conductivity(const TPropertyInputs& in) {
  Extended T, rho;
  if (!SlotState(in, false, T, rho)) return kPropertyFailValue;
  Extended k = R123Conductivity(T, rho);
  ConvertFromSI(qkConductivity, k);
  return k;
}

}  // namespace ombrel
