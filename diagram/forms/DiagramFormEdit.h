// What a Diagram window gives its editor: its controls, cursor, tool bar,
// pop-up menus and repaints.
#pragma once

#include <QPointer>

#include <functional>

#include "diagram/DiagramEdit.h"

class QEvent;
class QMenu;
class QObject;

namespace ombrel {

class TDiagramForm;
struct TDiagramCommandLinks;

class TDiagramFormEditHost : public TDiagramEditHost {
 public:
  explicit TDiagramFormEditHost(TDiagramForm& form);
  ~TDiagramFormEditHost() override;

  int32_t Number() const override;
  bool RunMode() const override;
  bool Shown() const override;
  std::string EditText() const override;
  bool EditVisible() const override;
  void ShowEdit(const TRect& r, const std::string& text, bool enabled) override;
  void HideEdit() override;
  void SelectAllInEdit() override;
  void BringToFront() override;
  void FocusWindow() override;
  void Invalidate(const TRect& r) override;
  TCanvas& MeasureCanvas() override;
  int32_t ScrollX() const override;
  int32_t ScrollY() const override;

  TInputEditState& EditState() override;
  bool Printing() const override;
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  TRect ToolBarRect() const override;
  void MoveToolBarTo(int32_t left, int32_t top) override;
  void SetEditCursor(TEditCursor cursor) override;
  void ShowHint(int32_t x, int32_t y, const std::string& hint) override;
  void PopupMenu(TEditMenu menu, bool groupOrUngroup, int32_t x, int32_t y) override;
  bool RichTextFocused() const override;
  void ClearActiveControl() override;
  TPoint CursorPoint() const override;
  void RepaintAll() override;
  void OverlayChanged() override;
  void ScrollVertically(int32_t by) override;
  void HotAreaAdded(int32_t number) override;
  void ShowChildWindow(int32_t number) override;
  void FitToScreen() override;
  void FitObjectControl(TDiagramObject& object) override;
  void MoveEdit(int32_t dx, int32_t dy) override;
  void DropDownGone(TDiagramTextRec& item) override;
  void ToolPoppedUp(TDrawTool tool) override;
  void MoveButtonsBy(int32_t dx, int32_t dy) override;

  // The pop-up menu last opened, for tests.
  QPointer<QMenu> LastMenu;

 private:
  TDiagramForm& form_;
  TRect overlayShown_{};
};

// Where the form's formatted-text boxes keep their controls in place; empty:
// they have none yet.
extern std::function<void(int32_t window, TDiagramObject& object)> FitDiagramObjectControl;

// The tool bar's and the input edit's events for the editor; true when taken.
bool TDiagramFormEditFilter(TDiagramForm& form, QObject* watched, QEvent* event);

// The Edit menu's Undo, Delete and Select All for the diagram window in front.
void InstallDiagramEditCommands(TDiagramCommandLinks& links);

}  // namespace ombrel
