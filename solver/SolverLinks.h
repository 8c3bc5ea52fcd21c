// What the solver needs of subsystems that are not below it: the Integral
// terms, the Integral table and the Debug window (warnings go through the
// evaluator's links). Each owner installs its part; with nothing installed the
// solver runs as it does unattended (no table is written, no window opens).
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

struct TIntegralTerm;
struct TProgramUnitRec;

struct TIntegralLink {
  // Gives every integration variable of the current unit a slot and numbers
  // its terms; returns the number of ordinary terms.
  int32_t (*numberIntegrationVariables)(int32_t& slotCount) = nullptr;
  // Advances one term by one step of its integration variable.
  void (*stepIntegral)(TIntegralTerm& term) = nullptr;
  // The integration preferences choose the step automatically.
  bool (*automaticStepSetting)() = nullptr;
};

// The Integral table window, while one exists.
class TIntegralTableLink {
 public:
  virtual ~TIntegralTableLink() = default;
  // The integration slot of the main program that the table belongs to.
  virtual int32_t Slot() const = 0;
  virtual int32_t GridRowCount() const = 0;
  virtual void SetGridRowCount(int32_t rows) = 0;
  // Stores a value in a cell (rows and columns from 1).
  virtual void SetCell(int32_t row, int32_t column, Extended value) = 0;
  // The value last written into a column.
  virtual Extended LastWritten(int32_t column) const = 0;
  virtual void SetLastWritten(int32_t column, Extended value) = 0;
};

struct TSolverLinks {
  TIntegralLink integrals;
  TIntegralTableLink* integralTable = nullptr;
  // Opens the Debug window on `unit` in front; `fromResidualCheck` tells the
  // window who opened it.
  void (*showDebugWindow)(TProgramUnitRec* unit, bool fromResidualCheck) = nullptr;
};
extern TSolverLinks SolverLinks;

// The Warnings window's services, doing nothing while none is installed.
int32_t WarningLineCount();
void ClearWarningsAfter(int32_t lines);
void AddWarning(const std::string& text, bool force);

}  // namespace ombrel
