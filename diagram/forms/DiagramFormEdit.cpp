// The Diagram window's edit mode on screen: Qt's mouse, wheel and key events
// go to the window's editor, the operation under way is painted over the
// diagram, and the drawing tools, pop-up menus and the Edit menu's commands
// reach the editor.
#include "diagram/forms/DiagramFormEdit.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolTip>
#include <QWheelEvent>

#include "core/ProgramState.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramUndo.h"
#include "diagram/forms/DiagramForm.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "printing/PrintServices.h"

namespace ombrel {

// An optional hook; FitObjectControl does nothing while it is empty.
std::function<void(int32_t window, TDiagramObject& object)> FitDiagramObjectControl;

namespace {

// Positions in ToolButtons. The code using them checks the size first, since the tool bar may hold
// fewer buttons.
constexpr size_t kLineTool = 1, kBoxTool = 2, kEllipseTool = 3;

TEditShift ShiftOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

// Anything but left and right counts as the middle button, including the side buttons some mice
// have.
TEditButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? TEditButton::Right : b == Qt::LeftButton ? TEditButton::Left : TEditButton::Middle;
}

// Only the keys the editor acts on have a value of their own. Other tells keyPressEvent to hand
// the key back to Qt.
TEditKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Left: return TEditKey::Left;
    case Qt::Key_Right: return TEditKey::Right;
    case Qt::Key_Up: return TEditKey::Up;
    case Qt::Key_Down: return TEditKey::Down;
    case Qt::Key_Delete: return TEditKey::Delete;
    case Qt::Key_Escape: return TEditKey::Escape;
    case Qt::Key_Control: return TEditKey::Control;
    case Qt::Key_Shift: return TEditKey::Shift;
    default: return TEditKey::Other;
  }
}

// A QRect made from two points includes both, so Left 10 and Right 20 give a width of 11.
// Normalizing swaps the corners of a band that was dragged up or to the left, which would
// otherwise count as empty.
QRect QtRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)).normalized(); }

// The diagram window in front of the frame, if one is.
TDiagramForm* FrontDiagram() {
  // Null when there is no main form yet, when it is not inside the frame's area, or when the
  // window in front is of another kind; the cast then fails. The Edit menu's commands rely on this
  // to do nothing in those cases.
  TDiagramForm* main = MainDiagramForm();
  if (!main || !main->mdiArea()) return nullptr;
  return dynamic_cast<TDiagramForm*>(main->mdiArea()->activeSubWindow());
}

// A press in window coordinates, as the engine takes them.
QPoint WindowPoint(TDiagramForm& form, QPoint areaPoint) {
  // Area is the whole scrolled surface, so the offset is taken away: x 150 on a surface scrolled
  // by 100 is x 50 in the window.
  return areaPoint - QPoint(form.ScrollX(), form.ScrollY());
}

}  // namespace

// ---- The host ----

TDiagramFormEditHost::TDiagramFormEditHost(TDiagramForm& form) : form_(form) {}
TDiagramFormEditHost::~TDiagramFormEditHost() = default;

// These forwards are the editor's only way to the form, which keeps the editor free of Qt's
// widgets.
int32_t TDiagramFormEditHost::Number() const { return form_.Number(); }
bool TDiagramFormEditHost::RunMode() const { return form_.RunMode(); }
bool TDiagramFormEditHost::Shown() const { return form_.Shown(); }
std::string TDiagramFormEditHost::EditText() const { return form_.EditText(); }
bool TDiagramFormEditHost::EditVisible() const { return form_.EditVisible(); }
void TDiagramFormEditHost::ShowEdit(const TRect& r, const std::string& text, bool enabled) {
  form_.ShowEdit(r, text, enabled);
}
void TDiagramFormEditHost::HideEdit() { form_.HideEdit(); }
void TDiagramFormEditHost::SelectAllInEdit() { form_.SelectAllInEdit(); }
void TDiagramFormEditHost::BringToFront() { form_.BringToFront(); }
void TDiagramFormEditHost::FocusWindow() { form_.FocusWindow(); }
void TDiagramFormEditHost::Invalidate(const TRect& r) { form_.Invalidate(r); }
TCanvas& TDiagramFormEditHost::MeasureCanvas() { return form_.MeasureCanvas(); }
int32_t TDiagramFormEditHost::ScrollX() const { return form_.ScrollX(); }
int32_t TDiagramFormEditHost::ScrollY() const { return form_.ScrollY(); }
TInputEditState& TDiagramFormEditHost::EditState() { return form_.Editing; }
// Names the program-wide flag; without the namespace the name would mean this method.
bool TDiagramFormEditHost::Printing() const { return ombrel::Printing; }
int32_t TDiagramFormEditHost::ClientWidth() const { return form_.Scroller->viewport()->width(); }
int32_t TDiagramFormEditHost::ClientHeight() const { return form_.Scroller->viewport()->height(); }

// QRect's right and bottom are the last pixels inside, while Right and Bottom here lie one past
// them. A bar at 10 that is 50 wide has right() = 59 and reports 60. A hidden bar gives an empty
// rectangle, so no point falls on it.
TRect TDiagramFormEditHost::ToolBarRect() const {
  if (!form_.ToolBar->isVisible()) return {};
  const QRect g = form_.ToolBar->geometry();
  return {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}

// The place is written to the window's record as well as to the widget, so the record always has
// the bar's latest position.
void TDiagramFormEditHost::MoveToolBarTo(int32_t left, int32_t top) {
  form_.ToolBar->move(left, top);
  form_.Record().ToolBar.Left = static_cast<int16_t>(left);
  form_.Record().ToolBar.Top = static_cast<int16_t>(top);
}

void TDiagramFormEditHost::SetEditCursor(TEditCursor cursor) {
  // Indexed by the cursor's value, so the order must follow TEditCursor and each of its values
  // needs an entry.
  static constexpr Qt::CursorShape kShapes[] = {
      Qt::ArrowCursor,     Qt::DragMoveCursor,  Qt::DragCopyCursor, Qt::SizeAllCursor, Qt::SizeFDiagCursor,
      Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,  Qt::PointingHandCursor, Qt::CrossCursor};
  form_.Area->setCursor(kShapes[static_cast<size_t>(cursor)]);
}

void TDiagramFormEditHost::ShowHint(int32_t x, int32_t y, const std::string& hint) {
  if (hint.empty()) {
    QToolTip::hideText();
    return;
  }
  // The tool tip wants screen coordinates, and naming Area as its owner ties the tip to that
  // surface.
  QToolTip::showText(form_.Area->mapToGlobal(QPoint(x, y)), QtFromWin1252(hint), form_.Area);
}

// Builds a fresh menu for each request and returns while it is still open. The entries therefore
// keep copies of the window's number and of their functions, not references to anything local.
void TDiagramFormEditHost::PopupMenu(TEditMenu menu, bool groupOrUngroup, int32_t x, int32_t y) {
  TDiagramEditor& editor = *form_.Editor;
  const int32_t w = form_.Number();
  auto* m = new QMenu(form_.Area);
  // Nothing else owns the closed menu, so it deletes itself; without this each right click would
  // leave one behind as a child of Area.
  m->setAttribute(Qt::WA_DeleteOnClose);
  auto link = [&](const char* caption, const std::function<void(int32_t)>& f) {
    QAction* a = m->addAction(caption, [f, w] { if (f) f(w); });
    // A command nobody has supplied is shown greyed instead of doing nothing when chosen.
    a->setEnabled(f != nullptr);
  };
  m->addAction("Properties", [&editor] { editor.Properties(); });
  link("Cut", DiagramEditorLinks.cut);
  link("Copy", DiagramEditorLinks.copy);
  if (menu == TEditMenu::Single) {
    m->addAction("Move Forward", [&editor] { editor.MoveForward(); });
    m->addAction("Move to Front", [&editor] { editor.MovetoFront(); });
    m->addAction("Move Backward", [&editor] { editor.MoveBackward(); });
    m->addAction("Move to Back", [&editor] { editor.MovetoBack(); });
    link("Ungroup", DiagramEditorLinks.ungroup);
    // Tightens what link has just set: the command must exist and the caller must also say that it
    // applies to the selection.
    m->actions().back()->setEnabled(groupOrUngroup && DiagramEditorLinks.ungroup);
  } else {
    link("Group", DiagramEditorLinks.group);
    m->actions().back()->setEnabled(groupOrUngroup && DiagramEditorLinks.group);
  }
  LastMenu = m;
  m->popup(form_.Area->mapToGlobal(QPoint(x, y)));
}

// True only while the keyboard is in a text editor lying on this window's surface; a text field
// elsewhere in the program does not count.
bool TDiagramFormEditHost::RichTextFocused() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && qobject_cast<QTextEdit*>(focus) && form_.Area->isAncestorOf(focus);
}

void TDiagramFormEditHost::ClearActiveControl() {
  QWidget* focus = QApplication::focusWidget();
  // Takes the keyboard from a control on the surface, which makes that control see a loss of
  // focus. Focus outside this window is left where it is.
  if (focus && focus != form_.Area && form_.Area->isAncestorOf(focus)) form_.Area->setFocus();
}

TPoint TDiagramFormEditHost::CursorPoint() const {
  const QPoint p = form_.Area->mapFromGlobal(QCursor::pos());
  return {p.x(), p.y()};
}

void TDiagramFormEditHost::RepaintAll() { form_.Area->update(); }

void TDiagramFormEditHost::OverlayChanged() {
  // Only the band's old and new places are painted again.
  const TEditOverlay& o = form_.Editor->Overlay();
  const TRect now = o.Kind == TEditOverlay::None ? TRect{} : o.Rect;
  // The margin of 4 covers pen widths and edges that reach past the rectangle. Repainting the old
  // place is what removes the previous band, so overlayShown_ must be updated after this loop.
  for (const TRect& r : {overlayShown_, now}) form_.Area->update(QtRect(r).adjusted(-4, -4, 4, 4));
  overlayShown_ = now;
}

void TDiagramFormEditHost::ScrollVertically(int32_t by) {
  QScrollBar* bar = form_.Scroller->verticalScrollBar();
  bar->setValue(bar->value() + by);
}

void TDiagramFormEditHost::HotAreaAdded(int32_t number) { DiagramFormOf(number); }

void TDiagramFormEditHost::ShowChildWindow(int32_t number) {
  if (TDiagramForm* child = DiagramFormOf(number)) child->BringToFront();
}

void TDiagramFormEditHost::FitToScreen() { form_.FitToScreen(false); }

void TDiagramFormEditHost::FitObjectControl(TDiagramObject& object) {
  if (FitDiagramObjectControl) FitDiagramObjectControl(form_.Number(), object);
}

void TDiagramFormEditHost::MoveEdit(int32_t dx, int32_t dy) { form_.theEdit->move(form_.theEdit->pos() + QPoint(dx, dy)); }

void TDiagramFormEditHost::DropDownGone(TDiagramTextRec& item) {
  // An undo copy may still hold the control; it stays hidden until Undo brings it back.
  if (TDropDown* box = DropDownOf(item)) box->hide();
}

void TDiagramFormEditHost::ToolPoppedUp(TDrawTool tool) {
  const size_t k = tool == TDrawTool::Line ? kLineTool : tool == TDrawTool::Box ? kBoxTool : kEllipseTool;
  // Setting the state from code emits no clicked signal, so the handler in InstallEditor that ends
  // a repeat or drops an object does not run.
  if (k < form_.ToolButtons.size()) form_.ToolButtons[k]->setChecked(false);
  form_.Area->setCursor(Qt::ArrowCursor);
}

// The distance is not used: the sync places the controls from their records, so those must have
// been moved before this call.
void TDiagramFormEditHost::MoveButtonsBy(int32_t, int32_t) { form_.SyncControls(); }

// ---- The form ----

void TDiagramForm::InstallEditor() {
  // The host comes first because the editor is built on a reference to it. Both must exist before
  // Area receives mouse or key events, as its handlers use Editor without a check.
  editHost_ = std::make_unique<TDiagramFormEditHost>(*this);
  Editor = std::make_unique<TDiagramEditor>(*editHost_);
  // Without tracking Qt reports moves only while a button is held, and the editor could not follow
  // the pointer to change its cursor.
  Area->setMouseTracking(true);
  ToolBar->installEventFilter(this);
  const std::pair<size_t, TDrawTool> tools[] = {
      {kLineTool, TDrawTool::Line}, {kBoxTool, TDrawTool::Box}, {kEllipseTool, TDrawTool::Ellipse}};
  for (const auto& [k, tool] : tools) {
    if (k >= ToolButtons.size()) continue;
    QPushButton* b = ToolButtons[k];
    b->setEnabled(true);
    b->setCheckable(true);
    // Qt has already switched the button when clicked arrives, so the argument is the new state:
    // true starts the tool and false puts it away.
    connect(b, &QPushButton::clicked, this, [this, tool](bool down) {
      if (!down) {
        // Clicked up: a repeating line tool stops, a waiting object goes.
        Editor->EndLineRepeat();
        Editor->DropPendingObject();
        return;
      }
      // Pressing the tool leaves the keyboard off the surface; this brings it back, so that keys
      // such as Escape reach the editor.
      Area->setFocus();
      if (tool == TDrawTool::Line) Editor->LineButtonClick(false);
      else if (tool == TDrawTool::Box) Editor->BoxButtonClick();
      else Editor->CircleButtonClick();
    });
  }
  // The right button held on the line tool: lines one after another.
  if (kLineTool < ToolButtons.size()) ToolButtons[kLineTool]->installEventFilter(this);
}

// Draws the operation under way over the finished diagram and changes no object. The painter's
// state is restored at the end because the caller goes on using it.
void TDiagramForm::PaintEditOverlay(QPainter& painter) {
  if (!Editor) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  if (Editor->HotAreaHighlight && !RunMode()) {
    painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    for (const THotAreaRec& area : Diagram.HotAreas)
      if (area.OwnerWindow == number_)
        painter.drawRect(QtRect({area.Area.Left, area.Area.Top, area.Area.Right, area.Area.Bottom}));
  }
  const TEditOverlay& o = Editor->Overlay();
  const QRect r = QtRect(o.Rect);
  switch (o.Kind) {
    case TEditOverlay::SelectionBand:
    case TEditOverlay::HotAreaFrame:
    case TEditOverlay::PictureFrame:
      painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter.drawRect(r);
      break;
    case TEditOverlay::NewLine: {
      // Line style 2 is drawn two pixels wide and style 3 dotted; any other is a plain thin line.
      QPen pen(QtColorOf(o.Style.LineColor), o.Style.LineStyle == 2 ? 2 : 1);
      if (o.Style.LineStyle == 3) pen.setStyle(Qt::DotLine);
      painter.setPen(pen);
      // Uses the corners as they were dragged, not the normalized r. A line from (10, 50) up to
      // (60, 20) would otherwise appear as the other diagonal, from (10, 20) to (60, 50).
      painter.drawLine(o.Rect.Left, o.Rect.Top, o.Rect.Right, o.Rect.Bottom);
      break;
    }
    case TEditOverlay::NewBox:
      painter.setPen(QPen(QtColorOf(o.Style.LineColor), 1));
      // The style's value is the full width of the corner's ellipse, while Qt expects radii: 12
      // becomes 6.
      painter.drawRoundedRect(r, o.Style.CornerRadius() / 2.0, o.Style.CornerRadius() / 2.0);
      break;
    case TEditOverlay::NewEllipse:
      painter.setPen(QPen(QtColorOf(o.Style.LineColor), 1));
      painter.drawEllipse(r);
      break;
    default: break;
  }
  painter.restore();
}

// ---- The surface's events ----

void TDiagramArea::mousePressEvent(QMouseEvent* event) {
  // Events arrive in the coordinates of the whole surface, but the editor adds the scroll offset
  // itself, so it is taken off here as in the two handlers below.
  const QPoint p = WindowPoint(form_, event->position().toPoint());
  form_.Editor->MouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()), p.x(), p.y());
}

void TDiagramArea::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = WindowPoint(form_, event->position().toPoint());
  form_.Editor->MouseMove(ShiftOf(event->modifiers()), p.x(), p.y());
}

void TDiagramArea::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = WindowPoint(form_, event->position().toPoint());
  form_.Editor->MouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers()), p.x(), p.y());
}

void TDiagramArea::mouseDoubleClickEvent(QMouseEvent* event) {
  // As the desktop this design came from orders them: the double click, then its own press.
  if (event->button() == Qt::LeftButton) form_.Editor->DoubleClick(ShiftOf(event->modifiers()));
  // Qt sends a double click in place of the second press. Passing it on as a press gives the
  // editor one for the release that follows.
  mousePressEvent(event);
}

void TDiagramArea::wheelEvent(QWheelEvent* event) {
  form_.Editor->MouseWheel(event->angleDelta().y());
  // Accepting the event keeps the scroll area from scrolling a second time for the same turn of
  // the wheel.
  event->accept();
}

void TDiagramArea::keyPressEvent(QKeyEvent* event) {
  const TEditKey key = KeyOf(event->key());
  // Keys the editor does not know go to Qt alone, whose default handling passes them on to the
  // parent widget.
  if (key == TEditKey::Other) {
    QWidget::keyPressEvent(event);
    return;
  }
  form_.Editor->KeyDown(key, ShiftOf(event->modifiers()));
  // Run mode has nothing to move: the arrows scroll the window as before.
  if (form_.RunMode()) QWidget::keyPressEvent(event);
}

void TDiagramArea::keyReleaseEvent(QKeyEvent* event) {
  // Unlike a press, a release goes to both, whichever key it is.
  form_.Editor->KeyUp(KeyOf(event->key()), ShiftOf(event->modifiers()));
  QWidget::keyReleaseEvent(event);
}

void TDiagramArea::leaveEvent(QEvent* event) {
  // Out of the window altogether (not onto its tool bar or a control on it).
  if (!form_.Scroller->viewport()->rect().contains(form_.Scroller->viewport()->mapFromGlobal(QCursor::pos())))
    form_.Editor->DropPendingObject();
  QWidget::leaveEvent(event);
}

// The tool bar's own presses drag it; the line tool's right button repeats.
bool TDiagramFormEditFilter(TDiagramForm& form, QObject* watched, QEvent* event) {
  // Returning true swallows the event, false lets the watched widget handle it as usual.
  const QEvent::Type type = event->type();
  // The editor is only told of a press in the input field. The function still returns false for
  // it, so the field places its caret as usual.
  if (watched == form.theEdit && type == QEvent::MouseButtonPress) form.Editor->EditMouseDown();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (watched == form.ToolBar) {
    // A move event names no button of its own, so it is let through here and judged below by the
    // buttons still held.
    if (mouse->button() != Qt::LeftButton && type != QEvent::MouseMove) return false;
    // Measured on Area and not on the bar: the bar moves during the drag, and coordinates relative
    // to it would shift along with it.
    const QPoint p = WindowPoint(form, form.ToolBar->mapTo(form.Area, mouse->position().toPoint()));
    const TEditShift shift = ShiftOf(mouse->modifiers());
    if (type == QEvent::MouseButtonPress) form.Editor->ToolBarMouseDown(ButtonOf(mouse->button()), shift, p.x(), p.y());
    else if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton) form.Editor->MouseMove(shift, p.x(), p.y());
    else if (type == QEvent::MouseButtonRelease) form.Editor->MouseUp(ButtonOf(mouse->button()), shift, p.x(), p.y());
    return true;
  }
  if (form.ToolButtons.size() > kLineTool && watched == form.ToolButtons[kLineTool] &&
      mouse->button() == Qt::RightButton) {
    // The press is swallowed and the work waits for the release. The button is then set as checked
    // by hand, so that an ordinary click on it later counts as clicking it up and ends the repeat.
    if (type == QEvent::MouseButtonRelease) {
      form.ToolButtons[kLineTool]->setChecked(true);
      form.Area->setFocus();
      form.Editor->LineButtonClick(true);
    }
    return true;
  }
  return false;
}

// ---- The Edit menu ----

void InstallDiagramEditCommands(TDiagramCommandLinks& links) {
  // Each command looks up the window in front when it is chosen, so one set of links serves all
  // diagram windows.
  links.undo = [] {
    TDiagramForm* f = FrontDiagram();
    // Stops the undo if the window refuses to close its open input field.
    if (!f || !f->UnloadHide()) return;
    // These are positions in lists that the restore replaces, so they are reset first; afterwards
    // they could point at another item or past the end.
    f->Editing.Edited = f->Editing.LastEdited = f->Editing.Hit = -1;
    RestoreBackup();
    // The editor's own positions go stale in the same way and are reset before the sync can use
    // them.
    f->Editor->HitObject = f->Editor->HitObjectIndex = f->Editor->HitText = f->Editor->FirstSelectedText = -1;
    f->SyncControls();
    // The backup covers the whole diagram, so child windows may have changed as well and not just
    // the one in front.
    f->InvalidateAllWindows();
  };
  links.deleteSelection = [] {
    if (TDiagramForm* f = FrontDiagram()) f->Editor->DeletefromMenu();
  };
  links.selectAll = [] {
    if (TDiagramForm* f = FrontDiagram()) f->Editor->DoSelectAll();
  };
}

}  // namespace ombrel
