// A model read from the in-memory Equations editor, with the test's own
// shared libraries at hand (built into the build's tests/externals) and the
// lists of external routines empty before and after each test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/ExternalRoutineLoading.h"
#include "compiler/ReaderFixture.h"
#include "compiler/UserLibraryFolders.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"
#include "evaluator/externals/ExternalCalls.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "platform/PlatformServices.h"
#include "evaluator/externals/JanafProcedure.h"
#include "evaluator/externals/OutsideFluidLibrary.h"
#include "support/TestFolders.h"

namespace ombrel::testing {

inline std::string ExternalLibrary(const std::string& name) { return testing::BuildFile("tests/externals/" + name); }

class ExternalsTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    folder_ = std::filesystem::current_path();
    ResetLibraryLoading();
    ExternalCallLinks.janaf = JanafProcedure;
    ExternalCallLinks.outsideFluid = CallOutsideFluidLibrary;
    IncludeLinks.loadExternalRoutines = IncludeExternalRoutines;
  }
  void TearDown() override {
    ResetLibraryLoading();
    ExternalCallLinks = {};
    IncludeLinks.loadExternalRoutines = nullptr;
    std::filesystem::current_path(folder_);
    ReaderTest::TearDown();
  }

  // Reads the model; the first error, or 0.
  int32_t ReadModel(const std::vector<std::string>& lines) {
    SetText(lines);
    Read();
    return ErrorNumber;
  }
  static void Set(const std::string& name, Extended value) {
    MainProgramUnit()->Var(FindVariable(name)).Value = value;
  }
  // The residual of main equation `index` (from 0).
  static Extended Residual(int32_t index) {
    TEquationRec* eq = MainProgramUnit()->FirstEquation;
    for (int32_t i = 0; eq && i < index; ++i) eq = eq->Next;
    if (!eq) return -12345;
    CurrentProgramUnit = MainProgramUnit();
    return EvaluateCode(eq, 0);
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : shown()) texts.push_back(box.text);
    return texts;
  }

  std::filesystem::path folder_;
};

}  // namespace ombrel::testing
