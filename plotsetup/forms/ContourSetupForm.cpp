/*
 * Shows the engine's plot setup and scale limit dialogs as Qt windows. The engine object holds the
 * state and takes the decisions, and the widgets mirror it. Choices in the lists, radio buttons,
 * table boxes and format menus go through Run: Store copies the widgets into the engine, the
 * engine's handler runs, and Load writes the result back. loading_ is set during Load so that
 * signals raised by filling the widgets do not start another round. The first show activates the
 * engine and fills the form; OK closes it only when the engine answers mrOK.
 */
#include "plotsetup/forms/ContourSetupForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace ombrel {
namespace {

// The engine keeps its text in Windows-1252 and Qt in Unicode, so text that crosses between them
// passes through Q on the way in and W on the way out.
QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// Returns a reference to a function-local pointer, so LinkContourSetupDialogs can assign it and
// the captureless lambdas installed there read it when a dialog is opened. It is null until then,
// which gives a dialog without a parent.
QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

// A group box whose frame reports clicks (the contour group chooses the colour variable).
class TClickGroup : public QGroupBox {
 public:
  TClickGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}
  std::function<void()> clicked;

 protected:
  // Presses on the list, edits and buttons go to those children; a press on the frame, or on a
  // child that ignores it such as a plain label, arrives here. The handler runs before the base
  // class sees the event.
  void mousePressEvent(QMouseEvent* event) override {
    if (clicked) clicked();
    QGroupBox::mousePressEvent(event);
  }
};

}  // namespace

// Builds and connects the widgets but, apart from the caption and help context, takes no values
// from the engine. Those come with the Load in showEvent, so texts set here such as F and 4 on the
// format buttons are placeholders until then.
TContourSetupDlg::TContourSetupDlg(TContourSetup& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  auto* top = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  TitleEdit = new QLineEdit(this);
  TitleEdit->setMaxLength(80);
  DescriptionEdit = new QLineEdit(this);
  DescriptionEdit->setMaxLength(255);
  doPrintCB = new QCheckBox(QStringLiteral("Print Description with plot"), this);
  head->addWidget(new QLabel(QStringLiteral("Tab Name: "), this), 0, 0);
  head->addWidget(TitleEdit, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("Description:"), this), 1, 0);
  head->addWidget(DescriptionEdit, 1, 1);
  head->addWidget(doPrintCB, 1, 2);
  auto* tableBox = new QGroupBox(QStringLiteral("Table"), this);
  auto* tl = new QVBoxLayout(tableBox);
  WhichTableBox = new QComboBox(tableBox);
  TableIDBox = new QComboBox(tableBox);
  tl->addWidget(WhichTableBox);
  tl->addWidget(TableIDBox);
  head->addWidget(tableBox, 0, 3, 2, 1);
  top->addLayout(head);

  // Builds one axis group and hands the widgets back through references to the member pointers, so
  // X and Y share one layout: the list in row 0 across four columns, limits and interval in rows 1
  // to 3, format buttons in row 4. The box is returned without a place in a layout; that follows
  // below.
  auto axis = [this](const QString& title, QListWidget*& list, QLineEdit*& min, QLineEdit*& max, QLineEdit*& interval,
                     QLabel*& intervalLabel, QRadioButton*& linear, QRadioButton*& log, QCheckBox*& grid,
                     QPushButton*& style, QPushButton*& digits, QLabel*& formatLabel) {
    auto* box = new QGroupBox(title, this);
    auto* g = new QGridLayout(box);
    list = new QListWidget(box);
    list->setMinimumHeight(100);
    g->addWidget(list, 0, 0, 1, 4);
    min = new QLineEdit(box);
    max = new QLineEdit(box);
    interval = new QLineEdit(box);
    intervalLabel = new QLabel(QStringLiteral("Interval"), box);
    g->addWidget(new QLabel(QStringLiteral("Minimum"), box), 1, 0);
    g->addWidget(min, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Maximum"), box), 2, 0);
    g->addWidget(max, 2, 1);
    g->addWidget(intervalLabel, 3, 0);
    g->addWidget(interval, 3, 1);
    linear = new QRadioButton(QStringLiteral("Linear"), box);
    log = new QRadioButton(QStringLiteral("Log"), box);
    grid = new QCheckBox(QStringLiteral("Grid lines"), box);
    g->addWidget(linear, 1, 2, 1, 2);
    g->addWidget(log, 2, 2, 1, 2);
    g->addWidget(grid, 3, 2, 1, 2);
    formatLabel = new QLabel(QStringLiteral("Format"), box);
    style = new QPushButton(QStringLiteral("F"), box);
    digits = new QPushButton(QStringLiteral("4"), box);
    style->setFixedWidth(26);
    digits->setFixedWidth(26);
    g->addWidget(formatLabel, 4, 0);
    auto* f = new QHBoxLayout;
    f->addWidget(style);
    f->addWidget(digits);
    f->addStretch();
    g->addLayout(f, 4, 1);
    return box;
  };
  auto* axes = new QHBoxLayout;
  QGroupBox* xBox = axis(QStringLiteral("X-Axis"), ListBoxX, MinXV, MaxXV, IntervalVX, IntervalXLabel, LinearX, LogX,
                         GridX, XStylebox, XDigitBox, FormatXLabel);
  QGroupBox* yBox = axis(QStringLiteral("Y-Axis"), ListBoxY, MinYV, MaxYV, IntervalVY, IntervalYLabel, LinearY, LogY,
                         GridY, YStyleBox, YDigitBox, FormatYLabel);
  ColumnsBox = new QGroupBox(QStringLiteral("Columns"), xBox);
  auto* cl = new QGridLayout(ColumnsBox);
  FirstCol2D = new QLineEdit(ColumnsBox);
  LastCol2D = new QLineEdit(ColumnsBox);
  cl->addWidget(new QLabel(QStringLiteral("First"), ColumnsBox), 0, 0);
  cl->addWidget(FirstCol2D, 0, 1);
  cl->addWidget(new QLabel(QStringLiteral("Last"), ColumnsBox), 1, 0);
  cl->addWidget(LastCol2D, 1, 1);
  // The box takes the same grid cell as the axis list, row 0 across four columns. Load shows the
  // lists by ListsVisible and these boxes by Boxes2DVisible, so the engine must not set both or
  // they would cover each other.
  static_cast<QGridLayout*>(xBox->layout())->addWidget(ColumnsBox, 0, 0, 1, 4);
  RowsBox2D = new QGroupBox(QStringLiteral("Rows"), yBox);
  auto* rl = new QGridLayout(RowsBox2D);
  FirstRow2D = new QLineEdit(RowsBox2D);
  LastRow2D = new QLineEdit(RowsBox2D);
  rl->addWidget(new QLabel(QStringLiteral("First"), RowsBox2D), 0, 0);
  rl->addWidget(FirstRow2D, 0, 1);
  rl->addWidget(new QLabel(QStringLiteral("Last"), RowsBox2D), 1, 0);
  rl->addWidget(LastRow2D, 1, 1);
  static_cast<QGridLayout*>(yBox->layout())->addWidget(RowsBox2D, 0, 0, 1, 4);
  auto* zGroup = new TClickGroup(QStringLiteral("Contour Variable"), this);
  GroupBox3 = zGroup;
  auto* zl = new QGridLayout(GroupBox3);
  ListBoxZ = new QListWidget(GroupBox3);
  ListBoxZ->setMinimumHeight(100);
  zl->addWidget(ListBoxZ, 0, 0, 1, 2);
  MinZV = new QLineEdit(GroupBox3);
  MaxZV = new QLineEdit(GroupBox3);
  IntervalVZ = new QLineEdit(GroupBox3);
  IntervalZLabel = new QLabel(QStringLiteral("Interval"), GroupBox3);
  zl->addWidget(new QLabel(QStringLiteral("Minimum"), GroupBox3), 1, 0);
  zl->addWidget(MinZV, 1, 1);
  zl->addWidget(new QLabel(QStringLiteral("Maximum"), GroupBox3), 2, 0);
  zl->addWidget(MaxZV, 2, 1);
  zl->addWidget(IntervalZLabel, 3, 0);
  zl->addWidget(IntervalVZ, 3, 1);
  LegendBox = new QCheckBox(QStringLiteral("Label contours"), GroupBox3);
  zl->addWidget(LegendBox, 4, 0, 1, 2);
  LinesB = new QRadioButton(QStringLiteral("Isometric Lines"), GroupBox3);
  BandsB = new QRadioButton(QStringLiteral("Color Bands"), GroupBox3);
  Plot3DRB = new QRadioButton(QStringLiteral("3-D Plot"), GroupBox3);
  zl->addWidget(LinesB, 5, 0, 1, 2);
  zl->addWidget(BandsB, 6, 0, 1, 2);
  zl->addWidget(Plot3DRB, 7, 0, 1, 2);
  axes->addWidget(xBox);
  axes->addWidget(yBox);
  axes->addWidget(GroupBox3);
  top->addLayout(axes);

  auto* bottom = new QHBoxLayout;
  TypeGroup = new QGroupBox(QStringLiteral("Type"), this);
  auto* ty = new QVBoxLayout(TypeGroup);
  ColumnsRB = new QRadioButton(QStringLiteral("3-column data"), TypeGroup);
  TableRB = new QRadioButton(QStringLiteral("2-D table data"), TypeGroup);
  ty->addWidget(ColumnsRB);
  ty->addWidget(TableRB);
  bottom->addWidget(TypeGroup);
  RowGroup = new QGroupBox(QStringLiteral("Rows"), this);
  auto* rg = new QGridLayout(RowGroup);
  SpinFirst = new QSpinBox(RowGroup);
  SpinLast = new QSpinBox(RowGroup);
  // A spin box starts with the range 0 to 99 and clamps what it is given; without the wider range
  // row 250 would turn into 99.
  for (QSpinBox* s : {SpinFirst, SpinLast}) s->setRange(1, 99999);
  rg->addWidget(new QLabel(QStringLiteral("First"), RowGroup), 0, 0);
  rg->addWidget(SpinFirst, 0, 1);
  rg->addWidget(new QLabel(QStringLiteral("Last"), RowGroup), 1, 0);
  rg->addWidget(SpinLast, 1, 1);
  bottom->addWidget(RowGroup);
  auto* sliders = new QGridLayout;
  ResolutionInd = new QSlider(Qt::Horizontal, this);
  SmoothIndic = new QSlider(Qt::Horizontal, this);
  // Only this slider has a fixed range. The resolution slider gets its limits from the engine in
  // Load.
  SmoothIndic->setRange(0, 5);
  SmoothingLabel = new QLabel(QStringLiteral("Smoothing"), this);
  sliders->addWidget(new QLabel(QStringLiteral("Resolution"), this), 0, 0);
  sliders->addWidget(ResolutionInd, 0, 1);
  sliders->addWidget(SmoothingLabel, 1, 0);
  sliders->addWidget(SmoothIndic, 1, 1);
  bottom->addLayout(sliders);
  auto* buttons = new QVBoxLayout;
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(OKBtn);
  buttons->addWidget(cancel);
  bottom->addLayout(buttons);
  top->addLayout(bottom);

  ProgressPanel = new QFrame(this);
  ProgressPanel->setFrameShape(QFrame::Panel);
  ProgressPanel->setFrameShadow(QFrame::Raised);
  auto* pl = new QHBoxLayout(ProgressPanel);
  pl->addWidget(new QLabel(QStringLiteral("Calculations in progress...."), ProgressPanel));
  ProgressBar1 = new QProgressBar(ProgressPanel);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  pl->addWidget(ProgressBar1, 1);
  pl->addWidget(new QLabel(QStringLiteral("% Completed"), ProgressPanel));
  AbortBtn = new QPushButton(QStringLiteral("Abort"), ProgressPanel);
  pl->addWidget(AbortBtn);
  top->addWidget(ProgressPanel);

  // Connects a list to its index and handler in the engine; axisNo is 1 for X, 2 for Y and
  // anything else for Z. The new row is written inside Run, after Store, because Store does not
  // read the lists.
  auto list = [this](QListWidget* w, int32_t axisNo) {
    connect(w, &QListWidget::currentRowChanged, this, [this, axisNo](int row) {
      // currentRowChanged is also raised when code changes the row. Without this test the clear
      // and setCurrentRow in Load would call Run, and so Load, again from inside Load.
      if (loading_) return;
      Run([&] {
        (axisNo == 1 ? Dlg.XIndex : axisNo == 2 ? Dlg.YIndex : Dlg.ZIndex) = row;
        axisNo == 1 ? Dlg.ListBoxXClick() : axisNo == 2 ? Dlg.ListBoxYClick() : Dlg.ListBoxZClick();
      });
    });
  };
  list(ListBoxX, 1);
  list(ListBoxY, 2);
  list(ListBoxZ, 3);
  // Store does not read the radio buttons, so the click handler is the only way a choice reaches
  // the engine. clicked comes from the user and not from setChecked. The handler is captured by
  // copy, as the reference passed in ends with this call.
  auto radio = [this](QRadioButton* b, const std::function<void()>& handler) {
    connect(b, &QRadioButton::clicked, this, [this, handler] {
      if (!loading_) Run(handler);
    });
  };
  radio(LinearX, [this] { Dlg.LinearXClick(); });
  radio(LogX, [this] { Dlg.LogXClick(); });
  radio(LinearY, [this] { Dlg.LinearYClick(); });
  radio(LogY, [this] { Dlg.LogYClick(); });
  radio(LinesB, [this] { Dlg.LinesBClick(); });
  radio(BandsB, [this] { Dlg.BandsBClick(); });
  radio(Plot3DRB, [this] { Dlg.Plot3DRBClick(); });
  radio(ColumnsRB, [this] { Dlg.ColumnsRBClick(); });
  radio(TableRB, [this] { Dlg.TableRBClick(); });
  zGroup->clicked = [this] { Run([this] { Dlg.GroupBox3Click(true); }); };
  // activated is raised by a user's choice only, so refilling the box in Load does not come back
  // here and no loading_ test is needed. The index is set before the handler, which can then rely
  // on it.
  connect(WhichTableBox, &QComboBox::activated, this, [this](int i) {
    Run([&] {
      Dlg.WhichTableIndex = i;
      Dlg.WhichTableBoxChange();
    });
  });
  connect(TableIDBox, &QComboBox::activated, this, [this](int i) {
    Run([&] {
      Dlg.TableIDIndex = i;
      Dlg.TableIDBoxChange();
    });
  });
  // Both menus are built anew at each click, so the tick shows the engine's present setting.
  // axisNo 1 is the X axis, anything else the Y axis.
  auto formatMenu = [this](QPushButton* styleBox, QPushButton* digitBox, int32_t axisNo) {
    connect(styleBox, &QPushButton::clicked, this, [this, styleBox, axisNo] {
      QMenu menu(this);
      const char current = axisNo == 1 ? Dlg.XStyle : Dlg.YStyle;
      for (auto [letter, text] : {std::pair{'A', "Automatic"}, {'F', "Fixed decimal"}, {'E', "Exponential"}}) {
        QAction* a = menu.addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        // Any style other than A or F counts as exponential here: a stored 'G' ticks Exponential,
        // so one entry is ticked whatever the letter.
        a->setChecked(letter == current || (letter == 'E' && current != 'A' && current != 'F'));
        connect(a, &QAction::triggered, this, [this, axisNo, letter] { Run([&] { Dlg.StyleClick(axisNo, letter); }); });
      }
      // Opens just below the button. exec returns only after the menu has closed, and triggered is
      // raised before that, so the menu on the stack outlives the use of its actions.
      menu.exec(styleBox->mapToGlobal(QPoint(0, styleBox->height())));
    });
    connect(digitBox, &QPushButton::clicked, this, [this, digitBox, axisNo] {
      QMenu menu(this);
      for (int i = 0; i <= 9; ++i) {
        QAction* a = menu.addAction(QString::number(i));
        a->setCheckable(true);
        // The digit is compared as text: "4" ticks the entry 4, while "04" would tick none.
        a->setChecked(std::to_string(i) == (axisNo == 1 ? Dlg.XDigit : Dlg.YDigit));
        connect(a, &QAction::triggered, this, [this, axisNo, i] { Run([&] { Dlg.DigitClick(axisNo, i); }); });
      }
      menu.exec(digitBox->mapToGlobal(QPoint(0, digitBox->height())));
    });
  };
  formatMenu(XStylebox, XDigitBox, 1);
  formatMenu(YStyleBox, YDigitBox, 2);
  // Goes straight to the engine without Run. The click arrives while a calculation started by
  // another handler is still running, and a Store and Load in the middle of it would overwrite
  // values in use on either side.
  connect(AbortBtn, &QPushButton::clicked, this, [this] { Dlg.AbortBtnClick(); });
  // Stores the widgets and lets the engine check them. If it refuses, the form stays open, is
  // reloaded, and the field named in Focus gets the cursor with its text selected, ready for
  // retyping.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Store();
    Dlg.OKBtnClick();
    if (Dlg.ModalResult == mrOK) return accept();
    // Must come before the focus is set: Load rewrites the texts, which would drop the selection,
    // and it enables and shows the fields, and a disabled field takes no focus.
    Load();
    for (auto [name, edit] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
             {"MinXV", MinXV}, {"MaxXV", MaxXV}, {"MinYV", MinYV}, {"MaxYV", MaxYV}, {"MinZV", MinZV},
             {"MaxZV", MaxZV}, {"IntervalVZ", IntervalVZ}, {"FirstCol2D", FirstCol2D}, {"LastCol2D", LastCol2D},
             {"FirstRow2D", FirstRow2D}, {"LastRow2D", LastRow2D}}) {
      if (Dlg.Focus == name) edit->setFocus(), edit->selectAll();
    }
    // The spin boxes are not QLineEdits and so cannot stand in the table above.
    if (Dlg.Focus == "SpinFirst") SpinFirst->setFocus(), SpinFirst->selectAll();
    if (Dlg.Focus == "SpinLast") SpinLast->setFocus(), SpinLast->selectAll();
  });
  // Nothing is stored here, so typing since the last Run is dropped. Values copied by an earlier
  // Run are already in the engine object and stay there; the caller has to go by the result.
  connect(cancel, &QPushButton::clicked, this, [this] {
    Dlg.ModalResult = mrCancel;
    reject();
  });
  // Called by the engine while it calculates and the normal event loop is held up. repaint draws
  // at once, where update would only queue a paint event.
  Dlg.progressChanged = [this] {
    ProgressPanel->setVisible(Dlg.ProgressPanelVisible);
    ProgressBar1->setValue(Dlg.ProgressBar1);
    if (Dlg.ProgressPanelVisible) ProgressPanel->raise();
    ProgressPanel->repaint();
  };
}

// The order matters. Store first, or Load would replace freshly typed text with the engine's older
// values; Load last, since a handler may change any value, limit or visibility.
void TContourSetupDlg::Run(const std::function<void()>& handler) {
  Store();
  handler();
  Load();
}

// Copies only what has no handler of its own: texts, spin boxes, check boxes and sliders. List
// rows, table choices, radio buttons and format settings are set by their handlers, so a new
// widget of that kind needs one.
void TContourSetupDlg::Store() {
  TContourSetup& d = Dlg;
  d.TitleEdit = W(TitleEdit->text());
  d.DescriptionEdit = W(DescriptionEdit->text());
  d.doPrintCB = doPrintCB->isChecked();
  // Pairs each edit with its engine field. Only Value is written; Enabled and Visible belong to
  // the engine and travel the other way, in Load. An edit missing from this table would lose its
  // typing at the next Load.
  for (auto [edit, engine] : std::initializer_list<std::pair<QLineEdit*, TDialogEdit*>>{
           {MinXV, &d.MinXV}, {MaxXV, &d.MaxXV}, {IntervalVX, &d.IntervalVX}, {MinYV, &d.MinYV}, {MaxYV, &d.MaxYV},
           {IntervalVY, &d.IntervalVY}, {MinZV, &d.MinZV}, {MaxZV, &d.MaxZV}, {IntervalVZ, &d.IntervalVZ},
           {FirstCol2D, &d.FirstCol2D}, {LastCol2D, &d.LastCol2D}, {FirstRow2D, &d.FirstRow2D}, {LastRow2D, &d.LastRow2D}})
    engine->Value = W(edit->text());
  // The engine holds the row numbers as text, so 12 becomes "12". The spin box has already kept
  // the number within 1 to 99999.
  d.SpinFirst.Value = std::to_string(SpinFirst->value());
  d.SpinLast.Value = std::to_string(SpinLast->value());
  d.GridX = GridX->isChecked();
  d.GridY = GridY->isChecked();
  d.LegendBox = LegendBox->isChecked();
  d.ResolutionInd = ResolutionInd->value();
  d.SmoothIndic = SmoothIndic->value();
}

// Makes the widgets match the engine, which is always the source here. It can be called at any
// time after the constructor, but what is typed and not yet stored is lost.
void TContourSetupDlg::Load() {
  loading_ = true;
  const TContourSetup& d = Dlg;
  TitleEdit->setText(Q(d.TitleEdit));
  DescriptionEdit->setText(Q(d.DescriptionEdit));
  doPrintCB->setChecked(d.doPrintCB);
  // The entries are rebuilt before the index is set, since clear resets it. An index of -1 leaves
  // the box with no choice.
  WhichTableBox->clear();
  for (const auto& k : d.WhichTableBox) WhichTableBox->addItem(Q(k.Caption));
  WhichTableBox->setCurrentIndex(d.WhichTableIndex);
  TableIDBox->clear();
  for (const auto& name : d.TableIDBox) TableIDBox->addItem(Q(name));
  TableIDBox->setCurrentIndex(d.TableIDIndex);
  TableIDBox->setVisible(d.TableIDVisible);
  // An index of -1 leaves the list without a current row. The row has to be set after the entries
  // exist, or it would select nothing.
  auto fill = [](QListWidget* list, const std::vector<TContourSetup::TListEntry>& entries, int32_t index) {
    list->clear();
    for (const auto& e : entries) list->addItem(Q(e.Name));
    list->setCurrentRow(index);
  };
  fill(ListBoxX, d.ListBoxX, d.XIndex);
  fill(ListBoxY, d.ListBoxY, d.YIndex);
  fill(ListBoxZ, d.ListBoxZ, d.ZIndex);
  for (QListWidget* l : {ListBoxX, ListBoxY}) l->setVisible(d.ListsVisible);
  ListBoxZ->setVisible(d.ListsVisible);
  ListBoxZ->setStyleSheet(d.ZListYellow ? QStringLiteral("QListWidget { background: yellow; }") : QString());
  auto edit = [](QLineEdit* e, const TDialogEdit& engine) {
    e->setText(Q(engine.Value));
    e->setEnabled(engine.Enabled);
    e->setVisible(engine.Visible);
  };
  edit(MinXV, d.MinXV), edit(MaxXV, d.MaxXV), edit(IntervalVX, d.IntervalVX);
  edit(MinYV, d.MinYV), edit(MaxYV, d.MaxYV), edit(IntervalVY, d.IntervalVY);
  edit(MinZV, d.MinZV), edit(MaxZV, d.MaxZV), edit(IntervalVZ, d.IntervalVZ);
  IntervalXLabel->setVisible(d.IntervalVX.Visible);
  IntervalYLabel->setVisible(d.IntervalVY.Visible);
  IntervalZLabel->setVisible(d.IntervalVZ.Visible);
  edit(FirstCol2D, d.FirstCol2D), edit(LastCol2D, d.LastCol2D);
  edit(FirstRow2D, d.FirstRow2D), edit(LastRow2D, d.LastRow2D);
  ColumnsBox->setVisible(d.Boxes2DVisible);
  RowsBox2D->setVisible(d.Boxes2DVisible);
  for (QWidget* w : {static_cast<QWidget*>(XStylebox), static_cast<QWidget*>(XDigitBox),
                     static_cast<QWidget*>(YStyleBox), static_cast<QWidget*>(YDigitBox),
                     static_cast<QWidget*>(FormatXLabel), static_cast<QWidget*>(FormatYLabel)})
    w->setVisible(d.FormatVisible);
  XStylebox->setText(QString(QChar(d.XStyle)));
  YStyleBox->setText(QString(QChar(d.YStyle)));
  XDigitBox->setText(Q(d.XDigit));
  YDigitBox->setText(Q(d.YDigit));
  XDigitBox->setEnabled(d.XDigitEnabled);
  YDigitBox->setEnabled(d.YDigitEnabled);
  // Qt does not let the checked button of an exclusive pair be unchecked directly; checking its
  // partner does that. With LogX true the first call leaves LinearX marked and the second moves
  // the mark, so both calls are needed to cover either direction.
  LinearX->setChecked(!d.LogX), LogX->setChecked(d.LogX);
  LinearY->setChecked(!d.LogY), LogY->setChecked(d.LogY);
  LinearX->setEnabled(d.LogXEnabled), LogX->setEnabled(d.LogXEnabled);
  LinearY->setEnabled(d.LogYEnabled), LogY->setEnabled(d.LogYEnabled);
  GridX->setChecked(d.GridX), GridY->setChecked(d.GridY);
  GridX->setVisible(d.GridXVisible), GridY->setVisible(d.GridYVisible);
  GroupBox3->setTitle(Q(d.GroupCaption));
  LegendBox->setText(Q(d.LegendCaption));
  LegendBox->setChecked(d.LegendBox);
  LegendBox->setVisible(d.LegendVisible);
  LinesB->setChecked(d.Presentation == TContourSetup::prLines);
  BandsB->setChecked(d.Presentation == TContourSetup::prBands);
  Plot3DRB->setChecked(d.Presentation == TContourSetup::pr3D);
  Plot3DRB->setEnabled(d.Plot3DEnabled);
  ColumnsRB->setChecked(!d.TableRB), TableRB->setChecked(d.TableRB);
  // atoi gives 0 for text that is no number, and the spin box raises that to its minimum, so "abc"
  // shows as 1 and the next Store writes "1" back.
  SpinFirst->setValue(std::atoi(d.SpinFirst.Value.c_str()));
  SpinLast->setValue(std::atoi(d.SpinLast.Value.c_str()));
  // Two separate engine flags must both be set for the row group to show.
  RowGroup->setVisible(d.RowGroupVisible && d.SpinGroupVisible);
  TypeGroup->setVisible(d.TypeGroupVisible);
  // The range goes first because setValue clamps to the range in force: with limits of 0 to 99
  // still set, a value of 120 would end as 99.
  ResolutionInd->setRange(d.ResolutionMin, d.ResolutionMax);
  ResolutionInd->setValue(d.ResolutionInd);
  SmoothIndic->setValue(d.SmoothIndic);
  SmoothIndic->setVisible(d.SmoothingVisible);
  SmoothingLabel->setVisible(d.SmoothingVisible);
  ProgressPanel->setVisible(d.ProgressPanelVisible);
  ProgressBar1->setValue(d.ProgressBar1);
  OKBtn->setEnabled(d.OKEnabled);
  loading_ = false;
}

// A window can be shown more than once, for instance after being hidden, and a second activation
// would run FormActivate on a dialog already in use. The engine is activated before Load, which
// copies what it has prepared.
void TContourSetupDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  if (activated_) return;
  activated_ = true;
  Dlg.FormActivate();
  Load();
  TitleEdit->setFocus();
}

// Has no Load or Store: the edits take the engine's texts here, once, so these must be set before
// the form is made, and only OK writes them back.
TScaleMinMaxForm::TScaleMinMaxForm(TScaleMinMax& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(Dlg.Caption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* g = new QGridLayout(this);
  MinEdit = new QLineEdit(Q(Dlg.MinEdit.Value), this);
  MaxEdit = new QLineEdit(Q(Dlg.MaxEdit.Value), this);
  g->addWidget(new QLabel(QStringLiteral("Minimum Value"), this), 0, 0);
  g->addWidget(MinEdit, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Maximum Value"), this), 1, 0);
  g->addWidget(MaxEdit, 1, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* row = new QHBoxLayout;
  row->addWidget(ok);
  row->addWidget(cancel);
  g->addLayout(row, 2, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, [this] {
    Dlg.MinEdit.Value = W(MinEdit->text());
    Dlg.MaxEdit.Value = W(MaxEdit->text());
    Dlg.OKBtnClick();
    if (Dlg.ModalResult == mrOK) return accept();
    // Any Focus other than MaxEdit leads to the minimum field, so a refusal always selects one of
    // the two.
    QLineEdit* refused = Dlg.Focus == "MaxEdit" ? MaxEdit : MinEdit;
    refused->setFocus();
    refused->selectAll();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    Dlg.ModalResult = mrCancel;
    reject();
  });
}

// Installs the functions through which the engine opens these dialogs. Each form lives on the
// stack for the length of one exec, while the engine object belongs to the caller and keeps the
// result. Calling this again replaces the parent for later dialogs.
void LinkContourSetupDialogs(QWidget* parent) {
  owner() = parent;
  ShowContourSetup = [](TContourSetup& dialog) {
    TContourSetupDlg form(dialog, owner());
    form.exec();
    // Escape and the window's close box end the form without the Cancel handler, so ModalResult
    // may hold something else; whatever is not mrOK is reported as mrCancel.
    return dialog.ModalResult == mrOK ? mrOK : mrCancel;
  };
  ShowScaleMinMax = [](TScaleMinMax& dialog) {
    TScaleMinMaxForm form(dialog, owner());
    form.exec();
    return dialog.ModalResult;
  };
}

}  // namespace ombrel
