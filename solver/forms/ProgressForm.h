// The "Calculation Progress" window over the engine's TProgressDlg. It is
// modal to the program while shown, so that a command started from a menu
// cannot free the model the solver works on; only Abort, Continue and Escape
// get through.
#pragma once

#include <QDialog>

#include "platform/DrawGrid.h"
#include "solver/ProgressWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace ombrel {

class TQtDrawGrid;

class TProgressForm : public QDialog, public TProgressView {
 public:
  explicit TProgressForm(QWidget* parent = nullptr);

  void Show() override;
  void Paint(const TProgressSnapshot& snapshot) override;
  void BringToFront() override;

  QLabel* Summary = nullptr;
  QLabel* SubProgram = nullptr;
  QLabel* BlockL = nullptr;
  QLabel* BlockV = nullptr;
  QLabel* IterLabel = nullptr;
  QLabel* LabelRight = nullptr;
  QLabel* TimeV = nullptr;
  QLabel* seconds = nullptr;
  QLabel* Residual = nullptr;
  QLabel* residualV = nullptr;
  QLabel* VarChange = nullptr;
  QLabel* VarChangeV = nullptr;
  QLabel* MinMaxVar = nullptr;
  QLabel* FuncCalls = nullptr;
  QLabel* FuncCallsV = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Abort = nullptr;
  QPushButton* Continue = nullptr;
  QLabel* GridLabel = nullptr;
  TDrawGrid GridModel;
  TQtDrawGrid* Grid = nullptr;

  const TProgressSnapshot& Shown() const { return shown_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void LayOutGrid(const TProgressSnapshot& s);
  TProgressSnapshot shown_;
  QStackedLayout* buttons_ = nullptr;
};

// Registers the window as the engine's progress view; it has no parent, as the
// engine owns it.
void RegisterProgressForm();

}  // namespace ombrel
