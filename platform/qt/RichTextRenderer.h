// Rich text on Qt: the engine's documents as Qt text documents and back, and
// drawn into a rectangle of a painter at a scale, page by page. Qt's text
// document has no hidden text, so hidden runs travel as properties of the
// visible character after them (or of the paragraph, at its end) and come
// back exactly; with hidden text shown they are struck out instead.
#pragma once

#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>

#include "core/RichText.h"

namespace ombrel {

// Properties our conversion keeps on Qt's formats.
enum TRichTextProperty : int {
  rpHiddenBefore = QTextFormat::UserProperty + 101,  // RTF of hidden runs before this character
  rpHiddenTail,                                       // on a block: hidden runs at its end
  rpShownHidden,                                      // hidden text shown struck out
  rpOwnStrike,                                        // ... and whether it was struck out itself
  rpProtected,
  rpOffsetTwips,
  rpNoFace,
  rpPicturePng,   // on an image: the picture run's PNG bytes
  rpPictureGoal,  // ... and its shown size in twips (a QSize)
};

void FillQtDocument(QTextDocument& target, const TRichDocument& document, bool showHidden);
TRichDocument RichDocumentOfQt(const QTextDocument& source);
// The Qt character format of an engine format and back (hidden marks aside).
QTextCharFormat QtCharFormatOf(const TRichCharFormat& format);
TRichCharFormat RichCharFormatOf(const QTextCharFormat& format, const QFont& defaultFont);
// Removes our hidden-text properties from a format that typing would copy.
bool StripHiddenProperties(QTextCharFormat& format);

// A document laid out at a width in 96-dpi pixels, drawn a page at a time.
class TRichTextPager {
 public:
  TRichTextPager(const TRichDocument& document, qreal width);
  qreal Height() const;
  // Draws the lines from layout height `from` that fit into `target` (device
  // pixels, `scale` of them per layout pixel). The layout height where the
  // next page goes on, or -1 when the text is done; `bottom` is where the last
  // line drawn ends, in device pixels.
  qreal DrawPage(QPainter& painter, const QRectF& target, qreal scale, qreal from, qreal* bottom = nullptr);

 private:
  QTextDocument doc_;
};

// Fills RichTextDrawer.
void InstallRichTextDrawer();

}  // namespace ombrel
