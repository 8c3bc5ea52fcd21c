// The Insert Variable dialog: a variable of Main and which of its name, value
// and units a field or a formatted-text reference shows.
#pragma once

#include <cstdint>

#include "platform/qt/DlgForm.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace ombrel {

class TInsertVarintoRTFDlg : public TDlgForm {
 public:
  explicit TInsertVarintoRTFDlg(QWidget* parent = nullptr);

  QListWidget* ListBox1 = nullptr;
  QCheckBox* HideArrayElmtsCB = nullptr;
  QCheckBox* NameBox = nullptr;
  QCheckBox* ValueBox = nullptr;
  QCheckBox* UnitsBox = nullptr;
  QPushButton* OKBtn = nullptr;

  // The results after OK.
  int32_t VariableNumber = 0;
  int32_t InsertionType = 0;

  void FillVarList();
  void FormActivate();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace ombrel
