// The Variable Information window (TVarInfoDlg) over the engine's
// TVarInfoModel: it lays the controls out and turns the grid's events into
// the model's commands.
#pragma once

#include <QTimer>

#include "core/DisplayFonts.h"
#include "platform/DrawGrid.h"
#include "platform/DrawingCanvas.h"
#include "platform/qt/DlgForm.h"
#include "varinfo/VarInfoWindow.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;

namespace ombrel {

class TQtDrawGrid;

class TVarInfoForm : public TDlgForm {
 public:
  explicit TVarInfoForm(const TVarInfoOpening& opening, QWidget* parent = nullptr);
  ~TVarInfoForm() override;

  TVarInfoModel Dlg;
  TDrawGrid GridModel;
  TQtDrawGrid* Grid = nullptr;
  QComboBox* BlocksBox = nullptr;
  QCheckBox* ShowArrayElmtsCB = nullptr;
  QCheckBox* ShowStringVarsCB = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* PrintBtn = nullptr;
  QPushButton* UpdateBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* OpenVarInfoFile = nullptr;
  QPushButton* SaveVarInfoFile = nullptr;
  QMenu* StyleMenu = nullptr;
  QMenu* DigitMenu = nullptr;
  QMenu* ShowMenu = nullptr;

  // The grid and controls follow the model (rows, widths, current cell).
  void SetSize();
  void Sync();
  // The grid's events, as the tests drive them too.
  void PressCell(bool right, int32_t column, int32_t row, int x, int y);
  void OpenUnitList(int32_t row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  TFontDescription CellFont() const;
  void DrawCell(TCanvas& canvas, int32_t column, int32_t row, const TRect& rect);
  void DrawOverlay(TCanvas& canvas);
  void MoveTo(int32_t column, int32_t row);
  void Popup(QMenu* menu, int32_t column, int32_t row);
  void OKClick();
  void PrintClick();
  void SaveClick();
  void OpenClick();
  QTimer scroll_;
  int lastX_ = 0, lastY_ = 0;
  bool building_ = false;
  bool sizing_ = false;
};

// Runs the window modally and frees it: the modal result.
int32_t RunVarInfoWindow(QWidget* parent, const TVarInfoOpening& opening);
// Installs the window's openers in the engine and the other windows.
void LinkVarInfoWindows(QWidget* parent);

}  // namespace ombrel
