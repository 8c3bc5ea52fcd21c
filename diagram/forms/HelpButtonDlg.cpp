// "Help Button Information".
// Declared in diagram/forms/DiagramButtonDlgs.h.
#include <QLabel>

#include "diagram/forms/DiagramButtonDlgs.h"
#include "platform/qt/QtText.h"

namespace ombrel {

// The controls are filled from Dlg before any signal is connected, so the first setText doesn't
// count as an edit. OK asks Dlg to accept the values, and the code passed to done is what exec
// returns.
THelpButtonForm::THelpButtonForm(THelpButtonInfoDlg& dialog, QWidget* parent) : QDialog(parent), Dlg(dialog) {
  setWindowTitle("Help Button Information");
  setFixedSize(326, 210);
  auto* caption = new QLabel("Button Caption:", this);
  caption->setGeometry(10, 12, 96, 20);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(108, 10, 208, 22);
  auto* file = new QLabel("Help File Name:", this);
  file->setGeometry(10, 42, 96, 20);
  Edit2 = new QLineEdit(this);
  Edit2->setGeometry(108, 40, 142, 22);
  Browse = new QPushButton("Browse", this);
  Browse->setGeometry(254, 39, 62, 24);
  CheckBox1 = new QCheckBox("Show bitmap", this);
  CheckBox1->setGeometry(14, 74, 120, 20);
  Bounds.Make(this, 10, 100);
  OKBtn = new QPushButton("OK", this);
  CancelBtn = new QPushButton("Cancel", this);
  DeleteBtn = new QPushButton("Delete", this);
  OKBtn->setGeometry(24, 174, 80, 24);
  CancelBtn->setGeometry(124, 174, 80, 24);
  DeleteBtn->setGeometry(224, 174, 80, 24);
  OKBtn->setDefault(true);

  Edit1->setText(QtFromWin1252(Dlg.Edit1));
  Edit2->setText(QtFromWin1252(Dlg.Edit2));
  CheckBox1->setChecked(Dlg.CheckBox1);
  OKBtn->setEnabled(Dlg.OKEnabled);
  Bounds.Show(Dlg.Boxes);

  // Dlg decides at each change of the file name whether OK can be pressed.
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
    Dlg.Edit2Change(Win1252FromQt(text));
    OKBtn->setEnabled(Dlg.OKEnabled);
  });
  connect(Browse, &QPushButton::clicked, this, [this] {
    Dlg.BrowseClick();
    // A name that differs from the one shown sends textChanged, so the handler above runs and OK
    // follows the chosen file.
    Edit2->setText(QtFromWin1252(Dlg.Edit2));
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Dlg.Edit1 = Win1252FromQt(Edit1->text());
    Dlg.Edit2 = Win1252FromQt(Edit2->text());
    Dlg.CheckBox1 = CheckBox1->isChecked();
    Bounds.Take(Dlg.Boxes);
    // The fields must be in Dlg before OKBtnClick judges them. If it gives anything but mrOK, the
    // dialog stays open and the focus goes to the box Dlg names.
    if (Dlg.OKBtnClick() == mrOK) done(mrOK);
    else Bounds.Focus(Dlg.FocusedBox);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(Dlg.DeleteBtnClick()); });
}

}  // namespace ombrel
