#include "platform/qt/SetTabsDlg.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// Document positions are pixels at 96 per inch; stops are in points.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

std::vector<int32_t> TTextEditTabStops::TabStops() const {
  std::vector<int32_t> points;
  for (const QTextOption::Tab& tab : edit_.textCursor().blockFormat().tabPositions())
    points.push_back(static_cast<int32_t>(std::lround(tab.position / kPixelsPerPoint)));
  return points;
}

void TTextEditTabStops::SetTabStops(const std::vector<int32_t>& points) {
  QList<QTextOption::Tab> tabs;
  for (int32_t p : points) tabs.append(QTextOption::Tab(p * kPixelsPerPoint, QTextOption::LeftTab));
  QTextCursor cursor = edit_.textCursor();
  QTextBlockFormat format = cursor.blockFormat();
  format.setTabPositions(tabs);
  cursor.setBlockFormat(format);
  edit_.setTextCursor(cursor);
}

TSetTabsDlg::TSetTabsDlg(TTabStopTarget& target, QWidget* parent) : TDlgForm(parent), target_(target) {
  setWindowTitle("Set Tab Positions");
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  resize(196, 226);
  Edit1 = new QLineEdit;
  ListBox1 = new QListWidget;
  Units = new QPushButton("in");
  Units->setFlat(true);
  AddButton = new QPushButton("Add");
  RemoveButton = new QPushButton("Remove");
  OKBtn = new QPushButton("OK");
  auto* cancel = new QPushButton("Cancel");
  auto* layout = new QGridLayout(this);
  layout->addWidget(Edit1, 0, 0);
  layout->addWidget(Units, 0, 1);
  layout->addWidget(ListBox1, 1, 0, 3, 1);
  layout->addWidget(AddButton, 1, 1);
  layout->addWidget(RemoveButton, 2, 1);
  layout->addWidget(OKBtn, 4, 0);
  layout->addWidget(cancel, 4, 1);
  connect(Units, &QPushButton::clicked, this, [this] {
    Engine.SwitchUnit();
    ShowList();
  });
  connect(Edit1, &QLineEdit::textChanged, this,
          [this](const QString& text) { AddButton->setEnabled(!text.trimmed().isEmpty()); });
  connect(AddButton, &QPushButton::clicked, this, [this] {
    const TSetTabs::TAdd result = Engine.Add(Win1252FromQt(Edit1->text()));
    if (result != TSetTabs::TAdd::NotANumber) Edit1->clear();
    ShowList();
  });
  connect(RemoveButton, &QPushButton::clicked, this, [this] {
    Engine.Remove(ListBox1->currentRow());
    ShowList();
  });
  connect(ListBox1, &QListWidget::currentRowChanged, this,
          [this](int row) { RemoveButton->setEnabled(row >= 0); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetTabsDlg::ShowList() {
  ListBox1->clear();
  for (const std::string& item : Engine.Items) ListBox1->addItem(QtFromWin1252(item));
  Units->setText(QString::fromStdString(Engine.UnitCaption()));
  RemoveButton->setEnabled(ListBox1->currentRow() >= 0);
}

void TSetTabsDlg::FormActivate() {
  Engine.List(target_);
  ShowList();
  Edit1->clear();
  AddButton->setEnabled(false);
}

void TSetTabsDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  // Each opening lists the paragraph's stops as they are now.
  FormActivate();
}

void TSetTabsDlg::OKBtnClick() {
  Engine.Apply(target_);
  accept();
}

}  // namespace ombrel
