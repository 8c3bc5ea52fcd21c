// The psychrometric slots of moist air: each takes exactly three given
// properties in the user's units and derives the others in a fixed order.
// Members of TMoistAir and TMoistCall (properties/moistair/MoistAir.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/SubstanceFactory.h"
#include "properties/moistair/MoistAir.h"
#include "properties/steam/SteamCore.h"
#include "properties/steam/SteamMessages.h"

namespace ombrel {

namespace {

// Gives each kind its own bit, so one AND tests a kind against a whole set. The kind must lie in 0
// to 31, which ReadCall checks before it shifts by a caller's kind.
constexpr uint32_t Bit(int32_t kind) { return 1u << kind; }
constexpr uint32_t kT = Bit(pkTemperature), kP = Bit(pkPressure), kH = Bit(pkEnthalpy), kU = Bit(pkIntEnergy);
constexpr uint32_t kV = Bit(pkVolume), kB = Bit(pkWetBulb), kD = Bit(pkDewPoint), kW = Bit(pkHumRat);
constexpr uint32_t kR = Bit(pkRelHum);

// Per kmol and kelvin. Divided by the gas molar mass of 28.9669 it gives about 0.28703 per kg.
constexpr Extended kUniversalR = 8.31441L;
// Mass of dry air per mass of water, for per-kmol values.
constexpr Extended kMolarMixFactor = 1.607768739L;

// A temperature of `kelvin` K in the user's units.
Extended UserTemperature(Extended kelvin) {
  // The conversion works in place on the by-value parameter, so the caller's variable stays as it
  // was.
  ConvertFromSI(qkTemperature, kelvin);
  return kelvin;
}

Extended Kelvin(Extended t) {
  ConvertToSI(qkTemperature, t);
  return t;
}

// The object's kinds and count, put back on every way out.
class TKindsGuard {
 public:
  // Copies the kinds and count at construction, so nested slot calls each put back what their own
  // caller had set.
  explicit TKindsGuard(TSubstance& s) : s_(s), kinds_(s.InputKinds), count_(s.InputCount) {}
  ~TKindsGuard() {
    s_.InputKinds = kinds_;
    s_.InputCount = count_;
  }
  TKindsGuard(const TKindsGuard&) = delete;
  TKindsGuard& operator=(const TKindsGuard&) = delete;

 private:
  // Held by reference: the guard must not outlive the substance it restores.
  TSubstance& s_;
  std::array<int32_t, 3> kinds_;
  int32_t count_;
};

// The bracket of a moist-air search, reset before it starts.
TSecantState FreshBracket(Extended x0, Extended f0) {
  TSecantState st;
  // Both sides start as unset, with residuals of zero. SearchOnWetBulb relies on this: a nonzero
  // positiveF or negativeF shows that the search has met a point on that side.
  st.positiveX = UnsetValue;
  st.negativeX = -UnsetValue;
  st.positiveF = st.negativeF = 0;
  st.previousX = x0;
  st.previousF = f0;
  return st;
}

// The secant search of the moist-air slots from x0 and x1: stops on the
// residual tolerance, after the 26th step or on an error, and succeeds only
// when it stopped by its test within 24 steps. `movesOnError`: an evaluation
// that fails is cleared and repeated at the mean of the last two points.
// `limit` adjusts each new estimate.
template <class Residual, class Limit>
bool MoistSecant(Extended x0, Extended x1, Extended tolerance, bool movesOnError, Residual f, Limit limit,
                 Extended& x, TSecantState& st) {
  // The point is taken by reference, so after a failed evaluation the caller continues from the
  // moved point and not from the one that failed. With a failure at 30 and a previous point of 20,
  // the retry is at 25. There is one retry; a second failure leaves ErrorNumber set.
  auto evaluate = [&](Extended& at, Extended previous) {
    Extended r = f(at);
    if (ErrorNumber > 0 && movesOnError) {
      ClearError();
      at = (at + previous) / 2;
      r = f(at);
    }
    return r;
  };
  Extended start = x0;
  // The first point has no predecessor, so x1 serves as the other end for the mean.
  const Extended f0 = evaluate(start, x1);
  st = FreshBracket(start, f0);
  if (ErrorNumber > 0) return false;
  x = x1;
  for (int32_t k = 1; k <= 26; ++k) {
    Extended fx = evaluate(x, st.previousX);
    if (ErrorNumber > 0) return false;
    // The test comes before the step, so x is still the point whose residual passed. Meeting the
    // tolerance on step 25 or 26 counts as a failure.
    if (std::fabs(fx) < tolerance) return k <= 24;
    SecantStep(k, x, fx, st);
    // Applied after the step and before the next evaluation, so the residual is first asked at the
    // limited estimate.
    limit(x);
  }
  return false;
}

void NoLimit(Extended&) {}

// The derivations several slots share, each when its properties are given.
// D and P give w.
void DewPointToHumRat(TMoistCall& c) {
  // The humidity ratio takes the dew point's place in the call, so later tests no longer find a
  // dew point.
  if (c.Has(pkDewPoint) && c.Has(pkPressure))
    c.Put(pkDewPoint, pkHumRat, SaturationHumRat(c.Get(pkPressure), c.Get(pkDewPoint)));
}
// T, P and B give w.
void WetBulbToHumRat(TMoistCall& c) {
  if (c.Has(pkTemperature) && c.Has(pkPressure) && c.Has(pkWetBulb))
    c.Put(pkWetBulb, pkHumRat, HumRatFromWetBulb(c.Get(pkPressure), c.Get(pkWetBulb), c.Get(pkTemperature)));
}
// R, w and P without T give T in place of R; false on an error.
bool SaturationToTemperature(TMoistCall& c) {
  // Without a dry bulb, the humidity ratio and relative humidity together fix the saturation
  // pressure and so the temperature. The humidity ratio stays in the call as the moisture measure.
  if (c.Has(pkRelHum) && c.Has(pkHumRat) && c.Has(pkPressure) && !c.Has(pkTemperature)) {
    const Extended t = TemperatureFromSaturation(c.Get(pkHumRat), c.Get(pkRelHum), c.Get(pkPressure));
    if (ErrorNumber > 0) return false;
    c.Put(pkRelHum, pkTemperature, t);
  }
  // Also reports an error left by an earlier derivation, even when this one did not apply.
  return ErrorNumber <= 0;
}

}  // namespace

int32_t TMoistCall::Find(int32_t kind) const {
  // With a kind given twice, the first position wins.
  for (int32_t i = 0; i < 3; ++i)
    if (kinds[static_cast<size_t>(i)] == kind) return i;
  return -1;
}

Extended TMoistCall::Get(int32_t kind) const {
  const int32_t i = Find(kind);
  // An absent kind reads as 0, which is also a valid value, so callers use Has wherever the
  // difference matters.
  return i >= 0 ? values[static_cast<size_t>(i)] : 0;
}

void TMoistCall::Put(int32_t replaced, int32_t kind, Extended value) {
  // Overwrites in place, so the call keeps three entries in their order: T, P, D with D replaced
  // by w becomes T, P, w. If the replaced kind is absent, the entry already holding the new kind
  // is updated; if neither is there, nothing happens.
  int32_t i = Find(replaced);
  if (i < 0) i = Find(kind);
  if (i < 0) return;
  kinds[static_cast<size_t>(i)] = kind;
  values[static_cast<size_t>(i)] = value;
}

std::unique_ptr<TSubstance> TMoistAir::Init(int32_t) {
  auto air = std::make_unique<TMoistAir>();
  air->HelpContext = 262;
  air->GasMolarMass = 28.9669L;
  // The gas constant follows the unit settings in force at creation: per kmol on a molar basis,
  // otherwise per kg. IntEnergy uses it later without choosing again.
  air->RGas = EnglishUnits(UnitSettings) ? 1.9858L : kUniversalR;
  if (!MolarUnits(UnitSettings)) air->RGas /= air->GasMolarMass;
  // A new object starts quiet: the psychrometric slots then check their inputs but return their
  // failure value without calculating, until Quiet is set to 0.
  air->Quiet = 1;
  return air;
}

Extended TMoistAir::isIdealGas() { return 1; }

Extended TMoistAir::MolarMass() {
  RaiseError(kErrMoistMolarMass);
  return 28.967L;
}

Extended TMoistAir::P_crit() {
  RaiseError(kErrPropertiesNotAvailable, "Critical");
  return kPropertyFailValue;
}

Extended TMoistAir::Dipole() { return 0; }

Extended TMoistAir::Pressure(const TPropertyInputs&) {
  // Pressure is an input to these derivations and not a result, so asking for it is an error.
  RaiseError(kErrNotForPsychrometrics, "Pressure");
  return -1;
}

Extended TMoistAir::Prandtl(const TPropertyInputs&) {
  RaiseError(kErrNotForPsychrometrics, "Prandtl");
  return kPropertyFailValue;
}

Extended TMoistAir::SoundSpeed(const TPropertyInputs&) {
  RaiseError(kErrNotForPsychrometrics, "SoundSpeed");
  return kPropertyFailValue;
}

Extended TMoistAir::VolExpCoef(const TPropertyInputs&) {
  RaiseError(kErrNotForPsychrometrics, "VolExpCoef");
  return kPropertyFailValue;
}

Extended TMoistAir::SlotWith(int32_t slot, const TMoistCall& call) {
  // The slots read their kinds from the object and not from the arguments, so the trial's kinds
  // must be installed for the call and the old ones restored after it. MoistAirState is not
  // restored: a nested Volume call overwrites it.
  TKindsGuard guard(*this);
  InputKinds = call.kinds;
  InputCount = 3;
  return CallSubstanceSlot(*this, slot, call.values);
}

bool TMoistAir::ReadCall(const TPropertyInputs& in, uint32_t recognised, uint32_t passedOver, int32_t message,
                         TMoistCall& call) const {
  // Checks the three inputs for a slot and copies them into the call. Kinds in neither mask are
  // refused with the slot's own message; kinds that are passed over are accepted but cannot be
  // found under their own kind afterwards.
  if (InputCount != 3) {
    RaiseError(message);
    return false;
  }
  for (size_t i = 0; i < 3; ++i) {
    const int32_t kind = InputKinds[i];
    // The range checks come before the mask test, so a negative humidity ratio gets its specific
    // message even in a slot that does not take one.
    if (kind == pkHumRat && in[i] < 0) {
      RaiseError(kErrNegativeHumRat);
      return false;
    }
    if (kind == pkRelHum && (in[i] < 0 || in[i] > 1)) {
      RaiseError(kErrRelHumRange);
      return false;
    }
    // The bounds must be tested first, because shifting by a negative number or by 32 or more is
    // undefined.
    if (kind < 0 || kind > 31 || !((recognised | passedOver) & Bit(kind))) {
      RaiseError(message);
      return false;
    }
    // A kind passed over takes no part in the derivations.
    call.kinds[i] = (passedOver & Bit(kind)) ? 0 : kind;
    call.values[i] = in[i];
  }
  return true;
}

bool TMoistAir::AnalyseMoistAirInputs(const char* name, const TPropertyInputs& in) {
  // Fills the shared MoistAirState for Volume and Entropy, starting from an empty record so
  // nothing is left from the previous call. Success means that T, P and at least one of R and w
  // are known.
  MoistAirState = TMoistAirStateRec{};
  if (InputCount != 3) {
    RaiseError(kErrPsychrometricInputs, name);
    return false;
  }
  TMoistAirStateRec& st = MoistAirState;
  for (int32_t i = 0; i < 3; ++i) {
    const Extended value = in[static_cast<size_t>(i)];
    switch (InputKinds[static_cast<size_t>(i)]) {
      // Positions are stored counting from 1, so 0 means not given.
      case pkTemperature: st.T = value; st.hasT = true; st.posT = i + 1; break;
      case pkPressure: st.P = value; st.hasP = true; break;
      case pkWetBulb: st.B = value; st.hasB = true; st.posB = i + 1; break;
      case pkDewPoint: st.D = value; st.hasD = true; break;
      case pkHumRat:
        if (value < 0) {
          RaiseError(kErrNegativeHumRat);
          return false;
        }
        st.W = value; st.hasW = true; st.posW = i + 1;
        break;
      case pkRelHum:
        if (value < 0 || value > 1) {
          RaiseError(kErrRelHumRange);
          return false;
        }
        st.R = value; st.hasR = true; st.posR = i + 1;
        break;
      // Accepted but not recorded; the final test decides whether the remaining inputs are enough.
      case pkIntEnergy:
      case pkVolume: break;
      default:
        RaiseError(kErrPsychrometricInputs, name);
        return false;
    }
  }
  // The order matters: with D, P and R given, w comes from D and P first, and only then can T be
  // found from w and R.
  if (st.hasD && st.hasP) {
    st.W = SaturationHumRat(st.P, st.D);
    st.hasW = true;
  }
  if (st.hasR && st.hasW && st.hasP && !st.hasT) {
    st.T = TemperatureFromSaturation(st.W, st.R, st.P);
    if (ErrorNumber > 0) return false;
    st.hasT = true;
  }
  if (st.hasT && st.hasP && st.hasB && !st.hasW) {
    st.W = HumRatFromWetBulb(st.P, st.B, st.T);
    st.hasW = true;
  }
  if (!(st.hasT && st.hasP && (st.hasR || st.hasW))) {
    RaiseError(kErrPsychrometricInputs, name);
    return false;
  }
  // Catches errors raised by the saturation and wet bulb derivations, which are not checked one by
  // one above.
  return ErrorNumber <= 0;
}

// The vapour pressure of a state: from w when given, else R Ps(T); 132 at or above P.
Extended TMoistAir::VapourPressure(const TMoistCall& call, Extended t, Extended p) {
  Extended pv;
  if (call.Has(pkHumRat)) {
    const Extended w = call.Get(pkHumRat);
    // Inverts w = ratio * pv / (p - pv). With a ratio near 0.622, w = 0.01 at p = 101.325 gives pv
    // of about 1.603.
    pv = w * p / (w + kWaterToAirMolarRatio);
  } else {
    Extended ps = 0;
    // Called for the saturation pressure it stores in ps; the enthalpy it returns is not needed
    // here.
    VapourEnthalpy(t, ps);
    pv = call.Get(pkRelHum) * ps;
  }
  // The value is returned even after the error, so callers check ErrorNumber before they divide by
  // p - pv.
  if (pv >= p) RaiseError(kErrVapourPressureTooHigh);
  return pv;
}

// w = (h - h_a(T))/h_g(T), per kg of dry air and of water on either basis.
Extended TMoistAir::HumRatFromEnthalpy(Extended h, Extended t) {
  Extended ps = 0;
  Extended hg = VapourEnthalpy(t, ps);
  // On a molar basis h is per kmol of dry air and hg per kmol of water, so each is divided by its
  // own molar mass. The humidity ratio is therefore a mass ratio in either case.
  if (MolarUnits(UnitSettings)) {
    h /= GasMolarMass;
    hg /= kWaterMolarMass;
  }
  return (h - DryAirEnthalpy(t)) / hg;
}

// The searches.

bool TMoistAir::SolveTemperatureForVolume(TMoistCall& call, bool check) {
  const Extended v = call.Get(pkVolume);
  // Works on a copy in which the temperature takes the volume's place, so the caller's call
  // changes only on success.
  TMoistCall trial = call;
  trial.Put(pkVolume, pkTemperature, 0);
  auto residual = [&](Extended t) {
    trial.Put(pkTemperature, pkTemperature, t);
    return SlotWith(slVolume, trial) - v;
  };
  Extended t = 0;
  TSecantState st;
  const Extended t0 = UserTemperature(298);
  const bool found = MoistSecant(t0, t0 - 1, 1E-4L, true, residual, NoLimit, t, st);
  if (!found) {
    // An error already raised by an evaluation is kept; the general message is for a search that
    // simply ran out of steps.
    if (ErrorNumber <= 0) RaiseError(kErrSearchNotConverged, "Temperature");
    return false;
  }
  trial.Put(pkTemperature, pkTemperature, t);
  if (check) {
    // When the moisture was given as w, a temperature can match the volume and still lie beyond
    // saturation. The relative humidity slot shows this, since its result is not capped at 1.
    const Extended r = trial.Has(pkRelHum) ? trial.Get(pkRelHum) : SlotWith(slRelHum, trial);
    if (ErrorNumber > 0 || r < 0 || r > 1) {
      // Clears first, so that the search message replaces whatever the relative humidity slot
      // raised.
      ClearError();
      RaiseError(kErrSearchNotConverged, "Temperature");
      return false;
    }
  }
  call = trial;
  return true;
}

Extended TMoistAir::HumRatFromVolume(Extended v, Extended t, Extended p) {
  TMoistCall trial;
  // Searches on relative humidity, whose valid range is 0 to 1 whatever the temperature, and
  // converts the result to a humidity ratio at the end.
  trial.kinds = {pkPressure, pkTemperature, pkRelHum};
  trial.values = {p, t, 0.5L};
  auto residual = [&](Extended r) {
    trial.values[2] = r;
    return SlotWith(slVolume, trial) - v;
  };
  auto limit = [](Extended& r) {
    // Keeps estimates below saturation, where Volume would otherwise refuse a value above 1. The
    // lower end is tested after the search.
    if (r > 1) r = 0.9999L;
  };
  Extended r = 0;
  TSecantState st;
  const bool found = MoistSecant(0.5L, 0.49L, 1E-4L, true, residual, limit, r, st);
  if (!found || r < 0 || r > 1) {
    ClearError();
    RaiseError(kErrSearchNotConverged, "The humidity ratio");
    return 1;
  }
  trial.values[2] = r;
  return SlotWith(slHumRat, trial);
}

// Slot 18, step 4: the wet bulb at which saturated air has the state's enthalpy.
Extended TMoistAir::WetBulbSearch(TMoistCall& call) {
  TUnitsFlag flag(1);
  const Extended p = call.Get(pkPressure);
  Extended h, tb0;
  const bool tGiven = call.Has(pkTemperature);
  // Without a dry bulb the enthalpy was given and the search starts from 298 K. With one, the
  // enthalpy is calculated and the search starts one degree below it, since the wet bulb does not
  // exceed the dry bulb.
  if (!tGiven) {
    tb0 = UserTemperature(298);
    h = call.Get(pkEnthalpy);
  } else {
    h = SlotWith(slEnthalpy, call);
    tb0 = call.Get(pkTemperature) - 1;
  }
  const Extended w = call.Has(pkHumRat) ? call.Get(pkHumRat) : SlotWith(slHumRat, call);
  if (ErrorNumber > 0) return kPropertyFailValue;
  // The condensate is per kmol of water on a molar basis, the rest per kmol of dry air.
  const Extended k = MolarUnits(UnitSettings) ? kMolarMixFactor : 1;
  auto residual = [&](Extended& tb) {
    Extended ps = 0;
    // A saturated state needs a vapour pressure below the total, so the guess is lowered until
    // that holds. At 101.325 kPa a guess of 105 C becomes 95 C. The steps of 18 F and 10 C are the
    // same size. The reference parameter hands the lowered guess back to the search.
    for (int32_t guard = 0; guard < 100; ++guard) {
      VapourEnthalpy(tb, ps);
      if (ps < p || ErrorNumber > 0) break;
      tb -= EnglishUnits(UnitSettings) ? 18 : 10;
    }
    TMoistCall saturated;
    saturated.kinds = {pkTemperature, pkPressure, pkRelHum};
    saturated.values = {tb, p, 1};
    const Extended hs = SlotWith(slEnthalpy, saturated);
    const Extended wsb = SaturationHumRat(p, tb);
    // The energy balance of adiabatic saturation: the state's enthalpy equals that of saturated
    // air at tb, corrected by the liquid water that makes up the difference between w and wsb.
    return h - (hs + (w - wsb) * k * CondensedWaterEnthalpy(tb));
  };
  TSecantState st;
  Extended x0 = tb0;
  st = FreshBracket(x0, residual(x0));
  Extended tb = tb0 - 1;
  bool found = false;
  for (int32_t step = 1; step <= 26 && ErrorNumber <= 0; ++step) {
    Extended f = residual(tb);
    if (ErrorNumber > 0) break;
    if (std::fabs(f) < 1E-7L) {
      // As in MoistSecant, a solution met only on step 25 or 26 is not accepted.
      found = step <= 24;
      break;
    }
    SecantStep(step, tb, f, st);
  }
  if (!found) {
    ClearError();
    RaiseError(kErrWetBulbNotConverged);
    return kPropertyFailValue;
  }
  // The cap keeps the search tolerance from putting the wet bulb above a known dry bulb.
  return tGiven ? std::min(tb, call.Get(pkTemperature)) : tb;
}

// Slot 7, step 2: the dry bulb whose wet bulb is the given one.
Extended TMoistAir::SearchOnWetBulb(TMoistCall& call) {
  const Extended b = call.Get(pkWetBulb);
  TMoistCall trial = call;
  // The dry bulb cannot be below the wet bulb, so the search starts 5 and 4 degrees above it.
  trial.Put(pkWetBulb, pkTemperature, b + 5);
  auto residual = [&](Extended t) {
    trial.Put(pkTemperature, pkTemperature, t);
    return SlotWith(slWetBulb, trial) - b;
  };
  auto limit = [b](Extended& t) {
    // An estimate below the wet bulb is moved to just above it.
    if (t < b) t = b + 1E-6L;
  };
  Extended t = 0;
  TSecantState st;
  if (MoistSecant(b + 5, b + 4, 1E-4L, true, residual, limit, t, st)) return t;
  // The search may run out of steps after closing in on the root. If it has points on both sides
  // less than one degree apart, the root is interpolated linearly. With residuals of 0.3 at 25.4
  // and -0.1 at 25.0, the result is 25.4 - 0.3 * 0.4 / 0.4 = 25.1.
  if (ErrorNumber <= 0 && st.positiveF != 0 && st.negativeF != 0 && std::fabs(st.positiveX - st.negativeX) < 1) {
    return st.positiveX - st.positiveF * (st.positiveX - st.negativeX) / (st.positiveF - st.negativeF);
  }
  ClearError();
  RaiseError(kErrSearchNotConverged, "Temperature");
  return UnsetValue;
}

// Slot 7, step 4: the dry bulb of the given enthalpy.
Extended TMoistAir::SearchOnEnthalpy(TMoistCall& call) {
  const Extended h = call.Get(pkEnthalpy);
  TMoistCall trial = call;
  trial.Put(pkEnthalpy, pkTemperature, 0);
  auto hAt = [&](Extended t) {
    trial.Put(pkTemperature, pkTemperature, t);
    return SlotWith(slEnthalpy, trial);
  };
  Extended t0 = UserTemperature(298);
  // Raises the start in steps of 5 degrees, 50 at most, until its enthalpy reaches the target, so
  // that a warm state is not approached from far below.
  for (int32_t i = 0; i < 10 && hAt(t0) - h < 0 && ErrorNumber <= 0; ++i) t0 += 5;
  Extended t = 0;
  TSecantState st;
  auto residual = [&](Extended x) { return hAt(x) - h; };
  // Here a failed evaluation ends the search; there is no retry at a mean point.
  if (MoistSecant(t0, t0 - 1, 1E-7L, false, residual, NoLimit, t, st)) return t;
  ClearError();
  RaiseError(kErrSearchNotConverged, "Temperature");
  return kPropertyFailValue;
}

// The slots.

Extended TMoistAir::HumRat(const TPropertyInputs& in) {
  constexpr Extended kFail = 1;
  TMoistCall c;
  // Quiet is tested last, so wrong inputs are reported even when no calculation is wanted.
  if (ErrorNumber > 0 || !ReadCall(in, kT | kP | kH | kV | kB | kD | kR, kU, kErrHumRatInputs, c) || Quiet)
    return kFail;
  // Afterwards the call holds P, T and R, so the volume branch below is passed by and the relative
  // humidity formula gives the result.
  if (c.Has(pkPressure) && c.Has(pkVolume) && c.Has(pkRelHum) && !c.Has(pkTemperature) &&
      !SolveTemperatureForVolume(c, false))
    return kFail;
  const Extended p = c.Get(pkPressure);
  if (c.Has(pkDewPoint) && c.Has(pkPressure)) return SaturationHumRat(p, c.Get(pkDewPoint));
  if (c.Has(pkPressure) && c.Has(pkTemperature) && c.Has(pkVolume))
    return HumRatFromVolume(c.Get(pkVolume), c.Get(pkTemperature), p);
  // Relative humidity with a wet bulb or an enthalpy needs the temperature first; the result then
  // follows from T, P and R.
  if (c.Has(pkPressure) && c.Has(pkRelHum) && (c.Has(pkWetBulb) || c.Has(pkEnthalpy)) && !c.Has(pkTemperature)) {
    const Extended t = SlotWith(slTemperature, c);
    if (ErrorNumber > 0) return kFail;
    c.Put(c.Has(pkWetBulb) ? pkWetBulb : pkEnthalpy, pkTemperature, t);
  }
  if (!c.Has(pkPressure) || !c.Has(pkTemperature)) {
    if (ErrorNumber <= 0) RaiseError(kErrHumRatInputs);
    return kFail;
  }
  const Extended t = c.Get(pkTemperature);
  if (c.Has(pkEnthalpy)) {
    const Extended w = HumRatFromEnthalpy(c.Get(pkEnthalpy), t);
    return ErrorNumber > 0 ? kFail : w;
  }
  if (c.Has(pkRelHum)) {
    const Extended pv = VapourPressure(c, t, p);
    if (ErrorNumber > 0) return kFail;
    // With p = 100, R = 0.5 and a saturation pressure of 4, pv is 2 and w is about 0.622 * 2 / 98
    // = 0.0127.
    return kWaterToAirMolarRatio * pv / (p - pv);
  }
  if (c.Has(pkWetBulb)) return HumRatFromWetBulb(p, c.Get(pkWetBulb), t);
  RaiseError(kErrHumRatInputs);
  return kFail;
}

Extended TMoistAir::RelHum(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  if (ErrorNumber > 0) return kFail;
  // Runs before ReadCall, so a given relative humidity gets its own message. The count has not
  // been checked yet, so it bounds the loop.
  for (size_t i = 0; i < 3 && static_cast<int32_t>(i) < InputCount; ++i) {
    if (InputKinds[i] == pkRelHum) {
      RaiseError(kErrSteamInputIsResult);
      return kFail;
    }
  }
  TMoistCall c;
  if (!ReadCall(in, kT | kP | kH | kV | kB | kD | kW, kU, kErrRelHumInputs, c) || Quiet) return kFail;
  const bool hasP = c.Has(pkPressure);
  DewPointToHumRat(c);
  if (hasP && c.Has(pkTemperature) && c.Has(pkVolume)) {
    const Extended w = SlotWith(slHumRat, c);
    if (ErrorNumber > 0) return kFail;
    c.Put(pkVolume, pkHumRat, w);
  }
  if (hasP && c.Has(pkVolume) && (c.Has(pkHumRat) || c.Has(pkEnthalpy)) && !c.Has(pkTemperature) &&
      !SolveTemperatureForVolume(c, true))
    return kFail;
  // With the temperature known, the humidity ratio follows directly from the enthalpy. Otherwise
  // the temperature slot searches for T, and w is already present.
  if (c.Has(pkEnthalpy) && c.Has(pkTemperature) && hasP) {
    c.Put(pkEnthalpy, pkHumRat, HumRatFromEnthalpy(c.Get(pkEnthalpy), c.Get(pkTemperature)));
  } else if (hasP && (c.Has(pkEnthalpy) || c.Has(pkWetBulb)) && c.Has(pkHumRat) && !c.Has(pkTemperature)) {
    const Extended t = SlotWith(slTemperature, c);
    if (ErrorNumber > 0) return kFail;
    c.Put(c.Has(pkEnthalpy) ? pkEnthalpy : pkWetBulb, pkTemperature, t);
  }
  if (!c.Has(pkHumRat)) WetBulbToHumRat(c);
  if (ErrorNumber > 0) return kFail;
  if (!(c.Has(pkTemperature) && hasP && c.Has(pkHumRat))) {
    RaiseError(kErrRelHumInputs);
    return kFail;
  }
  const Extended p = c.Get(pkPressure), w = c.Get(pkHumRat);
  const Extended pv = w * p / (w + kWaterToAirMolarRatio);
  if (pv >= p) {
    RaiseError(kErrVapourPressureTooHigh);
    return kFail;
  }
  Extended ps = 0;
  VapourEnthalpy(c.Get(pkTemperature), ps);
  // The quotient may exceed 1 for a state beyond saturation. SolveTemperatureForVolume relies on
  // that to reject such a solution.
  return ErrorNumber > 0 ? kFail : pv / ps;
}

Extended TMoistAir::DewPoint(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  TMoistCall c;
  if (ErrorNumber > 0 || !ReadCall(in, kT | kP | kV | kB | kW | kR, kU, kErrDewPointInputs, c) || Quiet) return kFail;
  const bool hasP = c.Has(pkPressure);
  // The temperature replaces the volume, so the common path below serves this case too. The
  // saturation check is needed only when w is the moisture given.
  if (hasP && c.Has(pkVolume) && (c.Has(pkHumRat) || c.Has(pkRelHum)) &&
      !SolveTemperatureForVolume(c, !c.Has(pkRelHum)))
    return kFail;
  WetBulbToHumRat(c);
  if (!SaturationToTemperature(c)) return kFail;
  if (ErrorNumber > 0) return kFail;
  if (c.Has(pkTemperature) && hasP && (c.Has(pkHumRat) || c.Has(pkRelHum))) {
    const Extended t = c.Get(pkTemperature), p = c.Get(pkPressure);
    Extended pv = VapourPressure(c, t, p);
    if (ErrorNumber > 0) return kFail;
    // The saturation routine is given SI pressure and kelvin, so both are converted here and the
    // result is converted back on return.
    ConvertToSI(qkPressure, pv);
    const Extended tK = Kelvin(t);
    Extended td = MoistAirSaturationTemperature(tK - 5, pv);
    if (ErrorNumber > 0) return kFail;
    return UserTemperature(std::min(td, tK));
  }
  RaiseError(kErrDewPointInputs);
  return kFail;
}

Extended TMoistAir::WetBulb(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  TMoistCall c;
  if (ErrorNumber > 0 || !ReadCall(in, kT | kP | kH | kD | kW | kR, 0, kErrWetBulbInputs, c) || Quiet) return kFail;
  const bool hasP = c.Has(pkPressure);
  DewPointToHumRat(c);
  // The calculated w takes the temperature's place, leaving P, H and w. WetBulbSearch then uses
  // the given enthalpy directly and starts from 298 K.
  if (c.Has(pkTemperature) && hasP && c.Has(pkEnthalpy)) {
    const Extended w = SlotWith(slHumRat, c);
    if (ErrorNumber > 0) return kFail;
    c.Put(pkTemperature, pkHumRat, w);
  }
  if (!SaturationToTemperature(c)) return kFail;
  if (ErrorNumber > 0) return kFail;
  if ((c.Has(pkTemperature) || c.Has(pkEnthalpy)) && hasP && (c.Has(pkHumRat) || c.Has(pkRelHum)))
    return WetBulbSearch(c);
  RaiseError(kErrWetBulbInputs);
  return kFail;
}

Extended TMoistAir::Temperature(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  TMoistCall c;
  if (ErrorNumber > 0 || !ReadCall(in, kP | kH | kV | kB | kW | kR, 0, kErrMoistTemperatureInputs, c) || Quiet)
    return kFail;
  if (!c.Has(pkPressure)) {
    RaiseError(kErrMoistTemperatureInputs);
    return kFail;
  }
  const bool moisture = c.Has(pkRelHum) || c.Has(pkHumRat);
  // This pair has a direct solution, so it is tried before the searches. The dry bulb itself is
  // not a recognised kind here.
  if (c.Has(pkRelHum) && c.Has(pkHumRat))
    return TemperatureFromSaturation(c.Get(pkHumRat), c.Get(pkRelHum), c.Get(pkPressure));
  if (c.Has(pkWetBulb) && moisture) return SearchOnWetBulb(c);
  if (c.Has(pkVolume) && moisture) {
    if (!SolveTemperatureForVolume(c, true)) return kFail;
    return c.Get(pkTemperature);
  }
  if (c.Has(pkEnthalpy) && moisture) return SearchOnEnthalpy(c);
  RaiseError(kErrMoistTemperatureInputs);
  return kFail;
}

Extended TMoistAir::Enthalpy(const TPropertyInputs& in) {
  constexpr Extended kFail = 1;
  TMoistCall c;
  if (ErrorNumber > 0 || !ReadCall(in, kT | kP | kV | kB | kD | kW | kR, 0, kErrMoistEnthalpyInputs, c) || Quiet)
    return kFail;
  const bool hasP = c.Has(pkPressure);
  // The dew point is turned into w first, so P, V and D reach the volume branch below as P, V and
  // w.
  DewPointToHumRat(c);
  if (hasP && c.Has(pkVolume) && (c.Has(pkHumRat) || c.Has(pkRelHum))) {
    const Extended t = SlotWith(slTemperature, c);
    if (ErrorNumber > 0) return kFail;
    c.Put(pkVolume, pkTemperature, t);
  }
  WetBulbToHumRat(c);
  if (!SaturationToTemperature(c)) return kFail;
  if (ErrorNumber > 0) return kFail;
  if (!(c.Has(pkTemperature) && hasP && (c.Has(pkHumRat) || c.Has(pkRelHum)))) {
    RaiseError(kErrMoistEnthalpyInputs);
    return kFail;
  }
  const Extended t = c.Get(pkTemperature), p = c.Get(pkPressure);
  // Reads as 0 when w is absent, and is then calculated from the relative humidity.
  Extended w = c.Get(pkHumRat);
  if (!c.Has(pkHumRat)) {
    const Extended pv = VapourPressure(c, t, p);
    if (ErrorNumber > 0) return kFail;
    w = kWaterToAirMolarRatio * pv / (p - pv);
  }
  Extended ha = DryAirEnthalpy(t);
  Extended ps = 0;
  const Extended hg = VapourEnthalpy(t, ps);
  Extended k = 1;
  // The dry-air enthalpy is per kg and must be scaled to a kmol, and the mass ratio must become a
  // molar one: w = 0.01 becomes about 0.0161 kmol of water per kmol of dry air.
  if (MolarUnits(UnitSettings)) {
    ha *= GasMolarMass;
    k = kMolarMixFactor;
  }
  return ErrorNumber > 0 ? kFail : ha + k * w * hg;
}

Extended TMoistAir::IntEnergy(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  TMoistCall c;
  if (ErrorNumber > 0 || !ReadCall(in, kT | kP | kH | kW | kR, kU | kV, kErrMoistIntEnergyInputs, c) || Quiet)
    return kFail;
  if (!(c.Has(pkPressure) && (c.Has(pkRelHum) || c.Has(pkHumRat)) && (c.Has(pkTemperature) || c.Has(pkEnthalpy)))) {
    RaiseError(kErrMoistIntEnergyInputs);
    return kFail;
  }
  Extended h, t;
  if (c.Has(pkTemperature)) {
    t = c.Get(pkTemperature);
    h = SlotWith(slEnthalpy, c);
  } else {
    h = c.Get(pkEnthalpy);
    // A failed temperature search is caught by the check after both branches, before t is used in
    // the calculation.
    t = SlotWith(slTemperature, c);
    c.Put(pkEnthalpy, pkTemperature, t);
  }
  if (ErrorNumber > 0) return kFail;
  const Extended w = c.Has(pkHumRat) ? c.Get(pkHumRat) : SlotWith(slHumRat, c);
  if (ErrorNumber > 0) return kFail;
  const Extended p = c.Get(pkPressure);
  const Extended pv = w * p / (w + kWaterToAirMolarRatio);
  // Written as a negation so that a NaN is refused as well.
  if (!(p > pv)) {
    RaiseError(kErrVapourPressureTooHigh);
    return kFail;
  }
  Extended tAbs = Kelvin(t);
  // The English gas constant is per degree Rankine, so the kelvin value is scaled by 1.8.
  if (EnglishUnits(UnitSettings) && ConvertPropertyUnits) tAbs *= 1.8L;
  // This is p times the volume per unit of dry air, the difference between h and u. With p =
  // 101.325, pv = 1.603, 298.15 K and a gas constant of 0.28703, it is about 86.95.
  Extended pvTerm = p / (p - pv) * RGas * tAbs;
  if (!EnglishUnits(UnitSettings) && !KilojouleUnits(UnitSettings) && ConvertPropertyUnits) pvTerm *= 1000;
  return h - pvTerm;
}

Extended TMoistAir::Volume(const TPropertyInputs& in) {
  constexpr Extended kFail = 1;
  if (ErrorNumber > 0 || !AnalyseMoistAirInputs("Volume or density", in) || Quiet) return kFail;
  TMoistAirStateRec& st = MoistAirState;
  Extended p = st.P;
  Extended pv;
  if (st.hasW) {
    pv = st.W * p / (st.W + kWaterToAirMolarRatio);
  } else {
    Extended ps = 0;
    VapourEnthalpy(st.T, ps);
    pv = st.R * ps;
    st.W = kWaterToAirMolarRatio * pv / (p - pv);
  }
  if (pv >= p) {
    RaiseError(kErrVapourPressureTooHigh);
    return -99;
  }
  ConvertToSI(qkPressure, p);
  ConvertToSI(qkPressure, pv);
  // The ideal gas law for the dry air at its partial pressure, so the volume is per kmol of dry
  // air, or per kg after the division. At 298.15 K and 99.72 kPa it is about 0.858 per kg.
  Extended v = kUniversalR * Kelvin(st.T) / (p - pv);
  if (!MolarUnits(UnitSettings)) v /= GasMolarMass;
  ConvertFromSI(qkVolume, v);
  return ErrorNumber > 0 ? kFail : v;
}

Extended TMoistAir::Entropy(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  if (ErrorNumber > 0 || !AnalyseMoistAirInputs("Entropy", in) || Quiet) return kFail;
  // A copy, because another slot called from here may rewrite the shared state.
  const TMoistAirStateRec st = MoistAirState;
  Extended w = st.W;
  if (st.hasR) {
    // The analysis does not derive w from a relative humidity, so the slot is called with the
    // object's own inputs, whose kinds are still set.
    w = HumRat(in);
    if (ErrorNumber > 0) return kFail;
  }
  const Extended p = st.P;
  const Extended pv = w * p / (w + kWaterToAirMolarRatio);
  if (pv >= p) {
    RaiseError(kErrVapourPressureTooHigh);
    return kPropertyFailValue;
  }
  // Dry air has no vapour pressure at which to take an entropy, and the term is multiplied by w =
  // 0 anyway.
  Extended sg = pv > 0 ? VapourEntropy(pv, st.T) : 0;
  std::unique_ptr<TSubstance> air;
  NewSubstance(1, air);
  if (!air || ErrorNumber > 0) return kFail;
  // A substance may be created quiet, as Init does here, and would then not calculate.
  air->Quiet = 0;
  air->InputCount = 2;
  air->InputKinds = {pkTemperature, pkPressure, 0};
  Extended sa;
  {
    TUnitsFlag flag(1);
    // The air is evaluated at its partial pressure p - pv and not at the total, so the entropy of
    // mixing is included.
    sa = air->Entropy({st.T, p - pv, 0});
  }
  if (ErrorNumber > 0) return kFail;
  // The vapour's entropy is per kmol of water on a molar basis; the mixture's per kmol of dry air.
  if (MolarUnits(UnitSettings)) sg *= kMolarMixFactor;
  return sa + w * sg;
}

}  // namespace ombrel
