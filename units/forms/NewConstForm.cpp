/*
 * Collects the name, description, and SI and English values and units of a new constant for the
 * TNewConstDlg that the form owns. The widgets and that object hold separate copies of the texts,
 * so each handler calls Gather before it calls into Dlg, and Convert copies the two values back.
 * Dlg checks the input and builds the record, which LinkNewConstantDialog's function hands to the
 * Constants dialog.
 */
#include "units/forms/NewConstForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "evaluator/ConstantsDialog.h"
#include "platform/qt/QtText.h"

namespace ombrel {

TNewConstForm::TNewConstForm(QWidget* parent) : TDlgForm(parent) {
  HelpContext = Dlg.HelpContext;
  setWindowTitle(QtFromWin1252(Dlg.Caption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  const auto edit = [this] { return new QLineEdit(this); };
  NameE = edit();
  DescriptE = edit();
  SIValueE = edit();
  SIUnitsE = edit();
  EngValueE = edit();
  EngUnitsE = edit();
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
  grid->addWidget(NameE, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0);
  grid->addWidget(DescriptE, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Value"), this), 2, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("Units"), this), 2, 2, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("SI"), this), 3, 0);
  grid->addWidget(SIValueE, 3, 1);
  grid->addWidget(SIUnitsE, 3, 2);
  grid->addWidget(new QLabel(QStringLiteral("Eng"), this), 4, 0);
  grid->addWidget(EngValueE, 4, 1);
  grid->addWidget(EngUnitsE, 4, 2);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  ConvertBtn = new QPushButton(QStringLiteral("Convert"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(OKBtn);
  bar->addWidget(ConvertBtn);
  bar->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(bar);
  resize(420, 200);

  connect(SIValueE, &QLineEdit::textChanged, this, [this] {
    Gather();
    Dlg.SIValueEChange();
    ConvertBtn->setEnabled(Dlg.ConvertEnabled);
  });
  connect(EngValueE, &QLineEdit::textChanged, this, [this] {
    Gather();
    Dlg.EngValueEChange();
    ConvertBtn->setEnabled(Dlg.ConvertEnabled);
  });
  connect(ConvertBtn, &QPushButton::clicked, this, [this] {
    Gather();
    Dlg.ConvertBtnClick();
    // Failure is reported through the program-wide ErrorNumber, so it is cleared here before the
    // focus moves to the field at fault. On success, a setText that alters a field emits
    // textChanged and runs that field's handler, including its Gather.
    if (ErrorNumber == 0) {
      SIValueE->setText(QtFromWin1252(Dlg.SIValueE));
      EngValueE->setText(QtFromWin1252(Dlg.EngValueE));
    } else {
      ClearError();
      FocusRefused();
    }
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Gather();
    // Only mrOK closes the dialog; after any other result it stays open with the texts as typed.
    if (Dlg.OKBtnClick() == mrOK) accept();
    else FocusRefused();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewConstForm::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  Dlg.FormActivate();
  // Convert stays disabled until a value is edited and Dlg.ConvertEnabled allows it.
  ConvertBtn->setEnabled(false);
}

void TNewConstForm::Gather() {
  Dlg.NameE = Win1252FromQt(NameE->text());
  Dlg.DescriptE = Win1252FromQt(DescriptE->text());
  Dlg.SIValueE = Win1252FromQt(SIValueE->text());
  Dlg.SIUnitsE = Win1252FromQt(SIUnitsE->text());
  Dlg.EngValueE = Win1252FromQt(EngValueE->text());
  Dlg.EngUnitsE = Win1252FromQt(EngUnitsE->text());
}

// Dlg.Focus names the field to correct. Any name but these three leaves the focus where it is.
void TNewConstForm::FocusRefused() {
  QLineEdit* target = Dlg.Focus == "NameE" ? NameE : Dlg.Focus == "SIValueE" ? SIValueE
                      : Dlg.Focus == "EngValueE" ? EngValueE : nullptr;
  if (!target) return;
  target->setFocus();
  target->selectAll();
}

void LinkNewConstantDialog(QWidget* parent) {
  static QPointer<QWidget> owner;
  owner = parent;
  ConstantsDialogLinks.newConstant = []() -> std::unique_ptr<TConstantRec> {
    // The active modal dialog is preferred as parent, so that the form opens above it rather than
    // above the main owner.
    QWidget* over = QApplication::activeModalWidget();
    TNewConstForm form(over ? over : owner.data());
    if (form.exec() != QDialog::Accepted) return nullptr;
    // The form is destroyed on return, so the record is moved out and the caller owns it. A
    // cancelled dialog gives null.
    return std::move(form.Dlg.NewRec);
  };
}

}  // namespace ombrel
