// The help and Warnings window: one window made at start and hidden, not
// destroyed, when closed. It shows the Warnings list while a compile fills it,
// or the text of a help or listing request (evaluator/HelpWindow.h).
#pragma once

#include <QDialog>

#include "core/WarningsList.h"
#include "evaluator/HelpWindow.h"

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace ombrel {

class TAddHelpDlg : public QDialog, public TWarningsView {
 public:
  explicit TAddHelpDlg(QWidget* parent = nullptr);
  ~TAddHelpDlg() override;

  QPlainTextEdit* HelpMemo = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* CopyB = nullptr;
  QPushButton* OKBtn = nullptr;

  // The window in its Warnings role, filled from the list.
  void SetupForWarnings();
  // The text, caption and selection a request prepared.
  void ShowRequestText(const THelpWindow& request);
  void CopyBClick();
  // The window as it stands, modally.
  void ShowModal();

  // TWarningsView: the list changed; the lines are shown when next seen.
  void WarningsChanged() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FillWarnings();
  bool warningsRole_ = false;
  bool warningsStale_ = false;
};

// Makes the one window, registers it for the Warnings list and the help
// requests, and fills the compile driver's link that shows the warnings.
TAddHelpDlg* CreateHelpWindow(QWidget* parent);
TAddHelpDlg* HelpWindowForm();

}  // namespace ombrel
