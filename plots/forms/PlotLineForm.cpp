/*
 * Shows the plot line dialog as a view over its state object, and supplies the widgets and helpers
 * that related dialogs share. Load copies the state into the widgets and Store copies the widgets
 * back. A user action that changes the picture goes through Run, which stores, lets the handler
 * change the state, and loads again. The loading_ flag keeps signals raised by Load from starting
 * another round. Pressing OK stores first and then lets the state object decide whether the dialog
 * may close.
 */
#include "plots/forms/PlotLineForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace ombrel {
namespace {

// The dialog state holds its text as Windows-1252 bytes, so text reaches Qt through Q and comes
// back through W.
QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// QRect::right() and bottom() name the last pixel inside, while the result here ends one past it.
// A QRect with left 10 and width 5 has right() 14 and gives a right edge of 15.
TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// Paints the drop-down entries through the combo's current Draw, so a Draw replaced later takes
// effect here too. The combo is also the QObject parent, so the raw pointer stays good for the
// delegate's life.
class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  TOwnerDrawDelegate(TOwnerDrawCombo* combo, int32_t height) : QStyledItemDelegate(combo), combo_(combo), height_(height) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!combo_->Draw) return;
    // The view paints its other rows with this same painter, so whatever pen, brush or font Draw
    // leaves set has to be undone.
    painter->save();
    TQtCanvas canvas(*painter);
    const bool current = option.state & QStyle::State_Selected;
    combo_->Draw(canvas, index.row(), RectOf(option.rect), current);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  TOwnerDrawCombo* combo_;
  int32_t height_;
};

}  // namespace

TOwnerDrawCombo::TOwnerDrawCombo(QWidget* parent, TDraw draw, int32_t itemHeight)
    : QComboBox(parent), Draw(std::move(draw)) {
  // setItemDelegate takes no ownership; the delegate is freed as a child of the combo. The item
  // height applies to the drop-down rows, not to the closed box.
  setItemDelegate(new TOwnerDrawDelegate(this, itemHeight));
  setMinimumWidth(90);
}

void TOwnerDrawCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // The index is -1 when nothing is selected, and the box then shows just its frame and arrow.
  if (!Draw || currentIndex() < 0) return;
  // The edit field excludes the arrow button, and the clip below keeps Draw from painting over it.
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.save();
  painter.setClipRect(field);
  TQtCanvas canvas(painter);
  Draw(canvas, currentIndex(), RectOf(field), hasFocus());
  painter.restore();
}

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setFixedSize(40, 20);
  setCursor(Qt::PointingHandCursor);
}

// Does not call chosen, so Load can set the colour without looking like a user's choice.
void TColorPanel::SetColor(TColorValue color) {
  color_ = color;
  update();
}

void TColorPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(rect().adjusted(2, 2, -2, -2), QtColorOf(color_));
  QFrame::paintEvent(event);
}

void TColorPanel::mousePressEvent(QMouseEvent*) {
  const QColor picked = QColorDialog::getColor(QtColorOf(color_), this);
  // Cancelling the colour dialog returns an invalid colour; the panel keeps its old one and chosen
  // is not called.
  if (!picked.isValid()) return;
  // Set before chosen runs, because the handler may read the panel back: Run calls Store, which
  // takes Color().
  SetColor(MakeColor(static_cast<uint8_t>(picked.red()), static_cast<uint8_t>(picked.green()),
                     static_cast<uint8_t>(picked.blue())));
  if (chosen) chosen(color_);
}

TCanvasBox::TCanvasBox(QWidget* parent, std::function<void(TCanvas&, QWidget&)> paint)
    : QWidget(parent), Paint(std::move(paint)) {}

void TCanvasBox::paintEvent(QPaintEvent*) {
  if (!Paint) return;
  QPainter painter(this);
  // With Origin at (10, 0), canvas x 10 lands on widget x 0.
  painter.translate(-Origin);
  TQtCanvas canvas(painter);
  Paint(canvas, *this);
}

void TCanvasBox::mousePressEvent(QMouseEvent* event) {
  // The position is in widget pixels and does not include Origin, so it matches canvas coordinates
  // only while Origin is (0, 0).
  if (pressed) pressed(event->position().toPoint().x(), event->position().toPoint().y());
}

TAnimationGroup::TAnimationGroup(QWidget* parent) : QGroupBox(QStringLiteral("Animation"), parent) {
  auto* row = new QHBoxLayout(this);
  row->addWidget(new QLabel(QStringLiteral("Display if frame #"), this));
  EqualGreaterCB = new QComboBox(this);
  // The order matters: Load and Store of the line dialog treat index 1 as ">=" and index 0 as "=".
  EqualGreaterCB->addItems({QStringLiteral(" ="), QStringLiteral(">=")});
  SpinFrame = new QSpinBox(this);
  SpinFrame->setRange(0, 100000);
  row->addWidget(EqualGreaterCB);
  row->addWidget(SpinFrame);
}

TColorValue ButtonFaceOf(const QWidget& widget) {
  const QColor c = widget.palette().color(QPalette::Button);
  return MakeColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

void AddObjectButtons(TDlgForm& form, QBoxLayout* top, QPushButton*& ok, QPushButton*& del, QPushButton*& cancel,
                      std::function<bool()> okClick, std::function<void()> deleteClick, std::function<void()> load,
                      std::function<std::string()> focus, std::vector<std::pair<std::string, QLineEdit*>> edits) {
  auto* row = new QHBoxLayout;
  ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setDefault(true);
  del = new QPushButton(QStringLiteral("Delete"), &form);
  cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  row->addWidget(ok);
  row->addWidget(del);
  row->addWidget(cancel);
  top->addLayout(row);
  // The callbacks are captured by value because they outlive this call. The form is captured by
  // reference, and as the context object it ends the connection when it is destroyed.
  QObject::connect(ok, &QPushButton::clicked, &form, [&form, okClick, load, focus, edits] {
    if (okClick()) return form.accept();
    // Comes before the focus step, since setting the text of an edit would drop the selection made
    // below. A name that matches no edit leaves the focus where it was.
    load();
    const std::string name = focus();
    for (const auto& [editName, edit] : edits)
      if (name == editName) edit->setFocus(), edit->selectAll();
  });
  QObject::connect(del, &QPushButton::clicked, &form, [&form, deleteClick] {
    deleteClick();
    form.accept();
  });
  // reject is virtual, so the form's own override runs.
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
}

// The presence of a validator records which mode the edit is in, so repeated calls with the same
// mode change nothing but the text and the enabled state.
void SetPositionEdit(QLineEdit* edit, const TDialogEdit& state, bool masked) {
  if (masked && !edit->validator()) {
    edit->setValidator(new QIntValidator(0, 9999, edit));
    edit->setMaxLength(4);
  } else if (!masked && edit->validator()) {
    edit->setValidator(nullptr);
    edit->setMaxLength(32767);
  }
  // The length limit has to be settled first: a ten-character name set while the limit is still 4
  // would be cut to four characters.
  edit->setText(Q(state.Value));
  edit->setEnabled(state.Enabled);
}

namespace {

// Uses the parent's screen, or the primary one without a parent. If there is no screen, the sizes
// in the state stay as they were.
void ScreenSize(TObjectDlgBase& d, QWidget* w) {
  if (const QScreen* s = w ? w->screen() : QGuiApplication::primaryScreen()) {
    d.ScreenWidth = s->geometry().width();
    d.ScreenHeight = s->geometry().height();
  }
}

QLineEdit* PositionRow(QGridLayout* grid, int row, const char* label, QWidget* parent) {
  grid->addWidget(new QLabel(QString::fromLatin1(label), parent), row, 0);
  auto* edit = new QLineEdit(parent);
  edit->setFixedWidth(56);
  grid->addWidget(edit, row, 1);
  return edit;
}

}  // namespace

// Keeps a reference to the dialog state, which must outlive the form. Load comes last because it
// touches the widgets made before it.
TPlotLineForm::TPlotLineForm(TPlotLineDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  ScreenSize(Dlg, parent);
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  auto* arrows = new QGroupBox(QStringLiteral("Arrow type"), this);
  auto* arrowRow = new QHBoxLayout(arrows);
  SolidArrowImage = new TCanvasBox(arrows, [this](TCanvas& c, QWidget&) { Dlg.DrawArrowHeads(c); });
  SolidArrowImage->setFixedSize(TPlotLineDlg::kArrowImageWidth, TPlotLineDlg::kArrowImageHeight);
  SolidArrowImage->pressed = [this](int32_t, int32_t y) { Run([&] { Dlg.ImageMouseDown(y); }); };
  arrowRow->addWidget(SolidArrowImage, 0, Qt::AlignTop);
  auto* radios = new QVBoxLayout;
  radios->setSpacing(0);
  radios->setContentsMargins(0, 0, 0, 0);
  // The position in this list is the ArrowHeadIndex value, so the lists in Load and Store must
  // keep the same order.
  QRadioButton** buttons[] = {&PlainB, &FilledB, &OpenB, &SimpleB, &StickB};
  for (int i = 0; i < 5; ++i) {
    *buttons[i] = new QRadioButton(arrows);
    (*buttons[i])->setFixedHeight(22);
    radios->addWidget(*buttons[i]);
    // clicked is raised by the user and not by setChecked, so Load does not trigger it.
    connect(*buttons[i], &QRadioButton::clicked, this, [this, i] { Run([&] { Dlg.ArrowHeadIndex = i; }); });
  }
  radios->addStretch();
  arrowRow->addLayout(radios);
  upper->addWidget(arrows);

  auto* right = new QVBoxLayout;
  auto* lineGroup = new QGroupBox(QStringLiteral("Line"), this);
  auto* lg = new QGridLayout(lineGroup);
  LineColorBox = new TColorPanel(lineGroup);
  LineColorBox->chosen = [this](TColorValue c) { Run([&] { Dlg.LineColorChosen(c); }); };
  LineBox = new TOwnerDrawCombo(lineGroup, &TObjectDlgBase::LineBoxDrawItem);
  LineBox->addItems({QStringLiteral("Normal"), QStringLiteral("Thick"), QStringLiteral("Dotted")});
  // The empty handler still has an effect: Run stores the new line type and Load repaints the
  // arrow picture from it.
  connect(LineBox, &QComboBox::activated, this, [this] { Run([] {}); });
  lg->addWidget(new QLabel(QStringLiteral("Color"), lineGroup), 0, 0);
  lg->addWidget(LineColorBox, 0, 1);
  lg->addWidget(new QLabel(QStringLiteral("Type"), lineGroup), 1, 0);
  lg->addWidget(LineBox, 1, 1);
  right->addWidget(lineGroup);
  right->addWidget(new QLabel(QStringLiteral("Arrow Size"), this));
  SizeBar = new QSlider(Qt::Horizontal, this);
  SizeBar->setRange(1, 10);
  SizeBar->setTickPosition(QSlider::TicksBelow);
  SizeBar->setPageStep(1);
  // Connected after setRange, which moves the slider from 0 to 1 and would otherwise call Run
  // while later widgets do not exist yet. valueChanged is also raised by setValue in Load, hence
  // the loading_ test.
  connect(SizeBar, &QSlider::valueChanged, this, [this] {
    if (!loading_) Run([] {});
  });
  right->addWidget(SizeBar);
  MoveableB = new QCheckBox(QStringLiteral("Moveable"), this);
  DoubleArrowB = new QCheckBox(QStringLiteral("Double arrow"), this);
  connect(DoubleArrowB, &QCheckBox::clicked, this, [this] { Run([] {}); });
  right->addWidget(MoveableB);
  right->addWidget(DoubleArrowB);
  right->addStretch();
  upper->addLayout(right);
  top->addLayout(upper);

  auto* positions = new QHBoxLayout;
  StartGroup = new QGroupBox(QStringLiteral("Start Position"), this);
  auto* sg = new QGridLayout(StartGroup);
  StartXE = PositionRow(sg, 0, "X", StartGroup);
  StartYE = PositionRow(sg, 1, "Y", StartGroup);
  EndGroup = new QGroupBox(QStringLiteral("End Position"), this);
  auto* eg = new QGridLayout(EndGroup);
  EndXE = PositionRow(eg, 0, "X", EndGroup);
  EndYE = PositionRow(eg, 1, "Y", EndGroup);
  positions->addWidget(StartGroup);
  positions->addWidget(EndGroup);
  top->addLayout(positions);
  AnimationGroup = new TAnimationGroup(this);
  top->addWidget(AnimationGroup);

  AddObjectButtons(*this, top, OKBtn, Delete, CancelBtn,
                   [this] {
                     // Moveable, the positions and the animation fields have no handler that
                     // stores them, so OK must collect them before the state checks them.
                     Store();
                     return Dlg.OKBtnClick() == mrOK;
                   },
                   [this] { Dlg.DeleteClick(); }, [this] { Load(); }, [this] { return Dlg.Focus; },
                   {{"StartXE", StartXE}, {"StartYE", StartYE}, {"EndXE", EndXE}, {"EndYE", EndYE}});
  Load();
}

void TPlotLineForm::Load() {
  // Without the flag, a slider change here would call Store halfway through and write the old
  // position texts over the state not yet shown.
  loading_ = true;
  setWindowTitle(Q(Dlg.Caption));
  QRadioButton* buttons[] = {PlainB, FilledB, OpenB, SimpleB, StickB};
  // An index outside the list picks the nearest end: 7 checks StickB. The state itself keeps 7
  // until the next Store.
  buttons[std::clamp(Dlg.ArrowHeadIndex, 0, 4)]->setChecked(true);
  LineColorBox->SetColor(Dlg.LineColorBox);
  LineBox->setCurrentIndex(Dlg.LineBox);
  SizeBar->setValue(Dlg.SizeBar);
  MoveableB->setChecked(Dlg.MoveableB);
  MoveableB->setVisible(Dlg.MoveableVisible);
  DoubleArrowB->setChecked(Dlg.DoubleArrowB);
  SetPositionEdit(StartXE, Dlg.StartXE, Dlg.PositionMasks);
  SetPositionEdit(StartYE, Dlg.StartYE, Dlg.PositionMasks);
  SetPositionEdit(EndXE, Dlg.EndXE, Dlg.PositionMasks);
  SetPositionEdit(EndYE, Dlg.EndYE, Dlg.PositionMasks);
  StartGroup->setEnabled(Dlg.PositionsEnabled);
  EndGroup->setEnabled(Dlg.PositionsEnabled);
  AnimationGroup->setVisible(Dlg.AnimationGroupVisible);
  AnimationGroup->SpinFrame->setValue(Dlg.SpinFrame);
  AnimationGroup->EqualGreaterCB->setCurrentIndex(Dlg.EqualGreater ? 1 : 0);
  Delete->setVisible(Dlg.DeleteVisible);
  SolidArrowImage->update();
  loading_ = false;
}

// Copies the edits as typed, without checking them. If no arrow button is checked, ArrowHeadIndex
// keeps its value.
void TPlotLineForm::Store() {
  QRadioButton* buttons[] = {PlainB, FilledB, OpenB, SimpleB, StickB};
  for (int i = 0; i < 5; ++i)
    if (buttons[i]->isChecked()) Dlg.ArrowHeadIndex = i;
  Dlg.LineColorBox = LineColorBox->Color();
  Dlg.LineBox = LineBox->currentIndex();
  Dlg.SizeBar = SizeBar->value();
  Dlg.MoveableB = MoveableB->isChecked();
  Dlg.DoubleArrowB = DoubleArrowB->isChecked();
  Dlg.StartXE.Value = W(StartXE->text());
  Dlg.StartYE.Value = W(StartYE->text());
  Dlg.EndXE.Value = W(EndXE->text());
  Dlg.EndYE.Value = W(EndYE->text());
  Dlg.SpinFrame = AnimationGroup->SpinFrame->value();
  Dlg.EqualGreater = AnimationGroup->EqualGreaterCB->currentIndex() == 1;
}

void TPlotLineForm::Run(const std::function<void()>& handler) {
  if (loading_) return;
  // Storing first gives the handler the current input and keeps its changes: a Store after it
  // would put the old widget values back over them. Load then shows the result.
  Store();
  handler();
  Load();
}

void TPlotLineForm::reject() {
  // Changes stored by earlier Run calls stay in the state after a cancel; ModalResult is what
  // marks them as not accepted.
  Dlg.ModalResult = mrCancel;
  TDlgForm::reject();
}

}  // namespace ombrel
