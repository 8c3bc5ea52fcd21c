// The Residuals window (slot 3): the Residuals engine drawn in a scrolled area,
// with its context menu on an equation.
#pragma once

#include "results/ResidualsWindow.h"
#include "platform/qt/GForm.h"

class QAction;
class QMenu;

namespace ombrel {

class TResultView;

class TResidualForm : public TGForm {
 public:
  explicit TResidualForm(QWidget* parent = nullptr);
  ~TResidualForm() override;

  TResidualWindow Engine;
  TResultView* View = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Comment1 = nullptr;
  QAction* CheckUnits1 = nullptr;
  QAction* IgnoreUnitConversionErrors1 = nullptr;

  void FormActivate() override;
  void Find(const std::string& text, bool fromCurrent, bool& notFound, bool wholeWord, bool matchCase);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Closing hides the window; the next showing lays it out anew.
  void closeEvent(QCloseEvent* event) override;

 private:
  void SyncView();
  bool watchingArea_ = false;
  bool active_ = false;
};

}  // namespace ombrel
