// The question auto-save asks of an untitled model.
#pragma once

#include <QDialog>

#include "platform/PlatformServices.h"

namespace ombrel {

class TAutoSaveDlg : public QDialog {
 public:
  explicit TAutoSaveDlg(QWidget* parent = nullptr);
  // Modal: mrOK for "Save File As...", mrCancel for "Disable Autosave".
  static TModalResult Ask(QWidget* parent);
};

}  // namespace ombrel
