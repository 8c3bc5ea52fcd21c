// The allowable-strings dialog on screen: the strings one a line, or read
// from a text file named beside "Read strings from file:".
#pragma once

#include "diagram/DiagramTextDialog.h"
#include "platform/qt/DlgForm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ombrel {

class TGetDiagramStringsForm : public TDlgForm {
 public:
  TGetDiagramStringsForm(TGetDiagramStrings& dialog, QWidget* parent);
  TGetDiagramStrings& Dlg;
  QPlainTextEdit* theChoices;
  QCheckBox* CB1;
  QLineEdit* FileNameEdit;
  QPushButton *OKBtn, *CancelBtn;

  void Load();
  void Store();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ombrel
