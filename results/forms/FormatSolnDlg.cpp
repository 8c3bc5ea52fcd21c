/*
 * Edits the format, highlight, colours, units and key-variable note of the selected variables in a
 * working State. The constructor builds the controls, and the first showing loads State from
 * Solution, which the caller sets beforehand. Most choices write one State field and then call
 * UpdatePanels, which refreshes the example, captions and enabled states. OK passes State to the
 * Solution window through Apply, while Cancel closes the dialog without that call.
 */
#include "results/forms/FormatSolnDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/DropButton.h"
#include "platform/qt/QtText.h"
#include "results/DisplayFormats.h"
#include "results/ResultState.h"
#include "results/SolutionWindow.h"

namespace ombrel {

namespace {

// The fill starts at 1,1 and measures 26 by 10 in a 28 by 12 picture, which leaves a white rim one
// pixel wide on each side.
QIcon Swatch(TColorValue color) {
  QPixmap pixmap(28, 12);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.fillRect(1, 1, 26, 10, QtColorOf(color));
  return QIcon(pixmap);
}

// The button's text shows the current choice, written by UpdatePanels, and a press opens the menu
// at once.
QToolButton* PanelButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setMinimumWidth(96);
  return button;
}

}  // namespace

TFormatSolnDlg::TFormatSolnDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Format Selected Variables");
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  auto* outer = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(this);
  outer->addWidget(GroupBox1);
  auto* grid = new QGridLayout(GroupBox1);

  FormatL = new QLabel("Format:", GroupBox1);
  Stylebox = PanelButton(GroupBox1);
  DigitBox = PanelButton(GroupBox1);
  ComplexStyleBox = PanelButton(GroupBox1);
  grid->addWidget(FormatL, 0, 0);
  grid->addWidget(Stylebox, 0, 1);
  grid->addWidget(DigitBox, 0, 2);
  grid->addWidget(ComplexStyleBox, 0, 3);

  auto* styleMenu = new QMenu(Stylebox);
  for (auto [text, kind] : {std::pair{"Auto format", fkAutomatic}, std::pair{"&Fixed decimal", fkFixed},
                            std::pair{"&Exponential", fkExponential}}) {
    QAction* a = styleMenu->addAction(text);
    a->setCheckable(true);
    // A plain copy for the lambda, since a structured binding cannot be captured by name before
    // C++20. The init-captures in the later menus serve the same end.
    const uint8_t k = static_cast<uint8_t>(kind);
    connect(a, &QAction::triggered, this, [this, k] {
      State.EditFormat.kind = k;
      UpdatePanels();
    });
  }
  // A checkable action flips its own mark when chosen, so picking the current entry again would
  // clear it. Setting the marks from State at each opening puts that right. The indices follow the
  // order in which the entries were added.
  connect(styleMenu, &QMenu::aboutToShow, this, [this, styleMenu] {
    const QList<QAction*> actions = styleMenu->actions();
    actions[0]->setChecked(State.EditFormat.kind == fkAutomatic);
    actions[1]->setChecked(State.EditFormat.kind == fkFixed);
    actions[2]->setChecked(State.EditFormat.kind == fkExponential);
  });
  Stylebox->setMenu(styleMenu);

  auto* digitMenu = new QMenu(DigitBox);
  for (int d = 0; d <= 9; ++d) {
    QAction* a = digitMenu->addAction(QString::number(d));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, d] {
      State.EditFormat.digits = static_cast<int16_t>(d);
      UpdatePanels();
    });
  }
  connect(digitMenu, &QMenu::aboutToShow, this, [this, digitMenu] {
    // The position in the menu equals the digit count, so digits of 3 marks actions()[3]. A count
    // outside 0 to 9 marks none.
    for (int d = 0; d <= 9; ++d) digitMenu->actions()[d]->setChecked(State.EditFormat.digits == d);
  });
  DigitBox->setMenu(digitMenu);

  auto* complexMenu = new QMenu(ComplexStyleBox);
  // The style numbers equal the menu positions, which the marking loop below relies on.
  for (auto [text, style] : {std::pair{"Rectangular", 0}, std::pair{"Polar (degrees)", 1}, std::pair{"Polar (radians)", 2}}) {
    QAction* a = complexMenu->addAction(text);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, s = style] {
      State.EditComplexStyle = s;
      UpdatePanels();
    });
  }
  connect(complexMenu, &QMenu::aboutToShow, this, [this, complexMenu] {
    for (int s = 0; s <= 2; ++s) complexMenu->actions()[s]->setChecked(State.EditComplexStyle == s);
  });
  ComplexStyleBox->setMenu(complexMenu);

  HiliteLabel = new QLabel("Hilite:", GroupBox1);
  HiliteBox = PanelButton(GroupBox1);
  FGLabel = new QLabel("FG:", GroupBox1);
  BGLabel = new QLabel("BG:", GroupBox1);
  FColorBox = new QComboBox(GroupBox1);
  BColorBox = new QComboBox(GroupBox1);
  // An entry's index is its colour number, so the handlers can store the combo box index as it
  // comes.
  for (int i = 0; i <= 9; ++i) {
    FColorBox->addItem(Swatch(DisplayForeColor(i)), QString::number(i));
    BColorBox->addItem(Swatch(DisplayBackColor(i)), QString::number(i));
  }
  FColorBox->setMaxVisibleItems(16);
  BColorBox->setMaxVisibleItems(16);
  // Connected after the filling, because the first item added to an empty combo box changes its
  // current index from -1 to 0 and would write that to State.
  connect(FColorBox, &QComboBox::currentIndexChanged, this, [this](int i) { State.EditForeColor = i; });
  connect(BColorBox, &QComboBox::currentIndexChanged, this, [this](int i) { State.EditBackColor = i; });
  grid->addWidget(HiliteLabel, 1, 0);
  grid->addWidget(HiliteBox, 1, 1);
  grid->addWidget(FGLabel, 1, 2);
  grid->addWidget(FColorBox, 1, 3);
  grid->addWidget(BGLabel, 1, 4);
  grid->addWidget(BColorBox, 1, 5);
  auto* hiliteMenu = new QMenu(HiliteBox);
  for (auto [text, h] : {std::pair{"Normal", 1}, std::pair{"Underline", 2}, std::pair{"Bold", 3}, std::pair{"Box", 4}}) {
    QAction* a = hiliteMenu->addAction(text);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, h = h] {
      State.EditHighlight = h;
      UpdatePanels();
    });
  }
  hiliteMenu->addSeparator();
  QAction* hidden = hiliteMenu->addAction("Hidden");
  hidden->setCheckable(true);
  connect(hidden, &QAction::triggered, this, [this] {
    State.EditHighlight = hsHidden;
    UpdatePanels();
  });
  connect(hiliteMenu, &QMenu::aboutToShow, this, [this, hiliteMenu] {
    const QList<QAction*> actions = hiliteMenu->actions();
    // Highlights 1 to 4 sit at positions 0 to 3, so 3 marks actions[2], "Bold". The separator is
    // an action too and takes position 4, which puts "Hidden" at 5.
    for (int i = 0; i < 4; ++i) actions[i]->setChecked(State.EditHighlight == i + 1);
    actions[5]->setChecked(State.EditHighlight == hsHidden);
  });
  HiliteBox->setMenu(hiliteMenu);
  for (QToolButton* button : {Stylebox, DigitBox, ComplexStyleBox, HiliteBox}) FitDropButtonToChoices(button);

  grid->addWidget(new QLabel("Units:", GroupBox1), 2, 0);
  Unitstr = new QLineEdit(GroupBox1);
  Unitstr->setMaxLength(30);
  grid->addWidget(Unitstr, 2, 1, 1, 5);
  // Runs for setText from code as well as for typing, which FormActivate has to allow for. State
  // keeps the text in Windows-1252.
  connect(Unitstr, &QLineEdit::textChanged, this, [this](const QString& text) {
    State.Units = Win1252FromQt(text);
    UpdatePanels();
  });
  KeyVariableCB = new QCheckBox("Key Variable", GroupBox1);
  grid->addWidget(KeyVariableCB, 3, 0, 1, 6);
  Memo1 = new QPlainTextEdit(GroupBox1);
  Memo1->hide();
  grid->addWidget(Memo1, 4, 0, 1, 6);
  // Ticking loads the note from State, with its CR LF breaks turned into the editor's single LF.
  // Unticking hides the editor but leaves State.Note alone, so ticking again brings the text back.
  // The dialog is resized because the editor's row comes and goes.
  connect(KeyVariableCB, &QCheckBox::toggled, this, [this](bool checked) {
    State.KeyVariableChecked = checked;
    if (checked) {
      QString note = QtFromWin1252(State.Note);
      note.replace("\r\n", "\n");
      Memo1->setPlainText(note);
    }
    Memo1->setVisible(checked);
    adjustSize();
  });
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    // The cut counts a line break as one character, before breaks are widened to CR LF: 1024
    // characters with 24 breaks are stored as 1048.
    QString text = Memo1->toPlainText().left(1024);
    text.replace("\n", "\r\n");
    State.Note = Win1252FromQt(text);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  outer->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFormatSolnDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Loads State once in the dialog's life, so a second showing does not overwrite the edits.
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

void TFormatSolnDlg::FormActivate() {
  // State is loaded before anything else, as the controls below are filled from it.
  State.FormActivate(Solution);
  setWindowTitle(QtFromWin1252(State.Caption));
  const bool compact = State.CompactFormat;
  for (QWidget* w : std::initializer_list<QWidget*>{HiliteLabel, HiliteBox, FGLabel, BGLabel, FColorBox, BColorBox})
    w->setVisible(!compact);
  // An index outside the ten entries goes to the nearest end: 12 selects entry 9, and the change
  // signal then stores 9 in State. When the clamped entry is already current there is no signal
  // and State keeps its value.
  FColorBox->setCurrentIndex(std::clamp(State.EditForeColor, 0, 9));
  BColorBox->setCurrentIndex(std::clamp(State.EditBackColor, 0, 9));
  // setText fires the textChanged handler, which writes State.Units back after the 30-character
  // limit and the conversion to and from Unicode. Restoring the copy keeps the original units,
  // even longer ones, until the user edits the field.
  const std::string units = State.Units;
  Unitstr->setText(QtFromWin1252(units));
  State.Units = units;
  ComplexStyleBox->setVisible(State.ComplexStyleVisible);
  KeyVariableCB->setVisible(State.KeyVariableVisible);
  const bool checked = State.KeyVariableChecked;
  KeyVariableCB->setChecked(checked);
  // setChecked sends no signal when the box already has that state, so the editor's visibility is
  // set here as well.
  Memo1->setVisible(checked);
  UpdatePanels();
  Unitstr->setFocus();
}

void TFormatSolnDlg::UpdatePanels() {
  // Comes before the enable flags are read, so that the buttons show any change it makes to them.
  State.ShowExample();
  Stylebox->setText(QtFromWin1252(TFormatSolnState::FormatKindName(State.EditFormat.kind)));
  DigitBox->setText(QString::number(State.EditFormat.digits));
  ComplexStyleBox->setText(QtFromWin1252(TFormatSolnState::ComplexStyleName(State.EditComplexStyle)));
  HiliteBox->setText(QtFromWin1252(TFormatSolnState::HighlightName(State.EditHighlight)));
  FormatL->setEnabled(State.EditHighlight != hsHidden);
  Stylebox->setEnabled(State.FormatEnabled);
  DigitBox->setEnabled(State.DigitsEnabled);
  ComplexStyleBox->setEnabled(State.ComplexEnabled);
}

void TFormatSolnDlg::OKBtnClick() {
  State.Apply(Solution);
  // Marks the model as having unsaved changes on OK, whether or not a field was altered.
  ModelSaved = false;
  accept();
}

}  // namespace ombrel
