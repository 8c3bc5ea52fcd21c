// The "Alignment" dialog on screen: a group of five choices across and one down.
#pragma once

#include "plots/AlignDialog.h"
#include "platform/qt/DlgForm.h"

class QRadioButton;

namespace ombrel {

class TAllignForm : public TDlgForm {
 public:
  TAllignForm(TAllignDlg& dialog, QWidget* parent);
  TAllignDlg& Dlg;
  QRadioButton* Horz[5];  // NC_H, left sides, right sides, centers, SpaceHEqual
  QRadioButton* Vert[5];  // NC_V, tops, bottoms, centers, SpaceVEqual

  void Load();

 protected:
  void reject() override;
};

}  // namespace ombrel
