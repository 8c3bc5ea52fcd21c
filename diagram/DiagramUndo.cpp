#include "diagram/DiagramUndo.h"

#include <utility>

#include "diagram/DiagramRecords.h"

namespace ombrel {

namespace {
bool haveBackup = false;
}

// Plain copies: group members and controls are shared with the live lists.
void MakeBackup() {
  Diagram.BackupTextItems = Diagram.TextItems;
  Diagram.BackupObjects = Diagram.DrawObjects;
  haveBackup = true;
}

void RestoreBackup() {
  if (!haveBackup) return;
  std::swap(Diagram.TextItems, Diagram.BackupTextItems);
  std::swap(Diagram.DrawObjects, Diagram.BackupObjects);
}

void DiscardBackup() {
  Diagram.BackupTextItems.clear();
  Diagram.BackupObjects.clear();
  haveBackup = false;
}

}  // namespace ombrel
