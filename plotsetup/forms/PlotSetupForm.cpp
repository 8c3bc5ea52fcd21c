/*
 * Builds the plot setup dialog, the string label prompt and the automatic plot data dialog as Qt
 * windows over engine objects that hold the state. In the setup form a user action goes through
 * Run: Store copies the widgets into the engine object, the engine handler works on it, and Load
 * shows the outcome. The first Load waits for showEvent, which activates the engine dialog
 * beforehand. LinkPlotSetupDialogs has to be called before the engine opens these windows, since
 * it installs the hooks and the parent they use.
 */
#include "plotsetup/forms/PlotSetupForm.h"
#include "plots/forms/PlotSampleIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ColorTable.h"
#include "core/DrawingPrimitives.h"
#include "core/ErrorState.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "plots/HotWireDialog.h"
#include "plots/PlotPainter.h"

namespace ombrel {
namespace {

// Engine strings are Windows-1252 and Qt strings are Unicode, so text has to be converted in both
// directions: Q on the way to a widget, W on the way back.
QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

const QSize kSample = PlotSampleSize();

// Returning a reference to the static lets one function both set and read the parent. The hooks
// read it when a dialog opens, and while it is null the dialogs open without a parent.
QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

// The position of a name is the line number handed to the engine, and LineIcon gets the same
// number. The order must therefore stay, and the count must match the loop to 9 that fills
// LineBox; item 3, for example, is Dotted and is stored as 3.
const char* const kLineNames[] = {"None", "Solid", "Thick", "Dotted", "Dashed", "ThickDotted", "ThickDashed",
                                  "DashDot", "ThickDashDot"};

}  // namespace

// Only builds and connects the widgets. Engine values do not appear until showEvent runs Load, so
// texts set here for fields that Load also writes are just placeholders.
TPlotSetupDlg::TPlotSetupDlg(TPlotSetup& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(QStringLiteral("Plot Setup"));
  auto* top = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  TitleEdit = new QLineEdit(this);
  // Qt applies this limit to setText as well as to typing, so a title that Load puts in is also
  // held to 80 characters.
  TitleEdit->setMaxLength(80);
  DescriptionEdit = new QLineEdit(this);
  DescriptionEdit->setMaxLength(255);
  doPrintCB = new QCheckBox(QStringLiteral("Print Description with plot"), this);
  head->addWidget(new QLabel(QStringLiteral("Tab Name:"), this), 0, 0);
  head->addWidget(TitleEdit, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("Description:"), this), 1, 0);
  head->addWidget(DescriptionEdit, 1, 1);
  head->addWidget(doPrintCB, 1, 2);
  top->addLayout(head);

  // Builds one axis box and hands its widgets back through the reference parameters, which are
  // bound to the form's members. Both axes thus share one grid: list in row 0, scale and format in
  // row 1, limits and scale type in rows 2 to 4. The flag x picks the differences.
  auto axisGroup = [this](const QString& title, QListWidget*& list, QComboBox*& scale, QPushButton*& style,
                          QPushButton*& digits, QLineEdit*& min, QLineEdit*& max, QLineEdit*& interval,
                          QLabel*& intervalLabel, QRadioButton*& linear, QRadioButton*& log, QCheckBox*& grid,
                          bool x) {
    auto* box = new QGroupBox(title, this);
    auto* g = new QGridLayout(box);
    list = new QListWidget(box);
    // X allows one column, kept as the single number XIndex; Y allows several, kept as one flag
    // per row in YSelected.
    list->setSelectionMode(x ? QAbstractItemView::SingleSelection : QAbstractItemView::MultiSelection);
    list->setMinimumHeight(110);
    g->addWidget(list, 0, 0, 1, 4);
    scale = new QComboBox(box);
    scale->addItems(x ? QStringList{" X1 (lower X-scale)", " X2 (upper X-scale)"}
                      : QStringList{" Y1 (left Y-scale)", " Y2 (right Y-scale)"});
    g->addWidget(scale, 1, 0, 1, 2);
    style = new QPushButton(QStringLiteral("F"), box);
    digits = new QPushButton(QStringLiteral("4"), box);
    style->setFixedWidth(26);
    digits->setFixedWidth(26);
    g->addWidget(new QLabel(QStringLiteral("Format"), box), 1, 2);
    auto* formats = new QHBoxLayout;
    formats->addWidget(style);
    formats->addWidget(digits);
    g->addLayout(formats, 1, 3);
    min = new QLineEdit(box);
    max = new QLineEdit(box);
    interval = new QLineEdit(box);
    intervalLabel = new QLabel(QStringLiteral("Interval"), box);
    auto* minLabel = new QLabel(QStringLiteral("Minimum"), box);
    auto* maxLabel = new QLabel(QStringLiteral("Maximum"), box);
    // Just the X labels are kept as members, because Load has to hide them when the axis label
    // group takes their place.
    if (x) MinXLabel = minLabel, MaxXLabel = maxLabel;
    g->addWidget(minLabel, 2, 0);
    g->addWidget(min, 2, 1);
    g->addWidget(maxLabel, 3, 0);
    g->addWidget(max, 3, 1);
    g->addWidget(intervalLabel, 4, 0);
    g->addWidget(interval, 4, 1);
    linear = new QRadioButton(QStringLiteral("Linear"), box);
    log = new QRadioButton(QStringLiteral("Log"), box);
    grid = new QCheckBox(QStringLiteral("Grid lines"), box);
    g->addWidget(linear, 2, 2, 1, 2);
    g->addWidget(log, 3, 2, 1, 2);
    g->addWidget(grid, 4, 2, 1, 2);
    return box;
  };
  auto* axes = new QHBoxLayout;
  QGroupBox* xBox = axisGroup(QStringLiteral("X-Axis"), ListBoxX, XScaleBox, XStylebox, XDigitBox, MinXV, MaxXV,
                              IntervalVX, IntervalXLabel, LinearX, LogX, GridX, true);
  QGroupBox* yBox = axisGroup(QStringLiteral("Y-Axis"), ListBoxY, YScaleBox, YStyleBox, YDigitBox, MinYV, MaxYV,
                              IntervalVY, IntervalYLabel, LinearY, LogY, GridY, false);
  // This group goes into the same cells as the X limits, scale buttons and grid box, rows 2 to 4
  // over all four columns. Load must show one set and hide the other, or they would be drawn over
  // each other.
  AxisLabelsBoxX = new QGroupBox(QStringLiteral("Axis Labels"), xBox);
  auto* labels = new QGridLayout(AxisLabelsBoxX);
  SFontBoxX = new QComboBox(AxisLabelsBoxX);
  SFontBoxX->addItems({"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century SchoolBk",
                       "Bookman Old Style", "MS Sans Serif"});
  SizeVX = new QSpinBox(AxisLabelsBoxX);
  SizeVX->setRange(6, 24);
  StyleBoxX = new QComboBox(AxisLabelsBoxX);
  StyleBoxX->addItems({"Plain", "Bold", "Italic", "Bold Italic", "Underline"});
  OrientationBoxX = new QComboBox(AxisLabelsBoxX);
  OrientationBoxX->addItems({"Horz", "Vert", QString::fromUtf8("45\u00B0")});
  labels->addWidget(SFontBoxX, 0, 0, 1, 2);
  labels->addWidget(new QLabel(QStringLiteral("Size"), AxisLabelsBoxX), 1, 0);
  labels->addWidget(SizeVX, 1, 1);
  labels->addWidget(StyleBoxX, 2, 0);
  labels->addWidget(OrientationBoxX, 2, 1);
  // The cast holds because axisGroup gives its box a QGridLayout.
  static_cast<QGridLayout*>(xBox->layout())->addWidget(AxisLabelsBoxX, 2, 0, 3, 4);
  axes->addWidget(xBox);
  axes->addWidget(yBox);
  top->addLayout(axes);

  auto* bottom = new QHBoxLayout;
  auto* tableBox = new QGroupBox(QStringLiteral("Table"), this);
  auto* t = new QGridLayout(tableBox);
  WhichTableBox = new QComboBox(tableBox);
  TableIDBox = new QComboBox(tableBox);
  SpinFirst = new QSpinBox(tableBox);
  SpinLast = new QSpinBox(tableBox);
  t->addWidget(WhichTableBox, 0, 0, 1, 2);
  t->addWidget(TableIDBox, 1, 0, 1, 2);
  t->addWidget(new QLabel(QStringLiteral("First Run"), tableBox), 2, 0);
  t->addWidget(SpinFirst, 2, 1);
  t->addWidget(new QLabel(QStringLiteral("Last Run"), tableBox), 3, 0);
  t->addWidget(SpinLast, 3, 1);
  bottom->addWidget(tableBox);
  auto* checks = new QVBoxLayout;
  SmoothingBox = new QCheckBox(QStringLiteral("Spline fit"), this);
  AutoUpdate = new QCheckBox(QStringLiteral("Automatic update"), this);
  LegendBox = new QCheckBox(QStringLiteral("Add legend item"), this);
  LabelPointCB = new QCheckBox(QStringLiteral("Show array indices"), this);
  ErrorBarsCB = new QCheckBox(QStringLiteral("Show error bars"), this);
  for (QCheckBox* c : {SmoothingBox, AutoUpdate, LegendBox, LabelPointCB, ErrorBarsCB}) checks->addWidget(c);
  bottom->addLayout(checks);
  auto* looks = new QGridLayout;
  LineBox = new QComboBox(this);
  for (int i = 0; i < 9; ++i) LineBox->addItem(LineIcon(i), kLineNames[i]);
  SymbolBox = new QComboBox(this);
  BarBox = new QComboBox(this);
  for (int i = 0; i <= 5; ++i) BarBox->addItem(BarIcon(i), QString());
  ColorBox = new QComboBox(this);
  // Without an explicit size Qt would limit the icons to the default of the current style.
  for (QComboBox* c : {LineBox, SymbolBox, BarBox, ColorBox}) c->setIconSize(kSample);
  SymbolLabel = new QLabel(QStringLiteral("Symbol"), this);
  LineLabel = new QLabel(QStringLiteral("Line"), this);
  looks->addWidget(LineLabel, 0, 0);
  looks->addWidget(LineBox, 0, 1);
  looks->addWidget(SymbolLabel, 1, 0);
  looks->addWidget(SymbolBox, 1, 1);
  // Shares its cell with SymbolBox; the engine's SymbolBoxVisible and BarBoxVisible flags decide
  // which of them is seen.
  looks->addWidget(BarBox, 1, 1);
  looks->addWidget(new QLabel(QStringLiteral("Color"), this), 2, 0);
  looks->addWidget(ColorBox, 2, 1);
  bottom->addLayout(looks);
  auto* buttons = new QVBoxLayout;
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(OKBtn);
  buttons->addWidget(cancel);
  buttons->addStretch();
  bottom->addLayout(buttons);
  top->addLayout(bottom);

  // The menu is built anew at each click, so the check mark follows the style the engine holds at
  // that moment. Axis 1 means X, and 2 means Y.
  auto formatMenu = [this](QPushButton* panel, int32_t axis) {
    connect(panel, &QPushButton::clicked, this, [this, panel, axis] {
      QMenu menu(this);
      const char current = axis == 1 ? Dlg.XStyle : Dlg.YStyle;
      for (auto [letter, text] : {std::pair{'A', "Automatic"}, {'F', "Fixed decimal"}, {'E', "Exponential"}}) {
        QAction* a = menu.addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        a->setChecked(letter == current);
        connect(a, &QAction::triggered, this, [this, axis, letter] { Run([&] { Dlg.StyleClick(axis, letter); }); });
      }
      menu.exec(panel->mapToGlobal(QPoint(0, panel->height())));
    });
  };
  auto digitMenu = [this](QPushButton* panel, int32_t axis) {
    connect(panel, &QPushButton::clicked, this, [this, panel, axis] {
      QMenu menu(this);
      const std::string& current = axis == 1 ? Dlg.XDigit : Dlg.YDigit;
      for (int tag = 0; tag <= 9; ++tag) {
        QAction* a = menu.addAction(QString::number(tag));
        a->setCheckable(true);
        // The engine keeps the digit count as text, so the number is compared in that form: tag 4
        // is checked when the text is "4".
        a->setChecked(std::to_string(tag) == current);
        connect(a, &QAction::triggered, this, [this, axis, tag] { Run([&] { Dlg.DigitClick(axis, tag); }); });
      }
      // Dismissing the menu changes nothing.
      menu.exec(panel->mapToGlobal(QPoint(0, panel->height())));
    });
  };
  formatMenu(XStylebox, 1);
  formatMenu(YStyleBox, 2);
  digitMenu(XDigitBox, 1);
  digitMenu(YDigitBox, 2);
  connect(ListBoxX, &QListWidget::currentRowChanged, this, [this](int row) {
    // Load moves the current row too, and would call itself again through Run without the loading_
    // test. Row -1 arrives when the list loses its current row, for instance on being cleared, and
    // is no choice by the user.
    if (loading_ || row < 0) return;
    Run([&] {
      // Set inside the handler, after Run's Store, because Store does not copy list selections.
      Dlg.XIndex = row;
      Dlg.ListBoxXClick();
    });
  });
  connect(ListBoxY, &QListWidget::itemSelectionChanged, this, [this] {
    // Load selects the rows one at a time and each change raises this signal. Without the test, a
    // half restored selection would be copied back over YSelected.
    if (loading_) return;
    Run([&] {
      // Bounded by both sizes, since the list and the flags are separate containers: with 5 rows
      // and 3 flags, rows 0 to 2 are copied.
      for (int i = 0; i < ListBoxY->count() && i < static_cast<int>(Dlg.YSelected.size()); ++i)
        Dlg.YSelected[static_cast<size_t>(i)] = ListBoxY->item(i)->isSelected();
      Dlg.ListBoxYClick();
    });
  });
  // The activated signal comes from a user's choice and not from setCurrentIndex, so Load can set
  // these boxes without a loading_ test here. It also comes when the same entry is chosen again.
  // The handler is captured by value because it has to outlive this constructor.
  auto onIndex = [this](QComboBox* box, std::function<void(int)> handler) {
    connect(box, &QComboBox::activated, this, [this, handler](int index) { Run([&] { handler(index); }); });
  };
  // Store leaves the scale and table indexes alone, so these assignments are the way they reach
  // the engine, and each must come before its handler.
  onIndex(XScaleBox, [this](int i) { Dlg.XScaleIndex = i, Dlg.XScaleBoxChange(); });
  onIndex(YScaleBox, [this](int i) { Dlg.YScaleIndex = i, Dlg.YScaleBoxChange(); });
  onIndex(WhichTableBox, [this](int i) { Dlg.WhichTableIndex = i, Dlg.WhichTableBoxChange(); });
  onIndex(TableIDBox, [this](int i) { Dlg.TableIDIndex = i, Dlg.TableIDBoxChange(); });
  // Takes the number stored with the entry and not its row, as the two can differ for the
  // automatic entry; see FillSymbols.
  onIndex(SymbolBox, [this](int i) {
    Dlg.SymbolBox = SymbolBox->itemData(i).toInt();
    Dlg.SymbolBoxChange();
  });
  // The clicked signal is not raised by setChecked, so Load can switch these buttons without
  // starting a handler.
  connect(LogX, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.LogXClick(); }); });
  connect(LinearX, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.LinearXClick(); }); });
  connect(LogY, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.LogYClick(); }); });
  connect(LinearY, &QRadioButton::clicked, this, [this] { Run([&] { Dlg.LinearYClick(); }); });
  // Does not use Run, because an accepted dialog closes without another Load. If the engine does
  // not set mrOK, the form stays open, shows the engine's values and moves the focus to the field
  // the engine names.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Store();
    Dlg.OKBtnClick();
    if (Dlg.ModalResult == mrOK) {
      closed_ = true;
      accept();
      return;
    }
    Load();
    // Has to follow Load, whose setText calls would clear the selection made here. Dlg.Focus holds
    // a field name such as "MaxXV"; a name that matches no entry leaves the focus where it is.
    for (auto [name, edit] : {std::pair{"MinXV", MinXV}, {"MaxXV", MaxXV}, {"IntervalVX", IntervalVX}, {"MinYV", MinYV},
                              {"MaxYV", MaxYV}, {"IntervalVY", IntervalVY}}) {
      if (Dlg.Focus == name) {
        edit->setFocus();
        edit->selectAll();
      }
    }
    if (Dlg.Focus == "SpinFirst") SpinFirst->setFocus(), SpinFirst->selectAll();
    if (Dlg.Focus == "SpinLast") SpinLast->setFocus(), SpinLast->selectAll();
  });
  // Goes through the overridden reject, so the button, Escape and the window's close button share
  // one path.
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // The engine calls this to ask for a label. On cancel it returns false and leaves label as it
  // was. This callback and askSkip capture the form, so they may be called only while it exists.
  Dlg.askYLabel = [this](std::string& label) {
    bool ok = false;
    const QString text = QInputDialog::getText(this, Q(GetMessageText(431)), Q(GetMessageText(431)), QLineEdit::Normal,
                                               Q(label), &ok);
    if (ok) label = W(text);
    return ok;
  };
  Dlg.askSkip = [this](TSkipStrLabelDlg& skip) {
    TSkipStrLabelForm form(skip, this);
    // True only for OK; the prompt writes its number into skip in that case alone.
    return form.exec() == QDialog::Accepted;
  };
}

// The order matters. The handler needs what was typed since the last action, and without Store
// first, Load would replace that text with the engine's older values.
void TPlotSetupDlg::Run(const std::function<void()>& handler) {
  Store();
  handler();
  Load();
}

// Copies the fields that have no handler of their own, plus the symbol. List selections, scale and
// table indexes, log flags, formats and digits are left out, because their handlers pass them on.
void TPlotSetupDlg::Store() {
  TPlotSetup& d = Dlg;
  d.TitleEdit = W(TitleEdit->text());
  d.DescriptionEdit = W(DescriptionEdit->text());
  d.doPrintCB = doPrintCB->isChecked();
  d.MinXV.Value = W(MinXV->text());
  d.MaxXV.Value = W(MaxXV->text());
  d.IntervalVX.Value = W(IntervalVX->text());
  d.MinYV.Value = W(MinYV->text());
  d.MaxYV.Value = W(MaxYV->text());
  d.IntervalVY.Value = W(IntervalVY->text());
  d.GridX = GridX->isChecked();
  d.GridY = GridY->isChecked();
  d.SFontBoxX = SFontBoxX->currentIndex();
  d.SizeVX = SizeVX->value();
  d.StyleBoxX = StyleBoxX->currentIndex();
  d.OrientationBoxX = OrientationBoxX->currentIndex();
  // The engine keeps run numbers as text, so 12 becomes "12"; Load turns it back with atoi.
  d.SpinFirst.Value = std::to_string(SpinFirst->value());
  d.SpinLast.Value = std::to_string(SpinLast->value());
  d.SmoothingBox = SmoothingBox->isChecked();
  d.AutoUpdate = AutoUpdate->isChecked();
  d.LegendBox = LegendBox->isChecked();
  d.LabelPointCB = LabelPointCB->isChecked();
  d.ErrorBarsCB = ErrorBarsCB->isChecked();
  d.LineBox = LineBox->currentIndex();
  d.BarBox = BarBox->currentIndex();
  d.ColorBox = ColorBox->currentData().toInt();
  // With no current entry, currentData would convert to 0 and overwrite the engine's symbol, so
  // the old number is kept.
  if (SymbolBox->currentIndex() >= 0) d.SymbolBox = SymbolBox->currentData().toInt();
}

// Each entry carries its engine number as item data: 0 is the message text, 1 to 15 are symbols,
// 16 to 21 are bar patterns and 22 is the automatic entry. In a bar plot, number 20 thus shows
// BarIcon(4). If SymbolCount is 10 and the automatic entry is offered, it sits in row 10 but still
// carries 22.
void TPlotSetupDlg::FillSymbols() {
  SymbolBox->clear();
  const int32_t count = Dlg.BarPlot ? 22 : Dlg.SymbolCount;
  for (int i = 0; i < count; ++i) {
    if (i == 0) SymbolBox->addItem(Q(GetMessageText(432)), 0);
    else if (i <= 15) SymbolBox->addItem(SymbolIcon(i), QString(), i);
    else SymbolBox->addItem(BarIcon(i - 16), QString(), i);
  }
  if (Dlg.AutoOffered) SymbolBox->addItem(Q(GetMessageText(428)), 22);
  // findData gives -1 for a number that is not offered, which max turns into the first row. With a
  // SymbolCount of 16, for example, symbol 18 is not found and row 0 is selected.
  SymbolBox->setCurrentIndex(std::max(0, SymbolBox->findData(Dlg.SymbolBox)));
  // Colors work the same way, with 0 to 15 for the table colors and 16 for the automatic entry.
  ColorBox->clear();
  for (int i = 0; i < 16; ++i) ColorBox->addItem(ColorIcon(i), QString(), i);
  if (Dlg.AutoOffered) ColorBox->addItem(Q(GetMessageText(428)), 16);
  ColorBox->setCurrentIndex(std::max(0, ColorBox->findData(Dlg.ColorBox)));
}

// Writes the engine's state into the widgets. The loading_ flag stays set until the end, because
// filling the two column lists raises the same signals as a user's selection.
void TPlotSetupDlg::Load() {
  loading_ = true;
  const TPlotSetup& d = Dlg;
  setWindowTitle(Q(d.Caption));
  HelpContext = d.HelpContext;
  TitleEdit->setText(Q(d.TitleEdit));
  DescriptionEdit->setText(Q(d.DescriptionEdit));
  doPrintCB->setChecked(d.doPrintCB);
  // Load runs after each action, so rows are renamed in place while their number is unchanged,
  // which keeps the selection and scroll position. A different count rebuilds the list, and the
  // code below then restores the selection.
  auto fill = [](QListWidget* list, const std::vector<TPlotSetup::TListEntry>& entries) {
    if (list->count() != static_cast<int>(entries.size())) {
      list->clear();
      for (const auto& e : entries) list->addItem(Q(e.Name));
    } else {
      for (int i = 0; i < list->count(); ++i) list->item(i)->setText(Q(entries[static_cast<size_t>(i)].Name));
    }
  };
  fill(ListBoxX, d.ListBoxX);
  fill(ListBoxY, d.ListBoxY);
  ListBoxX->setCurrentRow(d.XIndex);
  for (int i = 0; i < ListBoxY->count() && i < static_cast<int>(d.YSelected.size()); ++i)
    ListBoxY->item(i)->setSelected(d.YSelected[static_cast<size_t>(i)]);
  XScaleBox->setVisible(d.XScaleBoxVisible);
  XScaleBox->setCurrentIndex(d.XScaleIndex);
  YScaleBox->setVisible(d.YScaleBoxVisible);
  YScaleBox->setCurrentIndex(d.YScaleIndex);
  XStylebox->setText(QString(QChar(d.XStyle)));
  YStyleBox->setText(QString(QChar(d.YStyle)));
  XDigitBox->setText(Q(d.XDigit));
  YDigitBox->setText(Q(d.YDigit));
  XStylebox->setEnabled(d.XFormatEnabled);
  YStyleBox->setEnabled(d.YFormatEnabled);
  XDigitBox->setEnabled(d.XDigitEnabled);
  YDigitBox->setEnabled(d.YDigitEnabled);
  // Applies value, enabled state and visibility together. For the X fields the visibility is only
  // a first setting, which the lines below override.
  auto edit = [](QLineEdit* e, const TDialogEdit& engine) {
    e->setText(Q(engine.Value));
    e->setEnabled(engine.Enabled);
    e->setVisible(engine.Visible);
  };
  // The X scale fields and the axis label group share the same cells, so this one flag shows the
  // first exactly when the second is hidden.
  const bool scaleBoxes = !d.AxisLabelsBoxXVisible;
  edit(MinXV, d.MinXV);
  edit(MaxXV, d.MaxXV);
  edit(IntervalVX, d.IntervalVX);
  for (QWidget* w : {static_cast<QWidget*>(MinXV), static_cast<QWidget*>(MaxXV), static_cast<QWidget*>(LinearX),
                     static_cast<QWidget*>(LogX)})
    if (!scaleBoxes) w->setVisible(false);
  // The interval needs both conditions: the scale fields must be shown and the engine must want an
  // interval.
  IntervalVX->setVisible(scaleBoxes && d.IntervalVX.Visible);
  IntervalXLabel->setVisible(scaleBoxes && d.IntervalVX.Visible);
  LinearX->setVisible(scaleBoxes);
  LogX->setVisible(scaleBoxes);
  MinXLabel->setVisible(scaleBoxes);
  MaxXLabel->setVisible(scaleBoxes);
  GridX->setVisible(scaleBoxes && d.GridXVisible);
  // Sets aside the engine's Visible flags for these two, so that the fields always appear together
  // with their labels.
  if (scaleBoxes) MinXV->setVisible(true), MaxXV->setVisible(true);
  edit(MinYV, d.MinYV);
  edit(MaxYV, d.MaxYV);
  edit(IntervalVY, d.IntervalVY);
  IntervalYLabel->setVisible(d.IntervalVY.Visible);
  // Both buttons of a pair are set because Qt ignores unchecking the checked button of an
  // exclusive group. Going from log to linear, the call on LogX does nothing, and checking LinearX
  // is what clears it.
  LogX->setChecked(d.LogX);
  LinearX->setChecked(!d.LogX);
  LogY->setChecked(d.LogY);
  LinearY->setChecked(!d.LogY);
  LogX->setEnabled(d.LogXEnabled);
  LinearX->setEnabled(d.LogXEnabled);
  LogY->setEnabled(d.LogYEnabled);
  LinearY->setEnabled(d.LogYEnabled);
  GridX->setChecked(d.GridX);
  GridY->setChecked(d.GridY);
  GridY->setVisible(d.GridYVisible);
  AxisLabelsBoxX->setVisible(d.AxisLabelsBoxXVisible);
  AxisLabelsBoxX->setEnabled(d.AxisLabelsBoxXEnabled);
  SFontBoxX->setCurrentIndex(d.SFontBoxX);
  SizeVX->setValue(d.SizeVX);
  StyleBoxX->setCurrentIndex(d.StyleBoxX);
  OrientationBoxX->setCurrentIndex(d.OrientationBoxX);
  WhichTableBox->clear();
  for (const auto& k : d.WhichTableBox) WhichTableBox->addItem(Q(k.Caption));
  WhichTableBox->setCurrentIndex(d.WhichTableIndex);
  TableIDBox->clear();
  for (const auto& name : d.TableIDBox) TableIDBox->addItem(Q(name));
  TableIDBox->setCurrentIndex(d.TableIDIndex);
  TableIDBox->setVisible(d.TableIDVisible);
  // The range must come before the values, since setValue clamps to it. The lower limit is 1
  // unless the engine asks for less: a SpinMin of 0 gives 0, and a SpinMin of 5 still gives 1.
  for (QSpinBox* s : {SpinFirst, SpinLast}) s->setRange(std::min(d.SpinMin, 1), 99999);
  SpinFirst->setValue(std::atoi(d.SpinFirst.Value.c_str()));
  SpinLast->setValue(std::atoi(d.SpinLast.Value.c_str()));
  SmoothingBox->setChecked(d.SmoothingBox);
  SmoothingBox->setEnabled(d.SmoothingEnabled);
  SmoothingBox->setVisible(d.SmoothingVisible);
  AutoUpdate->setChecked(d.AutoUpdate);
  LegendBox->setChecked(d.LegendBox);
  LabelPointCB->setChecked(d.LabelPointCB);
  LabelPointCB->setEnabled(d.LabelPointEnabled);
  ErrorBarsCB->setChecked(d.ErrorBarsCB);
  ErrorBarsCB->setEnabled(d.ErrorBarsEnabled);
  LineBox->setCurrentIndex(d.LineBox);
  LineBox->setVisible(d.LineBoxVisible);
  LineLabel->setVisible(d.LineBoxVisible);
  SymbolLabel->setText(Q(d.SymbolLabel));
  FillSymbols();
  SymbolBox->setVisible(d.SymbolBoxVisible);
  BarBox->setVisible(d.BarBoxVisible);
  BarBox->setCurrentIndex(d.BarBox);
  OKBtn->setEnabled(d.OKEnabled);
  loading_ = false;
}

void TPlotSetupDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  // Qt can send this event more than once, for instance when a hidden window is shown again. The
  // flag keeps a later showing from activating the engine again and reloading over what the user
  // entered.
  if (activated_) return;
  activated_ = true;
  // Must run before Load, so that the widgets show the activated state.
  Dlg.FormActivate();
  Load();
  TitleEdit->setFocus();
}

// closed_ is set before the engine is told, so CancelBtnClick runs at most once for this form, and
// not at all after a successful OK.
void TPlotSetupDlg::reject() {
  if (!closed_) {
    closed_ = true;
    Dlg.CancelBtnClick();
  }
  TDlgForm::reject();
}

// Reads the number when built and writes it back only on OK, so a cancelled prompt leaves
// Dlg.SkipEdit unchanged. The spin box holds it between 0 and 10000.
TSkipStrLabelForm::TSkipStrLabelForm(TSkipStrLabelDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(QStringLiteral("String Label Setup"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(Dlg.Label1), this));
  layout->addWidget(new QLabel(Q(Dlg.Label3), this));
  SkipEdit = new QSpinBox(this);
  SkipEdit->setRange(0, 10000);
  SkipEdit->setValue(Dlg.SkipEdit);
  layout->addWidget(SkipEdit);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] {
    // Stored before the handler runs, so that BitBtn1Click finds the new number.
    Dlg.SkipEdit = SkipEdit->value();
    Dlg.BitBtn1Click();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

// "Modify Automatic Plot Data": the table, the X and Y columns and the rows.
bool RunHotWirePropDlg(THotWirePropDlg& d, QWidget* parent) {
  // The form lives on the stack and owns its widgets. The lambdas below capture locals by
  // reference, which holds because exec does not return until the dialog is closed.
  TDlgForm form(parent);
  form.setWindowTitle(QStringLiteral("Modify Automatic Plot Data"));
  auto* layout = new QGridLayout(&form);
  auto* tableBox = new QGroupBox(QStringLiteral("Table"), &form);
  auto* t = new QVBoxLayout(tableBox);
  auto* which = new QComboBox(tableBox);
  auto* id = new QComboBox(tableBox);
  t->addWidget(which);
  t->addWidget(id);
  auto* xBox = new QGroupBox(QStringLiteral("X-Axis"), &form);
  auto* yBox = new QGroupBox(QStringLiteral("Y-Axis"), &form);
  auto* xs = new QListWidget(xBox);
  auto* ys = new QListWidget(yBox);
  (new QVBoxLayout(xBox))->addWidget(xs);
  (new QVBoxLayout(yBox))->addWidget(ys);
  auto* first = new QSpinBox(&form);
  auto* last = new QSpinBox(&form);
  for (QSpinBox* s : {first, last}) s->setRange(-99999, 99999);
  auto* allRows = new QCheckBox(QStringLiteral("All rows in table"), &form);
  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  layout->addWidget(tableBox, 0, 0, 1, 2);
  layout->addWidget(xBox, 1, 0);
  layout->addWidget(yBox, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("First Row"), &form), 2, 0);
  layout->addWidget(first, 2, 1);
  layout->addWidget(new QLabel(QStringLiteral("Last Row"), &form), 3, 0);
  layout->addWidget(last, 3, 1);
  layout->addWidget(allRows, 4, 0, 1, 2);
  layout->addWidget(ok, 5, 0);
  layout->addWidget(cancel, 5, 1);
  bool loading = false;
  // Rebuilds the boxes and lists completely on each call and then restores the choices from the
  // engine's indexes. The lists have no handlers connected, so clearing them starts nothing.
  auto load = [&] {
    loading = true;
    which->clear();
    for (const auto& k : d.WhichTableBox) which->addItem(Q(k.Caption));
    which->setCurrentIndex(d.WhichTableIndex);
    which->setEnabled(d.WhichTableEnabled);
    id->clear();
    for (const auto& name : d.TableIDBox) id->addItem(Q(name));
    id->setCurrentIndex(d.TableIDIndex);
    id->setVisible(d.TableIDVisible);
    xs->clear();
    for (const auto& name : d.ListBoxX) xs->addItem(Q(name));
    xs->setCurrentRow(d.XIndex);
    ys->clear();
    for (const auto& name : d.ListBoxY) ys->addItem(Q(name));
    ys->setCurrentRow(d.YIndex);
    for (QWidget* w : {static_cast<QWidget*>(tableBox), static_cast<QWidget*>(xBox), static_cast<QWidget*>(yBox)})
      w->setEnabled(d.GroupsEnabled);
    first->setValue(d.SpinFirst);
    last->setValue(d.SpinLast);
    first->setEnabled(d.SpinsEnabled);
    last->setEnabled(d.SpinsEnabled);
    allRows->setChecked(d.AllRowsCB);
    loading = false;
  };
  // Copies the row choices, the row range and the check box. The table indexes are left to the two
  // handlers below. Y is a single choice here, so its current row is enough.
  auto store = [&] {
    d.XIndex = xs->currentRow();
    d.YIndex = ys->currentRow();
    d.SpinFirst = first->value();
    d.SpinLast = last->value();
    d.AllRowsCB = allRows->isChecked();
  };
  QObject::connect(which, &QComboBox::activated, &form, [&](int i) {
    // Comes first because load clears both lists and resets the spin boxes, which would lose
    // choices not yet handed over.
    store();
    d.WhichTableIndex = i;
    d.WhichTableBoxChange();
    load();
  });
  QObject::connect(id, &QComboBox::activated, &form, [&](int i) {
    store();
    d.TableIDIndex = i;
    d.TableIDBoxChange();
    load();
  });
  QObject::connect(allRows, &QCheckBox::clicked, &form, [&] {
    if (loading) return;
    store();
    d.AllRowsCBClick();
    load();
  });
  QObject::connect(ok, &QPushButton::clicked, &form, [&] {
    store();
    // When the engine returns false the dialog stays open, and the widgets keep their entries
    // because load is not called.
    if (d.OKBtnClick()) form.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  // Activates the engine dialog before the first load, so the widgets start from the activated
  // state. No run-once flag is needed, as this function shows its form a single time.
  d.FormActivate();
  load();
  return form.exec() == QDialog::Accepted;
}

}  // namespace

// Installs the hooks through which the engine opens these dialogs. Neither lambda captures the
// parent; both ask owner() when called, so calling this again with another window redirects later
// dialogs.
void LinkPlotSetupDialogs(QWidget* parent) {
  ShowHotWirePropDlg = [](THotWirePropDlg& d) { return RunHotWirePropDlg(d, owner()); };
  owner() = parent;
  ShowPlotSetup = [](TPlotSetup& dialog) {
    TPlotSetupDlg form(dialog, owner());
    form.exec();
    // The answer comes from the engine's ModalResult and not from exec, and any value other than
    // mrOK counts as cancel.
    return dialog.ModalResult == mrOK ? mrOK : mrCancel;
  };
}

}  // namespace ombrel
