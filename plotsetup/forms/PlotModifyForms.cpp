/*
 * Shows the engine dialogs for changing a plot, an axis, error bars and the list of plots to
 * delete as Qt forms. The first three work in a cycle: Store copies the widgets into the engine
 * object, an engine handler runs, and Load writes the object back to the widgets. OK closes a form
 * only when the engine accepts the input; otherwise the refused edit gets the focus. The delete
 * form is filled once and hands back its selection. The link function installs the openers and the
 * parent window, and must run before the engine shows a dialog.
 */
#include "plotsetup/forms/PlotModifyForms.h"
#include "plots/forms/PlotSampleIcons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/ColorTable.h"
#include "core/DrawingPrimitives.h"
#include "core/ErrorState.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "plots/PlotPainter.h"

namespace ombrel {
namespace {

// Engine text is Windows-1252, so Q and W must be used on every passage between it and Qt's
// Unicode strings.
QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// Shared by FrameLineIcon and the combo boxes' icon size, so the drawn samples and the room for
// them agree.
const QSize kSample = PlotSampleSize();

// Draws a sample line at half height, 5 pixels in from either side, on white. A width of 2 gives
// the thick border sample, and dotted gives the grid's second style.
QIcon FrameLineIcon(int32_t width, bool dotted) {
  QPixmap pixmap(kSample);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, width, dotted ? Qt::DotLine : Qt::SolidLine));
  painter.drawLine(5, kSample.height() / 2, kSample.width() - 5, kSample.height() / 2);
  return QIcon(pixmap);
}

// The color number is kept as item data, so SetColor and ColorOf go by the number and not by the
// row. The items carry an icon and no text.
void FillColors(QComboBox* box) {
  for (int i = 0; i < 16; ++i) box->addItem(ColorIcon(i), QString(), i);
}

// findData gives -1 for a color that is not in the list; the first entry is shown then, so the box
// is never left blank.
void SetColor(QComboBox* box, int32_t color) { box->setCurrentIndex(std::max(0, box->findData(color))); }

// A box without a current item reads as color 0.
int32_t ColorOf(const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; }

// Holds the main parent for the dialogs. It is read each time one opens, so the widget must still
// exist then.
QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

// Puts the focus and the selection on the edit the engine refused.
void FocusRefused(const std::string& focus, std::initializer_list<std::pair<const char*, QLineEdit*>> edits) {
  // The name is compared by content, and an empty one matches no entry. A hidden edit is passed
  // over because it could not show the focus.
  for (const auto& [name, edit] : edits) {
    if (focus != name || !edit->isVisible()) continue;
    edit->setFocus();
    edit->selectAll();
  }
}

}  // namespace

// ----- Modify Plot

TModPlotForm::TModPlotForm(TModPlot& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  // Builds the widgets, connects them and ends with Load. The signals are connected last, so that
  // filling the boxes during construction calls no handler.
  auto* top = new QGridLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("Title:"), this));
  TitleEdit = new QLineEdit(this);
  TitleEdit->setMaxLength(80);
  titleRow->addWidget(TitleEdit);
  top->addLayout(titleRow, 0, 0, 1, 2);
  PlotListBox = new QListWidget(this);
  PlotListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PlotListBox->setMinimumHeight(90);
  top->addWidget(PlotListBox, 1, 0, 1, 2);

  // Left: the plot line of the current curve.
  PlotLineGroup = new QGroupBox(QStringLiteral("Plot line"), this);
  auto* pl = new QGridLayout(PlotLineGroup);
  LineBox = new QComboBox(PlotLineGroup);
  // The row is the line number itself, 0 for none up to 8. Load clamps to the same range, so both
  // must change together.
  for (int i = 0; i < 9; ++i) LineBox->addItem(LineIcon(i), i == 0 ? QStringLiteral("None") : QString(), i);
  LineBox->setIconSize(kSample);
  ColorBox = new QComboBox(PlotLineGroup);
  ColorBox->setIconSize(kSample);
  FillColors(ColorBox);
  pl->addWidget(new QLabel(QStringLiteral("Line"), PlotLineGroup), 0, 0);
  pl->addWidget(LineBox, 0, 1);
  pl->addWidget(new QLabel(QStringLiteral("Color"), PlotLineGroup), 1, 0);
  pl->addWidget(ColorBox, 1, 1);
  SmoothingBox = new QCheckBox(QStringLiteral("Spline fit"), PlotLineGroup);
  AutoUpdate = new QCheckBox(QStringLiteral("Automatic update"), PlotLineGroup);
  HotWirePropsB = new QPushButton(QStringLiteral("Data"), PlotLineGroup);
  pl->addWidget(SmoothingBox, 2, 0, 1, 2);
  pl->addWidget(AutoUpdate, 3, 0);
  pl->addWidget(HotWirePropsB, 3, 1);
  auto* symbolGroup = new QGroupBox(QStringLiteral("Symbol"), PlotLineGroup);
  auto* sg = new QGridLayout(symbolGroup);
  SymbolBox = new QComboBox(symbolGroup);
  SymbolBox->setIconSize(kSample);
  SizeTrack = new QSlider(Qt::Horizontal, symbolGroup);
  // The slider pulls a size outside 4 to 18 to the nearer end.
  SizeTrack->setRange(4, 18);
  ShowSymbolEdit = new QLineEdit(symbolGroup);
  ShowSymbolEdit->setFixedWidth(40);
  SpinShowDown = new QToolButton(symbolGroup);
  SpinShowDown->setArrowType(Qt::DownArrow);
  SpinShowUp = new QToolButton(symbolGroup);
  SpinShowUp->setArrowType(Qt::UpArrow);
  sg->addWidget(SymbolBox, 0, 0, 1, 4);
  sg->addWidget(SizeTrack, 1, 0, 1, 4);
  sg->addWidget(new QLabel(QStringLiteral("Show every"), symbolGroup), 2, 0);
  sg->addWidget(ShowSymbolEdit, 2, 1);
  auto* spins = new QHBoxLayout;
  spins->setSpacing(0);
  spins->addWidget(SpinShowUp);
  spins->addWidget(SpinShowDown);
  sg->addLayout(spins, 2, 2);
  sg->addWidget(new QLabel(QStringLiteral("points"), symbolGroup), 2, 3);
  pl->addWidget(symbolGroup, 4, 0, 1, 2);
  ErrorBarsGroup = new QGroupBox(QStringLiteral("Error bars"), PlotLineGroup);
  auto* eg = new QHBoxLayout(ErrorBarsGroup);
  ErrorBarsXCB = new QCheckBox(QStringLiteral("X-axis"), ErrorBarsGroup);
  ErrorBarsYCB = new QCheckBox(QStringLiteral("Y-axis"), ErrorBarsGroup);
  eg->addWidget(ErrorBarsXCB);
  eg->addWidget(ErrorBarsYCB);
  pl->addWidget(ErrorBarsGroup, 5, 0, 1, 2);
  XAxisGroup = new QGroupBox(QStringLiteral("X-axis"), PlotLineGroup);
  auto* xg = new QHBoxLayout(XAxisGroup);
  // Radio buttons exclude each other within one parent. Giving X1 and X2 one group box and Y1 and
  // Y2 another keeps the two choices independent.
  X1RB = new QRadioButton(QStringLiteral("X1"), XAxisGroup);
  X2RB = new QRadioButton(QStringLiteral("X2"), XAxisGroup);
  xg->addWidget(X1RB);
  xg->addWidget(X2RB);
  YAxisGroup = new QGroupBox(QStringLiteral("Y-axis"), PlotLineGroup);
  auto* yg = new QHBoxLayout(YAxisGroup);
  Y1RB = new QRadioButton(QStringLiteral("Y1"), YAxisGroup);
  Y2RB = new QRadioButton(QStringLiteral("Y2"), YAxisGroup);
  yg->addWidget(Y1RB);
  yg->addWidget(Y2RB);
  pl->addWidget(XAxisGroup, 6, 0);
  pl->addWidget(YAxisGroup, 6, 1);
  top->addWidget(PlotLineGroup, 2, 0, 3, 1);

  // Right: the plot-wide settings.
  auto* border = new QGroupBox(QStringLiteral("Border"), this);
  auto* bg = new QGridLayout(border);
  BorderColorBox = new QComboBox(border);
  BorderColorBox->setIconSize(kSample);
  FillColors(BorderColorBox);
  BorderLineBox = new QComboBox(border);
  BorderLineBox->setIconSize(kSample);
  BorderLineBox->addItem(FrameLineIcon(1, false), QStringLiteral("Normal"));
  BorderLineBox->addItem(FrameLineIcon(2, false), QStringLiteral("Thick"));
  Width = new QLineEdit(border);
  Height = new QLineEdit(border);
  WidthLabel = new QLabel(QStringLiteral("in"), border);
  HeightLabel = new QLabel(QStringLiteral("in"), border);
  bg->addWidget(new QLabel(QStringLiteral("Color"), border), 0, 0);
  bg->addWidget(BorderColorBox, 0, 1, 1, 2);
  bg->addWidget(new QLabel(QStringLiteral("Line"), border), 1, 0);
  bg->addWidget(BorderLineBox, 1, 1, 1, 2);
  bg->addWidget(new QLabel(QStringLiteral("Width"), border), 2, 0);
  bg->addWidget(Width, 2, 1);
  bg->addWidget(WidthLabel, 2, 2);
  bg->addWidget(new QLabel(QStringLiteral("Height"), border), 3, 0);
  bg->addWidget(Height, 3, 1);
  bg->addWidget(HeightLabel, 3, 2);
  top->addWidget(border, 2, 1);
  auto* grid = new QGroupBox(QStringLiteral("Grid lines"), this);
  auto* gg = new QGridLayout(grid);
  GridColorBox = new QComboBox(grid);
  GridColorBox->setIconSize(kSample);
  FillColors(GridColorBox);
  GridLineBox = new QComboBox(grid);
  GridLineBox->setIconSize(kSample);
  GridLineBox->addItem(FrameLineIcon(1, false), QStringLiteral("Normal"));
  GridLineBox->addItem(FrameLineIcon(1, true), QStringLiteral("Dotted"));
  gg->addWidget(new QLabel(QStringLiteral("Color"), grid), 0, 0);
  gg->addWidget(GridColorBox, 0, 1);
  gg->addWidget(new QLabel(QStringLiteral("Line"), grid), 1, 0);
  gg->addWidget(GridLineBox, 1, 1);
  top->addWidget(grid, 3, 1);
  auto* right = new QVBoxLayout;
  auto* ticks = new QGroupBox(QStringLiteral("Tick Size"), this);
  auto* tg = new QHBoxLayout(ticks);
  MinorTickSpin = new QSpinBox(ticks);
  MajorTickSpin = new QSpinBox(ticks);
  for (QSpinBox* s : {MinorTickSpin, MajorTickSpin}) s->setRange(-10, 10);
  tg->addWidget(new QLabel(QStringLiteral("Minor"), ticks));
  tg->addWidget(MinorTickSpin);
  tg->addWidget(new QLabel(QStringLiteral("Major"), ticks));
  tg->addWidget(MajorTickSpin);
  right->addWidget(ticks);
  AnimationGroup = new QGroupBox(QStringLiteral("Animation"), this);
  auto* ag = new QHBoxLayout(AnimationGroup);
  ag->addWidget(new QLabel(QStringLiteral("Display if frame #"), AnimationGroup));
  EqualGreaterCB = new QComboBox(AnimationGroup);
  // The order counts: Store takes row 1 as "greater or equal" and Load selects the row the same
  // way.
  EqualGreaterCB->addItems({QStringLiteral(" ="), QStringLiteral(">=")});
  SpinFrame = new QSpinBox(AnimationGroup);
  SpinFrame->setRange(0, 32767);
  ag->addWidget(EqualGreaterCB);
  ag->addWidget(SpinFrame);
  right->addWidget(AnimationGroup);
  WhiteBG = new QCheckBox(QStringLiteral("White background"), this);
  BandedLegendBox = new QCheckBox(QStringLiteral("Include legend"), this);
  XChange = new QCheckBox(QStringLiteral("Exchange X and Y"), this);
  right->addWidget(WhiteBG);
  right->addWidget(BandedLegendBox);
  right->addWidget(XChange);
  right->addStretch();
  top->addLayout(right, 4, 1);

  auto* buttons = new QHBoxLayout;
  DeleteBtn = new QPushButton(QStringLiteral("Delete"), this);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(DeleteBtn);
  buttons->addStretch();
  buttons->addWidget(ApplyBtn);
  buttons->addWidget(OKBtn);
  buttons->addWidget(cancel);
  top->addLayout(buttons, 5, 0, 1, 2);

  // Run stores the widgets first, while ItemIndex still names the former row. Only then are the
  // new selection and row written and the engine told, so values shown for the old curve are not
  // stored under the new one.
  connect(PlotListBox, &QListWidget::itemSelectionChanged, this, [this] {
    if (loading_) return;
    Run([this] {
      // Bounded by both the list and the engine's vector, which need not have the same length at
      // this moment.
      for (int i = 0; i < PlotListBox->count() && i < static_cast<int>(Dlg.Selected.size()); ++i)
        Dlg.Selected[static_cast<size_t>(i)] = PlotListBox->item(i)->isSelected();
      Dlg.ItemIndex = PlotListBox->currentRow();
      Dlg.PlotListBoxClick();
    });
  });
  // activated fires only for a choice by the user, so setting the index in Load does not call the
  // handler again.
  connect(SymbolBox, &QComboBox::activated, this, [this] { Run([this] { Dlg.SymbolBoxChange(); }); });
  // No engine handler is needed here. The empty one still makes Run store the color and load
  // again, which redraws the symbol samples in it.
  connect(ColorBox, &QComboBox::activated, this, [this] { Run([] {}); });
  // valueChanged also fires for changes made by code, hence the check. As with the color, storing
  // and loading redraws the symbol samples at the new size.
  connect(SizeTrack, &QSlider::valueChanged, this, [this] {
    if (!loading_) Run([] {});
  });
  connect(SpinShowDown, &QToolButton::clicked, this, [this] { Run([this] { Dlg.SpinShowDownClick(); }); });
  connect(SpinShowUp, &QToolButton::clicked, this, [this] { Run([this] { Dlg.SpinShowUpClick(); }); });
  // Fires on Enter or when the edit loses the focus, so a half-typed number is not passed on at
  // each key.
  connect(ShowSymbolEdit, &QLineEdit::editingFinished, this, [this] { Run([this] { Dlg.ShowSymbolEditExit(); }); });
  connect(AutoUpdate, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.AutoUpdateClick(); }); });
  connect(HotWirePropsB, &QPushButton::clicked, this, [this] { Run([this] { Dlg.HotWirePropsBClick(); }); });
  // Both boxes share one engine handler, told apart by the number: 1 for X and 2 for Y.
  connect(ErrorBarsXCB, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.ErrorBarsXCBClick(1); }); });
  connect(ErrorBarsYCB, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.ErrorBarsXCBClick(2); }); });
  connect(BandedLegendBox, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.BandedLegendBoxClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { Run([this] { Dlg.DeleteClick(); }); });
  // The focus is moved after Run, since the setText calls in its Load would undo the selection of
  // the refused text.
  connect(ApplyBtn, &QPushButton::clicked, this, [this] {
    Run([this] { Dlg.ApplyClick(); });
    ShowFocus();
  });
  // Not done through Run, because an accepted dialog must close without another Load. closed_ is
  // set before accept() so that a later reject() does not report a cancel to the engine. A refusal
  // reloads the widgets and points at the edit in question.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Store();
    if (Dlg.OKBtnClick() == mrOK) {
      closed_ = true;
      accept();
      return;
    }
    Load();
    ShowFocus();
  });
  // Goes through the form's own reject(), so that the button, like other ways of rejecting the
  // dialog, tells the engine.
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // The widgets must hold the engine's values before the first Store, which copies nearly all of
  // them back whether the user touched them or not.
  Load();
}

// Clears the name once it has been used, so that the next Apply or OK does not jump to an edit
// refused earlier.
void TModPlotForm::ShowFocus() {
  FocusRefused(Dlg.Focus, {{"Width", Width}, {"Height", Height}});
  Dlg.Focus.clear();
}

// Has no check of loading_ itself. A signal that can fire from code must be checked or blocked by
// its connection, or Load would start another round.
void TModPlotForm::Run(const std::function<void()>& handler) {
  Store();
  handler();
  Load();
}

// Leaves out the list's selection and current row, which only the list's own handler writes.
// Storing them here would change the curve before the engine has heard of it.
void TModPlotForm::Store() {
  TModPlot& d = Dlg;
  d.TitleEdit = W(TitleEdit->text());
  d.BorderColorBox = ColorOf(BorderColorBox);
  d.BorderLineBox = BorderLineBox->currentIndex();
  d.GridColorBox = ColorOf(GridColorBox);
  d.GridLineBox = GridLineBox->currentIndex();
  d.Width.Value = W(Width->text());
  d.Height.Value = W(Height->text());
  d.LineBox = LineBox->currentIndex();
  d.ColorBox = ColorOf(ColorBox);
  d.SmoothingBox = SmoothingBox->isChecked();
  d.AutoUpdate = AutoUpdate->isChecked();
  // Without a current item the engine keeps its symbol number, where a plain copy would give it
  // -1.
  if (SymbolBox->currentIndex() >= 0) d.SymbolBox = SymbolBox->currentIndex();
  d.SizeTrack = SizeTrack->value();
  d.ShowSymbolEdit = W(ShowSymbolEdit->text());
  d.ErrorBarsXCB = ErrorBarsXCB->isChecked();
  d.ErrorBarsYCB = ErrorBarsYCB->isChecked();
  // Read from the second button alone, so side 1 is the result whenever the second is not checked.
  d.XSideButton = X2RB->isChecked() ? 2 : 1;
  d.YSideButton = Y2RB->isChecked() ? 2 : 1;
  d.WhiteBG = WhiteBG->isChecked();
  d.BandedLegendBox = BandedLegendBox->isChecked();
  d.XChange = XChange->isChecked();
  d.MinorTickSpin = MinorTickSpin->value();
  d.MajorTickSpin = MajorTickSpin->value();
  d.SpinFrame = SpinFrame->value();
  d.EqualGreater = EqualGreaterCB->currentIndex() == 1;
}

// Rebuilds the samples from the color box and the size slider, so both must be up to date before
// the call. clear() drops the current item, and the caller has to set the index again afterwards.
void TModPlotForm::FillSymbols() {
  SymbolBox->clear();
  const int32_t color = ColorOf(ColorBox), size = SizeTrack->value();
  // Makes rows 0 to 21, the range to which Load clamps the symbol number.
  for (int i = 0; i < 22; ++i) {
    if (i == 0) SymbolBox->addItem(QStringLiteral("None"));
    else SymbolBox->addItem(SymbolIcon(i, color, size), QString());
  }
  SymbolBox->setMaxVisibleItems(Dlg.SymbolDropDownCount);
}

void TModPlotForm::Load() {
  loading_ = true;
  const TModPlot& d = Dlg;
  // Blocks the two widgets whose signals also fire for changes made by code. Other connections use
  // clicked, activated or editingFinished, which setting a value does not fire.
  const QSignalBlocker blockList(PlotListBox), blockTrack(SizeTrack);
  setWindowTitle(Q(d.Caption));
  HelpContext = d.HelpContext;
  TitleEdit->setText(Q(d.TitleEdit));
  // Rows are rebuilt only when their number changes. Otherwise just the text is replaced, so a
  // click on the list does not delete the very items it is working on.
  if (PlotListBox->count() != static_cast<int>(d.PlotListBox.size())) {
    PlotListBox->clear();
    for (const auto& item : d.PlotListBox) PlotListBox->addItem(Q(item));
  } else {
    for (int i = 0; i < PlotListBox->count(); ++i) PlotListBox->item(i)->setText(Q(d.PlotListBox[static_cast<size_t>(i)]));
  }
  // NoUpdate moves the current row without touching the selection, which the next loop sets from
  // Selected item by item.
  if (d.ItemIndex >= 0 && d.ItemIndex < PlotListBox->count())
    PlotListBox->setCurrentRow(d.ItemIndex, QItemSelectionModel::NoUpdate);
  for (int i = 0; i < PlotListBox->count() && i < static_cast<int>(d.Selected.size()); ++i)
    PlotListBox->item(i)->setSelected(d.Selected[static_cast<size_t>(i)]);
  SetColor(BorderColorBox, d.BorderColorBox);
  BorderLineBox->setCurrentIndex(d.BorderLineBox);
  SetColor(GridColorBox, d.GridColorBox);
  GridLineBox->setCurrentIndex(d.GridLineBox);
  Width->setText(Q(d.Width.Value));
  Height->setText(Q(d.Height.Value));
  WidthLabel->setText(Q(d.WidthLabel));
  HeightLabel->setText(Q(d.HeightLabel));
  PlotLineGroup->setVisible(d.PlotLineVisible);
  // An index outside the nine rows goes to the nearer end: -1 shows "None" and 12 shows row 8.
  LineBox->setCurrentIndex(std::clamp(d.LineBox, 0, 8));
  SetColor(ColorBox, d.ColorBox);
  SmoothingBox->setChecked(d.SmoothingBox);
  SmoothingBox->setEnabled(d.SmoothingEnabled);
  AutoUpdate->setChecked(d.AutoUpdate);
  AutoUpdate->setEnabled(d.AutoUpdateEnabled);
  HotWirePropsB->setEnabled(d.HotWirePropsBEnabled);
  SizeTrack->setValue(d.SizeTrack);
  // Comes after the color and size are set, as the samples are drawn from those widgets, and
  // before the symbol index, which the refill would reset.
  FillSymbols();
  SymbolBox->setCurrentIndex(std::clamp(d.SymbolBox, 0, 21));
  ShowSymbolEdit->setText(Q(d.ShowSymbolEdit));
  for (QWidget* w : {static_cast<QWidget*>(SizeTrack), static_cast<QWidget*>(ShowSymbolEdit),
                     static_cast<QWidget*>(SpinShowDown), static_cast<QWidget*>(SpinShowUp)})
    w->setEnabled(d.SymbolControlsEnabled);
  ErrorBarsXCB->setChecked(d.ErrorBarsXCB);
  ErrorBarsYCB->setChecked(d.ErrorBarsYCB);
  ErrorBarsXCB->setEnabled(d.ErrorBarsEnabled);
  ErrorBarsYCB->setEnabled(d.ErrorBarsEnabled);
  (d.XSideButton == 2 ? X2RB : X1RB)->setChecked(true);
  (d.YSideButton == 2 ? Y2RB : Y1RB)->setChecked(true);
  X1RB->setEnabled(d.X1Enabled);
  X2RB->setEnabled(d.X2Enabled);
  Y1RB->setEnabled(d.Y1Enabled);
  Y2RB->setEnabled(d.Y2Enabled);
  // A disabled group disables its children whatever their own setting. When the group is enabled
  // again, each child returns to the state set for it above.
  for (QGroupBox* g : {XAxisGroup, YAxisGroup, ErrorBarsGroup}) g->setEnabled(d.GroupsEnabled);
  WhiteBG->setChecked(d.WhiteBG);
  BandedLegendBox->setChecked(d.BandedLegendBox);
  BandedLegendBox->setVisible(d.BandedLegendVisible);
  XChange->setChecked(d.XChange);
  XChange->setVisible(d.XChangeVisible);
  XChange->setEnabled(d.XChangeEnabled);
  MinorTickSpin->setValue(d.MinorTickSpin);
  MajorTickSpin->setValue(d.MajorTickSpin);
  AnimationGroup->setVisible(d.AnimationVisible);
  SpinFrame->setValue(d.SpinFrame);
  EqualGreaterCB->setCurrentIndex(d.EqualGreater ? 1 : 0);
  OKBtn->setEnabled(d.OKEnabled);
  loading_ = false;
}

// Calls the engine's cancel handler at most once, and not at all after an accepted OK. The flag is
// set before the call, so a second reject() arriving during it does not repeat it.
void TModPlotForm::reject() {
  if (!closed_) {
    closed_ = true;
    Dlg.CancelBtnClick();
  }
  TDlgForm::reject();
}

// ----- Modify Axis

TModAxisForm::TModAxisForm(TModAxisDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  // Follows the same plan as the plot form: build, connect, then Load.
  auto* top = new QGridLayout(this);
  auto* scale = new QGroupBox(QStringLiteral("Scale"), this);
  auto* sg = new QGridLayout(scale);
  // These four share one parent, so checking one axis unchecks the others.
  Xaxis = new QRadioButton(QStringLiteral("X-Axis (lower)"), scale);
  YAxis1 = new QRadioButton(QStringLiteral("Y-Axis (left)"), scale);
  YAxis2 = new QRadioButton(QStringLiteral("Y-Axis (right)"), scale);
  XAxis2 = new QRadioButton(QStringLiteral("X-axis (upper)"), scale);
  sg->addWidget(Xaxis, 0, 0);
  sg->addWidget(YAxis1, 0, 1);
  sg->addWidget(XAxis2, 1, 0);
  sg->addWidget(YAxis2, 1, 1);
  MinVE = new QLineEdit(scale);
  MaxVE = new QLineEdit(scale);
  IntervalV = new QLineEdit(scale);
  IntervalLabel = new QLabel(QStringLiteral("Interval"), scale);
  sg->addWidget(new QLabel(QStringLiteral("Minimum"), scale), 2, 0);
  sg->addWidget(MinVE, 2, 1);
  sg->addWidget(new QLabel(QStringLiteral("Maximum"), scale), 3, 0);
  sg->addWidget(MaxVE, 3, 1);
  sg->addWidget(IntervalLabel, 4, 0);
  sg->addWidget(IntervalV, 4, 1);
  LinearBox = new QRadioButton(QStringLiteral("Linear"), scale);
  LogBox = new QRadioButton(QStringLiteral("Log"), scale);
  // Adding the two scale types to this widget's layout makes it their parent. That takes them out
  // of the axis buttons' exclusive group, where choosing Log would uncheck the axis.
  auto* kinds = new QWidget(scale);
  auto* kl = new QHBoxLayout(kinds);
  kl->setContentsMargins(0, 0, 0, 0);
  kl->addWidget(LinearBox);
  kl->addWidget(LogBox);
  sg->addWidget(kinds, 5, 0, 1, 2);
  GridBox = new QCheckBox(QStringLiteral("Grid lines"), scale);
  ZeroBox = new QCheckBox(QStringLiteral("Zero line"), scale);
  LogTicks = new QCheckBox(QStringLiteral("Show ticks at 2,3..9"), scale);
  sg->addWidget(GridBox, 6, 0);
  sg->addWidget(ZeroBox, 6, 1);
  sg->addWidget(LogTicks, 7, 0, 1, 2);
  GridsorTicksC = new QPushButton(QStringLiteral("# Ticks/Division"), scale);
  GridsorTicksC->setFlat(true);
  MinorTicksV = new QLineEdit(scale);
  sg->addWidget(GridsorTicksC, 8, 0);
  sg->addWidget(MinorTicksV, 8, 1);
  AutoRescaleCB = new QCheckBox(QStringLiteral("Automatic scaling"), scale);
  sg->addWidget(AutoRescaleCB, 9, 0, 1, 2);
  top->addWidget(scale, 0, 0, 2, 1);

  ShowScaleBox = new QCheckBox(QStringLiteral("Show scale"), this);
  top->addWidget(ShowScaleBox, 0, 1);
  DisplayGroup = new QGroupBox(QStringLiteral("Display"), this);
  auto* dg = new QGridLayout(DisplayGroup);
  Stylebox = new QPushButton(QStringLiteral("A"), DisplayGroup);
  DigitBox = new QPushButton(QStringLiteral("3"), DisplayGroup);
  Stylebox->setFixedWidth(26);
  DigitBox->setFixedWidth(26);
  auto* formats = new QHBoxLayout;
  formats->addWidget(Stylebox);
  formats->addWidget(DigitBox);
  formats->addStretch();
  dg->addWidget(new QLabel(QStringLiteral("Format"), DisplayGroup), 0, 0);
  dg->addLayout(formats, 0, 1);
  SFontBox = new QComboBox(DisplayGroup);
  // The row in this box is the index stored in SFontBox, so the names must stay in the order
  // FontNames() gives.
  for (const std::string& name : TModAxisDlg::FontNames()) SFontBox->addItem(Q(name));
  dg->addWidget(new QLabel(QStringLiteral("Font"), DisplayGroup), 1, 0);
  dg->addWidget(SFontBox, 1, 1);
  SizeV = new QLineEdit(DisplayGroup);
  SizeV->setFixedWidth(40);
  dg->addWidget(new QLabel(QStringLiteral("Size"), DisplayGroup), 2, 0);
  dg->addWidget(SizeV, 2, 1);
  BoldBox = new QCheckBox(QStringLiteral("Bold"), DisplayGroup);
  ItalicBox = new QCheckBox(QStringLiteral("Italic"), DisplayGroup);
  dg->addWidget(BoldBox, 3, 0);
  dg->addWidget(ItalicBox, 3, 1);
  ColorBox = new QComboBox(DisplayGroup);
  ColorBox->setIconSize(kSample);
  FillColors(ColorBox);
  dg->addWidget(new QLabel(QStringLiteral("Color"), DisplayGroup), 4, 0);
  dg->addWidget(ColorBox, 4, 1);
  top->addWidget(DisplayGroup, 1, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  top->addLayout(buttons, 2, 0, 1, 2);

  // textEdited fires for typing but not for setText. Modified is therefore set by the user's
  // changes and not by Load.
  connect(MinVE, &QLineEdit::textEdited, this, [this] { Dlg.MinVE.Modified = true; });
  connect(MaxVE, &QLineEdit::textEdited, this, [this] { Dlg.MaxVE.Modified = true; });
  // Run stores the edits while the dialog still stands at the former axis, and then asks for the
  // new one. Load checks the button for Dlg.Axis, so if the engine keeps the old axis the button
  // goes back to it, and the refused edit gets the focus.
  auto axis = [this](QRadioButton* button, int32_t a) {
    connect(button, &QRadioButton::clicked, this, [this, a] {
      Run([this, a] { Dlg.AxisClick(a); });
      FocusRefused(Dlg.Focus, {{"MinVE", MinVE}, {"MaxVE", MaxVE}, {"IntervalV", IntervalV},
                               {"MinorTicksV", MinorTicksV}, {"SizeV", SizeV}});
    });
  };
  // The numbers are the engine's axis indexes and must match the button array in Load: 0 upper X,
  // 1 lower X, 2 left Y, 3 right Y.
  axis(Xaxis, 1);
  axis(YAxis1, 2);
  axis(YAxis2, 3);
  axis(XAxis2, 0);
  connect(LinearBox, &QRadioButton::clicked, this, [this] { Run([this] { Dlg.LinearBoxClick(); }); });
  connect(LogBox, &QRadioButton::clicked, this, [this] { Run([this] { Dlg.LogBoxClick(); }); });
  connect(GridBox, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.GridBoxClick(); }); });
  connect(GridsorTicksC, &QPushButton::clicked, this, [this] { Run([this] { Dlg.GridsorTicksCClick(); }); });
  connect(ShowScaleBox, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.ShowScaleBoxClick(); }); });
  connect(AutoRescaleCB, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.AutoRescaleCBClick(); }); });
  // The menu is built afresh at each click, so the check mark follows the present style. exec()
  // blocks until a choice or a dismissal, and dismissing the menu runs no handler.
  connect(Stylebox, &QPushButton::clicked, this, [this] {
    QMenu menu(this);
    const std::pair<char, const char*> items[] = {{'A', "Automatic"}, {'F', "Fixed decimal"}, {'E', "Exponential"}};
    for (const auto& [letter, text] : items) {
      QAction* a = menu.addAction(QString::fromLatin1(text));
      a->setCheckable(true);
      a->setChecked(Dlg.Stylebox == letter);
      // A structured binding cannot be captured by a lambda in C++17, so the letter is copied to a
      // plain variable first.
      const char l = letter;
      connect(a, &QAction::triggered, this, [this, l] { Run([this, l] { Dlg.StyleClick(l); }); });
    }
    // The menu needs screen coordinates; this point is the button's lower left corner.
    menu.exec(Stylebox->mapToGlobal(QPoint(0, Stylebox->height())));
  });
  connect(DigitBox, &QPushButton::clicked, this, [this] {
    QMenu menu(this);
    for (int i = 0; i <= 9; ++i) {
      QAction* a = menu.addAction(QString::number(i));
      a->setCheckable(true);
      // DigitBox holds the digit as a character while DigitClick takes a number. For i = 3 the
      // comparison is with '3', and the handler gets 3.
      a->setChecked(Dlg.DigitBox == '0' + i);
      connect(a, &QAction::triggered, this, [this, i] { Run([this, i] { Dlg.DigitClick(i); }); });
    }
    menu.exec(DigitBox->mapToGlobal(QPoint(0, DigitBox->height())));
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    Store();
    // Any result other than mrNone closes the form, not just mrOK. With mrNone the widgets are
    // loaded again and the refused edit is selected.
    if (Dlg.OKBtnClick() != mrNone) {
      closed_ = true;
      accept();
      return;
    }
    Load();
    FocusRefused(Dlg.Focus, {{"MinVE", MinVE}, {"MaxVE", MaxVE}, {"IntervalV", IntervalV},
                             {"MinorTicksV", MinorTicksV}, {"SizeV", SizeV}});
  });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  Load();
}

// Same cycle as in the plot form; the handler works on stored values, and its changes show up
// through Load.
void TModAxisForm::Run(const std::function<void()>& handler) {
  Store();
  handler();
  Load();
}

void TModAxisForm::Store() {
  TModAxisDlg& d = Dlg;
  d.MinVE.Value = W(MinVE->text());
  d.MaxVE.Value = W(MaxVE->text());
  d.IntervalV.Value = W(IntervalV->text());
  d.MinorTicksV.Value = W(MinorTicksV->text());
  d.SizeV.Value = W(SizeV->text());
  // LogBox is not stored, being simply the opposite of LinearBox; Load derives it the same way.
  d.LinearBox = LinearBox->isChecked();
  d.GridBox = GridBox->isChecked();
  d.ZeroBox = ZeroBox->isChecked();
  d.LogTicks = LogTicks->isChecked();
  d.ShowScaleBox = ShowScaleBox->isChecked();
  d.AutoRescaleCB = AutoRescaleCB->isChecked();
  d.BoldBox = BoldBox->isChecked();
  d.ItalicBox = ItalicBox->isChecked();
  d.SFontBox = SFontBox->currentIndex();
  d.ColorBox = ColorOf(ColorBox);
  // Drops the name left by an earlier refusal, so that after the handler Focus can only hold one
  // set since this Store.
  d.Focus.clear();
}

void TModAxisForm::Load() {
  loading_ = true;
  const TModAxisDlg& d = Dlg;
  setWindowTitle(Q(d.Caption));
  HelpContext = d.HelpContext;
  // Indexed by the engine's axis number, which is why the upper X axis comes first. Checking one
  // button unchecks the other three.
  QRadioButton* const buttons[] = {XAxis2, Xaxis, YAxis1, YAxis2};
  buttons[std::clamp(d.Axis, 0, 3)]->setChecked(true);
  YAxis2->setEnabled(d.YAxis2Enabled);
  XAxis2->setEnabled(d.XAxis2Enabled);
  // Text, enabled state and visibility all come from the engine's edit, so they should be changed
  // there; a change made only to the widget is lost at the next Load.
  auto edit = [](QLineEdit* e, const TDialogEdit& engine) {
    e->setText(Q(engine.Value));
    e->setEnabled(engine.Enabled);
    e->setVisible(engine.Visible);
  };
  edit(MinVE, d.MinVE);
  edit(MaxVE, d.MaxVE);
  edit(IntervalV, d.IntervalV);
  edit(MinorTicksV, d.MinorTicksV);
  edit(SizeV, d.SizeV);
  IntervalLabel->setVisible(d.IntervalLabelVisible);
  LinearBox->setChecked(d.LinearBox);
  LogBox->setChecked(!d.LinearBox);
  LinearBox->setVisible(d.ScaleTypeVisible);
  LogBox->setVisible(d.ScaleTypeVisible);
  GridBox->setChecked(d.GridBox);
  GridBox->setVisible(d.GridBoxVisible);
  ZeroBox->setChecked(d.ZeroBox);
  ZeroBox->setVisible(d.ZeroBoxVisible);
  LogTicks->setChecked(d.LogTicks);
  LogTicks->setVisible(d.LogTicksVisible);
  GridsorTicksC->setText(Q(d.GridsorTicksC));
  GridsorTicksC->setEnabled(d.GridsorTicksEnabled);
  GridsorTicksC->setFlat(!d.GridsorTicksBevel);
  GridsorTicksC->setVisible(d.GridsorTicksVisible);
  ShowScaleBox->setChecked(d.ShowScaleBox);
  DisplayGroup->setVisible(d.DisplayVisible);
  Stylebox->setText(QString(QChar(d.Stylebox)));
  Stylebox->setEnabled(d.StyleEnabled);
  DigitBox->setText(QString(QChar(d.DigitBox)));
  DigitBox->setEnabled(d.DigitEnabled);
  // An index beyond the font list shows the nearest entry instead of an empty box.
  SFontBox->setCurrentIndex(std::clamp(d.SFontBox, 0, SFontBox->count() - 1));
  BoldBox->setChecked(d.BoldBox);
  ItalicBox->setChecked(d.ItalicBox);
  SetColor(ColorBox, d.ColorBox);
  AutoRescaleCB->setChecked(d.AutoRescaleCB);
  loading_ = false;
}

// Works like the plot form's reject(): one cancel call to the engine, and none once OK has closed
// the form.
void TModAxisForm::reject() {
  if (!closed_) {
    closed_ = true;
    Dlg.CancelBtnClick();
  }
  TDlgForm::reject();
}

// ----- Error bars

TErrorBarForm::TSideWidgets TErrorBarForm::MakeSide(bool upper) {
  // Builds the widgets for one side and returns their pointers; the form owns the widgets through
  // the group box. The handlers capture upper by value, since they run long after this call has
  // returned.
  TSideWidgets s{};
  s.Group = new QGroupBox(upper ? QStringLiteral("Uncertainty Value") : QStringLiteral("Lower Uncertainty Value"), this);
  auto* g = new QGridLayout(s.Group);
  // The three kinds of uncertainty have this side's group box as parent, so the choice here does
  // not affect the other side.
  s.AbsoluteRB = new QRadioButton(QStringLiteral("Absolute uncertainty ="), s.Group);
  s.AbsEdit = new QLineEdit(s.Group);
  s.RelativeRB = new QRadioButton(QStringLiteral("Relative uncertainty ="), s.Group);
  s.RelEdit = new QLineEdit(s.Group);
  s.TableRB = new QRadioButton(QStringLiteral("Set uncertainty to values in table"), s.Group);
  for (QLineEdit* e : {s.AbsEdit, s.RelEdit}) e->setFixedWidth(70);
  g->addWidget(s.AbsoluteRB, 0, 0);
  g->addWidget(s.AbsEdit, 0, 1);
  g->addWidget(s.RelativeRB, 1, 0);
  g->addWidget(s.RelEdit, 1, 1);
  g->addWidget(s.TableRB, 2, 0, 1, 2);
  s.TableGroup = new QGroupBox(QStringLiteral("Table"), s.Group);
  auto* t = new QVBoxLayout(s.TableGroup);
  s.WhichTableBox = new QComboBox(s.TableGroup);
  s.TableIDBox = new QComboBox(s.TableGroup);
  t->addWidget(s.WhichTableBox);
  t->addWidget(s.TableIDBox);
  g->addWidget(s.TableGroup, 3, 0, 1, 2);
  s.ListBox = new QListWidget(s.Group);
  s.ListBox->setMinimumHeight(80);
  g->addWidget(s.ListBox, 4, 0, 1, 2);
  // Turns an engine handler that takes the side into a slot that runs it through Run, so the three
  // radio buttons need no lambdas of their own.
  auto run = [this, upper](void (TErrorBarDlg::*handler)(bool)) {
    return [this, upper, handler] { Run([this, upper, handler] { (Dlg.*handler)(upper); }); };
  };
  connect(s.AbsoluteRB, &QRadioButton::clicked, this, run(&TErrorBarDlg::AbsoluteClick));
  connect(s.RelativeRB, &QRadioButton::clicked, this, run(&TErrorBarDlg::RelativeClick));
  connect(s.TableRB, &QRadioButton::clicked, this, run(&TErrorBarDlg::TableClick));
  QComboBox* which = s.WhichTableBox;
  QComboBox* id = s.TableIDBox;
  // The index is written after Run's Store and before the engine handler, which can then rely on
  // it. Store itself does not copy this index.
  connect(which, &QComboBox::activated, this, [this, upper](int i) {
    Run([this, upper, i] {
      (upper ? Dlg.Upper : Dlg.Lower).WhichTableIndex = i;
      Dlg.WhichTableBoxChange(upper);
    });
  });
  connect(id, &QComboBox::activated, this, [this, upper](int i) {
    Run([this, upper, i] {
      (upper ? Dlg.Upper : Dlg.Lower).TableIDIndex = i;
      Dlg.TableIDBoxChange(upper);
    });
  });
  return s;
}

TErrorBarForm::TErrorBarForm(TErrorBarDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  auto* top = new QGridLayout(this);
  // Keeps the window at its layout's preferred size, so it shrinks or grows with the lower group
  // and cannot be resized by hand.
  top->setSizeConstraint(QLayout::SetFixedSize);
  // Both sides must be assigned before any handler runs, because Store and Load go through the
  // widgets of both, even while the lower one is hidden.
  Upper = MakeSide(true);
  Lower = MakeSide(false);
  top->addWidget(Upper.Group, 0, 0);
  top->addWidget(Lower.Group, 0, 1);
  IdenticalCB = new QCheckBox(QStringLiteral("Identical upper and lower values"), this);
  top->addWidget(IdenticalCB, 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(OKBtn);
  buttons->addStretch();
  buttons->addWidget(CancelBtn);
  top->addLayout(buttons, 2, 0, 1, 2);
  connect(IdenticalCB, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.IdenticalCBClick(); }); });
  // Accepts only on mrOK. Otherwise Load runs first and the focus is set after it, since replacing
  // the text would drop the selection.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Store();
    if (Dlg.OKBtnClick() == mrOK) {
      accept();
      return;
    }
    Load();
    // The engine's names tell the sides apart by their first letter: P for the upper edits and M
    // for the lower ones.
    FocusRefused(Dlg.Focus, {{"PAbsEdit", Upper.AbsEdit}, {"PRelEdit", Upper.RelEdit}, {"MAbsEdit", Lower.AbsEdit},
                             {"MRelEdit", Lower.RelEdit}});
    Dlg.Focus.clear();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  Load();
}

void TErrorBarForm::Run(const std::function<void()>& handler) {
  Store();
  handler();
  Load();
}

// Copies the texts and list rows of both sides, but not which radio button is checked or which
// table is chosen; those reach the engine through their own handlers.
void TErrorBarForm::Store() {
  for (bool upper : {true, false}) {
    TErrorBarDlg::TSide& side = upper ? Dlg.Upper : Dlg.Lower;
    const TSideWidgets& w = upper ? Upper : Lower;
    side.AbsEdit.Value = W(w.AbsEdit->text());
    side.RelEdit.Value = W(w.RelEdit->text());
    // The row is -1 when the list has no current item.
    side.ListIndex = w.ListBox->currentRow();
  }
  Dlg.IdenticalCB = IdenticalCB->isChecked();
}

// Refills both sides from the engine. The connected signals are clicked and activated, which fire
// only for the user, so clearing and filling the boxes starts no handler.
void TErrorBarForm::Load() {
  loading_ = true;
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  for (bool upper : {true, false}) {
    const TErrorBarDlg::TSide& side = upper ? Dlg.Upper : Dlg.Lower;
    const TSideWidgets& w = upper ? Upper : Lower;
    (side.Checked == TErrorBarDlg::ukRelative  ? w.RelativeRB
     : side.Checked == TErrorBarDlg::ukTable ? w.TableRB
                                             : w.AbsoluteRB)
        ->setChecked(true);
    w.AbsEdit->setText(Q(side.AbsEdit.Value));
    w.RelEdit->setText(Q(side.RelEdit.Value));
    w.AbsEdit->setEnabled(side.AbsEdit.Enabled);
    w.RelEdit->setEnabled(side.RelEdit.Enabled);
    w.TableGroup->setEnabled(side.TableControlsEnabled);
    w.ListBox->setEnabled(side.TableControlsEnabled);
    // The choices can change with the table picked, so the boxes are emptied and rebuilt each
    // time. The index follows the refill because clear() has reset it.
    w.WhichTableBox->clear();
    for (const auto& k : side.WhichTableBox) w.WhichTableBox->addItem(Q(k.Caption));
    w.WhichTableBox->setCurrentIndex(side.WhichTableIndex);
    w.TableIDBox->clear();
    for (const auto& name : side.TableIDBox) w.TableIDBox->addItem(Q(name));
    w.TableIDBox->setCurrentIndex(side.TableIDIndex);
    w.TableIDBox->setVisible(side.TableIDVisible);
    w.ListBox->clear();
    for (const auto& c : side.ListBox) w.ListBox->addItem(Q(c.Name));
    w.ListBox->setCurrentRow(side.ListIndex);
  }
  Upper.Group->setTitle(Q(Dlg.UpperCaption));
  Lower.Group->setVisible(Dlg.LowerGBVisible);
  IdenticalCB->setChecked(Dlg.IdenticalCB);
  loading_ = false;
  // The lower group may just have been shown or hidden, so the window is fitted to what is left.
  adjustSize();
}

// ----- Delete Plot Window

TDeletePlotForm::TDeletePlotForm(TDeletePlotDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  // Needs no Store and Load cycle, as nothing in the engine object changes while the form is open.
  // The list is filled once here and read once on Delete.
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  auto* top = new QVBoxLayout(this);
  PlotListBox = new QListWidget(this);
  PlotListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const auto& item : Dlg.PlotListBox) PlotListBox->addItem(Q(item));
  for (int i = 0; i < PlotListBox->count() && i < static_cast<int>(Dlg.Selected.size()); ++i)
    PlotListBox->item(i)->setSelected(Dlg.Selected[static_cast<size_t>(i)]);
  // Both calls need an existing row. NoUpdate keeps the selection set just above, and the scroll
  // puts row TopIndex at the top of the list.
  if (Dlg.ItemIndex >= 0 && Dlg.ItemIndex < PlotListBox->count()) {
    PlotListBox->setCurrentRow(Dlg.ItemIndex, QItemSelectionModel::NoUpdate);
    PlotListBox->scrollToItem(PlotListBox->item(Dlg.TopIndex), QAbstractItemView::PositionAtTop);
  }
  top->addWidget(PlotListBox);
  auto* buttons = new QHBoxLayout;
  auto* remove = new QPushButton(QStringLiteral("Delete"), this);
  remove->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(remove);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  // The selection is written back only on Delete, so after a cancel the engine object still has
  // the one it came with.
  connect(remove, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < PlotListBox->count() && i < static_cast<int>(Dlg.Selected.size()); ++i)
      Dlg.Selected[static_cast<size_t>(i)] = PlotListBox->item(i)->isSelected();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills in the engine's function pointers for the four dialogs. Each form lives on the stack for
// one exec(), so its widgets are gone when the opener returns, while the engine object stays with
// the caller.
void LinkPlotModifyDialogs(QWidget* parent) {
  owner() = parent;
  ShowModPlotDlg = [](TModPlot& dialog) {
    TModPlotForm form(dialog, owner());
    form.exec();
    // The answer comes from the engine object's ModalResult and not from exec(); anything but mrOK
    // is returned as mrCancel.
    return dialog.ModalResult == mrOK ? mrOK : mrCancel;
  };
  ShowModAxisDlg = [](TModAxisDlg& dialog) {
    TModAxisForm form(dialog, owner());
    form.exec();
    return dialog.ModalResult == mrOK ? mrOK : mrCancel;
  };
  ShowErrorBarDlg = [](TErrorBarDlg& dialog) {
    // Must come before the form is built, because the constructor already loads the widgets from
    // the dialog.
    dialog.FormActivate();
    // If another modal dialog is open, the form becomes its child and stays above it; otherwise
    // the linked parent is used.
    TErrorBarForm form(dialog, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner());
    return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
  };
  ShowDeletePlotDlg = [](TDeletePlotDlg& dialog) {
    TDeletePlotForm form(dialog, owner());
    // Here exec() itself decides, since the form accepts only through its Delete button.
    return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
  };
}

}  // namespace ombrel
