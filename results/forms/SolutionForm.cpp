#include "results/forms/SolutionForm.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

#include "core/DisplayFonts.h"
#include "core/MainCommands.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "results/DebugWindow.h"
#include "results/forms/FormatSolnDlg.h"
#include "results/forms/ResidualForm.h"
#include "results/forms/ResultForms.h"
#include "results/forms/ResultView.h"

namespace ombrel {

namespace {

TSolutionKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TSolutionKey::Enter;
    case Qt::Key_PageUp: return TSolutionKey::PageUp;
    case Qt::Key_PageDown: return TSolutionKey::PageDown;
    case Qt::Key_End: return TSolutionKey::End;
    case Qt::Key_Home: return TSolutionKey::Home;
    case Qt::Key_Left: return TSolutionKey::Left;
    case Qt::Key_Up: return TSolutionKey::Up;
    case Qt::Key_Right: return TSolutionKey::Right;
    case Qt::Key_Down: return TSolutionKey::Down;
    default: return TSolutionKey::Other;
  }
}

}  // namespace

TSolutionForm::TSolutionForm(QWidget* parent) : TGForm(cwSolution, parent) {
  setWindowTitle("Solution");
  View = new TResultView(this);
  setWidget(View);
  resize(427 + 20, 273 + 40);
  TabControl = new QTabBar(View->viewport());
  TabControl->setFocusPolicy(Qt::NoFocus);
  TabControl->setFixedHeight(27);
  TabControl->hide();
  connect(TabControl, &QTabBar::currentChanged, this, [this](int index) {
    if (updatingTabs_) return;
    Engine.TabIndex = index;
    View->viewport()->update();
  });
  ChkUnitsButton = new QPushButton("Check Units", View->viewport());
  QFont bold = ChkUnitsButton->font();
  bold.setBold(true);
  ChkUnitsButton->setFont(bold);
  ChkUnitsButton->setFixedSize(87, 25);
  ChkUnitsButton->setFocusPolicy(Qt::NoFocus);
  ChkUnitsButton->hide();
  connect(ChkUnitsButton, &QPushButton::clicked, this, [this] {
    if (MainCommands.checkUnits) MainCommands.checkUnits();
    Engine.ClearUnitsCheck();
  });
  Engine.invalidate = [this] { View->viewport()->update(); };
  Engine.repaintNow = [this] { View->viewport()->repaint(); };
  Engine.copyPicture = [this] { CopyPicture(); };
  Engine.openFormatDialog = [this](const TFormatRequest& r) { OpenFormatDialog(r); };
  Engine.popupNotesMenu = [this](const TPoint& p) {
    QMenu menu(this);
    QAction* underline = menu.addAction("Underline comments");
    underline->setCheckable(true);
    underline->setChecked(Engine.UnderlineNotes);
    if (menu.exec(View->viewport()->mapToGlobal(QPoint(p.X - Engine.HorzScroll, p.Y - Engine.VertScroll))) == underline)
      Engine.Underlinecomments1Click();
  };
  View->paint = [this](TCanvas& canvas) {
    SyncView();
    Engine.DrawCanvas = &canvas;
    Engine.FormPaint();
    // A key variable being dragged shows where it would land.
    if (Engine.Dragging) {
      canvas.SetSolidBrush(MakeColor(128, 128, 128));
      canvas.FrameRect(Engine.DragRect);
    }
    Engine.DrawCanvas = nullptr;
    View->SetRanges(Engine.HorzRange, Engine.VertRange);
    TabControl->setGeometry(0, 0, View->viewport()->width(), 27);
    if (Engine.ChkUnitsButtonVisible) {
      ChkUnitsButton->move(Engine.ChkUnitsButtonAt.X - Engine.HorzScroll,
                           Engine.ChkUnitsButtonAt.Y - ChkUnitsButton->height() / 2 - Engine.VertScroll);
      ChkUnitsButton->show();
    } else {
      ChkUnitsButton->hide();
    }
  };
  View->mousePress = [this](QMouseEvent* e) {
    SyncView();
    Engine.FormMouseDown(e->position().toPoint().x(), e->position().toPoint().y(),
                         e->button() == Qt::RightButton);
  };
  View->mouseDoubleClick = [this](QMouseEvent*) {
    SyncView();
    Engine.FormDblClick();
  };
  View->mouseMove = [this](QMouseEvent* e) {
    const bool wasDragging = Engine.Dragging;
    Engine.FormMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
    if (Engine.Dragging || wasDragging) View->viewport()->update();
  };
  View->mouseRelease = [this](QMouseEvent* e) {
    Engine.FormMouseUp(e->position().toPoint().x(), e->position().toPoint().y());
  };
  View->keyPress = [this](QKeyEvent* e) {
    const TSolutionKey key = KeyOf(e->key());
    if (key == TSolutionKey::Other) return false;
    SyncView();
    Engine.FormKeyDown(key);
    ApplyScroll();
    return true;
  };
  View->wheel = [this](int delta) {
    SyncView();
    Engine.FormMouseWheel(delta);
    ApplyScroll();
  };
}

TSolutionForm::~TSolutionForm() {
  if (ResultWindows() == this) RegisterResultWindows(nullptr);
  if (SolutionWindow() == &Engine) RegisterSolutionWindow(nullptr);
}

void TSolutionForm::closeEvent(QCloseEvent* event) {
  Engine.Unselect();
  TGForm::closeEvent(event);
}

void TSolutionForm::SyncView() { View->SyncTo(Engine); }

void TSolutionForm::ApplyScroll() { View->ScrollTo(Engine.HorzScroll, Engine.VertScroll); }

void TSolutionForm::UpdateTabs() {
  updatingTabs_ = true;
  while (TabControl->count() > 0) TabControl->removeTab(0);
  for (const TSolutionTab& tab : Engine.Tabs) TabControl->addTab(QtFromWin1252(tab.Caption));
  TabControl->setCurrentIndex(Engine.TabIndex);
  TabControl->setVisible(Engine.TabControlVisible);
  updatingTabs_ = false;
}

void TSolutionForm::FormActivate() {
  TGForm::FormActivate();
  SyncView();
  Engine.FormActivate();
  setWindowTitle(QtFromWin1252(Engine.Caption));
  UpdateTabs();
  View->ScrollTo(0, 0);
}

void TSolutionForm::SetSolutionCaption(const std::string& caption) {
  Engine.Caption = caption;
  setWindowTitle(QtFromWin1252(caption));
}

bool TSolutionForm::VarinSolution() const { return ombrel::VarinSolution(); }

void TSolutionForm::CopyToClipboard(int32_t slot) {
  if (slot == cwResiduals && Residuals) {
    Residuals->Engine.CopytoClip();
    return;
  }
  SyncView();
  Engine.CopytoClip();
}

void TSolutionForm::FindInResiduals(const std::string& text, bool fromCursor, bool& notFound, bool wholeWord,
                                    bool matchCase) {
  if (Residuals) Residuals->Find(text, fromCursor, notFound, wholeWord, matchCase);
}

void TSolutionForm::ShowUnitsCheck() { OpenDebugWindow(dmCheckUnits, MainProgramUnit()); }

void TSolutionForm::HoldDrawing(bool hold) {
  View->Hold(hold);
  if (Residuals) Residuals->View->Hold(hold);
}

void TSolutionForm::CopyPicture() {
  // No metafile writer yet: the picture is an image drawn by the same layout.
  const int width = std::max(1, View->viewport()->width());
  const int fullHeight = std::max(1, (Engine.VertRange > 0 ? Engine.VertRange : View->viewport()->height()) + 4);
  QImage image(width, std::min(fullHeight, std::max(1, View->viewport()->height())), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    canvas.Clip = {0, 0, width, image.height()};
    const int32_t savedTop = Engine.TopOffset;
    Engine.DrawCanvas = &canvas;
    Engine.PictureMode = true;
    Engine.CurrentPrintLine = -1;
    Engine.TopOffset = 5;
    Engine.DisplaySolution(width / std::max(DisplayCharWidth, 1));
    Engine.DrawCanvas = nullptr;
    Engine.PictureMode = false;
    Engine.TopOffset = savedTop;
  }
  auto* data = new QMimeData;
  if (const QMimeData* old = QApplication::clipboard()->mimeData(); old && old->hasText()) data->setText(old->text());
  data->setImageData(image);
  QApplication::clipboard()->setMimeData(data);
}

void TSolutionForm::OpenFormatDialog(const TFormatRequest& request) {
  TFormatSolnDlg dialog(this);
  dialog.State.VariableNo = request.VariableNo;
  dialog.State.RoutineNo = request.RoutineNo;
  dialog.State.LocalVariable = request.Local;
  dialog.State.FormatDlgCaption = request.Caption;
  dialog.Solution = &Engine;
  if (dialog.exec() == QDialog::Accepted) {
    FormActivate();
  }
  View->viewport()->update();
}

}  // namespace ombrel
