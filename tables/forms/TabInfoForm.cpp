// The tab information dialog on screen; it mirrors TTabInfoDlg.
// Declared in tables/forms/TableDialogs.h.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "tables/TabInfoDialog.h"
#include "tables/forms/TableDialogs.h"

namespace ombrel {

namespace {

// The cast to unsigned makes the test work on negative values too: -1 becomes 0xFFFFFFFF, has the
// high bit set and gives the button face.
QColor ColourOf(int32_t colour, const QPalette& palette) {
  // A system colour (high bit set) stands for the button face.
  if (static_cast<uint32_t>(colour) & 0x80000000u) return palette.color(QPalette::Button);
  return QtColorOf(static_cast<TColorValue>(colour));
}

// Packs a colour with red in the low byte, the layout ColourOf takes back. Red 255, green 128,
// blue 0 gives 255 + 128 * 256 = 33023.
int32_t ValueOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

void Paint(QWidget* w, const QColor& colour, bool framed) {
  w->setStyleSheet(QString("background-color: %1;%2").arg(colour.name(), framed ? " border: 1px solid gray;" : ""));
}

// A click on the group's title switches animation on or off.
class TClickGroup : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;
  // May stay empty; the press handler tests it first, because calling an empty std::function
  // throws.
  std::function<void()> clicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Only the title strip reacts: with a font 16 pixels high, presses at y below 20 count and
    // those further down do not.
    if (event->position().y() < fontMetrics().height() + 4 && clicked) clicked();
    QGroupBox::mousePressEvent(event);
  }
};

}  // namespace

// Fills the widgets from d, runs the dialog modally and returns its result. Title, position,
// description and check boxes go back to d through take, while colour and animation changes reach
// d as soon as they are made.
int32_t RunTabInfoForm(TTabInfoDlg& d) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName("TTabInfoDlg");
  dialog.setWindowTitle(QtFromWin1252(d.Caption));
  dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(&dialog);

  auto* top = new QGridLayout;
  auto* title = new QLineEdit(QtFromWin1252(d.TitleEdit));
  auto* position = new QSpinBox;
  // The upper limit is held between 1 and 999: SpinPosMax 0 gives 1..1, 12 gives 1..12 and 5000
  // gives 1..999. The range must come before the value, which the spin box would otherwise cut to
  // its default 0..99.
  position->setRange(1, std::max(1, std::min(999, d.SpinPosMax)));
  position->setValue(d.SpinPos);
  position->setEnabled(d.SpinPosEnabled);
  auto* colour = new QPushButton;
  colour->setFixedSize(48, 22);
  auto* duplicate = new QPushButton("Duplicate");
  top->addWidget(new QLabel("Title"), 0, 0);
  top->addWidget(title, 0, 1, 1, 3);
  top->addWidget(new QLabel("Position"), 1, 0);
  top->addWidget(position, 1, 1);
  top->addWidget(new QLabel("Color"), 1, 2, Qt::AlignRight);
  top->addWidget(colour, 1, 3);
  top->addWidget(duplicate, 1, 4);
  layout->addLayout(top);

  auto* describe = new QGroupBox("Description (Optional)");
  auto* describeLayout = new QVBoxLayout(describe);
  auto* description = new QPlainTextEdit(QtFromWin1252(d.DescriptionEdit));
  description->setFixedHeight(70);
  auto* print = new QCheckBox(QtFromWin1252(d.doPrintCaption));
  print->setChecked(d.doPrintCB);
  describeLayout->addWidget(description);
  describeLayout->addWidget(print);
  layout->addWidget(describe);

  auto* animation = new TClickGroup(QtFromWin1252(d.AnimationCaption));
  auto* speed = new QSlider(Qt::Horizontal);
  auto* loop = new QCheckBox("Loop");
  if (d.AnimationVisible) {
    auto* row = new QHBoxLayout(animation);
    // Set before the value, since the slider's default maximum of 99 would turn an interval of 100
    // into 99.
    speed->setRange(1, 100);
    {
      const QSignalBlocker block(speed);
      speed->setValue(d.AnimationInterval);
    }
    loop->setChecked(d.LoopCB);
    row->addWidget(new QLabel("slow"));
    row->addWidget(speed, 1);
    row->addWidget(new QLabel("fast"));
    row->addWidget(loop);
    layout->addWidget(animation);
  } else {
    animation->hide();
  }

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  auto* remove = new QPushButton("Delete");
  auto* save = new QPushButton("Save");
  auto* cancel = new QPushButton("Cancel");
  buttons->addWidget(ok);
  buttons->addWidget(remove);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  save->setVisible(d.SaveVisible);
  layout->addLayout(buttons);

  // Reads both colours from d each time, so it has to be called again after d changes them.
  auto showColour = [&] {
    Paint(colour, ColourOf(d.FillColor, dialog.palette()), true);
    Paint(title, ColourOf(d.TitleColor, dialog.palette()), false);
  };
  showColour();
  // Escape and the close box end the dialog without passing through finish, so this starting value
  // is what they return.
  int32_t result = mrCancel;
  auto take = [&] {
    d.TitleEdit = Win1252FromQt(title->text());
    d.SpinPos = position->value();
    // Win1252 uses one byte per character, so the cut at 255 bytes never splits a character.
    d.DescriptionEdit = Win1252FromQt(description->toPlainText()).substr(0, 255);
    d.doPrintCB = print->isChecked();
    d.LoopCB = loop->isChecked();
  };
  auto finish = [&](int32_t r) {
    result = r;
    dialog.done(r);
  };
  QObject::connect(colour, &QPushButton::clicked, &dialog, [&] {
    const QColor chosen = QColorDialog::getColor(ColourOf(d.FillColor, dialog.palette()), &dialog);
    // An invalid colour means the picker was cancelled; d and the swatches stay as they are.
    if (!chosen.isValid()) return;
    d.FillColorChosen(ValueOf(chosen));
    showColour();
  });
  animation->clicked = [&] {
    // The check box is copied first so that AnimationClick works with what the user sees; the
    // title is then read back from d.
    d.LoopCB = loop->isChecked();
    d.AnimationClick();
    animation->setTitle(QtFromWin1252(d.AnimationCaption));
  };
  // Fires for each step while the slider is dragged, so the group title follows the movement.
  QObject::connect(speed, &QSlider::valueChanged, &dialog, [&](int value) {
    d.LoopCB = loop->isChecked();
    d.AnimationIntervalChange(value);
    animation->setTitle(QtFromWin1252(d.AnimationCaption));
  });
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    // The fields must be in d before OKBtnClick runs, as it gets no other view of the widgets.
    take();
    finish(d.OKBtnClick());
  });
  QObject::connect(duplicate, &QPushButton::clicked, &dialog, [&] { finish(kTabInfoDuplicate); });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] { finish(d.DeleteClick()); });
  QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
    take();
    // A result of 0 keeps the dialog open; other values close it and become the return value.
    if (const int32_t r = d.SaveBtnClick(); r != 0) finish(r);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { finish(mrCancel); });
  // The handlers hold references to locals of this function, which is sound because exec returns
  // only once the dialog has ended.
  dialog.exec();
  return result;
}

}  // namespace ombrel
