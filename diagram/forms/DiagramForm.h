// The Diagram window and its child windows: the diagram painted on a
// scrolled surface, the one input edit, the drop-downs of string inputs, the
// buttons, and the floating tool bar whose visibility is edit mode.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diagram/DiagramDraw.h"
#include "diagram/DiagramInputs.h"
#include "platform/qt/GForm.h"

namespace ombrel {

class TMdiHost;
class TDiagramForm;
class TDiagramEditor;
class TDiagramFormEditHost;
class TRichEdPopup;
struct TDiagramClipWindow;

// The drop-down of a string input; it finds its item by the control the item holds.
class TDropDown : public QComboBox {
 public:
  TDropDown(TDiagramForm& form, QWidget* parent);
  // The index of its item in Diagram.TextItems, -1 when gone.
  int32_t ItemIndex() const;
  void ApplyItemFont(const TDiagramTextRec& item);
  Extended StringsFileDate = 0;
  bool Loading = false;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  TDiagramForm& form_;
};

// The surface the diagram is painted on.
class TDiagramArea : public QWidget {
 public:
  TDiagramArea(TDiagramForm& form, QWidget* parent);
  // Paintings since creation, for tests.
  int32_t Paints = 0;
  QRect LastDirty;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Edit mode's events go to the form's editor (DiagramFormEdit.cpp).
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TDiagramForm& form_;
};

class TDiagramForm : public TGForm, public TDiagramWindowControls {
 public:
  // Window 0 is the main Diagram window; n the child of hot area n.
  TDiagramForm(int32_t number, QWidget* parent = nullptr);
  ~TDiagramForm() override;

  TDiagramWindowRec& Record();
  TDiagramArea* Area = nullptr;
  QScrollArea* Scroller = nullptr;
  QLineEdit* theEdit = nullptr;
  QFrame* ToolBar = nullptr;
  std::vector<QPushButton*> ToolButtons;
  QPushButton* CloseToolBar = nullptr;
  TInputEditState Editing;
  TDiagramDrawState DrawState;
  // The rectangles the engine asked to repaint since this was last emptied.
  std::vector<TRect> Invalidated;

  // TDiagramWindowControls.
  int32_t Number() const override { return number_; }
  bool RunMode() const override;
  bool Shown() const override { return TGForm::Shown; }
  std::string EditText() const override;
  bool EditVisible() const override;
  void ShowEdit(const TRect& r, const std::string& text, bool enabled) override;
  void HideEdit() override;
  void SelectAllInEdit() override;
  void BringToFront() override;
  void FocusWindow() override;
  void Invalidate(const TRect& r) override;
  TCanvas& MeasureCanvas() override;
  int32_t ScrollX() const override;
  int32_t ScrollY() const override;

  bool UnloadHide() { return ombrel::UnloadHide(*this, Editing); }
  void FormActivate() override;
  // Edit mode with the tool bar, run mode without.
  void HideorShowToolBar();
  void SetEditMode(bool edit);
  void EnableDropDowns();
  void InvalidateAllWindows();
  void Clear();
  void FitToScreen(bool extentOnly);
  bool MakeJPG(const std::string& path, int32_t quality);
  void Print(bool lastPart);
  // Makes, places and removes the controls of drop-downs and buttons to match the records.
  void SyncControls();
  void RespondtoTabKey();
  int32_t SizeButtonCaption(const std::string& caption, bool noGlyph);
  // The object tools (DiagramFormObjects.cpp); Group and Ungroup also serve the pop-up menu.
  enum TObjectTool { kGroupTool = 4, kUngroupTool = 5, kAlignTool = 6 };
  void AlignButtonClick();
  void GroupBtnClick();
  void UnGroupBtnClick();
  void UpdateToolbarButtons();
  void EditObject(int32_t index);

  // The mouse and keys of edit mode (diagram/forms/DiagramFormEdit.cpp).
  std::unique_ptr<TDiagramEditor> Editor;
  void InstallEditor();
  void PaintEditOverlay(QPainter& painter);
  // The buttons (DiagramFormButtons.cpp): the controls of this window's
  // records, its own Save, Load, Help and navigation buttons, and the tools that add them.
  void SyncButtonControls();
  void InstallButtonTools();
  void PlaceNavigationButtons();
  // The client area changed: the navigation buttons and the full-width boxes follow.
  void FormResize();
  QPushButton* SaveButton = nullptr;
  QPushButton* LoadButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* GotoDBtn = nullptr;
  QPushButton* UpaLevelBtn = nullptr;

  // Formatted-text boxes and the clipboard (RichEdit.cpp, DiagramFormClipboard.cpp).
  TRichEdPopup* RichEdPopup = nullptr;  // the main window's
  void CopytoClip(int32_t mode);
  void CuttoClip();
  void Paste();
  TDiagramClipWindow ClipWindow();
  // Tests choose the paste format in place of the dialog: false for Cancel.
  std::function<bool(std::string& mime)> choosePasteFormat;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TDiagramArea;
  friend void RenumberDiagramForms(const std::vector<int32_t>& oldToNew);
  friend class TDropDown;
  void PaintOn(TCanvas& canvas, const QRect& dirty);
  void ChoiceMade(TDropDown* box, int index);
  void WireObjectTools();
  std::vector<QWidget*> FocusableButtons() const;
  int32_t number_;
  std::vector<QPointer<QPushButton>> buttons_;
  std::unique_ptr<TCanvas> measureCanvas_;
  struct TMeasureSurface;
  std::unique_ptr<TMeasureSurface> measure_;
  std::unique_ptr<TDiagramFormEditHost> editHost_;
  friend class TDiagramFormEditHost;
};

// A child diagram: the window hot area n opens; it owns no lists and shows
// the elements whose window number is n.
class THotAreaForm : public TDiagramForm {
 public:
  THotAreaForm(int32_t number, QWidget* parent) : TDiagramForm(number, parent) { resize(520, 290); }
};

// The main Diagram window (made hidden at start); its children by window number.
TDiagramForm* CreateDiagramWindow(TMdiHost& frame);
TDiagramForm* MainDiagramForm();
TDiagramForm* DiagramFormOf(int32_t number);
// The window of that number when it was made; never makes one.
TDiagramForm* ExistingDiagramForm(int32_t number);
// The diagram window in front of the frame, the main one when none is.
TDiagramForm* FrontDiagramForm();

// An item's drop-down control, and a new control held as an item holds it.
TDropDown* DropDownOf(const TDiagramTextRec& item);
std::shared_ptr<void> HoldDropDown(TDropDown* box);

// The links through which the engine reaches the object tools and the undo's
// controls (DiagramFormObjects.cpp).
void InstallDiagramObjectLinks();
void RemoveDiagramObjectLinks();
// After hot areas were deleted: index = old window number, -1 = gone.
void RenumberDiagramForms(const std::vector<int32_t>& oldToNew);

}  // namespace ombrel
