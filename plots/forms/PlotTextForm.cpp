/*
 * Puts the text item dialog on screen as a thin Qt shell around a TPlotTextDlg, which holds the
 * state and makes the decisions. User actions mostly pass through Run: Store copies the widgets
 * into the dialog object, a handler changes that object, and Load writes everything back to the
 * widgets. The loading_ flag breaks the loop that Load's own widget changes would otherwise start.
 * Symbol buttons take a separate path, a press that opens the grid, a drag over it and a release
 * that picks. LinkPlotDialogs installs the functions through which the plot code opens this form
 * and the line, box and alignment forms.
 */
#include "plots/forms/PlotTextForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/DisplayFonts.h"
#include "plots/AlignDialog.h"
#include "plots/PlotObjectEditing.h"
#include "plots/PlotWindow.h"
#include "plots/forms/AlignForm.h"
#include "plots/forms/PlotBoxForm.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace ombrel {
namespace {

QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// Converts the text as if it were set in the Symbol face, so plain letters such as "d w q" can
// caption a button without changing the button's own font.
QString SymbolText(const std::string& text) {
  TFontDescription f;
  f.Face = "Symbol";
  return QtTextIn(f, text);
}

// Returns the static pointer by reference so that LinkPlotDialogs can set it and the captureless
// dialog functions can read it when they run. The widget is not owned here, and the pointer is
// null until it is set.
QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

}  // namespace

TSymbolButton::TSymbolButton(TPlotTextForm& form, int32_t tag, QWidget* parent)
    : QToolButton(parent), Tag(tag), form_(form) {
  // Without focus on click, the text field keeps the keyboard focus while a symbol is picked. With
  // tracking off, move events come only while a mouse button is held, so SymbolMove sees drags and
  // not plain hovering.
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(false);
}

// The press makes Qt send the following moves and the release to this button, even when the
// pointer is over the grid. That is why the positions are passed on in global coordinates and
// mapped to the grid by the form.
void TSymbolButton::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  form_.SymbolDown(Tag);
}

void TSymbolButton::mouseMoveEvent(QMouseEvent* event) {
  form_.SymbolMove(Tag, event->globalPosition().toPoint());
}

void TSymbolButton::mouseReleaseEvent(QMouseEvent* event) {
  // The base release handler is not called, so no clicked signal is emitted and the button has to
  // be raised by hand.
  setDown(false);
  form_.SymbolUp(Tag, event->globalPosition().toPoint());
}

// Keeps a reference to the dialog object, which must outlive the form. The widgets are built first
// and filled by the closing Load, which touches nearly all of them, so a new widget that Load uses
// must be created before that call.
TPlotTextForm::TPlotTextForm(TPlotTextDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* top = new QVBoxLayout(this);

  PaintText = new TCanvasBox(this, [this](TCanvas& c, QWidget& w) {
    Dlg.PaintTextPaint(c, w.width(), w.height(), ButtonFaceOf(w));
  });
  PaintText->Origin = QPoint(0, kPlotTabHeight);
  PaintText->setMinimumSize(420, 70);
  top->addWidget(PaintText);

  TextInputBox = new QGroupBox(this);
  auto* ti = new QVBoxLayout(TextInputBox);
  auto* kinds = new QHBoxLayout;
  TextRB = new QRadioButton(QStringLiteral("Text item"), TextInputBox);
  KUVVarRB = new QRadioButton(QStringLiteral("KUV variable"), TextInputBox);
  IntegralRB = new QRadioButton(QStringLiteral("Integral"), TextInputBox);
  // These three share TextInputBox as parent, which makes them exclude one another. The
  // orientation buttons have GroupBox1 as parent and so form a separate exclusive set.
  for (QRadioButton* b : {TextRB, KUVVarRB, IntegralRB}) kinds->addWidget(b);
  kinds->addStretch();
  ti->addLayout(kinds);
  connect(TextRB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.TextRBClick(); }); });
  connect(KUVVarRB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.KUVVarRBClick(); }); });
  connect(IntegralRB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.IntegralRBClick(); }); });
  TextEdit = new QLineEdit(TextInputBox);
  TextEdit->setMaxLength(240);
  ti->addWidget(TextEdit);
  // The signal textEdited comes only from the user's typing, not from setText, so Load can replace
  // the text without coming back here. The same holds for SizeV below.
  connect(TextEdit, &QLineEdit::textEdited, this, [this] { Run([&] { Dlg.TextEditChange(); }); });
  VarInfoPanel = new QWidget(TextInputBox);
  auto* vi = new QHBoxLayout(VarInfoPanel);
  vi->setContentsMargins(0, 0, 0, 0);
  VariableBox = new QListWidget(VarInfoPanel);
  VariableBox->setMaximumHeight(90);
  vi->addWidget(VariableBox);
  auto* checks = new QVBoxLayout;
  ShowVarNameCB = new QCheckBox(QStringLiteral("Show  name"), VarInfoPanel);
  ShowVarUnitsCB = new QCheckBox(QStringLiteral("Show units"), VarInfoPanel);
  AutoUpdateCB = new QCheckBox(QStringLiteral("Auto Update"), VarInfoPanel);
  for (QCheckBox* c : {ShowVarNameCB, ShowVarUnitsCB, AutoUpdateCB}) {
    checks->addWidget(c);
    // The empty handler is deliberate in effect: Run still stores the new check state and reloads,
    // which also repaints the preview. Other controls without a handler of their own use the same
    // form.
    connect(c, &QCheckBox::clicked, this, [this] { Run([] {}); });
  }
  vi->addLayout(checks);
  ti->addWidget(VarInfoPanel);
  // Unlike clicked or textEdited, this signal also fires when Load clears the list, refills it and
  // sets the row. The loading_ check keeps those changes from overwriting VariableIndex halfway
  // through a load.
  connect(VariableBox, &QListWidget::currentRowChanged, this, [this](int row) {
    if (loading_) return;
    Run([&] {
      Dlg.VariableIndex = row;
      Dlg.VariableBoxChange();
    });
  });
  top->addWidget(TextInputBox);

  auto* middle = new QHBoxLayout;
  GroupBox3 = new QGroupBox(this);
  auto* g3 = new QGridLayout(GroupBox3);
  SFontBox = new QComboBox(GroupBox3);
  SFontBox->addItems({"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century SchoolBk",
                      "Bookman Old Style", "MS Sans Serif"});
  // The signal activated comes only from a user's choice, so setCurrentIndex in Load does not
  // trigger it. Font, colour and legend symbol all lead to the same handler, which finds the new
  // indexes already stored by Run.
  connect(SFontBox, &QComboBox::activated, this, [this] { Run([&] { Dlg.SFontBoxChange(); }); });
  SizeV = new QLineEdit(GroupBox3);
  SizeV->setFixedWidth(40);
  connect(SizeV, &QLineEdit::textEdited, this, [this] { Run([] {}); });
  ColorBox = new TOwnerDrawCombo(GroupBox3, [](TCanvas& c, int32_t i, const TRect& r, bool) {
    TPlotTextDlg::ColorBoxDrawItem(c, i, {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2});
  });
  // The item texts only give the list its 16 rows; the draw function above works from the row
  // index and insets the sample by 2 pixels on each side.
  for (int i = 0; i < 16; ++i) ColorBox->addItem(QString::number(i));
  connect(ColorBox, &QComboBox::activated, this, [this] { Run([&] { Dlg.SFontBoxChange(); }); });
  LegendBox = new TOwnerDrawCombo(GroupBox3, [this](TCanvas& c, int32_t i, const TRect& r, bool focused) {
    Dlg.LegendBoxDrawItem(c, i, r, focused);
  });
  connect(LegendBox, &QComboBox::activated, this, [this] { Run([&] { Dlg.SFontBoxChange(); }); });
  OpaqueBox = new QCheckBox(QStringLiteral("Opaque background"), GroupBox3);
  FrameBox = new QCheckBox(QStringLiteral("Frame text"), GroupBox3);
  for (QCheckBox* c : {OpaqueBox, FrameBox}) connect(c, &QCheckBox::clicked, this, [this] { Run([] {}); });
  g3->addWidget(new QLabel(QStringLiteral("Font"), GroupBox3), 0, 0);
  g3->addWidget(SFontBox, 0, 1, 1, 3);
  g3->addWidget(new QLabel(QStringLiteral("Size"), GroupBox3), 1, 0);
  g3->addWidget(SizeV, 1, 1);
  g3->addWidget(new QLabel(QStringLiteral("Color"), GroupBox3), 1, 2);
  g3->addWidget(ColorBox, 1, 3);
  LegendLabel = new QLabel(QStringLiteral("Legend symbol"), GroupBox3);
  g3->addWidget(LegendLabel, 2, 0, 1, 2);
  g3->addWidget(LegendBox, 2, 2, 1, 2);
  g3->addWidget(OpaqueBox, 3, 0, 1, 2);
  g3->addWidget(FrameBox, 3, 2, 1, 2);

  GroupBox2 = new QGroupBox(GroupBox3);
  auto* g2 = new QGridLayout(GroupBox2);
  auto tool = [this](const QString& caption, const char* hint) {
    auto* b = new QToolButton(GroupBox2);
    b->setText(caption);
    b->setToolTip(QString::fromLatin1(hint));
    // Clicking a style button must not take the focus from the text field, because the cursor and
    // selection there are what Store passes to the handler and Load puts back.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(26, 24);
    return b;
  };
  BoldButton = tool(QStringLiteral("B"), "bold");
  QFont bold = BoldButton->font();
  bold.setBold(true);
  BoldButton->setFont(bold);
  ItalicButton = tool(QStringLiteral("I"), "italic");
  QFont italic = ItalicButton->font();
  italic.setItalic(true);
  ItalicButton->setFont(italic);
  UnderlineButton = tool(QStringLiteral("U"), "underline");
  QFont underline = UnderlineButton->font();
  underline.setUnderline(true);
  UnderlineButton->setFont(underline);
  SuperscriptB = tool(QString::fromUtf8("x\u00B2"), "superscript");
  SubscriptB = tool(QString::fromUtf8("x\u2082"), "subscript");
  NewLineB = tool(QString::fromUtf8("\u21B5"), "new line");
  // Table order is also column order in the grid. Each handler pointer is copied into its closure,
  // since this array is gone once the constructor returns.
  const std::pair<QToolButton*, void (TPlotTextDlg::*)()> buttons[] = {
      {BoldButton, &TPlotTextDlg::BoldButtonClick},     {ItalicButton, &TPlotTextDlg::ItalicButtonClick},
      {UnderlineButton, &TPlotTextDlg::UnderlineButtonClick}, {SuperscriptB, &TPlotTextDlg::SuperscriptBClick},
      {SubscriptB, &TPlotTextDlg::SubscriptBClick},      {NewLineB, &TPlotTextDlg::NewLineBClick}};
  int column = 0;
  for (const auto& [button, handler] : buttons) {
    g2->addWidget(button, 0, column++);
    connect(button, &QToolButton::clicked, this, [this, h = handler] { Run([&] { (Dlg.*h)(); }); });
  }
  BoldCB = new QCheckBox(QStringLiteral("Bold"), GroupBox2);
  ItalicCB = new QCheckBox(QStringLiteral("Italic"), GroupBox2);
  UnderlineCB = new QCheckBox(QStringLiteral("Underline"), GroupBox2);
  g2->addWidget(BoldCB, 1, 0, 1, 2);
  g2->addWidget(ItalicCB, 1, 2, 1, 2);
  g2->addWidget(UnderlineCB, 1, 4, 1, 2);
  g3->addWidget(GroupBox2, 4, 0, 1, 4);
  middle->addWidget(GroupBox3);

  auto* side = new QVBoxLayout;
  GroupBox1 = new QGroupBox(this);
  auto* g1 = new QGridLayout(GroupBox1);
  HorizontalBox = new QRadioButton(QStringLiteral("Horizontal"), GroupBox1);
  VerticalBox = new QRadioButton(QStringLiteral("Vertical"), GroupBox1);
  AngleRB = new QRadioButton(GroupBox1);
  OrientationEdit = new QSpinBox(GroupBox1);
  // The spin box holds values to this range, so a stored angle of 135 would be shown as 90, and
  // the next Store would write 90 back to the dialog object.
  OrientationEdit->setRange(-90, 90);
  OrientationEdit->setSuffix(QStringLiteral(" deg"));
  g1->addWidget(HorizontalBox, 0, 0, 1, 2);
  g1->addWidget(VerticalBox, 1, 0, 1, 2);
  g1->addWidget(AngleRB, 2, 0);
  g1->addWidget(OrientationEdit, 2, 1);
  for (QRadioButton* b : {HorizontalBox, VerticalBox, AngleRB})
    connect(b, &QRadioButton::clicked, this, [this] { Run([] {}); });
  side->addWidget(GroupBox1);
  auto* symbols = new QHBoxLayout;
  Symbol1B = new TSymbolButton(*this, 1, this);
  Symbol1B->setText(SymbolText("d w q"));
  Symbol1B->setToolTip(QStringLiteral("lowercase Greek letters"));
  Symbol2B = new TSymbolButton(*this, 2, this);
  Symbol2B->setText(SymbolText("D W Q"));
  Symbol2B->setToolTip(QStringLiteral("uppercase Greek letters"));
  Symbol3B = new TSymbolButton(*this, 3, this);
  Symbol3B->setToolTip(QStringLiteral("useful symbols"));
  for (TSymbolButton* b : {Symbol1B, Symbol2B, Symbol3B}) {
    b->setMinimumWidth(48);
    symbols->addWidget(b);
  }
  side->addLayout(symbols);
  side->addStretch();
  middle->addLayout(side);
  top->addLayout(middle);

  AnimationGroup = new TAnimationGroup(this);
  top->addWidget(AnimationGroup);
  auto* row = new QHBoxLayout;
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  DeleteBtn = new QPushButton(QStringLiteral("Delete"), this);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  for (QPushButton* b : {OKBtn, CancelBtn, DeleteBtn, ApplyBtn}) row->addWidget(b);
  top->addLayout(row);
  // OK does not use Run because the handler's result decides what follows. Only mrOK closes the
  // form; with another result the form stays open and Load shows what the handler changed, such as
  // a requested focus.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Store();
    if (Dlg.OKBtnClick() == mrOK) {
      closed_ = true;
      return accept();
    }
    Load();
  });
  connect(ApplyBtn, &QPushButton::clicked, this, [this] { Run([&] { Dlg.ApplyBtnClick(); }); });
  // Deleting skips Store, so edits still in the widgets are not copied to the dialog object.
  // Setting closed_ keeps a later reject from running the cancel handler as well.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    Dlg.DeleteBtnClick();
    closed_ = true;
    accept();
  });
  // The call is virtual and reaches the override below, the same way out that Qt takes for the
  // Escape key and the window's close button.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  // The grid pops up over the dialog, below the symbol buttons.
  Panel1 = new TCanvasBox(this, [this](TCanvas& c, QWidget& w) {
    Dlg.DrawSymbolGrid(c, CellSize(), ButtonFaceOf(w));
    c.SetSolidBrush(kBlack);
    c.FrameRect({0, 0, w.width(), w.height()});
    // A Left below -2 means that no cell is highlighted. The frame is moved one pixel right and
    // down to allow for the panel's own one-pixel border.
    const TRect& h = Dlg.HighlightRect;
    if (h.Left >= -2) {
      c.SetSolidBrush(kBlack);
      c.FrameRect({h.Left + 1, h.Top + 1, h.Right + 1, h.Bottom + 1});
    }
  });
  Panel1->hide();
  Load();
}

// Scales 18 pixels at 96 dpi to the screen with integer division: 144 dpi gives 27, and 120 dpi
// gives 22 from 22.5. Drawing, panel size and mouse hits all use this value and must agree, or the
// highlighted cell would drift from the pointer.
int32_t TPlotTextForm::CellSize() const { return 18 * logicalDpiX() / 96; }

// Store comes first so that the dialog object knows the current text and selection before the
// press is handled. The grid is 6 by 4 cells plus a border, 110 by 74 pixels at a cell size of 18.
// It opens under the button but is moved left to stay inside the form: with a form width of 440, a
// button at x 380 puts it at x 330.
void TPlotTextForm::SymbolDown(int32_t tag) {
  Store();
  Dlg.SymbolMouseDown(tag);
  const int32_t s = CellSize();
  TSymbolButton* button = tag == 1 ? Symbol1B : tag == 2 ? Symbol2B : Symbol3B;
  const QPoint at = button->mapTo(this, QPoint(0, button->height() + 2));
  Panel1->setGeometry(std::min(at.x(), width() - (6 * s + 2)), at.y(), 6 * s + 2, 4 * s + 2);
  Panel1->show();
  Panel1->raise();
  Panel1->update();
}

void TPlotTextForm::SymbolMove(int32_t tag, const QPoint& global) {
  if (!Panel1->isVisible()) return;
  // The result may be negative or beyond the panel when the pointer is outside the grid, and it is
  // passed on unchanged for the dialog object to judge.
  const QPoint p = Panel1->mapFromGlobal(global);
  Dlg.SymbolMouseMove(tag, p.x(), p.y(), CellSize());
  Panel1->update();
}

void TPlotTextForm::SymbolUp(int32_t tag, const QPoint& global) {
  if (!Panel1->isVisible()) return;
  const QPoint p = Panel1->mapFromGlobal(global);
  // The order matters: Store brings in the current text and selection, the handler may change
  // them, and Load shows the outcome. The grid then closes wherever the mouse was released, and
  // typing can go on in the text field.
  Store();
  Dlg.SymbolMouseUp(tag, p.x(), p.y(), CellSize());
  Load();
  Panel1->hide();
  TextEdit->setFocus();
}

// Copies the whole dialog object to the widgets, including which of them are visible or enabled.
// While loading_ is set, Run returns at once, so signals raised here cannot store half-loaded
// values.
void TPlotTextForm::Load() {
  loading_ = true;
  const TPlotTextDlg& d = Dlg;
  setWindowTitle(Q(d.Caption));
  TextInputBox->setVisible(d.TextInputBoxVisible);
  (d.Kind == TPlotTextDlg::kText ? TextRB : d.Kind == TPlotTextDlg::kVariable ? KUVVarRB : IntegralRB)->setChecked(true);
  const QString text = Q(d.TextEdit);
  // A longer stored text is shown whole; typing stays within the limit.
  TextEdit->setMaxLength(std::max<int>(240, static_cast<int>(text.size())));
  // Setting equal text again would move the cursor and drop the undo history on each keystroke, as
  // typing also ends in a Load. The limit is raised before this line because the field cuts text
  // to it, and the selection is restored afterwards because setText clears it.
  if (TextEdit->text() != text) TextEdit->setText(text);
  if (d.SelLength > 0) TextEdit->setSelection(d.SelStart, d.SelLength);
  else TextEdit->setCursorPosition(d.SelStart);
  TextEdit->setEnabled(d.TextEditEnabled);
  TextEdit->setVisible(d.TextEditVisible && !d.VarInfoPanelVisible);
  VarInfoPanel->setVisible(d.VarInfoPanelVisible);
  VariableBox->clear();
  for (const auto& e : d.VariableBox) VariableBox->addItem(Q(e.Name));
  VariableBox->setCurrentRow(d.VariableIndex);
  VariableBox->setFixedWidth(d.VariableBoxWidth);
  ShowVarNameCB->setChecked(d.ShowVarNameCB);
  ShowVarUnitsCB->setChecked(d.ShowVarUnitsCB);
  AutoUpdateCB->setChecked(d.AutoUpdateCB);
  ShowVarNameCB->setVisible(d.VarChecksVisible);
  ShowVarUnitsCB->setVisible(d.VarChecksVisible);
  SFontBox->setCurrentIndex(d.SFontBox);
  if (SizeV->text() != Q(d.SizeV)) SizeV->setText(Q(d.SizeV));
  ColorBox->setCurrentIndex(d.ColorBox);
  LegendBox->clear();
  for (const auto& e : d.LegendBox) LegendBox->addItem(Q(e));
  LegendBox->setCurrentIndex(d.LegendIndex);
  LegendBox->setVisible(d.LegendVisible);
  LegendLabel->setVisible(d.LegendVisible);
  OpaqueBox->setChecked(d.OpaqueBox);
  FrameBox->setChecked(d.FrameBox);
  for (QToolButton* b : {BoldButton, ItalicButton, UnderlineButton, SuperscriptB, SubscriptB, NewLineB})
    b->setVisible(d.StyleButtonsVisible);
  for (QToolButton* b : {SuperscriptB, SubscriptB, NewLineB}) b->setEnabled(d.CodeButtonsEnabled);
  BoldCB->setChecked(d.BoldCB);
  ItalicCB->setChecked(d.ItalicCB);
  UnderlineCB->setChecked(d.UnderlineCB);
  for (QCheckBox* c : {BoldCB, ItalicCB, UnderlineCB}) c->setVisible(d.StyleChecksVisible);
  (d.Orientation == 2 ? AngleRB : d.Orientation == 1 ? VerticalBox : HorizontalBox)->setChecked(true);
  OrientationEdit->setValue(d.OrientationEdit);
  AngleRB->setEnabled(d.AngleEnabled);
  OrientationEdit->setEnabled(d.AngleEnabled);
  Symbol3B->setText(SymbolText(d.Symbol3Caption));
  for (TSymbolButton* b : {Symbol1B, Symbol2B, Symbol3B}) b->setVisible(d.SymbolButtonsVisible);
  AnimationGroup->setVisible(d.AnimationGroupVisible);
  AnimationGroup->SpinFrame->setValue(d.SpinFrame);
  AnimationGroup->EqualGreaterCB->setCurrentIndex(d.EqualGreater ? 1 : 0);
  DeleteBtn->setVisible(d.DeleteBtnVisible);
  ApplyBtn->setVisible(d.ApplyBtnVisible);
  // A focus request works once. It is cleared below together with SizeSelected, otherwise each
  // later Load would pull the focus back while the user works elsewhere.
  if (d.Focus == "SizeV") {
    SizeV->setFocus();
    if (d.SizeSelected) SizeV->selectAll();
  } else if (d.Focus == "VariableBox") {
    VariableBox->setFocus();
  } else if (d.Focus == "TextEdit") {
    TextEdit->setFocus();
  }
  Dlg.Focus.clear();
  Dlg.SizeSelected = false;
  PaintText->update();
  loading_ = false;
}

// The counterpart of Load: a value the user can edit has to appear in both, or the next Load will
// put the old value back over the user's change.
void TPlotTextForm::Store() {
  TPlotTextDlg& d = Dlg;
  d.TextEdit = W(TextEdit->text());
  // With no selection Qt reports a start of -1, so the cursor position is stored instead, with
  // length 0. Load tells the two cases apart by that length.
  if (TextEdit->hasSelectedText()) {
    d.SelStart = TextEdit->selectionStart();
    d.SelLength = static_cast<int32_t>(TextEdit->selectedText().size());
  } else {
    d.SelStart = TextEdit->cursorPosition();
    d.SelLength = 0;
  }
  d.VariableIndex = VariableBox->currentRow();
  d.ShowVarNameCB = ShowVarNameCB->isChecked();
  d.ShowVarUnitsCB = ShowVarUnitsCB->isChecked();
  d.AutoUpdateCB = AutoUpdateCB->isChecked();
  d.SFontBox = SFontBox->currentIndex();
  d.SizeV = W(SizeV->text());
  d.ColorBox = ColorBox->currentIndex();
  // An empty combo box reports -1, which is stored as 0. VariableIndex above keeps its -1 when no
  // row is current.
  d.LegendIndex = std::max(0, LegendBox->currentIndex());
  d.OpaqueBox = OpaqueBox->isChecked();
  d.FrameBox = FrameBox->isChecked();
  d.BoldCB = BoldCB->isChecked();
  d.ItalicCB = ItalicCB->isChecked();
  d.UnderlineCB = UnderlineCB->isChecked();
  d.Orientation = AngleRB->isChecked() ? 2 : VerticalBox->isChecked() ? 1 : 0;
  d.OrientationEdit = OrientationEdit->value();
  d.SpinFrame = AnimationGroup->SpinFrame->value();
  d.EqualGreater = AnimationGroup->EqualGreaterCB->currentIndex() == 1;
}

// Handlers can rely on the dialog object matching the widgets when they start, and need not update
// a widget themselves, since Load follows.
void TPlotTextForm::Run(const std::function<void()>& handler) {
  if (loading_) return;
  Store();
  handler();
  Load();
}

void TPlotTextForm::reject() {
  // The cancel handler runs at most once, and not after OK or Delete has closed the form. Store
  // comes before it so that it sees the final widget values.
  if (!closed_) {
    closed_ = true;
    Store();
    Dlg.CancelBtnClick();
  }
  TDlgForm::reject();
}

void LinkPlotDialogs(QWidget* parent) {
  owner() = parent;
  // The tool bar's Add text and Align reach the dialogs through the editing links.
  PlotEditingLinks.ShowAlignDialog = AskAlignment;
  PlotEditingLinks.ShowNewTextDialog = [] { AddPlotText(PlotWindow()); };
  ShowPlotTextDlg = [](TPlotTextDlg& d) {
    // FormActivate must run before the form is built, because the form's constructor loads the
    // state it prepares. It can also cancel, and then no window appears. The answer comes from
    // ModalResult and not from exec, since Delete also ends in accept. The line and box dialogs
    // follow the same steps.
    d.FormActivate();
    if (d.ModalResult == mrCancel) return mrCancel;
    TPlotTextForm form(d, owner());
    form.exec();
    return d.ModalResult == mrOK ? mrOK : mrCancel;
  };
  ShowPlotLineDlg = [](TPlotLineDlg& d) {
    d.FormActivate();
    if (d.ModalResult == mrCancel) return mrCancel;
    TPlotLineForm form(d, owner());
    form.exec();
    return d.ModalResult == mrOK ? mrOK : mrCancel;
  };
  ShowPlotBoxDlg = [](TPlotBoxDlg& d) {
    d.FormActivate();
    if (d.ModalResult == mrCancel) return mrCancel;
    TPlotBoxForm form(d, owner());
    form.exec();
    return d.ModalResult == mrOK ? mrOK : mrCancel;
  };
  ShowAllignDlg = [](TAllignDlg& d) {
    // Alignment has no early way out: the form is shown whatever FormActivate leaves in
    // ModalResult.
    d.FormActivate();
    TAllignForm form(d, owner());
    form.exec();
    return d.ModalResult == mrOK ? mrOK : mrCancel;
  };
}

}  // namespace ombrel
