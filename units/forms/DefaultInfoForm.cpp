/*
 * Shows default variable information in a Qt grid, while the TDVarInfoDlg passed in holds the data
 * and decides what each action does. Edits, mouse presses and the buttons go to that object first,
 * and unless the dialog closes, Fill then rebuilds the grid from it. The filling_ flag tells the
 * changes Fill makes from those the user types. LinkDefaultInfoDialog installs the function that
 * opens the dialog, so it has to run before DefaultInfoLinks.run is used.
 */
#include "units/forms/DefaultInfoForm.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtText.h"
#include "results/SolutionWindow.h"

namespace ombrel {

TDVarInfoForm::TDVarInfoForm(TDVarInfoDlg& dlg, QWidget* parent) : TDlgForm(parent), dlg_(dlg) {
  HelpContext = dlg.HelpContext;
  setWindowTitle(QtFromWin1252(dlg.Caption));
  Grid = new QTableWidget(TDVarInfoDlg::kRows, 7, this);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->verticalHeader()->hide();
  const int dpi = logicalDpiY();
  Grid->verticalHeader()->setDefaultSectionSize(dpi > 100 ? 20 : 19);
  QStringList headers;
  for (int c = 0; c < 7; ++c) headers << QtFromWin1252(dlg.HeaderText(c));
  Grid->setHorizontalHeaderLabels(headers);
  // Wide enough for the "Display" label the two narrow columns share.
  const int widths[] = {64, 85, 85, 85, 46, 20};
  // The widths assumed a smaller face: a heading keeps room for itself.
  Grid->horizontalHeader()->ensurePolished();
  const QFontMetrics heading(Grid->horizontalHeader()->font());
  const int margin = 2 * Grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Grid->horizontalHeader());
  // Column 0 is not scaled, while the next five scale from 96 dpi: at 120 dpi, 85 becomes 85 * 120
  // / 96 = 106. The seventh column is left out because it stretches over the remaining width.
  for (int c = 0; c < 6; ++c)
    Grid->setColumnWidth(c, std::max(c == 0 ? widths[c] : widths[c] * dpi / 96, heading.horizontalAdvance(headers[c]) + margin));
  Grid->horizontalHeader()->setStretchLastSection(true);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* store = new QPushButton(QStringLiteral("Store"), this);
  auto* load = new QPushButton(QStringLiteral("Load"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(ok);
  bar->addWidget(store);
  bar->addWidget(load);
  bar->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid, 1);
  layout->addLayout(bar);
  resize(560, 560);
  Fill();

  // Fill replaces every item, which deletes the one passed in here, so its row, column and text
  // must be read before Fill runs.
  connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_) return;
    dlg_.GridSetEditText(item->row(), item->column(), Win1252FromQt(item->text()));
    Fill();
  });
  connect(Grid, &QTableWidget::cellPressed, this, [this](int row, int col) { Pressed(row, col); });
  connect(ok, &QPushButton::clicked, this, [this] {
    // mrNone keeps the dialog open with a fresh grid; any other value closes it and becomes the
    // result of exec.
    const TModalResult r = dlg_.OKBtnClick();
    if (r == mrNone) Fill();
    else done(r);
  });
  connect(store, &QPushButton::clicked, this, [this] {
    const TModalResult r = dlg_.StoreClick();
    if (r == mrNone) Fill();
    else done(r);
  });
  connect(load, &QPushButton::clicked, this, [this] {
    dlg_.LoadBTNClick();
    Fill();
  });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TDVarInfoForm::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  dlg_.FormActivate();
}

// QDialog also calls this for Escape and the window's close button, so those ways out run
// CancelBtnClick too.
void TDVarInfoForm::reject() { done(dlg_.CancelBtnClick()); }

void TDVarInfoForm::Fill() {
  // setItem emits itemChanged, so without this flag each cell put in place would be taken for a
  // user's edit and start another Fill.
  filling_ = true;
  for (int r = 0; r < TDVarInfoDlg::kRows; ++r)
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QtFromWin1252(dlg_.CellText(r, c)));
      Qt::ItemFlags flags = Qt::ItemIsEnabled;
      if (dlg_.CellEditable(c)) flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
      item->setFlags(flags);
      if (c == TDVarInfoDlg::dcLetter || c >= TDVarInfoDlg::dcStyle)
        item->setTextAlignment(c == TDVarInfoDlg::dcUnits ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
      else
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (dlg_.CellGrey(r, c)) item->setForeground(Qt::gray);
      Grid->setItem(r, c, item);
    }
  Grid->setCurrentCell(dlg_.Row, dlg_.Col);
  filling_ = false;
}

void TDVarInfoForm::Pressed(int row, int col) {
  int32_t menu = 0;
  // Qt may already have moved its current cell when the press is refused, so it is set back to the
  // one the dialog object holds.
  if (!dlg_.GridMouseDown(row, col, menu)) {
    Grid->setCurrentCell(dlg_.Row, dlg_.Col);
    return;
  }
  if (menu == 0) return;
  QMenu popup(this);
  const QPoint at = Grid->viewport()->mapToGlobal(Grid->visualRect(Grid->model()->index(row, col)).topLeft());
  if (menu == 1) {
    const struct {
      const char* caption;
      uint8_t kind;
    } styles[] = {{"&Auto", 3}, {"&Fixed decimal", 1}, {"&Exponential", 0}, {"&Hidden", 2}};
    for (const auto& s : styles) {
      QAction* a = popup.addAction(QString::fromLatin1(s.caption));
      a->setCheckable(true);
      a->setChecked(dlg_.MenuFormat.kind == s.kind);
      // Captured by value because the styles array is out of scope when popup.exec runs the
      // action.
      const uint8_t kind = s.kind;
      connect(a, &QAction::triggered, this, [this, kind] { dlg_.SetStyle(kind); });
    }
  } else {
    for (int16_t d = 0; d <= 9; ++d) {
      QAction* a = popup.addAction(QString::number(d));
      a->setCheckable(true);
      a->setChecked(dlg_.MenuFormat.digits == d);
      connect(a, &QAction::triggered, this, [this, d] { dlg_.SetDigits(d); });
    }
  }
  // exec returns after the menu has closed and the chosen action has run, so Fill shows the new
  // style or digits.
  popup.exec(at);
  Fill();
}

void LinkDefaultInfoDialog(QWidget* parent) {
  // QPointer turns null when the parent is destroyed, so a later dialog opens without a parent
  // instead of through a dangling pointer.
  static QPointer<QWidget> owner;
  owner = parent;
  DefaultInfoLinks.run = [](TDVarInfoDlg& dlg) {
    dlg.redrawSolution = [] {
      TSolutionWindow* w = SolutionWindow();
      if (w && ChildWindows() && ChildWindows()->Shown(cwSolution)) w->Invalidate();
    };
    TDVarInfoForm form(dlg, owner.data());
    return static_cast<TModalResult>(form.exec());
  };
}

}  // namespace ombrel
