// The generated model of the formatter benches: 1,000 equations (sums,
// fractions, powers, property calls and calls of a user Function), compiled
// into the main program.
#pragma once

#include <string>
#include <vector>

#include "CompileLines.h"
#include "compiler/CompileStatement.h"
#include "compiler/Names.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementStages.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/FunctionCatalog.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "properties/SubstanceFactory.h"

namespace ombrel {

// Five kinds of equation, 200 of each.
inline std::vector<std::string> FormatterModelLines() {
  std::vector<std::string> lines = {"FUNCTION G(a, b)", "  G := a*b/(a + b)", "END"};
  for (int i = 1; i <= 200; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back("X[" + n + "] = " + n + ".5");
    lines.push_back("s" + n + " = SUM(X[k]^2, k=1, 3) + (a" + n + " - b" + n + ")^2");
    lines.push_back("f" + n + " = (c" + n + " + 1)/(d" + n + "*e" + n + ") - 1/2");
    lines.push_back("h" + n + " = enthalpy(Steam, T=300 + a" + n + ", P=100)");
    lines.push_back("g" + n + " = G(c" + n + ", sin(e" + n + ")^2)");
  }
  return lines;
}

// The main program unit, or nullptr when the model did not compile. Compiled
// once for every bench of the program: a second compile into the same main
// program would define the Function twice.
inline TProgramUnitRec* CompileFormatterModel() {
  static TProgramUnitRec* const main = [] {
    InitCharacterTables('.');
    InstallPropertyLibrary();
    BuildPropertyCatalogs();
    BuildFunctionCatalog();
    InstallCompilerLinks();
    TProgramUnitRec* unit = CompileLinesIntoMain(FormatterModelLines());
    // One equation a line, as in a typed model.
    int32_t line = 3;
    if (unit)
      for (TEquationRec* e = unit->FirstEquation; e; e = e->Next) e->Line = ++line;
    return unit;
  }();
  return main;
}

}  // namespace ombrel
