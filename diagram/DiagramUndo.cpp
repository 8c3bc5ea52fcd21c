/*
 * Keeps one earlier state of the diagram and exchanges it with the live one. MakeBackup copies the
 * text items and drawn objects into the backup lists in Diagram, and the windows' pictures into a
 * list private to this code. RestoreBackup swaps all three, so the state that goes out becomes the
 * backup and a second call brings it back. Controls are hidden before the exchange and shown after
 * it, through DiagramUndoLinks.
 */
#include "diagram/DiagramUndo.h"

#include <utility>
#include <vector>

#include "diagram/DiagramRichText.h"
#include "diagram/DiagramSelection.h"

namespace ombrel {

TDiagramUndoLinks DiagramUndoLinks;

namespace {

// A window's background picture and its origin as they were.
struct TPictureBackup {
  // The number is kept rather than a pointer, because the window is looked up again at restore
  // time.
  int32_t Window = 0;
  std::optional<TDiagramPicture> Picture;
  int16_t Left = 0, Top = 0;
};
std::vector<TPictureBackup> pictureBackups;

void BackupPicture(const TDiagramWindowRec& w) {
  pictureBackups.push_back({w.Number, w.Picture, w.PictureLeft, w.PictureTop});
}

}  // namespace

TDiagramTextRec CopyDiagramText(const TDiagramTextRec& item, bool withControl) {
  TDiagramTextRec copy = item;
  if (copy.DropDown) {
    // The record copy brought the live item's control along. It is dropped first, so that without
    // withControl, or without a link, the copy has none.
    copy.DropDown->Control.reset();
    if (withControl && item.DropDown->Control && DiagramUndoLinks.copyDropDown)
      copy.DropDown->Control = DiagramUndoLinks.copyDropDown(item);
  }
  return copy;
}

TDiagramObject CopyDiagramObject(const TDiagramObject& object, bool withControl) {
  TDiagramObject copy;
  copy.Rec = object.Rec;
  copy.RichText = object.RichText;
  if (withControl) copy.Control = CopyRichEdit(object);
  // Copying the Members pointer would make both objects share one group, so a new group is filled;
  // nested groups are handled by the recursion.
  if (object.Members) {
    copy.Members = std::make_shared<TDiagramGroup>();
    copy.Members->Objects.reserve(object.Members->Objects.size());
    // Members are never shown, so they carry no controls.
    for (const TDiagramObject& m : object.Members->Objects) copy.Members->Objects.push_back(CopyDiagramObject(m, false));
    copy.Members->Texts.reserve(object.Members->Texts.size());
    for (const TDiagramTextRec& t : object.Members->Texts) copy.Members->Texts.push_back(CopyDiagramText(t, false));
  }
  return copy;
}

void MakeBackup() {
  std::vector<TDiagramTextRec> items;
  items.reserve(Diagram.TextItems.size());
  for (const TDiagramTextRec& item : Diagram.TextItems) items.push_back(CopyDiagramText(item, true));
  std::vector<TDiagramObject> objects;
  objects.reserve(Diagram.DrawObjects.size());
  for (const TDiagramObject& o : Diagram.DrawObjects) objects.push_back(CopyDiagramObject(o, true));
  // The old backup is replaced only now, when both copies are complete.
  Diagram.BackupTextItems = std::move(items);
  Diagram.BackupObjects = std::move(objects);
  pictureBackups.clear();
  BackupPicture(Diagram.Main);
  for (const THotAreaRec& area : Diagram.HotAreas) BackupPicture(area.Child);
  Diagram.BackupTaken = true;
}

bool RestoreBackup() {
  if (!Diagram.BackupTaken) return false;
  for (TPictureBackup& b : pictureBackups) {
    TDiagramWindowRec* w = DiagramWindow(b.Window);
    // A window that no longer exists is passed over.
    if (!w) continue;
    std::swap(w->Picture, b.Picture);
    std::swap(w->PictureLeft, b.Left);
    std::swap(w->PictureTop, b.Top);
  }
  const TDiagramUndoLinks& links = DiagramUndoLinks;
  // Hiding must come before the swap: afterwards these items are in the backup lists and the loop
  // would reach the others.
  if (links.showDropDown)
    for (TDiagramTextRec& item : Diagram.TextItems)
      if (item.DropDown) links.showDropDown(item, false);
  if (links.showTextBox)
    for (TDiagramObject& o : Diagram.DrawObjects)
      if (o.Control) links.showTextBox(o, false);
  std::swap(Diagram.TextItems, Diagram.BackupTextItems);
  std::swap(Diagram.DrawObjects, Diagram.BackupObjects);
  // The first selections named places in the lists that went out.
  ClearFirstSelected();
  if (links.showDropDown)
    for (TDiagramTextRec& item : Diagram.TextItems)
      if (item.DropDown && !item.Hidden) links.showDropDown(item, true);
  // The test is the kind, not Control as above, so that a box brought in without a control still
  // gets the call.
  if (links.showTextBox)
    for (TDiagramObject& o : Diagram.DrawObjects)
      if (o.Rec.Kind == okTextBox) links.showTextBox(o, true);
  return true;
}

void DiscardBackup() {
  Diagram.BackupTextItems.clear();
  Diagram.BackupObjects.clear();
  pictureBackups.clear();
  Diagram.BackupTaken = false;
}

bool HaveBackup() { return Diagram.BackupTaken; }

}  // namespace ombrel
