/*
 * Shows the residuals listing engine in a scrolled child window and links the two by callbacks.
 * The view's scroll positions and size are copied into the engine before painting, single clicks
 * and searches, and the engine calls back to repaint or to open the context menu. The engine is
 * registered program-wide while the form lives, and the MDI area's activation signal tells it when
 * another window comes forward.
 */
#include "results/forms/ResidualForm.h"

#include <QEvent>
#include <QMdiArea>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>

#include "core/ProgramState.h"
#include "results/forms/ResultView.h"

namespace ombrel {

TResidualForm::TResidualForm(QWidget* parent) : TGForm(cwResiduals, parent) {
  setWindowTitle("Residuals");
  View = new TResultView(this);
  setWidget(View);
  resize(600, 300);
  PopupMenu1 = new QMenu(this);
  Comment1 = PopupMenu1->addAction("Jump to  Equation Window");
  CheckUnits1 = PopupMenu1->addAction("Check Units");
  IgnoreUnitConversionErrors1 = PopupMenu1->addAction("Disable Unit Checking");
  connect(Comment1, &QAction::triggered, this, [this] { Engine.JumptoEqns(); });
  connect(IgnoreUnitConversionErrors1, &QAction::triggered, this, [this] { Engine.IgnoreUnitConversionErrors1Click(); });
  RegisterResidualWindow(&Engine);
  Engine.invalidate = [this] { View->viewport()->update(); };
  // The menu is brought up to date at each opening, because the engine's caption and enable flag
  // can change in between.
  Engine.popupMenu = [this](const TPoint& p) {
    CheckUnits1->setEnabled(Engine.CheckUnitsEnabled);
    IgnoreUnitConversionErrors1->setText(QString::fromStdString(Engine.ToggleUnitsCaption));
    // Without the units check the switch has nothing to switch.
    IgnoreUnitConversionErrors1->setEnabled(Engine.CheckUnitsEnabled);
    PopupMenu1->exec(View->viewport()->mapToGlobal(QPoint(p.X, p.Y)));
  };
  View->paint = [this](TCanvas& canvas) {
    SyncView();
    Engine.DrawCanvas = &canvas;
    Engine.FormPaint();
    Engine.DrawCanvas = nullptr;
    View->SetRanges(Engine.HorzRange, Engine.VertRange);
  };
  View->mousePress = [this](QMouseEvent* e) {
    SyncView();
    Engine.FormMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
  };
  View->mouseDoubleClick = [this](QMouseEvent*) { Engine.JumptoEqns(); };
  View->wheel = [this](int delta) {
    // The notch moves the listing twice, as the window always has.
    View->ScrollTo(View->HorzScroll(), View->VertScroll() - 2 * delta);
  };
  View->keyPress = [this](QKeyEvent* e) {
    const int page = View->viewport()->height() - Engine.LineY(1) + Engine.LineY(0);
    int h = View->HorzScroll(), v = View->VertScroll();
    switch (e->key()) {
      case Qt::Key_PageUp: v -= page; break;
      case Qt::Key_PageDown: v += page; break;
      // Lies beyond the last scroll position on purpose, as the scroll bar limits it: a range of
      // 1000 in a view of 300 stops at 700.
      case Qt::Key_End: v = Engine.VertRange; break;
      case Qt::Key_Home: h = v = 0; break;
      case Qt::Key_Up: v -= ResultLineHeight; break;
      case Qt::Key_Down: v += ResultLineHeight; break;
      case Qt::Key_Left: h -= Engine.CharWidth(); break;
      case Qt::Key_Right: h += Engine.CharWidth(); break;
      // False hands the key on to the scroll area's own handling.
      default: return false;
    }
    View->ScrollTo(h, v);
    return true;
  };
}

TResidualForm::~TResidualForm() {
  // The registration points into this object, so it has to go with it. The test leaves alone an
  // engine registered since by another form.
  if (ResidualWindow() == &Engine) RegisterResidualWindow(nullptr);
}

void TResidualForm::SyncView() { View->SyncTo(Engine); }

void TResidualForm::FormActivate() {
  TGForm::FormActivate();
  // The Equations window's selection goes back when another window comes forward.
  if (!watchingArea_ && mdiArea()) {
    watchingArea_ = true;
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
      // active_ limits FormDeactivate to the moment of leaving: going from here to a second window
      // and on to a third calls it once. A null window counts as leaving.
      if (w != this && active_) Engine.FormDeactivate();
      active_ = w == this;
    });
  }
  active_ = true;
  Engine.FormActivate();
  View->ScrollTo(0, 0);
}

void TResidualForm::closeEvent(QCloseEvent* event) {
  Engine.LaidOut = false;
  TGForm::closeEvent(event);
}

void TResidualForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  Engine.FormResize();
}

void TResidualForm::Find(const std::string& text, bool fromCurrent, bool& notFound, bool wholeWord, bool matchCase) {
  // The engine starts from the view's position, so the vertical scroll taken back below is
  // unchanged unless the search moves it. The horizontal position stays with the view.
  SyncView();
  Engine.Find(text, fromCurrent, notFound, wholeWord, matchCase);
  View->ScrollTo(View->HorzScroll(), Engine.VertScroll);
}

}  // namespace ombrel
