/*
 * Builds the bytes of outgoing frames and cuts an incoming byte stream back into frames. The
 * builders all go through Frame, which writes the length and the kind. On the reading side Feed
 * appends whatever bytes arrived, and Next is then called repeatedly until it says NeedMore or
 * Broken. Once a bad frame is met, broken_ makes both Feed and Next give up, since the start of
 * the next frame can no longer be known.
 */
#include "platform/CommandFrames.h"

#include <algorithm>

namespace ombrel {

namespace {

void PutUint32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetUint32(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

// The length counts the kind byte, so the payload is cut to 4,095 bytes; a terminate is the length
// 1 followed by 'T'.
std::string Frame(char kind, std::string payload) {
  payload.resize(std::min<size_t>(payload.size(), kMaxCommandFrame - 1));
  std::string out;
  PutUint32(out, static_cast<uint32_t>(payload.size() + 1));
  out.push_back(kind);
  out += payload;
  return out;
}

std::string UpToNul(const std::string& text, size_t from = 0) {
  if (from >= text.size()) return std::string();
  const size_t nul = text.find('\0', from);
  return text.substr(from, nul == std::string::npos ? std::string::npos : nul - from);
}

bool Accepted(TFrameReader::TSide side, char kind) {
  if (side == TFrameReader::TSide::Server) return kind == 'I' || kind == 'E' || kind == 'R' || kind == 'T';
  return kind == 'A' || kind == 'T';
}

}  // namespace

std::string InitiateFrame(const std::string& application, const std::string& topic) {
  // The NUL is added as a char: a "\0" literal would append nothing.
  return Frame('I', UpToNul(application) + '\0' + UpToNul(topic));
}

std::string ExecuteFrame(const std::string& command) { return Frame('E', UpToNul(command)); }

std::string RequestFrame(const std::string& item, const std::string& second) {
  return Frame('R', UpToNul(item) + '\0' + UpToNul(second));
}

std::string TerminateFrame() { return Frame('T', std::string()); }

std::string AckFrame(uint16_t status, const std::string& text) {
  std::string payload;
  payload.push_back(static_cast<char>(status & 0xFF));
  payload.push_back(static_cast<char>(status >> 8));
  // The text is not cut at a NUL, because an initiate's answer carries two names.
  return Frame('A', payload + text);
}

void TFrameReader::Feed(const char* data, size_t size) {
  if (broken_) return;
  // What was read already goes before the buffer grows again.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    // Waiting until half the buffer is read keeps small frames from moving the rest each time.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(data, size);
}

TFrameReader::TResult TFrameReader::Next(TCommandFrame& frame) {
  if (broken_) return TResult::Broken;
  const size_t available = buffer_.size() - start_;
  if (available < 4) return TResult::NeedMore;
  const uint32_t length = GetUint32(buffer_.data() + start_);
  // The length alone decides: a huge frame is refused before its bytes come.
  if (length < 1 || length > kMaxCommandFrame) {
    broken_ = true;
    return TResult::Broken;
  }
  // Nothing is consumed yet, so the next call reads the same length again.
  if (available < 4 + static_cast<size_t>(length)) return TResult::NeedMore;
  const char kind = buffer_[start_ + 4];
  std::string payload = buffer_.substr(start_ + 5, length - 1);
  start_ += 4 + length;
  // An acknowledgement needs two payload bytes, or the status read below would run past its end.
  if (!Accepted(side_, kind) || (kind == 'A' && payload.size() < 2)) {
    broken_ = true;
    return TResult::Broken;
  }
  frame = TCommandFrame();
  frame.Kind = kind;
  switch (kind) {
    case 'I':
    case 'R': {
      frame.First = UpToNul(payload);
      const size_t nul = payload.find('\0');
      // A NUL as the last byte leaves Second empty.
      if (nul != std::string::npos) frame.Second = UpToNul(payload, nul + 1);
      break;
    }
    case 'E':
      frame.First = UpToNul(payload);
      break;
    case 'A':
      frame.Status = static_cast<uint16_t>(static_cast<unsigned char>(payload[0]) |
                                           (static_cast<unsigned char>(payload[1]) << 8));
      // Kept whole: the initiate's answer holds a NUL between its two names.
      frame.First = payload.substr(2);
      break;
    default:
      break;
  }
  return TResult::Frame;
}

std::string CommandSocketPath(const std::string& folder, const std::string& instanceName) {
  return folder + "/" + instanceName + ".dde";
}

}  // namespace ombrel
