// The Equations window's editor. It shows the document as Qt keeps it, one
// block per line, and answers the engine in the engine's terms: Windows-1252
// text, and character indexes in which every line end counts as the two
// characters CR LF, so that line starts, selections and macro columns agree
// with the compiler.
#pragma once

#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>
#include <memory>

#include "core/WindowLinks.h"
#include "equations/EditorRules.h"

class QPainter;
class QTextBlock;

namespace ombrel {

class TOwnerDrawMemo : public QPlainTextEdit, public TEquationsEditor {
 public:
  TOwnerDrawMemo(int32_t tag, QWidget* parent);

  int32_t Tag() const { return tag_; }
  // Set while the program itself fills the editor: changes are no edits.
  bool Reading = false;
  // Whole-text copies made for the engine, counted for the tests of typing.
  mutable int64_t TextCopies = 0;
  // The window brings itself forward and focuses this editor.
  std::function<void()> onBringForward;
  // A change of the text by the user (not by the program's own colouring).
  std::function<void()> onTextChanged;

  // TEquationsEditor
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void ClearText() override;
  int32_t SelStart() const override;
  int32_t SelLength() const override;
  void SetSelection(int32_t start, int32_t length) override;
  void SetSelText(const std::string& text) override;
  int32_t LineFromChar(int32_t index) const override;
  int32_t LineCount() const override;
  int32_t LineStart(int32_t line) const override;
  std::string LineText(int32_t line) const override;
  void ReplaceLine(int32_t line, const std::string& text) override;
  void ShowRange(int32_t start, int32_t stop, int32_t flag) override;
  void ColorRange(int32_t first, int32_t last, int32_t kind) override;
  void UnhiliteRange(int32_t first, int32_t last) override;
  void SetHideSelection(bool hide) override;
  void BringForward() override;
  TView SaveView() const override;
  void RestoreView(const TView& view) override;
  void SetReadingLock(bool locked) override;
  int32_t TextLength() const override;
  std::string SelText() const override;
  void Undo() override;
  bool CanUndo() const override;
  void ClearUndo() override;
  bool Modified() const override;
  void SetModified(bool modified) override;
  void Repaint() override;
  int32_t ClientWidth() const override { return viewport()->width(); }

  // Qt positions and engine indexes.
  int32_t EngineIndex(int qtPosition) const;
  int QtPosition(int32_t index) const;
  int32_t FirstVisibleLine() const;
  // The character under the mouse pointer, -1 outside the text.
  int32_t CharAtMouse() const;
  // The format typed text takes: the equations font, blue with the preference.
  void ApplyTypingFormat();
  // Word wrap, font and tab stops from the preferences.
  void SetFontInfo();
  // The document's last change came from the user, not from the program's own
  // colouring or reading.
  // The gutter beside the editor: white, with a grey ellipsis in front of each
  // display line that continues a wrapped source line.
  void PaintLineBreakMarks(QPainter& painter, int width, int height) const;
  bool ChangeIsUsers() const { return !Reading && formatting_ == 0 && readingDepth_ == 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QTextBlock BlockOfIndex(int32_t index) const;
  // Whether `added` characters more fit; beeps when they do not.
  bool Fits(int32_t added) const;
  void MarkUnmatchedParenthesis();
  void MoveByWord(bool right, bool ctrl, bool select);
  void SetStyle(int qtFrom, int qtTo, const TColorRangeStyle& style, bool colour);

  int32_t tag_;
  int formatting_ = 0;
  class TUndoJoin {
   public:
    explicit TUndoJoin(QTextDocument& document);
    ~TUndoJoin();

   private:
    QTextDocument& document_;
    QTextCursor cursor_;
    bool recording_ = false;
  };

  int readingDepth_ = 0;
  std::unique_ptr<TUndoJoin> readingJoin_;
  QPixmap lockedPicture_;
};

}  // namespace ombrel
