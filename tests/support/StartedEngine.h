// A fixture for tests that start the whole engine as the program does, in the C
// locale, with no start-up or reset hook left from another test; the engine is
// stopped again afterwards.
#pragma once

#include <cstdlib>

#include "shell/EngineStart.h"
#include "core/ModelReset.h"
#include "core/ProgramInit.h"
#include "support/EngineTest.h"

namespace ombrel::testing {

class StartedEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("LC_ALL", "C", 1);
    ClearStartupHooks();
    ClearResetHooks();
  }
  void TearDown() override {
    StopEngine();
    ClearStartupHooks();
    ClearResetHooks();
    unsetenv("LC_ALL");
    EngineTest::TearDown();
  }
};

}  // namespace ombrel::testing
