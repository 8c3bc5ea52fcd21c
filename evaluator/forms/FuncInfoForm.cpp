/*
 * Presents the engine's function browser, with five modes shown either as two lists or as a tree.
 * Handlers pass a click to TFuncInfoDlg, and most then call Show, which brings the widgets in line
 * with that object's state. Because setting a widget can emit the same signals as a click, Show
 * raises filling_ and the list and tree handlers ignore what arrives meanwhile. The engine object
 * is static, so choices last from one opening to the next, while the form is rebuilt each time.
 */
#include "evaluator/forms/FuncInfoForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "compiler/ExternalRoutineLoading.h"
#include "core/ProgramState.h"
#include "platform/PathResolver.h"
#include "platform/qt/QtText.h"
#include "printing/forms/PrintDlg.h"

namespace ombrel {

TFuncInfoForm::TFuncInfoForm(TFuncInfoDlg& dlg, QWidget* parent) : TDlgForm(parent), dlg_(dlg) {
  HelpContext = dlg.HelpContext;
  setWindowTitle(QtFromWin1252(dlg.Caption));
  Mathfunctions = new QRadioButton(QStringLiteral("Math functions"), this);
  ThermoFunctions = new QRadioButton(QStringLiteral("Fluid properties"), this);
  Userlibrary = new QRadioButton(QStringLiteral("KUV library routines"), this);
  Externalfunctions = new QRadioButton(QStringLiteral("External routines"), this);
  SolidLiquidRB = new QRadioButton(QStringLiteral("Solid/liquid properties"), this);
  auto* modes = new QGridLayout;
  int cell = 0;
  for (QRadioButton* b : {Mathfunctions, ThermoFunctions, Userlibrary, Externalfunctions, SolidLiquidRB}) {
    // Three buttons fit in a row, so the fourth, cell 3, starts the second row.
    modes->addWidget(b, cell / 3, cell % 3);
    ++cell;
  }
  ListBox1 = new QListWidget(this);
  ListBox2 = new QListWidget(this);
  Outline1 = new QTreeWidget(this);
  Outline1->setHeaderHidden(true);
  auto* lists = new QHBoxLayout;
  lists->addWidget(ListBox1);
  lists->addWidget(ListBox2);
  lists->addWidget(Outline1);
  Example = new QLineEdit(this);
  auto* example = new QHBoxLayout;
  example->addWidget(new QLabel(QStringLiteral("Ex:"), this));
  example->addWidget(Example);
  OKBtn = new QPushButton(QStringLiteral("Paste"), this);
  OKBtn->setDefault(true);
  HelpBtn = new QPushButton(QStringLiteral("Function Info"), this);
  View = new QPushButton(QStringLiteral("View Code"), this);
  FluidInfo = new QPushButton(QStringLiteral("Fluid Info"), this);
  AutoLoadBtn = new QPushButton(QStringLiteral("Auto Load"), this);
  CancelBtn = new QPushButton(QStringLiteral("Done"), this);
  auto* bar = new QHBoxLayout;
  for (QPushButton* b : {OKBtn, HelpBtn, View, FluidInfo, AutoLoadBtn}) bar->addWidget(b);
  bar->addStretch();
  bar->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(modes);
  layout->addLayout(lists, 1);
  layout->addLayout(example);
  layout->addLayout(bar);
  resize(620, 420);

  // The mode buttons use clicked, which setChecked does not emit, so checking a button in Show
  // cannot come back here.
  connect(Mathfunctions, &QRadioButton::clicked, this, [this] { dlg_.MathfunctionsClick(); Show(); });
  connect(ThermoFunctions, &QRadioButton::clicked, this, [this] { dlg_.ThermoFunctionsClick(); Show(); });
  connect(Userlibrary, &QRadioButton::clicked, this, [this] { dlg_.UserlibraryClick(); Show(); });
  connect(Externalfunctions, &QRadioButton::clicked, this, [this] { dlg_.ExternalfunctionsClick(); Show(); });
  connect(SolidLiquidRB, &QRadioButton::clicked, this, [this] { dlg_.SolidLiquidRBClick(); Show(); });
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    dlg_.ListBox1Click(row);
    Show();
  });
  connect(ListBox2, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    dlg_.ListBox2Click(row);
    Show();
  });
  connect(Outline1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The item is null when the tree has no current entry.
    if (filling_ || !item) return;
    dlg_.Outline1Click(item->data(0, Qt::UserRole).toInt());
    // Only the buttons and the example are refreshed. A full Show would clear the tree, and with
    // it the item whose signal is still being handled.
    ShowButtons();
    Example->setText(QtFromWin1252(dlg_.Example));
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // The example line can be edited, so its text is handed back before PasteClick runs; leaving
    // by Done discards the edit.
    dlg_.Example = Win1252FromQt(Example->text());
    QDialog::done(dlg_.PasteClick());
  });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { dlg_.HelpBtnClick(); });
  connect(View, &QPushButton::clicked, this, [this] { dlg_.ViewClick(); });
  connect(FluidInfo, &QPushButton::clicked, this, [this] { dlg_.FluidInfoClick(); });
  connect(AutoLoadBtn, &QPushButton::clicked, this, [this] {
    dlg_.AutoLoadBtnClick();
    Show();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The engine settles its state for this opening first, and Show then displays it.
  dlg_.FormActivate();
  Show();
}

// Kept apart from Show so that the tree handler can update the buttons without rebuilding the
// tree.
void TFuncInfoForm::ShowButtons() {
  HelpBtn->setEnabled(dlg_.HelpEnabled);
  View->setVisible(dlg_.ViewVisible);
  View->setEnabled(dlg_.ViewEnabled);
  FluidInfo->setVisible(dlg_.FluidInfoVisible);
  FluidInfo->setText(QtFromWin1252(dlg_.FluidInfoCaption));
  AutoLoadBtn->setVisible(dlg_.AutoLoadVisible);
}

// Fills the widgets from the engine's state; it does not open the window, which exec does.
void TFuncInfoForm::Show() {
  filling_ = true;
  Userlibrary->setEnabled(dlg_.UserlibraryEnabled);
  Externalfunctions->setEnabled(dlg_.ExternalfunctionsEnabled);
  SolidLiquidRB->setEnabled(dlg_.SolidLiquidEnabled);
  // Indexed by Mode, which runs from 1 to 5, so slot 0 is a placeholder.
  QRadioButton* checked[] = {nullptr, Mathfunctions, ThermoFunctions, Userlibrary, Externalfunctions, SolidLiquidRB};
  if (dlg_.Mode >= 1 && dlg_.Mode <= 5 && checked[dlg_.Mode]) checked[dlg_.Mode]->setChecked(true);
  ListBox1->setVisible(dlg_.ListsVisible);
  ListBox2->setVisible(dlg_.ListsVisible && dlg_.ListBox2Visible);
  Outline1->setVisible(dlg_.TreeVisible);
  const auto fill = [](QListWidget* box, const std::vector<TFuncInfoDlg::TItem>& items, int current) {
    // A list whose length and first text still match is left in place and only its current row is
    // set. This keeps its scroll position while the user clicks through it, as each click leads
    // back here.
    if (box->count() != static_cast<int>(items.size()) ||
        (box->count() > 0 && box->item(0)->text() != QtFromWin1252(items[0].Text))) {
      box->clear();
      for (const auto& item : items) box->addItem(QtFromWin1252(item.Text));
    }
    box->setCurrentRow(current);
  };
  if (dlg_.ListsVisible) {
    fill(ListBox1, dlg_.ListBox1, dlg_.Selection[static_cast<size_t>(dlg_.Mode)]);
    // The second list holds materials in mode 5 and substances otherwise, and each has its own
    // remembered row.
    fill(ListBox2, dlg_.ListBox2, dlg_.Mode == 5 ? dlg_.Material : dlg_.Substance);
  }
  if (dlg_.TreeVisible) {
    Outline1->clear();
    std::vector<QTreeWidgetItem*> nodes;
    for (size_t i = 0; i < dlg_.Outline1.size(); ++i) {
      const TFuncInfoDlg::TNode& n = dlg_.Outline1[i];
      auto* item = n.Parent < 0 ? new QTreeWidgetItem(Outline1)
                                : new QTreeWidgetItem(nodes[static_cast<size_t>(n.Parent)]);
      item->setText(0, QtFromWin1252(n.Text));
      // The item carries its index in Outline1, which the selection handler passes back to the
      // engine.
      item->setData(0, Qt::UserRole, static_cast<int>(i));
      nodes.push_back(item);
    }
    Outline1->expandAll();
    // The tree's selection is kept in slot 4 for external routines and in slot 3 otherwise. The
    // range check covers a remembered index that no longer fits the tree.
    const int32_t s = dlg_.Selection[static_cast<size_t>(dlg_.Mode == 4 ? 4 : 3)];
    if (s >= 0 && static_cast<size_t>(s) < nodes.size()) Outline1->setCurrentItem(nodes[static_cast<size_t>(s)]);
  }
  ShowButtons();
  Example->setText(QtFromWin1252(dlg_.Example));
  // Lowered only after the last widget is set; a return added above this line would leave the
  // lists and the tree deaf to clicks.
  filling_ = false;
}

void LinkFunctionInfoDialog(QWidget* parent) {
  // Static so that the links can use it without capturing, and a QPointer so that it reads null
  // once the window is destroyed.
  static QPointer<QWidget> owner;
  owner = parent;
  FunctionInfoLinks.chooseAutoLoad = [] {
    TPrintSelectDlg select(TPrintSelectDlg::kLibraryManager, owner.data());
    // Anything but an accepted dialog counts as no choice.
    return select.exec() == QDialog::Accepted;
  };
  FunctionInfoLinks.run = [] {
    // Lives for the whole run, which is what preserves the mode and selections; the flag makes its
    // one-time setup run at the first opening only.
    static TFuncInfoDlg dlg;
    static bool created = false;
    if (!created) {
      // The folder is in place before FormCreate runs, and stays empty when the path cannot be
      // resolved.
      dlg.SolidLiquidFolder = ResolveWindowsPath("USERLIB\\SOLID-LIQUID_PROPS", ProgramFolder).value_or("");
      dlg.FormCreate();
      created = true;
    }
    TFuncInfoForm form(dlg, owner.data());
    form.exec();
  };
}

}  // namespace ombrel
