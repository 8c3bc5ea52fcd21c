// A drawn grid on screen: a scroll area that paints only the visible cells of
// a TDrawGrid model through a callback on a TQtCanvas, scrolls by whole rows
// and columns, and edits the current cell in a line editor. Which cell lies
// where, the selection and the editing option are the model's; what a cell
// shows and what a gesture does are the owner's callbacks.
#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <string>

#include "platform/DrawGrid.h"
#include "platform/DrawingCanvas.h"

class QLineEdit;

namespace ombrel {

class TQtDrawGrid : public QAbstractScrollArea {
 public:
  explicit TQtDrawGrid(TDrawGrid& model, QWidget* parent = nullptr);

  TDrawGrid& Model() { return model_; }
  // The model's counts and scroll position changed: the bars and the editor follow.
  void ModelChanged();

  // Paints one cell (its background is filled with the grid's face first).
  std::function<void(TCanvas&, int32_t column, int32_t row, const TRect& rect, bool selected)> drawCell;
  // The editor's text when it opens on a cell, and each keystroke's text.
  std::function<std::string(int32_t column, int32_t row)> getEditText;
  std::function<void(int32_t column, int32_t row, const std::string& text)> setEditText;
  // A key (Qt::Key) before the grid acts; true when taken.
  std::function<bool(int key, Qt::KeyboardModifiers modifiers)> keyDown;
  std::function<void(int key)> keyUp;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> mouseDown;
  std::function<void(int x, int y, bool leftHeld)> mouseMove;
  std::function<void(Qt::MouseButton, int x, int y)> mouseUp;
  std::function<void(int x, int y)> contextMenu;
  std::function<void(bool focused)> focusChanged;
  // A double click; true when taken (the editor then does not open).
  std::function<bool(int x, int y)> doubleClick;
  // Drawn over the cells after each paint (a frame the owner keeps).
  std::function<void(TCanvas&)> drawOverlay;

  bool EditorOpen() const;
  void OpenEditor(const QString& text, bool selectAll);
  void CloseEditor();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceEditor();
  TDrawGrid& model_;
  QLineEdit* editor_ = nullptr;
  // The column whose right edge the mouse drags in the header row (-1 none).
  int32_t ColumnEdgeAt(int x, int y) const;
  TGridCell editCell_;
  bool syncing_ = false;
  int32_t sizingColumn_ = -1;
  int sizingStart_ = 0;
  int32_t sizingWidth_ = 0;
};

}  // namespace ombrel
