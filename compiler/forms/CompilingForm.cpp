/*
 * Shows a small frameless window with the line number a compile has reached and collects the
 * user's key presses and clicks for it. Numbers arrive through ShowLineNumber, which remembers
 * each one but changes the label only now and then. Input comes in through eventFilter for the
 * child widgets and keyPressEvent for the form itself; both lead to Note, which fills the queue
 * that TakeInput empties from the front. Nothing here stops a compile: the caller has to poll
 * TakeInput.
 */
#include "compiler/forms/CompilingForm.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "platform/PlatformServices.h"

namespace ombrel {

namespace {

// At most this often the line number is set anew: every setting costs a
// repaint at the next pump, and a compile reads thousands of lines a second.
constexpr uint32_t kNumberInterval = 40;

}  // namespace

TCompilingForm::TCompilingForm()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFixedSize(219, 88);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setGeometry(0, 0, 219, 88);
  auto* box = new QFrame(panel);
  box->setFrameShape(QFrame::Box);
  box->setFrameShadow(QFrame::Sunken);
  box->setGeometry(12, 8, 195, 34);
  QFont bold = font();
  bold.setBold(true);
  CaptionLabel = new QLabel("Compiling line ", box);
  NumberLabel = new QLabel("0", box);
  for (QLabel* label : {CaptionLabel, NumberLabel}) label->setFont(bold);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(10, 2, 10, 2);
  row->addWidget(CaptionLabel);
  row->addWidget(NumberLabel, 1);
  AbortButton = new QPushButton("Abort", panel);
  AbortButton->setGeometry(72, 52, 75, 25);
  // The children cover the form and the button holds the focus, so without the filter their
  // presses would never reach Note.
  for (QWidget* w : std::initializer_list<QWidget*>{panel, box, CaptionLabel, NumberLabel, AbortButton})
    w->installEventFilter(this);
  RegisterCompileProgressView(this);
}

TCompilingForm::~TCompilingForm() { RegisterCompileProgressView(nullptr); }

void TCompilingForm::Show() {
  inputs_.clear();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // On a 1920 by 1080 screen at the origin the centre is (959, 539), less (109, 44) puts the
    // corner at (850, 495).
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  AbortButton->setFocus();
  if (!BatchMode && !DDEActive) {
    CaptionLabel->repaint();
    NumberLabel->repaint();
  }
}

void TCompilingForm::Hide() {
  // The last line read stays in the label.
  if (shownNumber_ != pendingNumber_) NumberLabel->setText(QString::number(pendingNumber_));
  // ShowLineNumber may have held back the final number, so the label catches up here before the
  // window goes.
  shownNumber_ = pendingNumber_;
  hide();
  inputs_.clear();
}

void TCompilingForm::ShowLineNumber(int32_t number) {
  pendingNumber_ = number;
  if (number == shownNumber_) return;
  const uint32_t now = Platform().TickCount();
  // A number is held back while the last change is under 40 ticks old: after one at tick 1000, a
  // number at 1030 is only remembered and one at 1040 is shown. Zero and the first number after
  // construction, when shownNumber_ is still -1, pass at once.
  if (number != 0 && shownNumber_ >= 0 && ElapsedTicks(shownTick_, now) < kNumberInterval) return;
  NumberLabel->setText(QString::number(number));
  shownNumber_ = number;
  shownTick_ = now;
}

TCompileInput TCompilingForm::TakeInput() {
  if (inputs_.empty()) return TCompileInput::None;
  const TCompileInput input = inputs_.front();
  inputs_.pop_front();
  return input;
}

void TCompilingForm::Note(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    inputs_.push_back(key == Qt::Key_Shift ? TCompileInput::ShiftKey : TCompileInput::KeyPress);
  } else if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The press may have hit any filtered child, each with its own coordinates, so the point goes
    // through global ones to be compared with the button.
    const QPoint at = AbortButton->mapFromGlobal(mouse->globalPosition().toPoint());
    if (mouse->button() == Qt::LeftButton && AbortButton->rect().contains(at)) inputs_.push_back(TCompileInput::AbortClick);
  }
}

bool TCompilingForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) {
    Note(event);
    // The compile decides: the button itself does nothing.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TCompilingForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !BatchMode && !DDEActive) {
    CaptionLabel->update();
    NumberLabel->update();
  }
  return QWidget::event(event);
}

void TCompilingForm::keyPressEvent(QKeyEvent* event) { Note(event); }

}  // namespace ombrel
