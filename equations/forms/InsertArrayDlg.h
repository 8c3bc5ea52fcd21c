// The Insert Array dialog: the array's name, its rows and columns, and a
// grid of values written into the Equations text as assignments.
#pragma once

#include "equations/InsertArray.h"
#include "platform/qt/DlgForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace ombrel {

class TInsertArrayDlg : public TDlgForm {
 public:
  explicit TInsertArrayDlg(QWidget* parent = nullptr);
  ~TInsertArrayDlg() override;

  QComboBox* ArrayNameList = nullptr;
  QLineEdit* RowEdit = nullptr;
  QLineEdit* ColEdit = nullptr;
  QToolButton* SpinRowUp = nullptr;
  QToolButton* SpinRowDown = nullptr;
  QToolButton* SpinColUp = nullptr;
  QToolButton* SpinColDown = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* PasteButton = nullptr;
  QPushButton* OKBtn = nullptr;
  QTableWidget* Grid = nullptr;

  // The grid's data cells as the engine reads them.
  TArrayCells Cells() const;
  void SetCells(const TArrayCells& cells);
  void FormActivate();
  void OKBtnClick();
  void CopyButtonClick();
  void PasteButtonClick();
  // Leaving the name box with a name typed (not chosen from the list) loads
  // that array.
  void ArrayNameListExit();
  // The size bounds of the grid's rows and columns; the spin buttons' growth.
  void FormResize();
  void SpinUpClick(bool rows);
  int32_t ColumnWidth() const;

  // The Edit menu's Insert/Modify Array: compiled first, the dialog, then the
  // model marked as not compiled.
  static void Run(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetCounts(int32_t rows, int32_t columns);
  void Captions();
  void LoadChosen();
  bool loading_ = false;
  bool resizing_ = false;
};

}  // namespace ombrel
