// "Calculate Button Characteristics", and the place and size groups the four
// button dialogs share.
// Declared in diagram/forms/DiagramButtonDlgs.h.
#include <QFontMetrics>
#include <QLabel>

#include <utility>

#include "diagram/forms/DiagramButtonDlgs.h"
#include "platform/qt/QtText.h"

namespace ombrel {

// Builds both groups with one helper that returns the width it used, so the Size group can start 4
// pixels after the Location group whatever the font.
void TBoundsControls::Make(QWidget* parent, int x, int y) {
  // Each label takes the width its text needs, so that no box sits on it.
  auto box = [&](QGroupBox* group, const char* a, const char* b, QLineEdit*& first, QLineEdit*& second, int gx) {
    // Positions run from the left edge: a caption 20 pixels wide gets a 22-pixel label at 6, its
    // box at 30, and the next label at 30 + 32 + 6 = 68.
    const QFontMetrics metrics(group->font());
    int at = 6;
    for (auto [text, edit] : {std::pair{a, &first}, std::pair{b, &second}}) {
      const int width = metrics.horizontalAdvance(QString::fromLatin1(text)) + 2;
      (new QLabel(text, group))->setGeometry(at, 22, width, 20);
      at += width + 2;
      *edit = new QLineEdit(group);
      (*edit)->setGeometry(at, 20, 32, 22);
      (*edit)->setInputMask("0000; ");
      at += 32 + 6;
    }
    group->setGeometry(gx, y, at, 52);
    return at;
  };
  Location = new QGroupBox("Location", parent);
  Size = new QGroupBox("Size", parent);
  const int width = box(Location, "Left", "Top", LeftE, TopE, x);
  box(Size, "Width", "Height", WidthE, HeightE, x + width + 4);
}

void TBoundsControls::Show(const TBoundsBoxes& b) {
  LeftE->setText(QtFromWin1252(b.LeftE));
  TopE->setText(QtFromWin1252(b.TopE));
  WidthE->setText(QtFromWin1252(b.WidthE));
  HeightE->setText(QtFromWin1252(b.HeightE));
}

void TBoundsControls::Take(TBoundsBoxes& b) const {
  b.LeftE = Win1252FromQt(LeftE->text());
  b.TopE = Win1252FromQt(TopE->text());
  b.WidthE = Win1252FromQt(WidthE->text());
  b.HeightE = Win1252FromQt(HeightE->text());
}

// Any name other than Left, Top or Width lands on the height box, so callers must pass one of the
// four. Selecting the text lets the user type straight over the refused entry.
void TBoundsControls::Focus(const std::string& name) {
  QLineEdit* e = name == "Left" ? LeftE : name == "Top" ? TopE : name == "Width" ? WidthE : HeightE;
  e->setFocus();
  e->selectAll();
}

// Builds the widgets, fills them from `Dlg`, and connects the closing buttons last. `Dlg` is held
// by reference and must outlive the form.
TCalcButtonForm::TCalcButtonForm(TCalcButtonDlg& dialog, QWidget* parent) : QDialog(parent), Dlg(dialog) {
  setWindowTitle("Calculate Button Characteristics");
  setFixedSize(326, 270);
  auto* caption = new QLabel("Caption", this);
  caption->setGeometry(10, 12, 50, 20);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(64, 10, 252, 22);
  auto* action = new QGroupBox("Action", this);
  action->setGeometry(10, 40, 306, 120);
  const char* names[] = {"Solve", "Solve Table", "Min/Max", "Min/Max Table"};
  for (int k = 0; k < 4; ++k) {
    Radios[static_cast<size_t>(k)] = new QRadioButton(names[k], action);
    Radios[static_cast<size_t>(k)]->setGeometry(10, TCalcButtonDlg::kRadioTops[static_cast<size_t>(k)], 110, 20);
    // The clicked signal comes from the user only, so setChecked below does not run
    // RadioButtonClick while the form is being filled. RadioButtonClick may change the table box's
    // place and visibility, hence the refresh after it.
    connect(Radios[static_cast<size_t>(k)], &QRadioButton::clicked, this, [this, k] {
      Dlg.RadioButtonClick(k);
      ShowTableBox();
    });
  }
  // Gets no geometry here because its height in the group depends on the chosen action;
  // ShowTableBox places it.
  TableIDBox = new QComboBox(action);
  ShowBitmapB = new QCheckBox("Show bitmap", this);
  ShowBitmapB->setGeometry(14, 164, 120, 20);
  SkipConfirmsCB = new QCheckBox("Skip confirmations", this);
  SkipConfirmsCB->setGeometry(140, 164, 150, 20);
  Bounds.Make(this, 10, 186);
  OKBtn = new QPushButton("OK", this);
  CancelBtn = new QPushButton("Cancel", this);
  DeleteBtn = new QPushButton("Delete", this);
  OKBtn->setGeometry(24, 242, 80, 24);
  CancelBtn->setGeometry(124, 242, 80, 24);
  DeleteBtn->setGeometry(224, 242, 80, 24);
  OKBtn->setDefault(true);

  Edit1->setText(QtFromWin1252(Dlg.Edit1));
  for (const std::string& s : Dlg.TableIDBox) TableIDBox->addItem(QtFromWin1252(s));
  // The items must be in before the index is set, since an index can only select an existing row.
  TableIDBox->setCurrentIndex(Dlg.TableIndex);
  TableIDBox->setEnabled(Dlg.TableBoxEnabled);
  Radios[static_cast<size_t>(Dlg.CheckedRadio)]->setChecked(true);
  ShowBitmapB->setChecked(Dlg.ShowBitmapB);
  SkipConfirmsCB->setChecked(Dlg.SkipConfirmsCB);
  Bounds.Show(Dlg.Boxes);
  ShowTableBox();

  // Copies the widgets back before the check, so OKBtnClick judges what is on screen. The chosen
  // action is not copied, as each radio click has already reported it. A refusal leaves the form
  // open with the faulty box focused.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Dlg.Edit1 = Win1252FromQt(Edit1->text());
    Dlg.ShowBitmapB = ShowBitmapB->isChecked();
    Dlg.SkipConfirmsCB = SkipConfirmsCB->isChecked();
    Dlg.TableIndex = TableIDBox->currentIndex();
    Bounds.Take(Dlg.Boxes);
    if (Dlg.OKBtnClick() == mrOK) done(mrOK);
    else Bounds.Focus(Dlg.FocusedBox);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(Dlg.DeleteBtnClick()); });
}

void TCalcButtonForm::ShowTableBox() {
  TableIDBox->setGeometry(130, Dlg.TableBoxTop, 166, 24);
  TableIDBox->setVisible(Dlg.TableBoxVisible);
}

// Each view builds its form on the stack, runs it modally and passes on the code given to done();
// the results stay in the dialog object after the form is gone.
void LinkButtonDialogs(QWidget* owner) {
  // Being static, it can be used by the lambdas without capture. A later call replaces the owner
  // for all four dialogs, and that widget must still exist whenever one opens.
  static QWidget* parent = nullptr;
  parent = owner;
  ButtonDialogViews.calc = [](TCalcButtonDlg& d) {
    TCalcButtonForm form(d, parent);
    return static_cast<TModalResult>(form.exec());
  };
  ButtonDialogViews.plot = [](TDiagPlotButtonDlg& d) {
    TPlotButtonForm form(d, parent);
    return static_cast<TModalResult>(form.exec());
  };
  ButtonDialogViews.help = [](THelpButtonInfoDlg& d) {
    THelpButtonForm form(d, parent);
    return static_cast<TModalResult>(form.exec());
  };
  ButtonDialogViews.link = [](TDiagLinkButtonDlg& d) {
    TLinkButtonForm form(d, parent);
    return static_cast<TModalResult>(form.exec());
  };
}

}  // namespace ombrel
