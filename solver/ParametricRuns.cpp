#include "solver/ParametricRuns.h"

#include "core/ProgramUnits.h"
#include "tables/TableStore.h"

namespace ombrel {

bool TableReverseOrder = false;
bool UpdateGuessesFlag = false;
bool StopOnErrorFlag = true;
bool UseDiagramInputFlag = false;
bool ShowUnitWarningsFlag = false;

TTableWindow* ParametricWindow() { return TableWindow(tkParametric); }

int32_t TableRunCount() { return ParametricWindow() ? TableRows[tkParametric] : 0; }

int32_t TableColumnCount() {
  TTableWindow* window = ParametricWindow();
  return window ? static_cast<int32_t>(window->Columns().size()) : 0;
}

TColumnRec* TableColumn(int32_t column) {
  TTableWindow* window = ParametricWindow();
  return window ? FindColumn(window->Columns(), column) : nullptr;
}

int32_t TableColumnOfVariable(int32_t variable) {
  TTableWindow* window = ParametricWindow();
  if (!window || variable <= 0) return 0;
  for (const auto& c : window->Columns()) {
    if (c->Variable == variable) return c->Number;
  }
  return 0;
}

bool RunInputFlag(int32_t run, int32_t column) {
  const TColumnRec* c = TableColumn(column);
  return c && c->Flag(run) != 0 && c->Cell(run) != UnsetValue;
}

int32_t EnteredColumnsInRun(int32_t run) {
  TTableWindow* window = ParametricWindow();
  TProgramUnitRec* main = MainProgramUnit();
  if (!window || !main) return 0;
  int32_t count = 0;
  for (const auto& c : window->Columns()) {
    if (!RunInputFlag(run, c->Number)) continue;
    if (main->HasVariable(c->Variable) && main->Var(c->Variable).Status != 0) ++count;
  }
  return count;
}

}  // namespace ombrel
