/*
 * Shows a hot area's name, enabled state, access choice, position and size for editing.
 * LinkHotAreaDialog sets the function that opens the dialog: it prepares the dialog record, builds
 * the form on it and runs it modally. The form reads the record once when built and writes the
 * controls back only when OK is pressed.
 */
#include "diagram/forms/HotAreaDlg.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "platform/qt/QtText.h"

namespace ombrel {

THotAreaForm_Dlg::THotAreaForm_Dlg(TModifyHotAreaDlg& dialog, QWidget* parent) : QDialog(parent), Dlg(dialog) {
  setWindowTitle("Modify Hot Area Information");
  setFixedSize(320, 230);
  auto* name = new QLabel("Name:", this);
  name->setGeometry(10, 12, 96, 20);
  NameBox = new QLineEdit(this);
  NameBox->setGeometry(110, 10, 200, 22);
  EnabledRB = new QCheckBox("Enabled", this);
  EnabledRB->setGeometry(10, 40, 100, 20);
  auto* from = new QLabel("Accessed from:", this);
  from->setGeometry(10, 70, 96, 20);
  AccessedFromBox = new QComboBox(this);
  AccessedFromBox->setGeometry(110, 68, 200, 24);
  // The edits come back through references to the pointers, so one lambda sets four members in two
  // calls. Groups 145 wide at 10 and 165 end at 155 and 310, which leaves a margin of 10 in the
  // width of 320.
  auto group = [this](const char* title, int x, const char* a, const char* b, QLineEdit*& first, QLineEdit*& second) {
    auto* g = new QGroupBox(title, this);
    g->setGeometry(x, 100, 145, 86);
    auto* la = new QLabel(a, g);
    la->setGeometry(8, 22, 44, 20);
    first = new QLineEdit(g);
    first->setGeometry(56, 20, 80, 22);
    auto* lb = new QLabel(b, g);
    lb->setGeometry(8, 52, 44, 20);
    second = new QLineEdit(g);
    second->setGeometry(56, 50, 80, 22);
  };
  group("Location", 10, "Left", "Top", LeftBox, TopBox);
  group("Size", 165, "Width", "Height", WidthBox, HeightBox);
  OKBtn = new QPushButton("OK", this);
  CancelBtn = new QPushButton("Cancel", this);
  Delete = new QPushButton("Delete", this);
  OKBtn->setGeometry(20, 196, 80, 24);
  CancelBtn->setGeometry(120, 196, 80, 24);
  Delete->setGeometry(220, 196, 80, 24);
  OKBtn->setDefault(true);

  NameBox->setText(QtFromWin1252(Dlg.NameBox));
  EnabledRB->setChecked(Dlg.EnabledRB);
  for (const std::string& s : Dlg.AccessedFromBox) AccessedFromBox->addItem(QtFromWin1252(s));
  // The index can only be set once the items are there.
  AccessedFromBox->setCurrentIndex(Dlg.AccessedIndex);
  LeftBox->setText(QtFromWin1252(Dlg.LeftBox));
  TopBox->setText(QtFromWin1252(Dlg.TopBox));
  WidthBox->setText(QtFromWin1252(Dlg.WidthBox));
  HeightBox->setText(QtFromWin1252(Dlg.HeightBox));
  EnabledRB->setFocus();

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Dlg.NameBox = Win1252FromQt(NameBox->text());
    Dlg.EnabledRB = EnabledRB->isChecked();
    Dlg.AccessedIndex = AccessedFromBox->currentIndex();
    Dlg.LeftBox = Win1252FromQt(LeftBox->text());
    Dlg.TopBox = Win1252FromQt(TopBox->text());
    Dlg.WidthBox = Win1252FromQt(WidthBox->text());
    Dlg.HeightBox = Win1252FromQt(HeightBox->text());
    if (Dlg.OKBtnClick() == mrOK) {
      done(mrOK);
      return;
    }
    // A refused value keeps the dialog open. A FocusedBox other than Left, Top or Width leads to
    // the height, and selecting the text lets typing replace it.
    QLineEdit* box = Dlg.FocusedBox == "Left" ? LeftBox : Dlg.FocusedBox == "Top" ? TopBox : Dlg.FocusedBox == "Width" ? WidthBox : HeightBox;
    box->setFocus();
    box->selectAll();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(Delete, &QPushButton::clicked, this, [this] { done(Dlg.DeleteClick()); });
}

void LinkHotAreaDialog(QWidget* owner) {
  // Static, so that the lambda below reaches it without a capture; a later call replaces the owner
  // for dialogs opened afterwards.
  static QWidget* parent = nullptr;
  parent = owner;
  ShowHotAreaDialog = [](TModifyHotAreaDlg& d) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      d.ScreenWidth = screen->size().width();
      d.ScreenHeight = screen->size().height();
    }
    // Runs after the screen size is set and before the form is built, because the constructor
    // copies the fields of d into the controls just once.
    d.FormActivate();
    THotAreaForm_Dlg form(d, parent);
    return static_cast<TModalResult>(form.exec());
  };
}

}  // namespace ombrel
