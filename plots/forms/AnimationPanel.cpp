/*
 * Fills the animation panel with buttons and ties them to the shared TPlotAnimation. Start, pause,
 * stop and loop pass the press on and then call showButtons, so their pressed look follows the
 * animation's state and not the click. The animation answers through three callbacks: two redraw
 * the plot area and the third starts the timer, whose timeout calls Tick.
 */
#include "plots/forms/AnimationPanel.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include "plots/Animation.h"
#include "plots/forms/PlotForm.h"

namespace ombrel {

void FillAnimatePanel(TPlotForm& form) {
  QWidget* panel = form.AnimatePanel;
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(10, 2, 2, 2);  // the left margin is the grab strip
  row->setSpacing(1);
  auto button = [panel, row](const QString& text, const QString& hint, bool checkable) {
    auto* b = new QToolButton(panel);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setFixedSize(22, 22);
    row->addWidget(b);
    return b;
  };
  QToolButton* start = button(QString::fromUtf8("\u25B6"), QStringLiteral("Start animation"), true);
  QToolButton* pause = button(QString::fromUtf8("\u2016"), QStringLiteral("Pause animation"), true);
  QToolButton* stop = button(QString::fromUtf8("\u25A0"), QStringLiteral("Stop animation"), true);
  QToolButton* loop = button(QString::fromUtf8("\u21BB"), QStringLiteral("Loop"), true);
  QToolButton* close = button(QStringLiteral("x"), QString(), false);
  auto* timer = new QTimer(panel);
  // One start gives one Tick, so the animation goes on only while schedule is called again.
  // Starting a timer that is already running restarts it, so two ticks are not pending together.
  timer->setSingleShot(true);

  TPlotAnimation& a = PlotAnimation();
  auto showButtons = [start, pause, stop, loop, &a] {
    start->setChecked(a.ButtonDown == TPlotAnimation::bStart);
    pause->setChecked(a.ButtonDown == TPlotAnimation::bPause);
    stop->setChecked(a.ButtonDown == TPlotAnimation::bStop);
    loop->setChecked(a.LoopDown);
  };
  QWidget* area = form.PlotArea;
  // This one draws before it returns, while invalidate below leaves the drawing to the event loop.
  a.displayPlot = [area] { area->repaint(); };
  a.invalidate = [area, showButtons] {
    area->update();
    showButtons();
  };
  a.schedule = [timer](int32_t ms) { timer->start(ms); };
  QObject::connect(timer, &QTimer::timeout, panel, [&a, showButtons] {
    a.Tick();
    showButtons();
  });
  QObject::connect(start, &QToolButton::clicked, panel, [&a, &form, showButtons] {
    a.LoopDown = form.Engine.Settings.AnimationMode == 2;
    a.StartAnimationBClick();
    showButtons();
  });
  // This signal also fires when showButtons changes the button. With no animation running, a press
  // is undone by showButtons; that fires the slot once more, finds nothing left to change and
  // ends.
  QObject::connect(pause, &QToolButton::toggled, panel, [&a, showButtons](bool down) {
    if (!a.AnimationRunning) return showButtons();
    a.PauseAnimationBClick(down);
    showButtons();
  });
  QObject::connect(stop, &QToolButton::clicked, panel, [&a, timer, showButtons] {
    // Stopped first, so that a step already scheduled does not arrive after the stop.
    timer->stop();
    a.StopAnimationBClick();
    showButtons();
  });
  QObject::connect(loop, &QToolButton::clicked, panel, [&a, showButtons] {
    a.LoopBClick();
    showButtons();
  });
  QObject::connect(close, &QToolButton::clicked, panel, [&a, timer, panel] {
    timer->stop();
    a.AnimateXClick();
    panel->hide();
  });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &form);
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, panel, [&a, showButtons] {
    if (!a.AnimationRunning) return;
    a.EscapePressed();
    showButtons();
  });
  // The three callbacks hold the plot area, the buttons and the timer, so they are cleared before
  // those pointers go stale.
  QObject::connect(panel, &QObject::destroyed, [] {
    TPlotAnimation& animation = PlotAnimation();
    animation.displayPlot = nullptr;
    animation.invalidate = nullptr;
    animation.schedule = nullptr;
  });
  panel->adjustSize();
  InstallPlotAnimationLinks();
}

}  // namespace ombrel
