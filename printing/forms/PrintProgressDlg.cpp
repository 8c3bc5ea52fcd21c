/*
 * Collects a key press or an Abort click while a job prints and hands it over when the job asks.
 * No event loop of its own runs here, so the window reacts only when Aborted handles the waiting
 * events.
 */
#include "printing/forms/PrintProgressDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/PlatformServices.h"

namespace ombrel {

TPrintProgressDlg::TPrintProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setWindowTitle("Printing in progress...");
  auto* layout = new QVBoxLayout(this);
  Panel = new QLabel("Printing in progress...", this);
  Panel->setAlignment(Qt::AlignCenter);
  Panel->setFrameShape(QFrame::Panel);
  Panel->setFrameShadow(QFrame::Raised);
  Panel->setMinimumSize(240, 48);
  AbortBtn = new QPushButton("Abort", this);
  layout->addWidget(Panel);
  layout->addWidget(AbortBtn, 0, Qt::AlignHCenter);
  connect(AbortBtn, &QPushButton::clicked, this, [this] { AbortClicked(); });
}

void TPrintProgressDlg::KeyPressed() {
  // The first input since the last poll wins, so a key followed by Abort stops the job without a
  // beep.
  if (pending_ == TPending::None) pending_ = TPending::Key;
}
void TPrintProgressDlg::AbortClicked() {
  if (pending_ == TPending::None) pending_ = TPending::Abort;
}

bool TPrintProgressDlg::Aborted() {
  if (isVisible()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  // Read after the events are handled, so a click just delivered counts in this same call.
  const TPending pending = pending_;
  pending_ = TPending::None;
  if (pending == TPending::Abort) Platform().Beep();
  return pending != TPending::None;
}

void TPrintProgressDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
  pending_ = TPending::None;
  Platform().SetCursor(TCursorKind::Hourglass);
  // Paints at once, because the job may not return to the event loop soon.
  Panel->repaint();
}

void TPrintProgressDlg::hideEvent(QHideEvent* event) {
  Platform().SetCursor(TCursorKind::Normal);
  QDialog::hideEvent(event);
}

void TPrintProgressDlg::keyPressEvent(QKeyEvent* event) {
  // The base class is not called, so Escape asks for an abort instead of closing the window.
  KeyPressed();
  event->accept();
}

}  // namespace ombrel
