// The .tex text of a 1,000-equation model with its solution (pdflatex aside):
// the equations section read from the Equations text, the solution as
// longtables of its 1,000 variables.
#include <benchmark/benchmark.h>

#include <string>

#include "core/CharTables.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "report/LatexWriter.h"

namespace ombrel {
namespace {

// For i = 0 the line reads T_0 = T_1 + q_dot_0/(m_dot*c_p) + sin(theta_0)^2 "node 0", so each
// equation is tied to the next by its temperature. The last one names T_1000, which
// SolvedVariables does not add.
std::string EquationsText() {
  std::string text = "\"Energy balances of a chain of 1000 nodes\"\r\n";
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    text += "T_" + n + " = T_" + std::to_string(i + 1) + " + q_dot_" + n + "/(m_dot*c_p) + sin(theta_" + n +
            ")^2 \"node " + n + "\"\r\n";
  }
  return text;
}

void SolvedVariables() {
  if (ProgramUnits.empty()) NewProgramUnit();
  TProgramUnitRec& main = *MainProgramUnit();
  CurrentProgramUnit = &main;
  // The benchmark library may call the function several times to settle its iteration count, so a
  // unit already filled is left alone instead of getting a second thousand variables.
  if (main.VariableCount() >= 1000) return;
  for (int i = 0; i < 1000; ++i) {
    TVariableRec v;
    v.Name = "T_" + std::to_string(i);
    v.Value = 300.0L + i * 0.25L;
    v.DisplayFormat = {fkAutomatic, 4};
    v.Units = i % 2 ? "K" : "kJ/kg-K";
    main.Variables.push_back(v);
    // Both the slot and the variable number count from 1: T_0 is variable 1 in slot 1, and slot 0
    // is not written here.
    main.OrderedVariables[static_cast<size_t>(i + 1)] = static_cast<int16_t>(i + 1);
  }
  main.OrderedCount = 1000;
}

void LatexOfThousandEquations(benchmark::State& state) {
  InitCharacterTables('.');
  SolvedVariables();
  const std::string text = EquationsText();
  TMakeLatexState d;
  d.IncludeDiagram = d.IncludeArrays = d.IncludeIntegralTables = d.IncludeReport = false;
  d.SolutionTabsChosen = 1;
  d.LineNumbers = d.OneEquationPerLine = true;
  size_t bytes = 0;
  for (auto _ : state) {
    // A new writer state each time makes bytes the size of one document, not a running total.
    LatexWriterState s(&d);
    WriteLatexPreamble(s);
    s.Text = text;
    WriteEquationsSection(s);
    WriteSolutionSection(s);
    s.WriteLine("\\end{document}");
    bytes = s.Output.size();
    benchmark::DoNotOptimize(s.Output.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(LatexOfThousandEquations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel
