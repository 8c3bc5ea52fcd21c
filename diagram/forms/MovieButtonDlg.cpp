/*
 * Shows the properties of an audio-visual button and passes every decision to the rules in Dlg.
 * Most handlers take the same path: Store copies the boxes into Dlg, a Dlg method applies its
 * rules, and ShowModel copies the result back. The filling_ flag keeps that last step from
 * starting the path again. Run shows the form and turns its end into the modal result for the
 * caller.
 */
#include "diagram/forms/MovieButtonDlg.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/FileDialogs.h"
#include "platform/qt/QtText.h"

namespace ombrel {

TDiagAVIDlgForm::TDiagAVIDlgForm(TDiagAVIDlg& dlg, QWidget* parent) : TDlgForm(parent), Dlg(dlg) {
  setWindowTitle(QtFromWin1252(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  // Handed over before the form can call the rules; without a primary screen Dlg keeps the sizes
  // it came with.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    Dlg.ScreenWidth = screen->geometry().width();
    Dlg.ScreenHeight = screen->geometry().height();
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Audio-visual file name:"));
  auto* fileRow = new QHBoxLayout;
  AVIFileEdit = new QLineEdit;
  AVIFileEdit->setMinimumWidth(fontMetrics().horizontalAdvance('x') * 44);
  BrowseExt = new QPushButton("Browse");
  fileRow->addWidget(AVIFileEdit, 1);
  fileRow->addWidget(BrowseExt);
  layout->addLayout(fileRow);

  auto* middle = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  SoundCB = new QCheckBox("Include sound");
  AutoRepeatCB = new QCheckBox("Auto repeat");
  LockAspectCB = new QCheckBox("Lock aspect ratio");
  ButtonsCB = new QCheckBox("Show control buttons");
  for (QCheckBox* c : {SoundCB, AutoRepeatCB, LockAspectCB, ButtonsCB}) checks->addWidget(c);
  checks->addStretch();
  middle->addLayout(checks);
  // Takes the member pointer by reference, so that the box made here is the one that Store and
  // ShowModel use.
  auto edit = [this](QLineEdit*& e, bool digitsOnly) {
    e = new QLineEdit;
    e->setFixedWidth(fontMetrics().horizontalAdvance("0") * 10 + 12);
    // The size boxes take up to four digits; a place may name a variable.
    if (digitsOnly) e->setValidator(new QIntValidator(0, 9999, e));
    return e;
  };
  auto group = [&](const char* title, const char* first, QLineEdit*& a, const char* second, QLineEdit*& b, bool digits) {
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(first), 0, 0);
    grid->addWidget(edit(a, digits), 0, 1);
    grid->addWidget(new QLabel(second), 1, 0);
    grid->addWidget(edit(b, digits), 1, 1);
    middle->addWidget(box);
  };
  group("Location", "Left", LeftE, "Top", TopE, false);
  group("Size", "Width", WidthE, "Height", HeightE, true);
  layout->addLayout(middle);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn = new QPushButton("OK");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel");
  DeleteBtn = new QPushButton("Delete");
  for (QPushButton* b : {OKBtn, CancelBtn, DeleteBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, &TDiagAVIDlgForm::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DeleteBtn, &QPushButton::clicked, this, &TDiagAVIDlgForm::DeleteBtnClick);
  connect(BrowseExt, &QPushButton::clicked, this, &TDiagAVIDlgForm::BrowseExtClick);
  connect(AVIFileEdit, &QLineEdit::textChanged, this, [this] {
    // setText sends textChanged too. Without this test, ShowModel's first box would call Store
    // while the others still show old values, and these would overwrite Dlg.
    if (filling_) return;
    Store();
    Dlg.AVIFileEditChange();
    ShowModel();
  });
  // The size rules wait until the entry is finished, so that a half-typed number does not change
  // the other box. Text set by ShowModel does not send this signal.
  connect(WidthE, &QLineEdit::editingFinished, this, [this] {
    Store();
    Dlg.WidthEExit();
    ShowModel();
  });
  connect(HeightE, &QLineEdit::editingFinished, this, [this] {
    Store();
    Dlg.HeightEExit();
    ShowModel();
  });
  // A check box has no signal for losing the focus, so eventFilter watches for it.
  LockAspectCB->installEventFilter(this);
  ShowModel();
}

bool TDiagAVIDlgForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LockAspectCB && event->type() == QEvent::FocusOut) {
    Store();
    Dlg.LockAspectCBExit();
    ShowModel();
  }
  // The event is passed on in any case, so the check box still handles its own loss of focus.
  return TDlgForm::eventFilter(watched, event);
}

// Goes before the rules and before ShowModel, which would otherwise put Dlg's old values over what
// the user typed.
void TDiagAVIDlgForm::Store() {
  Dlg.AVIFileEdit.Value = Win1252FromQt(AVIFileEdit->text());
  Dlg.LeftE.Value = Win1252FromQt(LeftE->text());
  Dlg.TopE.Value = Win1252FromQt(TopE->text());
  Dlg.WidthE.Value = Win1252FromQt(WidthE->text());
  Dlg.HeightE.Value = Win1252FromQt(HeightE->text());
  Dlg.SoundCB = SoundCB->isChecked();
  Dlg.AutoRepeatCB = AutoRepeatCB->isChecked();
  Dlg.LockAspectCB = LockAspectCB->isChecked();
  Dlg.ButtonsCB = ButtonsCB->isChecked();
}

void TDiagAVIDlgForm::ShowModel() {
  filling_ = true;
  auto set = [](QLineEdit* e, const std::string& v) {
    const QString text = QtFromWin1252(v);
    // Equal text is left alone, because setText moves the cursor to the end, which would disturb
    // typing in the middle of a name.
    if (e->text() != text) e->setText(text);
  };
  set(AVIFileEdit, Dlg.AVIFileEdit.Value);
  set(LeftE, Dlg.LeftE.Value);
  set(TopE, Dlg.TopE.Value);
  set(WidthE, Dlg.WidthE.Value);
  set(HeightE, Dlg.HeightE.Value);
  SoundCB->setChecked(Dlg.SoundCB);
  AutoRepeatCB->setChecked(Dlg.AutoRepeatCB);
  LockAspectCB->setChecked(Dlg.LockAspectCB);
  LockAspectCB->setEnabled(Dlg.LockAspectEnabled);
  ButtonsCB->setChecked(Dlg.ButtonsCB);
  DeleteBtn->setVisible(Dlg.DeleteVisible);
  filling_ = false;
}

void TDiagAVIDlgForm::BrowseExtClick() {
  TFileDialogRec rec;
  rec.Title = TDiagAVIDlg::kBrowseTitle;
  rec.Filter = TDiagAVIDlg::kBrowseFilter;
  rec.FileMustExist = true;
  // Current even before Store, since each change of this box has already been stored by its
  // textChanged handler.
  rec.FileName = Dlg.AVIFileEdit.Value;
  Store();
  // A cancelled file dialog reaches the rules as an empty name.
  Dlg.BrowseExtClick(FileDialogs().Run(rec) ? rec.FileName : std::string());
  ShowModel();
}

void TDiagAVIDlgForm::OKBtnClick() {
  Store();
  if (Dlg.OKBtnClick() == mrOK) {
    accept();
    return;
  }
  // Refused values keep the form open; the boxes are shown again in case the rules changed them,
  // and the box named in Dlg.Focus is selected. An unknown name moves nothing.
  ShowModel();
  QLineEdit* focus = Dlg.Focus == "AVIFileEdit" ? AVIFileEdit
                     : Dlg.Focus == "LeftE"     ? LeftE
                     : Dlg.Focus == "TopE"      ? TopE
                     : Dlg.Focus == "WidthE"    ? WidthE
                     : Dlg.Focus == "HeightE"   ? HeightE
                                                : nullptr;
  if (focus) {
    focus->setFocus();
    focus->selectAll();
  }
}

void TDiagAVIDlgForm::DeleteBtnClick() {
  Dlg.DeleteBtnClick();
  // Closes as accepted so that Run returns Dlg.ModalResult and not mrCancel. The boxes are not
  // stored.
  done(QDialog::Accepted);
}

TModalResult TDiagAVIDlgForm::Run() {
  // Closing by Cancel or the window's own button thus leaves mrCancel, unless a Dlg method has set
  // something else; the next line returns mrCancel in either case.
  Dlg.ModalResult = mrCancel;
  if (exec() != QDialog::Accepted) return mrCancel;
  return Dlg.ModalResult;
}

}  // namespace ombrel
