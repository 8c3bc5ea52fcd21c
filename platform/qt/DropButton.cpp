/*
 * Raises a tool button's minimum width to fit the widest text among its caption and menu entries.
 */
#include "platform/qt/DropButton.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <algorithm>

namespace ombrel {

void FitDropButtonToChoices(QToolButton* button) {
  if (!button || !button->menu()) return;
  // Polishing applies the style's font before it is measured.
  button->ensurePolished();
  const QFontMetrics metrics(button->font());
  int widest = metrics.horizontalAdvance(button->text().remove('&'));
  for (QAction* a : button->menu()->actions()) widest = std::max(widest, metrics.horizontalAdvance(a->text().remove('&')));
  QStyleOptionToolButton option;
  option.initFrom(button);
  const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
  // A width is only ever raised: text of 80 and an arrow of 12 give at least 108.
  button->setMinimumWidth(std::max(button->minimumWidth(), widest + arrow + 16));
}

}  // namespace ombrel
