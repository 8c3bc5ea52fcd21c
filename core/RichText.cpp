/*
 * Keeps a rich text as paragraphs made of formatted runs, edits it by character position, and
 * turns it into RTF and back. A position counts one for each byte of run text, hidden text
 * included, and one for each break between two paragraphs. Edits cut runs with SplitAt so that
 * whole runs can be moved, erased or reformatted, and end in Normalize, which joins what the
 * cutting left apart. In reading, TRtfReader scans the bytes, saves a state for each nested group,
 * and sends words through Apply and characters through AddChar, where the group's destination
 * decides their use. In writing, WriteRtf builds the body first to learn which fonts and colours
 * it needs, then places their tables ahead of it.
 */
#include "core/RichText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace ombrel {

TRichTextDrawer RichTextDrawer = nullptr;

namespace {

// Counts bytes of run text without the paragraph break, so callers that step from one paragraph to
// the next add one themselves. A picture counts through its placeholder character.
int32_t ParagraphLength(const TRichParagraph& p) {
  int32_t n = 0;
  for (const TRichRun& r : p.Runs) n += static_cast<int32_t>(r.Text.size());
  return n;
}

// The index of the run that begins at `offset`, a run being split there when needed.
size_t SplitAt(TRichParagraph& p, int32_t offset) {
  // With runs "abc" and "de", offset 3 is already a boundary and gives index 1 with no cut, while
  // offset 4 cuts "de" and gives index 2. The offset must not be negative; callers clamp it first.
  int32_t at = 0;
  for (size_t i = 0; i < p.Runs.size(); ++i) {
    const int32_t len = static_cast<int32_t>(p.Runs[i].Text.size());
    if (offset == at) return i;
    if (offset < at + len) {
      // The tail gets no picture: a picture run made in this code has a text of one character, so
      // no offset falls inside it.
      TRichRun tail{p.Runs[i].Text.substr(static_cast<size_t>(offset - at)), p.Runs[i].Format, nullptr};
      p.Runs[i].Text.resize(static_cast<size_t>(offset - at));
      p.Runs.insert(p.Runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    at += len;
  }
  // An offset at or past the end, or an empty paragraph, gives the run count, which is a valid
  // place to insert.
  return p.Runs.size();
}

// Copies the whole paragraph and then drops its runs, so a layout field added to the type later is
// carried without a change here.
TRichParagraph LayoutOf(const TRichParagraph& p) {
  TRichParagraph copy = p;
  copy.Runs.clear();
  return copy;
}

}  // namespace

// With withHidden set, the index of a byte in the result equals its document position; without it,
// the index is the visible position that FullToVisible gives.
std::string TRichDocument::PlainText(bool withHidden) const {
  std::string text;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i > 0) text += '\n';
    for (const TRichRun& r : Paragraphs[i].Runs)
      if (withHidden || !r.Format.Hidden) text += r.Text;
  }
  return text;
}

// Breaks stand between paragraphs, hence one fewer than there are paragraphs: "ab" and "c" give 2
// - 1 + 3 = 4. An empty paragraph list would give -1, which is why Normalize keeps at least one.
int32_t TRichDocument::Length() const {
  int32_t n = static_cast<int32_t>(Paragraphs.size()) - 1;
  for (const TRichParagraph& p : Paragraphs) n += ParagraphLength(p);
  return n;
}

// A position at the end of a paragraph belongs to that paragraph, before its break. With "ab" and
// "c", position 2 is in paragraph 0 and position 3 in paragraph 1, whose start is 3. Positions
// past the end fall to the last paragraph, negative ones to the first. The start pointer may be
// null.
int32_t TRichDocument::ParagraphAt(int32_t position, int32_t* start) const {
  int32_t at = 0;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    const int32_t len = ParagraphLength(Paragraphs[i]);
    if (position <= at + len || i + 1 == Paragraphs.size()) {
      if (start) *start = at;
      return static_cast<int32_t>(i);
    }
    at += len + 1;
  }
  // Reached when there are no paragraphs at all; the index 0 then names nothing.
  if (start) *start = 0;
  return 0;
}

// Gives the format of the character at the position. At a paragraph's end it takes the last
// character's format; in an empty paragraph it takes that of the nearest earlier paragraph with
// runs, and the fallback if there is none.
TRichCharFormat TRichDocument::FormatAt(int32_t position, const TRichCharFormat& fallback) const {
  int32_t start = 0;
  const int32_t pi = ParagraphAt(std::max(position, 0), &start);
  const TRichParagraph& p = Paragraphs[static_cast<size_t>(pi)];
  int32_t offset = std::max(position, 0) - start;
  const int32_t len = ParagraphLength(p);
  // For an empty paragraph this makes the offset -1, which leads into the search backwards below.
  if (offset >= len) offset = len - 1;
  if (offset < 0) {
    for (int32_t k = pi - 1; k >= 0; --k)
      if (!Paragraphs[static_cast<size_t>(k)].Runs.empty()) return Paragraphs[static_cast<size_t>(k)].Runs.back().Format;
    return fallback;
  }
  int32_t at = 0;
  for (const TRichRun& r : p.Runs) {
    if (offset < at + static_cast<int32_t>(r.Text.size())) return r.Format;
    at += static_cast<int32_t>(r.Text.size());
  }
  return fallback;
}

// Puts each piece between newlines into its own paragraph and carries the text after the insertion
// point along to the last one. Inserting "x\ny" at position 1 of "ab" gives "ax" and "yb". Only
// '\n' breaks a paragraph here; a '\r' would stay in the run text.
void TRichDocument::InsertText(int32_t position, const std::string& text, const TRichCharFormat& format) {
  if (text.empty()) return;
  int32_t start = 0;
  size_t pi = static_cast<size_t>(ParagraphAt(std::clamp(position, 0, Length()), &start));
  int32_t offset = std::clamp(position, 0, Length()) - start;
  size_t from = 0;
  while (true) {
    const size_t end = text.find('\n', from);
    const std::string piece = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // Looked up afresh in each pass, since inserting a paragraph below may move the vector's
    // storage and leave an older reference dangling.
    TRichParagraph& p = Paragraphs[pi];
    size_t ri = SplitAt(p, offset);
    if (!piece.empty()) {
      p.Runs.insert(p.Runs.begin() + static_cast<std::ptrdiff_t>(ri), TRichRun{piece, format, nullptr});
      ++ri;
      offset += static_cast<int32_t>(piece.size());
    }
    if (end == std::string::npos) break;
    // The new paragraph takes the layout of the one being split and the runs after the inserted
    // piece. It is filled completely before Paragraphs grows, because p is not valid after that.
    TRichParagraph next = LayoutOf(p);
    next.Runs.assign(p.Runs.begin() + static_cast<std::ptrdiff_t>(ri), p.Runs.end());
    p.Runs.erase(p.Runs.begin() + static_cast<std::ptrdiff_t>(ri), p.Runs.end());
    Paragraphs.insert(Paragraphs.begin() + static_cast<std::ptrdiff_t>(pi) + 1, std::move(next));
    ++pi;
    offset = 0;
    from = end + 1;
  }
  Normalize();
}

// The first inserted paragraph joins the one at the position, which keeps its own layout; the
// others come with theirs. The runs cut off at the position go to the end of the last one, so "x"
// and "y" put at position 1 of "ab" give "ax" and "yb". The other document must have at least one
// paragraph.
void TRichDocument::InsertDocument(int32_t position, const TRichDocument& other) {
  int32_t start = 0;
  const int32_t clamped = std::clamp(position, 0, Length());
  const size_t pi = static_cast<size_t>(ParagraphAt(clamped, &start));
  TRichParagraph& p = Paragraphs[pi];
  const size_t ri = SplitAt(p, clamped - start);
  // Copied out now, because the insertions into Paragraphs may invalidate p before these runs find
  // their new place.
  std::vector<TRichRun> tail(p.Runs.begin() + static_cast<std::ptrdiff_t>(ri), p.Runs.end());
  p.Runs.erase(p.Runs.begin() + static_cast<std::ptrdiff_t>(ri), p.Runs.end());
  const TRichParagraph layout = LayoutOf(p);
  p.Runs.insert(p.Runs.end(), other.Paragraphs[0].Runs.begin(), other.Paragraphs[0].Runs.end());
  size_t last = pi;
  for (size_t k = 1; k < other.Paragraphs.size(); ++k)
    Paragraphs.insert(Paragraphs.begin() + static_cast<std::ptrdiff_t>(++last), other.Paragraphs[k]);
  TRichParagraph& end = Paragraphs[last];
  end.Runs.insert(end.Runs.end(), tail.begin(), tail.end());
  Normalize();
}

// Wraps the picture in a document of one paragraph and leaves placing it to InsertDocument. The
// placeholder character gives the picture a length of one, so positions, deletion and formatting
// treat it like a letter. A null picture changes nothing.
void TRichDocument::InsertPicture(int32_t position, std::shared_ptr<const TRichPicture> picture,
                                  const TRichCharFormat& format) {
  if (!picture) return;
  TRichDocument one;
  one.Paragraphs[0].Runs.push_back(TRichRun{std::string(1, kRichPictureChar), format, std::move(picture)});
  InsertDocument(position, one);
}

namespace {
uint32_t BigEndian32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a byte of 0x80 or more shifted by 24
  // would run into the sign bit. Four bytes must be readable at p.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

// Walks the chunks and succeeds on reaching IEND with each chunk before it whole, so a file cut
// short is refused. Checksums are not compared. Width and height are set as soon as the header is
// read, so after a false result they may already have changed.
bool PngDimensions(const std::vector<uint8_t>& png, int32_t& width, int32_t& height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The least size is the 8 signature bytes plus one IHDR chunk: 4 length, 4 type, 13 data and 4
  // checksum bytes make 25.
  if (png.size() < 8 + 25 || !std::equal(kSignature, kSignature + 8, png.begin())) return false;
  size_t at = 8;
  bool first = true;
  while (at + 12 <= png.size()) {
    const uint32_t length = BigEndian32(&png[at]);
    // The loop condition guarantees at + 12 within the data, so the subtraction cannot wrap;
    // adding an untested length to at could.
    if (length > png.size() - at - 12) return false;
    const uint8_t* type = &png[at + 4];
    if (first) {
      if (std::string(reinterpret_cast<const char*>(type), 4) != "IHDR" || length != 13) return false;
      const uint32_t w = BigEndian32(&png[at + 8]), h = BigEndian32(&png[at + 12]);
      constexpr uint32_t kMaxSide = 32768;
      // The limit also keeps later arithmetic small: 32768 pixels at 15 twips each are 491520
      // twips.
      if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
      width = static_cast<int32_t>(w);
      height = static_cast<int32_t>(h);
      first = false;
    }
    if (std::string(reinterpret_cast<const char*>(type), 4) == "IEND") return true;
    at += 12 + length;
  }
  return false;
}

// Returns null unless PngDimensions accepts the data. The goal is the natural size: 100 by 40
// pixels become 1500 by 600 twips. The bytes are moved into the picture after the check, which
// still has to read them.
std::shared_ptr<TRichPicture> RichPictureOfPng(std::vector<uint8_t> png) {
  auto picture = std::make_shared<TRichPicture>();
  if (!PngDimensions(png, picture->Width, picture->Height)) return nullptr;
  picture->Png = std::move(png);
  constexpr int32_t kTwipsPerScreenPixel = 15;  // 1440 twips an inch at 96 pixels an inch
  picture->GoalWidthTwips = picture->Width * kTwipsPerScreenPixel;
  picture->GoalHeightTwips = picture->Height * kTwipsPerScreenPixel;
  return picture;
}

// Each pass removes what the range covers in one paragraph, then spends one unit of length on the
// break by joining the next paragraph. The position stays put while text moves up to it. Deleting
// 3 from position 1 of "ab" and "cd" takes "b", then the break, then "c", and leaves "ad". A
// joined paragraph keeps the layout of the first.
void TRichDocument::DeleteRange(int32_t position, int32_t length) {
  position = std::clamp(position, 0, Length());
  length = std::clamp(length, 0, Length() - position);
  while (length > 0) {
    int32_t start = 0;
    const size_t pi = static_cast<size_t>(ParagraphAt(position, &start));
    TRichParagraph& p = Paragraphs[pi];
    const int32_t offset = position - start;
    const int32_t len = ParagraphLength(p);
    const int32_t inside = std::min(length, len - offset);
    if (inside > 0) {
      const size_t a = SplitAt(p, offset);
      // The second cut lies after the first, so it inserts runs behind index a and leaves a valid.
      const size_t b = SplitAt(p, offset + inside);
      p.Runs.erase(p.Runs.begin() + static_cast<std::ptrdiff_t>(a), p.Runs.begin() + static_cast<std::ptrdiff_t>(b));
      length -= inside;
    }
    if (length > 0) {
      if (pi + 1 >= Paragraphs.size()) break;
      // The runs are taken out before the erase destroys the paragraph that owns them.
      std::vector<TRichRun> next = std::move(Paragraphs[pi + 1].Runs);
      Paragraphs.erase(Paragraphs.begin() + static_cast<std::ptrdiff_t>(pi) + 1);
      TRichParagraph& joined = Paragraphs[pi];
      joined.Runs.insert(joined.Runs.end(), next.begin(), next.end());
      --length;
    }
  }
  Normalize();
}

// Cuts runs at both ends of the range so that the change touches whole runs, and calls it once for
// each run, not once for the range. Breaks count towards the length but have no format: with "ab"
// and "cd", position 1 and length 3 change "b" and "c".
void TRichDocument::ChangeFormat(int32_t position, int32_t length,
                                 const std::function<void(TRichCharFormat&)>& change) {
  if (length <= 0) return;
  int32_t start = 0;
  for (size_t pi = 0; pi < Paragraphs.size(); ++pi) {
    TRichParagraph& p = Paragraphs[pi];
    const int32_t len = ParagraphLength(p);
    // The range is cut to this paragraph and made relative to its start; from is not below to when
    // the two don't overlap.
    const int32_t from = std::max(position, start) - start;
    const int32_t to = std::min(position + length, start + len) - start;
    if (from < to) {
      const size_t a = SplitAt(p, from);
      const size_t b = SplitAt(p, to);
      for (size_t i = a; i < b; ++i) change(p.Runs[i].Format);
    }
    start += len + 1;
    if (start >= position + length) break;
  }
  Normalize();
}

// Hidden text advances the full count but not the visible one; breaks advance both. With "ab",
// hidden "xy" and "cd", full position 5 is visible 3, and full 2, 3 and 4 all become visible 2.
int32_t TRichDocument::FullToVisible(int32_t position) const {
  int32_t full = 0, visible = 0;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i > 0) {
      if (full >= position) return visible;
      ++full;
      ++visible;
    }
    for (const TRichRun& r : Paragraphs[i].Runs) {
      const int32_t len = static_cast<int32_t>(r.Text.size());
      const int32_t take = std::min(len, position - full);
      if (take <= 0) return visible;
      full += take;
      if (!r.Format.Hidden) visible += take;
      if (take < len) return visible;
    }
  }
  return visible;
}

// The way back is not exact where hidden text stands: in "ab", hidden "xy", "cd", visible 2
// becomes full 4, just before "c", since a hidden run is passed before the target is tested again.
// A target beyond the end gives the full length.
int32_t TRichDocument::VisibleToFull(int32_t target) const {
  int32_t full = 0, visible = 0;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i > 0) {
      if (visible == target) return full;
      ++full;
      ++visible;
    }
    for (const TRichRun& r : Paragraphs[i].Runs) {
      const int32_t len = static_cast<int32_t>(r.Text.size());
      if (r.Format.Hidden) {
        full += len;
        continue;
      }
      // The comparison is strict, so a target at the end of this run moves on to the next visible
      // run or the break.
      if (target - visible < len) return full + (target - visible);
      full += len;
      visible += len;
    }
  }
  return full;
}

// Restores the rules the other methods lean on: at least one paragraph, no run with empty text,
// and no two neighbouring text runs of equal format. Pictures stay in runs of their own, since a
// run holds a single picture and merging would lose one.
void TRichDocument::Normalize() {
  if (Paragraphs.empty()) Paragraphs.emplace_back();
  for (TRichParagraph& p : Paragraphs) {
    std::vector<TRichRun> merged;
    merged.reserve(p.Runs.size());
    for (TRichRun& r : p.Runs) {
      if (r.Text.empty()) continue;
      if (!merged.empty() && !merged.back().Picture && !r.Picture && merged.back().Format == r.Format)
        merged.back().Text += r.Text;
      else
        merged.push_back(std::move(r));
    }
    p.Runs = std::move(merged);
  }
}

// ---------------------------------------------------------------- reading

namespace {

// Says what becomes of the characters in a group. Skip and Bullet both drop them, but Bullet still
// looks at control words.
enum class TDest { Text, Skip, FontTable, ColorTable, Bullet, Picture };

// The part of the reader's state that a closing brace undoes. Paragraph layout is not in it, so
// alignment or indents set inside a group last beyond it.
struct TRtfState {
  TRichCharFormat Format;
  TDest Dest = TDest::Text;
  int32_t UnicodeSkip = 1;
};

// Windows-1252 bytes 0x80..0x9F by their Unicode characters.
constexpr std::array<uint16_t, 32> kHighCodes = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// RTF writes character numbers above 32767 as negative ones, hence the added 65536. Number 8211
// (0x2013) is found at index 22 and gives byte 0x96. A character without a byte in this code page
// becomes '?'.
char Win1252OfUnicode(int32_t u) {
  if (u < 0) u += 65536;
  if ((u >= 0 && u < 0x80) || (u >= 0xA0 && u < 0x100)) return static_cast<char>(u);
  for (size_t i = 0; i < kHighCodes.size(); ++i)
    if (kHighCodes[i] != 0 && kHighCodes[i] == u) return static_cast<char>(0x80 + i);
  return '?';
}

// The -1 for other characters ends a hex escape early and lets line breaks inside picture data be
// passed over.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Words that drop their whole group when they open it. Comparison is exact, including case. The
// nonshppict group holds a second form of a picture for older readers, so skipping it avoids
// reading the picture twice.
bool IsSkippedDestination(const std::string& word) {
  static const char* const kWords[] = {
      "info",    "stylesheet", "nonshppict", "object",       "header",  "headerl", "headerr", "headerf",
      "footer",  "footerl",    "footerr",   "footerf",      "footnote", "listtable", "listoverridetable",
      "pntext",  "rsidtbl",    "themedata", "colorschememapping", "latentstyles", "datastore",
      "xmlnstbl", "mmathPr",   "fldinst",   "filetbl",      "revtbl",  "generator", "field"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

// Good for one stream: Read moves the finished document out and leaves the position at the end.
// The bytes are held by reference and must outlive the reader.
class TRtfReader {
 public:
  explicit TRtfReader(const std::string& bytes) : in_(bytes) {}

  // On an error the result carries the error and none of the text read so far. A stream that
  // merely ends early, with groups still open, gives what was read up to there.
  TRtfReadResult Read() {
    TRtfReadResult result;
    if (in_.size() > kRtfMaxBytes) {
      result.Error = TRtfError::TooLarge;
      return result;
    }
    if (!LooksLikeRtf(in_)) {
      result.Error = TRtfError::NotRtf;
      return result;
    }
    doc_.Paragraphs.clear();
    doc_.Paragraphs.emplace_back();
    std::vector<TRtfState> stack;
    TRtfState state;
    bool started = false;
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        // The outermost group is not pushed, so an empty stack at a closing brace means that this
        // group is ending.
        if (started) {
          if (static_cast<int32_t>(stack.size()) >= kRtfMaxDepth) {
            result.Error = TRtfError::TooDeep;
            return result;
          }
          stack.push_back(state);
        }
        started = true;
        groupStart_ = true;
        continue;
      }
      if (c == '}') {
        if (stack.empty()) break;  // the outer group ends the stream
        // Groups nested in a picture inherit its destination, so the picture is complete only when
        // the group outside is not a picture. This must come before the state is restored, as the
        // picture takes its format from the inner state.
        if (state.Dest == TDest::Picture && stack.back().Dest != TDest::Picture) FinishPicture(state);
        state = stack.back();
        stack.pop_back();
        groupStart_ = false;
        continue;
      }
      if (c == '\\') {
        ControlWord(state);
        // Cleared after the call, because ControlWord needs to know whether its word is the first
        // thing in the group.
        groupStart_ = false;
        continue;
      }
      groupStart_ = false;
      // Raw line ends only lay out the RTF source; paragraph breaks come from control words.
      if (c == '\r' || c == '\n') continue;
      if (c == '\t') {
        AddChar(state, '\t');
        continue;
      }
      AddChar(state, c);
    }
    // The final paragraph mark of a stream leaves an empty paragraph behind it.
    if (doc_.Paragraphs.size() > 1 && doc_.Paragraphs.back().Runs.empty()) doc_.Paragraphs.pop_back();
    doc_.Normalize();
    result.Document = std::move(doc_);
    return result;
  }

 private:
  const std::string& in_;
  size_t pos_ = 0;
  TRichDocument doc_;
  // The layout in force, without runs of its own. It carries over from paragraph to paragraph
  // until pard resets it.
  TRichParagraph layout_;
  std::map<int32_t, std::string> fonts_;
  // An entry without a value is the automatic colour.
  std::vector<std::optional<TRGBColor>> colors_;
  TRGBColor pendingColor_;
  // Tells black from an empty entry: \red0\green0\blue0; is a colour, a lone semicolon is none.
  bool colorSet_ = false;
  int32_t tableFont_ = 0;
  std::string fontName_;
  std::optional<int32_t> defaultFont_;
  // Fallback characters still to be dropped after a Unicode character.
  int32_t skipChars_ = 0;
  bool groupStart_ = false;
  // The picture being read: its bytes, whether they are PNG and whole, its shown size.
  struct TPictureRead {
    std::vector<uint8_t> Bytes;
    bool Png = false, Damaged = false;
    // First hex digit of an unfinished byte, or -1 when none is waiting.
    int32_t HighNibble = -1;
    int32_t GoalWidth = 0, GoalHeight = 0, ScaleX = 100, ScaleY = 100;
  } pict_;

  // Adds the picture to the last paragraph, or drops it quietly if it is not PNG, is damaged, or
  // ended on half a byte. The read state is cleared either way, so nothing leaks into the next
  // picture.
  void FinishPicture(const TRtfState& state) {
    TPictureRead read = std::move(pict_);
    pict_ = {};
    if (!read.Png || read.Damaged || read.HighNibble >= 0) return;
    std::shared_ptr<TRichPicture> picture = RichPictureOfPng(std::move(read.Bytes));
    if (!picture) return;
    // Both sides must be given, or the natural size from RichPictureOfPng stands.
    if (read.GoalWidth > 0 && read.GoalHeight > 0) {
      picture->GoalWidthTwips = read.GoalWidth;
      picture->GoalHeightTwips = read.GoalHeight;
    }
    // The scale is a percentage: a goal of 1500 twips at 50 becomes 750.
    picture->GoalWidthTwips = static_cast<int32_t>(int64_t{picture->GoalWidthTwips} * read.ScaleX / 100);
    picture->GoalHeightTwips = static_cast<int32_t>(int64_t{picture->GoalHeightTwips} * read.ScaleY / 100);
    doc_.Paragraphs.back().Runs.push_back(TRichRun{std::string(1, kRichPictureChar), state.Format, std::move(picture)});
  }

  void PictureWord(const std::string& w, bool hasParam, int32_t n) {
    // Together with the scale limit of 1000 percent this bounds the shown size: 31680 * 4 * 10 =
    // 1267200 twips.
    constexpr int32_t kMaxGoal = 31680 * 4;
    if (w == "pngblip") pict_.Png = true;
    else if (w == "emfblip" || w == "wmetafile" || w == "jpegblip" || w == "dibitmap" || w == "wbitmap" ||
             w == "macpict" || w == "pmmetafile")
      pict_.Png = false;
    else if (w == "picwgoal") pict_.GoalWidth = std::clamp(n, 0, kMaxGoal);
    else if (w == "pichgoal") pict_.GoalHeight = std::clamp(n, 0, kMaxGoal);
    else if (w == "picscalex") pict_.ScaleX = std::clamp(hasParam ? n : 100, 1, 1000);
    else if (w == "picscaley") pict_.ScaleY = std::clamp(hasParam ? n : 100, 1, 1000);
    else if (w == "bin") {
      // Raw bytes follow; a count past the stream's end damages the picture.
      const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
      // Compared with the bytes left, which cannot wrap because pos_ never passes the end here.
      // Moving to the end stops the reading.
      if (count > in_.size() - pos_) {
        pict_.Damaged = true;
        pos_ = in_.size();
        return;
      }
      pict_.Bytes.insert(pict_.Bytes.end(), in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                         in_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
      // Steps over the raw bytes so that braces or backslashes among them are not read as RTF.
      pos_ += count;
    }
  }

  void AddChar(TRtfState& state, char c) {
    // Comes before the destination is looked at, and counts a hex escape as one character, since
    // escapes arrive here already decoded.
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    switch (state.Dest) {
      case TDest::Text: {
        TRichParagraph& p = doc_.Paragraphs.back();
        // Extends the last run while the format stays the same, so plain text does not become one
        // run per letter.
        if (!p.Runs.empty() && !p.Runs.back().Picture && p.Runs.back().Format == state.Format)
          p.Runs.back().Text += c;
        else
          p.Runs.push_back(TRichRun{std::string(1, c), state.Format, nullptr});
        break;
      }
      case TDest::Picture: {
        const int v = HexValue(c);
        if (v < 0) break;
        if (pict_.HighNibble < 0) {
          pict_.HighNibble = v;
        } else {
          // Digits come in pairs: '8' waits as the high half, then '9' completes 8 * 16 + 9 = 137.
          pict_.Bytes.push_back(static_cast<uint8_t>(pict_.HighNibble * 16 + v));
          pict_.HighNibble = -1;
        }
        break;
      }
      case TDest::FontTable:
        if (c == ';') {
          // A full table takes no new numbers, but a number already in it may still be given
          // another name.
          if (static_cast<int32_t>(fonts_.size()) < kRtfMaxTableEntries || fonts_.count(tableFont_))
            fonts_[tableFont_] = fontName_;
          fontName_.clear();
        } else if (fontName_.size() < 255) {
          fontName_ += c;
        }
        break;
      case TDest::ColorTable:
        // Each semicolon closes one entry, so a colour's index is its place in the table. Other
        // characters are ignored.
        if (c == ';' && static_cast<int32_t>(colors_.size()) < kRtfMaxTableEntries) {
          colors_.push_back(colorSet_ ? std::optional<TRGBColor>(pendingColor_) : std::nullopt);
          pendingColor_ = {};
          colorSet_ = false;
        }
        break;
      default: break;
    }
  }

  // An index outside the table means no colour, the same as an entry without one.
  std::optional<TRGBColor> ColorOf(int32_t n) const {
    if (n < 0 || n >= static_cast<int32_t>(colors_.size())) return std::nullopt;
    return colors_[static_cast<size_t>(n)];
  }

  void NewParagraph() {
    TRichParagraph& current = doc_.Paragraphs.back();
    // Assigning the layout replaces the whole paragraph, so its runs are taken aside first and put
    // back.
    const std::vector<TRichRun> runs = std::move(current.Runs);
    current = layout_;
    current.Runs = runs;
    doc_.Paragraphs.push_back(layout_);
  }

  // The layout applies to the paragraph being read as soon as it is set.
  void LayoutChanged() {
    TRichParagraph& current = doc_.Paragraphs.back();
    std::vector<TRichRun> runs = std::move(current.Runs);
    current = layout_;
    current.Runs = std::move(runs);
  }

  // The default font is looked up at each reset, not when deff is read, because deff stands in the
  // header before the font table is known. Size 24 is in half-points, so 12 points.
  void ResetFormat(TRichCharFormat& f) {
    f = TRichCharFormat{};
    f.SizeHalfPoints = 24;
    if (defaultFont_) {
      auto it = fonts_.find(*defaultFont_);
      if (it != fonts_.end()) f.Face = it->second;
    }
  }

  // Called with pos_ just after a backslash. A character that is not a letter is a complete
  // symbol; otherwise letters, an optional signed number and one optional space are read and
  // passed to Apply.
  void ControlWord(TRtfState& state) {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    const bool atGroupStart = groupStart_;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      ++pos_;
      switch (c) {
        case '\\': case '{': case '}': AddChar(state, c); break;
        case '~': AddChar(state, static_cast<char>(0xA0)); break;
        case '_': AddChar(state, '-'); break;
        case '\'': {
          int value = 0, digits = 0;
          while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) value = value * 16 + HexValue(in_[pos_++]), ++digits;
          // An escape needs two digits: 'e9 gives 14 * 16 + 9 = 233. With fewer, nothing is added
          // and the digit read is gone.
          if (digits == 2) AddChar(state, static_cast<char>(value));
          break;
        }
        case '*':
          if (atGroupStart) {
            // "\*\pn" carries a paragraph's bullet; every other such group is skipped.
            if (in_.compare(pos_, 4, "\\pn\\") == 0 || in_.compare(pos_, 4, "\\pn ") == 0 ||
                in_.compare(pos_, 4, "\\pn{") == 0) {
              // Moves past the word itself. The test above includes the character that follows, so
              // longer words beginning with pn are not taken for it.
              pos_ += 3;
              state.Dest = state.Dest == TDest::Text ? TDest::Bullet : TDest::Skip;
            } else if (in_.compare(pos_, 8, "\\shppict") == 0) {
              // Word processors put the PNG form of a picture here.
            } else {
              state.Dest = TDest::Skip;
            }
          }
          break;
        case '\r': case '\n':
          // A backslash before a line end is a paragraph break. In a "\r\n" pair the '\r' makes
          // the break and Read ignores the '\n'.
          if (state.Dest == TDest::Text) NewParagraph();
          break;
        default: break;
      }
      return;
    }
    std::string word;
    while (pos_ < in_.size() && ((in_[pos_] >= 'a' && in_[pos_] <= 'z') || (in_[pos_] >= 'A' && in_[pos_] <= 'Z'))) {
      // A very long word is cut to 32 letters but still consumed whole, so its rest does not turn
      // up as text.
      if (word.size() < 32) word += in_[pos_];
      ++pos_;
    }
    bool hasParam = false, negative = false;
    int64_t param = 0;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
      hasParam = true;
      if (param < 1000000000) param = param * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    if (negative) param = -param;
    // One space belongs to the word as its end; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Apply(state, word, hasParam, static_cast<int32_t>(param), atGroupStart);
  }

  // The order of the tests matters: a group that is skipped or holds a picture, bullet or table
  // must deal with its words before they can reach the formatting below. A word that matches
  // nothing is ignored.
  void Apply(TRtfState& state, const std::string& w, bool hasParam, int32_t n, bool atGroupStart) {
    if (state.Dest == TDest::Skip) return;
    if (state.Dest == TDest::Picture) {
      PictureWord(w, hasParam, n);
      return;
    }
    if (atGroupStart && w == "pict" && state.Dest == TDest::Text) {
      state.Dest = TDest::Picture;
      pict_ = {};
      return;
    }
    // A toggle without a number, or with one other than 0, switches on: \b and \b1 set bold, \b0
    // clears it.
    const bool on = !hasParam || n != 0;
    if (state.Dest == TDest::Bullet) {
      if (w == "pnlvlblt") {
        // Set on the layout, not on one paragraph, so the following paragraphs are bulleted too
        // until pard.
        layout_.Bullet = true;
        LayoutChanged();
      }
      return;
    }
    if (w == "fonttbl") {
      state.Dest = TDest::FontTable;
      return;
    }
    if (w == "colortbl") {
      state.Dest = TDest::ColorTable;
      return;
    }
    if (state.Dest == TDest::FontTable) {
      if (w == "f") {
        // In the table, f names the entry being defined; in the text, the same word selects a
        // font.
        tableFont_ = n;
        fontName_.clear();
      }
      return;
    }
    if (state.Dest == TDest::ColorTable) {
      const uint8_t v = static_cast<uint8_t>(std::clamp(n, 0, 255));
      if (w == "red") pendingColor_.Red = v, colorSet_ = true;
      else if (w == "green") pendingColor_.Green = v, colorSet_ = true;
      else if (w == "blue") pendingColor_.Blue = v, colorSet_ = true;
      return;
    }
    if (atGroupStart && IsSkippedDestination(w)) {
      // Nested groups copy this state, so the whole group is dropped down to its closing brace.
      state.Dest = TDest::Skip;
      return;
    }
    TRichCharFormat& f = state.Format;
    constexpr int32_t kMaxTwips = 31680;  // 22 inches, the widest page
    if (w == "par") NewParagraph();
    else if (w == "line") AddChar(state, '\v');
    else if (w == "tab") AddChar(state, '\t');
    else if (w == "pard") {
      layout_ = TRichParagraph{};
      LayoutChanged();
    } else if (w == "plain") ResetFormat(f);
    else if (w == "ql" || w == "qj") layout_.Alignment = raLeft, LayoutChanged();
    else if (w == "qr") layout_.Alignment = raRight, LayoutChanged();
    else if (w == "qc") layout_.Alignment = raCenter, LayoutChanged();
    else if (w == "li") layout_.LeftIndentTwips = std::clamp(n, -kMaxTwips, kMaxTwips), LayoutChanged();
    else if (w == "fi") layout_.FirstIndentTwips = std::clamp(n, -kMaxTwips, kMaxTwips), LayoutChanged();
    else if (w == "ri") layout_.RightIndentTwips = std::clamp(n, -kMaxTwips, kMaxTwips), LayoutChanged();
    else if (w == "tx") {
      if (layout_.TabStopsTwips.size() < 64) layout_.TabStopsTwips.push_back(std::clamp(n, 0, kMaxTwips));
      LayoutChanged();
    } else if (w == "b") f.Bold = on;
    else if (w == "i") f.Italic = on;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") f.Underline = on;
    else if (w == "ulnone") f.Underline = false;
    else if (w == "strike") f.Strike = on;
    else if (w == "v") f.Hidden = on;
    else if (w == "protect") f.Protected = on;
    else if (w == "f") {
      auto it = fonts_.find(n);
      f.Face = it != fonts_.end() ? it->second : std::string();
    } else if (w == "deff") defaultFont_ = n;
    else if (w == "fs") f.SizeHalfPoints = std::clamp(hasParam ? n : 24, 1, 3276);
    else if (w == "cf") f.Color = ColorOf(n);
    else if (w == "highlight" || w == "cb") f.Background = ColorOf(n);
    else if (w == "up") f.OffsetTwips = std::clamp(hasParam ? n : 6, 0, 3276) * 10;
    else if (w == "dn") f.OffsetTwips = -std::clamp(hasParam ? n : 6, 0, 3276) * 10;
    else if (w == "super") f.OffsetTwips = (f.SizeHalfPoints / 3) * 10;
    else if (w == "sub") f.OffsetTwips = -(f.SizeHalfPoints / 3) * 10;
    else if (w == "nosupersub") f.OffsetTwips = 0;
    else if (w == "uc") state.UnicodeSkip = std::clamp(n, 0, 16);
    else if (w == "u") {
      AddChar(state, Win1252OfUnicode(n));
      skipChars_ = state.UnicodeSkip;
    } else if (w == "emdash") AddChar(state, static_cast<char>(0x97));
    else if (w == "endash") AddChar(state, static_cast<char>(0x96));
    else if (w == "bullet") AddChar(state, static_cast<char>(0x95));
    else if (w == "lquote") AddChar(state, static_cast<char>(0x91));
    else if (w == "rquote") AddChar(state, static_cast<char>(0x92));
    else if (w == "ldblquote") AddChar(state, static_cast<char>(0x93));
    else if (w == "rdblquote") AddChar(state, static_cast<char>(0x94));
  }
};

}  // namespace

// Looks at the opening after blanks, not at whether the rest is well formed. An empty or blank
// string gives false.
bool LooksLikeRtf(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t')) ++i;
  return bytes.compare(i, 5, "{\\rtf") == 0;
}

TRtfReadResult ReadRtf(const std::string& bytes) { return TRtfReader(bytes).Read(); }

// ---------------------------------------------------------------- writing

namespace {

// The goal sizes already include any scaling, so no scale words are written. The data goes out as
// hex digits, 64 bytes to a line.
void WritePicture(const TRichPicture& picture, std::string& body) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "{\\pict\\pngblip\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\r\n",
                picture.Width, picture.Height, picture.GoalWidthTwips, picture.GoalHeightTwips);
  body += buffer;
  static const char kHex[] = "0123456789abcdef";
  // Makes room for two digits per byte and the line ends, so the string need not grow during the
  // loop.
  body.reserve(body.size() + picture.Png.size() * 2 + picture.Png.size() / 32 * 2 + 4);
  for (size_t i = 0; i < picture.Png.size(); ++i) {
    body += kHex[picture.Png[i] >> 4];
    body += kHex[picture.Png[i] & 15];
    if (i % 64 == 63) body += "\r\n";
  }
  body += '}';
}

}  // namespace

// Works on a normalised copy, so the source stays untouched and equal neighbours share one set of
// control words. Fonts and colours get their numbers in order of first use while the body is
// written.
std::string WriteRtf(const TRichDocument& source) {
  TRichDocument document = source;
  document.Normalize();
  std::vector<std::string> faces;
  std::vector<TRGBColor> colors;
  auto faceIndex = [&](const std::string& face) {
    auto it = std::find(faces.begin(), faces.end(), face);
    if (it != faces.end()) return static_cast<int32_t>(it - faces.begin());
    faces.push_back(face);
    return static_cast<int32_t>(faces.size() - 1);
  };
  // Colour 0 is the automatic colour.
  auto colorIndex = [&](const TRGBColor& c) {
    auto it = std::find(colors.begin(), colors.end(), c);
    // One higher than the place in the list, because the table begins with an empty entry for
    // number 0.
    if (it != colors.end()) return static_cast<int32_t>(it - colors.begin()) + 1;
    colors.push_back(c);
    return static_cast<int32_t>(colors.size());
  };
  std::string body;
  char buffer[64];
  auto word = [&](const char* w, int32_t n) {
    std::snprintf(buffer, sizeof buffer, "\\%s%d", w, n);
    body += buffer;
  };
  for (const TRichParagraph& p : document.Paragraphs) {
    // Layout carries over from the paragraph before, so each paragraph resets it and then names
    // what differs from the default.
    body += "\\pard";
    body += p.Alignment == raRight ? "\\qr" : p.Alignment == raCenter ? "\\qc" : "\\ql";
    if (p.LeftIndentTwips != 0) word("li", p.LeftIndentTwips);
    if (p.FirstIndentTwips != 0) word("fi", p.FirstIndentTwips);
    if (p.RightIndentTwips != 0) word("ri", p.RightIndentTwips);
    for (int32_t t : p.TabStopsTwips) word("tx", t);
    // The bullet is written twice: as plain text for readers that don't know the second group, and
    // as a paragraph property. TRtfReader skips the first form and sets Bullet from the second.
    if (p.Bullet) body += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}";
    for (const TRichRun& r : p.Runs) {
      const TRichCharFormat& f = r.Format;
      // Starting from a reset means only the attributes that are on need writing, and none leaks
      // in from the run before.
      body += "\\plain";
      if (!f.Face.empty()) word("f", faceIndex(f.Face));
      word("fs", f.SizeHalfPoints);
      if (f.Bold) body += "\\b";
      if (f.Italic) body += "\\i";
      if (f.Underline) body += "\\ul";
      if (f.Strike) body += "\\strike";
      if (f.Hidden) body += "\\v";
      if (f.Protected) body += "\\protect";
      if (f.Color) word("cf", colorIndex(*f.Color));
      if (f.Background) word("highlight", colorIndex(*f.Background));
      if (f.OffsetTwips > 0) word("up", f.OffsetTwips / 10);
      if (f.OffsetTwips < 0) word("dn", -f.OffsetTwips / 10);
      // Ends the last control word; without it, text beginning with "7" after \fs24 would read as
      // \fs247.
      body += ' ';
      if (r.Picture) {
        // Stands in place of the run's placeholder character, which is not written.
        WritePicture(*r.Picture, body);
        continue;
      }
      for (char ch : r.Text) {
        // Unsigned, so that bytes from 0x80 up compare as large values and print as two hex
        // digits.
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '{' || ch == '}') {
          body += '\\';
          body += ch;
        } else if (ch == '\t') {
          body += "\\tab ";
        } else if (ch == '\v') {
          body += "\\line ";
        } else if (u < 0x20 || u >= 0x80) {
          std::snprintf(buffer, sizeof buffer, "\\'%02x", u);
          body += buffer;
        } else {
          body += ch;
        }
      }
    }
    // The last paragraph gets its mark as well; the reader removes the empty paragraph that this
    // leaves behind.
    body += "\\par\r\n";
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252";
  if (!faces.empty()) {
    out += "{\\fonttbl";
    for (size_t i = 0; i < faces.size(); ++i) {
      std::snprintf(buffer, sizeof buffer, "{\\f%zu\\fnil ", i);
      out += buffer;
      for (char ch : faces[i]) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == ';') continue;  // ends a table entry, escaped or not
        if (ch == '\\' || ch == '{' || ch == '}' || u < 0x20 || u >= 0x80) {
          std::snprintf(buffer, sizeof buffer, "\\'%02x", u);
          out += buffer;
        } else {
          out += ch;
        }
      }
      out += ";}";
    }
    out += '}';
  }
  if (!colors.empty()) {
    // The lone semicolon is the empty entry for colour 0.
    out += "{\\colortbl ;";
    for (const TRGBColor& c : colors) {
      std::snprintf(buffer, sizeof buffer, "\\red%d\\green%d\\blue%d;", c.Red, c.Green, c.Blue);
      out += buffer;
    }
    out += '}';
  }
  out += "\r\n";
  // The tables must stand before the body, since TRtfReader looks up a font or colour number at
  // the moment it meets it.
  out += body;
  out += "}";
  return out;
}

// Turns "\r\n" and a lone '\r' into '\n' first, because InsertText would keep a '\r' as a
// character: "a\r\nb\rc" gives three paragraphs.
TRichDocument RichDocumentFromText(const std::string& text, const TRichCharFormat& format) {
  TRichDocument doc;
  std::string normal;
  normal.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      normal += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      normal += text[i];
    }
  }
  doc.InsertText(0, normal, format);
  return doc;
}

}  // namespace ombrel
