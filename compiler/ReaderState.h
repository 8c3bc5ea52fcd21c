// The state of one read of the model text, shared by the reader's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel {

// Where a text stands among comments: in braces, which nest, or in double
// quotes, which end at the next double quote. A "}" outside every comment
// ends the looking: the rest of the statement is plain text.
struct TCommentState {
  int32_t depth = 0;   // 0 outside
  int32_t kind = 0;    // 1 braces, 2 double quotes
  bool ended = false;
};

// What the character at a comment mark did to the state.
enum class TCommentMark { Opened, Nested, Closed, Stray };

// The next character at or after `from` that changes `state`; npos for none.
// (A plain walk: find_first_of looks each character up in the set with a
// library call, and every statement is walked this way more than once.)
inline size_t FindCommentMark(const TCommentState& state, std::string_view text, size_t from) {
  if (state.ended) return std::string_view::npos;
  const bool outside = state.depth == 0, braces = outside || state.kind == 1;
  const bool quotes = outside || state.kind != 1;
  for (size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if ((braces && (c == '{' || c == '}')) || (quotes && c == '"')) return i;
  }
  return std::string_view::npos;
}

// Applies the mark `c` that FindCommentMark found.
inline TCommentMark ApplyCommentMark(TCommentState& state, char c) {
  if (state.depth == 0) {
    if (c == '}') {
      state.ended = true;
      return TCommentMark::Stray;
    }
    state.depth = 1;
    state.kind = c == '{' ? 1 : 2;
    return TCommentMark::Opened;
  }
  if (c == '{') {
    ++state.depth;
    return TCommentMark::Nested;
  }
  if (--state.depth > 0) return TCommentMark::Nested;
  state.kind = 0;
  return TCommentMark::Closed;
}

struct TReaderState {
  std::string buffer;               // the editor's text
  size_t position = 0;              // where the next line of the buffer starts
  // The part of the current line after an equation separator, read next.
  bool restPending = false;
  std::string rest;
  int32_t restFrom = 0;
  int32_t restTo = 0;
  bool restFromDiagram = false;
  // The comment open at the end of the last statement read (never ended).
  TCommentState comment;
  int32_t commentStart = 0;
  int32_t commentEnd = 0;
  int32_t commentChecksum = 0;
  bool commentBang = false;
  bool commentRecorded = false;     // the open comment stands in the Equations text
  int32_t removedCount = 0;         // characters the last StripComments removed
  int32_t lastGoodFrom = 0;         // the start of the last statement without error
  // The Ctrl key's state as last read, and when (it is read at most every 250 ms).
  bool ctrlKnown = false;
  bool ctrlHeld = false;
  uint32_t ctrlReadAt = 0;
};

extern TReaderState Reader;

}  // namespace ombrel
