// The units of the variables of a routine's equation, over TFuncProcUnits.
#pragma once

#include "platform/qt/DlgForm.h"
#include "units/RoutineUnitsDialog.h"

class QTableWidget;

namespace ombrel {

class TFuncProcUnitsForm : public TDlgForm {
 public:
  TFuncProcUnitsForm(TFuncProcUnits& dlg, QWidget* parent = nullptr);
  QTableWidget* Grid = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ChooseUnit();
  TFuncProcUnits& dlg_;
};

void LinkFuncProcUnitsDialog(QWidget* parent);

}  // namespace ombrel
