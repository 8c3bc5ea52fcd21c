// The undo of the diagram windows: copies of the lists taken before an edit,
// which Undo exchanges with the live ones. The copies own everything they hold
// (drop-down strings and a hidden control of their own, member lists, rich
// text), so that a later edit or a deletion of the live lists never reaches
// them; objects' pictures are shared, as their bytes never change (a window's
// background picture, which a model read turns into an object, is copied).
#pragma once

#include <functional>
#include <memory>

#include "diagram/DiagramRecords.h"

namespace ombrel {

// Copies the text items, drawn objects and every window's background picture
// with its origin into the backups (before every press, double click and paste).
void MakeBackup();
// Exchanges the lists with their backups: the live drop-downs are hidden, the
// ones brought in shown. False (nothing changes) when no backup was taken
// since the last reset, Clear or discard.
bool RestoreBackup();
// Drops the backups (a model reset).
void DiscardBackup();
// A backup is there to be restored.
bool HaveBackup();

// Copies owning their parts: a group's members are copied as well; controls
// are not shared (a drop-down's comes from the window's link, a box's is a
// copy of its editor state, whose window editor is made when it shows).
TDiagramTextRec CopyDiagramText(const TDiagramTextRec& item, bool withControl);
TDiagramObject CopyDiagramObject(const TDiagramObject& object, bool withControl);

// Filled by the windows; empty links do nothing.
struct TDiagramUndoLinks {
  // A hidden copy of the item's drop-down control; null: none.
  std::function<std::shared_ptr<void>(const TDiagramTextRec& item)> copyDropDown;
  // Shows (enabled and fitted to its strings) or hides the item's drop-down.
  std::function<void(TDiagramTextRec& item, bool shown)> showDropDown;
  // Shows or hides a formatted-text box's control.
  std::function<void(TDiagramObject& object, bool shown)> showTextBox;
};
extern TDiagramUndoLinks DiagramUndoLinks;

}  // namespace ombrel
