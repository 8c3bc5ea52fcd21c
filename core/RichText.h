// Rich text of our own: paragraphs of formatted runs, read from and written to
// RTF. Reports, the diagram's formatted-text boxes and the LaTeX writer share
// it. Text is Windows-1252; a paragraph break counts as one character ('\n')
// in positions, a line break inside a paragraph is '\v' and a tab '\t'.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ColorTable.h"

namespace ombrel {

struct TRichCharFormat {
  std::string Face;
  int32_t SizeHalfPoints = 20;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  std::optional<TRGBColor> Color;       // none: the automatic colour
  std::optional<TRGBColor> Background;  // none: no highlight
  int32_t OffsetTwips = 0;              // raised (> 0) or lowered (< 0)
  bool Hidden = false;
  bool Protected = false;
  friend bool operator==(const TRichCharFormat&, const TRichCharFormat&) = default;
};

// A picture in the text: PNG bytes, already checked, with the size it is shown at.
struct TRichPicture {
  std::vector<uint8_t> Png;
  int32_t Width = 0, Height = 0;  // pixels, as the PNG header gives them
  int32_t GoalWidthTwips = 0, GoalHeightTwips = 0;
  friend bool operator==(const TRichPicture&, const TRichPicture&) = default;
};

// The character a picture run holds: a picture counts as one character.
constexpr char kRichPictureChar = '\x01';

struct TRichRun {
  std::string Text;
  TRichCharFormat Format;
  // Set: the run is one picture and Text is kRichPictureChar.
  std::shared_ptr<const TRichPicture> Picture{};
  friend bool operator==(const TRichRun& a, const TRichRun& b) {
    if (a.Text != b.Text || !(a.Format == b.Format) || (a.Picture == nullptr) != (b.Picture == nullptr)) return false;
    return a.Picture == b.Picture || *a.Picture == *b.Picture;
  }
};

// The width and height of a PNG stream whose chunks all lie inside it, from
// the signature through IHDR to IEND; false for anything else.
bool PngDimensions(const std::vector<uint8_t>& png, int32_t& width, int32_t& height);
// A picture of checked PNG bytes shown at its pixel size on a 96-dpi screen;
// null when the bytes are no PNG. It is the caller's own, to size before it
// goes into a run.
std::shared_ptr<TRichPicture> RichPictureOfPng(std::vector<uint8_t> png);

// Paragraph alignment, numbered as the editor's alignment property is.
enum TRichAlignment : int32_t { raLeft = 0, raRight = 1, raCenter = 2 };

struct TRichParagraph {
  int32_t Alignment = raLeft;
  int32_t FirstIndentTwips = 0;  // of the first line, relative to the left indent
  int32_t LeftIndentTwips = 0;
  int32_t RightIndentTwips = 0;
  std::vector<int32_t> TabStopsTwips;
  bool Bullet = false;
  std::vector<TRichRun> Runs;
  bool SameLayout(const TRichParagraph& p) const {
    return Alignment == p.Alignment && FirstIndentTwips == p.FirstIndentTwips &&
           LeftIndentTwips == p.LeftIndentTwips && RightIndentTwips == p.RightIndentTwips &&
           TabStopsTwips == p.TabStopsTwips && Bullet == p.Bullet;
  }
  friend bool operator==(const TRichParagraph&, const TRichParagraph&) = default;
};

class TRichDocument {
 public:
  // Never empty: an empty document is one empty paragraph.
  std::vector<TRichParagraph> Paragraphs{TRichParagraph{}};

  friend bool operator==(const TRichDocument&, const TRichDocument&) = default;

  // Every character, paragraphs separated by '\n'; without hidden runs when
  // `withHidden` is false.
  std::string PlainText(bool withHidden = true) const;
  int32_t Length() const;
  bool Empty() const { return Length() == 0; }

  // The format of the character at `position`, or of the one before it at the
  // end of a paragraph; `fallback` for an empty document.
  TRichCharFormat FormatAt(int32_t position, const TRichCharFormat& fallback = {}) const;
  // `text` ('\n' starts a new paragraph with the same layout) in `format` at `position`.
  void InsertText(int32_t position, const std::string& text, const TRichCharFormat& format);
  // Another document's paragraphs at `position`: its first paragraph's runs
  // join the one there, its later paragraphs follow with their own layout.
  void InsertDocument(int32_t position, const TRichDocument& other);
  // A picture run in `format` at `position`.
  void InsertPicture(int32_t position, std::shared_ptr<const TRichPicture> picture, const TRichCharFormat& format);
  void DeleteRange(int32_t position, int32_t length);
  // Applies `change` to the format of every character of the range.
  void ChangeFormat(int32_t position, int32_t length, const std::function<void(TRichCharFormat&)>& change);
  // The paragraph holding `position` and the position of its first character.
  int32_t ParagraphAt(int32_t position, int32_t* start = nullptr) const;
  // Positions of the p-th visible character when hidden runs are left out, and back.
  int32_t FullToVisible(int32_t position) const;
  int32_t VisibleToFull(int32_t visible) const;
  // Runs of one format merged, empty runs dropped; positions do not change.
  void Normalize();
};

// Why a stream was refused; the reader gives no partial document.
enum class TRtfError { None, NotRtf, TooDeep, Unbalanced, TooLarge };

struct TRtfReadResult {
  TRichDocument Document;
  TRtfError Error = TRtfError::None;
  bool Ok() const { return Error == TRtfError::None; }
};

// Limits that untrusted streams (model files, imported files) are held to.
constexpr int32_t kRtfMaxDepth = 100;
constexpr size_t kRtfMaxBytes = 64u << 20;
constexpr int32_t kRtfMaxTableEntries = 4096;

// The stream's text and formats; unknown control words and "\*" groups are
// skipped. Pictures are kept when they are PNG ("\pngblip") and whole.
TRtfReadResult ReadRtf(const std::string& bytes);
// The one dialect we write: reading it back gives the same document, and
// writing that again the same bytes.
std::string WriteRtf(const TRichDocument& document);
// Whether the bytes begin as an RTF stream.
bool LooksLikeRtf(const std::string& bytes);
// Plain text as a document: every line a paragraph ("\r\n", "\n" or "\r" ends a line).
TRichDocument RichDocumentFromText(const std::string& text, const TRichCharFormat& format);

class TCanvas;
struct TRect;
// Draws a document, wrapped to the rectangle's width and clipped to it, onto a
// canvas at `scale` device pixels per 96-dpi pixel (the diagram's formatted-text
// boxes use it). The Qt platform installs it; false when nothing was drawn.
using TRichTextDrawer = bool (*)(TCanvas& canvas, const TRichDocument& document, const TRect& rect, double scale);
extern TRichTextDrawer RichTextDrawer;

}  // namespace ombrel
