#include "diagram/forms/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "diagram/DiagramSelection.h"
#include "diagram/forms/DiagramForm.h"
#include "platform/qt/SetTabsDlg.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/RichTextRenderer.h"
#include "report/forms/InsertVariableDlg.h"

namespace ombrel {

namespace {

QPointer<TRichEditWidget>* HandleOf(TmyRichEdit& edit) {
  return static_cast<QPointer<TRichEditWidget>*>(edit.Widget.get());
}

const char* const kFaces[] = {"MS Sans Serif", "Arial",           "Times New Roman",   "Courier New",
                              "MS LineDraw",   "Century SchoolBk", "Bookman Old Style", "Symbol"};
const int32_t kSizes[] = {8, 10, 12, 14, 16, 18};
struct TColorItem {
  const char* caption;
  int32_t tag;
};
const TColorItem kColors[] = {{"Black", 0}, {"Red", 2}, {"Green", 3}, {"Blue", 1}, {"Gray", 10}, {"Teal", 13}, {"White", 16}};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TRichEditWidget::TRichEditWidget(TDiagramForm& form, TmyRichEdit& edit, QWidget* parent)
    : QTextEdit(parent), form_(form), edit_(edit) {
  setFrameShape(QFrame::NoFrame);
  setAcceptRichText(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(0);
  hide();
  Load();
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (loading_) return;
    Store();
    edit_.Modified = true;
    ModelSaved = false;
  });
  connect(this, &QTextEdit::selectionChanged, this, [this] {
    if (!loading_) Store();
  });
  connect(this, &QTextEdit::undoAvailable, this, [this](bool can) { edit_.CanUndo = can; });
  edit_.linesChanged = [this] {
    if (!loading_) Load();
  };
}

void TRichEditWidget::Load() {
  loading_ = true;
  FillQtDocument(*document(), edit_.Lines, false);
  QTextCursor c(document());
  const int length = std::max(0, document()->characterCount() - 1);
  c.setPosition(std::clamp(edit_.SelStart, 0, length));
  c.setPosition(std::clamp(edit_.SelStart + edit_.SelLength, 0, length), QTextCursor::KeepAnchor);
  setTextCursor(c);
  setCurrentCharFormat(QtCharFormatOf(edit_.SelLength > 0 ? edit_.SelectionFormat() : edit_.DefaultFormat));
  loading_ = false;
}

void TRichEditWidget::Store() {
  loading_ = true;
  edit_.Lines = RichDocumentOfQt(*document());
  const QTextCursor c = textCursor();
  edit_.SelStart = c.selectionStart();
  edit_.SelLength = c.selectionEnd() - c.selectionStart();
  if (edit_.SelLength == 0) edit_.DefaultFormat = RichCharFormatOf(currentCharFormat(), font());
  loading_ = false;
}

TDiagramObject* TRichEditWidget::Owner() const {
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.Kind == okTextBox && o.Control.get() == &edit_) return &o;
  return nullptr;
}

void TRichEditWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (form_.RichEdPopup) form_.RichEdPopup->RightButtonDown(*this, event->globalPos());
}

TRichEditWidget* RichEditWidgetOf(TDiagramForm& form, TDiagramObject& box) {
  TmyRichEdit* e = RichEditOf(box);
  if (!e) return nullptr;
  if (e->Widget)
    if (TRichEditWidget* w = HandleOf(*e)->data()) return w;
  auto* w = new TRichEditWidget(form, *e, form.Area);
  e->Widget = std::shared_ptr<void>(new QPointer<TRichEditWidget>(w), [](void* p) {
    auto* q = static_cast<QPointer<TRichEditWidget>*>(p);
    delete q->data();
    delete q;
  });
  return w;
}

TRichEditWidget* ExistingRichEditWidget(TDiagramObject& box) {
  if (box.Rec.Kind != okTextBox || !box.Control) return nullptr;
  TmyRichEdit* e = RichEditOf(box);
  return e && e->Widget ? HandleOf(*e)->data() : nullptr;
}

bool RichEditHasFocus() { return dynamic_cast<TRichEditWidget*>(QApplication::focusWidget()) != nullptr; }

void DrawRichBox(TDiagramObject& box, TCanvas& canvas, const TRect& r, bool runMode, double scale, bool marks) {
  DrawRichTextBox(box, canvas, r, runMode, scale);
  TmyRichEdit* e = RichEditOf(box);
  if (!runMode || !marks || !e || e->Accents.empty() || scale <= 0) return;
  // The accents over the characters where the renderer put them.
  const TRect inner = RichBoxTextRect(r, scale);
  QTextDocument doc;
  doc.setDocumentMargin(0);
  FillQtDocument(doc, e->Lines, false);
  doc.setTextWidth((inner.Right - inner.Left) / scale);
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  const double sc = scale;
  for (const TAccentMark& a : e->Accents) {
    const QTextBlock block = doc.findBlock(a.Position - 1);
    if (!block.isValid() || !block.layout()) continue;
    const int at = a.Position - 1 - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(at);
    if (!line.isValid()) continue;
    const QRectF rect = layout->blockBoundingRect(block);
    const double x1 = inner.Left + line.cursorToX(at) * sc, x2 = inner.Left + line.cursorToX(at + 1) * sc;
    const double top = inner.Top + (rect.top() + line.y() + line.height() - line.ascent()) * sc;
    const int32_t y = static_cast<int32_t>(std::lround(top)) - 2;
    if (a.Kind == 0) {
      canvas.SetPen(kBlack, std::max(1, static_cast<int32_t>(std::lround(sc))));
      canvas.MoveTo(static_cast<int32_t>(std::lround(x1)), y);
      canvas.LineTo(static_cast<int32_t>(std::lround(x2)), y);
    } else {
      const int32_t d = std::max(1, static_cast<int32_t>(std::lround(sc)));
      const int32_t cx = static_cast<int32_t>(std::lround((x1 + x2) / 2));
      canvas.SetPen(kBlack, 1);
      canvas.SetSolidBrush(kBlack);
      canvas.Ellipse({cx - d, y - d, cx + d, y + d});
    }
  }
}

bool PlaceRichEditors(TDiagramForm& form, bool editMode) {
  // An editor whose box went (cut, deleted, undone) while an undo copy keeps it hides.
  for (TRichEditWidget* w : form.Area->findChildren<TRichEditWidget*>(Qt::FindDirectChildrenOnly)) {
    const TDiagramObject* o = w->isVisible() ? w->Owner() : nullptr;
    if (w->isVisible() && (!o || !o->Rec.Selected || !editMode)) w->hide();
  }
  bool any = false;
  for (TDiagramObject& o : Diagram.DrawObjects) {
    if (o.Rec.Kind != okTextBox || o.Rec.OwnerWindow != form.Number()) continue;
    const bool live = editMode && o.Rec.Selected;
    TmyRichEdit* e = RichEditOf(o);
    if (!live) {
      if (e && e->Widget)
        if (TRichEditWidget* w = HandleOf(*e)->data(); w && w->isVisible()) w->hide();
      continue;
    }
    TRichEditWidget* w = RichEditWidgetOf(form, o);
    const TShortRect& b = o.Rec.Bounds;
    const QRect want(std::min(b.Left, b.Right) + 5, std::min(b.Top, b.Bottom) + 5,
                     std::max(10, std::abs(b.Right - b.Left) - 10), std::max(10, std::abs(b.Bottom - b.Top) - 10));
    if (w->geometry() != want) w->setGeometry(want);
    if (!w->isVisible()) {
      w->Load();
      w->show();
      w->raise();
      if (form.ToolBar->isVisible()) form.ToolBar->raise();
    }
    any = true;
  }
  return any;
}

// ---------------------------------------------------------------- the menu

TRichEdPopup::TRichEdPopup(TDiagramForm& form) : QObject(&form), form_(form) {
  Menu = new QMenu(&form);
  auto item = [&](QMenu* menu, const QString& caption, const std::function<void()>& run) {
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, run);
    Items[(menu == Menu ? std::string() : menu->title().toStdString() + ">") + caption.toStdString()] = a;
    return a;
  };
  item(Menu, "Properties", [this] { Properties1Click(); });
  item(Menu, "Insert Variable", [this] { InsertVariableRTFClick(); });
  item(Menu, "Cut", [this] { Cut1Click(); });
  item(Menu, "Copy", [this] { Copy1Click(); });
  item(Menu, "Paste", [this] { PasteRTFClick(); });
  item(Menu, "Undo", [this] { UndoRTFClick(); });
  FontMenu = Menu->addMenu("Font");
  item(FontMenu, "Default", [this] { DefaultFontRTFClick(); });
  for (int32_t tag = 1; tag <= 8; ++tag)
    item(FontMenu, kFaces[tag - 1], [this, tag] { FontFaceClick(tag); })->setCheckable(true);
  connect(FontMenu, &QMenu::aboutToShow, this, [this] { FontRTFClick(); });
  StyleMenu = Menu->addMenu("Style");
  int32_t tag = 1;
  for (const char* s : {"Bold", "Italic", "Underline"}) {
    const int32_t t = tag++;
    item(StyleMenu, s, [this, t] { BoldRTFClick(t); })->setCheckable(true);
  }
  item(StyleMenu, "Subscript", [this] { SubscriptRTFClick(); });
  item(StyleMenu, "Superscript", [this] { SuperscriptRTFClick(); });
  connect(StyleMenu, &QMenu::aboutToShow, this, [this] { StyleRTFClick(); });
  SizeMenu = Menu->addMenu("Size");
  for (int32_t size : kSizes) item(SizeMenu, QString::number(size), [this, size] { S8Click(size); })->setCheckable(true);
  item(SizeMenu, "smaller", [this] { SSmallerClick(); });
  item(SizeMenu, "larger", [this] { SLargerClick(); });
  connect(SizeMenu, &QMenu::aboutToShow, this, [this] { SizeRTFClick(); });
  ColorMenu = Menu->addMenu("Color");
  for (const TColorItem& c : kColors) {
    const int32_t t = c.tag;
    item(ColorMenu, c.caption, [this, t] { BlackRTFClick(t); });
  }
  item(Menu, "Tabs", [this] { Tabs1Click(); });
}

void TRichEdPopup::SetTarget(TRichEditWidget* widget) { target_ = widget; }

void TRichEdPopup::RightButtonDown(TRichEditWidget& widget, const QPoint& global) {
  widget.Store();
  SetTarget(&widget);
  const bool selected = widget.textCursor().hasSelection();
  Items["Copy"]->setEnabled(selected);
  Items["Cut"]->setEnabled(selected);
  Items["Undo"]->setEnabled(widget.document()->isUndoAvailable());
  if (widget.Owner()) Menu->popup(global);
}

void TRichEdPopup::OnTarget(const std::function<void(TmyRichEdit&)>& work) {
  TRichEditWidget* w = target_.data();
  if (!w) return;
  w->Store();
  work(w->Edit());
  w->Load();
  w->Edit().Modified = true;
  ModelSaved = false;
  w->setFocus();
}

void TRichEdPopup::Properties1Click() {
  TRichEditWidget* w = target_.data();
  TDiagramObject* o = w ? w->Owner() : nullptr;
  if (!o || !DiagramEditLinks.editObject) return;
  DiagramEditLinks.editObject(form_.Number(), static_cast<int32_t>(o - Diagram.DrawObjects.data()));
}

void TRichEdPopup::InsertVariableRTFClick() {
  if (!target_) return;
  int32_t type = 0, number = 0;
  bool chosen = false;
  if (chooseVariable) {
    chosen = chooseVariable(type, number);
  } else {
    TInsertVarintoRTFDlg dialog(&form_);
    chosen = dialog.exec() == QDialog::Accepted;
    type = dialog.InsertionType;
    number = dialog.VariableNumber;
  }
  if (chosen && number > 0) OnTarget([&](TmyRichEdit& e) { e.InsertReference(type, number); });
}

void TRichEdPopup::Cut1Click() {
  if (TRichEditWidget* w = target_.data()) w->Store();
  form_.CuttoClip();
}

void TRichEdPopup::Copy1Click() {
  if (TRichEditWidget* w = target_.data()) w->Store();
  form_.CopytoClip(0);
}

void TRichEdPopup::PasteRTFClick() {
  if (TRichEditWidget* w = target_.data()) w->paste();
}

void TRichEdPopup::UndoRTFClick() {
  if (TRichEditWidget* w = target_.data()) w->undo();
}

void TRichEdPopup::DefaultFontRTFClick() {
  OnTarget([](TmyRichEdit& e) {
    const TmyRichEdit defaults;
    e.SetFace(defaults.DefaultFormat.Face);
  });
}

void TRichEdPopup::FontRTFClick() {
  TRichEditWidget* w = target_.data();
  const std::string face = w ? Upper((w->Store(), w->Edit().SelectionFormat().Face)) : std::string();
  for (int32_t tag = 1; tag <= 8; ++tag) Items[std::string("Font>") + kFaces[tag - 1]]->setChecked(Upper(kFaces[tag - 1]) == face);
}

void TRichEdPopup::FontFaceClick(int32_t tag) {
  if (tag < 1 || tag > 8) return;
  OnTarget([tag](TmyRichEdit& e) { e.SetFace(kFaces[tag - 1]); });
}

void TRichEdPopup::StyleRTFClick() {
  TRichEditWidget* w = target_.data();
  if (!w) return;
  w->Store();
  const TRichCharFormat f = w->Edit().SelectionFormat();
  Items["Style>Bold"]->setChecked(f.Bold);
  Items["Style>Italic"]->setChecked(f.Italic);
  Items["Style>Underline"]->setChecked(f.Underline);
}

void TRichEdPopup::BoldRTFClick(int32_t tag) {
  OnTarget([tag](TmyRichEdit& e) { e.ToggleStyle(tag); });
}

void TRichEdPopup::SubscriptRTFClick() {
  OnTarget([](TmyRichEdit& e) { e.SubSuper(-1); });
}

void TRichEdPopup::SuperscriptRTFClick() {
  OnTarget([](TmyRichEdit& e) { e.SubSuper(1); });
}

void TRichEdPopup::SizeRTFClick() {
  TRichEditWidget* w = target_.data();
  int32_t checked = 0;
  if (w) {
    w->Store();
    checked = w->Edit().CheckedSize();
  }
  for (int32_t size : kSizes) Items["Size>" + std::to_string(size)]->setChecked(size == checked);
}

void TRichEdPopup::S8Click(int32_t tag) {
  OnTarget([tag](TmyRichEdit& e) { e.SetSize(tag); });
}

void TRichEdPopup::SSmallerClick() {
  OnTarget([](TmyRichEdit& e) { e.StepSize(-1); });
}

void TRichEdPopup::SLargerClick() {
  OnTarget([](TmyRichEdit& e) { e.StepSize(1); });
}

void TRichEdPopup::BlackRTFClick(int32_t tag) {
  OnTarget([tag](TmyRichEdit& e) { e.SetColor(tag); });
}

void TRichEdPopup::Tabs1Click() {
  TRichEditWidget* w = target_.data();
  if (!w) return;
  TTextEditTabStops stops(*w);
  TSetTabsDlg dialog(stops, &form_);
  dialog.exec();
  w->Store();
  w->Edit().Modified = true;
}

}  // namespace ombrel
