/*
 * Shows a TPreferencesDlg as a window of ten tabbed pages and carries values between its records
 * and the Qt widgets. The page builders make the widgets and leave a push (record to widget) and,
 * for what the user can change, a pull (widget to record) in two shared lists. A user action with
 * a handler goes through Handle, which pulls, runs the handler on the records and pushes the
 * result back. Widgets without a handler are read at the next pull, at the latest on OK or Store.
 * Three plot fields are also checked when the focus leaves them, and a refusal there holds back
 * OK.
 */
#include "shell/forms/PreferencesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ColorTable.h"
#include "platform/qt/QtText.h"
#include "shell/MainWindow.h"

namespace ombrel {

namespace {

using TButtonRec = TPreferencesDlg::TButtonRec;

QColor PlotQColor(int32_t number) {
  const TRGBColor c = PlotColorRGB(number);
  return QColor(c.Red, c.Green, c.Blue);
}

// The colour-number items: each a rectangle of its colour framed in white.
class TColorDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The row number is the colour number, so the item's text plays no part in painting. A selected
  // item keeps its highlight visible around the box.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (option.state & QStyle::State_Selected) p->fillRect(option.rect, option.palette.highlight());
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the 3
    // against the 2. In an item 48 wide the box is 43, its outline 44, and 2 pixels stay free on
    // each side.
    const QRect box = option.rect.adjusted(2, 2, -3, -3);
    p->fillRect(box, PlotQColor(index.row()));
    p->setPen(Qt::white);
    p->drawRect(box);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {48, 18}; }
};

// A combo of the 16 colour numbers 0 to 15 whose closed field shows the chosen colour as well. The
// index doubles as the colour number, so the items must stay in numeric order from 0.
class TColorCombo : public QComboBox {
 public:
  explicit TColorCombo(QWidget* parent) : QComboBox(parent) {
    for (int i = 0; i < 16; ++i) addItem(QString::number(i));
    setItemDelegate(new TColorDelegate(this));
    setMinimumWidth(64);
  }

 protected:
  // Paints in two steps: the style draws the frame and arrow with the text emptied, then the
  // colour box goes over the edit field. With no current item it stops after the frame, as there
  // is no colour to look up.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect box = field.adjusted(2, 3, -3, -4);
    painter.fillRect(box, PlotQColor(currentIndex()));
    painter.setPen(Qt::white);
    painter.drawRect(box);
  }
};

// A value painted in a white box with a black frame, its text at (2, 2).
class TPaintBox : public QWidget {
 public:
  // The text is fetched through the function at each paint and not kept, so whoever changes the
  // value behind it has to call update(). The minimum size holds the sample "1200 dpi" with a
  // small margin.
  TPaintBox(QWidget* parent, std::function<QString()> text) : QWidget(parent), text_(std::move(text)) {
    setMinimumSize(fontMetrics().horizontalAdvance("1200 dpi") + 8, fontMetrics().height() + 6);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // drawText at a point takes the baseline, so the font's ascent is added to bring the top of
    // the text to 2.
    p.drawText(QPoint(2, 2 + fontMetrics().ascent()), text_());
  }

 private:
  std::function<QString()> text_;
};

// Two arrow buttons stacked, as a spin button without its own value.
QWidget* SpinButtons(QWidget* parent, const char* name, std::function<void()> up, std::function<void()> down) {
  auto* box = new QWidget(parent);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (auto [arrow, action] : {std::pair{Qt::UpArrow, up}, std::pair{Qt::DownArrow, down}}) {
    auto* b = new QToolButton(box);
    b->setArrowType(arrow);
    b->setFixedSize(16, 11);
    // The two buttons get the given name with Up or Down added: "SpinSize" gives "SpinSizeUp" and
    // "SpinSizeDown".
    b->setObjectName(QString(name) + (arrow == Qt::UpArrow ? "Up" : "Down"));
    // Without focus of their own, the arrows leave it in the edit field beside them. A click on an
    // arrow therefore doesn't count as leaving the width, height or font size field, and no exit
    // check runs.
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, box, action);
    layout->addWidget(b);
  }
  return box;
}

// Makes and fills the box but ties it to no record; TBinder::Bind does that. The order of the
// items matters, because the records hold the index and not the text.
QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (const char* item : items) c->addItem(item);
  return c;
}

// The screen and printer lists order their styles differently: index 1 is italic here but bold in
// kPrintStyles. An index from one kind of box can't be used for the other, and reordering a list
// changes the meaning of the stored numbers.
const std::initializer_list<const char*> kDisplayStyles = {"plain", "italic", "bold"};
const std::initializer_list<const char*> kPrintStyles = {"plain", "bold", "italic"};
const std::initializer_list<const char*> kCases = {"as typed", "in lower case", "in upper case"};
const std::initializer_list<const char*> kPrinterFaces = {
    "Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century Schoolbook", "Bookman Old Style",
    "MS Sans Serif"};

}  // namespace

// Builds all widgets and connections but leaves them without the records' values; the first
// showEvent pushes those. The pushes and pulls hold references into the dialog's records, so the
// dialog has to outlive this form.
TPreferencesDlgForm::TPreferencesDlgForm(TPreferencesDlg& dialog, QWidget* parent)
    : TDlgForm(parent), Dialog(dialog) {
  setObjectName("PreferencesDlg");
  setWindowTitle(QtFromWin1252(Dialog.Caption));
  HelpContext = PreferencesPageHelpContext(Dialog.TabIndex);

  TabSet = new QTabBar(this);
  TabSet->setObjectName("TabSet");
  TabSet->setExpanding(false);
  TabSet->setUsesScrollButtons(false);
  for (const char* name : kPreferencesPageNames) TabSet->addTab(name);
  Notebook = new QStackedWidget(this);
  Notebook->setObjectName("Notebook");
  // The pages are built and added in the order of this list, and that position is what
  // Dialog.PageIndex selects. Moving a builder call here without changing the page numbers would
  // show the wrong page.
  for (QWidget* page : {BuildUnitSystemPage(), BuildStopCritPage(), BuildIntegrationPage(), BuildOptionsPage(),
                        BuildGeneralPage(), BuildEquationsPage(), BuildPrinterPage(), BuildPlotsPage(),
                        BuildComplexPage(), BuildDirectoriesPage()}) {
    Notebook->addWidget(page);
  }
  // Connected after the tabs were added, because adding the first tab already changes the current
  // index. The page to show is read from PageIndex after TabSetClick has run, not taken from the
  // tab index. Nothing is pulled here: the widgets of the page being left keep their contents
  // until the next pull.
  connect(TabSet, &QTabBar::currentChanged, this, [this](int index) {
    if (pushing_) return;
    Dialog.TabIndex = index;
    Dialog.TabSetClick();
    Notebook->setCurrentIndex(Dialog.PageIndex);
    HelpContext = PreferencesPageHelpContext(index);
  });

  // The panel at the right.
  auto* panel = new QVBoxLayout;
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  // As the default button, OK also answers the Enter key, which leaves the focus in the field
  // being edited. OKClick allows for that.
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  auto* store = new QPushButton("Store", this);
  store->setObjectName("Store");
  auto* load = new QPushButton("Load", this);
  load->setObjectName("LoadButton");
  load->setToolTip("Read Input File");
  QFont bold = load->font();
  bold.setBold(true);
  load->setFont(bold);
  auto* help = new QPushButton("Help", this);
  help->setObjectName("HelpBtn");
  for (QPushButton* b : {OKBtn, CancelBtn, store, load, help}) panel->addWidget(b);
  panel->addStretch();
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(store, &QPushButton::clicked, this, [this] { StoreClick(); });
  // Runs through Handle, so the records hold what is on screen before loading, and whatever the
  // handler changes in them shows up on all pages at once.
  connect(load, &QPushButton::clicked, this, [this] { Handle([this] { Dialog.LoadButtonClick(); }); });
  connect(help, &QPushButton::clicked, this, [this] {
    if (MainWindow) MainWindow->ShowHelp(HelpContext);
  });
  // These two buttons have no pull: their enabled state goes one way, from record to button, on
  // each push.
  pushes_.push_back([this, store, load] {
    store->setEnabled(Dialog.Store.Enabled);
    load->setEnabled(Dialog.LoadButton.Enabled);
  });

  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  left->addWidget(TabSet);
  left->addWidget(Notebook);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(panel);
  // The focus starts on OK and not in an edit field.
  OKBtn->setFocus();
  // The application's signal reports the old and the new focus widget together, which the exit
  // handlers need, as they are told where the focus goes. It fires for the whole application, so
  // FocusChanged has to sort out the changes that matter.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

// Destroying the child widgets can still move the focus, and that happens in the base destructors,
// when this class's members are already gone. Cutting the link first keeps FocusChanged from
// running on them.
TPreferencesDlgForm::~TPreferencesDlgForm() { disconnect(qApp, nullptr, this, nullptr); }

// ---- bindings

namespace {

// Makes widgets on one page and registers their pushes and pulls with the form. The binder itself
// is a local of the page builder: the lambdas copy the widget pointer and the handler, and refer
// to the records, so nothing points back to the binder once the builder returns. Placing the
// widget in a layout is left to the caller.
struct TBinder {
  QWidget* page;
  std::vector<std::function<void()>>* push;
  std::vector<std::function<void()>>* pull;
  std::function<void(std::function<void()>)> handle;

  // Makes a check box or radio button bound to its record. The record's caption wins over the one
  // given here; when it is empty, the button keeps the text it has. Checked travels both ways,
  // while enabled, visible and caption go from record to button alone.
  template <class B>
  B* Button(const char* name, TButtonRec& rec, const char* caption, std::function<void()> click = {}) {
    auto* b = new B(caption, page);
    b->setObjectName(name);
    if (!rec.Caption.empty()) b->setText(QtFromWin1252(rec.Caption));
    // Qt's own exclusion would uncheck sibling buttons behind the records' back, and would refuse
    // to uncheck the last checked one during a push. With it off, a click toggles just the button
    // clicked; the others follow when Push shows what the handler left in the records.
    if constexpr (std::is_same_v<B, QRadioButton>) b->setAutoExclusive(false);
    push->push_back([b, &rec] {
      QSignalBlocker block(b);
      b->setChecked(rec.Checked);
      b->setEnabled(rec.Enabled);
      b->setVisible(rec.Visible);
      if (!rec.Caption.empty()) b->setText(QtFromWin1252(rec.Caption));
    });
    pull->push_back([b, &rec] { rec.Checked = b->isChecked(); });
    // The clicked signal comes from the user and not from setChecked, so pushing a state doesn't
    // start the handler. A button without a click function is simply read at the next pull.
    if (click) QObject::connect(b, &QAbstractButton::clicked, page, [h = handle, click] { h(click); });
    return b;
  }
  QLineEdit* Edit(const char* name, TPreferencesDlg::TEditRec& rec) {
    auto* e = new QLineEdit(page);
    e->setObjectName(name);
    push->push_back([e, &rec] {
      QSignalBlocker block(e);
      const QString text = QtFromWin1252(rec.Text);
      // setText moves the cursor to the end and drops the undo history, so equal text is left
      // alone. Otherwise a field whose handler runs at each key, such as the tab stops, would
      // throw the cursor to the end while the user types in the middle.
      if (e->text() != text) e->setText(text);
      e->setEnabled(rec.Enabled);
    });
    pull->push_back([e, &rec] { rec.Text = Win1252FromQt(e->text()); });
    return e;
  }
  QSpinBox* SpinEdit(const char* name, TPreferencesDlg::TSpinEditRec& rec) {
    auto* s = new QSpinBox(page);
    s->setObjectName(name);
    push->push_back([s, &rec] {
      QSignalBlocker block(s);
      // The range has to come before the value, which QSpinBox cuts to the range in force. A new
      // box spans 0 to 99, so a value of 500 set first would become 99 and stay so after the range
      // was widened.
      s->setRange(rec.MinValue, rec.MaxValue);
      s->setValue(rec.Value);
      s->setEnabled(rec.Enabled);
    });
    pull->push_back([s, &rec] {
      // Turns text still being typed into a value first, so the record gets what is on screen even
      // if the user hasn't left the field.
      s->interpretText();
      rec.SetValue(s->value());
    });
    return s;
  }
  // Ties an existing combo to an index field. An index outside the list leaves the box with no
  // selection, which the next pull reads as -1.
  QComboBox* Bind(QComboBox* c, int32_t& item, std::function<void()> change = {}) {
    push->push_back([c, &item] {
      // currentIndexChanged fires for changes made by code too, so without the block each push
      // would start the change handler.
      QSignalBlocker block(c);
      c->setCurrentIndex(item);
    });
    pull->push_back([c, &item] { item = c->currentIndex(); });
    if (change) QObject::connect(c, &QComboBox::currentIndexChanged, page, [h = handle, change] { h(change); });
    return c;
  }
  QComboBox* ColorCombo(const char* name, int32_t& item, std::function<void()> change = {}) {
    auto* c = new TColorCombo(page);
    c->setObjectName(name);
    return Bind(c, item, std::move(change));
  }
  QLabel* Label(const char* name, std::string& text) {
    auto* l = new QLabel(page);
    l->setObjectName(name);
    // Text set from the record alone; a label has no pull.
    push->push_back([l, &text] { l->setText(QtFromWin1252(text)); });
    return l;
  }
};

// Radio buttons that only exclude each other.
void Exclusive(TBinder& b, std::vector<std::pair<QRadioButton*, TButtonRec*>> group) {
  // Gives each button a click handler that sets its own record and clears the others in the group.
  // Example: thin is checked and the user clicks thick. The pull reads both as checked, the
  // handler leaves thick alone true, and the push unchecks thin. Clicking thick again toggles it
  // off, and the handler sets it back to true.
  for (auto& [button, rec] : group) {
    QObject::connect(button, &QAbstractButton::clicked, b.page, [h = b.handle, group, rec = rec] {
      h([group, rec] {
        for (auto& [other, r] : group) r->Checked = r == rec;
      });
    });
  }
}

QGroupBox* Group(QWidget* parent, const char* title, QLayout* layout) {
  auto* g = new QGroupBox(title, parent);
  // Setting the layout makes the group box the parent of the widgets in it, although they were
  // created on the page. Lookups by object name still find them, since findChild searches all
  // levels.
  g->setLayout(layout);
  return g;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  // The stretch at the end keeps the widgets together at the left; without it they share the full
  // width of the row.
  if (stretch) row->addStretch();
  return row;
}

}  // namespace

// Declares the local binder b for a page, wired to the form's two lists and to Handle. It uses
// this and private members, so it works just inside the form's own methods.
#define PREFS_BINDER(page) TBinder b{page, &pushes_, &pulls_, [this](std::function<void()> h) { Handle(h); }}

// Six boxes of unit choices. Every button here has a click handler in the dialog, so a choice
// reaches the records at once, and anything it changes elsewhere, such as captions or visible
// buttons, appears with the push that follows.
QWidget* TPreferencesDlgForm::BuildUnitSystemPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  auto pair = [&](const char* title, QWidget* a, QWidget* c) {
    auto* l = new QVBoxLayout;
    l->addWidget(a);
    l->addWidget(c);
    l->addStretch();
    return Group(page, title, l);
  };
  auto* system = pair("Unit System", b.Button<QRadioButton>("SIbutton", d.SIbutton, "SI", [&d] { d.SIbuttonClick(); }),
                      b.Button<QRadioButton>("EngButton", d.EngButton, "English", [&d] { d.EngButtonClick(); }));
  auto* temperature =
      pair("Temperature Units", b.Button<QRadioButton>("CFbutton", d.CFbutton, "Celsius", [&d] { d.CFbuttonClick(); }),
           b.Button<QRadioButton>("KRbutton", d.KRbutton, "Kelvin", [&d] { d.KRbuttonClick(); }));
  auto* energy = pair("Energy Units", b.Button<QRadioButton>("JouleButton", d.JouleButton, "J", [&d] { d.JouleButtonClick(); }),
                      b.Button<QRadioButton>("kJButton", d.kJButton, "kJ", [&d] { d.kJButtonClick(); }));
  energy->setObjectName("EnergyBox");
  // The box as a whole can be hidden by the dialog, apart from the visible flags of the two
  // buttons in it.
  pushes_.push_back([energy, &d] { energy->setVisible(d.EnergyBoxVisible); });
  auto* trig = pair("Trig Functions", b.Button<QRadioButton>("DegButton", d.DegButton, "Degrees", [&d] { d.DegButtonClick(); }),
                    b.Button<QRadioButton>("Radiansbutton", d.Radiansbutton, "Radians", [&d] { d.RadiansbuttonClick(); }));
  auto* basis = pair("Specific Properties",
                     b.Button<QRadioButton>("MassButton", d.MassButton, "Mass basis", [&d] { d.MassButtonClick(); }),
                     b.Button<QRadioButton>("MolarButton", d.MolarButton, "Molar basis", [&d] { d.MolarButtonClick(); }));

  // The pressure buttons stand where the layout of the unit system puts them.
  pressurePanel_ = new QWidget(page);
  std::vector<std::pair<QRadioButton*, TButtonRec*>> pressure;
  {
    // A second binder, because these buttons belong to the panel, where they are placed by hand,
    // and not to the page. It shares the lists and the handler of the first.
    TBinder pb{pressurePanel_, &pushes_, &pulls_, b.handle};
    pressure = {{pb.Button<QRadioButton>("kPbutton", d.kPbutton, "kPa", [&d] { d.kPbuttonClick(); }), &d.kPbutton},
                {pb.Button<QRadioButton>("baratmbutton", d.baratmbutton, "bar", [&d] { d.baratmbuttonClick(); }),
                 &d.baratmbutton},
                {pb.Button<QRadioButton>("PaButton", d.PaButton, "Pa", [&d] { d.PaButtonClick(); }), &d.PaButton},
                {pb.Button<QRadioButton>("MPaButton", d.MPaButton, "MPa", [&d] { d.MPaButtonClick(); }), &d.MPaButton}};
  }
  QWidget* panel = pressurePanel_;
  // Pushes run in the order they were added, so this one comes after the buttons' own and measures
  // them with the caption and visibility just set.
  pushes_.push_back([panel, pressure, &d] {
    // Rows 18 pixels apart at 96 per inch; a taller button takes its own height.
    const int row = pressure[0].first->sizeHint().height();
    // Widens the row distance when the style's buttons are taller than 18 scaled pixels. At 96 per
    // inch a 27-pixel button gives 1.5, so a button with Top 34 lands at (34 - 16) * 1.5 = 27,
    // just below the first. Buttons of 18 or less give 1 and keep their distance.
    const double stretch = std::max(1.0, row / (18.0 * d.PixelsPerInch / 96.0));
    const int firstTop = static_cast<int>(16 * d.PixelsPerInch / 96.0);
    int width = 0, height = 0;
    for (auto& [button, rec] : pressure) {
      button->adjustSize();
      const int top = static_cast<int>((rec->Top - firstTop) * stretch);
      button->move(rec->Left, top);
      // Hidden buttons are still moved but don't count towards the size, so the panel shrinks to
      // the ones in use.
      if (rec->Visible) {
        width = std::max(width, rec->Left + button->width());
        height = std::max(height, top + button->height());
      }
    }
    // The panel has no layout of its own, so its minimum size is what tells the layout around it
    // how much room the buttons need.
    panel->setMinimumSize(width + 4, height + 2);
  });
  auto* pressureLayout = new QVBoxLayout;
  pressureLayout->addWidget(pressurePanel_);
  pressureLayout->addStretch();
  auto* pressureBox = Group(page, "Pressure Units", pressureLayout);

  auto* grid = new QGridLayout(page);
  grid->addWidget(system, 0, 0);
  grid->addWidget(temperature, 0, 1);
  grid->addWidget(energy, 1, 0);
  grid->addWidget(trig, 1, 1);
  grid->addWidget(pressureBox, 2, 0);
  grid->addWidget(basis, 2, 1);
  grid->setRowStretch(3, 1);
  return page;
}

// Four limits kept as text. No handler watches them, so what is typed here reaches the records
// with the next pull and is not checked on this page.
QWidget* TPreferencesDlgForm::BuildStopCritPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  auto* form = new QGridLayout;
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"No. of Iterations > ", b.Edit("Iters", d.Iters)},
      {"Relative Residuals < ", b.Edit("RelResid", d.RelResid)},
      {"Change in Variables < ", b.Edit("ChgVars", d.ChgVars)},
      {"Elapsed Time (sec) > ", b.Edit("Elapsed", d.Elapsed)},
  };
  int r = 0;
  for (auto [label, edit] : rows) {
    form->addWidget(new QLabel(label, page), r, 0);
    // Wide enough for a number in the longest form expected, plus the field's frame.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("0.0000E-0000") + 12);
    form->addWidget(edit, r++, 1);
  }
  form->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Group(page, "Stop Criteria Parameters", form));
  layout->addStretch();
  return page;
}

// The two radio buttons run their dialog handlers on a click; the step counts and error limits are
// just read at the next pull.
QWidget* TPreferencesDlgForm::BuildIntegrationPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  auto* fixedRB = b.Button<QRadioButton>("FixedRB", d.FixedRB, "Use fixed step size with", [&d] { d.FixedRBClick(); });
  auto* variableRB =
      b.Button<QRadioButton>("VariableRB", d.VariableRB, "Vary step at intervals of ", [&d] { d.VariableRBClick(); });
  auto* fixedEdit = b.SpinEdit("FixedEdit", d.FixedEdit);
  auto* intervalEdit = b.SpinEdit("IntervalEdit", d.IntervalEdit);
  auto* variable = new QGridLayout;
  const std::pair<const char*, QWidget*> rows[] = {
      {"Minimum number of steps", b.SpinEdit("MinEdit", d.MinEdit)},
      {"Maximum number of steps", b.SpinEdit("MaxEdit", d.MaxEdit)},
      {"Reduce step if rel. error >", b.Edit("HalveEdit", d.HalveEdit)},
      {"Increase step if rel. error <", b.Edit("DoubleEdit", d.DoubleEdit)},
  };
  int r = 0;
  for (auto [label, edit] : rows) {
    variable->addWidget(new QLabel(label, page), r, 0);
    variable->addWidget(edit, r++, 1);
  }
  variable->setColumnStretch(2, 1);
  auto* variableBox = new QGroupBox(page);
  variableBox->setObjectName("VariableInfoGB");
  variableBox->setLayout(variable);
  // The step limits show or hide as one box. A click on either radio button ends in a push, so a
  // change of this flag by its handler is seen at once.
  pushes_.push_back([variableBox, &d] { variableBox->setVisible(d.VariableInfoGBVisible); });
  auto* layout = new QVBoxLayout;
  layout->addLayout(Row({fixedRB, fixedEdit, new QLabel("steps", page)}));
  layout->addLayout(Row({variableRB, intervalEdit, new QLabel("steps", page)}));
  layout->addWidget(variableBox);
  layout->addWidget(b.Button<QCheckBox>("UseRichardsonCB", d.UseRichardsonCB, "Use Richardson Extrapolation"));
  layout->addStretch();
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "Automatic Step Size Selection Parameters", layout));
  return page;
}

// Apart from the autosave interval, these are plain check boxes without handlers: a tick has no
// effect outside its record until the dialog is stored or accepted.
QWidget* TPreferencesDlgForm::BuildOptionsPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  auto* layout = new QVBoxLayout;
  layout->addWidget(b.Button<QCheckBox>("AllowEqualB", d.AllowEqualB, "Allow = in function/procedure equations"));
  layout->addWidget(b.Button<QCheckBox>("HideSolutionB", d.HideSolutionB, "Hide Solution window after change"));
  layout->addWidget(b.Button<QCheckBox>("TableSumRowB", d.TableSumRowB, "Include a Sum row in the Parametric table"));
  layout->addWidget(
      b.Button<QCheckBox>("UseArrayWindowB", d.UseArrayWindowB, "Place array variables in the Arrays Window"));
  layout->addWidget(b.Button<QCheckBox>("WarningsB", d.WarningsB, "Display warning messages"));
  layout->addWidget(
      b.Button<QCheckBox>("FileListBox", d.FileListBox, "Maintain list of most recent files in File menu"));
  layout->addWidget(b.Button<QCheckBox>("SpeedbarCB", d.SpeedbarCB, "Display menu speedbar"));
  auto* minutes = b.SpinEdit("MinuteEd", d.MinuteEd);
  // editingFinished comes on Enter or when the field loses the focus, so the handler sees a
  // finished number and not each digit on the way to it.
  connect(minutes, &QSpinBox::editingFinished, this, [this] { Handle([this] { Dialog.MinuteEdExit(); }); });
  layout->addLayout(Row({b.Button<QCheckBox>("AutosaveCB", d.AutosaveCB, "Autosave every"), minutes,
                         new QLabel("minutes", page)}));
  layout->addWidget(b.Button<QCheckBox>("ResUnitsCB", d.ResUnitsCB, "Check Units automatically"));
  layout->addWidget(b.Button<QCheckBox>("ConvergenceCB", d.ConvergenceCB, "Use enhanced convergence techniques"));
  layout->addStretch();
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "Options", layout));
  return page;
}

QWidget* TPreferencesDlgForm::BuildGeneralPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  // Font and size share one handler. The colour and style boxes below pass none, so a change there
  // waits for the next pull.
  auto change = [&d] { d.SFontBoxChange(); };
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Font", page), 0, 0);
  grid->addWidget(b.Bind(Combo(page, "SFontBox", {"MS Sans Serif", "Arial", "Times New Roman", "Courier New",
                                                    "MS LineDraw", "Century SchoolBk", "Bookman Old Style", "System"}),
                         d.SFontBox, change),
                  0, 1, 1, 2);
  grid->addWidget(new QLabel("Size", page), 1, 0);
  grid->addWidget(b.Bind(Combo(page, "SizeSBox", {"Default", "8", "10", "12", "14", "18", "24"}), d.SizeSBox, change),
                  1, 1);
  grid->addWidget(b.Button<QCheckBox>("subscriptsB", d.subscriptsB, "Display subscripts and Greek symbols"), 2, 0, 1, 3);
  const std::tuple<const char*, const char*, int32_t*, const char*, int32_t*> rows[] = {
      {"Calculated table values", "CalculatedTableColorBox", &d.CalculatedTableColorBox, "CalculatedTableStyleBox",
       &d.CalculatedTableStyleBox},
      {"Entered table values", "EnteredTableColorBox", &d.EnteredTableColorBox, "EnteredTableStyleBox",
       &d.EnteredTableStyleBox},
      {"Key variable comments", "KeyVarColorBox", &d.KeyVarColorBox, "KeyVarStyleBox", &d.KeyVarStyleBox},
  };
  // The table follows the three rows 0 to 2 above. The counter goes up with the last widget of
  // each line, so it ends at 6, the empty row that takes the spare height.
  int r = 3;
  for (auto [label, colorName, color, styleName, style] : rows) {
    grid->addWidget(new QLabel(label, page), r, 0);
    grid->addWidget(b.ColorCombo(colorName, *color), r, 1);
    grid->addWidget(b.Bind(Combo(page, styleName, kDisplayStyles), *style), r++, 2);
  }
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(r, 1);
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "General Display", grid));
  return page;
}

QWidget* TPreferencesDlgForm::BuildEquationsPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  // The same handler as for the font on the general page; here it also serves the name, comment
  // and tab stop settings.
  auto change = [&d] { d.SFontBoxChange(); };
  auto* grid = new QGridLayout;
  grid->addWidget(b.Button<QCheckBox>("WordwrapB", d.WordwrapB, "Wrap long lines in the Equations window",
                                      [&d] { d.WordwrapBClick(); }),
                  0, 0, 1, 3);
  grid->addWidget(b.Button<QCheckBox>("ShowLineBreakB", d.ShowLineBreakB, "Display line-break indicator",
                                      [&d] { d.ShowLineBreakBClick(); }),
                  1, 0, 1, 3);
  grid->addWidget(new QLabel("Display function names ", page), 2, 0);
  grid->addWidget(b.Bind(Combo(page, "FuncNamesBox", kCases), d.FuncNamesBox, change), 2, 1, 1, 2);
  grid->addWidget(new QLabel("Display keyword names ", page), 3, 0);
  grid->addWidget(b.Bind(Combo(page, "KeywordBox", kCases), d.KeywordBox, change), 3, 1, 1, 2);
  // This page offers a fourth style, underline, which kDisplayStyles lacks; its first three have
  // the same order.
  const std::initializer_list<const char*> styles = {"plain", "italic", "bold", "underline"};
  grid->addWidget(new QLabel("Comment type 1", page), 4, 0);
  grid->addWidget(b.ColorCombo("CommentColorBox1", d.CommentColorBox1, change), 4, 1);
  grid->addWidget(b.Bind(Combo(page, "CommentStyleBox1", styles), d.CommentStyleBox1, change), 4, 2);
  grid->addWidget(new QLabel("Comment type 2", page), 5, 0);
  grid->addWidget(b.ColorCombo("CommentColorBox2", d.CommentColorBox2, change), 5, 1);
  grid->addWidget(b.Bind(Combo(page, "CommentStyleBox2", styles), d.CommentStyleBox2, change), 5, 2);
  grid->addWidget(b.Button<QCheckBox>("UniformcaseB", d.UniformcaseB, "Display uniform case for variable names",
                                      [&d] { d.UniformcaseBClick(); }),
                  6, 0, 1, 3);
  auto* tabs = b.Edit("TabStopsEdit", d.TabStopsEdit);
  // textEdited reports the user's typing but not setText, so a push can't set it off. Each key
  // pulls, runs the handler and pushes again.
  connect(tabs, &QLineEdit::textEdited, this, [this] { Handle([this] { Dialog.SFontBoxChange(); }); });
  // No stretch here, so the edit field can take the width that the units label leaves.
  auto* tabBox = Group(page, "Tab Stops", Row({tabs, b.Label("TabWidthUnits", d.TabWidthUnits)}, false));
  grid->addWidget(tabBox, 7, 0, 1, 3);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(8, 1);
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "Equations", grid));
  return page;
}

// None of these boxes has a handler; their indexes are read at the next pull. Each list's order is
// therefore part of what its record means.
QWidget* TPreferencesDlgForm::BuildPrinterPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  auto* grid = new QGridLayout;
  const std::tuple<const char*, QComboBox*, int32_t*> rows[] = {
      {"Font", Combo(page, "PFontBox", kPrinterFaces), &d.PFontBox},
      {"Size", Combo(page, "SizePBox", {"Default", "9", "10", "11", "12", "14", "16"}), &d.SizePBox},
      {"Printed output line spacing", Combo(page, "PSpacingBox", {"Single", "1.5", "Double"}), &d.PSpacingBox},
      {"Printed comment style 1", Combo(page, "PCommentsBox1", {"plain", "bold", "italic", "underline"}),
       &d.PCommentsBox1},
      {"Printed comment style 2", Combo(page, "PCommentsBox2", {"plain", "bold", "italic", "underline"}),
       &d.PCommentsBox2},
      {"Printed calculated table values", Combo(page, "PCalcHiliteTableBox", kPrintStyles), &d.PCalcHiliteTableBox},
      {"Printed entered table values", Combo(page, "PEnteredHiliteTableBox", kPrintStyles),
       &d.PEnteredHiliteTableBox},
  };
  int r = 0;
  for (auto [label, combo, item] : rows) {
    grid->addWidget(new QLabel(label, page), r, 0);
    grid->addWidget(b.Bind(combo, *item), r++, 1);
  }
  // The loop over seven rows leaves the counter at 7: the check box goes there and the spare
  // height to row 8.
  grid->addWidget(b.Button<QCheckBox>("PrintIndentEqnsCB", d.PrintIndentEqnsCB, "Indent long lines in Equations window"),
                  r++, 0, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(r, 1);
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "Printer Display", grid));
  return page;
}

QWidget* TPreferencesDlgForm::BuildPlotsPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  // Turns a handler of the dialog into a function that runs it through Handle. The arrows thereby
  // work from what was just typed in the field beside them, because the pull comes before the
  // handler.
  auto handled = [this](void (TPreferencesDlg::*handler)()) {
    return [this, handler] { Handle([this, handler] { (Dialog.*handler)(); }); };
  };

  auto* axes = new QGridLayout;
  axes->addWidget(new QLabel("Font", page), 0, 0);
  axes->addWidget(b.Bind(Combo(page, "PlotFontBox", {"Default", "Arial", "Times New Roman", "Courier New", "Symbol",
                                                       "Century SchoolBk", "Bookman Old Style", "MS Sans Serif"}),
                         d.PlotFontBox),
                  0, 1, 1, 3);
  // This field and the width and height below are kept as members because their contents are
  // checked on leaving; FocusChanged, ExitCheck and OKClick recognise them by these pointers.
  plotFontSize_ = b.Edit("PlotFontSize", d.PlotFontSize);
  plotFontSize_->setMaximumWidth(plotFontSize_->fontMetrics().horizontalAdvance("0000") + 16);
  axes->addWidget(new QLabel("Size", page), 1, 0);
  axes->addLayout(Row({plotFontSize_, SpinButtons(page, "SpinSize", handled(&TPreferencesDlg::SpinSizeUpClick),
                                                   handled(&TPreferencesDlg::SpinSizeDownClick))}),
                  1, 1, 1, 3);
  axes->addWidget(new QLabel("Style", page), 2, 0);
  axes->addLayout(Row({b.Button<QCheckBox>("BoldBox", d.BoldBox, "Bold"),
                       b.Button<QCheckBox>("ItalicBox", d.ItalicBox, "Italic")}),
                  2, 1, 1, 3);
  pWidth_ = b.Edit("PWidth", d.PWidth);
  pHeight_ = b.Edit("PHeight", d.PHeight);
  for (QLineEdit* e : {pWidth_, pHeight_}) e->setMaximumWidth(e->fontMetrics().horizontalAdvance("000.00") + 16);
  axes->addWidget(new QLabel("Width", page), 3, 0);
  axes->addLayout(Row({pWidth_,
                       SpinButtons(page, "SpinWidth", handled(&TPreferencesDlg::SpinWidthUpClick),
                                   handled(&TPreferencesDlg::SpinWidthDownClick)),
                       b.Label("WidthUnits", d.WidthUnits)}),
                  3, 1, 1, 3);
  axes->addWidget(new QLabel("Height", page), 4, 0);
  axes->addLayout(Row({pHeight_,
                       SpinButtons(page, "SpinHeight", handled(&TPreferencesDlg::SpinHeightUpClick),
                                   handled(&TPreferencesDlg::SpinHeightDownClick)),
                       b.Label("HeightUnits", d.HeightUnits)}),
                  4, 1, 1, 3);
  auto* axesBox = Group(page, "Axes", axes);

  // The tick sizes live in the Tag of their spin records and have no widget that can be typed in,
  // so the arrows are the one way to change them here.
  auto* major = new TPaintBox(page, [&d] { return QString::number(d.SpinMajor.Tag); });
  major->setObjectName("PaintMajor");
  auto* minor = new TPaintBox(page, [&d] { return QString::number(d.SpinMinor.Tag); });
  minor->setObjectName("PaintMinor");
  auto* ticks = new QGridLayout;
  ticks->addWidget(new QLabel("Major", page), 0, 0);
  ticks->addLayout(Row({major, SpinButtons(page, "SpinMajor", handled(&TPreferencesDlg::SpinMajorUpClick),
                                           handled(&TPreferencesDlg::SpinMajorDownClick))}),
                   0, 1);
  ticks->addWidget(new QLabel("Minor", page), 1, 0);
  ticks->addLayout(Row({minor, SpinButtons(page, "SpinMinor", handled(&TPreferencesDlg::SpinMinorUpClick),
                                           handled(&TPreferencesDlg::SpinMinorDownClick))}),
                   1, 1);
  auto* ticksBox = Group(page, "Tick size (pts)", ticks);

  auto* grid = new QGridLayout;
  grid->addWidget(b.Button<QCheckBox>("GridCheckBox", d.GridCheckBox, "Show grids"), 0, 0, 1, 2);
  grid->addWidget(new QLabel("Color", page), 1, 0);
  grid->addWidget(b.ColorCombo("GridColorBox", d.GridColorBox), 1, 1);
  auto* gridBox = Group(page, "Grid lines", grid);

  auto* thin = b.Button<QRadioButton>("BorderThin", d.BorderThin, "thin");
  auto* thick = b.Button<QRadioButton>("BorderThick", d.BorderThick, "thick");
  // The border buttons were made without a click function; the group's handler keeps the choice,
  // separately from the copy format group further down.
  Exclusive(b, {{thin, &d.BorderThin}, {thick, &d.BorderThick}});
  auto* borderLayout = new QVBoxLayout;
  borderLayout->addWidget(thin);
  borderLayout->addWidget(thick);
  borderLayout->addStretch();
  auto* borderBox = Group(page, "Border", borderLayout);

  // The text comes from the dialog at each paint, so it follows the current resolution without a
  // copy kept here.
  auto* resolution = new TPaintBox(page, [&d] { return QtFromWin1252(d.PaintResolutionText()); });
  resolution->setObjectName("PaintResolution");
  auto* picture = b.Button<QRadioButton>("PictureRB", d.PictureRB, "Picture");
  auto* bitmap = b.Button<QRadioButton>("BitmapRB", d.BitmapRB, "Bitmap");
  auto* both = b.Button<QRadioButton>("BothRB", d.BothRB, "Both");
  Exclusive(b, {{picture, &d.PictureRB}, {bitmap, &d.BitmapRB}, {both, &d.BothRB}});
  auto* copyAs = new QVBoxLayout;
  copyAs->addWidget(picture);
  copyAs->addWidget(bitmap);
  copyAs->addWidget(both);
  auto* copy = new QVBoxLayout;
  copy->addLayout(Row({new QLabel("Resolution ", page), resolution,
                       SpinButtons(page, "SpinResolution", handled(&TPreferencesDlg::SpinResolutionUpClick),
                                   handled(&TPreferencesDlg::SpinResolutionDownClick))}));
  copy->addWidget(b.Button<QCheckBox>("ColorCB", d.ColorCB, "Copy in color"));
  copy->addWidget(Group(page, "Copy as", copyAs));
  auto* copyBox = Group(page, "Clipboard Copy", copy);
  // The painted boxes have no setter that would redraw them. Asking for a repaint on each push
  // makes a click on their arrows visible.
  pushes_.push_back([major, minor, resolution] {
    major->update();
    minor->update();
    resolution->update();
  });

  auto* options = new QGridLayout;
  options->addWidget(axesBox, 0, 0, 2, 1);
  options->addWidget(ticksBox, 0, 1);
  options->addWidget(gridBox, 1, 1);
  options->addWidget(borderBox, 2, 1);
  options->addWidget(copyBox, 2, 0);
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "Plot Options", options));
  return page;
}

// The two symbol buttons exclude each other through their records. Neither they nor the check box
// call a handler of the dialog.
QWidget* TPreferencesDlgForm::BuildComplexPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  auto* i = b.Button<QRadioButton>("ibutton", d.ibutton, "i");
  auto* j = b.Button<QRadioButton>("jbutton", d.jbutton, "j");
  Exclusive(b, {{i, &d.ibutton}, {j, &d.jbutton}});
  auto* layout = new QVBoxLayout;
  layout->addWidget(b.Button<QCheckBox>("doComplexBox", d.doComplexBox, "Do complex algebra"));
  layout->addWidget(new QLabel("Imaginary operator symbol", page));
  layout->addLayout(Row({i, j}));
  layout->addStretch();
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "Complex Numbers", layout));
  return page;
}

QWidget* TPreferencesDlgForm::BuildDirectoriesPage() {
  auto* page = new QWidget(this);
  PREFS_BINDER(page);
  TPreferencesDlg& d = Dialog;
  auto* grid = new QGridLayout;
  const std::tuple<const char*, const char*, TPreferencesDlg::TEditRec*, const char*, void (TPreferencesDlg::*)()>
      rows[] = {
          {"Default file folder", "DefaultFileDirEdit", &d.DefaultFileDirEdit, "Browse1", &TPreferencesDlg::Browse1Click},
          {"Additional user library folder", "UserlibDirEdit", &d.UserlibDirEdit, "Browse2",
           &TPreferencesDlg::Browse2Click},
          {"Default macro folder", "MacroFolderEdit", &d.MacroFolderEdit, "Browse3", &TPreferencesDlg::Browse3Click},
      };
  int r = 0;
  for (auto [label, editName, edit, browseName, handler] : rows) {
    // Each folder takes two grid rows, the label above and the field with its button below, so
    // three folders use rows 0 to 5.
    grid->addWidget(new QLabel(label, page), r++, 0, 1, 2);
    QLineEdit* e = b.Edit(editName, *edit);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance('x') * 40);
    grid->addWidget(e, r, 0);
    auto* browse = new QPushButton("Browse", page);
    browse->setObjectName(browseName);
    // Through Handle, the browse handler finds the folder as typed so far in the record, and a
    // folder it puts there appears in the field.
    connect(browse, &QPushButton::clicked, this, [this, handler] { Handle([this, handler] { (Dialog.*handler)(); }); });
    grid->addWidget(browse, r++, 1);
  }
  grid->setRowStretch(r, 1);
  auto* outer = new QVBoxLayout(page);
  outer->addWidget(Group(page, "Default Directories", grid));
  return page;
}

#undef PREFS_BINDER

// ---- running

void TPreferencesDlgForm::Push() {
  // Setting values, disabling the focused field or turning the page can send signals and move the
  // focus. While this flag is set, Handle, FocusChanged and the tab handler ignore them; otherwise
  // a half-done push would be pulled back into the records.
  pushing_ = true;
  for (const auto& push : pushes_) push();
  {
    // Tab and page are set from two separate numbers, with the tab's signal held back so that
    // TabSetClick runs for the user's clicks and not for this.
    QSignalBlocker block(TabSet);
    TabSet->setCurrentIndex(Dialog.TabIndex);
  }
  Notebook->setCurrentIndex(Dialog.PageIndex);
  HelpContext = PreferencesPageHelpContext(Dialog.TabIndex);
  pushing_ = false;
}

// Reads the widgets of all pages, not just the one shown, so values typed before a change of tab
// are included.
void TPreferencesDlgForm::Pull() {
  for (const auto& pull : pulls_) pull();
}

// The order is fixed. Without the pull first, the handler would work on old values and the push
// would overwrite what the user typed since; without the push, its changes would stay out of
// sight. Calls that arrive during a push are dropped.
void TPreferencesDlgForm::Handle(const std::function<void()>& handler) {
  if (pushing_) return;
  Pull();
  handler();
  Push();
}

void TPreferencesDlgForm::showEvent(QShowEvent* event) {
  // A window can get more than one show event, for instance when it is restored. Activating again
  // would push the records over unsaved input, so this runs once, before the base class handles
  // the event, to have the values in place when the window appears.
  if (!activated_) {
    activated_ = true;
    Dialog.FormActivate();
    Push();
  }
  TDlgForm::showEvent(event);
}

// Dialog.Focus holds a name that is matched with the object names given in the page builders, so
// renaming a widget there breaks this link. Call it after Push, so that the page the dialog turned
// to is already shown. An unknown name leaves the focus where it is.
void TPreferencesDlgForm::FocusRefused() {
  QWidget* field = findChild<QWidget*>(QString::fromStdString(Dialog.Focus));
  if (!field) return;
  field->setFocus();
  // The text is selected so that typing replaces the refused value.
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

// Asks the dialog whether the field may be left for the widget named in next. The pull comes first
// so that the handler judges the text as typed, and the push shows any correction. The answer also
// stays in exitRefused_, where OKClick finds it, until a later check accepts.
bool TPreferencesDlgForm::ExitCheck(QWidget* field, const std::string& next) {
  bool accepted = true;
  Pull();
  if (field == pWidth_) accepted = Dialog.PWidthExit(next);
  else if (field == pHeight_) accepted = Dialog.PHeightExit(next);
  else if (field == plotFontSize_) accepted = Dialog.PlotFontSizeExit(next);
  exitRefused_ = !accepted;
  Push();
  return accepted;
}

void TPreferencesDlgForm::FocusChanged(QWidget* old, QWidget* now) {
  // Ignores focus moves caused by a push, those before the form is visible, and those from fields
  // without an exit check.
  if (pushing_ || !isVisible() || !old || (old != pWidth_ && old != pHeight_ && old != plotFontSize_)) return;
  if (now && now->window() != this) return;  // another window took the focus: nothing is left yet
  // With no new focus widget at all the check still runs, with an empty name for the target.
  const std::string next = now ? now->objectName().toStdString() : std::string();
  // The focus change is still being carried out while this signal runs, so moving the focus back
  // waits for the next turn of the event loop.
  if (!ExitCheck(old, next)) QTimer::singleShot(0, this, [this] { FocusRefused(); });
}

void TPreferencesDlgForm::OKClick() {
  QWidget* focused = focusWidget();
  // Enter presses OK without moving the focus, so a checked field would go unchecked. Its exit
  // check runs here, with OK named as the target.
  if ((focused == pWidth_ || focused == pHeight_ || focused == plotFontSize_) && !ExitCheck(focused, "OKBtn")) {
    FocusRefused();
    return;
  }
  // A mouse click moves the focus to OK before the click arrives, so the check has already run. If
  // it refused, the dialog stays open and the focus returns to the field.
  if (exitRefused_) {
    FocusRefused();
    return;
  }
  Pull();
  // The dialog has the last word on the values. Pushing before closing or staying lets the user
  // see what it changed, and any other result than mrOK keeps the form open at the field it named.
  const TModalResult result = Dialog.OKBtnClick();
  Push();
  if (result == mrOK) {
    QDialog::accept();
  } else {
    FocusRefused();
  }
}

void TPreferencesDlgForm::StoreClick() {
  Pull();
  // Cleared first, so that a name found afterwards comes from this call and not from an earlier
  // refusal. A result other than mrOK without a name just leaves the dialog open.
  Dialog.Focus.clear();
  const TModalResult result = Dialog.StoreClick();
  Push();
  if (result == mrOK) {
    QDialog::accept();
  } else if (!Dialog.Focus.empty()) {
    FocusRefused();
  }
}

// Cancel, the Escape key and closing the window all arrive here. Nothing is pulled, so text typed
// since the last handler stays out of the records, and the dialog's own cancel step runs before
// the form closes.
void TPreferencesDlgForm::reject() {
  Dialog.CancelBtnClick();
  QDialog::reject();
}

// Shows the form modally and returns when it closes. The form is gone by then, and the caller
// finds the values in the dialog's records. Any end other than acceptance counts as mrCancel.
TModalResult TPreferencesDlgForm::Run(TPreferencesDlg& dialog, QWidget* parent) {
  TPreferencesDlgForm form(dialog, parent);
  return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel
