/*
 * Shows the running state of a calculation from snapshots that the engine hands over. Paint copies
 * a snapshot, sets the labels from it, picks the button to show, has LayOutGrid size the table and
 * then repaints at once. The grid's draw callback reads the same copy, so the text in the cells
 * and the size of the grid come from one snapshot. Clicks, keys and the close request travel the
 * other way, through the global ProgressDlg, and do nothing when it is null.
 */
#include "solver/forms/ProgressForm.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/DisplayFonts.h"
#include "core/ColorTable.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDrawGrid.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// Two columns of 168 pixels, 336 in all: the least width the grid is given before its border of 4.
constexpr int kGridWidth = 2 * 168;
constexpr TColorValue kFace = MakeColor(240, 240, 240);
constexpr TColorValue kRed = MakeColor(255, 0, 0);

// The parent owns the label. A null colour sets no style sheet, so the label keeps the dialog's
// own text colour.
QLabel* NewLabel(const char* text, QWidget* parent, const char* colour = nullptr) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  if (colour) label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
  return label;
}

}  // namespace

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Calculation Progress"));
  // CustomizeWindowHint drops the default decorations, and only the title is asked for again,
  // which leaves the window without a close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  // Bold is set on the dialog, so the labels inherit it and LayOutGrid, which measures with
  // font(), sees the same weight that the cells are drawn in.
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  Summary = NewLabel("", this, "blue");
  Summary->setAlignment(Qt::AlignCenter);
  SubProgram = NewLabel("", this, "red");
  SubProgram->setAlignment(Qt::AlignCenter);
  BlockL = NewLabel("Block ", this);
  BlockV = NewLabel("", this);
  IterLabel = NewLabel("Iteration", this);
  LabelRight = NewLabel("", this);
  TimeV = NewLabel("Elapsed time = ", this);
  seconds = NewLabel("", this);
  Residual = NewLabel("Maximum residual = ", this);
  residualV = NewLabel("", this);
  VarChange = NewLabel("Maximum variable change = ", this);
  VarChangeV = NewLabel("", this);
  MinMaxVar = NewLabel("", this, "green");
  MinMaxVar->setAlignment(Qt::AlignCenter);
  FuncCalls = NewLabel("Function calls = ", this);
  FuncCallsV = NewLabel("", this);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(false);
  GridLabel = NewLabel("", this);

  GridModel.DefaultColumnWidth = 168;
  GridModel.DefaultRowHeight = 20;
  GridModel.HeaderHeight = 20;
  Grid = new TQtDrawGrid(GridModel, this);
  // Disabled, the grid takes no clicks or keys; it is there for display only.
  Grid->setEnabled(false);
  Grid->setFixedWidth(kGridWidth + 4);
  // Row 0 holds the headings and row n shows entry n - 1 of the snapshot. A cell with no entry
  // behind it keeps an empty text but is still filled, so nothing from an earlier, longer list
  // stays visible.
  Grid->drawCell = [this](TCanvas& canvas, int32_t column, int32_t row, const TRect& rect, bool) {
    // The grid's canvas starts without a font: draw in the dialog's.
    TFontDescription f = FontDescriptionOf(font());
    f.Weight = 700;
    std::string text;
    TColorValue colour = kBlack;
    const bool minMax = shown_.MinMax;
    if (row == 0) {
      static const char* const integration[] = {"Integration Variable", "Value"};
      static const char* const optimum[] = {"Independent Variable", "Value", "Best value"};
      if (minMax && column < 3) text = optimum[column];
      if (!minMax && column < 2) text = integration[column];
    } else if (minMax) {
      const size_t r = static_cast<size_t>(row - 1);
      if (r < shown_.MinMaxRows.size() && static_cast<size_t>(column) < shown_.MinMaxRows[r].size()) {
        text = shown_.MinMaxRows[r][static_cast<size_t>(column)];
        // The first cell decides the colour for the whole row. Paint compares with the same text
        // to decide on the progress bar, so the two literals must stay equal.
        if (shown_.MinMaxRows[r][0] == "Generation Number") colour = kRed;
      }
    } else {
      const size_t r = static_cast<size_t>(row - 1);
      if (r < shown_.IntegrationRows.size()) text = column == 0 ? shown_.IntegrationRows[r].first : shown_.IntegrationRows[r].second;
    }
    canvas.SetSolidBrush(kFace);
    canvas.FillRect(rect);
    canvas.SetFont(f, colour);
    canvas.TextOut(rect.Left + 5, rect.Top + 2, text);
  };

  Abort = new QPushButton(QStringLiteral("Abort"), this);
  Continue = new QPushButton(QStringLiteral("Continue"), this);
  Continue->setDefault(true);
  // ProgressDlg is looked up at the click and not captured, so the button always reaches the
  // current engine object, or does nothing when there is none.
  connect(Abort, &QPushButton::clicked, this, [] {
    if (ProgressDlg) ProgressDlg->AbortClick();
  });
  connect(Continue, &QPushButton::clicked, this, [] {
    if (ProgressDlg) ProgressDlg->ContinueClick();
  });

  auto* lines = new QGridLayout;
  int row = 0;
  // Each pair is one line, with the caption right-aligned against its value. The row number
  // advances only after the value is placed, so both land on the same line.
  for (auto [name, value] : {std::pair{BlockL, BlockV}, {IterLabel, LabelRight}, {Residual, residualV},
                             {VarChange, VarChangeV}, {FuncCalls, FuncCallsV}, {TimeV, seconds}}) {
    lines->addWidget(name, row, 0, Qt::AlignRight);
    lines->addWidget(value, row++, 1, Qt::AlignLeft);
  }
  // Abort and Continue share one place: only one is ever shown.
  buttons_ = new QStackedLayout;
  buttons_->addWidget(Abort);
  buttons_->addWidget(Continue);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addLayout(buttons_);
  buttonRow->addStretch();

  auto* all = new QVBoxLayout(this);
  all->addWidget(Summary);
  all->addWidget(SubProgram);
  all->addWidget(MinMaxVar);
  all->addLayout(lines);
  all->addWidget(ProgressBar1);
  all->addWidget(GridLabel);
  all->addWidget(Grid);
  all->addLayout(buttonRow);
  // The window follows the size its layout asks for, so it shrinks and grows as Paint hides and
  // shows widgets, and the user cannot resize it.
  all->setSizeConstraint(QLayout::SetFixedSize);
  // These stay hidden until a snapshot calls for them.
  for (QWidget* w : {static_cast<QWidget*>(Summary), static_cast<QWidget*>(MinMaxVar), static_cast<QWidget*>(FuncCalls),
                     static_cast<QWidget*>(FuncCallsV), static_cast<QWidget*>(ProgressBar1),
                     static_cast<QWidget*>(Grid), static_cast<QWidget*>(GridLabel)})
    w->hide();
}

// Hides the grid when there are no rows. Otherwise it measures again only when the number of rows
// or columns has changed, so ordinary updates leave the widths as they are and the window does not
// jitter.
void TProgressForm::LayOutGrid(const TProgressSnapshot& s) {
  const int32_t rows = static_cast<int32_t>(s.MinMax ? s.MinMaxRows.size() : s.IntegrationRows.size());
  const bool shown = rows > 0;
  Grid->setVisible(shown);
  if (!shown) return;
  const int32_t columns = s.MinMax ? 3 : 2;
  // The model has one row more than the data, for the heading.
  if (GridModel.ColumnCount() != columns || GridModel.RowCount() != rows + 1) {
    GridModel.SetColumnCount(columns);
    GridModel.SetRowCount(rows + 1);
    // The widths assumed a smaller face than the desktop's: a column is
    // widened to its heading and its names, the grid with it.
    const QFontMetrics metrics(font());
    // Gives the width in pixels of the widest text in the column, heading included, plus 12 for
    // margins; the drawing uses 5 of those on the left. Rows too short to have the column are
    // passed over.
    const auto needed = [&](const char* heading, int32_t column) {
      int32_t widest = metrics.horizontalAdvance(QString::fromLatin1(heading));
      if (s.MinMax) {
        for (const auto& r : s.MinMaxRows)
          if (static_cast<size_t>(column) < r.size()) widest = std::max(widest, metrics.horizontalAdvance(QtFromWin1252(r[static_cast<size_t>(column)])));
      } else {
        for (const auto& r : s.IntegrationRows) widest = std::max(widest, metrics.horizontalAdvance(QtFromWin1252(column == 0 ? r.first : r.second)));
      }
      return widest + 12;
    };
    int32_t total = 0;
    if (s.MinMax) {
      // With short texts the first column is 168 - 20 = 148 and the other two are (336 - 148) / 2
      // - 2 = 92 each. The total is then 148 + 184 + 2 = 334, so the minimum of 336 still applies.
      // Longer names widen the first column, and the others never drop below what their own text
      // needs.
      const int32_t first = std::max(kGridWidth / 2 - 20, needed("Independent Variable", 0));
      const int32_t rest = std::max({(kGridWidth - first) / 2 - 2, needed("Value", 1), needed("Best value", 2)});
      GridModel.SetColumnWidth(0, first);
      GridModel.SetColumnWidth(1, rest);
      GridModel.SetColumnWidth(2, rest);
      total = first + 2 * rest + 2;
    } else {
      // With short texts this gives 168 + 166 + 2 = 336, exactly the minimum width.
      const int32_t first = std::max(168, needed("Integration Variable", 0));
      const int32_t second = std::max(168 - 2, needed("Value", 1));
      GridModel.SetColumnWidth(0, first);
      GridModel.SetColumnWidth(1, second);
      total = first + second + 2;
    }
    Grid->setFixedWidth(std::max(kGridWidth, total) + 4);
    // Each row takes its height plus one pixel for the line: three data rows and the heading need
    // 4 * 21 + 4 = 88 pixels.
    Grid->setFixedHeight((rows + 1) * (GridModel.DefaultRowHeight + 1) + 4);
    Grid->ModelChanged();
  }
}

void TProgressForm::Paint(const TProgressSnapshot& s) {
  // Copied before anything is drawn, because the grid's draw callback reads shown_ and not the
  // argument.
  shown_ = s;
  setWindowTitle(QtFromWin1252(s.Caption));
  SubProgram->setText(QtFromWin1252(s.SubProgram));
  SubProgram->setVisible(!s.SubProgram.empty());
  // The lines for block, iteration, residual and variable change give way to the objective and the
  // function calls while an optimum is sought.
  for (QWidget* w : {static_cast<QWidget*>(BlockL), static_cast<QWidget*>(BlockV), static_cast<QWidget*>(IterLabel),
                     static_cast<QWidget*>(LabelRight), static_cast<QWidget*>(Residual), static_cast<QWidget*>(residualV),
                     static_cast<QWidget*>(VarChange), static_cast<QWidget*>(VarChangeV)})
    w->setVisible(!s.MinMax);
  BlockV->setText(QtFromWin1252(s.Block));
  LabelRight->setText(QtFromWin1252(s.Iteration));
  residualV->setText(QtFromWin1252(s.Residual));
  VarChangeV->setText(QtFromWin1252(s.Change));
  seconds->setText(QtFromWin1252(s.Elapsed));
  MinMaxVar->setVisible(s.MinMax);
  MinMaxVar->setText(QtFromWin1252(s.Objective));
  FuncCalls->setVisible(s.MinMax);
  FuncCallsV->setVisible(s.MinMax);
  FuncCallsV->setText(QtFromWin1252(s.FunctionCalls));
  // The progress bar appears only when the last row of the optimum table is the generation
  // counter.
  const bool genetic = s.MinMax && !s.MinMaxRows.empty() && s.MinMaxRows.back().front() == "Generation Number";
  ProgressBar1->setVisible(genetic);
  if (genetic) {
    // The third cell is the end of the range and the second the position, so "3" and "20" fill 3
    // of 20. The end is kept at 1 or more because Qt shows a range of 0 to 0 as a busy indicator;
    // text that is no number counts as 0.
    ProgressBar1->setRange(0, std::max(1, std::atoi(s.MinMaxRows.back()[2].c_str())));
    ProgressBar1->setValue(std::atoi(s.MinMaxRows.back()[1].c_str()));
  }
  Summary->setVisible(s.ContinueShown);
  Summary->setText(QtFromWin1252(s.Summary));
  // The stacked layout hides the other button, and keyPressEvent relies on that when it asks
  // whether Continue is visible.
  buttons_->setCurrentWidget(s.ContinueShown ? Continue : Abort);
  if (s.ContinueShown) Continue->setFocus();
  LayOutGrid(s);
  // The solver runs on this thread and the next pump may be half a second
  // away: paint now, not at the next event.
  Grid->viewport()->update();
  repaint();
}

void TProgressForm::Show() {
  show();
  raise();
}

void TProgressForm::BringToFront() {
  raise();
  activateWindow();
}

// With Continue visible, Escape and Enter both continue. With Abort visible, Escape aborts and an
// Enter that arrives here is swallowed. Both keys are kept from QDialog even without a
// ProgressDlg, since its own Escape handling would close the window behind the engine's back.
void TProgressForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))) {
    if (!ProgressDlg) return;
    if (Continue->isVisible())
      ProgressDlg->ContinueClick();
    else if (event->key() == Qt::Key_Escape)
      ProgressDlg->AbortClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Closing the window from the title bar aborts, as the window has no close icon to offer.
void TProgressForm::closeEvent(QCloseEvent* event) {
  // The event is refused, so the window stays until the engine takes it down.
  event->ignore();
  if (ProgressDlg) ProgressDlg->AbortClick();
}

void RegisterProgressForm() {
  // Only a factory is registered; the window itself is made when the factory is called.
  RegisterProgressView([] { return std::make_unique<TProgressForm>(); });
}

}  // namespace ombrel
