/*
 * Keeps a frame's child window alive when it is closed and tracks in Shown whether it is on view,
 * also when Qt shows or hides it without Show or Hide. FormActivate notes the slot and the tick
 * that ClickCounts later compares.
 */
#include "platform/qt/GForm.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "core/ProgramState.h"
#include "platform/PlatformServices.h"
#include "core/ChildForms.h"

namespace ombrel {

TGForm::TGForm(int32_t tag, QWidget* parent) : QMdiSubWindow(parent), tag_(tag) {
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void TGForm::Show() {
  if (isMinimized()) {
    showNormal();
  } else if (!Shown || !isVisible()) {
    show();
  }
  Shown = true;
  if (QMdiArea* area = mdiArea()) {
    int32_t left = x(), top = y();
    const QSize client = area->viewport()->size();
    // Adjusts left and top in place; the window moves only if they changed.
    ClampChildPosition(left, top, client.width(), client.height());
    if (left != x() || top != y()) move(left, top);
  }
  update();
}

void TGForm::Hide() {
  hide();
  Shown = false;
}

bool TGForm::ClickCounts() const {
  return ChildClickCounts(ActiveChildWindow == tag_, Platform().TickCount(), ActivatedTick);
}

void TGForm::FormActivate() {
  ActivatedTick = Platform().TickCount();
  ActiveChildWindow = tag_;
}

void TGForm::closeEvent(QCloseEvent* event) {
  // Closing a child window only hides it; the frame's next window comes forward.
  event->ignore();
  QMdiArea* area = mdiArea();
  // Read before hiding, which can itself change the active window.
  const bool wasActive = area && area->activeSubWindow() == this;
  Hide();
  if (wasActive && !isMaximized()) area->activateNextSubWindow();
}

void TGForm::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  if (!Shown) Shown = true;
}

void TGForm::hideEvent(QHideEvent* event) {
  QMdiSubWindow::hideEvent(event);
  // A minimised window still counts as shown.
  if (Shown && !isMinimized()) Shown = false;
}

}  // namespace ombrel
