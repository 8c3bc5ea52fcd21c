// The object tools of a diagram window's edit mode: aligning and spacing the
// selection, grouping it into one object and back, the tool states that follow
// the selection, and the line and box dialogs on the window's objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/DrawObjects.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramSelection.h"
#include "plots/PlotLineBoxDialogs.h"

namespace ombrel {

// Which of the Align, Group and Ungroup tools window `window` offers now.
struct TObjectToolStates {
  bool Align = false, Group = false, Ungroup = false;
  friend bool operator==(const TObjectToolStates&, const TObjectToolStates&) = default;
};
TObjectToolStates ObjectToolStates(int32_t window);

// The Align tool: with two selected elements or more the Alignment dialog
// asks how; OK aligns. The selection is cleared once the dialog has closed.
// True when the elements were aligned.
bool AlignButtonClick(int32_t window);
// Lines up the window's selected text items and objects across (`horizontal`:
// 0 no change, 1 left sides, 2 right sides, 3 centres, 4 space equally) and
// down (`vertical`: 1 tops, 2 bottoms, 3 middles, 4 space equally) on the
// element selected first. Lines keep their direction.
void AlignSelection(int32_t window, int32_t horizontal, int32_t vertical);

// The selected objects and text items become the members of one new group
// object, drawn into its picture; nothing when nothing or an input or output
// is selected. `screen`, when given, lends its renderer of formatted text.
// True when a group was made.
bool GroupSelection(int32_t window, const TDiagramDrawState* screen = nullptr);
// Every selected group is dissolved: its members come back where they were
// when grouped, moved as the group was moved since. True when one was.
bool UngroupSelection(int32_t window);

// The picture of a group: its members drawn at three times the screen scale
// into an enhanced metafile that fills `extent`. Empty when none can be made.
TSharedPicture GroupPicture(int32_t window, TDiagramGroup& members, const TLongRect& extent,
                            const TDiagramDrawState* screen = nullptr);

// The drawn objects of one diagram window as the line and box dialogs see them.
class TDiagramObjectHost : public TDrawObjectHost {
 public:
  TDiagramObjectHost(int32_t window, int32_t clientWidth) : window_(window), clientWidth_(clientWidth) {}
  std::vector<TDrawObjectRec*> Objects() override;
  void RemoveObjects(const std::function<bool(const TDrawObjectRec&)>& remove) override;
  void UnselectAll() override;
  void Invalidate() override;
  int16_t PositionVariable(const std::string& name, int32_t value) override;
  std::string VariableName(int16_t variable) const override;
  int32_t VariableCount() const override;
  int32_t ClientWidth() const override { return clientWidth_; }

 private:
  int32_t window_;
  int32_t clientWidth_;
};

// The line dialog on a line, the box dialog on a rectangle, ellipse, picture,
// group or formatted-text box: object `index` of DrawObjects, made the only
// selected one when it is not selected. The undo copy is taken first; the
// selection is cleared afterwards. True after OK or Delete.
bool EditDiagramObject(int32_t window, int32_t index, int32_t clientWidth = 0);

// Clears the window's selection of text items and objects.
void UnselectWindow(int32_t window);

}  // namespace ombrel
