// The "Plot Object Characteristics" dialog on screen: the facsimile of the
// rectangle or ellipse, its line, fill, lock, place and size.
#pragma once

#include "plots/forms/PlotLineForm.h"

namespace ombrel {

class TPlotBoxForm : public TDlgForm {
 public:
  TPlotBoxForm(TPlotBoxDlg& dialog, QWidget* parent);
  TPlotBoxDlg& Dlg;

  QGroupBox *TypeGroup, *LineGroup, *FillGroup, *BoundsG, *SizeGroup;
  TCanvasBox* Image2;
  QSlider* CurveBar;
  TColorPanel *LineColorBox, *FillColorBox;
  TOwnerDrawCombo *LineBox, *FillStyleBox;
  QCheckBox *TransparentCB, *LockedB, *FillWindowCB;
  QLineEdit *LeftE, *TopE, *WidthE, *HeightE;
  TAnimationGroup* AnimationGroup;
  QPushButton *OKBtn, *Delete, *CancelBtn;

  void Load();
  void Store();

 protected:
  void reject() override;

 private:
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
};

}  // namespace ombrel
