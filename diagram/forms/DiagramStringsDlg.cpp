/*
 * Puts an allowable-strings dialog record on screen and carries the edits back to it. The record
 * holds the state: Load fills the controls from it, and Store writes the typed text into it.
 * Handlers that let the record act call Store first and Load after, so that it works on what the
 * user sees and its changes show.
 */
#include "diagram/forms/DiagramStringsDlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace ombrel {

TGetDiagramStringsForm::TGetDiagramStringsForm(TGetDiagramStrings& dialog, QWidget* parent)
    : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(QtFromWin1252(Dlg.Caption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Sizes are given for 96 dpi and grow with the screen: at 144 dpi the width 380 becomes 570.
  // Below 96 they stay as written.
  const int scale = std::max(96, logicalDpiX());
  setMinimumSize(220 * scale / 96, 180 * scale / 96);
  resize(380 * scale / 96, 300 * scale / 96);
  auto* top = new QVBoxLayout(this);
  theChoices = new QPlainTextEdit(this);
  theChoices->setLineWrapMode(QPlainTextEdit::NoWrap);
  top->addWidget(theChoices, 1);
  auto* file = new QHBoxLayout;
  CB1 = new QCheckBox(QStringLiteral("Read strings from file:"), this);
  FileNameEdit = new QLineEdit(this);
  FileNameEdit->installEventFilter(this);
  file->addWidget(CB1);
  file->addWidget(FileNameEdit, 1);
  top->addLayout(file);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  top->addLayout(buttons);
  // setChecked doesn't send clicked, so Load can't start this again. Store leaves the tick out; it
  // reaches Dlg through CB1Click.
  connect(CB1, &QCheckBox::clicked, this, [this](bool checked) {
    Store();
    Dlg.CB1Click(checked);
    Load();
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Store();
    Dlg.ModalResult = mrOK;
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    Dlg.ModalResult = mrCancel;
    reject();
  });
  Load();
}

void TGetDiagramStringsForm::Load() {
  QStringList lines;
  for (const std::string& s : Dlg.Choices) lines << QtFromWin1252(s);
  theChoices->setPlainText(lines.join('\n'));
  theChoices->setReadOnly(Dlg.ChoicesReadOnly);
  QPalette p = theChoices->palette();
  p.setColor(QPalette::Text, Dlg.ChoicesReadOnly ? QColor(Qt::gray) : QColor(Qt::black));
  theChoices->setPalette(p);
  CB1->setChecked(Dlg.CB1);
  FileNameEdit->setText(QtFromWin1252(Dlg.FileNameEdit));
  FileNameEdit->setEnabled(Dlg.FileNameEnabled);
}

void TGetDiagramStringsForm::Store() {
  Dlg.Choices.clear();
  const QString text = theChoices->toPlainText();
  // split gives one empty string for empty text, so the test keeps an emptied list at no choices.
  // A newline at the end of the text does add an empty choice.
  if (!text.isEmpty())
    for (const QString& line : text.split('\n')) Dlg.Choices.push_back(Win1252FromQt(line));
  Dlg.FileNameEdit = Win1252FromQt(FileNameEdit->text());
}

bool TGetDiagramStringsForm::eventFilter(QObject* watched, QEvent* event) {
  // Entering the file name opens the open dialog at it; it comes up once the focus has settled.
  if (watched == FileNameEdit && event->type() == QEvent::FocusIn && FileNameEdit->isEnabled()) {
    QMetaObject::invokeMethod(this, [this] {
      Store();
      Dlg.FileNameEditEnter();
      Load();
      // Moving the focus away lets the next entry into the file name send a new FocusIn.
      theChoices->setFocus();
    }, Qt::QueuedConnection);
  }
  return TDlgForm::eventFilter(watched, event);
}

}  // namespace ombrel
