/*
 * Builds the alignment dialog as two groups of five radio buttons, where a button's place in Horz
 * or Vert is the choice number kept in the dialog object. The constructor ends with Load, which
 * copies the choices and the enabled states into the buttons. OK copies the checked places back
 * before OKBtnClick runs and the form accepts; Cancel goes through reject, which tells the dialog
 * object first.
 */
#include "plots/forms/AlignForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ombrel {

TAllignForm::TAllignForm(TAllignDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(QString::fromStdString(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* top = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  auto group = [this, groups](const QString& title, QRadioButton** buttons, const QStringList& captions) {
    auto* box = new QGroupBox(title, this);
    auto* column = new QVBoxLayout(box);
    for (int i = 0; i < 5; ++i) {
      buttons[i] = new QRadioButton(captions[i], box);
      column->addWidget(buttons[i]);
    }
    groups->addWidget(box);
  };
  group(QStringLiteral("Horizontal"), Horz,
        {"No change", "Left sides", "Right sides", "Centers", "Space Equally"});
  group(QStringLiteral("Vertical"), Vert, {"No change", "Tops", "Bottoms", "Centers", "Space Equally"});
  top->addLayout(groups);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  top->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < 5; ++i) {
      if (Horz[i]->isChecked()) Dlg.Horz = i;
      if (Vert[i]->isChecked()) Dlg.Vert = i;
    }
    Dlg.OKBtnClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  Load();
}

void TAllignForm::Load() {
  // The clamp keeps a stored choice inside the five-element arrays: 7 checks button 4 and -1
  // checks button 0. Equal spacing, choice 4, stays checked even when it is disabled just below.
  Horz[std::clamp(Dlg.Horz, 0, 4)]->setChecked(true);
  Vert[std::clamp(Dlg.Vert, 0, 4)]->setChecked(true);
  Horz[4]->setEnabled(Dlg.SpaceHEqualEnabled);
  Vert[4]->setEnabled(Dlg.SpaceVEqualEnabled);
}

void TAllignForm::reject() {
  Dlg.CancelBtnClick();
  TDlgForm::reject();
}

}  // namespace ombrel
