// The table window (slots 4, 6, 8 and 10): the tabs of the kind's tables, the
// drawn grid and its three context menus. The cells, tabs and geometry are
// the store's; the window shows them and hands every gesture to TTableGrid.
#pragma once

#include <QTabBar>

#include "platform/qt/GForm.h"
#include "tables/TableGrid.h"

class QMenu;
class QAction;

namespace ombrel {

class TQtDrawGrid;

// Tabs filled with their table's colour.
class TTableTabBar : public QTabBar {
 public:
  TTableTabBar(int32_t kind, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t kind_;
};

class TTableForm : public TGForm {
 public:
  explicit TTableForm(int32_t kind, QWidget* parent = nullptr);
  ~TTableForm() override;

  const int32_t Kind;
  TTableGrid Grid;
  TQtDrawGrid* View = nullptr;
  TTableTabBar* TabControl1 = nullptr;
  QMenu* PopupMenu1 = nullptr;  // cells
  QMenu* PopupMenu2 = nullptr;  // row labels
  QMenu* PopupMenu3 = nullptr;  // column headers

  // The store changed the table shown: tabs, counts and widths follow.
  void Refresh();
  // The table fonts of the preferences, as at creation.
  void SetFont();
  void FormActivate() override;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void UpdateTabs();
  void InsertColumnAt(bool right);
  void TabChanged(int index);
  void ContextMenu(int x, int y);
  void StoreGeometry();
  // The window takes only sizes that show whole columns and rows.
  void SnapToWholeCells();
  bool snapping_ = false;
  bool updatingTabs_ = false;
  bool geometryApplied_ = false;
  QAction *cut1_ = nullptr, *copy1_ = nullptr, *paste1_ = nullptr, *alterValues1_ = nullptr,
          *printSelection1_ = nullptr;
  QAction *setBorder1_ = nullptr, *insertRowAbove1_ = nullptr, *insertRow2_ = nullptr, *deleteRows1_ = nullptr;
  QMenu* backgroundColor1_ = nullptr;
  QAction *alterValues2_ = nullptr, *properties2_ = nullptr, *sort1_ = nullptr, *insertLeft_ = nullptr,
          *insertRight_ = nullptr, *deleteColumn1_ = nullptr;
};

// Links the store to the frame: the windows made, freed, shown and repainted
// as the store says, the dialogs of the grid, and the table solve.
class TMdiHost;
void LinkTableWindows(TMdiHost& frame);

}  // namespace ombrel
