// The Diagram window's object tools: Align, Group and Ungroup on the tool bar,
// the line and box dialogs on its objects, and the drop-downs of the undo copies.
// Declared in diagram/forms/DiagramForm.h.
#include <QScrollBar>

#include <algorithm>

#include "diagram/DiagramDropDowns.h"
#include "diagram/DiagramEdit.h"
#include "diagram/DiagramObjectEdit.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/RichEdit.h"
#include "platform/qt/QtText.h"

namespace ombrel {

void TDiagramForm::WireObjectTools() {
  ToolButtons[kAlignTool]->setCheckable(true);
  connect(ToolButtons[kGroupTool], &QPushButton::clicked, this, [this] { GroupBtnClick(); });
  connect(ToolButtons[kUngroupTool], &QPushButton::clicked, this, [this] { UnGroupBtnClick(); });
  connect(ToolButtons[kAlignTool], &QPushButton::clicked, this, [this] { AlignButtonClick(); });
}

void TDiagramForm::UpdateToolbarButtons() {
  const TObjectToolStates s = ObjectToolStates(number_);
  ToolButtons[kAlignTool]->setEnabled(s.Align);
  ToolButtons[kGroupTool]->setEnabled(s.Group);
  ToolButtons[kUngroupTool]->setEnabled(s.Ungroup);
}

void TDiagramForm::AlignButtonClick() {
  // The tool shows pressed while the dialog is up.
  ToolButtons[kAlignTool]->setChecked(true);
  ombrel::AlignButtonClick(number_);
  ToolButtons[kAlignTool]->setChecked(false);
  UpdateToolbarButtons();
  Area->update();
}

void TDiagramForm::GroupBtnClick() {
  GroupSelection(number_, &DrawState);
  UpdateToolbarButtons();
  Area->update();
}

void TDiagramForm::UnGroupBtnClick() {
  UngroupSelection(number_);
  UpdateToolbarButtons();
  Area->update();
}

void TDiagramForm::EditObject(int32_t index) {
  EditDiagramObject(number_, index, Scroller->viewport()->width());
  UpdateToolbarButtons();
  Area->update();
}

namespace {

// A hidden copy of an item's drop-down for its undo copy.
std::shared_ptr<void> CopyDropDown(const TDiagramTextRec& item) {
  TDropDown* live = DropDownOf(item);
  TDiagramForm* form = ExistingDiagramForm(item.Window);
  if (!live || !form) return nullptr;
  auto* box = new TDropDown(*form, form->Area);
  box->hide();
  box->Loading = true;
  for (int i = 0; i < live->count(); ++i) box->addItem(live->itemText(i));
  box->setCurrentIndex(live->currentIndex());
  box->ApplyItemFont(item);
  box->setGeometry(live->geometry());
  box->StringsFileDate = live->StringsFileDate;
  box->Loading = false;
  return HoldDropDown(box);
}

void ShowDropDown(TDiagramTextRec& item, bool shown) {
  TDiagramForm* form = ExistingDiagramForm(item.Window);
  TDropDown* box = DropDownOf(item);
  if (!box) {
    // An item brought in without a control gets one from the records.
    if (shown && form) QMetaObject::invokeMethod(form, [form] { form->SyncControls(); }, Qt::QueuedConnection);
    return;
  }
  if (!shown) {
    box->hide();
    return;
  }
  if (!form) return;
  box->setEnabled(form->RunMode());
  item.DropDown->Width = FitToItems(item, form->MeasureCanvas());
  box->resize(item.DropDown->Width, box->height());
  box->show();
}

// Undo hides the editors of the boxes that go out; the ones that come in show
// at the next painting when they are selected.
void ShowTextBox(TDiagramObject& box, bool shown) {
  if (shown) {
    if (TDiagramForm* form = ExistingDiagramForm(box.Rec.OwnerWindow)) form->Area->update();
  } else if (TRichEditWidget* w = ExistingRichEditWidget(box)) {
    w->hide();
  }
}

void SelectAllRichText(int32_t window, int32_t object) {
  TDiagramForm* form = ExistingDiagramForm(window);
  if (!form || object < 0 || object >= static_cast<int32_t>(Diagram.DrawObjects.size())) return;
  TRichEditWidget* w = RichEditWidgetOf(*form, Diagram.DrawObjects[static_cast<size_t>(object)]);
  if (!w) return;
  PlaceRichEditors(*form, !form->RunMode());
  w->selectAll();
  if (w->isVisible()) w->setFocus();
}

}  // namespace

void InstallDiagramObjectLinks() {
  DiagramEditLinks.updateToolbarButtons = [](int32_t window) {
    if (TDiagramForm* f = ExistingDiagramForm(window)) f->UpdateToolbarButtons();
  };
  DiagramEditLinks.editObject = [](int32_t window, int32_t object) {
    if (TDiagramForm* f = ExistingDiagramForm(window)) f->EditObject(object);
  };
  DiagramUndoLinks.copyDropDown = CopyDropDown;
  DiagramUndoLinks.showDropDown = ShowDropDown;
  DiagramUndoLinks.showTextBox = ShowTextBox;
  DiagramEditorLinks.selectAllRichText = SelectAllRichText;
  // The pop-up menus' Group and Ungroup are the tools'.
  DiagramEditorLinks.group = [](int32_t window) {
    if (TDiagramForm* f = ExistingDiagramForm(window)) f->GroupBtnClick();
  };
  DiagramEditorLinks.ungroup = [](int32_t window) {
    if (TDiagramForm* f = ExistingDiagramForm(window)) f->UnGroupBtnClick();
  };
  // ... and their Cut and Copy the clipboard's.
  DiagramEditorLinks.cut = [](int32_t window) {
    if (TDiagramForm* f = ExistingDiagramForm(window)) f->CuttoClip();
  };
  DiagramEditorLinks.copy = [](int32_t window) {
    if (TDiagramForm* f = ExistingDiagramForm(window)) f->CopytoClip(0);
  };
}

void RemoveDiagramObjectLinks() {
  DiagramEditLinks.updateToolbarButtons = nullptr;
  DiagramEditLinks.editObject = nullptr;
  DiagramUndoLinks.copyDropDown = nullptr;
  DiagramUndoLinks.showDropDown = nullptr;
  DiagramUndoLinks.showTextBox = nullptr;
  DiagramEditorLinks.selectAllRichText = nullptr;
  DiagramEditorLinks.group = nullptr;
  DiagramEditorLinks.ungroup = nullptr;
  DiagramEditorLinks.cut = nullptr;
  DiagramEditorLinks.copy = nullptr;
}

}  // namespace ombrel
