// The "Solve Table" dialog over the engine's TSolveTableDlg.
#pragma once

#include "platform/qt/DlgForm.h"
#include "solver/analysis/SolveTableDialog.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace ombrel {

class TSolveTableForm : public TDlgForm {
 public:
  explicit TSolveTableForm(QWidget* parent = nullptr);
  ~TSolveTableForm() override;

  TSolveTableDlg Dlg;

  QSpinBox* SpinFirst = nullptr;
  QSpinBox* SpinLast = nullptr;
  QComboBox* TableIDBox = nullptr;
  QCheckBox* UpdateGuessBox = nullptr;
  QCheckBox* StoponErrorBox = nullptr;
  QCheckBox* UseDiagramW = nullptr;
  QCheckBox* ShowUnitWarningsCB = nullptr;
  QCheckBox* BackwardsCB = nullptr;
  QComboBox* FirstRunVar = nullptr;
  QComboBox* LastRunVar = nullptr;
  QComboBox* FirstVarList = nullptr;
  QComboBox* LastVarList = nullptr;

  // The engine's fields into the controls, and back.
  void ShowFields();
  void ReadFields();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool syncing_ = false;
};

// Runs the dialog modally over `parent`.
TModalResult RunSolveTableDialog(QWidget* parent);

}  // namespace ombrel
