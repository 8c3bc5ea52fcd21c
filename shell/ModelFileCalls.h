// The model-file reader and writer as the main window's commands call them.
// A read replaces the model (or, merging, inserts the file's equations at the
// caret); a save writes the form the name's extension selects. Both show their
// own messages.
#pragma once

#include <string>

namespace ombrel {

// True when the file was read (merging: its equations were inserted).
bool ReadModel(bool merge, const std::string& name);
// True when the file was written; a save that is not quiet then marks the
// model saved, and a failed one leaves it as it was.
bool SaveModel(const std::string& name, bool oldFormat, bool purge, bool quiet);

}  // namespace ombrel
