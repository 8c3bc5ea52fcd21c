// The Solution window (slot 2): the Solution engine drawn in a scrolled area,
// the tabs of its pages above it, and the link through which the calculation
// and edit commands reach the result windows.
#pragma once

#include "core/WindowLinks.h"
#include "results/SolutionWindow.h"
#include "platform/qt/GForm.h"

class QTabBar;
class QPushButton;

namespace ombrel {

class TResultView;
class TResidualForm;

class TSolutionForm : public TGForm, public TResultWindowsLink {
 public:
  explicit TSolutionForm(QWidget* parent = nullptr);
  ~TSolutionForm() override;

  TSolutionWindow Engine;
  TResultView* View = nullptr;
  QTabBar* TabControl = nullptr;
  QPushButton* ChkUnitsButton = nullptr;
  // The Residuals window, for the commands that reach it through this link.
  TResidualForm* Residuals = nullptr;

  void FormActivate() override;
  // Draws the window's picture and adds it to the clipboard beside the text.
  void CopyPicture();
  // Opens the format dialog as the window asks.
  void OpenFormatDialog(const TFormatRequest& request);

  // TResultWindowsLink
  void SetSolutionCaption(const std::string& caption) override;
  bool VarinSolution() const override;
  void CopyToClipboard(int32_t slot) override;
  void UndoFormat() override { Engine.doUndo(); }
  void SelectAll() override { Engine.SelectAll(); }
  void FindInResiduals(const std::string& text, bool fromCursor, bool& notFound, bool wholeWord,
                       bool matchCase) override;
  void ShowUnitsCheck() override;
  void HoldDrawing(bool hold) override;

 protected:
  // Closing hides the window and drops the selection.
  void closeEvent(QCloseEvent* event) override;

 private:
  void SyncView();
  void UpdateTabs();
  void ApplyScroll();
  bool updatingTabs_ = false;
};

}  // namespace ombrel
