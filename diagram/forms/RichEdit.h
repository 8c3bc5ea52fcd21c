// The window side of formatted-text boxes: the live editor a selected box
// shows in edit mode, the box's text drawn onto any canvas otherwise, and
// the box's Formatting menu.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <map>
#include <string>

#include "diagram/DiagramRichText.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

class TDiagramForm;

// The editor of one box; the box's TmyRichEdit holds its state.
class TRichEditWidget : public QTextEdit {
 public:
  TRichEditWidget(TDiagramForm& form, TmyRichEdit& edit, QWidget* parent);
  ~TRichEditWidget() override { edit_.linesChanged = nullptr; }
  TmyRichEdit& Edit() { return edit_; }
  // The engine's lines and selection into the editor, and back.
  void Load();
  void Store();
  // The object whose editor this is, null when gone.
  TDiagramObject* Owner() const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TDiagramForm& form_;
  TmyRichEdit& edit_;
  bool loading_ = false;
};

// The box's editor, made the first time (hidden); null for anything but a box.
TRichEditWidget* RichEditWidgetOf(TDiagramForm& form, TDiagramObject& box);
// The box's editor when it was made; never makes one.
TRichEditWidget* ExistingRichEditWidget(TDiagramObject& box);
// The last typing of a window's shown editors into their boxes' lines.
void StoreLiveEditors(int32_t window);
// Whether a box's editor has the focus: the arrow keys then move its caret,
// not the selection (the window's key handler asks it).
bool RichEditHasFocus();

// The box drawn onto a canvas: its text, and in run mode (unless `marks` is
// false: a print job) the accents of its values over it.
void DrawRichBox(TDiagramObject& box, TCanvas& canvas, const TRect& r, bool runMode, double scale, bool marks = true);

// The window draws its boxes with these (and the renderer is installed).
void InstallRichBoxDrawing(TDiagramForm& form);

// Shows the editors of the selected boxes of a window in edit mode over
// their objects; hides every other. True when `box` is shown live.
bool PlaceRichEditors(TDiagramForm& form, bool editMode);

// The Formatting menu (RichEdPopup) of the main Diagram window. It acts on
// its target box, which the box's right press sets.
class TRichEdPopup : public QObject {
 public:
  explicit TRichEdPopup(TDiagramForm& form);
  QMenu* Menu = nullptr;
  QMenu* FontMenu = nullptr;
  QMenu* StyleMenu = nullptr;
  QMenu* SizeMenu = nullptr;
  QMenu* ColorMenu = nullptr;
  std::map<std::string, QAction*> Items;  // by caption

  // The box's right press: the target, Cut and Copy after its selection, Undo after the editor.
  void RightButtonDown(TRichEditWidget& widget, const QPoint& global);
  void SetTarget(TRichEditWidget* widget);
  TRichEditWidget* Target() const { return target_.data(); }

  void Properties1Click();
  void InsertVariableRTFClick();
  void Cut1Click();
  void Copy1Click();
  void PasteRTFClick();
  void UndoRTFClick();
  void DefaultFontRTFClick();
  void FontRTFClick();  // opening Font
  void FontFaceClick(int32_t tag);
  void StyleRTFClick();  // opening Style
  void BoldRTFClick(int32_t tag);
  void SubscriptRTFClick();
  void SuperscriptRTFClick();
  void SizeRTFClick();  // opening Size
  void S8Click(int32_t tag);
  void SSmallerClick();
  void SLargerClick();
  void BlackRTFClick(int32_t tag);
  void Tabs1Click();

  // Tests choose the variable in place of the dialog: true for OK.
  std::function<bool(int32_t& type, int32_t& number)> chooseVariable;

 private:
  // Runs `work` on the target's engine state and shows the result.
  void OnTarget(const std::function<void(TmyRichEdit&)>& work);
  TDiagramForm& form_;
  QPointer<TRichEditWidget> target_;
};

}  // namespace ombrel
