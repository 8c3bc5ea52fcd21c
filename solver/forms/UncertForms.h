// "Determine Propagation of Uncertainty" and "Uncertainties of Measured
// Variables" over the engine's TUncertDlg and TMeasuredUncertaintiesDlg.
#pragma once

#include <QListWidget>

#include "platform/DrawGrid.h"
#include "platform/qt/DlgForm.h"
#include "solver/Uncertainty.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ombrel {

class TQtDrawGrid;

// The measured list: a red item of the calculated list dropped here moves.
class TMeasuredList : public QListWidget {
 public:
  explicit TMeasuredList(QWidget* parent) : QListWidget(parent) {}
  std::function<bool()> acceptsDrop;
  std::function<void()> dropped;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TUncertForm : public TDlgForm {
 public:
  explicit TUncertForm(bool tableMode, QWidget* parent = nullptr);
  ~TUncertForm() override;

  TUncertDlg Dlg;

  QListWidget* ListBox1 = nullptr;
  TMeasuredList* ListBox2 = nullptr;
  QPushButton* SetUncertB = nullptr;
  QPushButton* IncludeBtn = nullptr;
  QPushButton* OK = nullptr;
  QLabel* MoveLabel1 = nullptr;
  QLabel* MoveLabel2 = nullptr;
  QComboBox* TableIDBox = nullptr;
  QSpinBox* SpinFirst = nullptr;
  QSpinBox* SpinLast = nullptr;
  QLabel* FirstRunLabel = nullptr;
  QLabel* LastRunLabel = nullptr;

  void ShowFields();
  void ReadSelection();
  void OKClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool syncing_ = false;
};

class TMeasuredUncertaintiesForm : public TDlgForm {
 public:
  explicit TMeasuredUncertaintiesForm(bool tableMode, QWidget* parent = nullptr);

  TMeasuredUncertaintiesDlg Dlg;
  TDrawGrid GridModel;
  TQtDrawGrid* Grid = nullptr;
  QLabel* Label1 = nullptr;

  void OKClick();
  void Layout();

 protected:
  void showEvent(QShowEvent* event) override;
};

TModalResult RunUncertDialog(QWidget* parent, bool tableMode);
TModalResult RunMeasuredUncertaintiesDialog(QWidget* parent, bool tableMode);

}  // namespace ombrel
