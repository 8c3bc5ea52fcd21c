// The open and save dialogs on screen: the toolkit's own file dialog (not the
// desktop's, so that the save dialog's panel of check boxes can sit below its
// controls), with filters that match without regard to case as the model
// files' upper-case names need.
#pragma once

#include "platform/FileDialogs.h"

namespace ombrel {

class TQtFileDialogs : public TFileDialogService {
 public:
  bool Run(TFileDialogRec& dialog) override;
};

}  // namespace ombrel
