// The Set Tab Positions dialog over a rich-text editor's current paragraph,
// and the adapter that gives a QTextEdit's paragraph tab stops in points.
#pragma once

#include "core/TabStops.h"
#include "platform/qt/DlgForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace ombrel {

class TTextEditTabStops : public TTabStopTarget {
 public:
  explicit TTextEditTabStops(QTextEdit& edit) : edit_(edit) {}
  std::vector<int32_t> TabStops() const override;
  void SetTabStops(const std::vector<int32_t>& points) override;

 private:
  QTextEdit& edit_;
};

class TSetTabsDlg : public TDlgForm {
 public:
  explicit TSetTabsDlg(TTabStopTarget& target, QWidget* parent = nullptr);

  TSetTabs Engine;
  QLineEdit* Edit1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* Units = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QPushButton* OKBtn = nullptr;

  void FormActivate();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowList();
  TTabStopTarget& target_;
};

}  // namespace ombrel
