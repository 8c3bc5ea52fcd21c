// The Alter Values dialog's window: the row range, Clear or Set, the two
// values with the mode, and the pattern; OK runs the engine's dialog.
// Declared in tables/forms/TableDialogs.h.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/qt/QtText.h"
#include "tables/AlterValuesColumnDialog.h"
#include "tables/TableGrid.h"
#include "tables/forms/TableDialogs.h"

namespace ombrel {

// Shows one column's alter-values dialog as a modal window and carries the input to `d`. Widgets
// start from the fields of `d`, `follow` adapts visibility and enabling to its flags, and
// `listChanged` lets the engine rework the second value when a list choice changes. On OK the
// ranges, texts and list choices are stored before `OKBtnClick` judges them. A refusal keeps the
// window open with the doubtful value selected; the return value is mrOK or mrCancel.
TModalResult RunAlterValuesForm(QWidget* parent, TTableChgDlg& d) {
  QDialog dialog(parent);
  dialog.setObjectName("TTableChgDlg");
  dialog.setWindowTitle(QtFromWin1252(d.Caption));
  auto* layout = new QGridLayout(&dialog);
  auto spin = [](int min, int max, int value) {
    auto* s = new QSpinBox;
    // The range must come before the value: a new spin box stops at 99, so a last row of 150 would
    // be cut to 99 if it were set first. A value outside the given range is brought to the nearest
    // end.
    s->setRange(min, max);
    s->setValue(value);
    return s;
  };
  auto* first = spin(1, d.RunMax, d.FirstRunV);
  auto* last = spin(1, d.RunMax, d.LastRunV);
  layout->addWidget(new QLabel("First Row"), 0, 0);
  layout->addWidget(first, 0, 1);
  layout->addWidget(new QLabel("Last Row"), 0, 2);
  layout->addWidget(last, 0, 3);
  auto* clear = new QRadioButton("Clear Values");
  auto* set = new QRadioButton("Set Values");
  (d.ClearValues ? clear : set)->setChecked(true);
  layout->addWidget(clear, 1, 0, 1, 2);
  layout->addWidget(set, 1, 2, 1, 2);
  auto* firstValue = new QLineEdit(QtFromWin1252(d.FirstValue));
  auto* mode = new QComboBox;
  // `LastIncBox` is an index into these texts, from 0 for Last value to 2 for Multiplier, so their
  // order must stay.
  mode->addItems({"Last value", "Increment", "Multiplier"});
  mode->setCurrentIndex(d.LastIncBox);
  auto* second = new QLineEdit(QtFromWin1252(d.IncorLast));
  auto* units1 = new QLabel(QtFromWin1252(d.UnitsText));
  auto* units2 = new QLabel(QtFromWin1252(d.UnitsText));
  auto* firstLabel = new QLabel("First Value");
  layout->addWidget(firstLabel, 2, 0);
  layout->addWidget(firstValue, 2, 1, 1, 2);
  layout->addWidget(units1, 2, 3);
  layout->addWidget(mode, 3, 0);
  layout->addWidget(second, 3, 1, 1, 2);
  layout->addWidget(units2, 3, 3);
  auto* pattern = new QCheckBox;
  pattern->setChecked(d.RepeatApplyCB);
  auto* patternKind = new QComboBox;
  patternKind->addItems({"Repeat pattern every", "Apply pattern every"});
  patternKind->setCurrentIndex(d.RepeatApplyBox);
  // The smallest interval is 2 rows. A stored 0 or 1 therefore appears as 2, and OK writes that 2
  // back.
  auto* rows = spin(2, 999999, d.RepeatApplyRowsEdit);
  auto* rowsLabel = new QLabel("rows");
  layout->addWidget(pattern, 4, 0, Qt::AlignRight);
  layout->addWidget(patternKind, 4, 1);
  layout->addWidget(rows, 4, 2);
  layout->addWidget(rowsLabel, 4, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons, 5, 0, 1, 4);

  // Clearing needs no values, so every value and pattern widget disappears in that mode. Enabling
  // is separate from hiding: the pattern kind and row count follow `PatternControlsEnabled` even
  // while they are out of sight.
  auto follow = [&] {
    patternKind->setEnabled(d.PatternControlsEnabled);
    rows->setEnabled(d.PatternControlsEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{firstLabel, firstValue, mode, second, units1, units2, pattern,
                                                      patternKind, rows, rowsLabel})
      w->setVisible(!d.ClearValues);
  };
  // Both radio buttons have the dialog as parent and exclude each other, so this one signal also
  // reports the choice of Set Values, with `on` false.
  QObject::connect(clear, &QRadioButton::toggled, &dialog, [&](bool on) {
    d.ClearValues = on;
    follow();
  });
  QObject::connect(pattern, &QCheckBox::toggled, &dialog, [&](bool on) {
    d.RepeatApplyCBClick(on);
    follow();
  });
  // The current choices and the second text go to `d` first, because `LastIncBoxChange` works on
  // the fields and not on the widgets. `IncorLast` is then read back, since the handler may have
  // replaced it.
  auto listChanged = [&] {
    d.LastIncBox = mode->currentIndex();
    d.RepeatApplyBox = patternKind->currentIndex();
    d.IncorLast = Win1252FromQt(second->text());
    d.LastIncBoxChange();
    second->setText(QtFromWin1252(d.IncorLast));
  };
  // `activated` comes only from a user's pick, so setting an index in code does not start this
  // handler. The lambda takes no argument and Qt drops the index.
  QObject::connect(mode, &QComboBox::activated, &dialog, listChanged);
  QObject::connect(patternKind, &QComboBox::activated, &dialog, listChanged);
  // The pattern check box is not read here because each toggle has already gone to
  // `RepeatApplyCBClick`. The other inputs are read afresh, including text typed since the last
  // list change.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    d.FirstRunV = first->value();
    d.LastRunV = last->value();
    d.FirstValue = Win1252FromQt(firstValue->text());
    d.IncorLast = Win1252FromQt(second->text());
    d.LastIncBox = mode->currentIndex();
    d.RepeatApplyBox = patternKind->currentIndex();
    d.RepeatApplyRowsEdit = rows->value();
    if (d.OKBtnClick() == mrOK) return dialog.accept();
    // Here the second value is the fallback: any `Focus` other than "FirstValue" selects it.
    QLineEdit* refused = d.Focus == "FirstValue" ? firstValue : second;
    refused->setFocus();
    refused->selectAll();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The initial states were set before the signals were connected, so no handler has run yet and
  // the first layout of visible widgets has to be made by hand.
  follow();
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
