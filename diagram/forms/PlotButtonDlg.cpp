// "Show Plot Window Button".
// Declared in diagram/forms/DiagramButtonDlgs.h.
#include <QLabel>

#include "diagram/forms/DiagramButtonDlgs.h"
#include "platform/qt/QtText.h"

namespace ombrel {

TPlotButtonForm::TPlotButtonForm(TDiagPlotButtonDlg& dialog, QWidget* parent) : QDialog(parent), Dlg(dialog) {
  setWindowTitle("Show Plot Window Button");
  setFixedSize(326, 200);
  auto* caption = new QLabel("Button Caption", this);
  caption->setGeometry(10, 12, 90, 20);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(104, 10, 212, 22);
  PlotNameList = new QComboBox(this);
  PlotNameList->setGeometry(10, 42, 306, 24);
  ShowBitmapB = new QCheckBox("Show bitmap", this);
  ShowBitmapB->setGeometry(14, 74, 120, 20);
  Bounds.Make(this, 10, 100);
  OKBtn = new QPushButton("OK", this);
  CancelBtn = new QPushButton("Cancel", this);
  DeleteBtn = new QPushButton("Delete", this);
  OKBtn->setGeometry(24, 166, 80, 24);
  CancelBtn->setGeometry(124, 166, 80, 24);
  DeleteBtn->setGeometry(224, 166, 80, 24);
  OKBtn->setDefault(true);

  Edit1->setText(QtFromWin1252(Dlg.Edit1));
  for (const std::string& s : Dlg.PlotNameList) PlotNameList->addItem(QtFromWin1252(s));
  PlotNameList->setCurrentIndex(Dlg.PlotIndex);
  ShowBitmapB->setChecked(Dlg.ShowBitmapB);
  DeleteBtn->setVisible(Dlg.DeleteVisible);
  Bounds.Show(Dlg.Boxes);

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Dlg.Edit1 = Win1252FromQt(Edit1->text());
    Dlg.ShowBitmapB = ShowBitmapB->isChecked();
    Dlg.PlotIndex = PlotNameList->currentIndex();
    Bounds.Take(Dlg.Boxes);
    if (Dlg.OKBtnClick() == mrOK) done(mrOK);
    else Bounds.Focus(Dlg.FocusedBox);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(mrYes); });
}

}  // namespace ombrel
