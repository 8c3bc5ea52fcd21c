#include "platform/qt/RichTextRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "core/DisplayFonts.h"
#include "platform/DrawingCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

constexpr qreal kTwipsPerPixel = 15.0;  // 1440 twips an inch, 96 pixels an inch

bool IsSymbol(const std::string& face) { return face == "Symbol" || face == "SYMBOL"; }

QString QtTextOfRun(const TRichRun& run) {
  TFontDescription font;
  font.Face = IsSymbol(run.Format.Face) ? "Symbol" : run.Format.Face;
  QString s = QtTextIn(font, run.Text);
  s.replace(QChar('\v'), QChar::LineSeparator);
  return s;
}

const QHash<QChar, char>& SymbolBytes() {
  static const QHash<QChar, char> map = [] {
    QHash<QChar, char> m;
    TFontDescription font;
    font.Face = "Symbol";
    for (int b = 32; b < 256; ++b) {
      const QString s = QtTextIn(font, std::string(1, static_cast<char>(b)));
      if (s.size() == 1 && !m.contains(s[0])) m.insert(s[0], static_cast<char>(b));
    }
    return m;
  }();
  return map;
}

std::string RunTextOfQt(const QString& text, const std::string& face) {
  QString s = text;
  s.replace(QChar::LineSeparator, QChar('\v'));
  s.replace(QChar::ParagraphSeparator, QChar('\v'));
  if (!IsSymbol(face)) return Win1252FromQt(s);
  std::string out;
  for (QChar c : s) {
    if (c.unicode() < 32) {
      out += static_cast<char>(c.unicode());
      continue;
    }
    auto it = SymbolBytes().find(c);
    out += it != SymbolBytes().end() ? it.value() : '?';
  }
  return out;
}

QByteArray RunsBytes(const std::vector<TRichRun>& runs) {
  TRichDocument d;
  d.Paragraphs[0].Runs = runs;
  const std::string rtf = WriteRtf(d);
  return QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size()));
}

std::vector<TRichRun> RunsOfBytes(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  const TRtfReadResult read = ReadRtf(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!read.Ok() || read.Document.Paragraphs.empty()) return {};
  std::vector<TRichRun> runs = read.Document.Paragraphs[0].Runs;
  for (TRichRun& r : runs) r.Format.Hidden = true;
  return runs;
}

QTextBlockFormat BlockFormatOf(const TRichParagraph& p) {
  QTextBlockFormat f;
  f.setAlignment(p.Alignment == raRight ? Qt::AlignRight : p.Alignment == raCenter ? Qt::AlignHCenter : Qt::AlignLeft);
  f.setLeftMargin(p.LeftIndentTwips / kTwipsPerPixel);
  f.setTextIndent(p.FirstIndentTwips / kTwipsPerPixel);
  f.setRightMargin(p.RightIndentTwips / kTwipsPerPixel);
  QList<QTextOption::Tab> tabs;
  for (int32_t t : p.TabStopsTwips) tabs.append(QTextOption::Tab(t / kTwipsPerPixel, QTextOption::LeftTab));
  f.setTabPositions(tabs);
  return f;
}

int32_t Twips(qreal pixels) { return static_cast<int32_t>(std::lround(pixels * kTwipsPerPixel)); }

}  // namespace

QTextCharFormat QtCharFormatOf(const TRichCharFormat& r) {
  QTextCharFormat f;
  // Symbol text is held as the Unicode letters it stands for, drawn in the
  // surrounding face: a font of that family may draw them blank.
  if (r.Face.empty())
    f.setProperty(rpNoFace, true);
  else if (IsSymbol(r.Face))
    f.setProperty(rpNoFace, QtFromWin1252(r.Face));
  else
    f.setFontFamilies(QStringList(QtFromWin1252(r.Face)));
  f.setFontPointSize(r.SizeHalfPoints / 2.0);
  f.setFontWeight(r.Bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(r.Italic);
  f.setFontUnderline(r.Underline);
  f.setFontStrikeOut(r.Strike);
  if (r.Color) f.setForeground(QColor(r.Color->Red, r.Color->Green, r.Color->Blue));
  if (r.Background) f.setBackground(QColor(r.Background->Red, r.Background->Green, r.Background->Blue));
  if (r.OffsetTwips != 0) {
    f.setProperty(rpOffsetTwips, r.OffsetTwips);
    f.setBaselineOffset(100.0 * r.OffsetTwips / std::max(1, r.SizeHalfPoints * 10));
  }
  if (r.Protected) f.setProperty(rpProtected, true);
  return f;
}

TRichCharFormat RichCharFormatOf(const QTextCharFormat& f, const QFont& defaultFont) {
  TRichCharFormat r;
  const QStringList families = f.fontFamilies().toStringList();
  if (f.hasProperty(rpNoFace)) {
    const QVariant v = f.property(rpNoFace);
    r.Face = v.typeId() == QMetaType::QString ? Win1252FromQt(v.toString()) : std::string();
  } else if (!families.isEmpty()) {
    r.Face = Win1252FromQt(families.first());
  } else {
    r.Face = Win1252FromQt(defaultFont.family());
  }
  const qreal points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defaultFont.pointSizeF();
  r.SizeHalfPoints = std::max(1, static_cast<int32_t>(std::lround(points * 2)));
  r.Bold = f.fontWeight() >= QFont::DemiBold;
  r.Italic = f.fontItalic();
  r.Underline = f.fontUnderline();
  r.Strike = f.fontStrikeOut();
  if (f.foreground().style() != Qt::NoBrush) {
    const QColor c = f.foreground().color();
    r.Color = TRGBColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
  }
  if (f.background().style() != Qt::NoBrush) {
    const QColor c = f.background().color();
    r.Background = TRGBColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
  }
  r.OffsetTwips = f.property(rpOffsetTwips).toInt();
  r.Protected = f.property(rpProtected).toBool();
  if (f.property(rpShownHidden).toBool()) {
    r.Hidden = true;
    r.Strike = f.property(rpOwnStrike).toBool();
  }
  return r;
}

bool StripHiddenProperties(QTextCharFormat& f) {
  if (!f.hasProperty(rpHiddenBefore) && !f.hasProperty(rpShownHidden)) return false;
  f.clearProperty(rpHiddenBefore);
  if (f.property(rpShownHidden).toBool()) {
    f.setFontStrikeOut(f.property(rpOwnStrike).toBool());
    f.clearProperty(rpShownHidden);
    f.clearProperty(rpOwnStrike);
    f.clearProperty(rpProtected);
  }
  return true;
}

namespace {

// A picture run as an image of the document, shown at its goal size; the PNG
// travels on the format so that the run comes back exactly.
void InsertPicture(QTextDocument& target, QTextCursor& c, const TRichPicture& picture, const QTextCharFormat& f,
                   std::vector<TRichRun>& pending) {
  const QByteArray png(reinterpret_cast<const char*>(picture.Png.data()), static_cast<qsizetype>(picture.Png.size()));
  QImage image;
  image.loadFromData(png, "PNG");
  const QString name = QStringLiteral("ombrel-picture:%1").arg(target.characterCount());
  target.addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat format;
  format.merge(f);
  format.setName(name);
  format.setWidth(picture.GoalWidthTwips / kTwipsPerPixel);
  format.setHeight(picture.GoalHeightTwips / kTwipsPerPixel);
  format.setProperty(rpPicturePng, png);
  format.setProperty(rpPictureGoal, QSize(picture.GoalWidthTwips, picture.GoalHeightTwips));
  if (!pending.empty()) {
    format.setProperty(rpHiddenBefore, RunsBytes(pending));
    pending.clear();
  }
  c.insertImage(format);
}

// The picture runs of an image fragment made by InsertPicture; none for other images.
std::shared_ptr<const TRichPicture> PictureOfFormat(const QTextCharFormat& f) {
  if (!f.isImageFormat() || !f.hasProperty(rpPicturePng)) return nullptr;
  const QByteArray png = f.property(rpPicturePng).toByteArray();
  std::shared_ptr<TRichPicture> picture = RichPictureOfPng(std::vector<uint8_t>(png.begin(), png.end()));
  if (!picture) return nullptr;
  const QSize goal = f.property(rpPictureGoal).toSize();
  if (goal.width() > 0 && goal.height() > 0) {
    picture->GoalWidthTwips = goal.width();
    picture->GoalHeightTwips = goal.height();
  }
  return picture;
}

}  // namespace

void FillQtDocument(QTextDocument& target, const TRichDocument& document, bool showHidden) {
  target.clear();
  QTextCursor c(&target);
  c.beginEditBlock();
  QTextList* list = nullptr;
  for (size_t i = 0; i < document.Paragraphs.size(); ++i) {
    const TRichParagraph& p = document.Paragraphs[i];
    QTextBlockFormat block = BlockFormatOf(p);
    std::vector<TRichRun> pending;
    if (i == 0)
      c.setBlockFormat(block);
    else
      c.insertBlock(block, QTextCharFormat());
    if (p.Bullet) {
      if (list)
        list->add(c.block());
      else
        list = c.createList(QTextListFormat::ListDisc);
    } else {
      list = nullptr;
    }
    for (const TRichRun& run : p.Runs) {
      if (run.Format.Hidden && !showHidden) {
        pending.push_back(run);
        continue;
      }
      QTextCharFormat f = QtCharFormatOf(run.Format);
      if (run.Format.Hidden) {
        f.setProperty(rpShownHidden, true);
        f.setProperty(rpOwnStrike, run.Format.Strike);
        f.setFontStrikeOut(true);
      }
      if (run.Picture) {
        InsertPicture(target, c, *run.Picture, f, pending);
        continue;
      }
      QString text = QtTextOfRun(run);
      if (!pending.empty() && !text.isEmpty()) {
        QTextCharFormat first = f;
        first.setProperty(rpHiddenBefore, RunsBytes(pending));
        c.insertText(text.left(1), first);
        text = text.mid(1);
        pending.clear();
      }
      if (!text.isEmpty()) c.insertText(text, f);
    }
    if (!pending.empty()) {
      QTextBlockFormat tail = c.blockFormat();
      tail.setProperty(rpHiddenTail, RunsBytes(pending));
      c.setBlockFormat(tail);
    }
  }
  c.endEditBlock();
}

TRichDocument RichDocumentOfQt(const QTextDocument& source) {
  TRichDocument doc;
  doc.Paragraphs.clear();
  const QFont defaultFont = source.defaultFont();
  for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
    TRichParagraph p;
    const QTextBlockFormat bf = block.blockFormat();
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    p.Alignment = (a & Qt::AlignRight) ? raRight : (a & Qt::AlignHCenter) ? raCenter : raLeft;
    p.LeftIndentTwips = Twips(bf.leftMargin());
    p.FirstIndentTwips = Twips(bf.textIndent());
    p.RightIndentTwips = Twips(bf.rightMargin());
    for (const QTextOption::Tab& t : bf.tabPositions()) p.TabStopsTwips.push_back(Twips(t.position));
    p.Bullet = block.textList() != nullptr;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      if (f.hasProperty(rpHiddenBefore)) {
        for (TRichRun& r : RunsOfBytes(f.property(rpHiddenBefore))) p.Runs.push_back(std::move(r));
      }
      TRichRun run;
      run.Format = RichCharFormatOf(f, defaultFont);
      if (f.isImageFormat()) {
        // Images other than our pictures have no run of their own.
        if (std::shared_ptr<const TRichPicture> picture = PictureOfFormat(f))
          for (int k = 0; k < fragment.length(); ++k)
            p.Runs.push_back(TRichRun{std::string(1, kRichPictureChar), run.Format, picture});
        continue;
      }
      run.Text = RunTextOfQt(fragment.text(), run.Format.Face);
      p.Runs.push_back(std::move(run));
    }
    if (bf.hasProperty(rpHiddenTail))
      for (TRichRun& r : RunsOfBytes(bf.property(rpHiddenTail))) p.Runs.push_back(std::move(r));
    doc.Paragraphs.push_back(std::move(p));
  }
  doc.Normalize();
  return doc;
}

TRichTextPager::TRichTextPager(const TRichDocument& document, qreal width) {
  doc_.setDocumentMargin(0);
  FillQtDocument(doc_, document, false);
  doc_.setTextWidth(width);
}

qreal TRichTextPager::Height() const { return doc_.size().height(); }

qreal TRichTextPager::DrawPage(QPainter& painter, const QRectF& target, qreal scale, qreal from, qreal* bottom) {
  const qreal limit = from + target.height() / scale;
  qreal next = -1;
  qreal lastBottom = from;
  QAbstractTextDocumentLayout* layout = doc_.documentLayout();
  for (QTextBlock block = doc_.begin(); block.isValid() && next < 0; block = block.next()) {
    const QRectF rect = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      const qreal top = rect.top() + line.y();
      const qreal end = top + line.height();
      if (top < from) continue;
      if (end > limit) {
        // A line taller than the page is cut rather than never printed.
        next = top > from ? top : limit;
        break;
      }
      lastBottom = end;
    }
  }
  const qreal stop = next < 0 ? Height() : next;
  painter.save();
  painter.translate(target.left(), target.top());
  painter.scale(scale, scale);
  painter.translate(0, -from);
  // Drawing sets this clip in place of any other, so it never passes the target.
  const QRectF clip(0, from, doc_.textWidth(), std::min(stop, limit) - from);
  doc_.drawContents(&painter, clip);
  painter.restore();
  if (bottom) *bottom = target.top() + (lastBottom - from) * scale;
  return next;
}

namespace {

bool DrawRichTextOnCanvas(TCanvas& canvas, const TRichDocument& document, const TRect& rect, double scale) {
  auto* qt = dynamic_cast<TQtCanvas*>(&canvas);
  if (!qt || scale <= 0) return false;
  const QRectF target(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
  TRichTextPager pager(document, target.width() / scale);
  QPainter& painter = qt->Painter();
  // Lines that do not fit the box whole are left out.
  pager.DrawPage(painter, target, scale, 0);
  return true;
}

}  // namespace

void InstallRichTextDrawer() { RichTextDrawer = DrawRichTextOnCanvas; }

}  // namespace ombrel
