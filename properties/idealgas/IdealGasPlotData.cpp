// The lines of the ideal gases' property plots: isobars, isochores, isotherms
// and isentropes over the gas's plot temperature range, in the user's units.
// Members of TIdealGasSubstance (properties/idealgas/IdealGasSubstance.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/idealgas/IdealGasSubstance.h"

namespace ombrel {

namespace {

constexpr int32_t kLinePoints = 48;

// The pressure range [user units] of isotherms and isentropes.
void PressureRange(Extended& low, Extended& high) {
  const TUnitSettingsRec& u = UnitSettings;
  if (EnglishUnits(u)) {
    if (PressureChoice(u) == 1) {
      low = 0.1L, high = 10;
    } else {
      low = 1, high = 100;
    }
    return;
  }
  switch (PressureChoice(u)) {
    case 1: low = 0.1L, high = 10; break;
    case 2: low = 10, high = 1000000; break;
    case 3: low = 0.01L, high = 1; break;
    default: low = 10, high = 1000; break;
  }
}

Extended UserValue(int32_t kind, Extended siValue) {
  ConvertFromSI(kind, siValue);
  return siValue;
}

Extended NearestTenth(Extended x) { return std::nearbyint(x * 10) / 10; }
Extended NearestHundredth(Extended x) { return std::nearbyint(x * 100) / 100; }

// Point i (0..47) of a range, linearly or evenly in the logarithm.
Extended Along(int32_t i, Extended from, Extended to, bool logarithmic) {
  const Extended f = static_cast<Extended>(i) / (kLinePoints - 1);
  return logarithmic ? from * std::pow(to / from, f) : from + f * (to - from);
}

}  // namespace

void TIdealGasSubstance::PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count,
                                      std::vector<Extended>& x, std::vector<Extended>& y) {
  Quiet = 0;
  TUnitsFlag flag(1);
  // A state of two given properties in user units, through the object's slots.
  auto state = [&](Extended (TIdealGasSubstance::*slot)(const TPropertyInputs&), int32_t kindA, Extended a,
                   int32_t kindB, Extended b) {
    InputCount = 2;
    InputKinds = {kindA, kindB, 0};
    return (this->*slot)(TPropertyInputs{a, b, 0});
  };
  auto enthalpyAt = [&](Extended t) {
    InputCount = 1;
    InputKinds = {pkTemperature, 0, 0};
    return Enthalpy(TPropertyInputs{t, 0, 0});
  };
  auto userT = [&](Extended kelvin) { return UserValue(qkTemperature, kelvin); };
  auto userP = [&](Extended kPa) { return UserValue(qkPressure, kPa); };
  auto userV = [&](Extended m3kg) { return UserValue(qkVolume, m3kg); };
  auto startLine = [&] {
    count = kLinePoints;
    x.assign(kLinePoints, 0);
    y.assign(kLinePoints, 0);
  };
  auto clearError = [] {
    ErrorNumber = 0;
    ErrorHelpContext = 0;
  };
  auto value = [&]() -> Extended {
    return index >= 1 && index <= static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(index - 1)] : 0;
  };
  const Extended tMin = userT(PlotTMin), tMax = userT(PlotTMax);
  Extended pLow = 0, pHigh = 0;
  PressureRange(pLow, pHigh);

  switch (code) {
    case 1:
      index = 4;
      values[0] = GasMolarMass;
      values[1] = values[2] = values[3] = 0;
      break;
    case 10:
    case 20:
    case 60: {
      index = 4;
      const Extended pressures[] = {100, 200, 500, 1000};
      for (size_t i = 0; i < 4; ++i) values[i] = userP(pressures[i]);
      x.clear();
      y.clear();
      break;
    }
    case 11: case 12: case 21: case 22: case 31: case 32: case 41: case 42: case 61: case 62:
      count = 0;
      x.clear();
      y.clear();
      break;
    case 13:
    case 23:
    case 63: {
      const Extended p = value();
      startLine();
      for (int32_t i = 0; i < kLinePoints; ++i) {
        const Extended t = Along(i, tMin, tMax, false);
        const size_t k = static_cast<size_t>(i);
        if (code == 23) {
          x[k] = state(&TIdealGasSubstance::Volume, pkTemperature, t, pkPressure, p);
        } else {
          x[k] = state(&TIdealGasSubstance::Entropy, pkTemperature, t, pkPressure, p);
        }
        y[k] = code == 63 ? enthalpyAt(t) : t;
      }
      break;
    }
    case 15: {
      index = 6;
      const Extended v1 = state(&TIdealGasSubstance::Volume, pkTemperature, tMin, pkPressure, userP(1000));
      const Extended v6 = state(&TIdealGasSubstance::Volume, pkTemperature, tMax, pkPressure, userP(5));
      values[0] = v1;
      values[5] = v6;
      for (size_t i = 1; i < 5; ++i) values[i] = v1 * std::pow(v6 / v1, static_cast<Extended>(i) / 5);
      break;
    }
    case 16:
    case 26: {
      const Extended given = value();
      startLine();
      for (int32_t i = 0; i < kLinePoints; ++i) {
        clearError();
        const Extended t = Along(i, tMax, tMin, false);
        const size_t k = static_cast<size_t>(i);
        x[k] = code == 16 ? state(&TIdealGasSubstance::Entropy, pkVolume, given, pkTemperature, t)
                          : state(&TIdealGasSubstance::Volume, pkEntropy, given, pkTemperature, t);
        y[k] = t;
      }
      break;
    }
    case 25: {
      index = 6;
      const Extended sa = state(&TIdealGasSubstance::Entropy, pkTemperature, tMin, pkVolume, userV(1000));
      const Extended sb = state(&TIdealGasSubstance::Entropy, pkTemperature, tMax, pkVolume, userV(0.001L));
      values[0] = NearestTenth(sa + (sb - sa) / 12);
      Extended step = NearestTenth((sb - sa) / 6);
      if (step == 0) step = NearestHundredth((sb - sa) / 6);
      for (size_t i = 1; i < 6; ++i) values[i] = values[i - 1] + step;
      break;
    }
    case 30:
    case 40: {
      index = 6;
      for (size_t i = 0; i < 6; ++i) values[i] = userT(PlotTMin + 0.2L * static_cast<Extended>(i) * (PlotTMax - PlotTMin));
      x.clear();
      y.clear();
      break;
    }
    case 33:
    case 43: {
      const Extended t = value();
      startLine();
      for (int32_t i = 0; i < kLinePoints; ++i) {
        clearError();
        const Extended p = Along(i, pLow, pHigh, code == 33);
        const size_t k = static_cast<size_t>(i);
        x[k] = code == 33 ? state(&TIdealGasSubstance::Volume, pkTemperature, t, pkPressure, p) : enthalpyAt(t);
        y[k] = p;
      }
      break;
    }
    case 35:
    case 45: {
      index = 6;
      const Extended sa = state(&TIdealGasSubstance::Entropy, pkTemperature, tMin, pkPressure, userP(500));
      Extended sb = state(&TIdealGasSubstance::Entropy, pkTemperature, tMax, pkPressure, userP(1000));
      if (sb < sa) sb = state(&TIdealGasSubstance::Entropy, pkTemperature, tMax, pkPressure, userP(50));
      values[0] = NearestTenth(sa + 1.5L * (sb - sa) / 6);
      Extended step = NearestTenth((sb - sa) / 6);
      if (step == 0) step = sb - sa;
      for (size_t i = 1; i < 6; ++i) values[i] = values[i - 1] + step;
      break;
    }
    case 36:
    case 46: {
      const Extended s = value();
      x.assign(kLinePoints, 0);
      y.assign(kLinePoints, 0);
      count = 0;
      for (int32_t i = 0; i < kLinePoints; ++i) {
        clearError();
        const Extended p = Along(i, pLow, pHigh, code == 46);
        Extended t = state(&TIdealGasSubstance::Temperature, pkEntropy, s, pkPressure, p);
        const Extended px = code == 36 ? state(&TIdealGasSubstance::Volume, pkEntropy, s, pkPressure, p)
                                       : state(&TIdealGasSubstance::Enthalpy, pkEntropy, s, pkPressure, p);
        if (ErrorNumber > 0) continue;
        ConvertToSI(qkTemperature, t);
        if (t < PlotTMin || t > PlotTMax) continue;
        x[static_cast<size_t>(count)] = px;
        y[static_cast<size_t>(count)] = p;
        ++count;
      }
      x.resize(static_cast<size_t>(count));
      y.resize(static_cast<size_t>(count));
      break;
    }
    default:
      break;
  }
  // A point that failed inside a line leaves no error behind.
  switch (code) {
    case 16: case 26: case 33: case 43: case 36: case 46: clearError(); break;
    default: break;
  }
}

}  // namespace ombrel
