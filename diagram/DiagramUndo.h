// The undo of the diagram windows: a copy of the lists taken before an edit,
// which Undo exchanges with the live ones.
#pragma once

namespace ombrel {

// Copies the text items, drawn objects and the background picture with its
// origin into the backups (before every press, double click and paste).
void MakeBackup();
// Exchanges the lists with their backups; nothing when no backup was taken.
void RestoreBackup();
// Drops the backups (a model reset).
void DiscardBackup();

}  // namespace ombrel
