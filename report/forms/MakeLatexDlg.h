// The "Create LaTeX/PDF Report" dialog: the form over TMakeLatexState. Its
// group boxes act as check boxes through their captions ("[X] Equations").
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "report/LatexDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace ombrel {

class TMakeLatexDlg : public QDialog {
 public:
  explicit TMakeLatexDlg(QWidget* parent = nullptr);

  TMakeLatexState State;
  // The model's file name the proposals come from ("" untitled).
  std::string ModelFileName;

  QLineEdit *LatexFNE, *TitleE, *DiagramWidthE, *PlotWidthE;
  QLineEdit *TextWidthE, *TextHeightE, *LeftMarginE, *TopMarginE;
  QPushButton *BrowseB, *inCmPDiag, *incmPPlot, *incmP, *ConfigureB, *CreateB, *CancelBtn, *HelpBtn;
  QToolButton *DiagramBox, *EquationsBox, *SolutionBox, *ArraysBox, *ParTableBox, *IntegralTableBox,
      *LookupTableBox, *PlotsBox, *ReportBox;
  QCheckBox *LineNumbersCB, *NoMultipleCB, *CommentsSeparateCB, *PageNoCB, *ColorCB, *LandScapeCB;
  QCheckBox *doPDFCB, *ShowPDFCB, *DeleteTEXCB;
  QRadioButton *LeftJB, *CenterJB;
  QSpinBox *NSolnCols, *NArrayCols, *NParTableCols, *NIntegralCols, *NLookupCols, *FontSizeV, *JPGQual;

  void FormActivate();
  // Create: false when the dialog stays open.
  bool CreateBClick();
  void CancelBtnClick();
  void BrowseClick();
  void ConfigureBClick();
  void doPDFCBClick();
  void incmPClick();
  void LandScapeCBClick();
  void BoxClick(QToolButton* box);

 private:
  // The controls from State; the boxes' captions are set where their parts change.
  void ShowState();
  void TakeState();
  void Caption(QToolButton* box, bool included, const std::string& text);
  void TableCaption(int32_t kind);
  // "[n] Integral Tables" with one table per run, "[X]"/"[ ]" otherwise.
  void IntegralCaption();
  void Disable(QToolButton* box, const std::string& text);
  std::vector<bool> savedTables_[2];
  std::vector<bool> savedPlots_;
  bool loading_ = false;
};

// The main menu's Create LaTeX/PDF Report.
void CreateLaTEXreport1Click(QWidget* parent);

}  // namespace ombrel
