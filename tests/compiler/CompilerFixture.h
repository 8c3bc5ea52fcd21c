// A model with a fresh Main unit, the compiler's services installed and every
// compile flag at its start value; statements are compiled as the reader does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/CompileStatement.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/Operands.h"
#include "compiler/StatementText.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/Translator.h"
#include "core/CharTables.h"
#include "core/BuiltInConstants.h"
#include "core/FunctionCatalog.h"
#include "core/ModelFixture.h"
#include "core/PostfixCode.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "support/CompilerState.h"

namespace ombrel::testing {

class CompilerTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetCompilerState();
    InstallCompilerLinks();
    BuildFunctionCatalog();
  }
  void TearDown() override {
    ResetCompilerState();
    ModelTest::TearDown();
  }

  // Forgets every variable and equation of Main, so that table cases do not
  // meet each other's settled variables.
  void ForgetModel() {
    DisposeEquationChain(main_->FirstEquation);
    main_->LastEquation = nullptr;
    CurrentEquation = nullptr;
    ClearVariables(*main_);
    main_->EquationCount = 0;
    ClearError();
  }

  // Compiles one statement of the main program as the reader hands it over.
  static int32_t Compile(const std::string& statement, int32_t line = 1) {
    std::string text = statement;
    CompileStatement(text, 0, static_cast<int32_t>(statement.size()) - 1, line);
    return ErrorNumber;
  }

  // The code of the statement compiled last, operands by name: variables by
  // their names, constants as "(value)", string constants in quotes, locals as
  // "L" and their number, built-in constants as "#" and their index; every
  // other word as its number.
  static std::string Rendered() {
    const TEquationRec* eq = CurrentEquation;
    if (!eq) return "<none>";
    std::string out;
    size_t constant = 0, string = 0;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    const std::vector<int32_t>& code = eq->Code;
    for (size_t i = 0; i < code.size(); ++i) {
      const int32_t w = code[i];
      const bool operand = TakesOperandWord(w) && i + 1 < code.size();
      const int32_t next = operand ? code[i + 1] : 0;
      if (operand) ++i;
      if ((w == tgVariable || w == tgImaginaryPart) && CurrentProgramUnit->HasVariable(next)) {
        add((w == tgImaginaryPart ? "~" : "") + CurrentProgramUnit->Var(next).Name);
      } else if (w == tgConstant && constant < eq->Constants.size()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%.10Lg)", eq->Constants[constant++]);
        add(buf);
      } else if (w == tgStringConstant && string < eq->Side().StringConstants.size()) {
        add("'" + GetStringValue(eq->Side().StringConstants[string++]) + "'");
      } else if (w == tgLocal) {
        add("L" + std::to_string(next));
      } else if (w == tgBuiltinConstant) {
        add("#" + std::to_string(next));
      } else {
        add(std::to_string(w));
        if (operand) add(std::to_string(next));
      }
    }
    return out;
  }

  // Compiles `statement` into a model of its own and checks its code.
  void ExpectCode(const std::string& statement, const std::string& code) {
    ForgetModel();
    EXPECT_EQ(Compile(statement), 0) << statement;
    EXPECT_EQ(Rendered(), code) << statement;
  }

  static int32_t VariableNumber(const std::string& name) { return FindVariable(name); }
  static TVariableRec& Variable(const std::string& name) { return CurrentProgramUnit->Var(FindVariable(name)); }
};

}  // namespace ombrel::testing
