/*
 * Builds the modal window for one diagram text item and keeps its widgets in step with a dialog
 * model that holds the state and makes the decisions. Load copies the model to the widgets, Store
 * copies widgets back, and Run wraps a handler as Store, handler, Load, so the model works on what
 * the user sees and the window shows the outcome. The symbol buttons pass press, move and release
 * on to a grid drawn over the dialog. EditDiagramTextItem ties model, window and diagram form
 * together, and LinkDiagramTextDialogs hooks the entry points to the main window.
 */
#include "diagram/forms/DiagTextDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "compiler/CompileDriver.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramSelection.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/DiagramStringsDlg.h"
#include "platform/qt/MdiHost.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichTextRenderer.h"
#include "plots/forms/PlotLineForm.h"

namespace ombrel {
namespace {

QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// Converts through the Symbol face, where Latin letters stand for Greek ones, so "a b g" gives
// alpha, beta and gamma for a button's caption.
QString SymbolText(const std::string& text) {
  TFontDescription f;
  f.Face = "Symbol";
  return QtTextIn(f, text);
}

// The parent widget for the dialogs. It is returned by reference so that LinkDiagramTextDialogs
// can set it and its destroyed handler can null it; readers must allow for null.
QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

// The diagram window as the dialog sees it.
class TFormTextHost : public TDiagTextHost {
 public:
  explicit TFormTextHost(TDiagramForm& form) : form_(form) {}
  void Repaint() override { form_.Area->update(); }
  void RefitDropDown(int32_t) override { form_.SyncControls(); }
  // Hiding the edit alone would leave the form with an item marked as being edited; -1 in both
  // indexes means none.
  void ClearActiveControl() override {
    form_.HideEdit();
    form_.Editing.Edited = form_.Editing.Hit = -1;
  }
  void FormResize() override {
    form_.SyncControls();
    form_.FormResize();
    form_.Area->update();
  }
  int32_t ClientWidth() const override { return form_.Scroller->viewport()->width(); }
  int32_t ClientHeight() const override { return form_.Scroller->viewport()->height(); }
  int32_t ScreenWidth() const override { return form_.screen() ? form_.screen()->size().width() : 1920; }
  int32_t ScreenHeight() const override { return form_.screen() ? form_.screen()->size().height() : 1080; }

 private:
  TDiagramForm& form_;
};

}  // namespace

TDiagSymbolButton::TDiagSymbolButton(int32_t set, QWidget* parent) : QToolButton(parent), Set(set) {
  setFocusPolicy(Qt::NoFocus);
}

// The base class runs first so that the button looks pressed. Qt then keeps sending it the mouse
// until the release, even with the pointer over the grid.
void TDiagSymbolButton::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  if (down) down(Set);
}

void TDiagSymbolButton::mouseMoveEvent(QMouseEvent* event) {
  if (moved) moved(Set, event->globalPosition().toPoint());
}

// The base release handler is not called, so no clicked signal follows; setDown(false) raises the
// button again in its place.
void TDiagSymbolButton::mouseReleaseEvent(QMouseEvent* event) {
  setDown(false);
  if (up) up(Set, event->globalPosition().toPoint());
}

// Builds the widgets, connects them and ends with Load, so the model must already hold its
// starting state when the window is made.
TDiagTextForm::TDiagTextForm(TDiagTextDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* top = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  top->addLayout(columns);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);

  TypeGroup = new QGroupBox(this);
  auto* types = new QGridLayout(TypeGroup);
  TextRB = new QRadioButton(QStringLiteral("Text"), TypeGroup);
  FormattedTextRB = new QRadioButton(QStringLiteral("Formatted text"), TypeGroup);
  InputRB = new QRadioButton(QStringLiteral("Input variable"), TypeGroup);
  OutputRB = new QRadioButton(QStringLiteral("Output variable"), TypeGroup);
  types->addWidget(TextRB, 0, 0);
  types->addWidget(FormattedTextRB, 0, 1);
  types->addWidget(InputRB, 1, 0);
  types->addWidget(OutputRB, 1, 1);
  connect(TextRB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.TextRBClick(); }); });
  connect(FormattedTextRB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.FormattedTextRBClick(); }); });
  connect(InputRB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.InputRBClick(); }); });
  connect(OutputRB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.OutputRBClick(); }); });
  left->addWidget(TypeGroup);

  ListGroup = new QGroupBox(this);
  auto* list = new QVBoxLayout(ListGroup);
  ListBox1 = new QListWidget(ListGroup);
  ListBox1->setMinimumHeight(110);
  list->addWidget(ListBox1);
  HideArrayVarsCB = new QCheckBox(QStringLiteral("Hide array variables"), ListGroup);
  list->addWidget(HideArrayVarsCB);
  // currentRowChanged also fires when Load clears or selects rows, and loading_ keeps those from
  // reaching the model as clicks.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (loading_) return;
    Run([&] { Dlg.ListBox1Click(row); });
  });
  connect(HideArrayVarsCB, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.HideArrayVarsCBClick(on); }); });
  left->addWidget(ListGroup, 1);

  TextEdit = new QLineEdit(this);
  TextEdit->setMaxLength(255);
  TextEdit->setMinimumWidth(260);
  // Typing goes straight to the model without Run, since a Load after each key could move the
  // caret or the selection while the user types.
  connect(TextEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (loading_) return;
    Dlg.TextEditChange(W(text));
  });
  left->addWidget(TextEdit);

  aRichEdit = new QTextEdit(this);
  aRichEdit->setAcceptRichText(true);
  aRichEdit->setLineWrapMode(QTextEdit::WidgetWidth);
  aRichEdit->setMinimumSize(380, 200);
  aRichEdit->setTabChangesFocus(true);
  aRichEdit->hide();
  left->addWidget(aRichEdit, 2);

  auto* checks = new QGridLayout;
  ShowVarNameB = new QCheckBox(QStringLiteral("Include variable name"), this);
  ShowUnitsB = new QCheckBox(QStringLiteral("Include units"), this);
  EditButton = new QPushButton(QStringLiteral("Edit"), this);
  DrawSubsB = new QCheckBox(QStringLiteral("Format display"), this);
  TabLabel = new QLabel(QStringLiteral("Tab order"), this);
  TabEdit = new QSpinBox(this);
  TabEdit->setMinimum(1);
  checks->addWidget(ShowVarNameB, 0, 0, 1, 2);
  checks->addWidget(ShowUnitsB, 1, 0);
  checks->addWidget(EditButton, 1, 1);
  checks->addWidget(DrawSubsB, 2, 0, 1, 2);
  auto* tab = new QHBoxLayout;
  tab->addWidget(TabEdit);
  tab->addWidget(TabLabel);
  tab->addStretch();
  checks->addLayout(tab, 3, 0, 1, 2);
  checks->setColumnStretch(2, 1);
  connect(ShowUnitsB, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.ShowUnitsBClick(on); }); });
  connect(EditButton, &QPushButton::clicked, this, [this] { Run([&] { Dlg.EditButtonClick(); }); });
  left->addLayout(checks);
  left->addStretch();

  FontGroup = new QGroupBox(QStringLiteral("Font"), this);
  auto* font = new QGridLayout(FontGroup);
  SFontBox = new QComboBox(FontGroup);
  // The row number itself travels to and from the model as SFontBox, so the order here must match
  // the model's numbering: Default is 0, Symbol is 4.
  SFontBox->addItems({"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century SchoolBk",
                      "Bookman Old Style", "MS Sans Serif"});
  SizeV = new QLineEdit(FontGroup);
  SizeV->setFixedWidth(44);
  TextColorBox = new TColorPanel(FontGroup);
  FillColorBox = new TColorPanel(FontGroup);
  OpaqueBox = new QCheckBox(QStringLiteral("Background"), FontGroup);
  FrameBox = new QCheckBox(QStringLiteral("Frame text"), FontGroup);
  BoldBox = new QCheckBox(QStringLiteral("Bold"), FontGroup);
  ItalicBox = new QCheckBox(QStringLiteral("Italic"), FontGroup);
  UnderlineBox = new QCheckBox(QStringLiteral("Underline"), FontGroup);
  OrientationGroup = new QGroupBox(FontGroup);
  auto* orientation = new QVBoxLayout(OrientationGroup);
  HorizontalB = new QRadioButton(QStringLiteral("Horizontal"), OrientationGroup);
  VerticalB = new QRadioButton(QStringLiteral("Vertical"), OrientationGroup);
  orientation->addWidget(HorizontalB);
  orientation->addWidget(VerticalB);
  font->addWidget(SFontBox, 0, 0, 1, 3);
  font->addWidget(new QLabel(QStringLiteral("Size"), FontGroup), 1, 0);
  font->addWidget(SizeV, 1, 1);
  font->addWidget(new QLabel(QStringLiteral("Color"), FontGroup), 2, 0);
  font->addWidget(TextColorBox, 2, 1);
  font->addWidget(OpaqueBox, 3, 0);
  font->addWidget(FillColorBox, 3, 1);
  font->addWidget(FrameBox, 4, 0, 1, 2);
  font->addWidget(BoldBox, 1, 2);
  font->addWidget(ItalicBox, 2, 2);
  font->addWidget(UnderlineBox, 3, 2);
  font->addWidget(OrientationGroup, 5, 0, 1, 3);
  // editingFinished comes on Enter and on loss of focus. The focus can be lost while Load changes
  // the controls or while the window closes, hence both flags.
  connect(SizeV, &QLineEdit::editingFinished, this, [this] {
    if (loading_ || closed_) return;
    Run([&] { Dlg.SizeVExit(); });
  });
  // The empty handler still has an effect: Store takes the chosen row into the model and Load
  // shows the result.
  connect(SFontBox, &QComboBox::activated, this, [this] { Run([] {}); });
  TextColorBox->chosen = [this](TColorValue c) { Run([&] { Dlg.TextColorBoxClick(c); }); };
  FillColorBox->chosen = [this](TColorValue c) { Run([&] { Dlg.FillColorBoxClick(c); }); };
  connect(OpaqueBox, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.OpaqueBoxClick(on); }); });
  connect(FrameBox, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.FrameBoxClick(on); }); });
  connect(BoldBox, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.BoldBoxClick(on); }); });
  connect(ItalicBox, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.ItalicBoxClick(on); }); });
  connect(UnderlineBox, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.UnderlineBoxClick(on); }); });
  connect(HorizontalB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.HorizontalBClick(); }); });
  connect(VerticalB, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.VerticalBClick(); }); });
  right->addWidget(FontGroup);

  PositionGroup = new QGroupBox(QStringLiteral("Position"), this);
  auto* position = new QGridLayout(PositionGroup);
  LeftEdit = new QLineEdit(PositionGroup);
  TopEdit = new QLineEdit(PositionGroup);
  LeftEdit->setMaxLength(30);
  TopEdit->setMaxLength(30);
  position->addWidget(new QLabel(QStringLiteral("Left"), PositionGroup), 0, 0);
  position->addWidget(LeftEdit, 0, 1);
  position->addWidget(new QLabel(QStringLiteral("Top"), PositionGroup), 1, 0);
  position->addWidget(TopEdit, 1, 1);
  right->addWidget(PositionGroup);

  FormatGroup = new QGroupBox(QStringLiteral("Text format"), this);
  auto* format = new QHBoxLayout(FormatGroup);
  SubscriptB = new QToolButton(FormatGroup);
  SubscriptB->setText(QString::fromUtf8("x\u2082"));
  SubscriptB->setToolTip(QStringLiteral("subscript"));
  SuperscriptB = new QToolButton(FormatGroup);
  SuperscriptB->setText(QString::fromUtf8("x\u00B2"));
  SuperscriptB->setToolTip(QStringLiteral("superscript"));
  // A click must not take the focus: a QLineEdit drops its selection when the focus moves to
  // another control, and Store would then record none for the handler.
  for (QToolButton* b : {SubscriptB, SuperscriptB}) {
    b->setFocusPolicy(Qt::NoFocus);
    format->addWidget(b);
  }
  connect(SubscriptB, &QToolButton::clicked, this, [this] { Run([&] { Dlg.SubscriptBClick(); }); });
  connect(SuperscriptB, &QToolButton::clicked, this, [this] { Run([&] { Dlg.SuperscriptBClick(); }); });
  Symbol1B = new TDiagSymbolButton(1, FormatGroup);
  Symbol1B->setText(SymbolText("a b g"));
  Symbol1B->setToolTip(QStringLiteral("lowercase Greek letters"));
  Symbol2B = new TDiagSymbolButton(2, FormatGroup);
  Symbol2B->setText(SymbolText("D W Q"));
  Symbol2B->setToolTip(QStringLiteral("uppercase Greek letters"));
  Symbol3B = new TDiagSymbolButton(3, FormatGroup);
  Symbol3B->setToolTip(QStringLiteral("useful symbols"));
  for (TDiagSymbolButton* b : {Symbol1B, Symbol2B, Symbol3B}) {
    b->setMinimumWidth(48);
    b->down = [this](int32_t set) { SymbolDown(set); };
    b->moved = [this](int32_t set, const QPoint& p) { SymbolMove(set, p); };
    b->up = [this](int32_t set, const QPoint& p) { SymbolUp(set, p); };
    format->addWidget(b);
  }
  right->addWidget(FormatGroup);
  right->addStretch();

  auto* row = new QHBoxLayout;
  row->addStretch();
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  DeleteBtn = new QPushButton(QStringLiteral("Delete"), this);
  Apply = new QPushButton(QStringLiteral("Apply"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* b : {OKBtn, DeleteBtn, Apply, CancelBtn}) row->addWidget(b);
  top->addLayout(row);
  // Run does not fit here because the answer decides what follows. On mrOK closed_ is set before
  // accept, so a late editingFinished is ignored; on a refusal Load shows the model's state and
  // moves the focus where it asks.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Store();
    if (Dlg.OKBtnClick() == mrOK) {
      closed_ = true;
      return accept();
    }
    Load();
  });
  connect(Apply, &QPushButton::clicked, this, [this] { Run([&] { Dlg.ApplyClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    Dlg.DeleteBtnClick();
    closed_ = true;
    accept();
  });
  // reject is virtual, so this reaches the override below, which tells the model.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  // The grid pops up over the dialog below the symbol buttons.
  Grid1 = new TCanvasBox(this, [this](TCanvas& c, QWidget& w) { Dlg.DrawSymbolGrid(c, CellSize(), ButtonFaceOf(w)); });
  Grid1->hide();
  Load();
  if (Dlg.FontGroupAtTop) adjustSize();
}

// 18 pixels at 96 dpi, scaled with the screen: 27 at 144 dpi, and 22 at 120 dpi because the
// division drops the half.
int32_t TDiagTextForm::CellSize() const { return 18 * logicalDpiX() / 96; }

// Opens the grid for one button's set. Store comes first so that the model has the current text
// and caret; the grid then stays up through the drag until SymbolUp reloads the window.
void TDiagTextForm::SymbolDown(int32_t set) {
  Store();
  Dlg.SymbolMouseDown(set);
  const int32_t s = CellSize();
  TDiagSymbolButton* button = set == 1 ? Symbol1B : set == 2 ? Symbol2B : Symbol3B;
  // The wanted place is 2 pixels under the button. If the grid would end below the dialog, it goes
  // 4 cells and 4 pixels above the button's top, which leaves the same gap of 2.
  QPoint at = button->mapTo(this, QPoint(0, button->height() + 2));
  // Above the buttons when the dialog ends below them.
  if (at.y() + 4 * s + 2 > height()) at.setY(button->mapTo(this, QPoint(0, 0)).y() - (4 * s + 4));
  // Six by four cells plus 2 pixels, 110 by 74 at 96 dpi. The right edge is held inside the dialog
  // first and the left edge at 0 last, so a narrow dialog still shows the left cells.
  Grid1->setGeometry(std::max(0, std::min(at.x(), width() - (6 * s + 2))), std::max(0, at.y()), 6 * s + 2, 4 * s + 2);
  Grid1->show();
  Grid1->raise();
  Grid1->update();
}

// The button holds the mouse, so the point comes in screen coordinates and may lie outside the
// grid; it is passed on relative to the grid either way.
void TDiagTextForm::SymbolMove(int32_t set, const QPoint& global) {
  if (!Grid1->isVisible()) return;
  const QPoint p = Grid1->mapFromGlobal(global);
  Dlg.SymbolMouseMove(set, p.x(), p.y(), CellSize());
  Grid1->update();
}

// Ends the drag. The caret is placed after Load, because replacing the text there would move it
// again.
void TDiagTextForm::SymbolUp(int32_t set, const QPoint& global) {
  if (!Grid1->isVisible()) return;
  const QPoint p = Grid1->mapFromGlobal(global);
  Store();
  Dlg.SymbolMouseUp(set, p.x(), p.y(), CellSize());
  Load();
  TextEdit->setFocus();
  TextEdit->setCursorPosition(Dlg.SelStart);
}

// Shows the whole model. loading_ stays true throughout, so that signals raised by setting values
// do not come back as user actions.
void TDiagTextForm::Load() {
  loading_ = true;
  const TDiagTextDlg& d = Dlg;
  setWindowTitle(Q(d.Caption));
  TypeGroup->setVisible(d.TypeVisible);
  (d.Type == TDiagTextDlg::tyInput    ? InputRB
   : d.Type == TDiagTextDlg::tyOutput ? OutputRB
   : d.Type == TDiagTextDlg::tyFormatted ? FormattedTextRB
                                         : TextRB)
      ->setChecked(true);
  FormattedTextRB->setEnabled(d.FormattedTextEnabled);
  InputRB->setEnabled(d.InputEnabled);
  OutputRB->setEnabled(d.OutputEnabled);
  ListGroup->setVisible(d.ListVisible);
  ListGroup->setTitle(Q(d.ListTitle));
  std::vector<int16_t> numbers;
  numbers.reserve(d.List.size());
  for (const auto& e : d.List) numbers.push_back(e.Number);
  // The rows are rebuilt only when the item numbers differ from those listed last, so an unchanged
  // list keeps its scroll position through ordinary reloads.
  if (numbers != listed_) {
    ListBox1->clear();
    for (const auto& e : d.List) ListBox1->addItem(Q(e.Name));
    listed_ = numbers;
  }
  ListBox1->setCurrentRow(d.ListIndex);
  HideArrayVarsCB->setChecked(d.HideArrayVarsCB);
  HideArrayVarsCB->setEnabled(d.HideArrayVarsEnabled);
  // Equal text is left alone, because setText throws away the undo history.
  if (TextEdit->text() != Q(d.TextEdit)) TextEdit->setText(Q(d.TextEdit));
  if (d.SelLength > 0) TextEdit->setSelection(d.SelStart, d.SelLength);
  else TextEdit->setCursorPosition(d.SelStart);
  TextEdit->setVisible(d.TextEditVisible);
  aRichEdit->setVisible(d.RichEditVisible);
  // Filled once only: from then on the widget holds the user's text and Store copies it back.
  // Filling it at each Load would lose the caret and the selection.
  if (d.RichEditVisible && !richLoaded_) {
    // The instructions are selected, so that typing or a paste replaces them.
    FillQtDocument(*aRichEdit->document(), d.aRichEdit, false);
    aRichEdit->selectAll();
    aRichEdit->setFocus();
    richLoaded_ = true;
  }
  FontGroup->setVisible(d.FontGroupVisible);
  ShowVarNameB->setChecked(d.ShowVarNameB);
  ShowVarNameB->setVisible(d.ShowVarNameVisible);
  ShowUnitsB->setChecked(d.ShowUnitsB);
  ShowUnitsB->setVisible(d.ShowUnitsVisible);
  ShowUnitsB->setText(Q(d.ShowUnitsCaption));
  EditButton->setVisible(d.EditButtonVisible);
  DrawSubsB->setChecked(d.DrawSubsB);
  DrawSubsB->setVisible(d.DrawSubsVisible);
  // The maximum goes first, because a spin box cuts a value to its present range: 7 set while the
  // maximum is still 5 would show as 5.
  TabEdit->setMaximum(d.TabMax);
  TabEdit->setValue(std::max(1, d.TabEdit));
  TabEdit->setVisible(d.TabVisible);
  TabLabel->setVisible(d.TabVisible);
  SFontBox->setCurrentIndex(d.SFontBox);
  if (SizeV->text() != Q(d.SizeV)) SizeV->setText(Q(d.SizeV));
  TextColorBox->SetColor(d.TextColorBox);
  FillColorBox->SetColor(d.FillColorBox);
  OpaqueBox->setChecked(d.OpaqueBox);
  FrameBox->setChecked(d.FrameBox);
  (d.Orientation == 1 ? VerticalB : HorizontalB)->setChecked(true);
  OrientationGroup->setEnabled(d.OrientationEnabled);
  VerticalB->setEnabled(d.OrientationEnabled && d.VerticalEnabled);
  BoldBox->setChecked(d.BoldBox);
  ItalicBox->setChecked(d.ItalicBox);
  UnderlineBox->setChecked(d.UnderlineBox);
  PositionGroup->setVisible(d.PositionVisible);
  if (LeftEdit->text() != Q(d.LeftEdit)) LeftEdit->setText(Q(d.LeftEdit));
  if (TopEdit->text() != Q(d.TopEdit)) TopEdit->setText(Q(d.TopEdit));
  FormatGroup->setVisible(d.TextFormatVisible);
  Symbol3B->setText(SymbolText(d.Symbol3Caption));
  Grid1->setVisible(d.GridVisible);
  Apply->setVisible(d.ApplyVisible);
  DeleteBtn->setVisible(d.DeleteVisible);
  // The model names the field to focus for one Load only; the name is cleared below, so the next
  // Load leaves the focus alone. Left and Top are also selected in full, Size only when
  // SizeSelected is set.
  QWidget* focus = d.Focus == "SizeV" ? SizeV : d.Focus == "LeftEdit" ? LeftEdit : d.Focus == "TopEdit" ? TopEdit : nullptr;
  if (focus) {
    focus->setFocus();
    if (d.SizeSelected || focus != SizeV) static_cast<QLineEdit*>(focus)->selectAll();
  }
  Dlg.Focus.clear();
  Dlg.SizeSelected = false;
  loading_ = false;
}

// Type, colours, styles and orientation are left out, as their click handlers tell the model
// directly. A control added without such a handler must be copied here or its state is lost at the
// next Load.
void TDiagTextForm::Store() {
  TDiagTextDlg& d = Dlg;
  d.TextEdit = W(TextEdit->text());
  if (TextEdit->hasSelectedText()) {
    d.SelStart = TextEdit->selectionStart();
    // Counted in the model's one-byte characters, after conversion, not in Qt's.
    d.SelLength = static_cast<int32_t>(W(TextEdit->selectedText()).size());
  } else {
    d.SelStart = TextEdit->cursorPosition();
    d.SelLength = 0;
  }
  d.ListIndex = ListBox1->currentRow();
  d.ShowVarNameB = ShowVarNameB->isChecked();
  d.ShowUnitsB = ShowUnitsB->isChecked();
  d.DrawSubsB = DrawSubsB->isChecked();
  d.TabEdit = TabEdit->value();
  d.SFontBox = std::max(0, SFontBox->currentIndex());
  d.SizeV = W(SizeV->text());
  d.LeftEdit = W(LeftEdit->text());
  d.TopEdit = W(TopEdit->text());
  // Before the first fill the box is empty, and copying it would erase the model's text.
  if (richLoaded_) d.aRichEdit = RichDocumentOfQt(*aRichEdit->document());
}

// Signals raised by Load itself end at the guard; otherwise Store would read half-filled controls
// back into the model.
void TDiagTextForm::Run(const std::function<void()>& handler) {
  if (loading_) return;
  Store();
  handler();
  Load();
}

// Escape and the Cancel button both come here. closed_ makes the model hear of the cancel once,
// and not at all after OK or Delete.
void TDiagTextForm::reject() {
  if (!closed_) {
    closed_ = true;
    Dlg.CancelBtnClick();
  }
  TDlgForm::reject();
}

void TDiagTextForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F1:
      return TDlgForm::keyPressEvent(event);
    default:
      // A key no control took.
      Platform().Beep();
  }
}

// An open edit in the diagram is committed first, and a refused value keeps the dialog from
// opening. The model is activated before the window exists, because the window's constructor
// already loads from it. The inner block destroys the window before FormDestroy, because the
// window refers to the model.
bool EditDiagramTextItem(TDiagramForm& form, int32_t item) {
  if (!form.UnloadHide()) return false;
  TFormTextHost host(form);
  TDiagTextDlg dialog(host, form.Number(), item);
  dialog.FormActivate();
  form.SyncControls();
  {
    TDiagTextForm window(dialog, owner() ? owner() : &form);
    window.exec();
  }
  dialog.FormDestroy();
  form.SyncControls();
  form.Area->update();
  return dialog.ModalResult == mrOK;
}

// The check-only compile must end without an error before the dialog opens. SolutionValid is saved
// and put back, so adding a text leaves the standing of an existing solution as it was.
void AddDiagramText1Click(TMdiHost&) {
  ClearError();
  const bool solved = SolutionValid;
  CheckOnlyCompile = true;
  {
    TQuietCompile quiet;
    EnsureCompiled(true);
  }
  CheckOnlyCompile = false;
  if (ErrorNumber == 0) {
    if (TDiagramForm* form = FrontDiagramForm()) {
      if (EditDiagramTextItem(*form, -1)) form->BringToFront();
    }
  }
  EquationsEditor().ClearUndo();
  SolutionValid = solved;
}

// Uses the form's first tool button, so ToolButtons must be filled before this call; with none it
// does nothing.
void InstallTextTool(TDiagramForm& form) {
  if (form.ToolButtons.empty()) return;
  QPushButton* text = form.ToolButtons[0];
  text->setEnabled(true);
  text->setCheckable(true);
  QObject::connect(text, &QPushButton::clicked, &form, [&form, text] {
    text->setChecked(true);
    // The command works on the diagram window in front, so this one is made active first;
    // otherwise the text could land in another window.
    if (form.mdiArea()) form.mdiArea()->setActiveSubWindow(&form);
    if (auto* frame = dynamic_cast<TMdiHost*>(owner())) frame->RunCommand("AddDiagramText1");
    text->setChecked(false);
  });
}

void LinkDiagramTextDialogs(QWidget* parent) {
  owner() = parent;
  // Whatever ends the strings dialog other than OK is reported as a cancel, so the caller sees
  // just two results.
  ShowDiagramStringsDlg = [](TGetDiagramStrings& d) {
    TGetDiagramStringsForm form(d, owner());
    form.exec();
    return d.ModalResult == mrOK ? mrOK : mrCancel;
  };
  if (auto* frame = dynamic_cast<TMdiHost*>(parent)) {
    frame->SetCommand("AddDiagramText1", [frame] { AddDiagramText1Click(*frame); });
  }
  DiagramEditLinks.editTextItem = [](int32_t window, int32_t item) {
    if (TDiagramForm* f = DiagramFormOf(window)) EditDiagramTextItem(*f, item);
  };
  // These links are global and outlive the parent, so they are cleared with it; a later call would
  // open a dialog on a dead widget.
  QObject::connect(parent, &QObject::destroyed, [] {
    ShowDiagramStringsDlg = nullptr;
    DiagramEditLinks.editTextItem = nullptr;
    owner() = nullptr;
  });
}

}  // namespace ombrel
