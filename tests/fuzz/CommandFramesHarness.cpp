#include "fuzz/CommandFramesHarness.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/CommandFrames.h"

namespace ombrel::fuzz {

namespace {

std::string Rewritten(const TCommandFrame& f) {
  switch (f.Kind) {
    case 'I': return InitiateFrame(f.First, f.Second);
    case 'E': return ExecuteFrame(f.First);
    case 'R': return RequestFrame(f.First, f.Second);
    case 'A': return AckFrame(f.Status, f.First);
    default: return TerminateFrame();
  }
}

}  // namespace

void ReadCommandFramesFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const auto side = (data[0] & 1) ? TFrameReader::TSide::Client : TFrameReader::TSide::Server;
  const size_t piece = ((data[0] >> 1) & 15) + 1;
  TFrameReader reader(side);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  bool broken = false;
  for (size_t at = 0; at < length && !broken; at += piece) {
    reader.Feed(bytes + at, std::min(piece, length - at));
    TCommandFrame frame;
    for (;;) {
      const TFrameReader::TResult result = reader.Next(frame);
      if (result == TFrameReader::TResult::NeedMore) break;
      if (result == TFrameReader::TResult::Broken) {
        broken = true;
        break;
      }
      // A frame read is whole: the reader keeps nothing of it.
      if (frame.First.size() >= kMaxCommandFrame || frame.Second.size() >= kMaxCommandFrame) std::abort();
      TFrameReader again(side);
      const std::string written = Rewritten(frame);
      again.Feed(written.data(), written.size());
      TCommandFrame back;
      if (again.Next(back) != TFrameReader::TResult::Frame || back.Kind != frame.Kind || back.First != frame.First ||
          back.Second != frame.Second || back.Status != frame.Status)
        std::abort();
    }
    // Unread bytes never exceed one frame and its length.
    if (!broken && reader.Buffered() > kMaxCommandFrame + 4 + piece) std::abort();
  }
}

}  // namespace ombrel::fuzz
