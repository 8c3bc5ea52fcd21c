// Moist air's specific heats (differences of its enthalpy or energy over two
// degrees), its viscosity and conductivity (the components mixed by Wilke's
// rule with fixed interaction factors) and the psychrometric chart.
// Members of TMoistAir (properties/moistair/MoistAir.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/SubstanceFactory.h"
#include "properties/moistair/MoistAir.h"
#include "properties/steam/SteamMessages.h"

namespace ombrel {

namespace {

// Derives further moist-air results by calling property slots again. Specific heats and transport
// properties first run AnalyseMoistAirInputs, which fills the shared MoistAirState; the heats then
// evaluate enthalpy or energy at two shifted temperatures through SlotWith, while transport mixes
// values from temporary air and water objects. The chart works by codes: 50 writes default limits
// and line values into the values array, and the line codes read that array and trace their points
// through SlotWith.
constexpr int32_t kAirIndex = 1;
constexpr int32_t kH2OIndex = 11;

Extended InUserUnits(int32_t kind, Extended si) {
  TUnitsFlag flag(1);
  ConvertFromSI(kind, si);
  return si;
}

Extended InSI(int32_t kind, Extended user) {
  TUnitsFlag flag(1);
  ConvertToSI(kind, user);
  return user;
}

// The call's inputs as a call record, the moisture given as w.
TMoistCall WithHumRat(const std::array<int32_t, 3>& kinds, const TPropertyInputs& in) {
  // This only copies the inputs; a relative humidity or wet bulb is exchanged for w later, in
  // SpecificHeatOf.
  TMoistCall c;
  c.kinds = kinds;
  c.values = in;
  return c;
}

}  // namespace

namespace {

// Central difference with a step of one user degree: for 20 the slot is evaluated at 21 and 19 and
// the difference halved. A relative humidity or wet bulb is first turned into w, because holding
// either fixed would change the water content between the two points.
Extended SpecificHeatOf(TMoistAir& air, const char* name, int32_t slot, const TPropertyInputs& in) {
  if (ErrorNumber > 0 || air.Quiet) return kPropertyFailValue;
  if (!air.AnalyseMoistAirInputs(name, in)) return kPropertyFailValue;
  TMoistCall c = WithHumRat(air.InputKinds, in);
  if (!c.Has(pkTemperature)) {
    RaiseError(kErrPsychrometricInputs, name);
    return kPropertyFailValue;
  }
  if (c.Has(pkRelHum)) {
    const Extended w = air.SlotWith(slHumRat, c);
    if (ErrorNumber > 0) return kPropertyFailValue;
    c.Put(pkRelHum, pkHumRat, w);
  } else if (c.Has(pkWetBulb)) {
    // For a wet bulb w is taken from the analysis; no slot call has come between that could have
    // refilled the shared record.
    c.Put(pkWetBulb, pkHumRat, MoistAirState.W);
  }
  const Extended t = c.Get(pkTemperature);
  c.Put(pkTemperature, pkTemperature, t + 1);
  const Extended upper = air.SlotWith(slot, c);
  c.Put(pkTemperature, pkTemperature, t - 1);
  const Extended lower = air.SlotWith(slot, c);
  return ErrorNumber > 0 ? kPropertyFailValue : (upper - lower) / 2;
}

// Slot 16 or 17 of a temporary object of FluidTable entry `index` at T (user units).
Extended ComponentTransport(int32_t index, int32_t slot, Extended t) {
  std::unique_ptr<TSubstance> gas;
  NewSubstance(index, gas);
  if (!gas || ErrorNumber > 0) return 0;
  gas->Quiet = 0;
  gas->InputCount = 1;
  // Temperature is the only input, so the mixture pressure has no effect on the component values.
  gas->InputKinds = {pkTemperature, 0, 0};
  TUnitsFlag flag(1);
  return CallSubstanceSlot(*gas, slot, {t, 0, 0});
}

}  // namespace

Extended TMoistAir::SpecHeat(const TPropertyInputs& in) { return SpecificHeatOf(*this, "SpecHeat", slEnthalpy, in); }

Extended TMoistAir::Cv(const TPropertyInputs& in) { return SpecificHeatOf(*this, "Cv", slIntEnergy, in); }

Extended TMoistAir::MixtureTransport(bool viscosity, const TPropertyInputs& in) {
  const Extended fail = viscosity ? -99 : -1;
  if (ErrorNumber > 0 || Quiet) return fail;
  if (!AnalyseMoistAirInputs(viscosity ? "Viscosity" : "Conductivity", in)) return fail;
  Extended w = MoistAirState.W;
  if (MoistAirState.hasR) {
    w = HumRat(in);
    if (ErrorNumber > 0) return fail;
  }
  // w is water per dry air, y water per total: w = 0.25 gives y = 0.2. Traces up to 1E-6 count as
  // dry.
  const Extended y = w <= 1E-6L ? 0 : w / (1 + w);
  const Extended p = MoistAirState.P;
  const Extended pv = w * p / (w + kWaterToAirMolarRatio);
  // The negated comparison also refuses a NaN. A pressure of 0 makes pv 0 as well and ends here.
  if (!(p > pv)) {
    RaiseError(kErrVapourPressureTooHigh);
    return kPropertyFailValue;
  }
  const int32_t slot = viscosity ? slViscosity : slConductivity;
  const Extended vapour = pv <= 1E-6L ? 0 : ComponentTransport(kH2OIndex, slot, MoistAirState.T);
  const Extended dry = ComponentTransport(kAirIndex, slot, MoistAirState.T);
  if (ErrorNumber > 0) return fail;
  // With y = 0 this reduces to the dry-air value and with y = 1 to the vapour value.
  if (viscosity) return (1 - y) * dry / ((1 - y) + 0.839L * y) + y * vapour / (y + 0.7438L * (1 - y));
  return (1 - y) * dry / ((1 - y) + 0.8153L * y) + y * vapour / (y + 0.7257L * (1 - y));
}

Extended TMoistAir::Viscosity(const TPropertyInputs& in) { return MixtureTransport(true, in); }

Extended TMoistAir::Conductivity(const TPropertyInputs& in) { return MixtureTransport(false, in); }

// The psychrometric chart: dry bulb on x, humidity ratio on y, in the user's units.

void TMoistAir::PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count,
                             std::vector<Extended>& x, std::vector<Extended>& y) {
  Quiet = 0;
  TUnitsFlag flag(1);
  const bool english = EnglishUnits(UnitSettings);
  switch (code) {
    // Checks the chart's limits: index becomes -1 when the saturation pressure at the upper
    // temperature values[8] reaches the total pressure values[9], since saturated air then has no
    // finite positive humidity ratio.
    case 1: {
      index = 2;
      MoistAirState.P = InSI(qkPressure, values[9]);
      if (MoistAirSaturationPressure(InSI(qkTemperature, values[8])) >= MoistAirState.P) index = -1;
      return;
    }
    case 50: {
      PlotTMin = english ? 272 : 273.15L;
      PlotTMax = english ? 310.92777L : 313.15L;
      InputKinds = {pkTemperature, pkRelHum, pkPressure};
      InputCount = 3;
      index = 6;
      for (size_t i = 0; i < 6; ++i) {
        const Extended k = english ? static_cast<Extended>(i) * 5.5555555L + 277.5555L : 283.15L + 5 * static_cast<Extended>(i);
        values[i] = InUserUnits(qkTemperature, k);
      }
      values[6] = InUserUnits(qkTemperature, 100);
      values[7] = InUserUnits(qkTemperature, PlotTMin);
      values[8] = InUserUnits(qkTemperature, PlotTMax);
      values[9] = InUserUnits(qkPressure, 101.3L);
      return;
    }
    case 51:
    case 52:
    case 53:
    case 56: ChartLine(code, index, values, count, x, y); return;
    default: return;
  }
}

void TMoistAir::ChartLine(int32_t code, int32_t index, const TPlotValues& values, int32_t& count,
                          std::vector<Extended>& x, std::vector<Extended>& y) {
  const Extended p = values[9];
  count = 0;
  // No bounds are checked here, so the arrays must already fit the longest line: 19 points for
  // codes 51 and 52, and 12 for code 53 (one saturation point plus eleven steps).
  auto store = [&](Extended xv, Extended yv) {
    x[static_cast<size_t>(count)] = xv;
    y[static_cast<size_t>(count)] = yv;
    ++count;
  };
  if (code == 51 || code == 52) {
    ClearError();
    x.assign(19, 0);
    y.assign(19, 0);
    PlotTMin = InSI(qkTemperature, values[7]);
    PlotTMax = InSI(qkTemperature, values[8]);
    const Extended r = code == 51 ? 1 : values[0];
    for (int32_t i = 0; i <= 18; ++i) {
      // Points are spaced evenly in K: with limits 273.15 and 313.15, i = 9 gives 293.15 K.
      const Extended t = InUserUnits(qkTemperature, PlotTMin + i / 18.0L * (PlotTMax - PlotTMin));
      TMoistCall c;
      c.kinds = {pkTemperature, pkPressure, pkRelHum};
      c.values = {t, p, r};
      const Extended w = SlotWith(slHumRat, c);
      if (ErrorNumber > 0) break;
      store(t, w);
    }
    return;
  }
  const Extended value = index >= 1 && index <= 10 ? values[static_cast<size_t>(index - 1)] : 0;
  x.assign(12, 0);
  y.assign(12, 0);
  if (code == 53) {
    ClearError();
    TMoistCall c;
    c.kinds = {pkRelHum, pkTemperature, pkPressure};
    c.values = {1, value, p};
    const Extended ws = SlotWith(slHumRat, c);
    if (ErrorNumber <= 0) store(value, ws);
    // At saturation wet bulb and dry bulb coincide, so the same value now serves as wet bulb while
    // relative humidity falls from 1 to 0 in steps of 0.1.
    c.kinds[1] = pkWetBulb;
    for (int32_t i = 0; i <= 10 && ErrorNumber <= 0; ++i) {
      c.values[0] = 1 - i / 10.0L;
      const Extended t = SlotWith(slTemperature, c);
      const Extended w = ErrorNumber > 0 ? UnsetValue : SlotWith(slHumRat, c);
      store(t, w);
      if (t > values[8] + 10) break;
    }
    // A failed step has stored its point before the loop condition sees ErrorNumber, so that point
    // is taken off again.
    if (ErrorNumber > 0 && count > 0) --count;
    return;
  }
  // 56: a line of constant specific volume.
  TMoistCall c;
  // Pressure and specific volume stay fixed; each relative humidity yields a dry bulb first and
  // then w.
  c.kinds = {pkRelHum, pkVolume, pkPressure};
  c.values = {1, value, p};
  for (int32_t i = 0; i <= 10; ++i) {
    ClearError();
    c.values[0] = 1 - i / 10.0L;
    const Extended t = SlotWith(slTemperature, c);
    if (ErrorNumber > 0) break;
    const Extended w = SlotWith(slHumRat, c);
    if (ErrorNumber > 0) break;
    store(t, w);
  }
  if (ErrorNumber > 0 && count > 0) --count;
}

}  // namespace ombrel
