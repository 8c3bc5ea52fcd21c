/*
 * Provides the single text window that serves both the Warnings list and help requests.
 * CreateHelpWindow stores it in `instance` and fills two links, through which other code sets a
 * role and then opens the window modally. The role decides whether list changes matter: in the
 * Warnings role they mark the text stale, and it is refilled when the window is next seen.
 */
#include "evaluator/forms/AddHelpDlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "compiler/CompileDriver.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

TAddHelpDlg* instance = nullptr;

// Lines ended by CR LF as the editor's paragraphs.
QString Displayed(const std::string& text) {
  QString s = QtFromWin1252(text);
  // Pairs go first; replacing single CRs first would turn each CR LF into two line ends.
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

// A character index of a CR LF text in the document, where a line end is one character.
int DocumentPosition(const std::string& text, int32_t index) {
  int pos = index;
  for (int32_t i = 1; i < index && static_cast<size_t>(i) < text.size(); ++i) {
    if (text[static_cast<size_t>(i)] == '\n' && text[static_cast<size_t>(i) - 1] == '\r') --pos;
  }
  return pos;
}

}  // namespace

TAddHelpDlg::TAddHelpDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Help");
  // No border icons: only the title.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(560, 400);
  HelpMemo = new QPlainTextEdit(this);
  HelpMemo->setReadOnly(true);
  HelpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  HelpMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  HelpMemo->setPlainText("Help is not available for this subject");
  // The panel has no layout of its own; resizeEvent places its buttons.
  Panel1 = new QWidget(this);
  Panel1->setFixedHeight(40);
  CopyB = new QPushButton("Copy", Panel1);
  CopyB->setEnabled(false);
  OKBtn = new QPushButton("OK", Panel1);
  OKBtn->setDefault(true);
  connect(CopyB, &QPushButton::clicked, this, [this] { CopyBClick(); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(HelpMemo, &QPlainTextEdit::selectionChanged, this,
          [this] { CopyB->setEnabled(HelpMemo->textCursor().hasSelection()); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(HelpMemo);
  layout->addWidget(Panel1);
}

TAddHelpDlg::~TAddHelpDlg() {
  // Unregistered so the list does not notify a destroyed window.
  RegisterWarningsView(nullptr);
  if (instance == this) {
    instance = nullptr;
    CompileDriverLinks.showWarnings = nullptr;
    HelpWindowLinks.show = nullptr;
  }
}

void TAddHelpDlg::SetupForWarnings() {
  warningsRole_ = true;
  setWindowTitle("Warnings");
  FillWarnings();
}

void TAddHelpDlg::FillWarnings() {
  warningsStale_ = false;
  QString text;
  const std::vector<std::string>& lines = WarningLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    // The break goes between lines, so the text does not end in an empty one.
    if (i > 0) text += '\n';
    text += QtFromWin1252(lines[i]);
  }
  HelpMemo->setPlainText(text);
}

void TAddHelpDlg::WarningsChanged() {
  // A calculation reports warnings one by one: the window follows when seen.
  warningsStale_ = true;
  if (warningsRole_ && isVisible()) FillWarnings();
}

void TAddHelpDlg::ShowRequestText(const THelpWindow& request) {
  // Leaving the Warnings role keeps a later list change from replacing this text.
  warningsRole_ = false;
  setWindowTitle(QtFromWin1252(request.Caption));
  HelpMemo->setPlainText(Displayed(request.Text));
  QTextCursor cursor(HelpMemo->document());
  if (request.SelLength > 0) {
    cursor.setPosition(DocumentPosition(request.Text, request.SelStart));
    // KeepAnchor holds the first position as the anchor, which makes the range between the two a
    // selection.
    cursor.setPosition(DocumentPosition(request.Text, request.SelStart + request.SelLength), QTextCursor::KeepAnchor);
  }
  HelpMemo->setTextCursor(cursor);
  // The bar of a QPlainTextEdit counts lines, so a line number can be set directly, but only once
  // the text is there to give it a range.
  HelpMemo->verticalScrollBar()->setValue(request.FirstVisibleLine);
  CopyB->setEnabled(cursor.hasSelection());
}

void TAddHelpDlg::CopyBClick() {
  QString selected = HelpMemo->textCursor().selectedText();
  if (selected.isEmpty()) return;
  // Qt separates selected paragraphs with U+2029, while clipboard text needs CR LF.
  selected.replace(QChar::ParagraphSeparator, "\r\n");
  Platform().SetClipboardText(Win1252FromQt(selected));
}

void TAddHelpDlg::ShowModal() {
  if (warningsRole_ && warningsStale_) FillWarnings();
  exec();
}

void TAddHelpDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int height = Panel1->height();
  OKBtn->setGeometry(width() / 2 - 40, (height - 28) / 2, 80, 28);
  // Copy ends 50 pixels from the right edge: in a panel 560 wide it spans 430 to 510.
  CopyB->setGeometry(Panel1->width() - 80 - 50, (height - 28) / 2, 80, 28);
}

void TAddHelpDlg::showEvent(QShowEvent* event) {
  if (warningsRole_ && warningsStale_) FillWarnings();
  QDialog::showEvent(event);
}

TAddHelpDlg* CreateHelpWindow(QWidget* parent) {
  auto* window = new TAddHelpDlg(parent);
  instance = window;
  RegisterWarningsView(window);
  // The links read `instance` at each call instead of capturing the window, so they do nothing
  // once it is gone.
  CompileDriverLinks.showWarnings = [] {
    if (!instance) return;
    instance->SetupForWarnings();
    instance->ShowModal();
  };
  HelpWindowLinks.show = [](const THelpWindow& request) {
    if (!instance) return;
    instance->ShowRequestText(request);
    instance->ShowModal();
  };
  return window;
}

TAddHelpDlg* HelpWindowForm() { return instance; }

}  // namespace ombrel
