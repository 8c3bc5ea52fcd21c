// "Format Selected Variables": the dialog over the format engine. Its panels
// open pop-up menus of formats, digits, highlights and complex styles; the
// colour boxes show the two colour tables.
#pragma once

#include <QDialog>

#include "results/FormatSoln.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace ombrel {

class TSolutionWindow;

class TFormatSolnDlg : public QDialog {
 public:
  explicit TFormatSolnDlg(QWidget* parent = nullptr);

  TFormatSolnState State;
  TSolutionWindow* Solution = nullptr;

  QGroupBox* GroupBox1 = nullptr;
  QLabel* FormatL = nullptr;
  QToolButton* Stylebox = nullptr;
  QToolButton* DigitBox = nullptr;
  QToolButton* ComplexStyleBox = nullptr;
  QLabel* HiliteLabel = nullptr;
  QToolButton* HiliteBox = nullptr;
  QLabel* FGLabel = nullptr;
  QLabel* BGLabel = nullptr;
  QComboBox* FColorBox = nullptr;
  QComboBox* BColorBox = nullptr;
  QLineEdit* Unitstr = nullptr;
  QCheckBox* KeyVariableCB = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  // Fills the controls from State (the activation).
  void FormActivate();
  // Shows the edit fields in the panels and enables what applies.
  void UpdatePanels();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool activated_ = false;
};

}  // namespace ombrel
