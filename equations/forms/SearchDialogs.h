// The Find and Replace dialogs. Their state and buttons live in the engine
// (TFindDialogState, TReplaceDialogState); these windows mirror their controls
// into it around every button.
#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ombrel {

struct TSearchControls;

class TSearchDialogBase : public QDialog {
 public:
  QLineEdit* FindWhat = nullptr;
  QLineEdit* ReplaceWith = nullptr;  // Replace only
  QCheckBox* WholeWord = nullptr;
  QCheckBox* MatchCase = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* CursorPosRB = nullptr;
  QRadioButton* TopRB = nullptr;
  QPushButton* FindNext = nullptr;
  QPushButton* Cancel = nullptr;

 protected:
  TSearchDialogBase(const char* caption, bool replace, QWidget* parent);
  void Pull(TSearchControls& c) const;
  void Push(const TSearchControls& c);
  // A button's handler between the widgets and the dialog's state.
  template <class TState>
  std::function<void()> Press(TState& state, void (TState::*handler)()) {
    return [this, &state, handler] {
      Pull(state.Controls);
      (state.*handler)();
      Push(state.Controls);
    };
  }
  template <class TState>
  void Wire(TState& state) {
    state.FormCreate();
    Connect(TopRB, [&state] { state.TopRBClick(); });
    Connect(Cancel, [&state] { state.CancelClick(); });
  }
  template <class TState>
  void Activate(TState& state, QShowEvent* event) {
    state.FormActivate();
    Push(state.Controls);
    Shown(event);
  }
  void Connect(QAbstractButton* button, std::function<void()> run);

 private:
  void Shown(QShowEvent* event);
};

class TFindDialog : public TSearchDialogBase {
 public:
  explicit TFindDialog(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};

class TReplaceDialog : public TSearchDialogBase {
 public:
  explicit TReplaceDialog(QWidget* parent = nullptr);
  QPushButton* Replace = nullptr;
  QPushButton* ReplaceAll = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace ombrel
