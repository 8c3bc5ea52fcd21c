// The property fixture with a built-in Martin-Hou set loaded as the current fluid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "support/PropertyTest.h"

namespace ombrel::testing {

class MartinHouTest : public PropertyTest {
 protected:
  // Makes set `fluidNo` the current fluid, as every entry point of the family does.
  static void Use(int32_t fluidNo) {
    std::shared_ptr<TMartinHouCoefRec> record;
    LoadMartinHouCoefficients(fluidNo, record);
    ASSERT_TRUE(record);
    UseMartinHouCoefficients(*record, fluidNo);
  }
};

}  // namespace ombrel::testing
