/*
 * Shows the controls of a 3-D plot and keeps them in step with View, whose Panel record holds the
 * value of each control. A user's change goes into that record, a View method works it out,
 * Changed stores the view in the plot's first curve and Load copies the record back to the
 * widgets. Sync is the entry from outside: it shows or hides the panel and loads the view when
 * another curve comes up. An event filter on the plot area turns the view by dragging, without
 * passing through the controls.
 */
#include "plots/forms/Panel3DForm.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

#include "platform/qt/QtText.h"

namespace ombrel {
namespace {

QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// The panel record uses 1 for checked and 2 for partly checked, while Qt numbers these two the
// other way round, so a plain cast would swap them. CheckOf is the inverse and takes an unknown
// number as unchecked.
int State(const QCheckBox* box) {
  return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
}
Qt::CheckState CheckOf(int32_t state) {
  return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

QSlider* Slider(QWidget* parent, int min, int max) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setRange(min, max);
  s->setMinimumWidth(90);
  return s;
}

// A slider that reports a right click (the limits dialogs).
class TContextSlider : public QSlider {
 public:
  TContextSlider(QWidget* parent, int min, int max) : QSlider(Qt::Horizontal, parent) {
    setRange(min, max);
    setMinimumWidth(90);
  }
  // Left empty, it makes a right click do nothing; the event is accepted either way, so it does
  // not travel on to the parent widget.
  std::function<void()> popup;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (popup) popup();
    event->accept();
  }
};

}  // namespace

TPanel3DForm::TPanel3DForm(QWidget* parent, TPlotWindow& engine, QWidget* plotArea)
    : QFrame(parent), engine_(engine), area_(plotArea) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  auto* left = new QGridLayout;
  ShowAxesCB = new QCheckBox(QStringLiteral("Axes"), this);
  ShowAxesCB->setTristate(true);
  PerspectiveCB = new QCheckBox(QStringLiteral("Perspective"), this);
  ColorCB = new QCheckBox(QStringLiteral("Color"), this);
  ColorCB->setTristate(true);
  ColorBar1 = Slider(this, 0, 1000);
  ResolutionTB = Slider(this, 0, 100);
  left->addWidget(ShowAxesCB, 0, 0);
  left->addWidget(PerspectiveCB, 1, 0);
  left->addWidget(ColorCB, 2, 0);
  left->addWidget(ColorBar1, 2, 1);
  left->addWidget(new QLabel(QStringLiteral("Resolution"), this), 3, 0);
  left->addWidget(ResolutionTB, 3, 1);
  row->addLayout(left);

  auto* scale = new QGroupBox(QStringLiteral("Scale"), this);
  auto* sg = new QGridLayout(scale);
  auto* xs = new TContextSlider(scale, -10, 10);
  auto* ys = new TContextSlider(scale, -10, 10);
  // The members are plain QSlider pointers, so the locals are kept as well: popup can only be set
  // through the derived type.
  XScaleTB = xs, YScaleTB = ys;
  ZscaleTB = Slider(scale, -10, 10);
  FocalLengthTB = Slider(scale, 10, 500);
  XGridLinesCB = new QCheckBox(QStringLiteral("X lines"), scale);
  YGridLinesCB = new QCheckBox(QStringLiteral("Y lines"), scale);
  sg->addWidget(new QLabel(QStringLiteral("X"), scale), 0, 0);
  sg->addWidget(XScaleTB, 0, 1);
  sg->addWidget(new QLabel(QStringLiteral("Y"), scale), 1, 0);
  sg->addWidget(YScaleTB, 1, 1);
  sg->addWidget(new QLabel(QStringLiteral("Z"), scale), 2, 0);
  sg->addWidget(ZscaleTB, 2, 1);
  sg->addWidget(new QLabel(QStringLiteral("Focal"), scale), 3, 0);
  sg->addWidget(FocalLengthTB, 3, 1);
  sg->addWidget(XGridLinesCB, 0, 2);
  sg->addWidget(YGridLinesCB, 1, 2);
  row->addWidget(scale);

  auto* grids = new QGroupBox(QStringLiteral("Grid Position"), this);
  auto* gg = new QGridLayout(grids);
  XGridCB = new QCheckBox(QStringLiteral("X"), grids);
  YGridCB = new QCheckBox(QStringLiteral("Y"), grids);
  ZGridCB = new QCheckBox(QStringLiteral("Z"), grids);
  auto* xp = new TContextSlider(grids, -500, 500);
  auto* yp = new TContextSlider(grids, -500, 500);
  auto* zp = new TContextSlider(grids, -500, 500);
  XGridPosition = xp, YGridPosition = yp, ZGridPosition = zp;
  XValue = new QLineEdit(grids);
  YValue = new QLineEdit(grids);
  ZValue = new QLineEdit(grids);
  QCheckBox* checks[] = {XGridCB, YGridCB, ZGridCB};
  QSlider* positions[] = {XGridPosition, YGridPosition, ZGridPosition};
  QLineEdit* values[] = {XValue, YValue, ZValue};
  for (int i = 0; i < 3; ++i) {
    gg->addWidget(checks[i], i, 0);
    gg->addWidget(positions[i], i, 1);
    values[i]->setFixedWidth(80);
    gg->addWidget(values[i], i, 2);
  }
  row->addWidget(grids);

  auto* views = new QVBoxLayout;
  for (auto [text, handler] : std::initializer_list<std::pair<const char*, void (TPlot3DView::*)()>>{
           {"Top", &TPlot3DView::TopBtnClick}, {"Front", &TPlot3DView::FrontBtnClick}, {"Side", &TPlot3DView::SideBtnClick}}) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setFixedWidth(56);
    // The view buttons need no loading_ test, as Load does not touch them and clicked comes from a
    // press, not from setting a value.
    connect(b, &QPushButton::clicked, this, [this, handler] { Run([&] { (View.*handler)(); }); });
    views->addWidget(b);
  }
  row->addLayout(views);
  row->addStretch();

  auto check = [this](QCheckBox* box, const std::function<void()>& handler) {
    // stateChanged also fires when Load sets the box. Without the loading_ test each such change
    // would call Run, which calls Load again while the other widgets still show old values.
    connect(box, &QCheckBox::stateChanged, this, [this, handler] {
      if (!loading_) Run(handler);
    });
  };
  TPanel3D& p = View.Panel;
  check(ShowAxesCB, [this, &p] { p.ShowAxesCB = State(ShowAxesCB), View.ShowAxesCBClick(); });
  check(PerspectiveCB, [this, &p] { p.PerspectiveCB = PerspectiveCB->isChecked(), View.PerspectiveCBClick(); });
  check(ColorCB, [this, &p] { p.ColorCB = State(ColorCB), View.ColorCBClick(); });
  check(XGridLinesCB, [this, &p] { p.XGridLinesCB = XGridLinesCB->isChecked(), View.GridLinesCBClick(); });
  check(YGridLinesCB, [this, &p] { p.YGridLinesCB = YGridLinesCB->isChecked(), View.GridLinesCBClick(); });
  for (int i = 0; i < 3; ++i) {
    // The view numbers its axes 1, 2, 3 for X, Y, Z, one more than the array index. The handlers
    // capture the number by value, because the loop variable is gone when they run.
    const int32_t axis = i + 1;
    check(checks[i], [this, &p, axis, box = checks[i]] {
      (axis == 1 ? p.XGridCB : axis == 2 ? p.YGridCB : p.ZGridCB) = box->isChecked();
      View.GridCBClick(axis);
    });
    connect(positions[i], &QSlider::valueChanged, this, [this, &p, axis](int v) {
      if (loading_) return;
      Run([&] {
        (axis == 1 ? p.XGridPosition : axis == 2 ? p.YGridPosition : p.ZGridPosition) = v;
        View.GridPositionChange(axis);
      });
    });
    // textEdited comes from typing alone and not from setText, so Load can rewrite the field
    // without marking the value as modified.
    connect(values[i], &QLineEdit::textEdited, this, [&p, axis] {
      (axis == 1 ? p.XValueModified : axis == 2 ? p.YValueModified : p.ZValueModified) = true;
    });
    // This fires on Enter and on loss of focus, whether or not the text was changed. The modified
    // flag set above is what tells ValueExit the two cases apart.
    connect(values[i], &QLineEdit::editingFinished, this, [this, &p, axis, edit = values[i]] {
      if (loading_) return;
      Run([&] {
        (axis == 1 ? p.XValue : axis == 2 ? p.YValue : p.ZValue) = W(edit->text());
        View.ValueExit(axis);
      });
      bool& selected = axis == 1 ? p.XValueSelected : axis == 2 ? p.YValueSelected : p.ZValueSelected;
      // The flag is a request for one selection, so it is cleared as it is served. It has to wait
      // until Run has finished, because the setText in Load would drop a selection made earlier.
      if (selected) {
        selected = false;
        edit->selectAll();
      }
    });
  }
  // The first argument is the axis number; the second is true for the scale sliders and false for
  // the grid position sliders. Z has a popup for its grid position only.
  xp->popup = [this] { Run([this] { View.LimitsPopup(1, false); }); };
  yp->popup = [this] { Run([this] { View.LimitsPopup(2, false); }); };
  zp->popup = [this] { Run([this] { View.LimitsPopup(3, false); }); };
  xs->popup = [this] { Run([this] { View.LimitsPopup(1, true); }); };
  ys->popup = [this] { Run([this] { View.LimitsPopup(2, true); }); };
  auto slide = [this](QSlider* s, const std::function<void(int)>& handler) {
    connect(s, &QSlider::valueChanged, this, [this, handler](int v) {
      if (!loading_) Run([&] { handler(v); });
    });
  };
  slide(ColorBar1, [this, &p](int v) { p.ColorBar1 = v, View.ColorBar1Change(); });
  slide(ResolutionTB, [this, &p](int v) { p.ResolutionTB = v, View.ResolutionTBChange(); });
  slide(XScaleTB, [this, &p](int v) { p.XScaleTB = v, View.ScaleTBChange(1); });
  slide(YScaleTB, [this, &p](int v) { p.YScaleTB = v, View.ScaleTBChange(2); });
  slide(ZscaleTB, [this, &p](int v) { p.ZscaleTB = v, View.ScaleTBChange(3); });
  slide(FocalLengthTB, [this, &p](int v) { p.FocalLengthTB = v, View.FocalLengthTBChange(); });
  // The filter sees the plot area's events before the area does, which lets a turn of the view
  // keep the mouse from the plot's editing.
  area_->installEventFilter(this);
  hide();
}

// The handler may alter more of the record than the one control that was used, so the whole panel
// is reloaded after the view has been stored. The handler must put its widget's value into
// View.Panel itself, or Load would set the widget back.
void TPanel3DForm::Run(const std::function<void()>& handler) {
  handler();
  Changed();
  Load();
}

// The view goes into the plot shown, which the painter draws from.
void TPanel3DForm::Changed() {
  // The shown plot may have changed or gone since the panel was loaded, so it is looked up anew.
  // Without a first curve of type 6 there is nowhere to store the view and nothing is drawn.
  TPlotRec* plot = engine_.Current();
  if (!plot || plot->Curves.empty() || plot->Curves.front()->PlotType != 6) return;
  View.Store(engine_.Settings, *plot->Curves.front());
  area_->update();
}

void TPanel3DForm::Load() {
  // Each setter below may fire a change signal; the flag keeps those from being taken for user
  // input. It must be cleared again on the way out, or the panel would stop answering.
  loading_ = true;
  const TPanel3D& p = View.Panel;
  ShowAxesCB->setCheckState(CheckOf(p.ShowAxesCB));
  PerspectiveCB->setChecked(p.PerspectiveCB);
  ColorCB->setCheckState(CheckOf(p.ColorCB));
  ColorBar1->setValue(p.ColorBar1);
  ResolutionTB->setValue(p.ResolutionTB);
  // A slider holds a value to its range, so a record value of 15 shows as 10 here, while the
  // record itself keeps 15 because the signal is ignored.
  XScaleTB->setValue(p.XScaleTB);
  YScaleTB->setValue(p.YScaleTB);
  ZscaleTB->setValue(p.ZscaleTB);
  FocalLengthTB->setValue(p.FocalLengthTB);
  XGridLinesCB->setChecked(p.XGridLinesCB);
  YGridLinesCB->setChecked(p.YGridLinesCB);
  XGridCB->setChecked(p.XGridCB);
  YGridCB->setChecked(p.YGridCB);
  ZGridCB->setChecked(p.ZGridCB);
  XGridPosition->setValue(p.XGridPosition);
  YGridPosition->setValue(p.YGridPosition);
  ZGridPosition->setValue(p.ZGridPosition);
  XValue->setText(Q(p.XValue));
  YValue->setText(Q(p.YValue));
  ZValue->setText(Q(p.ZValue));
  // A grid's position slider and value field can be used only while the view reports that grid as
  // enabled; the check box stays usable, since it is the way to turn the grid on.
  for (int axis = 1; axis <= 3; ++axis) {
    const bool on = View.GridEnabled(axis);
    (axis == 1 ? XGridPosition : axis == 2 ? YGridPosition : ZGridPosition)->setEnabled(on);
    (axis == 1 ? XValue : axis == 2 ? YValue : ZValue)->setEnabled(on);
  }
  loading_ = false;
}

void TPanel3DForm::Sync() {
  TPlotRec* plot = engine_.Current();
  const TCurveRec* first = plot && !plot->Curves.empty() ? plot->Curves.front().get() : nullptr;
  const bool threeD = first && first->PlotType == 6;
  if (!threeD) {
    // Forgetting the curve makes the next 3-D plot load its view again, even if it is the one
    // shown before.
    shown_ = nullptr;
    hide();
    return;
  }
  // The curve's address tells whether another plot came up. For the same curve the panel keeps its
  // state, so a Sync in the middle of work does not reset the controls.
  if (first != shown_) {
    shown_ = first;
    View.Load(engine_.Settings, *first);
    Load();
  }
  show();
}

bool TPanel3DForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != area_ || !isVisible() || !shown_) return QFrame::eventFilter(watched, event);
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return QFrame::eventFilter(watched, event);
  const QPoint at = mouse->position().toPoint();
  // A press on a text item or a drawn object goes to the plot's editing;
  // elsewhere it turns the view, and the plot's editing never sees the drag
  // (it would move the view's frame).
  if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    // Letting the press through with turning_ still false also lets the moves and the release that
    // follow reach the plot's editing, so one gesture stays whole.
    if (OnItem(at)) return QFrame::eventFilter(watched, event);
    turning_ = true;
    last_ = at;
    return true;
  }
  // From here on a turn is under way. Its moves and its release are swallowed, since the plot's
  // editing did not see the press they belong to.
  if (!turning_) return QFrame::eventFilter(watched, event);
  if (event->type() == QEvent::MouseMove) {
    if ((mouse->buttons() & Qt::LeftButton) && !(mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
      // Orbit gets the step since the last move, previous minus current: from (100, 50) to (110,
      // 45) it gets -10 and 5. Changed stores and redraws at once; Load is left out, so the
      // controls are not refreshed during the drag.
      View.View.Orbit(last_.x() - at.x(), last_.y() - at.y());
      last_ = at;
      Changed();
    }
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    turning_ = false;
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

bool TPanel3DForm::OnItem(QPoint at) const {
  const TPlotRec* plot = engine_.Current();
  if (!plot) return false;
  // Items are kept in plot coordinates, which count the tab strip above the area, so the strip's
  // height is added to y before comparing.
  const int32_t x = at.x(), y = at.y() + kPlotTabHeight;
  auto in = [x, y](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return x >= std::min(left, right) && x <= std::max(left, right) && y >= std::min(top, bottom) &&
           y <= std::max(top, bottom);
  };
  for (const auto& t : plot->TextItems)
    if (in(t->TextLeft, t->TextTop, t->TextRight, t->TextBottom)) return true;
  // The margin of three pixels makes thin objects easier to hit: a level line with top and bottom
  // both at 40 answers from 37 to 43.
  for (const auto& o : plot->DrawObjects)
    if (in(o->Bounds.Left - 3, o->Bounds.Top - 3, o->Bounds.Right + 3, o->Bounds.Bottom + 3)) return true;
  return false;
}

}  // namespace ombrel
