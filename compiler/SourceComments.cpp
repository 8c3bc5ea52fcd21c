// Comments cut out of a statement before it is read, and their records;
// declared in compiler/SourceReader.h.
#include <algorithm>

#include "compiler/Operands.h"
#include "compiler/ReaderState.h"
#include "compiler/SourceReader.h"
#include "core/CodeBuffers.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"

namespace ombrel {

// Kept in ascending order of First, which RecordComment relies on for its quick append and its
// binary search.
std::vector<TCommentRec> CommentRecords;
// Carries attributes from one reading to the next: the reset hook fills it, and RecordComment
// looks entries up by checksum and length.
std::vector<TCommentRec> SavedCommentAttributes;

namespace {

constexpr size_t kUnitsSearchLength = 500;
constexpr int32_t kCommentColor = 0;
constexpr int32_t kBangCommentColor = 1;

// "{[m/s] ...}": the units a routine statement on this line gives its local.
void NoteCommentUnits(const std::string& text, size_t from) {
  while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
  if (from >= text.size() || text[from] != '[') return;
  const size_t close = text.find(']', from + 1);
  // The closing bracket must stand within 500 characters of the opening one, so at most 499 lie
  // between; otherwise CommentUnits keeps its earlier value.
  if (close == std::string::npos || close - from > kUnitsSearchLength) return;
  CommentUnits.Units = CutTo(std::string_view(text).substr(from + 1, close - from - 1), kNameCapacity);
  CommentUnits.Line = CurrentLineNumber;
}

void RecordComment(bool quoteComment) {
  const TReaderState& r = Reader;
  TCommentRec rec;
  rec.First = r.commentStart;
  rec.Last = r.commentEnd;
  rec.QuoteComment = quoteComment;
  rec.Bang = r.commentBang;
  if (rec.QuoteComment) {
    rec.Checksum = r.commentChecksum;
    for (TCommentRec& saved : SavedCommentAttributes) {
      if (saved.Checksum == rec.Checksum && saved.Last - saved.First == rec.Last - rec.First) {
        rec.Attributes = saved.Attributes;
        // Marks the entry as used, so that a second quote comment with the same text takes the
        // next saved record.
        saved.Checksum = 0;
        break;
      }
    }
  }
  if (CommentRecords.empty() || CommentRecords.back().First <= rec.First) {
    CommentRecords.push_back(rec);
  } else {
    // A comment starting before the last recorded one goes behind the records whose First is not
    // greater, which keeps the order.
    auto at = std::upper_bound(CommentRecords.begin(), CommentRecords.end(), rec.First,
                               [](int32_t first, const TCommentRec& c) { return first < c.First; });
    CommentRecords.insert(at, rec);
  }
  EquationsEditor().ColorRange(rec.First, rec.Last, rec.Bang ? kBangCommentColor : kCommentColor);
}

void AddToChecksum(const std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) Reader.commentChecksum += static_cast<unsigned char>(text[i]);
}

}  // namespace

// Copies the text outside comments into kept, mark by mark. The comment state lives in Reader, so
// a comment left open here goes on in the next call. With "a{b}c" at CurrentFromChar 100, the text
// becomes "ac", removedCount is 3 and the record runs from 101 to 103.
void StripComments(std::string& text) {
  TReaderState& r = Reader;
  std::string kept;
  kept.reserve(text.size());
  const size_t n = text.size();
  TCommentState& comment = r.comment;
  comment.ended = false;
  size_t i = 0;
  while (i < n) {
    const size_t p = FindCommentMark(comment, text, i);
    const size_t end = p == std::string::npos ? n : p;
    if (comment.depth == 0) {
      kept.append(text, i, end - i);
    } else if (comment.kind == 2) {
      AddToChecksum(text, i, end);
    }
    if (p == std::string::npos) break;
    i = p + 1;
    // Read before ApplyCommentMark, which may change the comment state at a closing mark.
    const bool inQuoteComment = comment.kind == 2;
    switch (ApplyCommentMark(comment, text[p])) {
      case TCommentMark::Stray:
        // A stray "}" stays, and so does everything after it.
        i = p;
        break;
      case TCommentMark::Opened:
        r.commentStart = CurrentFromChar + static_cast<int32_t>(p);
        r.commentChecksum = 0;
        r.commentBang = p + 1 < n && text[p + 1] == '!';
        // Decided at the opening mark and held in Reader, as the closing mark may come in a later
        // statement.
        r.commentRecorded = !ReadingIncludedFile && !LoadingLibrary && !DiagramInputLine;
        NoteCommentUnits(text, p + 1);
        break;
      case TCommentMark::Nested: break;
      case TCommentMark::Closed:
        r.commentEnd = CurrentFromChar + static_cast<int32_t>(p);
        if (r.commentRecorded) RecordComment(inQuoteComment);
        break;
    }
  }
  comment.ended = false;
  // ProcessStatement moves CurrentFromChar by this count when a split statement began with a quote
  // comment.
  r.removedCount = static_cast<int32_t>(n - kept.size());
  text = std::move(kept);
}

void InstallReaderResetHooks() {
  SetResetHook(TResetHook::CommentList, [] {
    // Entries left unclaimed by the last reading are dropped first; the copy must then come before
    // CommentRecords is cleared, or the attributes would be lost.
    SavedCommentAttributes.clear();
    for (const TCommentRec& rec : CommentRecords) {
      if (rec.Attributes[0] != 0 || rec.Attributes[1] != 0) SavedCommentAttributes.push_back(rec);
    }
    CommentRecords.clear();
  });
}

}  // namespace ombrel
