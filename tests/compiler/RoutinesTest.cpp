// User Functions and Procedures read from the Equations text: their headers,
// the statements of their bodies, the calls of them and their evaluation.
// Expected values are hand calculations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "compiler/RoutineHeaders.h"
#include "compiler/RoutineStatements.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "evaluator/Evaluator.h"
#include "evaluator/UserRoutines.h"

namespace ombrel {
namespace {

using testing::ReaderTest;

class RoutinesTest : public ReaderTest {
 protected:
  void TearDown() override {
    RoutineNesting = 0;
    ReaderTest::TearDown();
  }

  // Reads the model; the first error, or 0.
  int32_t ReadModel(const std::vector<std::string>& lines) {
    SetText(lines);
    Read();
    return ErrorNumber;
  }
  static TFuncProcRec& Routine(const std::string& name) {
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      if (FuncProcAt(k) && FuncProcAt(k)->UpperName == name) return *FuncProcAt(k);
    }
    static TFuncProcRec none;
    ADD_FAILURE() << "no routine " << name;
    return none;
  }
  // The statements of a routine body, one text each, with their labels.
  static std::vector<std::string> Body(const std::string& name) {
    std::vector<std::string> out;
    for (const TEquationRec* s = Routine(name).FirstStatement; s; s = s->Next)
      out.push_back((s->Label ? std::to_string(s->Label) + ":" : std::string()) + s->Text);
    return out;
  }
  static void Set(const std::string& name, Extended value) {
    TProgramUnitRec* main = MainProgramUnit();
    main->Var(FindVariable(name)).Value = value;
  }
  static Extended Get(const std::string& name) {
    return MainProgramUnit()->Var(FindVariable(name)).Value;
  }
  // The residual of main equation `index` (from 0).
  static Extended Residual(int32_t index) {
    TEquationRec* eq = MainProgramUnit()->FirstEquation;
    for (int32_t i = 0; eq && i < index; ++i) eq = eq->Next;
    if (!eq) return -12345;
    CurrentProgramUnit = MainProgramUnit();
    return EvaluateCode(eq, 0);
  }
};

TEST_F(RoutinesTest, Smoke) {
  ASSERT_EQ(ReadModel({"FUNCTION F(a, b)", "  IF a >= b THEN", "    F := a - b", "  ELSE", "    F := b - a", "  ENDIF", "END",
                       "y = F(x, 3)"}),
            0) << GetMessageText(ErrorNumber);
  for (auto& s : Body("F")) std::printf("[%s]\n", s.c_str());
  Set("x", 10);
  Set("y", 0);
  EXPECT_EQ(Residual(0), -7) << ErrorNumber;
  Set("x", 1);
  EXPECT_EQ(Residual(0), -2) << ErrorNumber;
}

}  // namespace
}  // namespace ombrel
