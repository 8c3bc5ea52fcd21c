// The "Compiling line " window: shows the line the compiler reads and offers
// Abort, the user's only way to stop a long compile.
#pragma once

#include <QWidget>

#include <deque>

#include "compiler/CompileProgress.h"

class QLabel;
class QPushButton;

namespace ombrel {

class TCompilingForm : public QWidget, public TCompileProgressView {
 public:
  // Made hidden; registers itself with the compiler until it is destroyed.
  TCompilingForm();
  ~TCompilingForm() override;

  void Show() override;
  void Hide() override;
  // Sets the text only: the messages the compiler pumps paint it.
  void ShowLineNumber(int32_t number) override;
  TCompileInput TakeInput() override;

  QLabel* CaptionLabel = nullptr;
  QLabel* NumberLabel = nullptr;
  QPushButton* AbortButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Note(QEvent* event);
  std::deque<TCompileInput> inputs_;
  int32_t shownNumber_ = -1;
  int32_t pendingNumber_ = 0;
  uint32_t shownTick_ = 0;
};

}  // namespace ombrel
