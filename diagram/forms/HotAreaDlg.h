// "Modify Hot Area Information" on screen.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "diagram/HotAreaDialog.h"

namespace ombrel {

class THotAreaForm_Dlg : public QDialog {
 public:
  THotAreaForm_Dlg(TModifyHotAreaDlg& dialog, QWidget* parent);
  // A reference, not a copy: the dialog object must outlive the form. The widget pointers below
  // carry no ownership of their own in this class, which declares no destructor.
  TModifyHotAreaDlg& Dlg;
  QLineEdit* NameBox;
  QCheckBox* EnabledRB;
  QComboBox* AccessedFromBox;
  QLineEdit *LeftBox, *TopBox, *WidthBox, *HeightBox;
  QPushButton *OKBtn, *CancelBtn, *Delete;
};

void LinkHotAreaDialog(QWidget* owner);

}  // namespace ombrel
