// The Equations window: the main editor, and above it a second pane on the same
// text that opens when the splitter is dragged down, so that two places of a
// long model can be seen at once. Both editors show one document, so an edit in
// either shows in the other without copying the text.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "equations/EquationWindow.h"
#include "platform/qt/GForm.h"

class QMenu;
class QSplitter;
class QTextDocument;

namespace ombrel {

// The unit-list dialog placed at a screen point; true with the designation
// chosen. Filled by the unit list's window.
extern std::function<bool(int x, int y, std::string& chosen)> EquationUnitsList;
// Variable Info on the editor's selection and its start. Filled by the
// Variable Information window.
extern std::function<void(const std::string& selected, int32_t selStart)> EquationVariableInfo;

class TOwnerDrawMemo;

class TEquationForm : public TGForm, public TEquationWindowView {
 public:
  explicit TEquationForm(QWidget* parent = nullptr);
  ~TEquationForm() override;

  TOwnerDrawMemo* Editor = nullptr;
  TOwnerDrawMemo* Editor2 = nullptr;   // nullptr without the split pane
  QWidget* Gutter1 = nullptr;
  QWidget* Gutter2 = nullptr;
  QWidget* SecondPane = nullptr;
  QSplitter* Splitter = nullptr;
  bool SplitPane = false;
  QMenu* PopupMenu1 = nullptr;

  TEquationsEditor& ActiveMemo() override;
  TOwnerDrawMemo& ActiveEditor();
  void FormActivate() override;
  // The equations display preferences, applied to both editors.
  void SetFontInfo();
  void FormResize();
  // The second pane opens or closes with the splitter.
  void UpdateSplitPane();
  // Shows the context menu of `editor` at a point of it.
  void ShowPopupMenu(TOwnerDrawMemo& editor, const QPoint& at);
  // The hint shown while the mouse rests on a selected name; none when `on` is false.
  void ShowHoverHint(bool on, const std::string& hint);

 private:
  TOwnerDrawMemo* MakeEditor(int32_t tag, QWidget* pane, QWidget*& gutter);
  void TextChanged();
  void SelectionChanged(TOwnerDrawMemo& editor);

  QTextDocument* document_ = nullptr;
};

}  // namespace ombrel
