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

std::vector<TCommentRec> CommentRecords;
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
  if (close == std::string::npos || close - from > kUnitsSearchLength) return;
  CommentUnits.Units = CutTo(std::string_view(text).substr(from + 1, close - from - 1), kNameCapacity);
  CommentUnits.Line = CurrentLineNumber;
}

void RecordComment() {
  const TReaderState& r = Reader;
  TCommentRec rec;
  rec.First = r.commentStart;
  rec.Last = r.commentEnd;
  rec.QuoteComment = r.commentKind == 2;
  rec.Bang = r.commentBang;
  if (rec.QuoteComment) {
    rec.Checksum = r.commentChecksum;
    for (TCommentRec& saved : SavedCommentAttributes) {
      if (saved.Checksum == rec.Checksum && saved.Last - saved.First == rec.Last - rec.First) {
        rec.Attributes = saved.Attributes;
        saved.Checksum = 0;
        break;
      }
    }
  }
  if (CommentRecords.empty() || CommentRecords.back().First <= rec.First) {
    CommentRecords.push_back(rec);
  } else {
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

void StripComments(std::string& text) {
  TReaderState& r = Reader;
  std::string kept;
  kept.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (r.commentDepth == 0) {
      const size_t p = text.find_first_of("{}\"", i);
      if (p == std::string::npos) {
        kept.append(text, i, std::string::npos);
        break;
      }
      kept.append(text, i, p - i);
      // A stray "}" stays, and so does everything after it.
      if (text[p] == '}') {
        kept.append(text, p, std::string::npos);
        break;
      }
      r.commentDepth = 1;
      r.commentKind = text[p] == '{' ? 1 : 2;
      r.commentStart = CurrentFromChar + static_cast<int32_t>(p);
      r.commentChecksum = 0;
      r.commentBang = p + 1 < n && text[p + 1] == '!';
      r.commentRecorded = !ReadingIncludedFile && !LoadingLibrary && !DiagramInputLine;
      NoteCommentUnits(text, p + 1);
      i = p + 1;
      continue;
    }
    const size_t p = text.find_first_of(r.commentKind == 1 ? "{}" : "\"", i);
    if (r.commentKind == 2) AddToChecksum(text, i, p == std::string::npos ? n : p);
    if (p == std::string::npos) break;
    i = p + 1;
    if (text[p] == '{') {
      ++r.commentDepth;
      continue;
    }
    if (--r.commentDepth > 0) continue;
    r.commentEnd = CurrentFromChar + static_cast<int32_t>(p);
    if (r.commentRecorded) RecordComment();
    r.commentKind = 0;
  }
  r.removedCount = static_cast<int32_t>(n - kept.size());
  text = std::move(kept);
}

void InstallReaderResetHooks() {
  SetResetHook(TResetHook::CommentList, [] {
    SavedCommentAttributes.clear();
    for (const TCommentRec& rec : CommentRecords) {
      if (rec.Attributes[0] != 0 || rec.Attributes[1] != 0) SavedCommentAttributes.push_back(rec);
    }
    CommentRecords.clear();
  });
}

}  // namespace ombrel
