// "Audio-Visual File properties" over the engine's TDiagAVIDlg.
#pragma once

#include "diagram/MovieButtons.h"
#include "platform/qt/DlgForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ombrel {

class TDiagAVIDlgForm : public TDlgForm {
 public:
  // The caller has run the model's FormCreate and FormActivate.
  TDiagAVIDlgForm(TDiagAVIDlg& dlg, QWidget* parent = nullptr);
  // Modal; mrOK, mrYes (Delete) or mrCancel.
  TModalResult Run();

  TDiagAVIDlg& Dlg;
  QLineEdit* AVIFileEdit = nullptr;
  QPushButton* BrowseExt = nullptr;
  QCheckBox* SoundCB = nullptr;
  QCheckBox* AutoRepeatCB = nullptr;
  QCheckBox* LockAspectCB = nullptr;
  QCheckBox* ButtonsCB = nullptr;
  QLineEdit* LeftE = nullptr;
  QLineEdit* TopE = nullptr;
  QLineEdit* WidthE = nullptr;
  QLineEdit* HeightE = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;

  void OKBtnClick();
  void DeleteBtnClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Store();
  void ShowModel();
  void BrowseExtClick();
  bool filling_ = false;
};

}  // namespace ombrel
