// The state of one read of the model text, shared by the reader's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel {

struct TReaderState {
  std::string buffer;               // the editor's text
  size_t position = 0;              // where the next line of the buffer starts
  // The part of the current line after an equation separator, read next.
  bool restPending = false;
  std::string rest;
  int32_t restFrom = 0;
  int32_t restTo = 0;
  bool restFromDiagram = false;
  // The open comment: 0 outside; braces nest.
  int32_t commentDepth = 0;
  int32_t commentKind = 0;          // 1 braces, 2 double quotes
  int32_t commentStart = 0;
  int32_t commentEnd = 0;
  int32_t commentChecksum = 0;
  bool commentBang = false;
  bool commentRecorded = false;     // the open comment stands in the Equations text
  int32_t removedCount = 0;         // characters the last StripComments removed
  int32_t lastGoodFrom = 0;         // the start of the last statement without error
};

extern TReaderState Reader;

}  // namespace ombrel
