// The Debug window (slot 11), made when a calculation offers it and released
// when it closes or the next calculation starts.
#pragma once

#include "results/DebugWindow.h"
#include "platform/qt/GForm.h"

class QMenu;

namespace ombrel {

class TResultView;

class TDebugForm : public TGForm {
 public:
  explicit TDebugForm(QWidget* parent = nullptr);
  ~TDebugForm() override;

  TDebugWindow Engine;
  TResultView* View = nullptr;
  QMenu* ConstrainedPopup = nullptr;
  // The Check Units listing's menu on a listed equation.
  QMenu* UnitCheckPopUp = nullptr;

  void FormActivate() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace ombrel
