#include "plots/forms/PlotForm.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QVBoxLayout>

#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtSvgPicture.h"
#include "platform/qt/QtText.h"
#include "plots/PlotPainter.h"
#include "plots/PlotPictures.h"
#include "plots/PlotPrint.h"
#include "shell/MenuStates.h"
#include "shell/forms/MainForm.h"

namespace ombrel {

namespace {

// The system colour a tab colour with the top bit set names: 15 is the button face.
QColor TabFill(uint32_t color, const QPalette& palette) {
  if (color & 0x80000000u) return palette.color(QPalette::Button);
  return QtColorOf(color);
}

// The plot itself, painted through the engine's painter on the Qt canvas.
class TPlotArea : public QWidget {
 public:
  TPlotArea(QWidget* parent, TPlotWindow& engine) : QWidget(parent), engine_(engine) {
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TPlotRec* plot = engine_.Current();
    const bool white = engine_.Settings.WhiteBackground != 0;
    painter.fillRect(rect(), white ? QColor(Qt::white) : palette().color(QPalette::Button));
    if (!plot) return;
    if (!plot->Curves.empty() && plot->FirstCurve()->PlotType == 7) return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    TQtCanvas canvas(painter);
    PlotOutput.ExportScale = 1;
    PlotOutput.SplineSteps = 200;
    // The strip above is the tab bar's.
    painter.translate(0, -kPlotTabHeight);
    TPlotPainter painterOfPlot(canvas, engine_.Settings, *plot);
    painterOfPlot.DisplayPlot();
    const TRect& e = painterOfPlot.PlotExtent;
    const QSize wanted(e.Right + 4, e.Bottom - kPlotTabHeight + 16);
    if (minimumSize() != wanted) setMinimumSize(wanted);
  }

 private:
  TPlotWindow& engine_;
};

}  // namespace

TDragPanel::TDragPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
}

void TDragPanel::mousePressEvent(QMouseEvent* event) { grab_ = event->position().toPoint(); }

void TDragPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint to = mapToParent(event->position().toPoint() - grab_);
  move(to);
  if (moved) moved(to.x(), to.y());
}

TPlotTabBar::TPlotTabBar(QWidget* parent) : QTabBar(parent) {
  setFixedHeight(kPlotTabHeight);
  setDrawBase(false);
  setExpanding(false);
  setElideMode(Qt::ElideNone);
}

QSize TPlotTabBar::tabSizeHint(int index) const {
  const QFontMetrics m(font());
  return QSize(m.horizontalAdvance(tabText(index)) + 24, kPlotTabHeight);
}

void TPlotTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const int index = tabAt(event->position().toPoint());
    if (index >= 0 && rightClicked) rightClicked(index);
    return;
  }
  QTabBar::mousePressEvent(event);
}

void TPlotTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < count(); ++i) {
    QRect r = tabRect(i);
    if (r.height() > 20) r.setBottom(r.bottom() - 1);
    p.fillRect(r, TabFill(tabColor ? tabColor(i) : kButtonFaceColor, palette()));
    p.setPen(palette().color(i == currentIndex() ? QPalette::Dark : QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, -1, 0));
    p.setPen(palette().color(QPalette::ButtonText));
    QFont f = font();
    f.setBold(i == currentIndex());
    p.setFont(f);
    const QFontMetrics m(f);
    p.drawText(r.left() + (r.width() - m.horizontalAdvance(tabText(i))) / 2, r.top() + 3 + m.ascent(), tabText(i));
  }
}

TPlotForm::TPlotForm(QWidget* parent) : TGForm(cwPlot, parent), Engine(PlotWindow()) {
  setWindowTitle(QtFromWin1252(Engine.Caption));
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PlotTabControl = new TPlotTabBar(client);
  PlotTabControl->tabColor = [this](int i) {
    return i >= 0 && i < static_cast<int>(PlotList.size()) ? PlotList[static_cast<size_t>(i)]->Settings.TabColor
                                                           : kButtonFaceColor;
  };
  layout->addWidget(PlotTabControl);
  Scroller = new QScrollArea(client);
  Scroller->setFrameShape(QFrame::NoFrame);
  Scroller->setWidgetResizable(true);
  PlotArea = new TPlotArea(Scroller, Engine);
  Scroller->setWidget(PlotArea);
  layout->addWidget(Scroller, 1);
  setWidget(client);

  ToolBar = new TDragPanel(PlotArea);
  auto* tools = new QVBoxLayout(ToolBar);
  tools->setContentsMargins(3, 3, 3, 3);
  tools->setSpacing(2);
  const std::pair<const char*, const char*> buttons[] = {
      {"Add text", "T"}, {"Add line", "/"}, {"Add rectangle ", "\u25AD"}, {"Add ellipse", "\u25CB"}, {"Align", "\u2261"}};
  for (const auto& [tip, face] : buttons) {
    auto* b = new QPushButton(QString::fromUtf8(face), ToolBar);
    b->setToolTip(tip);
    b->setFixedSize(24, 22);
    // Aligning needs a selection (the editing commands enable it).
    if (std::string(tip) == "Align") b->setEnabled(false);
    tools->addWidget(b);
  }
  auto* closeTools = new QPushButton("x", ToolBar);
  closeTools->setFixedSize(24, 16);
  tools->addWidget(closeTools);
  connect(closeTools, &QPushButton::clicked, this, [this] {
    Engine.ToolBarShown = false;
    Engine.Settings.ToolBarVisible = 0;
    ToolBar->hide();
  });
  ToolBar->adjustSize();
  ToolBar->moved = [this](int32_t left, int32_t top) {
    Engine.ToolBarLeft = left;
    Engine.ToolBarTop = top + kPlotTabHeight;
  };
  AnimatePanel = new TDragPanel(PlotArea);
  AnimatePanel->resize(Engine.AnimatePanelWidth, Engine.AnimatePanelHeight);
  AnimatePanel->hide();
  AnimatePanel->moved = [this](int32_t left, int32_t top) {
    Engine.AnimatePanelLeft = left;
    Engine.AnimatePanelTop = top;
  };
  ReturntoDiagramBtn = new QPushButton("Return", client);
  ReturntoDiagramBtn->hide();
  connect(ReturntoDiagramBtn, &QPushButton::clicked, this, [this] {
    ReturntoDiagramBtn->hide();
    Engine.Close();
    if (PlotDiagramLink.returnToDiagram) PlotDiagramLink.returnToDiagram();
  });

  PlotTabControl->rightClicked = [this](int index) { Engine.TabInformation(index); };
  connect(PlotTabControl, &QTabBar::currentChanged, this, [this](int index) {
    if (syncing_ || index < 0) return;
    Engine.SelectTab(index);
  });
  Engine.changed = [this] { Sync(); };
  resize(Engine.ClientWidth, Engine.ClientHeight + kPlotTabHeight);
  hide();
}

TPlotForm::~TPlotForm() { Engine.changed = nullptr; }

void TPlotForm::Sync() {
  syncing_ = true;
  while (PlotTabControl->count() > static_cast<int>(Engine.TabCaptions.size())) PlotTabControl->removeTab(PlotTabControl->count() - 1);
  for (size_t i = 0; i < Engine.TabCaptions.size(); ++i) {
    const QString caption = QtFromWin1252(Engine.TabCaptions[i]);
    if (static_cast<int>(i) >= PlotTabControl->count()) PlotTabControl->addTab(caption);
    else if (PlotTabControl->tabText(static_cast<int>(i)) != caption) PlotTabControl->setTabText(static_cast<int>(i), caption);
  }
  if (Engine.TabIndex >= 0 && Engine.TabIndex < PlotTabControl->count()) PlotTabControl->setCurrentIndex(Engine.TabIndex);
  syncing_ = false;
  setWindowTitle(QtFromWin1252(Engine.Caption));
  ToolBar->setVisible(Engine.ToolBarShown && Engine.PlotNumber > 0);
  ToolBar->move(Engine.ToolBarLeft, Engine.ToolBarTop - kPlotTabHeight);
  AnimatePanel->setVisible(Engine.Settings.AnimationMode != 0);
  AnimatePanel->move(Engine.AnimatePanelLeft, Engine.AnimatePanelTop);
  if (Engine.Shown && !isVisible()) {
    if (!isMaximized() && !isMinimized() && Engine.WindowWidth > 0 && Engine.WindowHeight > 0)
      resize(Engine.WindowWidth, Engine.WindowHeight);
    Show();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  } else if (!Engine.Shown && isVisible()) {
    Hide();
  }
  PlotArea->update();
}

void TPlotForm::FormActivate() {
  TGForm::FormActivate();
  if (Engine.Current()) CurrentPlotNo = Engine.PlotNumber;
  Engine.CheckHotWire();
}

void TPlotForm::closeEvent(QCloseEvent* event) {
  Engine.Close();
  TGForm::closeEvent(event);
}

void TPlotForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  if (!Engine.Shown && !Engine.TabCaptions.empty()) Engine.Show();
}

void TPlotForm::hideEvent(QHideEvent* event) {
  TGForm::hideEvent(event);
  if (Engine.Shown) {
    Engine.MPRFreshen(Engine.PlotNumber);
    Engine.Shown = false;
  }
}

void TPlotForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  if (!isMinimized() && !isMaximized()) {
    Engine.WindowWidth = width();
    Engine.WindowHeight = height();
  }
  Engine.Minimised = isMinimized();
  Engine.Maximised = isMaximized();
  if (Scroller) {
    Engine.ClientWidth = Scroller->viewport()->width();
    Engine.ClientHeight = Scroller->viewport()->height();
  }
  if (ReturntoDiagramBtn && widget())
    ReturntoDiagramBtn->move(widget()->width() - ReturntoDiagramBtn->width() - 2,
                             widget()->height() - ReturntoDiagramBtn->height() - 2);
}

TPlotForm* CreatePlotWindow(TKUV_DForm& frame) {
  auto* form = new TPlotForm(frame.MdiArea());
  frame.SetChildWindow(cwPlot, form);
  InstallPlotsResetHook();
  static TQtPictureMaker pictureMaker;
  InstallPictureMaker(&pictureMaker);
  InstallPlotPictureLinks();
  InstallPlotPrinting();
  TPlotWindow& engine = form->Engine;
  MenuWindowLinks.addPlotState = [&engine](TMenuSnapshot& s) {
    s.PlotCount = static_cast<int32_t>(engine.TabCaptions.size());
    s.PlotCaptions = engine.TabCaptions;
    const TPlotRec* plot = engine.Current();
    s.SelectedPlotTexts = s.SelectedPlotObjects = 0;
    if (!plot) return;
    for (const auto& t : plot->TextItems) s.SelectedPlotTexts += t->Selected ? 1 : 0;
    for (const auto& o : plot->DrawObjects) s.SelectedPlotObjects += o->Selected ? 1 : 0;
  };
  MenuWindowLinks.showPlot = [&engine](int32_t index) {
    engine.SelectTab(index);
    engine.Show();
  };
  QObject::connect(&frame, &QObject::destroyed, [] {
    SetResetHook(TResetHook::Plots, nullptr);
    MenuWindowLinks.addPlotState = nullptr;
    MenuWindowLinks.showPlot = nullptr;
    InstallPictureMaker(nullptr);
  });
  return form;
}

}  // namespace ombrel
