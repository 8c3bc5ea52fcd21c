// "Find Minimum or Maximum" over the engine's TMinMaxDlg, plain or for a table.
#pragma once

#include "platform/qt/DlgForm.h"
#include "solver/MinMaxDialog.h"

// Forward declarations are enough because the class holds only pointers to these widgets; code
// that touches their members must include the Qt headers itself.
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace ombrel {

class TMinMaxForm : public TDlgForm {
 public:
  // The mode has no default, so each caller has to choose between the plain and the table variant.
  explicit TMinMaxForm(bool tableMode, QWidget* parent = nullptr);
  ~TMinMaxForm() override;

  // Held by value, so the engine's state lives exactly as long as the form.
  TMinMaxDlg Dlg;

  // The control pointers start null, so a control that has not been created can be told from one
  // that has.
  QListWidget* ListBox1 = nullptr;
  QListWidget* ListBox2 = nullptr;
  QLabel* SelectLabel = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* ShowArrays1CB = nullptr;
  QCheckBox* ShowArrays2CB = nullptr;
  QRadioButton* MinimizeRB = nullptr;
  QRadioButton* MaximizeRB = nullptr;
  QRadioButton* Algorithm1 = nullptr;
  QRadioButton* Algorithm2 = nullptr;
  QRadioButton* Algorithm3 = nullptr;
  QLabel* MaxItLabel = nullptr;
  QLabel* RelConvLabel = nullptr;
  QLineEdit* MaxItV = nullptr;
  QLineEdit* TolV = nullptr;
  QSlider* IndividualsTB = nullptr;
  QSlider* GenerationsTB = nullptr;
  QCheckBox* StoponErrorCB = nullptr;
  QCheckBox* LogFileCB = nullptr;
  QLineEdit* LogFileNameEdit = nullptr;
  QPushButton* BoundsB = nullptr;
  QGroupBox* TableGroup = nullptr;
  QSpinBox* SpinFirst = nullptr;
  QSpinBox* SpinLast = nullptr;
  QCheckBox* UpdateCB = nullptr;

  void ShowFields();
  void ReadFields();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowLists();
  // Starts false, so nothing counts as being synchronised when the form is new.
  bool syncing_ = false;
};

TModalResult RunMinMaxDialog(QWidget* parent, bool tableMode);

}  // namespace ombrel
