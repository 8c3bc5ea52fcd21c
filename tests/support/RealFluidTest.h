// A fixture for the real fluids: the property library as PropertyTest
// starts it and a Steam_IAPWS object.
#pragma once

#include <memory>

#include "properties/realfluid/fluids/SteamIAPWS.h"
#include "support/PropertyTest.h"

namespace ombrel::testing {

class RealFluidTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    object_ = Make("Steam_IAPWS");
    ASSERT_TRUE(object_);
    water_ = dynamic_cast<TSteamIAPWSFluid*>(object_.get());
    ASSERT_NE(water_, nullptr);
  }
  Extended Of(int32_t slot, const TGiven& given) { return Call(*object_, slot, given); }
  std::unique_ptr<TSubstance> object_;
  TSteamIAPWSFluid* water_ = nullptr;
};

}  // namespace ombrel::testing
