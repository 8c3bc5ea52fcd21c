// The Diagram Text Item dialog on screen: the type, the variable list, the
// text with its sub- and superscript and symbol buttons (pressed on a button,
// dragged onto a cell of the grid, released), the font, colours, frame,
// orientation and style, the position, the tab order and the allowable
// strings of a string input; OK, Delete, Apply and Cancel.
#pragma once

#include <QToolButton>

#include <functional>
#include <vector>

#include "diagram/DiagramTextDialog.h"
#include "platform/qt/DlgForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;

namespace ombrel {

class TCanvasBox;
class TColorPanel;
class TDiagramForm;
class TMdiHost;

// A symbol button: the mouse is pressed on it and released over the grid.
class TDiagSymbolButton : public QToolButton {
 public:
  TDiagSymbolButton(int32_t set, QWidget* parent);
  int32_t Set;
  std::function<void(int32_t set)> down;
  std::function<void(int32_t set, const QPoint& global)> moved, up;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TDiagTextForm : public TDlgForm {
 public:
  TDiagTextForm(TDiagTextDlg& dialog, QWidget* parent);
  TDiagTextDlg& Dlg;

  QGroupBox* TypeGroup;
  QRadioButton *TextRB, *FormattedTextRB, *InputRB, *OutputRB;
  QGroupBox* ListGroup;
  QListWidget* ListBox1;
  QCheckBox* HideArrayVarsCB;
  QLineEdit* TextEdit;
  QCheckBox *ShowVarNameB, *ShowUnitsB, *DrawSubsB;
  QPushButton* EditButton;
  QLabel* TabLabel;
  QSpinBox* TabEdit;
  QGroupBox* FontGroup;
  QComboBox* SFontBox;
  QLineEdit* SizeV;
  TColorPanel *TextColorBox, *FillColorBox;
  QCheckBox *OpaqueBox, *FrameBox;
  QGroupBox* OrientationGroup;
  QRadioButton *HorizontalB, *VerticalB;
  QCheckBox *BoldBox, *ItalicBox, *UnderlineBox;
  QGroupBox* PositionGroup;
  QLineEdit *LeftEdit, *TopEdit;
  QGroupBox* FormatGroup;
  QToolButton *SubscriptB, *SuperscriptB;
  TDiagSymbolButton *Symbol1B, *Symbol2B, *Symbol3B;
  TCanvasBox* Grid1;
  QTextEdit* aRichEdit;  // the "Formatted text" type's text
  QPushButton *OKBtn, *DeleteBtn, *Apply, *CancelBtn;

  void Load();
  void Store();
  // The grid's cell size on this screen.
  int32_t CellSize() const;

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Run(const std::function<void()>& handler);
  void SymbolDown(int32_t set);
  void SymbolMove(int32_t set, const QPoint& global);
  void SymbolUp(int32_t set, const QPoint& global);
  bool loading_ = false;
  bool closed_ = false;
  bool richLoaded_ = false;  // the rich-text area holds the engine's text
  std::vector<int16_t> listed_;
};

// The dialog on item `item` of TextItems (-1: a new item) of `form`'s window.
// True after OK or Delete.
bool EditDiagramTextItem(TDiagramForm& form, int32_t item);

// The main window's Add Diagram Text command: a quiet compile, then the
// dialog for a new item on the diagram window in front.
void AddDiagramText1Click(TMdiHost& frame);

// The tool bar's "Add text" runs that command, pressed while it works.
void InstallTextTool(TDiagramForm& form);

// The strings dialog as the engine shows it.
void LinkDiagramTextDialogs(QWidget* parent);

}  // namespace ombrel
