// A fixture for real-fluid tests that keep objects of several fluids: each
// made by name and kept for the test, the equation's pressure through an
// object's slots, and its ancillary vapour pressure against the phase
// equilibrium of its own equation.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "properties/realfluid/RealFluid.h"
#include "support/PropertyTest.h"
#include "support/RealFluidEquilibrium.h"

namespace ombrel::testing {

class RealFluidObjectsTest : public PropertyTest {
 protected:
  template <class F = TRealFluid>
  F* Fluid(const std::string& name) {
    objects_.push_back(Make(name));
    F* f = dynamic_cast<F*>(objects_.back().get());
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // The object the last Fluid made, for the slot calls.
  TSubstance& Last() { return *objects_.back(); }
  // kPa at T (K) and rho (kg/m^3).
  static Extended PressureOf(TRealFluid& f, Extended T, Extended rho) {
    const Extended delta = rho * f.v_c;
    return rho * f.GasConstant() * T * (1 + delta * f.DAlphaRDDelta(f.T_c / T, delta));
  }

  // The largest |AncillaryPsat / P_equilibrium - 1| from `to` down to `from`
  // (K) in 40 steps, ending where the equilibrium no longer converges (near
  // a triple point the vapour pressure falls to 1e-7 kPa); `lowest` is the
  // lowest temperature reached.
  struct TGap {
    Extended worst = 0, at = 0, lowest = 0;
    bool converged = true;
  };
  static TGap AncillaryGap(TRealFluid& f, Extended from, Extended to) {
    TGap g;
    for (int i = 40; i >= 0; --i) {
      const Extended T = from + (to - from) * i / 40;
      const TPhaseEquilibrium eq = SolvePhaseEquilibrium(f, T);
      if (!eq.converged) {
        g.converged = false;
        break;
      }
      g.lowest = T;
      const Extended gap = std::fabs(f.AncillaryPsat(T, 0) / eq.P - 1);
      if (gap > g.worst) g.worst = gap, g.at = T;
    }
    return g;
  }
  // Each fluid within `bound` from 0.65 T_c to 0.98 T_c; the largest gaps
  // from T_min up go to the record.
  void ExpectAncillaryGaps(std::initializer_list<const char*> names, Extended bound) {
    std::string record;
    for (const char* name : names) {
      TRealFluid* f = Fluid(name);
      ASSERT_NE(f, nullptr);
      const TGap upper = AncillaryGap(*f, 0.65L * f->T_c, 0.98L * f->T_c);
      EXPECT_TRUE(upper.converged) << name;
      EXPECT_LT(upper.worst, bound) << name << " at " << upper.at;
      const TGap all = AncillaryGap(*f, f->T_min, 0.98L * f->T_c);
      record += std::string(name) + " " + std::to_string(static_cast<double>(all.worst)) + " at " +
                std::to_string(static_cast<double>(all.at)) + " K (from " +
                std::to_string(static_cast<double>(all.lowest)) + " K); ";
    }
    RecordProperty("gaps", record);
    std::printf("%s\n", record.c_str());
  }

  std::vector<std::unique_ptr<TSubstance>> objects_;
};

}  // namespace ombrel::testing
