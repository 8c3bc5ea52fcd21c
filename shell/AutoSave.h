// What the auto-save needs of the windows: the question for an untitled model
// and whether a modal window is open (ticks come in nested event loops too).
#pragma once

#include <functional>

#include "platform/PlatformServices.h"

namespace ombrel {

struct TAutoSaveLinks {
  // TAutoSaveDlg, modal: mrOK for "Save File As...", mrCancel for "Disable
  // Autosave". Without it auto-save is disabled for an untitled model.
  std::function<TModalResult()> askForName;
  std::function<bool()> modalWindowOpen;
};
extern TAutoSaveLinks AutoSaveLinks;

}  // namespace ombrel
