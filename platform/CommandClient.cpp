/*
 * Sends commands to a running program over a local socket and turns its answers into a status and
 * text. ParseClientArguments reads the command line; RunCommandClient then connects, initiates a
 * conversation, sends one execute or request frame and terminates. TCommandClient owns the socket
 * and passes the received bytes through a frame reader, because a reply may arrive in pieces. A
 * timeout leaves the connection open, while a broken frame or failed transfer closes it.
 */
#include "platform/CommandClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace ombrel {

TCommandClient::~TCommandClient() { Disconnect(); }

// Returns a connected descriptor that the caller must close, or -1 with errno set.
int ConnectLocalSocket(const std::string& path) {
  sockaddr_un address{};
  // The path must leave room for its closing NUL in sun_path, so a length equal to the array size
  // is already too long.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close may change errno, so the reason connect failed is kept across it.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The kernel supplies the user id of the process at the other end; -1 means it could not be
// learned and equals no real user id in Connect's comparison.
int64_t PeerUserId(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return -1;
  return static_cast<int64_t>(peer.uid);
}

bool TCommandClient::Connect(const std::string& socketPath) {
  Disconnect();
  const int fd = ConnectLocalSocket(socketPath);
  if (fd < 0) return false;
  // Our commands go only to a program of our own user.
  if (PeerUserId(fd) != static_cast<int64_t>(getuid())) {
    close(fd);
    return false;
  }
  fd_ = fd;
  // A fresh reader drops any half-received frame of the previous connection.
  reader_ = TFrameReader(TFrameReader::TSide::Client);
  return true;
}

void TCommandClient::Disconnect() {
  if (fd_ >= 0) close(fd_);
  // Marking the descriptor as closed makes a second call harmless, such as the destructor's after
  // an explicit Disconnect.
  fd_ = -1;
}

bool TCommandClient::SendOnly(const std::string& bytes) {
  if (fd_ < 0) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, so the loop goes on from what was sent. MSG_NOSIGNAL
    // turns a closed peer into an error return instead of a SIGPIPE that would end the process.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

TCommandClient::TAnswer TCommandClient::Exchange(const std::string& bytes, int32_t timeoutMs) {
  if (!SendOnly(bytes)) {
    Disconnect();
    return TAnswer{TGot::Closed, {}};
  }
  return Receive(timeoutMs);
}

TCommandClient::TAnswer TCommandClient::Receive(int32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole reply, so pieces trickling in do not extend the wait.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  TAnswer answer;
  while (fd_ >= 0) {
    // The reader is asked before the socket, since an earlier chunk may already hold the next
    // complete frame.
    switch (reader_.Next(answer.Frame)) {
      case TFrameReader::TResult::Frame:
        answer.Got = TGot::Reply;
        return answer;
      case TFrameReader::TResult::Broken:
        Disconnect();
        return TAnswer{TGot::Closed, {}};
      case TFrameReader::TResult::NeedMore:
        break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return TAnswer{TGot::TimedOut, {}};
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes mean the other end has closed the connection.
    if (n <= 0) {
      Disconnect();
      return TAnswer{TGot::Closed, {}};
    }
    reader_.Feed(chunk, static_cast<size_t>(n));
  }
  return TAnswer{TGot::Closed, {}};
}

// Takes options with their values, then one action and its texts. An unknown option, a missing
// value or a wrong number of texts gives nullopt.
std::optional<TClientArguments> ParseClientArguments(const std::vector<std::string>& args) {
  TClientArguments out;
  size_t i = 0;
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) return std::nullopt;
    // The value is taken whatever it looks like, even if it starts with "--".
    const std::string& value = args[++i];
    if (option == "--copy") {
      if (value.empty() || value.find('/') != std::string::npos) return std::nullopt;
      out.Copy = value;
    } else if (option == "--app") {
      out.Application = value;
    } else if (option == "--topic") {
      out.Topic = value;
    } else if (option == "--timeout") {
      char* end = nullptr;
      out.TimeoutSeconds = std::strtod(value.c_str(), &end);
      // The whole value must be a number: "5s" is refused. Written as !(x > 0), the test also
      // refuses NaN. The limit of 86400 seconds gives 86,400,000 milliseconds, which fits the
      // int32_t used later.
      if (end == value.c_str() || *end || !(out.TimeoutSeconds > 0) || out.TimeoutSeconds > 86400) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (i >= args.size()) return std::nullopt;
  const std::string& action = args[i++];
  const size_t rest = args.size() - i;
  if (action == "initiate" && rest == 0) {
    out.Action = TClientArguments::TAction::Initiate;
  } else if (action == "execute" && rest == 1) {
    out.Action = TClientArguments::TAction::Execute;
    out.Text = args[i];
  } else if (action == "request" && (rest == 1 || rest == 2)) {
    out.Action = TClientArguments::TAction::Request;
    out.Text = args[i];
    if (rest == 2) out.Second = args[i + 1];
  } else {
    return std::nullopt;
  }
  return out;
}

namespace {

// Replaces NUL characters with spaces so that the text can be shown as one string.
std::string Shown(std::string text) {
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// The command word the program compares, as it compares it: QUIT ends the
// program without a reply, so the connection closing is its answer.
bool IsQuit(const TClientArguments& args) {
  std::string text = args.Text;
  // A request is compared without regard to case or leading spaces, so " quit now" counts as QUIT.
  // An execute text must start with exactly "QUIT", followed by a space or nothing.
  if (args.Action == TClientArguments::TAction::Request) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text.erase(0, text.find_first_not_of(' '));
  }
  return text.substr(0, text.find(' ')) == "QUIT";
}

}  // namespace

TClientRun RunCommandClient(const TClientArguments& args, const std::string& socketPath) {
  TClientRun run;
  // The limit applies to each exchange separately: 2.5 seconds allows 2500 ms for the initiate and
  // again for the command.
  const int32_t timeoutMs = static_cast<int32_t>(args.TimeoutSeconds * 1000);
  TCommandClient client;
  if (!client.Connect(socketPath)) return run;
  TCommandClient::TAnswer answer = client.Exchange(InitiateFrame(args.Application, args.Topic), timeoutMs);
  if (answer.Got == TCommandClient::TGot::TimedOut) {
    run.Status = kClientNegative;
    return run;
  }
  if (answer.Got != TCommandClient::TGot::Reply || answer.Frame.Kind != 'A' || answer.Frame.Status != kAckPositive)
    return run;
  if (args.Action == TClientArguments::TAction::Initiate) {
    run.Text = Shown(answer.Frame.First);
    run.Status = kClientCalcsDone;
    // The conversation is ended politely, but the answer is ignored and waited for no longer than
    // a second.
    client.Exchange(TerminateFrame(), 1000);
    return run;
  }
  const std::string frame = args.Action == TClientArguments::TAction::Execute ? ExecuteFrame(args.Text)
                                                                              : RequestFrame(args.Text, args.Second);
  answer = client.Exchange(frame, timeoutMs);
  switch (answer.Got) {
    case TCommandClient::TGot::TimedOut:
      run.Status = kClientNegative;
      return run;
    case TCommandClient::TGot::Closed:
      // After QUIT a closed connection is the expected outcome; after another command it means the
      // program went away.
      run.Status = IsQuit(args) ? kClientCalcsDone : kClientNoServer;
      return run;
    case TCommandClient::TGot::Reply:
      break;
  }
  if (answer.Frame.Kind != 'A') return run;
  run.Text = Shown(answer.Frame.First);
  if (answer.Frame.Status != kAckPositive) {
    run.Status = kClientNegative;
  } else {
    // An accepted command can still report failure: the exact text "Error" in the reply gives
    // kClientError.
    run.Status = answer.Frame.First == "Error" ? kClientError : kClientCalcsDone;
  }
  client.Exchange(TerminateFrame(), 1000);
  return run;
}

}  // namespace ombrel
