// The forms of the diagram buttons' set-up dialogs; each shows its dialog
// model (diagram/DiagramButtonDialogs.h) and hands its controls back to it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <array>

#include "diagram/DiagramButtonDialogs.h"

namespace ombrel {

// The "Location" and "Size" groups with their four 4-digit boxes.
struct TBoundsControls {
  QGroupBox* Location = nullptr;
  QGroupBox* Size = nullptr;
  QLineEdit *LeftE = nullptr, *TopE = nullptr, *WidthE = nullptr, *HeightE = nullptr;
  void Make(QWidget* parent, int x, int y);
  void Show(const TBoundsBoxes& boxes);
  void Take(TBoundsBoxes& boxes) const;
  // Focuses the box the model refused.
  void Focus(const std::string& name);
};

class TCalcButtonForm : public QDialog {
 public:
  TCalcButtonForm(TCalcButtonDlg& dialog, QWidget* parent);
  TCalcButtonDlg& Dlg;
  QLineEdit* Edit1;
  std::array<QRadioButton*, 4> Radios{};
  QComboBox* TableIDBox;
  QCheckBox *ShowBitmapB, *SkipConfirmsCB;
  TBoundsControls Bounds;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn;

 private:
  void ShowTableBox();
};

class TPlotButtonForm : public QDialog {
 public:
  TPlotButtonForm(TDiagPlotButtonDlg& dialog, QWidget* parent);
  TDiagPlotButtonDlg& Dlg;
  QLineEdit* Edit1;
  QComboBox* PlotNameList;
  QCheckBox* ShowBitmapB;
  TBoundsControls Bounds;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn;
};

class THelpButtonForm : public QDialog {
 public:
  THelpButtonForm(THelpButtonInfoDlg& dialog, QWidget* parent);
  THelpButtonInfoDlg& Dlg;
  QLineEdit *Edit1, *Edit2;
  QPushButton* Browse;
  QCheckBox* CheckBox1;
  TBoundsControls Bounds;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn;
};

class TLinkButtonForm : public QDialog {
 public:
  TLinkButtonForm(TDiagLinkButtonDlg& dialog, QWidget* parent);
  TDiagLinkButtonDlg& Dlg;
  QLineEdit* Edit1;
  QComboBox* ImageBox;
  std::array<QRadioButton*, 6> Radios{};
  QLineEdit *ExternalEdit, *OpenKUVEdit, *MacroInfoEdit;
  QSpinBox* DistribEdit;
  QComboBox *ChildNameList, *LookupFileCB;
  QPushButton *BrowseExt, *BrowseKUV, *BrowseEMF;
  TBoundsControls Bounds;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn;

 private:
  void ShowStates();
  void TakeTexts();
};

// Installs the four forms as the views of the dialog models.
void LinkButtonDialogs(QWidget* owner);

}  // namespace ombrel
