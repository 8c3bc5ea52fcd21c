#include "equations/forms/SearchDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "equations/SearchDialogs.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {
constexpr int kFindWidth = 388;
constexpr int kFindHeight = 89;
constexpr int kReplaceHeight = 122;
constexpr int kSearchTextLimit = 255;
}  // namespace

TSearchDialogBase::TSearchDialogBase(const char* caption, bool replace, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  auto* fields = new QGridLayout;
  auto* findLabel = new QLabel("Fi&nd what:", this);
  FindWhat = new QLineEdit(this);
  FindWhat->setMaxLength(kSearchTextLimit);
  findLabel->setBuddy(FindWhat);
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(FindWhat, 0, 1);
  if (replace) {
    auto* replaceLabel = new QLabel("Re&place with:", this);
    ReplaceWith = new QLineEdit(this);
    ReplaceWith->setMaxLength(kSearchTextLimit);
    replaceLabel->setBuddy(ReplaceWith);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(ReplaceWith, 1, 1);
  }
  WholeWord = new QCheckBox("Match &whole word only", this);
  MatchCase = new QCheckBox("Match &case", this);
  auto* checks = new QVBoxLayout;
  checks->addWidget(WholeWord);
  checks->addWidget(MatchCase);
  GroupBox1 = new QGroupBox("Start at", this);
  CursorPosRB = new QRadioButton("Cursor position", GroupBox1);
  TopRB = new QRadioButton("Top of file", GroupBox1);
  auto* start = new QVBoxLayout(GroupBox1);
  start->addWidget(CursorPosRB);
  start->addWidget(TopRB);
  auto* options = new QHBoxLayout;
  options->addLayout(checks);
  options->addWidget(GroupBox1);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  FindNext = new QPushButton(replace ? "Find Next" : "&Find Next", this);
  FindNext->setDefault(true);
  Cancel = new QPushButton("Cancel", this);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FindNext);
  if (!replace) buttons->addWidget(Cancel);
  buttons->addStretch();
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addLayout(buttons);
  setMinimumWidth(kFindWidth);
  setMinimumHeight(replace ? kReplaceHeight : kFindHeight);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSearchDialogBase::Pull(TSearchControls& c) const {
  c.FindWhat = Win1252FromQt(FindWhat->text());
  if (ReplaceWith) c.ReplaceWith = Win1252FromQt(ReplaceWith->text());
  c.WholeWord = WholeWord->isChecked();
  c.MatchCase = MatchCase->isChecked();
  c.CursorPosition = CursorPosRB->isChecked();
}

void TSearchDialogBase::Push(const TSearchControls& c) {
  FindWhat->setText(QtFromWin1252(c.FindWhat));
  if (ReplaceWith) ReplaceWith->setText(QtFromWin1252(c.ReplaceWith));
  WholeWord->setChecked(c.WholeWord);
  MatchCase->setChecked(c.MatchCase);
  CursorPosRB->setChecked(c.CursorPosition);
  TopRB->setChecked(!c.CursorPosition);
  GroupBox1->setVisible(c.StartGroupVisible);
  Cancel->setText(QtFromWin1252(c.CancelCaption));
}

void TSearchDialogBase::Connect(QAbstractButton* button, std::function<void()> run) {
  connect(button, &QAbstractButton::clicked, this, [run] { run(); });
}

void TSearchDialogBase::Shown(QShowEvent* event) {
  QDialog::showEvent(event);
  FindWhat->setFocus();
  FindWhat->selectAll();
}

TFindDialog::TFindDialog(QWidget* parent) : TSearchDialogBase("Find", false, parent) {
  Wire(FindDialogState);
  Connect(FindNext, Press(FindDialogState, &TFindDialogState::FindNextClick));
}

void TFindDialog::showEvent(QShowEvent* event) { Activate(FindDialogState, event); }

TReplaceDialog::TReplaceDialog(QWidget* parent) : TSearchDialogBase("Replace", true, parent) {
  Replace = new QPushButton("&Replace", this);
  ReplaceAll = new QPushButton("Replace &All", this);
  auto* buttons = static_cast<QBoxLayout*>(layout()->itemAt(1)->layout());
  buttons->insertWidget(1, Replace);
  buttons->insertWidget(2, ReplaceAll);
  buttons->insertWidget(3, Cancel);
  TReplaceDialogState& s = ReplaceDialogState;
  Wire(s);
  Connect(FindNext, Press(s, &TReplaceDialogState::FindNextClick));
  Connect(Replace, Press(s, &TReplaceDialogState::ReplaceClick));
  Connect(ReplaceAll, Press(s, &TReplaceDialogState::ReplaceAllClick));
}

void TReplaceDialog::showEvent(QShowEvent* event) { Activate(ReplaceDialogState, event); }

}  // namespace ombrel
