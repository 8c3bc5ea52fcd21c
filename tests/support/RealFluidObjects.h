// A fixture for the tests that go over many real fluids: objects made by
// name and kept for the test, and the pressure of a fluid's equation through
// its slots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/realfluid/RealFluid.h"
#include "support/PropertyTest.h"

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
  // The pressure of the equation through the object's slots, kPa.
  static Extended PressureOf(TRealFluid& f, Extended T, Extended rho) {
    const Extended delta = rho * f.v_c;
    return rho * f.GasConstant() * T * (1 + delta * f.DAlphaRDDelta(f.T_c / T, delta));
  }
  std::vector<std::unique_ptr<TSubstance>> objects_;
};

}  // namespace ombrel::testing
