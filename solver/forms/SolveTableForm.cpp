/*
 * Puts the engine's table-solving dialog on screen and carries its state both ways. ShowFields
 * writes the engine's fields into the controls and ReadFields collects them again; the handlers
 * read first, let the engine react and then show the result. The engine is created in the
 * constructor, activated each time the form is shown and destroyed with the form. The dialog
 * closes as accepted only when the engine answers OK with mrOK.
 */
#include "solver/forms/SolveTableForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "core/ProgramUnits.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtText.h"
#include "solver/forms/AnalysisForms.h"

namespace ombrel {

TSolveTableForm::TSolveTableForm(QWidget* parent) : TDlgForm(parent) {
  setWindowTitle(QStringLiteral("Solve Table"));
  HelpContext = 45;
  // Set before FormCreate, so that the engine has the callback from the start.
  Dlg.runsStarting = [this] {
    // Gone before the runs, and what it covered painted again.
    hide();
    Platform().PumpMessages();
  };
  SpinFirst = new QSpinBox(this);
  SpinLast = new QSpinBox(this);
  // A wide range to begin with; ShowFields lowers the maximum to what the engine allows.
  for (QSpinBox* spin : {SpinFirst, SpinLast}) spin->setRange(1, 99999);
  TableIDBox = new QComboBox(this);
  UpdateGuessBox = new QCheckBox(QStringLiteral("Update guess values"), this);
  StoponErrorBox = new QCheckBox(QStringLiteral("Stop if error occurs"), this);
  UseDiagramW = new QCheckBox(QStringLiteral("Use input from Diagram"), this);
  ShowUnitWarningsCB = new QCheckBox(QStringLiteral("Show unit checking warnings"), this);
  BackwardsCB = new QCheckBox(QStringLiteral("Solve in reverse order"), this);
  FirstRunVar = new QComboBox(this);
  FirstRunVar->addItems({QStringLiteral("First Run Number"), QStringLiteral("First Run Variable")});
  LastRunVar = new QComboBox(this);
  LastRunVar->addItems({QStringLiteral("Last Run Number"), QStringLiteral("Last Run Variable")});
  FirstVarList = new QComboBox(this);
  LastVarList = new QComboBox(this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Table"), this), 0, 0);
  grid->addWidget(TableIDBox, 0, 1, 1, 2);
  grid->addWidget(FirstRunVar, 1, 0);
  grid->addWidget(SpinFirst, 1, 1);
  grid->addWidget(FirstVarList, 1, 2);
  grid->addWidget(LastRunVar, 2, 0);
  grid->addWidget(SpinLast, 2, 1);
  grid->addWidget(LastVarList, 2, 2);
  // The five boxes take rows 3 to 7, which leaves row 8 for the buttons.
  int row = 3;
  for (QCheckBox* box : {UpdateGuessBox, StoponErrorBox, UseDiagramW, ShowUnitWarningsCB, BackwardsCB})
    grid->addWidget(box, row++, 0, 1, 3);
  grid->addWidget(buttons, row, 0, 1, 3);

  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The activated signal comes only from the user, so ShowFields can refill the box without
  // starting this again. ReadFields runs first because ShowFields would otherwise overwrite what
  // was just entered elsewhere. By the time the engine is told, Dlg.TableIndex already holds the
  // new index.
  connect(TableIDBox, &QComboBox::activated, this, [this](int index) {
    ReadFields();
    Dlg.TableIDBoxChange(index);
    ShowFields();
  });
  connect(FirstRunVar, &QComboBox::activated, this, [this](int index) {
    ReadFields();
    Dlg.FirstRunVarClick(index);
    ShowFields();
  });
  connect(LastRunVar, &QComboBox::activated, this, [this](int index) {
    ReadFields();
    Dlg.LastRunVarClick(index);
    ShowFields();
  });
  // The link is in place before FormCreate, so that the engine can already ask about the diagram
  // there.
  Dlg.diagramHasInput = AnalysisFormLinks.diagramHasInput;
  Dlg.FormCreate();
  // Runs after FormCreate because it reads VarListItems. Every entry adds one line to both lists,
  // an empty one when there is no main program, so that a position in a list remains a position in
  // VarListItems.
  const TProgramUnitRec* main = MainProgramUnit();
  for (int16_t v : Dlg.VarListItems) {
    const QString name = main ? QtFromWin1252(main->Var(v).Name) : QString();
    FirstVarList->addItem(name);
    LastVarList->addItem(name);
  }
}

TSolveTableForm::~TSolveTableForm() { Dlg.FormDestroy(); }

void TSolveTableForm::showEvent(QShowEvent* event) {
  // The engine has to bring its fields up to date before they are shown, and both happen before
  // the base class handles the event.
  Dlg.FormActivate();
  ShowFields();
  TDlgForm::showEvent(event);
}

void TSolveTableForm::ShowFields() {
  // While this is set ReadFields returns at once, so half-filled controls are never copied back
  // over the engine's fields.
  syncing_ = true;
  // Clearing loses the current entry, so the index can be set only after the items are back.
  TableIDBox->clear();
  for (const std::string& item : Dlg.TableItems) TableIDBox->addItem(QtFromWin1252(item));
  TableIDBox->setCurrentIndex(Dlg.TableIndex);
  TableIDBox->setEnabled(Dlg.TableBoxEnabled);
  for (QSpinBox* spin : {SpinFirst, SpinLast}) {
    // The maximum goes in before the values, because a spin box clamps a value to the range it has
    // at that moment. An engine maximum of 0 becomes 1, which keeps the range at 1 to 1.
    spin->setMaximum(std::max(1, Dlg.SpinMaximum));
    spin->setEnabled(Dlg.SpinsEnabled);
  }
  SpinFirst->setValue(Dlg.SpinFirst);
  SpinLast->setValue(Dlg.SpinLast);
  UpdateGuessBox->setChecked(Dlg.UpdateGuessBox);
  StoponErrorBox->setChecked(Dlg.StoponErrorBox);
  UseDiagramW->setChecked(Dlg.UseDiagramW);
  UseDiagramW->setEnabled(Dlg.UseDiagramEnabled);
  ShowUnitWarningsCB->setChecked(Dlg.ShowUnitWarningsCB);
  ShowUnitWarningsCB->setEnabled(Dlg.ShowUnitWarningsEnabled);
  BackwardsCB->setChecked(Dlg.BackwardsCB);
  FirstRunVar->setCurrentIndex(Dlg.FirstRunVar);
  LastRunVar->setCurrentIndex(Dlg.LastRunVar);
  // Either end of the range can be a run number or a variable. The two are independent, and for
  // each end only the matching control is visible.
  const bool firstVar = Dlg.FirstRunVar == TSolveTableDlg::kRunChoiceVariable;
  const bool lastVar = Dlg.LastRunVar == TSolveTableDlg::kRunChoiceVariable;
  SpinFirst->setVisible(!firstVar);
  FirstVarList->setVisible(firstVar);
  SpinLast->setVisible(!lastVar);
  LastVarList->setVisible(lastVar);
  FirstVarList->setCurrentIndex(Dlg.FirstVarIndex);
  LastVarList->setCurrentIndex(Dlg.LastVarIndex);
  syncing_ = false;
}

void TSolveTableForm::ReadFields() {
  if (syncing_) return;
  // A value typed but not yet committed by the spin box counts.
  SpinFirst->interpretText();
  SpinLast->interpretText();
  Dlg.SpinFirst = SpinFirst->value();
  Dlg.SpinLast = SpinLast->value();
  // A box without a selection gives -1, and that is passed on as it is.
  Dlg.TableIndex = TableIDBox->currentIndex();
  Dlg.UpdateGuessBox = UpdateGuessBox->isChecked();
  Dlg.StoponErrorBox = StoponErrorBox->isChecked();
  Dlg.UseDiagramW = UseDiagramW->isChecked();
  Dlg.ShowUnitWarningsCB = ShowUnitWarningsCB->isChecked();
  Dlg.BackwardsCB = BackwardsCB->isChecked();
  Dlg.FirstRunVar = FirstRunVar->currentIndex();
  Dlg.LastRunVar = LastRunVar->currentIndex();
  Dlg.FirstVarIndex = FirstVarList->currentIndex();
  Dlg.LastVarIndex = LastVarList->currentIndex();
}

void TSolveTableForm::OKBtnClick() {
  ReadFields();
  // With any answer but mrOK the dialog stays open, with the user's entries intact.
  if (Dlg.OKBtnClick() != mrOK) return;
  accept();
}

// Enter goes straight to OK, whichever control passed the key up. Other keys, Escape among them,
// keep the base class's handling.
void TSolveTableForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OKBtnClick();
    return;
  }
  TDlgForm::keyPressEvent(event);
}

// The form lives on the stack, so its engine part is destroyed before the caller gets the result.
// Every way of closing other than acceptance counts as mrCancel.
TModalResult RunSolveTableDialog(QWidget* parent) {
  TSolveTableForm form(parent);
  return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
