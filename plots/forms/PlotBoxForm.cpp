/*
 * Shows a TPlotBoxDlg on screen and carries values both ways. Load copies the dialog object into
 * the widgets and Store copies the widgets back. Controls with an immediate effect go through Run,
 * which stores, calls the dialog's handler and loads again, so the handler sees what was typed so
 * far and its results appear at once. The remaining controls are read at the next Store, at the
 * latest when OK is pressed.
 */
#include "plots/forms/PlotBoxForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace ombrel {
namespace {

QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// The edit's parent is the group box and not the form, so disabling or hiding the group takes its
// edits with it.
QLineEdit* EditRow(QGridLayout* grid, int row, const char* label, QWidget* parent) {
  grid->addWidget(new QLabel(QString::fromLatin1(label), parent), row, 0);
  auto* edit = new QLineEdit(parent);
  edit->setFixedWidth(56);
  grid->addWidget(edit, row, 1);
  return edit;
}

}  // namespace

TPlotBoxForm::TPlotBoxForm(TPlotBoxDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // The screen size goes to the dialog object before the first Load. Without a parent the primary
  // screen is used; if there is no screen at all, the object keeps the sizes it has.
  if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    Dlg.ScreenWidth = s->geometry().width();
    Dlg.ScreenHeight = s->geometry().height();
  }
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  TypeGroup = new QGroupBox(QStringLiteral("Type"), this);
  auto* tg = new QVBoxLayout(TypeGroup);
  // The facsimile is drawn from the dialog object's fields and not from the widgets, so a change
  // shows in it only after a Store and a repaint; Run gives both.
  Image2 = new TCanvasBox(TypeGroup, [this](TCanvas& c, QWidget& w) { Dlg.DrawFacsimile(c, ButtonFaceOf(w)); });
  Image2->setFixedSize(80, 80);
  tg->addWidget(Image2, 0, Qt::AlignHCenter);
  CurveBar = new QSlider(Qt::Horizontal, TypeGroup);
  CurveBar->setRange(0, 100);
  // The empty handler is on purpose: storing the new value and loading again is enough to redraw
  // the facsimile. Load's own setValue fires this too and is stopped by loading_.
  connect(CurveBar, &QSlider::valueChanged, this, [this] { Run([] {}); });
  tg->addWidget(CurveBar);
  tg->addStretch();
  upper->addWidget(TypeGroup);

  auto* middle = new QVBoxLayout;
  LineGroup = new QGroupBox(QStringLiteral("Line"), this);
  auto* lg = new QGridLayout(LineGroup);
  LineColorBox = new TColorPanel(LineGroup);
  // The callback runs after Store, so the colour handed to the dialog object here is the later
  // word on it, and Load then shows what the object made of it.
  LineColorBox->chosen = [this](TColorValue c) { Run([&] { Dlg.LineColorChosen(c); }); };
  LineBox = new TOwnerDrawCombo(LineGroup, &TObjectDlgBase::LineBoxDrawItem);
  LineBox->addItems({QStringLiteral("Normal"), QStringLiteral("Thick"), QStringLiteral("Dotted")});
  // activated comes only from a choice by the user, so the setCurrentIndex in Load does not bring
  // the form back here.
  connect(LineBox, &QComboBox::activated, this, [this] { Run([] {}); });
  lg->addWidget(new QLabel(QStringLiteral("Color"), LineGroup), 0, 0);
  lg->addWidget(LineColorBox, 0, 1);
  lg->addWidget(new QLabel(QStringLiteral("Type"), LineGroup), 1, 0);
  lg->addWidget(LineBox, 1, 1);
  middle->addWidget(LineGroup);
  FillGroup = new QGroupBox(QStringLiteral("Fill"), this);
  auto* fg = new QGridLayout(FillGroup);
  FillColorBox = new TColorPanel(FillGroup);
  FillColorBox->chosen = [this](TColorValue c) { Run([&] { Dlg.FillColorChosen(c); }); };
  FillStyleBox = new TOwnerDrawCombo(FillGroup, [this](TCanvas& c, int32_t i, const TRect& r, bool focused) {
    Dlg.FillStyleBoxDrawItem(c, i, r, focused);
  });
  for (const char* name : TPlotBoxDlg::kFillStyles) FillStyleBox->addItem(QString::fromLatin1(name));
  connect(FillStyleBox, &QComboBox::activated, this, [this](int i) { Run([&] { Dlg.FillStyleBoxChange(i); }); });
  TransparentCB = new QCheckBox(QStringLiteral("Transparent"), FillGroup);
  fg->addWidget(new QLabel(QStringLiteral("Color"), FillGroup), 0, 0);
  fg->addWidget(FillColorBox, 0, 1);
  fg->addWidget(new QLabel(QStringLiteral("Type"), FillGroup), 1, 0);
  fg->addWidget(FillStyleBox, 1, 1);
  fg->addWidget(TransparentCB, 2, 0, 1, 2);
  middle->addWidget(FillGroup);
  upper->addLayout(middle);
  top->addLayout(upper);

  LockedB = new QCheckBox(QStringLiteral("Locked"), this);
  top->addWidget(LockedB);
  auto* places = new QHBoxLayout;
  BoundsG = new QGroupBox(QStringLiteral("Location"), this);
  auto* bg = new QGridLayout(BoundsG);
  LeftE = EditRow(bg, 0, "Left", BoundsG);
  TopE = EditRow(bg, 1, "Top", BoundsG);
  SizeGroup = new QGroupBox(QStringLiteral("Size"), this);
  auto* sg = new QGridLayout(SizeGroup);
  WidthE = EditRow(sg, 0, "Width", SizeGroup);
  HeightE = EditRow(sg, 1, "Height", SizeGroup);
  places->addWidget(BoundsG);
  places->addWidget(SizeGroup);
  top->addLayout(places);
  FillWindowCB = new QCheckBox(QStringLiteral("Set width to fill window"), this);
  connect(FillWindowCB, &QCheckBox::clicked, this, [this](bool on) { Run([&] { Dlg.FillWindowCBClick(on); }); });
  top->addWidget(FillWindowCB);
  AnimationGroup = new TAnimationGroup(this);
  top->addWidget(AnimationGroup);

  // The edits are passed with their names so that the dialog object's Focus, a name, can be
  // matched to a widget.
  AddObjectButtons(*this, top, OKBtn, Delete, CancelBtn,
                   [this] {
                     // Fields without a handler, such as the position edits, may have changed
                     // since the last Run, so they are stored before OKBtnClick judges them. Any
                     // result but mrOK is reported as false.
                     Store();
                     return Dlg.OKBtnClick() == mrOK;
                   },
                   [this] { Dlg.DeleteClick(); }, [this] { Load(); }, [this] { return Dlg.Focus; },
                   {{"LeftE", LeftE}, {"TopE", TopE}, {"WidthE", WidthE}, {"HeightE", HeightE}});
  // Load uses Delete and the other buttons, which AddObjectButtons creates, so it has to come
  // after that call.
  Load();
}

void TPlotBoxForm::Load() {
  // While this is set Run returns at once. Otherwise a widget changed halfway through would store
  // the old contents of the widgets not yet loaded over the dialog object's new values.
  loading_ = true;
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  Image2->setFixedSize(80, Dlg.ImageHeight);
  CurveBar->setValue(Dlg.CurveBar);
  // The slider lies inside TypeGroup, so it appears only if both its own flag and
  // TypeGroupsVisible are set.
  CurveBar->setVisible(Dlg.CurveBarVisible);
  for (QWidget* w : {static_cast<QWidget*>(TypeGroup), static_cast<QWidget*>(LineGroup),
                     static_cast<QWidget*>(FillGroup)})
    w->setVisible(Dlg.TypeGroupsVisible);
  LineColorBox->SetColor(Dlg.LineColorBox);
  LineBox->setCurrentIndex(Dlg.LineBox);
  FillColorBox->SetColor(Dlg.FillColorBox);
  FillStyleBox->setCurrentIndex(Dlg.FillStyleBox);
  FillStyleBox->update();
  TransparentCB->setChecked(Dlg.TransparentCB);
  LockedB->setChecked(Dlg.LockedB);
  LockedB->setVisible(Dlg.LockedVisible);
  SetPositionEdit(LeftE, Dlg.LeftE, Dlg.PositionMasks);
  SetPositionEdit(TopE, Dlg.TopE, Dlg.PositionMasks);
  SetPositionEdit(WidthE, Dlg.WidthE, Dlg.PositionMasks);
  SetPositionEdit(HeightE, Dlg.HeightE, Dlg.PositionMasks);
  BoundsG->setEnabled(Dlg.BoundsEnabled);
  SizeGroup->setEnabled(Dlg.BoundsEnabled);
  // Several objects: the numbers are not shown.
  for (QLineEdit* e : {LeftE, TopE, WidthE, HeightE}) {
    // Disabled text gets the colour of the field's background, which hides the numbers while
    // keeping them in the field. When the bounds are enabled the colour is taken from the form's
    // palette, because the edit's own may still hold the hiding colour from an earlier Load.
    QPalette p = e->palette();
    p.setColor(QPalette::Disabled, QPalette::Text,
               Dlg.BoundsEnabled ? palette().color(QPalette::Disabled, QPalette::Text) : p.color(QPalette::Base));
    e->setPalette(p);
  }
  FillWindowCB->setChecked(Dlg.FillWindowCB);
  FillWindowCB->setVisible(Dlg.FillWindowVisible);
  AnimationGroup->setVisible(Dlg.AnimationGroupVisible);
  AnimationGroup->SpinFrame->setValue(Dlg.SpinFrame);
  // The combo's entry 1 stands for true and entry 0 for false; Store reads it back the same way,
  // so no selection, index -1, counts as false.
  AnimationGroup->EqualGreaterCB->setCurrentIndex(Dlg.EqualGreater ? 1 : 0);
  Delete->setVisible(Dlg.DeleteVisible);
  Image2->update();
  loading_ = false;
}

// The position texts go back just as typed, with no check or conversion to numbers here. Store
// must cover each value that Load shows and the user can edit, or the next Run would put the old
// value back.
void TPlotBoxForm::Store() {
  Dlg.CurveBar = CurveBar->value();
  Dlg.LineColorBox = LineColorBox->Color();
  Dlg.LineBox = LineBox->currentIndex();
  Dlg.FillColorBox = FillColorBox->Color();
  Dlg.FillStyleBox = FillStyleBox->currentIndex();
  Dlg.TransparentCB = TransparentCB->isChecked();
  Dlg.LockedB = LockedB->isChecked();
  Dlg.LeftE.Value = W(LeftE->text());
  Dlg.TopE.Value = W(TopE->text());
  Dlg.WidthE.Value = W(WidthE->text());
  Dlg.HeightE.Value = W(HeightE->text());
  Dlg.FillWindowCB = FillWindowCB->isChecked();
  Dlg.SpinFrame = AnimationGroup->SpinFrame->value();
  Dlg.EqualGreater = AnimationGroup->EqualGreaterCB->currentIndex() == 1;
}

// The order matters: storing after the handler would overwrite its results with the old widget
// contents, and leaving out the last step would keep those results off the screen.
void TPlotBoxForm::Run(const std::function<void()>& handler) {
  if (loading_) return;
  Store();
  handler();
  Load();
}

void TPlotBoxForm::reject() {
  // The result is set before the base class closes the form, so a caller reading it afterwards
  // finds a cancel and not an earlier value.
  Dlg.ModalResult = mrCancel;
  TDlgForm::reject();
}

}  // namespace ombrel
