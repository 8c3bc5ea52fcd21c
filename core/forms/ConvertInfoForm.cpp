/*
 * Shows a list of dimensions beside the units of the chosen one, with a conversion text below
 * them. The listing object works out the contents; the row handlers pass it the new row and then
 * copy its text to the label. FormActivate must succeed before the dialog is run, since it fills
 * both lists.
 */
#include "core/forms/ConvertInfoForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/qt/QtText.h"

namespace ombrel {

namespace {
constexpr int32_t kHelpConvertInfo = 182;
}

TConvertInfoDlg::TConvertInfoDlg(QWidget* parent) : TDlgForm(parent) {
  HelpContext = kHelpConvertInfo;
  setWindowTitle(QStringLiteral("Unit Conversion Information"));
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  DimensionBox = new QListWidget(this);
  UnitsBox = new QListWidget(this);
  DimensionBox->setFixedSize(149 * 3 / 2, 132 * 3 / 2);
  UnitsBox->setFixedSize(149 * 3 / 2, 132 * 3 / 2);
  ConvValue = new QLabel(this);
  ConvValue->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Dimension:"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Defined Units:"), this), 0, 1);
  grid->addWidget(DimensionBox, 1, 0);
  grid->addWidget(UnitsBox, 1, 1);
  grid->addWidget(ok, 1, 2, Qt::AlignTop);
  grid->addWidget(ConvValue, 2, 0, 1, 3);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(DimensionBox, &QListWidget::currentRowChanged, this, [this](int row) {
    // Qt reports row -1 when the list has no current item.
    if (row < 0) return;
    const int32_t before = SelectedDimensionIndex;
    Listing.DimensionBoxClick(row);
    // The units are refilled only when the dimension really changed, and the label is set
    // afterwards because FillUnits clears it.
    if (SelectedDimensionIndex != before) FillUnits();
    ConvValue->setText(QtFromWin1252(Listing.convValue));
  });
  connect(UnitsBox, &QListWidget::currentRowChanged, this, [this](int row) {
    Listing.UnitsBoxClick(row);
    ConvValue->setText(QtFromWin1252(Listing.convValue));
  });
}

bool TConvertInfoDlg::FormActivate() {
  if (!Listing.FormActivate()) return false;
  // Filling the list and setting its row would otherwise run the row handler half way through; the
  // units are filled by the explicit call below instead.
  const QSignalBlocker block(DimensionBox);
  DimensionBox->clear();
  for (const std::string& d : Listing.dimensions) DimensionBox->addItem(QtFromWin1252(d));
  DimensionBox->setCurrentRow(Listing.dimensionItemIndex);
  FillUnits();
  return true;
}

void TConvertInfoDlg::FillUnits() {
  // Keeps the clearing and refilling from reaching Listing as a click on a unit.
  const QSignalBlocker block(UnitsBox);
  UnitsBox->clear();
  for (const TUnitListItem& item : Listing.units) UnitsBox->addItem(QtFromWin1252(item.text));
  ConvValue->clear();
}

void RunConvertInfoDialog(QWidget* parent) {
  TConvertInfoDlg dlg(parent);
  if (dlg.FormActivate()) dlg.exec();
}

}  // namespace ombrel
