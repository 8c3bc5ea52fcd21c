// "Link Button Properties".
// Declared in diagram/forms/DiagramButtonDlgs.h.
#include <QLabel>

#include "diagram/forms/DiagramButtonDlgs.h"
#include "diagram/forms/DiagramFormButtons.h"
#include "platform/qt/QtText.h"

namespace ombrel {

// The boxes are built first, then filled from Dlg, and ShowStates runs last so that what is
// enabled follows the filled state. The parent given to each widget frees it with the form. Dlg is
// held by reference and must outlive the form.
TLinkButtonForm::TLinkButtonForm(TDiagLinkButtonDlg& dialog, QWidget* parent) : QDialog(parent), Dlg(dialog) {
  setWindowTitle("Link Button Properties");
  setFixedSize(420, 340);
  auto* caption = new QLabel("Button Caption", this);
  caption->setGeometry(10, 12, 90, 20);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(104, 10, 160, 22);
  auto* bitmap = new QLabel("Button Bitmap", this);
  bitmap->setGeometry(270, 12, 94, 20);
  ImageBox = new QComboBox(this);
  ImageBox->setGeometry(366, 8, 46, 26);
  ImageBox->setIconSize(QSize(16, 16));
  // Items go in by picture number, so the current index is the picture number that TakeTexts
  // stores in ImageIndex.
  for (int k = 0; k < TDiagLinkButtonDlg::kPictureCount; ++k) ImageBox->addItem(QIcon(ButtonGlyph(TGlyphList::Link, k)), QString());

  const char* names[] = {"Start External Program", "Open KUV File", "Open Distributable File", "Open Child Window",
                         "Play Macro (adapted)", "Open Lookup File"};
  for (int k = 0; k < 6; ++k) {
    auto* r = new QRadioButton(names[k], this);
    // Rows are 34 pixels apart and line up with the boxes placed below: k = 3 gives 44 + 102 =
    // 146, the top of ChildNameList.
    r->setGeometry(10, 44 + k * 34, 170, 22);
    Radios[static_cast<size_t>(k)] = r;
    // The texts are taken before the rules run, so that typed but unsaved text is in Dlg when they
    // do. Actions count from 1, the radio buttons from 0.
    connect(r, &QRadioButton::clicked, this, [this, k] {
      TakeTexts();
      Dlg.ActionClick(k + 1);
      ShowStates();
    });
  }
  ExternalEdit = new QLineEdit(this);
  ExternalEdit->setGeometry(184, 44, 160, 22);
  BrowseExt = new QPushButton("Browse", this);
  BrowseExt->setGeometry(350, 43, 62, 24);
  OpenKUVEdit = new QLineEdit(this);
  OpenKUVEdit->setGeometry(184, 78, 160, 22);
  BrowseKUV = new QPushButton("Browse", this);
  BrowseKUV->setGeometry(350, 77, 62, 24);
  DistribEdit = new QSpinBox(this);
  DistribEdit->setRange(1, 10);
  DistribEdit->setGeometry(184, 112, 60, 22);
  ChildNameList = new QComboBox(this);
  ChildNameList->setGeometry(184, 146, 160, 24);
  MacroInfoEdit = new QLineEdit(this);
  MacroInfoEdit->setGeometry(184, 180, 160, 22);
  BrowseEMF = new QPushButton("Browse", this);
  BrowseEMF->setGeometry(350, 179, 62, 24);
  LookupFileCB = new QComboBox(this);
  LookupFileCB->setGeometry(184, 214, 190, 24);
  // The order matters: the item's index is what goes to LookupFileCBClick and into LookupIndex.
  LookupFileCB->addItems({"Prompt for *.LKT files", "Prompt for *.TXT files", "Prompt for *.CSV files",
                          "Prompt for any file (*.*)"});
  Bounds.Make(this, 10, 248);
  OKBtn = new QPushButton("OK", this);
  CancelBtn = new QPushButton("Cancel", this);
  DeleteBtn = new QPushButton("Delete", this);
  OKBtn->setGeometry(60, 308, 75, 24);
  CancelBtn->setGeometry(170, 308, 75, 24);
  DeleteBtn->setGeometry(280, 308, 75, 24);
  OKBtn->setDefault(true);

  Edit1->setText(QtFromWin1252(Dlg.Edit1));
  ExternalEdit->setText(QtFromWin1252(Dlg.ExternalEdit));
  OpenKUVEdit->setText(QtFromWin1252(Dlg.OpenKUVEdit));
  // Text that is no number gives 0, which the spin box raises to its minimum of 1; "25" is cut to
  // 10.
  DistribEdit->setValue(std::atoi(Dlg.DistribEdit.c_str()));
  MacroInfoEdit->setText(QtFromWin1252(Dlg.MacroInfoEdit));
  for (const std::string& s : Dlg.ChildNameList) ChildNameList->addItem(QtFromWin1252(s));
  // Set after the names are added, since an index means nothing to an empty list.
  ChildNameList->setCurrentIndex(Dlg.ChildIndex);
  LookupFileCB->setCurrentIndex(Dlg.LookupIndex);
  ImageBox->setCurrentIndex(Dlg.ImageIndex);
  DeleteBtn->setVisible(Dlg.DeleteVisible);
  Bounds.Show(Dlg.Boxes);
  ShowStates();

  // The activated signal comes from a user's choice, not from setCurrentIndex, so filling the box
  // above does not land here.
  connect(LookupFileCB, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    TakeTexts();
    Dlg.LookupFileCBClick(index);
    ShowStates();
  });
  // One handler serves the three Browse buttons and does not say which was pressed. All three file
  // boxes are shown again afterwards, as the handler does not know which text changed.
  for (QPushButton* b : {BrowseExt, BrowseKUV, BrowseEMF})
    connect(b, &QPushButton::clicked, this, [this] {
      TakeTexts();
      Dlg.BrowseExtClick();
      ExternalEdit->setText(QtFromWin1252(Dlg.ExternalEdit));
      OpenKUVEdit->setText(QtFromWin1252(Dlg.OpenKUVEdit));
      MacroInfoEdit->setText(QtFromWin1252(Dlg.MacroInfoEdit));
    });
  // The form closes only when the rules accept the values; otherwise it stays open and the focus
  // goes to the bounds box they name.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    TakeTexts();
    Bounds.Take(Dlg.Boxes);
    if (Dlg.OKBtnClick() == mrOK) done(mrOK);
    else Bounds.Focus(Dlg.FocusedBox);
  });
  // Nothing is undone here: earlier clicks may already have written texts into Dlg, so the caller
  // has to go by the result.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(mrYes); });
}

void TLinkButtonForm::TakeTexts() {
  Dlg.Edit1 = Win1252FromQt(Edit1->text());
  Dlg.ExternalEdit = Win1252FromQt(ExternalEdit->text());
  Dlg.OpenKUVEdit = Win1252FromQt(OpenKUVEdit->text());
  Dlg.DistribEdit = std::to_string(DistribEdit->value());
  Dlg.MacroInfoEdit = Win1252FromQt(MacroInfoEdit->text());
  Dlg.ChildIndex = ChildNameList->currentIndex();
  Dlg.LookupIndex = LookupFileCB->currentIndex();
  Dlg.ImageIndex = ImageBox->currentIndex();
}

// Shows the rules' answer, not the click's: a radio button is checked if Dlg.CheckedAction is its
// index plus 1. The handlers listen to clicked, which setChecked does not send, so this does not
// call itself.
void TLinkButtonForm::ShowStates() {
  for (int k = 0; k < 6; ++k) Radios[static_cast<size_t>(k)]->setChecked(Dlg.CheckedAction == k + 1);
  Radios[3]->setEnabled(Dlg.ChildWindowEnabled);
  ExternalEdit->setEnabled(Dlg.ExternalEnabled);
  BrowseExt->setEnabled(Dlg.BrowseExtEnabled);
  OpenKUVEdit->setEnabled(Dlg.OpenKUVEnabled);
  BrowseKUV->setEnabled(Dlg.BrowseKUVEnabled);
  DistribEdit->setEnabled(Dlg.DistribEnabled);
  ChildNameList->setEnabled(Dlg.ChildListEnabled);
  MacroInfoEdit->setEnabled(Dlg.MacroEnabled);
  BrowseEMF->setEnabled(Dlg.BrowseEMFEnabled);
}

}  // namespace ombrel
