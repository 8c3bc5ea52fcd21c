// The Format Table Column dialog's window: header, style and digit menus,
// colour, width, position and statistics, refreshed from the engine's dialog
// after every change.
// Declared in tables/forms/TableDialogs.h.
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/DropButton.h"
#include "platform/qt/QtText.h"
#include "tables/FormatTableDialog.h"
#include "tables/forms/TableDialogs.h"

namespace ombrel {

namespace {

// Presents the column format dialog and returns the code that closed it. Menu picks go straight to
// `d`, after which the local `show` redraws captions, enabling and visibility; colour and column
// position are also stored as they change. Title, units and width stay in their widgets until OK,
// so a redraw cannot disturb them. Check marks in the two menus are worked out when a menu opens.
// OK, Cancel and Delete each end the dialog with their own result.
const char* const kColourNames[] = {"White", "Aqua", "Gray", "Yellow", "Teal", "Fuchsia", "Lime", "Buff"};

}  // namespace

int32_t RunFormatTableForm(QWidget* parent, TFormatTableDlg& d) {
  QDialog dialog(parent);
  dialog.setObjectName("TFormatTableDlg");
  dialog.setWindowTitle(QtFromWin1252(d.Caption));
  auto* layout = new QVBoxLayout(&dialog);

  auto* header = new QGroupBox("Column Header");
  auto* headerLayout = new QGridLayout(header);
  auto* title = new QLineEdit(QtFromWin1252(d.TitleEdit));
  title->setEnabled(d.TitleEnabled);
  auto* units = new QLineEdit(QtFromWin1252(d.UnitsEdit));
  headerLayout->addWidget(new QLabel("Title:"), 0, 0);
  headerLayout->addWidget(title, 0, 1);
  headerLayout->addWidget(new QLabel("Units:"), 1, 0);
  headerLayout->addWidget(units, 1, 1);
  layout->addWidget(header);

  auto* format = new QGroupBox;
  auto* formatLayout = new QGridLayout(format);
  auto* style = new QToolButton;
  style->setPopupMode(QToolButton::InstantPopup);
  auto* styleMenu = new QMenu(style);
  style->setMenu(styleMenu);
  auto* digits = new QToolButton;
  digits->setPopupMode(QToolButton::InstantPopup);
  auto* digitMenu = new QMenu(digits);
  digits->setMenu(digitMenu);
  auto* digitLabel = new QLabel("Digits:");
  formatLayout->addWidget(new QLabel("Style:"), 0, 0);
  formatLayout->addWidget(style, 0, 1);
  formatLayout->addWidget(digitLabel, 0, 2);
  formatLayout->addWidget(digits, 0, 3);
  auto* colourLabel = new QLabel("Background color");
  auto* colour = new QComboBox;
  // Names and `TableBackgroundColors` are matched by index, and that index is also the stored
  // colour number. A change to either table must keep both at these eight entries in the same
  // order.
  for (int i = 0; i < 8; ++i) {
    QPixmap swatch(14, 14);
    const TColorValue c = TableBackgroundColors[static_cast<size_t>(i)];
    // The lowest byte is red, then green, then blue. For instance 0x0000FFFF splits into 255, 255
    // and 0, which is yellow.
    swatch.fill(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)));
    colour->addItem(QIcon(swatch), kColourNames[i]);
  }
  // A number outside 0 to 7 is shown as the nearest entry. `Fields.ColorIndex` itself changes only
  // when another colour is picked, because the signal is connected later.
  colour->setCurrentIndex(std::clamp(d.Fields.ColorIndex, 0, 7));
  formatLayout->addWidget(colourLabel, 1, 0);
  formatLayout->addWidget(colour, 1, 1, 1, 3);
  auto* widthLabel = new QLabel("Column width");
  auto* width = new QSpinBox;
  width->setRange(20, 240);
  // The stored width is fitted to the box, and OK writes the fitted number back: 300 appears as
  // 240 and is returned as 240.
  width->setValue(std::clamp(d.SpinWidth, 20, 240));
  auto* pixels = new QLabel("pixels");
  formatLayout->addWidget(widthLabel, 2, 0);
  formatLayout->addWidget(width, 2, 1);
  formatLayout->addWidget(pixels, 2, 2);
  // This note is always built, but `show` displays it only while `MemoVisible` is set.
  auto* memo = new QPlainTextEdit(
      "A hidden column can be restored by changing the Display setting in Variable Info command with Show Array "
      "Variables unchecked.");
  memo->setReadOnly(true);
  formatLayout->addWidget(memo, 3, 0, 1, 4);
  layout->addWidget(format);

  auto* position = new QGroupBox("Position");
  auto* positionLayout = new QHBoxLayout(position);
  auto* colEdit = new QLineEdit(QtFromWin1252(d.ColEdit));
  // At most three digits, as typed; the engine brings the number into range.
  colEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), colEdit));
  auto* up = new QToolButton;
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton;
  down->setArrowType(Qt::DownArrow);
  positionLayout->addWidget(new QLabel("Move to column number "));
  positionLayout->addWidget(colEdit);
  positionLayout->addWidget(up);
  positionLayout->addWidget(down);
  layout->addWidget(position);

  auto* statistics = new QGroupBox("Statistics");
  auto* statsLayout = new QGridLayout(statistics);
  auto* sum = new QLineEdit;
  auto* avg = new QLineEdit;
  auto* dev = new QLineEdit;
  int row = 0;
  for (auto [label, edit] : {std::pair{"Sum:", sum}, std::pair{"Average:", avg}, std::pair{"Std. Dev:", dev}}) {
    edit->setReadOnly(true);
    statsLayout->addWidget(new QLabel(label), row, 0);
    // The row advances only here, after label and edit have been placed side by side; moving the
    // increment to the label would put them on different rows.
    statsLayout->addWidget(edit, row++, 1);
  }
  layout->addWidget(statistics);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  auto* del = new QPushButton("Delete");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(del);
  layout->addLayout(buttons);

  // Redraws only what the engine decides. Title, units, width, colour and column number are left
  // alone, as they hold the user's input and resetting them would lose unsaved typing.
  auto show = [&] {
    format->setTitle(QtFromWin1252(d.FormatCaption));
    style->setText(QtFromWin1252(d.StyleCaption));
    style->setEnabled(d.StyleBoxEnabled);
    digits->setText(QString::number(d.Fields.ColumnFormat.digits));
    digits->setEnabled(d.DigitsEnabled);
    digitLabel->setEnabled(d.DigitsEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{colourLabel, colour, widthLabel, width, pixels, digitLabel, digits})
      w->setVisible(d.ColorWidthDigitsVisible);
    memo->setVisible(d.MemoVisible);
    header->setVisible(d.HeaderGroupVisible);
    position->setVisible(d.PositionVisible);
    statistics->setVisible(d.StatisticsVisible);
    del->setVisible(d.DeleteVisible);
    sum->setText(QtFromWin1252(d.SumEdit));
    avg->setText(QtFromWin1252(d.AvgEdit));
    dev->setText(QtFromWin1252(d.StdDevEdit));
  };
  auto addStyle = [&](const char* text, uint8_t kind) {
    // `kind` is copied because it is a parameter that ends with this call, while `d` and `show`
    // are referenced and outlive the menu's use during `exec`.
    QAction* a = styleMenu->addAction(text, &dialog, [&d, kind, &show] {
      d.SetStyle(kind);
      show();
    });
    a->setCheckable(true);
    return a;
  };
  QAction* stringItem = nullptr;
  addStyle("&Auto format", fkAutomatic);
  addStyle("&Fixed decimal", fkFixed);
  addStyle("Exponential", fkExponential);
  stringItem = addStyle("String", fkString);
  // Hidden is added last, so leaving it out does not shift the positions of the other styles.
  if (d.HiddenItemOffered) addStyle("Hidden", kHiddenStyle);
  // Marks are set on opening, so they reflect the current format however it was changed. Row `i`
  // is compared with `kinds[i]`, which must keep the order of the `addStyle` calls; with four
  // items the fifth kind is not read. The Hidden item never gets a mark.
  QObject::connect(styleMenu, &QMenu::aboutToShow, &dialog, [&] {
    stringItem->setEnabled(d.StringItemEnabled);
    static const uint8_t kinds[] = {fkAutomatic, fkFixed, fkExponential, fkString, kHiddenStyle};
    const QList<QAction*> items = styleMenu->actions();
    for (int i = 0; i < items.size(); ++i)
      items[i]->setChecked(d.Fields.ColumnFormat.kind == kinds[i] && kinds[i] != kHiddenStyle);
  });
  // Ten items are added in order, so an item's index is its digit count. The check below relies on
  // that: 3 digits marks item 3, and a count outside 0 to 9 marks none.
  for (int n = 0; n <= 9; ++n) {
    QAction* a = digitMenu->addAction(QString::number(n), &dialog, [&d, n, &show] {
      d.SetDigits(n);
      show();
    });
    a->setCheckable(true);
  }
  QObject::connect(digitMenu, &QMenu::aboutToShow, &dialog, [&] {
    const QList<QAction*> items = digitMenu->actions();
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(d.Fields.ColumnFormat.digits == i);
  });
  FitDropButtonToChoices(style);
  FitDropButtonToChoices(digits);
  QObject::connect(colour, &QComboBox::currentIndexChanged, &dialog, [&](int i) { d.Fields.ColorIndex = i; });
  // `textEdited` reports typing but not `setText`, so the arrow buttons can rewrite the box
  // without calling `ColEditChange` again. While the user types, the box keeps the text as
  // entered.
  QObject::connect(colEdit, &QLineEdit::textEdited, &dialog, [&](const QString& t) { d.ColEditChange(Win1252FromQt(t)); });
  QObject::connect(up, &QToolButton::clicked, &dialog, [&] {
    // The engine moves the number and the box then shows its `ColEdit`, so limits on the position
    // stay in one place.
    d.SpinColUpClick();
    colEdit->setText(QtFromWin1252(d.ColEdit));
  });
  QObject::connect(down, &QToolButton::clicked, &dialog, [&] {
    d.SpinColDownClick();
    colEdit->setText(QtFromWin1252(d.ColEdit));
  });
  // Only the inputs that are not stored as they change are collected here. A result other than 1
  // leaves the window open.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    d.TitleEdit = Win1252FromQt(title->text());
    d.UnitsEdit = Win1252FromQt(units->text());
    d.SpinWidth = width->value();
    if (d.OKBtnClick() == 1) dialog.done(mrOK);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(mrCancel); });
  // The engine's return value becomes the dialog's result and the window closes in either case.
  QObject::connect(del, &QPushButton::clicked, &dialog, [&] { dialog.done(d.DeleteBtnClick()); });
  // Visibility and captions are still unset at this point. They must be settled before focus is
  // given to the title, or to the units when the title is locked.
  show();
  (d.TitleEnabled ? title : units)->setFocus();
  const int result = dialog.exec();
  // Escape and the window's close button end with `QDialog::Rejected`, which is 0, and are turned
  // into mrCancel. The codes given to `done` pass through unchanged.
  return result == QDialog::Rejected ? mrCancel : result;
}

}  // namespace ombrel
