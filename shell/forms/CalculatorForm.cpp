/*
 * Puts the calculator on screen: an editor widget, the tool window that holds it, and a link
 * through which the rest of the program shows, edits and closes that window. The window owns the
 * TCalculator engine, which works on the editor's text, while the editor keeps a plain pointer
 * back to hand it the Enter key. The link creates the window on the first Show and forgets it when
 * it is destroyed, so its other methods do nothing without one.
 */
#include "shell/forms/CalculatorForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "shell/MainWindow.h"

namespace ombrel {

namespace {

QTextCharFormat PlainFormat() {
  QTextCharFormat format;
  format.setForeground(Qt::black);
  format.setFontWeight(QFont::Normal);
  return format;
}

}  // namespace

TCalculatorEditorWidget::TCalculatorEditorWidget(QWidget* parent) : QPlainTextEdit(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  viewport()->setCursor(Qt::IBeamCursor);
}

void TCalculatorEditorWidget::SetText(const std::string& text) {
  QString t = QtFromWin1252(text);
  t.replace("\r\n", "\n");
  setPlainText(t);
  moveCursor(QTextCursor::End);
}

// Lines are the editor's paragraphs: a long expression that wraps on the
// screen is still one line.
std::string TCalculatorEditorWidget::LineText(int32_t line) const {
  const QTextBlock block = document()->findBlockByNumber(line);
  return block.isValid() ? Win1252FromQt(block.text()) : std::string();
}

// With a selection, the line where it starts counts, whichever end the caret is at.
int32_t TCalculatorEditorWidget::CaretLine() const {
  return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

// The result becomes a new paragraph right below the given line, or below the last one when that
// line does not exist. The caret ends up behind it, and the plain format is restored so that
// typing does not go on in bold blue.
void TCalculatorEditorWidget::InsertResultLine(int32_t line, const std::string& text) {
  QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid()) block = document()->lastBlock();
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock);
  QTextCharFormat result;
  result.setForeground(Qt::blue);
  result.setFontWeight(QFont::Bold);
  cursor.insertBlock(QTextBlockFormat(), result);
  cursor.insertText(QtFromWin1252(text), result);
  setTextCursor(cursor);
  SetPlainAttributes();
}

void TCalculatorEditorWidget::SetPlainAttributes() { setCurrentCharFormat(PlainFormat()); }

// An empty face or a size of zero or less leaves that part of the font as it is.
void TCalculatorEditorWidget::SetEditorFont(const std::string& face, int32_t points) {
  QFont f = font();
  if (!face.empty()) {
    f.setFamily(QtFromWin1252(face));
    f.setStyleHint(QFont::SansSerif);
  }
  if (points > 0) f.setPointSize(points);
  setFont(f);
}

void TCalculatorEditorWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  // Called before the line is broken, while CaretLine still names the line that was just typed.
  if (Engine) Engine->EditorKeyDown(13);
  // Any Enter breaks the line as a plain one would: a line is a paragraph.
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // Shift+Enter passed on unchanged would put a soft break inside the paragraph, and LineText
  // would return both rows as one line.
  QPlainTextEdit::keyPressEvent(&plain);
  SetPlainAttributes();
}

TCalculatorForm::TCalculatorForm(QWidget* frame) : QWidget(frame, Qt::Tool) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Calculator");
  setProperty("Tag", kTag);
  setProperty("HelpContext", kHelpContext);
  resize(616, 175);
  QFont f("MS Sans Serif");
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(11);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Editor = new TCalculatorEditorWidget(this);
  layout->addWidget(Editor);
  // The engine takes the editor by reference, so the editor must exist first; FormCreate runs
  // last, when both know each other.
  engine_ = std::make_unique<TCalculator>(*Editor);
  Editor->Engine = engine_.get();
  engine_->FormCreate();
}

// The engine, a member, is destroyed before QWidget deletes its child editor, which must not keep
// a pointer to it.
TCalculatorForm::~TCalculatorForm() { Editor->Engine = nullptr; }

bool TCalculatorForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) engine_->FormActivate();
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && MainWindow) {
    MainWindow->ShowHelp(kHelpContext);
    return true;
  }
  return QWidget::event(event);
}

void TCalculatorForm::closeEvent(QCloseEvent* event) {
  hide();
  engine_->FormClose();
  QWidget::closeEvent(event);
}

// The destroyed handler captures this link; left connected, it would write to a dead object when
// the window outlives the link.
TCalculatorWindowLink::~TCalculatorWindowLink() {
  if (form_) QObject::disconnect(form_, nullptr, nullptr, nullptr);
}

bool TCalculatorWindowLink::Visible() const { return form_ && form_->isVisible(); }

bool TCalculatorWindowLink::CanUndo() const { return form_ && form_->Editor->document()->isUndoAvailable(); }

void TCalculatorWindowLink::Show() {
  if (!form_) {
    form_ = new TCalculatorForm(frame_);
    QObject::connect(form_, &QObject::destroyed, [this] { form_ = nullptr; });
    // Over the middle of the frame, where no window manager places it.
    if (frame_) form_->move(frame_->geometry().center() - form_->rect().center());
  }
  form_->show();
  form_->raise();
  form_->activateWindow();
  form_->Editor->setFocus();
}

void TCalculatorWindowLink::Cut() {
  if (!form_) return;
  form_->Editor->cut();
  form_->Editor->setFocus();
}

void TCalculatorWindowLink::Copy() {
  if (form_) form_->Editor->copy();
}

void TCalculatorWindowLink::Paste() {
  if (form_) form_->Editor->paste();
}

void TCalculatorWindowLink::Undo() {
  if (!form_) return;
  form_->Editor->undo();
  form_->Editor->setFocus();
}

void TCalculatorWindowLink::ClearSelection() {
  // textCursor returns a copy, but removing text through it still changes the document.
  if (form_) form_->Editor->textCursor().removeSelectedText();
}

void TCalculatorWindowLink::SelectAll() {
  if (!form_) return;
  form_->Editor->selectAll();
  form_->Editor->setFocus();
}

// close runs FormClose through closeEvent and, with WA_DeleteOnClose, would only schedule the
// deletion. The explicit delete does it now, and the destroyed handler sets form_ to null, hence
// the local copy.
void TCalculatorWindowLink::Close() {
  if (!form_) return;
  TCalculatorForm* form = form_;
  // Freed at once: the command that closes it runs its calculation next.
  form->close();
  delete form;
}

}  // namespace ombrel
