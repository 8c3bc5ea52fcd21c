// The "Plot Line Characteristics" dialog on screen, and the parts the line,
// box and text dialogs share: the owner-drawn lists (drawn by the engine on
// the Qt canvas), the colour panel that opens the colour dialog, and the
// animation frame group.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DrawingCanvas.h"
#include "plots/PlotLineBoxDialogs.h"
#include "platform/qt/DlgForm.h"

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace ombrel {

// A list whose entries, in the box and in the drop-down, the engine draws.
class TOwnerDrawCombo : public QComboBox {
 public:
  using TDraw = std::function<void(TCanvas&, int32_t index, const TRect&, bool selectedFocused)>;
  TOwnerDrawCombo(QWidget* parent, TDraw draw, int32_t itemHeight = 18);
  TDraw Draw;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A panel showing a colour; a click opens the colour dialog on it.
class TColorPanel : public QFrame {
 public:
  explicit TColorPanel(QWidget* parent);
  void SetColor(TColorValue color);
  TColorValue Color() const { return color_; }
  // Called with the colour chosen when the colour dialog closes with OK.
  std::function<void(TColorValue)> chosen;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TColorValue color_ = 0;
};

// A widget painted by a function on the Qt canvas, with mouse presses reported.
class TCanvasBox : public QWidget {
 public:
  TCanvasBox(QWidget* parent, std::function<void(TCanvas&, QWidget&)> paint);
  std::function<void(TCanvas&, QWidget&)> Paint;
  std::function<void(int32_t x, int32_t y)> pressed;
  // The canvas point shown at the widget's top left.
  QPoint Origin{0, 0};

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// "Animation": "Display if frame #", the frame and " =" or ">=".
class TAnimationGroup : public QGroupBox {
 public:
  explicit TAnimationGroup(QWidget* parent);
  QSpinBox* SpinFrame;
  QComboBox* EqualGreaterCB;
};

// The button face colour of `widget` as the engine paints with it.
TColorValue ButtonFaceOf(const QWidget& widget);

class TPlotLineForm : public TDlgForm {
 public:
  TPlotLineForm(TPlotLineDlg& dialog, QWidget* parent);
  TPlotLineDlg& Dlg;

  TCanvasBox* SolidArrowImage;
  QRadioButton *PlainB, *FilledB, *OpenB, *SimpleB, *StickB;
  TColorPanel* LineColorBox;
  TOwnerDrawCombo* LineBox;
  QSlider* SizeBar;
  QCheckBox *MoveableB, *DoubleArrowB;
  QLineEdit *StartXE, *StartYE, *EndXE, *EndYE;
  QGroupBox *StartGroup, *EndGroup;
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

// The OK, Delete and Cancel row of the line and box dialogs. A refused OK
// shows the state again and puts the focus on the position edit it names.
void AddObjectButtons(TDlgForm& form, QBoxLayout* top, QPushButton*& ok, QPushButton*& del, QPushButton*& cancel,
                      std::function<bool()> okClick, std::function<void()> deleteClick, std::function<void()> load,
                      std::function<std::string()> focus, std::vector<std::pair<std::string, QLineEdit*>> edits);

// Makes the edits of positions: four digits, or free text for names.
void SetPositionEdit(QLineEdit* edit, const TDialogEdit& state, bool masked);

}  // namespace ombrel
