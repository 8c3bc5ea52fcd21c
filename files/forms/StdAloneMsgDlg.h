// The notice before a distributable program is written: the outside files
// its models use, which must be shipped beside it.
#pragma once

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/qt/DlgForm.h"

namespace ombrel {

class TStdAloneMsgDlg : public TDlgForm {
 public:
  explicit TStdAloneMsgDlg(QWidget* parent = nullptr);

  QPlainTextEdit* Memo = nullptr;
  QListWidget* FileList = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void FormCreate();
};

}  // namespace ombrel
