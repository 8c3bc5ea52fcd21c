/*
 * Presents a Qt plain text document to the engine as Windows-1252 text whose line ends are CR LF.
 * Qt counts a line break as one position and the engine as two, so EngineIndex and QtPosition
 * convert wherever an index crosses between them. Colour and style changes made for the engine
 * pass through SetStyle and are kept from becoming undo steps of their own. SetReadingLock
 * brackets longer work: it holds one undo join and shows a still picture until the outermost lock
 * is released. Typed and pasted text is measured against the editor's capacity before it goes in.
 */
#include "equations/forms/OwnerDrawMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "equations/EquationWindow.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// Qt's selectedText marks line breaks with this character instead of a newline.
constexpr QChar kParagraphSeparator(0x2029);
constexpr int kLeftIndent = 2;
constexpr double kDefaultTabInches = 0.5;

// Engine text (CR LF, lone CR or LF line ends) as the document takes it.
QString DocumentText(const std::string& text) {
  QString s = QtFromWin1252(text);
  // The pairs must go first; replacing lone CRs before them would turn each CR LF into two line
  // breaks.
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

QColor QtColor(TColorValue c) {
  const TRGBColor rgb = RGBOfColor(c);
  return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

}  // namespace

// The program's own changes of the text and its colours join the user's last
// edit, so that Undo never takes back a colour alone; before any edit they are
// kept out of the undo list.
TOwnerDrawMemo::TUndoJoin::TUndoJoin(QTextDocument& document) : document_(document), cursor_(&document) {
  // The answer is kept, because the destructor must close whichever branch was taken here even if
  // the document's undo state has changed since.
  recording_ = document.isUndoAvailable();
  if (recording_) {
    cursor_.joinPreviousEditBlock();
  } else {
    document.setUndoRedoEnabled(false);
  }
}

TOwnerDrawMemo::TUndoJoin::~TUndoJoin() {
  if (recording_) {
    cursor_.endEditBlock();
  } else {
    document_.setUndoRedoEnabled(true);
  }
}

namespace {

QFont EquationsFont() {
  QFont font(QString::fromStdString(ScreenFontFace(Preferences.ScreenFont)),
             ScreenFontPoints(Preferences.ScreenFontSize));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

TOwnerDrawMemo::TOwnerDrawMemo(int32_t tag, QWidget* parent) : QPlainTextEdit(parent), tag_(tag) {
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTabChangesFocus(false);
  setViewportMargins(kLeftIndent, 0, kLeftIndent, 0);
  setFont(EquationsFont());
  // Half an inch, 48 pixels at 96 dpi, applies until SetFontInfo sets explicit stops.
  setTabStopDistance(kDefaultTabInches * logicalDpiX());
  ApplyTypingFormat();
}

// Adds one for each line break before the position. In the lines ab and cd, Qt's position 3, the
// letter c, is engine index 4. Positions outside the document are first moved to its nearest end.
int32_t TOwnerDrawMemo::EngineIndex(int qtPosition) const {
  const QTextDocument* doc = document();
  qtPosition = std::clamp(qtPosition, 0, std::max(doc->characterCount() - 1, 0));
  return qtPosition + doc->findBlock(qtPosition).blockNumber();
}

// Finds by halving the last block whose engine start, its Qt position plus its number, is not
// beyond the index. An index before the text gives the first block and one past the end gives the
// last.
QTextBlock TOwnerDrawMemo::BlockOfIndex(int32_t index) const {
  const QTextDocument* doc = document();
  int lo = 0, hi = doc->blockCount() - 1;
  while (lo < hi) {
    // Rounding up is needed: with lo and hi adjacent, rounding down would pick lo again and the
    // loop would never end.
    const int mid = (lo + hi + 1) / 2;
    if (doc->findBlockByNumber(mid).position() + mid <= index) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return doc->findBlockByNumber(lo);
}

int TOwnerDrawMemo::QtPosition(int32_t index) const {
  const QTextBlock block = BlockOfIndex(std::max(index, 0));
  const int q = index - block.blockNumber();
  // An index between CR and LF has no Qt position, so it falls back to the line's end. For the
  // lines ab and cd, index 3 gives 3, which is held to 2.
  return std::clamp(q, block.position(), block.position() + block.length() - 1);
}

std::string TOwnerDrawMemo::Text() const {
  ++TextCopies;
  std::string text;
  text.reserve(static_cast<size_t>(TextLength()));
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    // The break goes between lines, not after the last one, in agreement with TextLength.
    if (b != document()->begin()) text += "\r\n";
    text += Win1252FromQt(b.text());
  }
  return text;
}

void TOwnerDrawMemo::SetText(const std::string& text) {
  // The earlier value is put back rather than false, so that a call made during a read does not
  // end that state.
  const bool reading = Reading;
  Reading = true;
  setPlainText(DocumentText(text));
  Reading = reading;
  // setPlainText discards the formats and the undo history, so the typing format has to be set
  // again.
  ApplyTypingFormat();
  document()->setModified(false);
}

void TOwnerDrawMemo::ClearText() {
  SetText(std::string());
  SetSelection(0, 0);
}

// Qt counts a final separator that is not part of the text, hence the first -1; each real line
// break then adds one. The lines ab and cd give 6 - 1 + 2 - 1 = 6.
int32_t TOwnerDrawMemo::TextLength() const {
  const QTextDocument* doc = document();
  return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int32_t TOwnerDrawMemo::SelStart() const { return EngineIndex(textCursor().selectionStart()); }

int32_t TOwnerDrawMemo::SelLength() const {
  const QTextCursor c = textCursor();
  // Both ends are converted before subtracting, so each selected line break counts as two.
  return EngineIndex(c.selectionEnd()) - EngineIndex(c.selectionStart());
}

std::string TOwnerDrawMemo::SelText() const {
  QString s = textCursor().selectedText();
  s.replace(kParagraphSeparator, "\r\n");
  return Win1252FromQt(s);
}

void TOwnerDrawMemo::SetSelection(int32_t start, int32_t length) {
  const int32_t n = TextLength();
  start = std::clamp(start, 0, n);
  // The length is limited by what remains after the limited start: in a text of 6, start 4 and
  // length 10 select 2 characters.
  length = std::clamp(length, 0, n - start);
  QTextCursor c(document());
  c.setPosition(QtPosition(start));
  c.setPosition(QtPosition(start + length), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void TOwnerDrawMemo::SetSelText(const std::string& text) {
  QTextCursor c = textCursor();
  c.insertText(DocumentText(text));
  // Places the caret after the inserted text, which has replaced any selection.
  setTextCursor(c);
}

// An index outside the text gives the nearest line, unlike LineStart, which answers -1 for a line
// that does not exist.
int32_t TOwnerDrawMemo::LineFromChar(int32_t index) const { return BlockOfIndex(index).blockNumber(); }

int32_t TOwnerDrawMemo::LineCount() const { return document()->blockCount(); }

int32_t TOwnerDrawMemo::LineStart(int32_t line) const {
  if (line < 0 || line >= LineCount()) return -1;
  return document()->findBlockByNumber(line).position() + line;
}

std::string TOwnerDrawMemo::LineText(int32_t line) const {
  if (line < 0 || line >= LineCount()) return std::string();
  return Win1252FromQt(document()->findBlockByNumber(line).text());
}

// The selection stops before the line's separator, so the neighbouring lines stay apart. The text
// goes in without line end conversion and must therefore be a single line.
void TOwnerDrawMemo::ReplaceLine(int32_t line, const std::string& text) {
  if (line < 0 || line >= LineCount()) return;
  const QTextBlock b = document()->findBlockByNumber(line);
  QTextCursor c(document());
  c.setPosition(b.position());
  c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  c.insertText(QtFromWin1252(text));
}

void TOwnerDrawMemo::ShowRange(int32_t start, int32_t stop, int32_t flag) {
  if (flag < 0) return;
  SetSelection(start, stop - start);
  // The scroll bar counts rows as laid out, including wrapped ones, so the block number alone
  // would fall short. This comes after the selection, because placing the caret can itself scroll.
  verticalScrollBar()->setValue(BlockOfIndex(start).firstLineNumber());
}

// Merges only the properties set here, so a call without colour keeps the existing colours, and a
// negative Style keeps weight, slant and underline. Style 1 is italic, 2 bold, 3 underlined, and
// others such as 0 are plain.
void TOwnerDrawMemo::SetStyle(int qtFrom, int qtTo, const TColorRangeStyle& style, bool colour) {
  QTextCursor c(document());
  c.setPosition(qtFrom);
  c.setPosition(qtTo, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  if (colour) f.setForeground(QtColor(style.Color));
  if (style.Style >= 0) {
    f.setFontWeight(style.Style == 2 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.Style == 1);
    f.setFontUnderline(style.Style == 3);
  }
  ++formatting_;
  // Under a reading lock, SetReadingLock already holds the undo join for all changes, and no
  // second one is opened.
  if (readingDepth_ > 0) {
    c.mergeCharFormat(f);
  } else {
    TUndoJoin join(*document());
    c.mergeCharFormat(f);
  }
  --formatting_;
}

void TOwnerDrawMemo::ColorRange(int32_t first, int32_t last, int32_t kind) {
  if (LoadingLibrary || first < 0 || last < 0) return;
  // The span is in engine indexes and must be converted before it reaches the document.
  const TCharSpan span = ColorRangeSpan(first, last);
  SetStyle(QtPosition(span.First), QtPosition(span.Last), ColorRangeStyleOf(kind), true);
}

// Returns a range to plain black. The last index is included, hence the + 1, and a negative one
// means up to the end of the text.
void TOwnerDrawMemo::UnhiliteRange(int32_t first, int32_t last) {
  if (LoadingLibrary) return;
  const int to = last < 0 ? document()->characterCount() - 1 : QtPosition(last + 1);
  SetStyle(QtPosition(std::max(first, 0)), to, {kBlack, 0}, true);
}

// Works on the colours of an unfocused window: with hide false the selection keeps its active
// colours when focus goes elsewhere, and with true it takes the standard inactive ones.
void TOwnerDrawMemo::SetHideSelection(bool hide) {
  QPalette p = palette();
  const QPalette standard = QPalette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    p.setColor(QPalette::Inactive, role,
               hide ? standard.color(QPalette::Inactive, role) : standard.color(QPalette::Active, role));
  }
  setPalette(p);
}

void TOwnerDrawMemo::BringForward() {
  setUpdatesEnabled(true);
  if (onBringForward) onBringForward();
  setFocus();
}

bool TOwnerDrawMemo::Modified() const { return document()->isModified(); }

void TOwnerDrawMemo::SetModified(bool modified) { document()->setModified(modified); }

TEquationsEditor::TView TOwnerDrawMemo::SaveView() const {
  return {firstVisibleBlock().blockNumber(), SelStart(), SelLength(), horizontalScrollBar()->value(),
          verticalScrollBar()->value()};
}

// The selection comes first because setting the caret may scroll the view; the saved scroll values
// then have the last word.
void TOwnerDrawMemo::RestoreView(const TView& view) {
  SetSelection(view.SelStart, view.SelLength);
  horizontalScrollBar()->setValue(view.HorzScroll);
  verticalScrollBar()->setValue(view.VertScroll);
}

// Locks nest. Only the first takes the picture and the undo join, only the matching last release
// drops them, and a release without a lock does nothing.
void TOwnerDrawMemo::SetReadingLock(bool locked) {
  if (locked) {
    if (readingDepth_++ == 0) {
      readingJoin_ = std::make_unique<TUndoJoin>(*document());
      // While the engine reads, the window goes on showing the text as it
      // stood: the messages it pumps repaint that picture, never an empty
      // area, and the program's own changes are not drawn one by one.
      lockedPicture_ = isVisible() ? viewport()->grab() : QPixmap();
    }
  } else if (readingDepth_ > 0 && --readingDepth_ == 0) {
    readingJoin_.reset();
    lockedPicture_ = QPixmap();
    viewport()->update();
  }
}

void TOwnerDrawMemo::paintEvent(QPaintEvent* event) {
  // The picture is null if the window was hidden when locked, and also while grab() itself paints,
  // when the depth is already 1. Both cases need the real text drawn.
  if (readingDepth_ == 0 || lockedPicture_.isNull()) return QPlainTextEdit::paintEvent(event);
  QPainter painter(viewport());
  // The picture keeps the size it had when taken, so a viewport enlarged since then needs its
  // remaining area filled.
  painter.fillRect(viewport()->rect(), Qt::white);
  painter.drawPixmap(0, 0, lockedPicture_);
}

void TOwnerDrawMemo::Undo() { undo(); }

bool TOwnerDrawMemo::CanUndo() const { return document()->isUndoAvailable(); }

void TOwnerDrawMemo::ClearUndo() { document()->clearUndoRedoStacks(); }

void TOwnerDrawMemo::Repaint() { viewport()->update(); }

int32_t TOwnerDrawMemo::FirstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

// Gives the engine index under the mouse pointer, or -1 when the pointer is outside the text area.
int32_t TOwnerDrawMemo::CharAtMouse() const {
  const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
  if (!viewport()->rect().contains(p)) return -1;
  return EngineIndex(cursorForPosition(p).position());
}

void TOwnerDrawMemo::ApplyTypingFormat() {
  // Text that carries no font of its own (typed after the caret was placed
  // anew) is drawn in the document's: the same as the editor's.
  if (document()->defaultFont() != font()) document()->setDefaultFont(font());
  QTextCharFormat f;
  f.setFont(font());
  f.setForeground(QtColor(Preferences.BlueTyping ? MakeColor(0, 0, 255) : kBlack));
  setCurrentCharFormat(f);
}

// Applies the wrapping, font and tab preferences. The typing format is renewed last because it
// copies the editor's font.
void TOwnerDrawMemo::SetFontInfo() {
  if (LoadingLibrary) return;
  setLineWrapMode(Preferences.WrapLines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Preferences.WrapLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setFont(EquationsFont());
  TTabPixels tabs{};
  // If no tab positions can be computed, the stops already in the document stay. Entries 1 to 15
  // of the array are used.
  if (ComputeTabPixels(Preferences.TabStops, tabs)) {
    QTextOption option = document()->defaultTextOption();
    QList<QTextOption::Tab> stops;
    for (int k = 1; k <= 15; ++k) stops.append(QTextOption::Tab(tabs[static_cast<size_t>(k)], QTextOption::LeftTab));
    option.setTabs(stops);
    document()->setDefaultTextOption(option);
  }
  ApplyTypingFormat();
}

// Draws an ellipsis beside each continuation row of a wrapped line. Heights come from the editor's
// own layout and scroll offset, so the marks stay level with the text.
void TOwnerDrawMemo::PaintLineBreakMarks(QPainter& painter, int width, int height) const {
  painter.fillRect(0, 0, width, height, Qt::white);
  if (!Preferences.WrapLines || !Preferences.LineBreakMarks || document()->lineCount() < 2) return;
  painter.setPen(QColor(128, 128, 128));
  painter.setFont(font());
  const QPointF offset = contentOffset();
  const int ascent = fontMetrics().ascent();
  for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
    const QRectF box = blockBoundingGeometry(b).translated(offset);
    if (box.top() > height) break;
    const QTextLayout* layout = b.layout();
    // Row 0 begins the line itself and gets no mark. A block at 100 whose second row lies 15
    // lower, with an ascent of 12, has its mark's baseline at 127.
    for (int i = 1; layout && i < layout->lineCount(); ++i) {
      const int y = static_cast<int>(box.top() + layout->lineAt(i).y()) + ascent;
      if (y > 0) painter.drawText(2, y, QString(QChar(0x2026)));
    }
  }
}

// The argument is the net growth in engine characters, which is negative when a longer selection
// is replaced. Reaching the capacity exactly is allowed.
bool TOwnerDrawMemo::Fits(int32_t added) const {
  if (TextLength() + added <= kEditorCapacity) return true;
  ThrottledBeep();
  return false;
}

// Clears bold, italic and underline from the caret's line, then makes the one parenthesis reported
// as unmatched bold. A separate cursor does the work, so the user's caret and selection stay put.
void TOwnerDrawMemo::MarkUnmatchedParenthesis() {
  const QTextBlock block = textCursor().block();
  // Anything past the first 255 characters is neither examined nor restyled.
  const QString line = block.text().left(255);
  QTextCursor c(document());
  ++formatting_;
  // Joins the keystroke just made, so that one Undo takes back both the character and its marking.
  c.joinPreviousEditBlock();
  c.setPosition(block.position());
  c.setPosition(block.position() + static_cast<int>(line.size()), QTextCursor::KeepAnchor);
  QTextCharFormat plain;
  plain.setFontWeight(QFont::Normal);
  plain.setFontItalic(false);
  plain.setFontUnderline(false);
  c.mergeCharFormat(plain);
  const int32_t bold = UnmatchedParenthesis(Win1252FromQt(line));
  if (bold >= 0) {
    c.setPosition(block.position() + bold);
    c.setPosition(block.position() + bold + 1, QTextCursor::KeepAnchor);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    c.mergeCharFormat(heavy);
  }
  c.endEditBlock();
  --formatting_;
  // Typing goes on in plain style.
  mergeCurrentCharFormat(plain);
}

void TOwnerDrawMemo::MoveByWord(bool right, bool ctrl, bool select) {
  QTextCursor c = textCursor();
  const QTextBlock block = c.block();
  const std::string text = Win1252FromQt(block.text());
  const int offset = c.position() - block.position();
  int target;
  if (right) {
    // At the line's end, moving right goes to the start of the next line, and at its start, moving
    // left goes to the end of the previous one. In the lines ab and cd, these go from position 2
    // to 3 and from 3 to 2.
    target = offset >= static_cast<int>(text.size())
                 ? block.position() + block.length()
                 : block.position() + EquationWordBreak(text, offset, WB_MOVEWORDRIGHT, ctrl);
  } else {
    target = offset == 0 ? block.position() - 1
                         : block.position() + EquationWordBreak(text, offset, WB_MOVEWORDLEFT, ctrl);
  }
  // At the ends of the document there is no neighbouring line; a target of -1, for instance,
  // becomes 0.
  target = std::clamp(target, 0, document()->characterCount() - 1);
  c.setPosition(target, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  setTextCursor(c);
}

void TOwnerDrawMemo::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) return EquationCopy();
  if (event == QKeySequence::Cut) return EquationCut();
  if (event == QKeySequence::Paste) return EquationPaste();
  if (event == QKeySequence::Undo) return undo();
  const Qt::KeyboardModifiers mods = event->modifiers();
  if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && mods.testFlag(Qt::ControlModifier)) {
    MoveByWord(event->key() == Qt::Key_Right, true, mods.testFlag(Qt::ShiftModifier));
    return;
  }
  const QString typed = event->text();
  const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only keys that add text are measured. A new line counts two, for its CR LF, while Backspace
  // yields an unprintable character and passes.
  if (newLine || (!typed.isEmpty() && typed.at(0).isPrint())) {
    const int32_t added = newLine ? 2 : static_cast<int32_t>(typed.size());
    // The selection is about to be replaced, so its length is deducted: typing one character over
    // three gives -2.
    if (!Fits(added - SelLength())) return;
  }
  QPlainTextEdit::keyPressEvent(event);
  // Runs after the base class has changed the line. Backspace is included because it may have
  // removed a parenthesis.
  if (typed == "(" || typed == ")" || event->key() == Qt::Key_Backspace) MarkUnmatchedParenthesis();
}

void TOwnerDrawMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QPlainTextEdit::mouseDoubleClickEvent(event);
  const QTextCursor at = cursorForPosition(event->position().toPoint());
  const QTextBlock block = at.block();
  const std::string text = Win1252FromQt(block.text());
  int offset = at.position() - block.position();
  // A double click past the last character counts as one on it: in a line of 5, offset 5 becomes
  // 4. An empty line keeps offset 0.
  if (offset >= static_cast<int>(text.size()) && offset > 0) offset = static_cast<int>(text.size()) - 1;
  const TCharSpan word = DoubleClickWord(text, offset);
  QTextCursor c(document());
  c.setPosition(block.position() + word.First);
  c.setPosition(block.position() + word.Last, QTextCursor::KeepAnchor);
  setTextCursor(c);
  event->accept();
}

void TOwnerDrawMemo::wheelEvent(QWheelEvent* event) {
  // The keys are cleared, so the wheel always scrolls (Ctrl does not zoom).
  QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                    event->buttons(), Qt::NoModifier, event->phase(), event->inverted());
  QPlainTextEdit::wheelEvent(&plain);
  // The original event is tested here, since the copy passed on for scrolling has lost its
  // modifiers.
  const bool leftOnly = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
  const bool shiftOnly = event->buttons() == Qt::NoButton && event->modifiers() == Qt::ShiftModifier;
  if (!leftOnly && !shiftOnly) return;
  // Read after the scroll, so it is the character now under the pointer that ends the selection.
  const int under = cursorForPosition(event->position().toPoint()).position();
  QTextCursor c = textCursor();
  const int start = c.selectionStart();
  // The selection grows only forward from its start; a pointer above it changes nothing.
  if (under < start) return;
  c.setPosition(start);
  c.setPosition(under, QTextCursor::KeepAnchor);
  setTextCursor(c);
}

bool TOwnerDrawMemo::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void TOwnerDrawMemo::insertFromMimeData(const QMimeData* source) {
  // Line ends are made CR LF before measuring, because the capacity counts them as two: a and b on
  // separate lines need 4. SetSelText turns them back into the document's form.
  const std::string text = WithCrLfLineEnds(Win1252FromQt(source->text()));
  if (!Fits(static_cast<int32_t>(text.size()) - SelLength())) return;
  SetSelText(text);
}

}  // namespace ombrel
