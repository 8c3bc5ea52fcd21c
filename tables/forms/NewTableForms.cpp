// The windows of the New Parametric Table and New Lookup Table dialogs; every
// change goes through the engine's dialog, whose lists the window then shows
// again.
// Declared in tables/forms/TableDialogs.h.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "tables/AlterValuesColumnDialog.h"
#include "tables/FormatTableDialog.h"
#include "tables/NewLookupDialog.h"
#include "tables/NewTableDialog.h"
#include "tables/RunDialogs.h"
#include "tables/TableDialogLinks.h"
#include "tables/TableGrid.h"
#include "tables/forms/TableDialogs.h"

namespace ombrel {

namespace {

// Provides the windows for creating tables and connects the engine's dialog hooks to the forms.
// The new-table form sends each list action through `Act`, which stores the selections, runs the
// engine's handler and rebuilds the lists; dragging takes a separate path through `eventFilter`
// and `Drop`. `LinkTableDialogs` must run before the engine opens a dialog through the hooks. It
// also sets the shared `dialogParent`, which each hook reads when it is called.
class TNewTableForm : public QDialog {
 public:
  // Only a reference to `d` is kept, so it must outlive the form. Which widgets exist depends on
  // `InsertMode`, and members that are not created stay null.
  TNewTableForm(QWidget* parent, TNewTableDlg& d) : QDialog(parent), d_(d) {
    setObjectName("TNewTableDlg");
    setWindowTitle(QtFromWin1252(d.Caption));
    auto* grid = new QGridLayout(this);
    varList_ = List("VarList");
    tableList_ = List("TableList");
    grid->addWidget(new QLabel("Variables in equations"), 0, 0);
    grid->addWidget(new QLabel("Variables in table"), 0, 2);
    grid->addWidget(varList_, 1, 0);
    grid->addWidget(tableList_, 1, 2);
    auto* middle = new QVBoxLayout;
    include_ = new QPushButton("Add");
    include_->setToolTip("Include variable in table");
    exclude_ = new QPushButton("Remove");
    exclude_->setToolTip("Remove variable from table");
    middle->addStretch();
    middle->addWidget(include_);
    middle->addWidget(exclude_);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    arrays_ = new QCheckBox("Show Array Variables");
    arrays_->setChecked(d.ShowArrayVars);
    grid->addWidget(arrays_, 2, 0);

    auto* bottom = new QHBoxLayout;
    // Adding to an existing table needs a choice of name and no run count; a new table needs both
    // a count and a free text. The OK handler uses the null pointers to tell the cases apart.
    if (d.InsertMode) {
      bottom->addWidget(new QLabel("Table Name"));
      nameBox_ = new QComboBox;
      for (const std::string& name : d.TableNameBox) nameBox_->addItem(QtFromWin1252(name));
      nameBox_->setCurrentIndex(d.TableNameIndex);
      nameBox_->setEnabled(d.TableNameBoxEnabled);
      bottom->addWidget(nameBox_, 1);
      connect(nameBox_, &QComboBox::activated, this, [this](int index) {
        d_.TableNameBoxChange(index);
        Show();
      });
    } else {
      bottom->addWidget(new QLabel("No. of Runs"));
      runs_ = new QSpinBox;
      runs_->setRange(1, TNewTableDlg::kMaxRuns);
      runs_->setValue(d.SpinRuns);
      bottom->addWidget(runs_);
      bottom->addSpacing(12);
      bottom->addWidget(new QLabel("Table Name"));
      name_ = new QLineEdit(QtFromWin1252(d.TableNameEdit));
      bottom->addWidget(name_, 1);
    }
    grid->addLayout(bottom, 3, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    grid->addWidget(buttons, 4, 0, 1, 3);

    connect(include_, &QPushButton::clicked, this, [this] { Act([this] { d_.IncludeBtnClick(); }); });
    connect(exclude_, &QPushButton::clicked, this, [this] { Act([this] { d_.ExcludeBtnClick(); }); });
    // A double click acts like the button beside the list, on the selection as it stands at that
    // moment.
    connect(varList_, &QListWidget::itemDoubleClicked, this, [this] { Act([this] { d_.IncludeBtnClick(); }); });
    connect(tableList_, &QListWidget::itemDoubleClicked, this, [this] { Act([this] { d_.ExcludeBtnClick(); }); });
    // Row and Shift state are taken before `Act` starts. The `Show` at its end clears the list and
    // deletes `item`, so the pointer must not be used after that.
    connect(varList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
      const int row = varList_->row(item);
      Act([this, row, shift] { d_.VarListClick(row, shift); });
    });
    connect(tableList_, &QListWidget::itemClicked, this, [this] { Act([this] { d_.TableListClick(); }); });
    connect(arrays_, &QCheckBox::toggled, this, [this](bool on) { Act([this, on] { d_.ShowArrayVarsClick(on); }); });
    // Selections and fields are stored first, as `OKBtnClick` sees only `d`. After a refusal the
    // lists and buttons are redrawn, because the handler may have changed what they depend on.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
      Take();
      if (runs_) d_.SpinRuns = runs_->value();
      if (name_) d_.TableNameEdit = Win1252FromQt(name_->text());
      if (d_.OKBtnClick() == mrOK) return accept();
      if (name_ && d_.Focus == "TableNameEdit") name_->setFocus();
      Show();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Show();
    resize(520, 380);
    // Item views receive mouse events in their viewport, so a filter on the list itself would miss
    // them. It is installed last, when both lists exist for `eventFilter` to compare with.
    varList_->viewport()->installEventFilter(this);
    tableList_->viewport()->installEventFilter(this);
  }

 protected:
  // Items are dragged between the lists, and within the table list to a new
  // place; the engine decides when a press becomes a drag.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const int32_t list = watched == varList_->viewport()     ? TNewTableDlg::lsVarList
                         : watched == tableList_->viewport() ? TNewTableDlg::lsTableList
                                                             : TNewTableDlg::lsNone;
    if (list == TNewTableDlg::lsNone) return QDialog::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Painting, resizing and other events also arrive here and go on to the list untouched.
    if (!mouse) return false;
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        // The press is reported but not consumed, so the list still handles it as the start of an
        // ordinary click.
        if (mouse->button() == Qt::LeftButton) d_.MouseDown(list, at.x(), at.y());
        return false;
      case QEvent::MouseMove:
        if (!(mouse->buttons() & Qt::LeftButton)) return false;
        // The engine is asked only until it says yes. From then on moves are swallowed, which
        // keeps the list from changing its selection while the item is being dragged.
        if (!dragging_ && d_.MouseMove(at.x(), at.y())) {
          dragging_ = true;
          setCursor(Qt::DragMoveCursor);
        }
        return dragging_;
      case QEvent::MouseButtonRelease: {
        // A release without a drag is a plain click: the engine drops its pending press and the
        // list goes on to emit `itemClicked`.
        if (!dragging_) {
          d_.MouseUp();
          return false;
        }
        dragging_ = false;
        unsetCursor();
        // The global position is needed because the release goes to the list where the press
        // began, even if the pointer is now over the other one.
        Drop(mouse->globalPosition().toPoint());
        return true;
      }
      default: return false;
    }
  }

 private:
  // Finds the list under the pointer and hands the drop to the engine in pixels and rows. Outside
  // both lists the press is ended with `MouseUp` and nothing is redrawn.
  void Drop(const QPoint& global) {
    Take();
    for (QListWidget* target : {varList_, tableList_}) {
      const QPoint local = target->viewport()->mapFromGlobal(global);
      if (!target->viewport()->rect().contains(local)) continue;
      const int32_t id = target == varList_ ? TNewTableDlg::lsVarList : TNewTableDlg::lsTableList;
      // An empty list has no item to measure, so 1 stands in and the height is not taken from a
      // missing item.
      const int itemHeight = target->count() > 0 ? target->visualItemRect(target->item(0)).height() : 1;
      // Looks two pixels inside the corner for the first visible row. An empty list gives -1,
      // which becomes 0.
      const int topRow = std::max(target->indexAt(QPoint(2, 2)).row(), 0);
      // `currentRow` is read before `Show`, whose clearing of the lists would lose it.
      d_.DragDrop(id, local.y(), itemHeight, topRow, tableList_->currentRow());
      Show();
      return;
    }
    d_.MouseUp();
  }

  QListWidget* List(const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
  }
  // The lists' selections go to the engine before a handler and come back after it.
  template <class F>
  void Act(F handler) {
    Take();
    handler();
    Show();
  }
  static void TakeList(QListWidget* list, std::vector<TNewTableDlg::TItem>& items) {
    // Stops at the shorter of the two, so a list that does not yet match the engine's items cannot
    // cause an index past the end.
    for (int i = 0; i < list->count() && static_cast<size_t>(i) < items.size(); ++i)
      items[static_cast<size_t>(i)].Selected = list->item(i)->isSelected();
  }
  // Rebuilds the list from scratch and restores each mark from the engine's item. Signals are
  // blocked so that half-filled states are not reported.
  static void ShowList(QListWidget* list, const std::vector<TNewTableDlg::TItem>& items) {
    const QSignalBlocker block(list);
    list->clear();
    for (const auto& item : items) {
      list->addItem(QtFromWin1252(item.Name));
      list->item(list->count() - 1)->setSelected(item.Selected);
    }
  }
  void Take() {
    TakeList(varList_, d_.VarList);
    TakeList(tableList_, d_.TableList);
  }
  void Show() {
    ShowList(varList_, d_.VarList);
    ShowList(tableList_, d_.TableList);
    include_->setEnabled(d_.IncludeEnabled);
    exclude_->setEnabled(d_.ExcludeEnabled);
    ok_->setEnabled(d_.OKEnabled);
  }

  TNewTableDlg& d_;
  QListWidget* varList_;
  QListWidget* tableList_;
  QPushButton* include_;
  QPushButton* exclude_;
  QPushButton* ok_ = nullptr;
  QCheckBox* arrays_;
  QSpinBox* runs_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* nameBox_ = nullptr;
  // True from the move that the engine accepts as a drag until the button is released.
  bool dragging_ = false;
};

// Null until `LinkTableDialogs` is called; a dialog opened with a null parent is a window of its
// own.
QWidget* dialogParent = nullptr;

// The input stays in the widgets until OK, then goes to `d` in one step for checking. Cancel
// therefore leaves the title, columns and rows in `d` as they were.
TModalResult RunNewLookupForm(TNewLookupDlg& d) {
  QDialog dialog(dialogParent);
  dialog.setObjectName("TNewLookupDlg");
  dialog.setWindowTitle(QtFromWin1252(d.Caption));
  auto* layout = new QGridLayout(&dialog);
  auto* title = new QLineEdit(QtFromWin1252(d.TitleEdit));
  auto* columns = new QSpinBox;
  // The limit is set before the value, since a new spin box would cut anything above 99.
  columns->setRange(1, d.ColumnsMax);
  columns->setValue(d.ColumnsEdit);
  auto* rows = new QSpinBox;
  rows->setRange(1, d.RowsMax);
  rows->setValue(d.RowsEdit);
  layout->addWidget(new QLabel("Title"), 0, 0);
  layout->addWidget(title, 0, 1);
  layout->addWidget(new QLabel("No. of Columns"), 1, 0);
  layout->addWidget(columns, 1, 1);
  layout->addWidget(new QLabel("No. of Rows"), 2, 0);
  layout->addWidget(rows, 2, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons, 3, 0, 1, 2);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    d.TitleEdit = Win1252FromQt(title->text());
    d.ColumnsEdit = columns->value();
    d.RowsEdit = rows->value();
    if (d.OKBtnClick() == mrOK) return dialog.accept();
    // Only a refusal that concerns the title moves the focus; after any other the user stays where
    // they were.
    if (d.TitleSelected) {
      title->setFocus();
      title->selectAll();
    }
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return dialog.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace

// Calling this again replaces the parent for all the hooks at once, since they read the variable
// instead of holding a copy. The parent must live as long as the hooks may be used.
void LinkTableDialogs(QWidget* parent) {
  dialogParent = parent;
  // The lambda needs no capture because `dialogParent` is at namespace scope. The form lives on
  // the stack and is gone when the result is returned.
  TableDialogLinks.newTable = [](TNewTableDlg& d) {
    TNewTableForm form(dialogParent, d);
    return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
  };
  TableDialogLinks.newLookup = RunNewLookupForm;
  TableDialogLinks.insertRuns = [](TInsertRunsDlg& d) { return RunInsertRunsForm(dialogParent, d); };
  TableDialogLinks.deleteTables = [](TDeleteTableDlg& d) { return RunDeleteTablesForm(dialogParent, d); };
  TableDialogLinks.alterValues = [](TAlterValuesDlg& d) { return RunAlterValuesTableForm(dialogParent, d); };
  TableDialogLinks.insertCols = [](TInsertColsDlg& d) { return RunInsertColsForm(dialogParent, d); };
  // The engine's function receives the fields and a callback that shows the window, so it can do
  // its own work around the form.
  TableGridDialogs.formatColumn = [](TFormatTableFields& fields) {
    return RunFormatTableDialog(fields, [](TFormatTableDlg& d) { return RunFormatTableForm(dialogParent, d); });
  };
  TableGridDialogs.alterValues = [](TTableGrid& grid, int32_t column) {
    TTableChgDlg dialog;
    // When `PrepareAlterValues` returns false, no window opens. The form's result is not used
    // here; the dialog object lasts just for this call.
    if (PrepareAlterValues(grid, column, dialog)) RunAlterValuesForm(dialogParent, dialog);
  };
}

}  // namespace ombrel
