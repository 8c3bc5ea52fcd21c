#include "equations/forms/FormattedForm.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "compiler/Directives.h"
#include "compiler/SourceReader.h"
#include "core/CodeBuffers.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "platform/qt/MdiHost.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "compiler/CompileDriver.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"

namespace ombrel {

namespace {

constexpr uint32_t kResizeRepaintMs = 150;

TFormattedForm* formattedForm = nullptr;

}  // namespace

TFormattedForm* CreateFormattedWindow(TMdiHost& frame) {
  auto* form = new TFormattedForm(frame.MdiArea());
  frame.SetChildWindow(cwFormatted, form);
  formattedForm = form;
  // A compile that changes the model closes the window; it is never destroyed.
  CompileDriverLinks.closeFormattedEquations = [] {
    if (formattedForm && formattedForm->isVisible()) formattedForm->Hide();
  };
  TPrintPart part;
  part.Exists = [] { return formattedForm != nullptr; };
  part.Showing = [] { return formattedForm && formattedForm->Shown; };
  part.Print = [](int32_t) {
    if (formattedForm) formattedForm->Print();
  };
  RegisterPrintPart(pkFormatted, part);
  return form;
}

TFormattedArea::TFormattedArea(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(false);
}

void TFormattedArea::paintEvent(QPaintEvent*) {
  const QSize size = viewport()->size();
  if (!Throttled || frame_.size() != size) {
    if (!Throttled || frame_.isNull()) {
      frame_ = QImage(size, QImage::Format_RGB32);
      frame_.fill(Qt::white);
      QPainter p(&frame_);
      if (paint) paint(p);
    }
  }
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  painter.drawImage(0, 0, frame_);
}

void TFormattedArea::mousePressEvent(QMouseEvent* e) {
  if (mousePress) mousePress(e);
}
void TFormattedArea::mouseMoveEvent(QMouseEvent* e) {
  if (mouseMove) mouseMove(e);
}
void TFormattedArea::mouseReleaseEvent(QMouseEvent* e) {
  if (mouseRelease) mouseRelease(e);
}
void TFormattedArea::keyPressEvent(QKeyEvent* e) {
  if (!keyPress || !keyPress(e)) QAbstractScrollArea::keyPressEvent(e);
}
void TFormattedArea::wheelEvent(QWheelEvent* e) {
  verticalScrollBar()->setValue(verticalScrollBar()->value() - e->angleDelta().y());
  e->accept();
}
void TFormattedArea::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (resized) resized();
}

TFormattedForm::TFormattedForm(QWidget* parent) : TGForm(cwFormatted, parent) {
  setWindowTitle("Formatted Equations");
  Area = new TFormattedArea(this);
  setWidget(Area);
  resize(427, 273);
  Area->verticalScrollBar()->setSingleStep(std::max(DisplayLineHeight, 1));
  Area->horizontalScrollBar()->setSingleStep(std::max(DisplayCharWidth, 1));
  Area->verticalScrollBar()->setRange(0, 0);
  Area->horizontalScrollBar()->setRange(0, 0);
  PopupMenu1 = new QMenu(this);
  JumptoEquationWindow1 = PopupMenu1->addAction("Jump to Equation Window");
  PopupMenu1->addSeparator();
  DisplayUnitsforConstants1 = PopupMenu1->addAction("Display Units for Constants");
  DisplayUnitsforVariables1 = PopupMenu1->addAction("Display Units for Variables");
  DisplayUnitsforConstants1->setCheckable(true);
  DisplayUnitsforVariables1->setCheckable(true);
  connect(JumptoEquationWindow1, &QAction::triggered, this, [this] {
    doJumptoEquation(static_cast<TEquationRec*>(JumptoEquationWindow1->data().value<void*>()));
  });
  connect(DisplayUnitsforConstants1, &QAction::triggered, this, [this] {
    ShowUnitsOfConstants = !ShowUnitsOfConstants;
    Area->viewport()->update();
  });
  connect(DisplayUnitsforVariables1, &QAction::triggered, this, [this] {
    ShowUnitsOfVariables = !ShowUnitsOfVariables;
    Area->viewport()->update();
  });
  Area->paint = [this](QPainter& p) { PaintArea(p); };
  Area->mousePress = [this](QMouseEvent* e) { MousePress(e); };
  Area->mouseMove = [this](QMouseEvent* e) { MouseMove(e); };
  Area->mouseRelease = [this](QMouseEvent* e) { MouseRelease(e); };
  Area->keyPress = [this](QKeyEvent* e) { return KeyPress(e); };
  connect(Area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Area->viewport()->update(); });
  connect(Area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Area->viewport()->update(); });
  resizeTimer_ = new QTimer(this);
  resizeTimer_->setSingleShot(true);
  // The last size is always drawn, once the resizing has stopped.
  connect(resizeTimer_, &QTimer::timeout, this, [this] {
    Area->Throttled = false;
    ++ResizePaints;
    lastResizeTick_ = Platform().TickCount();
    Area->viewport()->update();
  });
  Area->resized = [this] {
    const uint32_t now = Platform().TickCount();
    if (now - lastResizeTick_ > kResizeRepaintMs) {
      lastResizeTick_ = now;
      Area->Throttled = false;
      ++ResizePaints;
    } else {
      Area->Throttled = true;
      resizeTimer_->start(static_cast<int>(kResizeRepaintMs));
    }
  };
  Engine.Links.formatError = [this](TEquationRec* eq) {
    const int32_t number = ErrorNumber;
    hide();
    Shown = false;
    ShowEquationError(number, eq->FromChar, eq->ToChar, eq->Line);
    EquationsEditor().BringForward();
  };
  RegisterFormattedWindow(this);
}

TFormattedForm::~TFormattedForm() {
  if (FormattedWindow() == this) RegisterFormattedWindow(nullptr);
  if (formattedForm == this) {
    formattedForm = nullptr;
    CompileDriverLinks.closeFormattedEquations = nullptr;
  }
}

int32_t TFormattedForm::VertScroll() const { return Area->verticalScrollBar()->value(); }
int32_t TFormattedForm::HorzScroll() const { return Area->horizontalScrollBar()->value(); }

void TFormattedForm::ScrollTo(int32_t x, int32_t y) {
  Area->horizontalScrollBar()->setValue(x);
  Area->verticalScrollBar()->setValue(y);
}

void TFormattedForm::PaintArea(QPainter& painter) {
  const int32_t sx = HorzScroll(), sy = VertScroll();
  const QSize size = Area->viewport()->size();
  painter.translate(-sx, -sy);
  TQtCanvas canvas(painter);
  canvas.Clip = {sx, sy, sx + size.width(), sy + size.height()};
  Engine.ShiftHeld = Platform().KeyDown(TKey::Shift);
  Engine.Paint(canvas, sx, sy, size.width(), size.height());
  if (!isVisible()) return;  // a formatter error closed the window
  // Ranges only grow between activations.
  hRange_ = std::max(hRange_, Engine.RightmostX + 25);
  vRange_ = std::max(vRange_, Engine.LaidOutHeight * 100 / 96);
  if (itemDrag_ || commentDrag_) {
    const TRect r = DragRect();
    canvas.SetPenMode(TPenMode::NotXor);
    canvas.SetPen(kBlack, 1);
    canvas.FrameRect(r);
    canvas.SetPenMode(TPenMode::Copy);
  }
  QTimer::singleShot(0, this, [this] { AfterPaint(); });
}

void TFormattedForm::AfterPaint() {
  const QSize size = Area->viewport()->size();
  Area->horizontalScrollBar()->setRange(0, std::max(hRange_ - size.width(), 0));
  Area->verticalScrollBar()->setRange(0, std::max(vRange_ - size.height(), 0));
  Area->horizontalScrollBar()->setPageStep(size.width());
  Area->verticalScrollBar()->setPageStep(size.height());
  if (JumpAfterPaint) {
    ScrollTo(HorzScroll(), Engine.ScrollForCaret(EquationsEditor().SelStart()));
  } else if (SavedScrollY >= 0) {
    ScrollTo(HorzScroll(), SavedScrollY);
  }
  JumpAfterPaint = false;
  SavedScrollY = -1;
}

void TFormattedForm::FormActivate() {
  if (PrintJobActive) return;
  TGForm::FormActivate();
  if (mdiArea()) {
    static bool watching = false;
    if (!watching) {
      watching = true;
      connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w != this && ActiveChildWindow != cwFormatted) FormDeactivate();
      });
    }
  }
  Engine.CopyingToClipboard = Engine.ClearMarksWhenDrawn = false;
  Engine.LaidOutHeight = 0;
  hRange_ = vRange_ = 0;
  Engine.LastCommentRect = {9999, 9999, 0, 0};
  Engine.NextBookmark = 0;
  std::stable_sort(Bookmarks.begin(), Bookmarks.end(),
                   [](const TBookmarkRec& a, const TBookmarkRec& b) { return a.Line < b.Line; });
  Engine.Formatter.LineBracket = false;
  Engine.Formatter.CollectedLibraryOutputs.reset();
  Area->Throttled = false;
  Area->viewport()->update();
}

void TFormattedForm::FormDeactivate() {
  if (isVisible()) SavedScrollY = VertScroll();
}

void TFormattedForm::ShowAtCaret() {
  JumpAfterPaint = true;
  if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwFormatted);
  Area->viewport()->update();
}

void TFormattedForm::Bookmark(int32_t line) {
  for (const TBookmarkRec& mark : Bookmarks)
    if (mark.Line == line) ScrollTo(HorzScroll(), std::max(mark.Reserved, 0));
  Area->viewport()->update();
}

void TFormattedForm::SelectAll() {
  const int32_t top = VertScroll() - 5;
  Engine.SelectAll(top, top + Area->viewport()->height() + 10);
  Area->viewport()->update();
}

void TFormattedForm::CopytoClip() {
  QImage scratch(1, 1, QImage::Format_ARGB32);
  QPainter measurePainter(&scratch);
  TQtCanvas measure(measurePainter);
  QByteArray svg;
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setTitle("Formatted Equations");
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<TQtCanvas> canvas;
  QSize size;
  Engine.CopytoClip(measure, [&](int32_t w, int32_t h) -> TCanvas* {
    size = QSize(std::max(w, 1), std::max(h, 1));
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    painter = std::make_unique<QPainter>(&generator);
    canvas = std::make_unique<TQtCanvas>(*painter);
    return canvas.get();
  });
  canvas.reset();
  if (painter) painter->end();
  painter.reset();
  measurePainter.end();
  if (!size.isEmpty()) {
    // The image is the same picture, drawn from the vector form.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(svg);
    QPainter p(&image);
    renderer.render(&p);
    p.end();
    auto* data = new QMimeData;
    data->setData("image/svg+xml", svg);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
  }
  Area->viewport()->update();
}

TRect TFormattedForm::DragRect() const {
  TRect r;
  TPoint o;
  if (itemDrag_ && dragged_ >= 0 && dragged_ < static_cast<int32_t>(Engine.FmtLayoutList.size())) {
    r = Engine.FmtLayoutList[static_cast<size_t>(dragged_)].Bounds;
    o = Engine.ItemOffset(Engine.FmtLayoutList[static_cast<size_t>(dragged_)]);
  } else if (commentDrag_ && dragged_ >= 0 && dragged_ < static_cast<int32_t>(CommentRecords.size())) {
    const TCommentRec& c = CommentRecords[static_cast<size_t>(dragged_)];
    r = {c.Rectangle[0], c.Rectangle[1], c.Rectangle[2], c.Rectangle[3]};
    o = {c.Attributes[0], c.Attributes[1]};
  }
  const int32_t dx = o.X + current_.X - start_.X, dy = o.Y + current_.Y - start_.Y;
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

void TFormattedForm::ContextMenuAt(TPoint p, bool open) {
  const QList<QAction*> actions = PopupMenu1->actions();
  for (qsizetype i = 4; i < actions.size(); ++i) {
    PopupMenu1->removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  if (!Bookmarks.empty()) {
    PopupMenu1->addSeparator();
    std::vector<TBookmarkRec> sorted = Bookmarks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TBookmarkRec& a, const TBookmarkRec& b) { return a.Text < b.Text; });
    for (const TBookmarkRec& mark : sorted) {
      QAction* item = PopupMenu1->addAction(QtFromWin1252(mark.Text));
      const int32_t line = mark.Line;
      connect(item, &QAction::triggered, this, [this, line] { Bookmark(line); });
    }
  }
  JumptoEquationWindow1->setEnabled(false);
  JumptoEquationWindow1->setData(QVariant::fromValue<void*>(nullptr));
  for (const TFmtLayoutRec& rec : Engine.FmtLayoutList) {
    if (p.X >= rec.Bounds.Left && p.X < rec.Bounds.Right && p.Y >= rec.Bounds.Top && p.Y < rec.Bounds.Bottom) {
      JumptoEquationWindow1->setEnabled(true);
      JumptoEquationWindow1->setData(QVariant::fromValue<void*>(rec.Equation));
      break;
    }
  }
  DisplayUnitsforConstants1->setChecked(ShowUnitsOfConstants);
  DisplayUnitsforVariables1->setChecked(ShowUnitsOfVariables);
  if (open) PopupMenu1->exec(Area->viewport()->mapToGlobal(QPoint(p.X - HorzScroll(), p.Y - VertScroll())));
}

void TFormattedForm::doJumptoEquation(TEquationRec* eq) {
  CurrentEquation = eq;
  TEquationsEditor& editor = EquationsEditor();
  editor.BringForward();
  if (eq) editor.SetSelection(eq->FromChar, std::max(eq->ToChar - eq->FromChar, 0));
}

void TFormattedForm::MousePress(QMouseEvent* e) {
  if (!ClickCounts()) return;
  const TPoint p{e->position().toPoint().x() + HorzScroll(), e->position().toPoint().y() + VertScroll()};
  if (e->button() == Qt::RightButton) {
    ContextMenuAt(p, true);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  dragged_ = Engine.HitRecord(p);
  if (dragged_ >= 0) {
    itemDrag_ = true;
  } else if ((dragged_ = Engine.HitComment(p)) >= 0) {
    commentDrag_ = true;
  } else {
    Engine.UnselectAll();
    Area->viewport()->update();
    return;
  }
  start_ = current_ = p;
}

void TFormattedForm::MouseMove(QMouseEvent* e) {
  if (!itemDrag_ && !commentDrag_) return;
  current_ = {e->position().toPoint().x() + HorzScroll(), e->position().toPoint().y() + VertScroll()};
  Area->viewport()->update();
}

void TFormattedForm::MouseRelease(QMouseEvent* e) {
  if (!itemDrag_ && !commentDrag_) return;
  current_ = {e->position().toPoint().x() + HorzScroll(), e->position().toPoint().y() + VertScroll()};
  const int32_t dx = current_.X - start_.X, dy = current_.Y - start_.Y;
  if (itemDrag_ && dragged_ < static_cast<int32_t>(Engine.FmtLayoutList.size())) {
    const TFmtLayoutRec rec = Engine.FmtLayoutList[static_cast<size_t>(dragged_)];
    if (std::abs(dx) > 1 || std::abs(dy) > 1) {
      Engine.MoveItem(rec, dx, dy);
    } else {
      Engine.ToggleItem(rec);
    }
  } else if (commentDrag_ && dragged_ < static_cast<int32_t>(CommentRecords.size())) {
    TCommentRec& c = CommentRecords[static_cast<size_t>(dragged_)];
    c.Attributes[0] += dx;
    c.Attributes[1] += dy;
    if (std::abs(dx) <= 1) c.Selected = c.Selected ? 0 : 1;
  }
  itemDrag_ = commentDrag_ = false;
  dragged_ = -1;
  Area->viewport()->update();
}

bool TFormattedForm::KeyPress(QKeyEvent* e) {
  const int32_t i = Area->verticalScrollBar()->singleStep();
  const int32_t h = Area->viewport()->height();
  int32_t x = HorzScroll(), y = VertScroll();
  switch (e->key()) {
    case Qt::Key_PageUp: y += i - h; break;
    case Qt::Key_PageDown: y += h - i; break;
    case Qt::Key_End: y = Area->verticalScrollBar()->maximum(); break;
    case Qt::Key_Home: x = y = 0; break;
    case Qt::Key_Left: x -= Area->horizontalScrollBar()->singleStep(); break;
    case Qt::Key_Right: x += Area->horizontalScrollBar()->singleStep(); break;
    case Qt::Key_Up: y -= i; break;
    case Qt::Key_Down: y += i; break;
    default: return false;
  }
  ScrollTo(x, y);
  return true;
}

}  // namespace ombrel
