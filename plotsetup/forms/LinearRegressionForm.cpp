/*
 * Puts a linear regression engine dialog and its statistics dialog on the screen as Qt forms. The
 * engine object holds the state and makes the decisions; the form copies its widgets into it,
 * calls the matching engine handler and then refills the widgets from it. A flag is raised during
 * the refill, because some Qt signals also fire for changes made by code. The equation is painted
 * by the engine into a scrolled widget that passes mouse presses back to it. The link function
 * must run before the engine opens the dialog, since it sets both the opener and the parent
 * window.
 */
#include "plotsetup/forms/LinearRegressionForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "plotsetup/forms/StatsGrid.h"

namespace ombrel {
namespace {

// Engine text is held as Windows-1252 bytes, which QString would otherwise read as UTF-8 and
// garble beyond plain ASCII.
QString Q(const std::string& text) { return QtFromWin1252(text); }

// The equation, drawn by the engine; the selected term gets a frame.
class TEquationImage : public QWidget {
 public:
  TEquationImage(TLinearRegressionDlg& dialog, QWidget* parent) : QWidget(parent), d_(dialog) {
    setMinimumHeight(TLinearRegressionDlg::kImageHeight);
  }
  // May stay empty, so it is tested before each call; the form sets it after building the image.
  std::function<void()> clicked;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TQtCanvas canvas(painter);
    d_.DrawEqn(canvas);
    // A SelectedTerm outside 0 to TermBoxCount - 1, such as -1, means no frame. The boxes are read
    // after DrawEqn so that the frame fits what was just drawn.
    if (d_.SelectedTerm >= 0 && d_.SelectedTerm < d_.TermBoxCount) {
      const TRect& r = d_.TermBoxes[static_cast<size_t>(d_.SelectedTerm)];
      painter.setPen(Qt::black);
      painter.setBrush(Qt::NoBrush);
      // QRect takes its second corner as inside the rectangle, hence the - 1. With Left 10 and
      // Right 30 it covers 10 to 29, and the one-pixel outline lands on 10 and 30.
      painter.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
    }
    // The scroll area resizes its widget, so only a larger minimum height makes a tall equation
    // scroll. Setting the same minimum again changes nothing, so repainting settles.
    const int32_t wanted = std::max(TLinearRegressionDlg::kImageHeight, d_.ScrollRange);
    if (height() != wanted) setMinimumHeight(wanted);
  }
  // The form reloads only if the engine reports true for the click, but the image is repainted in
  // either case.
  void mousePressEvent(QMouseEvent* event) override {
    if (d_.ImageMouseDown(event->position().toPoint().x(), event->position().toPoint().y()) && clicked) clicked();
    update();
  }

 private:
  TLinearRegressionDlg& d_;
};

// Returns a reference so that the link function can assign through it; null until then.
QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

}  // namespace

// Builds and connects the widgets but leaves them unfilled. The first Load waits for showEvent,
// when the scroll box has its real width.
TLinearRegressionForm::TLinearRegressionForm(TLinearRegressionDlg& dialog, QWidget* parent)
    : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(dialog.Caption));
  HelpContext = dialog.HelpContext;
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  auto* table = new QGroupBox(QStringLiteral("Table"), this);
  auto* tg = new QVBoxLayout(table);
  WhichTableBox = new QComboBox(table);
  TableIDBox = new QComboBox(table);
  // Wide enough for "Parametric Table" and a tab's name.
  for (QComboBox* box : {WhichTableBox, TableIDBox}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(150);
  }
  tg->addWidget(WhichTableBox);
  tg->addWidget(TableIDBox);
  auto* rows = new QGridLayout;
  SpinFirst = new QSpinBox(table);
  SpinLast = new QSpinBox(table);
  rows->addWidget(new QLabel(QStringLiteral("First Row"), table), 0, 0);
  rows->addWidget(SpinFirst, 0, 1);
  rows->addWidget(new QLabel(QStringLiteral("Last Row"), table), 1, 0);
  rows->addWidget(SpinLast, 1, 1);
  tg->addLayout(rows);
  tg->addStretch();
  upper->addWidget(table);

  // Takes the list pointer by reference, so the new widget ends up in the form's member while the
  // caller gets the column layout.
  auto list = [this](const QString& title, QListWidget*& box, bool multi) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(title, this));
    box = new QListWidget(this);
    box->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    box->setMinimumWidth(150);
    column->addWidget(box);
    return column;
  };
  upper->addLayout(list(QStringLiteral("Dependent variable"), ListBox1, false));
  upper->addLayout(list(QStringLiteral("Independent variable(s)"), ListBox2, true));

  auto* form = new QGroupBox(QStringLiteral("Equation form"), this);
  auto* fg = new QVBoxLayout(form);
  auto* order = new QHBoxLayout;
  order->addWidget(new QLabel(QStringLiteral("Polynomial order"), form));
  SpinDIG = new QSpinBox(form);
  // The order handler steps the engine until it reaches the chosen value, so this range must not
  // go beyond the orders the engine accepts.
  SpinDIG->setRange(0, 6);
  order->addWidget(SpinDIG);
  fg->addLayout(order);
  CrossTermsBox = new QCheckBox(QStringLiteral("Include cross-terms"), form);
  fg->addWidget(CrossTermsBox);
  fg->addStretch();
  upper->addWidget(form);
  top->addLayout(upper);

  ScrollBox = new QScrollArea(this);
  ScrollBox->setWidgetResizable(true);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox->setMinimumHeight(110);
  auto* image = new TEquationImage(dialog, ScrollBox);
  Image = image;
  ScrollBox->setWidget(image);
  top->addWidget(ScrollBox, 1);

  auto* buttons = new QHBoxLayout;
  ExcludeBtn = new QPushButton(this);
  OKBtn = new QPushButton(this);
  StatsBtn = new QPushButton(QStringLiteral("Stats"), this);
  CancelBtn = new QPushButton(this);
  buttons->addWidget(ExcludeBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(StatsBtn);
  buttons->addWidget(CancelBtn);
  top->addLayout(buttons);
  resize(720, 520);

  // The engine has already handled the click by now, so a Load is enough and no handler is run.
  image->clicked = [this] { Load(); };
  // currentIndexChanged also fires when Load clears and refills the box. Without the check here,
  // the -1 from clear() would overwrite Dlg.WhichTableIndex before Run could turn the call away.
  connect(WhichTableBox, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (loading_) return;
    Dlg.WhichTableIndex = i;
    Run([this] { Dlg.WhichTableBoxChange(); });
  });
  connect(TableIDBox, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (loading_) return;
    Dlg.TableIDIndex = i;
    Run([this] { Dlg.TableIDBoxChange(); });
  });
  // itemClicked comes from the mouse only, so the selections that Load sets do not come back here.
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { Run([this] { Dlg.ListBox1Click(); }); });
  connect(ListBox2, &QListWidget::itemClicked, this, [this] { Run([this] { Dlg.ListBox2Click(); }); });
  connect(CrossTermsBox, &QCheckBox::clicked, this, [this] { Run([this] { Dlg.CrossTermsBoxClick(); }); });
  // The engine knows only single steps, so a typed value is replayed as clicks: from order 2 to 4
  // makes two up clicks. Each click must move Dlg.Order towards the value, or the loop would not
  // end.
  connect(SpinDIG, &QSpinBox::valueChanged, this, [this](int value) {
    if (loading_) return;
    Run([this, value] {
      while (Dlg.Order < value) Dlg.SpinDIGUpClick();
      while (Dlg.Order > value) Dlg.SpinDIGDownClick();
    });
  });
  connect(ExcludeBtn, &QPushButton::clicked, this, [this] { Run([this] { Dlg.ExcludeBtnClick(); }); });
  // The focus is set after Run, because the Load inside it rewrites the spin boxes. Clearing the
  // name keeps an old request from being repeated at the next click.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Run([this] { Dlg.OKBtnClick(); });
    if (Dlg.Focus == "SpinFirst") SpinFirst->setFocus(), SpinFirst->selectAll();
    if (Dlg.Focus == "SpinLast") SpinLast->setFocus(), SpinLast->selectAll();
    Dlg.Focus.clear();
  });
  connect(StatsBtn, &QPushButton::clicked, this, [this] {
    TLinRegressStatsDlg stats(Dlg);
    // Activated before the form is built, since the form's constructor reads the grid sizes from
    // it.
    stats.FormActivate();
    TLinRegressStatsForm form(stats, this);
    form.exec();
    // Coming back activates the dialog afresh.
    Dlg.FormActivate();
    Load();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The viewport's width is passed on before Load so that the equation can be laid out for the space
// it really has.
void TLinearRegressionForm::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  Dlg.ClientWidth = ScrollBox->viewport()->width();
  Load();
}

void TLinearRegressionForm::Store() {
  Dlg.ClientWidth = ScrollBox->viewport()->width();
  // The row spin boxes have no signal of their own connected; their text reaches the engine here,
  // with the next command.
  Dlg.SpinFirst.Value = SpinFirst->cleanText().toStdString();
  Dlg.SpinLast.Value = SpinLast->cleanText().toStdString();
  Dlg.ListBox1Index = ListBox1->currentRow();
  // A list can keep a current row that is not selected, and that must count as no choice.
  if (ListBox1->selectedItems().isEmpty()) Dlg.ListBox1Index = -1;
  for (int i = 0; i < ListBox2->count() && i < static_cast<int>(Dlg.ListBox2Selected.size()); ++i)
    Dlg.ListBox2Selected[static_cast<size_t>(i)] = ListBox2->item(i)->isSelected();
  Dlg.CrossTermsBox = CrossTermsBox->isChecked();
}

// Store comes first so that the handler sees what the user entered, and Load last so that the
// widgets show what the handler changed. Calls made during a Load are dropped.
void TLinearRegressionForm::Run(const std::function<void()>& handler) {
  if (loading_) return;
  Store();
  handler();
  Load();
}

// The flag has to be lowered at the end on every path, or the form would ignore all later input.
void TLinearRegressionForm::Load() {
  loading_ = true;
  WhichTableBox->clear();
  for (const auto& entry : Dlg.WhichTableBox) WhichTableBox->addItem(Q(entry.Caption));
  WhichTableBox->setCurrentIndex(Dlg.WhichTableIndex);
  TableIDBox->clear();
  for (const auto& caption : Dlg.TableIDBox) TableIDBox->addItem(Q(caption));
  TableIDBox->setCurrentIndex(Dlg.TableIDIndex);
  TableIDBox->setVisible(Dlg.TableIDVisible);
  ListBox1->clear();
  for (const auto& name : Dlg.ListBox1) ListBox1->addItem(Q(name));
  if (Dlg.ListBox1Index >= 0) ListBox1->setCurrentRow(Dlg.ListBox1Index);
  ListBox2->clear();
  for (size_t i = 0; i < Dlg.ListBox2.size(); ++i) {
    ListBox2->addItem(Q(Dlg.ListBox2[i]));
    ListBox2->item(static_cast<int>(i))->setSelected(i < Dlg.ListBox2Selected.size() && Dlg.ListBox2Selected[i]);
  }
  // The range is set before the values because setValue clamps to it. With SpinMin 1 and SpinMax 0
  // the range becomes 1 to 1 instead of running backwards.
  for (QSpinBox* spin : {SpinFirst, SpinLast}) spin->setRange(Dlg.SpinMin, std::max(Dlg.SpinMin, Dlg.SpinMax));
  // Text that is not a number turns into 0 and is then raised to SpinMin if that is higher.
  SpinFirst->setValue(QString::fromStdString(Dlg.SpinFirst.Value).toInt());
  SpinLast->setValue(QString::fromStdString(Dlg.SpinLast.Value).toInt());
  SpinDIG->setValue(Dlg.Order);
  CrossTermsBox->setChecked(Dlg.CrossTerms);
  ExcludeBtn->setText(Q(Dlg.ExcludeCaption));
  ExcludeBtn->setEnabled(Dlg.ExcludeEnabled);
  OKBtn->setText(Q(Dlg.OKCaption));
  OKBtn->setEnabled(Dlg.OKEnabled);
  OKBtn->setDefault(true);
  StatsBtn->setEnabled(Dlg.StatsEnabled);
  CancelBtn->setText(Q(Dlg.CancelCaption));
  Image->update();
  loading_ = false;
}

TLinRegressStatsForm::TLinRegressStatsForm(TLinRegressStatsDlg& dialog, QWidget* parent)
    : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(dialog.Caption));
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  HelpContext = dialog.HelpContext;
  auto* top = new QVBoxLayout(this);
  auto* grid = AddStatsLinesAndGrid(dialog, top, this);
  grid->setVerticalScrollBarPolicy(dialog.VerticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The width must hold the grid's own columns as well as the engine's figure. With GridWidth 300,
  // ColWidths[0] 100 and columns of 120 and 90, 314 wins and the minimum is 354.
  grid->setMinimumWidth(std::max(dialog.GridWidth, dialog.ColWidths[0] + grid->columnWidth(0) + grid->columnWidth(1) + 4) + 40);
  top->addWidget(grid);
  auto* clip = new QCheckBox(QStringLiteral("Copy to Clipboard"), this);
  top->addWidget(clip);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  top->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, [this, clip] {
    // Stored before OKBtnClick so that the handler finds the current tick.
    Dlg.Clipbox = clip->isChecked();
    Dlg.OKBtnClick();
    accept();
  });
}

void LinkLinearRegressionDialog(QWidget* parent) {
  owner() = parent;
  ShowLinearRegression = [](TLinearRegressionDlg& dialog) {
    TLinearRegressionForm form(dialog, owner());
    // Activation may follow the constructor because the widgets are not filled until exec() shows
    // the form.
    dialog.FormActivate();
    form.exec();
  };
}

}  // namespace ombrel
