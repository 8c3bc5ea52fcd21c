// Finds the texts a window cuts: a label, a button or check box caption, a
// drop-down item, a group title, a tab, a header section or a cell whose text,
// measured in the control's own font, is wider than the room the control
// gives it. Drawn grids are painted once on an image through a canvas that
// notes where each text ends.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDrawGrid.h"
#include "platform/qt/QtText.h"

namespace ombrel::testing {

namespace fit_detail {

// A caption as drawn: the mnemonic marks are not shown.
inline QString Shown(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

inline int Widest(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

inline std::string Where(const QWidget* w) {
  const QWidget* top = w->window();
  std::string name = top->windowTitle().toStdString();
  if (name.empty()) name = top->metaObject()->className();
  return name + ": " + w->metaObject()->className() + (w->objectName().isEmpty() ? "" : " " + w->objectName().toStdString());
}

inline std::string Cut(const QWidget* w, const QString& text, int needed, int room) {
  return Where(w) + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) + " of " + std::to_string(room);
}

// A canvas that paints as the screen does and notes each text past its cell.
class TFitCanvas : public TQtCanvas {
 public:
  using TQtCanvas::TQtCanvas;
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    TQtCanvas::TextOut(x, y, text);
    const int32_t right = x + TextWidth(text);
    if (!text.empty() && (x < cell.Left || right > cell.Right + 1))
      cuts.push_back({text, right - x, cell.Right - cell.Left});
  }
  struct TCutText {
    std::string Text;
    int32_t Needed, Room;
  };
  TRect cell{};
  std::vector<TCutText> cuts;
};

inline void GridCuts(TQtDrawGrid* grid, std::vector<std::string>& out) {
  if (!grid->drawCell) return;
  QImage image(grid->viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setFont(grid->font());
  TFitCanvas canvas(painter);
  TDrawGrid& model = grid->Model();
  model.ForEachVisibleCell([&](int32_t c, int32_t r, const TDrawGrid::TCellRect& g) {
    // A cell that runs past the window's edge is cut by the scroll, not by its column.
    if (g.Right > grid->viewport()->width() || g.Right - g.Left <= 0) return;
    canvas.cell = {g.Left, g.Top, g.Right, g.Bottom};
    canvas.Clip = canvas.cell;
    const size_t before = canvas.cuts.size();
    grid->drawCell(canvas, c, r, canvas.cell, false);
    for (size_t i = before; i < canvas.cuts.size(); ++i) {
      const auto& cut = canvas.cuts[i];
      out.push_back(Where(grid) + " cell " + std::to_string(c) + "," + std::to_string(r) + " \"" +
                    QtFromWin1252(cut.Text).toStdString() + "\" needs " + std::to_string(cut.Needed) + " of " +
                    std::to_string(cut.Room));
    }
  });
}

inline void HeaderCuts(QHeaderView* header, std::vector<std::string>& out) {
  if (!header->isVisibleTo(header->window()) || !header->model()) return;
  const QFontMetrics metrics(header->font());
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    const QString text = header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
    if (text.isEmpty()) continue;
    const bool last = header->stretchLastSection() && header->visualIndex(i) == header->count() - 1;
    // A row heading has the header's width; a column heading its section's.
    const int room = (header->orientation() == Qt::Horizontal ? header->sectionSize(i) : header->width()) - 2 * margin;
    const int needed = Widest(metrics, text);
    if (needed > room && !(last && header->orientation() == Qt::Horizontal && header->length() < header->width()))
      out.push_back(Cut(header, text, needed, room));
  }
}

inline void ItemCuts(QAbstractItemView* view, std::vector<std::string>& out) {
  QAbstractItemModel* model = view->model();
  if (!model) return;
  // A list that scrolls sideways shows its long items whole.
  if (qobject_cast<QListView*>(view) && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return;
  // A file dialog lists the user's files, whatever their names: its headings count, its rows do not.
  if (qobject_cast<QFileDialog*>(view->window())) return;
  const QFontMetrics metrics(view->font());
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  // A folder view lists the children of its root, not of the model's.
  const QModelIndex root = view->rootIndex();
  const int rows = std::min(model->rowCount(root), 200);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < model->columnCount(root); ++c) {
      const QModelIndex index = model->index(r, c, root);
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      QRect rect = view->visualRect(index);
      if (rect.width() <= 0) continue;
      int room = rect.width() - 2 * margin;
      if (!index.data(Qt::DecorationRole).isNull()) room -= view->iconSize().width() + 4;
      if (!index.data(Qt::CheckStateRole).isNull()) room -= 20;
      const int needed = metrics.horizontalAdvance(text);
      if (needed > room) out.push_back(Cut(view, text, needed, room));
    }
  }
}

}  // namespace fit_detail

// Every text of `top` and the controls within it that its control cuts, one line each.
inline std::vector<std::string> CutTexts(QWidget* top) {
  using namespace fit_detail;
  std::vector<std::string> out;
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(top) && w != top) continue;
    if (w->width() <= 1) continue;
    const QFontMetrics metrics(w->font());
    QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) continue;
      const QString text = label->buddy() || label->text().contains('&') ? Shown(label->text()) : label->text();
      const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
      if (label->wordWrap()) {
        const QRect need = metrics.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), text);
        if (need.height() > room.height() + 1) out.push_back(Cut(label, text, need.height(), room.height()) + " high");
      } else {
        const int indent = std::max(0, label->indent());
        const int needed = Widest(metrics, text);
        if (needed > room.width() - indent) out.push_back(Cut(label, text, needed, room.width() - indent));
      }
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      auto* box = static_cast<QAbstractButton*>(w);
      QStyleOptionButton option;
      option.initFrom(box);
      const auto contents = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
      const int room = style->subElementRect(contents, &option, box).width();
      const int needed = Widest(metrics, Shown(box->text()));
      if (!box->text().isEmpty() && needed > room) out.push_back(Cut(box, Shown(box->text()), needed, room));
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      if (button->text().isEmpty()) continue;
      QStyleOptionButton option;
      option.initFrom(button);
      option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
      int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
      if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
      if (button->menu()) room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
      const int needed = Widest(metrics, Shown(button->text()));
      if (needed > room) out.push_back(Cut(button, Shown(button->text()), needed, room));
    } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
      if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
      if (!tool->icon().isNull() && tool->toolButtonStyle() != Qt::ToolButtonTextOnly) continue;
      const int needed = Widest(metrics, Shown(tool->text()));
      int room = tool->width() - 6;
      // A drop button draws its arrow inside, beside the text.
      if (tool->menu() || tool->popupMode() == QToolButton::InstantPopup)
        room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool);
      if (needed > room) out.push_back(Cut(tool, Shown(tool->text()), needed, room));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      const int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
      // The closed box shows the choice made; each choice of a short list may
      // be that one, while a long list (the installed faces) is for scrolling.
      const bool shortList = combo->count() <= 20;
      for (int i = 0; i < combo->count(); ++i) {
        if (!shortList && i != combo->currentIndex()) continue;
        const QString text = combo->itemText(i);
        // A line of one mark parts the list and is never the one chosen.
        if (text.size() > 3 && text.count(text[0]) == text.size()) continue;
        int needed = metrics.horizontalAdvance(text);
        if (!combo->itemIcon(i).isNull()) needed += combo->iconSize().width() + 4;
        if (needed > room) out.push_back(Cut(combo, text, needed, room));
      }
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      const int needed = metrics.horizontalAdvance(Shown(group->title())) + (group->isCheckable() ? 20 : 0);
      if (!group->title().isEmpty() && needed > group->width() - 12)
        out.push_back(Cut(group, Shown(group->title()), needed, group->width() - 12));
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        const QString text = Shown(tabs->tabText(i));
        const int needed = metrics.horizontalAdvance(text);
        const int room = tabs->tabRect(i).width() - style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs) / 2;
        if (!text.isEmpty() && needed > room && tabs->tabRect(i).width() > 0) out.push_back(Cut(tabs, text, needed, room));
      }
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      HeaderCuts(header, out);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      ItemCuts(view, out);
    } else if (auto* grid = dynamic_cast<TQtDrawGrid*>(w)) {
      GridCuts(grid, out);
    }
  }
  return out;
}

}  // namespace ombrel::testing
