// The client side of the local socket that stands in for DDE: plain POSIX, so
// that the command-line client `ombrel-dde`, the tests and the bench share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/CommandFrames.h"

namespace ombrel {

// A connection to the local socket at `path`: its descriptor, or -1 with errno set.
int ConnectLocalSocket(const std::string& path);
// The user id of the peer of a connected local socket; -1 when unknown.
int64_t PeerUserId(int fd);

class TCommandClient {
 public:
  enum class TGot { Reply, Closed, TimedOut };
  struct TAnswer {
    TGot Got = TGot::Closed;
    TCommandFrame Frame;
  };

  TCommandClient() = default;
  ~TCommandClient();
  TCommandClient(const TCommandClient&) = delete;
  TCommandClient& operator=(const TCommandClient&) = delete;

  // False when nothing answers at `socketPath`, or when what answers runs as
  // another user.
  bool Connect(const std::string& socketPath);
  void Disconnect();
  bool Connected() const { return fd_ >= 0; }

  // Sends one frame and waits up to `timeoutMs` for the next reply.
  TAnswer Exchange(const std::string& frameBytes, int32_t timeoutMs);
  bool SendOnly(const std::string& frameBytes);

 private:
  TAnswer Receive(int32_t timeoutMs);
  int fd_ = -1;
  TFrameReader reader_{TFrameReader::TSide::Client};
};

// The command line of `ombrel-dde`.
struct TClientArguments {
  std::string Copy = "KUV";
  std::string Application = "KUV";
  std::string Topic = "DDE";
  double TimeoutSeconds = 60;
  enum class TAction { Initiate, Execute, Request } Action = TAction::Initiate;
  std::string Text;    // the command or the item (Windows-1252)
  std::string Second;  // the request's second text
};
// Nothing when the arguments are not understood.
std::optional<TClientArguments> ParseClientArguments(const std::vector<std::string>& args);

// Exit statuses of the client.
constexpr int kClientCalcsDone = 0;
constexpr int kClientError = 1;
constexpr int kClientNegative = 2;  // a negative reply, or none in time
constexpr int kClientNoServer = 3;  // nothing answers, the initiate is refused or the connection closes

struct TClientRun {
  int Status = kClientNoServer;
  std::string Text;  // the reply's text, a NUL shown as a blank
};
// Runs one conversation with the copy whose socket is `socketPath`.
TClientRun RunCommandClient(const TClientArguments& args, const std::string& socketPath);

}  // namespace ombrel
