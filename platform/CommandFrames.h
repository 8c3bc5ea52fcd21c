// The frames that other programs and the running copy exchange over the
// per-user local socket that stands in for DDE, and the two sides of a server
// of them: the transport (which owns the sockets) and the handler (which
// serves what arrives). Plain C++: the client is plain POSIX.
//
// Every frame, offset by offset:
//   0  uint32 little-endian N, the bytes that follow: 1 to 4,096
//   4  kind byte
//   5  N - 1 bytes of payload, text in Windows-1252
// Requests (client to program):
//   'I' initiate:  application, NUL, topic
//   'E' execute:   the command
//   'R' request:   item, NUL, second text
//   'T' terminate: no payload (any is ignored)
// Replies (program to client):
//   'A' acknowledgement: uint16 little-endian status ($8000 positive, 0
//       negative), then the text ("KUV", NUL, "DDE" for an initiate)
//   'T' the answer to a terminate; the connection then closes
// A text ends at its first NUL. A length out of range, an unknown kind or a
// short acknowledgement is a broken stream: the reader stops on it for good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel {

constexpr uint32_t kMaxCommandFrame = 4096;
constexpr uint16_t kAckPositive = 0x8000;
constexpr uint16_t kAckNegative = 0;

struct TCommandFrame {
  char Kind = 0;
  std::string First;   // application, command, item, or the reply's text
  std::string Second;  // topic, or the request's second text
  uint16_t Status = 0; // replies only
};

// The bytes of one frame. Texts longer than a frame holds are cut.
std::string InitiateFrame(const std::string& application, const std::string& topic);
std::string ExecuteFrame(const std::string& command);
std::string RequestFrame(const std::string& item, const std::string& second);
std::string TerminateFrame();
std::string AckFrame(uint16_t status, const std::string& text);

// Reads frames out of a byte stream that arrives in pieces.
class TFrameReader {
 public:
  enum class TSide { Server, Client };  // which side reads: requests or replies
  enum class TResult { Frame, NeedMore, Broken };

  explicit TFrameReader(TSide side) : side_(side) {}
  void Feed(const char* data, size_t size);
  // The next whole frame; Broken from the first bad frame on.
  TResult Next(TCommandFrame& frame);
  // Bytes taken in and not yet read as frames.
  size_t Buffered() const { return buffer_.size() - start_; }

 private:
  TSide side_;
  std::string buffer_;
  size_t start_ = 0;
  bool broken_ = false;
};

// The socket of running copy `instanceName` ("KUV", "KUV(2)") in the private
// folder of the running-copy names.
std::string CommandSocketPath(const std::string& folder, const std::string& instanceName);

// What the transport offers the handler: replies by connection, and closing.
class TCommandConnections {
 public:
  virtual ~TCommandConnections() = default;
  virtual void Send(int64_t connection, const std::string& frameBytes) = 0;
  virtual void Close(int64_t connection) = 0;
};

// What serves the frames. Received only takes a frame in; the transport calls
// Serve from its event loop (never inside a socket's read), again while Waiting.
class TCommandHandler {
 public:
  virtual ~TCommandHandler() = default;
  virtual void Received(int64_t connection, const TCommandFrame& frame) = 0;
  virtual void Closed(int64_t connection) = 0;
  virtual void Serve() = 0;
  // Frames wait to be served.
  virtual bool Waiting() const = 0;
};

}  // namespace ombrel
