// The "Format Text Item" dialog on screen: the preview, the text or the
// variable or curve it shows, the font, colour and legend lists, the code
// buttons and the symbol buttons with their pop-up grid (pressed on a button,
// dragged onto a cell, released), and OK, Cancel, Delete and Apply.
#pragma once

#include <QToolButton>

#include "plots/PlotTextDialog.h"
#include "plots/forms/PlotLineForm.h"

class QListWidget;

namespace ombrel {

class TPlotTextForm;

// A symbol button: the mouse pressed on it and released over the grid.
class TSymbolButton : public QToolButton {
 public:
  TSymbolButton(TPlotTextForm& form, int32_t tag, QWidget* parent);
  int32_t Tag;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPlotTextForm& form_;
};

class TPlotTextForm : public TDlgForm {
 public:
  TPlotTextForm(TPlotTextDlg& dialog, QWidget* parent);
  TPlotTextDlg& Dlg;

  TCanvasBox* PaintText;
  QGroupBox* TextInputBox;
  QRadioButton *TextRB, *KUVVarRB, *IntegralRB;
  QLineEdit* TextEdit;
  QWidget* VarInfoPanel;
  QListWidget* VariableBox;
  QCheckBox *ShowVarNameCB, *ShowVarUnitsCB, *AutoUpdateCB;
  QGroupBox* GroupBox3;
  QComboBox* SFontBox;
  QLineEdit* SizeV;
  TOwnerDrawCombo *ColorBox, *LegendBox;
  QWidget* LegendLabel;
  QCheckBox *OpaqueBox, *FrameBox;
  QGroupBox* GroupBox2;
  QToolButton *BoldButton, *ItalicButton, *UnderlineButton, *SuperscriptB, *SubscriptB, *NewLineB;
  QCheckBox *BoldCB, *ItalicCB, *UnderlineCB;
  QGroupBox* GroupBox1;
  QRadioButton *HorizontalBox, *VerticalBox, *AngleRB;
  QSpinBox* OrientationEdit;
  TSymbolButton *Symbol1B, *Symbol2B, *Symbol3B;
  TCanvasBox* Panel1;  // the symbol grid
  TAnimationGroup* AnimationGroup;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn, *ApplyBtn;

  void Load();
  void Store();
  // The grid's cell size on this screen.
  int32_t CellSize() const;
  // The symbol button's mouse, in the grid's coordinates.
  void SymbolDown(int32_t tag);
  void SymbolMove(int32_t tag, const QPoint& global);
  void SymbolUp(int32_t tag, const QPoint& global);

 protected:
  void reject() override;

 private:
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
  bool closed_ = false;
};

// Installs the text, line, box and alignment dialogs as the plots show them.
void LinkPlotDialogs(QWidget* parent);

}  // namespace ombrel
