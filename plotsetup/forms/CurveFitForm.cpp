/*
 * Shows the engine's curve fit, starting guess and fit statistics dialogs as Qt windows. In the
 * fit form, Run copies the widgets into the engine, calls its handler and loads the result back,
 * with loading_ blocking the signals that loading raises. The guess form reads the engine once
 * when built and writes back at OK, and the statistics form passes on each change of the
 * selection. The functions installed at the end activate the fit and guess engines before building
 * their forms, since the guess form's constructor already reads the prepared table.
 */
#include "plotsetup/forms/CurveFitForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "plotsetup/forms/StatsGrid.h"

namespace ombrel {
namespace {

QString Q(const std::string& text) { return QtFromWin1252(text); }

// A white area that the engine paints.
class TEngineArea : public QWidget {
 public:
  // The callback gets the canvas and the area's width at that moment, so a caller can follow a
  // resize.
  TEngineArea(std::function<void(TCanvas&, int32_t)> paint, QWidget* parent)
      : QWidget(parent), paint_(std::move(paint)) {}

 protected:
  // The canvas draws through a painter that is valid only during this event, so the callback must
  // not keep it. The area is cleared first, as the engine's drawing need not cover it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    TQtCanvas canvas(painter);
    paint_(canvas, width());
  }

 private:
  std::function<void(TCanvas&, int32_t)> paint_;
};

QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

}  // namespace

// Only the caption and help context are taken from the engine here; the form shows its state after
// Load, which LinkCurveFitDialogs calls before exec.
TCurveFitForm::TCurveFitForm(TCurveFitDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(dialog.Caption));
  HelpContext = dialog.HelpContext;
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Plot"), this));
  ListBox = new QListWidget(this);
  ListBox->setMinimumWidth(260);
  left->addWidget(ListBox, 1);
  auto* names = new QGridLayout;
  XName = new QLineEdit(this);
  YName = new QLineEdit(this);
  names->addWidget(new QLabel(QStringLiteral("X-Name"), this), 0, 0);
  names->addWidget(XName, 0, 1);
  names->addWidget(new QLabel(QStringLiteral("Y-Name"), this), 1, 0);
  names->addWidget(YName, 1, 1);
  left->addLayout(names);
  upper->addLayout(left, 1);

  auto* group = new QGroupBox(QStringLiteral("Equation form"), this);
  auto* g = new QVBoxLayout(group);
  auto* polyRow = new QHBoxLayout;
  PolyB = new QRadioButton(QStringLiteral("Polynomial order"), group);
  polyRow->addWidget(PolyB);
  PaintDIG = new TEngineArea([this](TCanvas& c, int32_t) { Dlg.PaintDIGPaint(c); }, group);
  PaintDIG->setFixedSize(21, 21);
  polyRow->addWidget(PaintDIG);
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  SpinUp = new QToolButton(group);
  SpinUp->setArrowType(Qt::UpArrow);
  SpinDown = new QToolButton(group);
  SpinDown->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {SpinUp, SpinDown}) b->setFixedSize(16, 11);
  spin->addWidget(SpinUp);
  spin->addWidget(SpinDown);
  polyRow->addLayout(spin);
  polyRow->addStretch();
  g->addLayout(polyRow);
  ExpoB = new QRadioButton(QStringLiteral("Exponential"), group);
  PowerB = new QRadioButton(QStringLiteral("Power"), group);
  LogB = new QRadioButton(QStringLiteral("Logarithmic"), group);
  UserB = new QRadioButton(QStringLiteral("Enter/edit equation"), group);
  for (QRadioButton* b : {ExpoB, PowerB, LogB, UserB}) g->addWidget(b);
  g->addStretch();
  upper->addWidget(group);
  top->addLayout(upper);

  // The width is handed over before each painting, so the engine works with the present size and
  // not that of an earlier paint. Its state is changed from inside a paint event, so the callback
  // must not call Run.
  PaintEqn = new TEngineArea(
      [this](TCanvas& c, int32_t width) {
        Dlg.PaintEqnWidth = width;
        Dlg.PaintEqnPaint(c);
      },
      this);
  PaintEqn->setMinimumHeight(60);
  UserEqn = new QPlainTextEdit(this);
  UserEqn->setMinimumHeight(60);
  top->addWidget(PaintEqn);
  top->addWidget(UserEqn);

  auto* boxes = new QHBoxLayout;
  LegendBox = new QCheckBox(QStringLiteral("Place equation on plot"), this);
  CopyBox = new QCheckBox(QStringLiteral("Copy equation to Clipboard"), this);
  boxes->addWidget(LegendBox);
  boxes->addWidget(CopyBox);
  boxes->addStretch();
  top->addLayout(boxes);

  auto* buttons = new QHBoxLayout;
  RetryBtn = new QPushButton(QStringLiteral("Retry"), this);
  OKBtn = new QPushButton(this);
  StatsBtn = new QPushButton(QStringLiteral("Stats"), this);
  CancelBtn = new QPushButton(QStringLiteral("Exit"), this);
  buttons->addWidget(RetryBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(StatsBtn);
  buttons->addWidget(CancelBtn);
  top->addLayout(buttons);
  resize(560, 400);

  connect(ListBox, &QListWidget::itemClicked, this, [this] { Run([this] { Dlg.ListBoxClick(); }); });
  // textEdited comes from typing and not from setText, and it comes with each keystroke. Store,
  // the handler and Load therefore run for every letter, which is why Load leaves unchanged text
  // alone.
  connect(XName, &QLineEdit::textEdited, this, [this] { Run([this] { Dlg.XNameChange(); }); });
  connect(YName, &QLineEdit::textEdited, this, [this] { Run([this] { Dlg.YNameChange(); }); });
  // The numbers are the engine's tags for the equation forms. Load holds the same table and both
  // must agree: a click on Power calls FormButtonClick(203), and Load marks PowerB when CheckedTag
  // is 203.
  const std::pair<QRadioButton*, int32_t> tags[] = {{PolyB, 201}, {ExpoB, 202}, {PowerB, 203}, {LogB, 204}, {UserB, 205}};
  for (const auto& [button, tag] : tags)
    connect(button, &QRadioButton::clicked, this, [this, tag = tag] { Run([this, tag] { Dlg.FormButtonClick(tag); }); });
  connect(SpinUp, &QToolButton::clicked, this, [this] { Run([this] { Dlg.SpinDIGUpClick(); }); });
  connect(SpinDown, &QToolButton::clicked, this, [this] { Run([this] { Dlg.SpinDIGDownClick(); }); });
  // Unlike textEdited, textChanged is also raised by setPlainText, so a Load that changes the
  // equation comes back here and is stopped by loading_ in Run.
  connect(UserEqn, &QPlainTextEdit::textChanged, this, [this] { Run([this] { Dlg.UserEqnChange(); }); });
  // The two check boxes have no engine handler; their state is just recorded, without a reload.
  connect(LegendBox, &QCheckBox::clicked, this, [this] { Store(); });
  connect(CopyBox, &QCheckBox::clicked, this, [this] { Store(); });
  // Run reloads the form in either case; without mrOK it stays open and shows whatever the engine
  // has changed, such as a new caption on this button.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Run([this] { Dlg.OKBtnClick(); });
    if (Dlg.ModalResult == mrOK) accept();
  });
  connect(StatsBtn, &QPushButton::clicked, this, [this] { Run([this] { Dlg.StatsBtnClick(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &TCurveFitForm::reject);
  connect(RetryBtn, &QPushButton::clicked, this, [this] { Run([this] { Dlg.RetryBtnClick(); }); });
}

// The Exit button, Escape and the window's close box all end here, so the engine hears of the
// closing whichever way is used. Store comes first so that CloseBoxClick sees the latest entries.
void TCurveFitForm::reject() {
  Store();
  Dlg.CloseBoxClick();
  TDlgForm::reject();
}

// While loading, the widgets are partly old and partly new, and reading them would overwrite
// engine values not yet shown. The chosen equation form is not read here; it reaches the engine
// through FormButtonClick. No current row gives a ListBoxIndex of -1.
void TCurveFitForm::Store() {
  if (loading_) return;
  Dlg.ListBoxIndex = ListBox->currentRow();
  Dlg.XNameEdit = Win1252FromQt(XName->text());
  Dlg.YNameEdit = Win1252FromQt(YName->text());
  Dlg.UserEqn = Win1252FromQt(UserEqn->toPlainText());
  Dlg.LegendBox = LegendBox->isChecked();
  Dlg.CopyBox = CopyBox->isChecked();
}

// A signal raised during Load is dropped, not kept for later: it reflects the engine's own values,
// and answering it would run the handler and Load again inside Load.
void TCurveFitForm::Run(const std::function<void()>& handler) {
  if (loading_) return;
  Store();
  handler();
  Load();
}

void TCurveFitForm::Load() {
  loading_ = true;
  // Refilled only when the count differs. This runs at each keystroke, and clearing would lose the
  // current row and the scroll position.
  if (ListBox->count() != static_cast<int>(Dlg.ListBox.size())) {
    ListBox->clear();
    for (const auto& text : Dlg.ListBox) ListBox->addItem(Q(text));
  }
  if (Dlg.ListBoxIndex >= 0) ListBox->setCurrentRow(Dlg.ListBoxIndex);
  // setText moves the cursor to the end, so writing back the same text would disturb typing in the
  // middle of a name.
  if (XName->text() != Q(Dlg.XNameEdit)) XName->setText(Q(Dlg.XNameEdit));
  if (YName->text() != Q(Dlg.YNameEdit)) YName->setText(Q(Dlg.YNameEdit));
  const std::pair<QRadioButton*, int32_t> tags[] = {{PolyB, 201}, {ExpoB, 202}, {PowerB, 203}, {LogB, 204}, {UserB, 205}};
  for (const auto& [button, tag] : tags) button->setChecked(Dlg.CheckedTag == tag);
  // Compared first for the same reason; setPlainText also throws away the undo history.
  if (UserEqn->toPlainText() != Q(Dlg.UserEqn)) UserEqn->setPlainText(Q(Dlg.UserEqn));
  PaintEqn->setVisible(Dlg.PaintEqnVisible);
  UserEqn->setVisible(Dlg.UserEqnVisible);
  // A request for one selection. The flag is cleared only when it has been carried out, so it
  // waits while the equation box is hidden.
  if (Dlg.UserEqnSelected && Dlg.UserEqnVisible) {
    UserEqn->selectAll();
    Dlg.UserEqnSelected = false;
  }
  if (Dlg.Focus == "UserEqn" && Dlg.UserEqnVisible) UserEqn->setFocus();
  // Cleared even if unused, so an old request cannot pull the cursor away at a later Load.
  Dlg.Focus.clear();
  LegendBox->setChecked(Dlg.LegendBox);
  CopyBox->setChecked(Dlg.CopyBox);
  LegendBox->setEnabled(Dlg.LegendEnabled);
  CopyBox->setEnabled(Dlg.CopyEnabled);
  StatsBtn->setEnabled(Dlg.StatsEnabled);
  OKBtn->setText(Q(Dlg.OKCaption));
  OKBtn->setEnabled(Dlg.OKEnabled);
  OKBtn->setDefault(true);
  RetryBtn->setVisible(Dlg.RetryVisible);
  // The engine's drawing may have changed without the widgets knowing; update queues a paint for
  // after this handler.
  PaintDIG->update();
  PaintEqn->update();
  loading_ = false;
}

// Row 0 and column 0 of the engine's Grid hold headings, which become the table's headers, so
// table cell (0, 0) is Grid[1][1]. The engine must have filled at least the heading row with four
// cells before this runs.
TcfGuessForm::TcfGuessForm(TcfGuessDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(dialog.Caption));
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  HelpContext = dialog.HelpContext;
  auto* top = new QVBoxLayout(this);
  Grid = new QTableWidget(static_cast<int>(dialog.Grid.size()) - 1, 3, this);
  Grid->setHorizontalHeaderLabels({Q(dialog.Grid[0][1]), Q(dialog.Grid[0][2]), Q(dialog.Grid[0][3])});
  QStringList rows;
  for (size_t r = 1; r < dialog.Grid.size(); ++r) {
    rows << Q(dialog.Grid[r][0]);
    for (int c = 1; c <= 3; ++c)
      Grid->setItem(static_cast<int>(r) - 1, c - 1, new QTableWidgetItem(Q(dialog.Grid[r][static_cast<size_t>(c)])));
  }
  Grid->setVerticalHeaderLabels(rows);
  Grid->verticalHeader()->setDefaultSectionSize(20);
  Grid->verticalHeader()->setMinimumWidth(dialog.ColWidths[0]);
  for (int c = 0; c < 3; ++c) Grid->setColumnWidth(c, dialog.ColWidths[static_cast<size_t>(c + 1)]);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With both scroll bars off the table has to be large enough by itself: 8 x 20 + 8 = 168 pixels
  // high, and wide enough for the heading column and three columns of the width ColWidths[1].
  Grid->setMinimumSize(dialog.ColWidths[0] + 3 * dialog.ColWidths[1] + 8, 8 * 20 + 8);
  top->addWidget(Grid);
  auto* edits = new QGridLayout;
  MaxIt = new QLineEdit(Q(dialog.MaxIt), this);
  Tol = new QLineEdit(Q(dialog.Tol), this);
  edits->addWidget(new QLabel(QStringLiteral("Maximum Iterations = "), this), 0, 0);
  edits->addWidget(MaxIt, 0, 1);
  edits->addWidget(new QLabel(QStringLiteral("Stopping tolerance ="), this), 1, 0);
  edits->addWidget(Tol, 1, 1);
  top->addLayout(edits);
  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  OKBtn->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  top->addLayout(buttons);
  // Nothing is written to the engine before OK, so Cancel leaves its guesses as they were.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // Moves the cells back with the same shift by one. A cell without an item is passed over and
    // keeps the engine's text.
    for (int r = 0; r < Grid->rowCount(); ++r)
      for (int c = 0; c < 3; ++c)
        if (QTableWidgetItem* item = Grid->item(r, c))
          Dlg.Grid[static_cast<size_t>(r + 1)][static_cast<size_t>(c + 1)] = Win1252FromQt(item->text());
    Dlg.MaxIt = Win1252FromQt(MaxIt->text());
    Dlg.Tol = Win1252FromQt(Tol->text());
    Dlg.OKBtnClick();
    if (Dlg.ModalResult == mrOK) {
      accept();
      return;
    }
    // SelectedRow and SelectedCol count the headings, so row 1, column 1 is table cell (0, 0). The
    // names in Focus are compared exactly, with "tol" in lower case.
    if (Dlg.Focus == "Grid" && Dlg.SelectedRow > 0) {
      Grid->setCurrentCell(Dlg.SelectedRow - 1, Dlg.SelectedCol - 1);
      Grid->setFocus();
    } else if (Dlg.Focus == "MaxIt") {
      MaxIt->setFocus();
      MaxIt->selectAll();
    } else if (Dlg.Focus == "tol") {
      Tol->setFocus();
      Tol->selectAll();
    }
  });
}

TCFStatsForm::TCFStatsForm(TCFStatsDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(dialog.Caption));
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  HelpContext = dialog.HelpContext;
  auto* top = new QVBoxLayout(this);
  Grid = AddStatsLinesAndGrid(dialog, top, this);
  // Contiguous selection yields a single rectangle, so the first range below is the whole
  // selection.
  Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setMinimumSize(dialog.ColWidths[0] + Grid->columnWidth(0) + Grid->columnWidth(1) + 8,
                       8 * dialog.DefaultRowHeight + 8);
  top->addWidget(Grid);
  Clipbox = new QCheckBox(QStringLiteral("Copy to Clipboard"), this);
  top->addWidget(Clipbox);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  top->addWidget(OKBtn, 0, Qt::AlignRight);
  // Runs at each change of the selection, so also several times during one drag. An emptied
  // selection leaves the engine's last one in place. The bounds are shifted by one for the
  // headings: the top left cell gives SelLeft 1 and SelTop 1.
  connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
    if (ranges.isEmpty()) return;
    const QTableWidgetSelectionRange& s = ranges.front();
    Dlg.SelLeft = s.leftColumn() + 1;
    Dlg.SelRight = s.rightColumn() + 1;
    Dlg.SelTop = s.topRow() + 1;
    Dlg.SelBottom = s.bottomRow() + 1;
    // Handed over before the call and read back after it, so the engine sees the user's choice and
    // a change it makes shows in the box.
    Dlg.Clipbox = Clipbox->isChecked();
    Dlg.GridMouseUp();
    Clipbox->setChecked(Dlg.Clipbox);
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Dlg.Clipbox = Clipbox->isChecked();
    Dlg.OKBtnClick();
    accept();
  });
}

void LinkCurveFitDialogs(QWidget* parent) {
  owner() = parent;
  ShowCurveFit = [](TCurveFitDlg& dialog) {
    dialog.FormActivate();
    TCurveFitForm form(dialog, owner());
    form.Load();
    form.exec();
  };
  // Opens over the active modal window if there is one, such as the fit form whose handler led
  // here, so it does not end up behind it; otherwise over the main parent. The answer comes from
  // exec, so Escape counts as mrCancel.
  ShowCurveFitGuess = [](TcfGuessDlg& dialog) {
    dialog.FormActivate();
    TcfGuessForm form(dialog, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner());
    return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
  };
  ShowCurveFitStats = [](TCFStatsDlg& dialog) {
    TCFStatsForm form(dialog, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner());
    form.exec();
  };
}

}  // namespace ombrel
