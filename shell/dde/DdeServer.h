// The DDE server of the main window on texts in place of atoms and memory
// handles: the initiate, execute and request handlers, and the order in which
// the frames of the local socket (platform/CommandFrames.h) are served. Every
// request gets exactly one reply, negative where nothing was done; only QUIT
// ends the program without one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "platform/CommandFrames.h"

namespace ombrel {

constexpr size_t kDdeTextCapacity = 255;

// What a request gets back.
struct TDdeAnswer {
  bool Replied = true;  // false for QUIT: the program ends, nothing is sent
  uint16_t Status = kAckPositive;
  std::string Text;     // "CalcsDone", "Error", PLAY's command, or a negative reply's text
  std::string Alert;    // an error box shown once the reply has gone
};

class TDdeServer : public TCommandHandler {
 public:
  // Replies go to `connections` (the transport, attached once it exists).
  void SetConnections(TCommandConnections* connections) { connections_ = connections; }

  // The connection the current request came from; its reply goes there.
  int64_t DDEClient = 0;
  // Ends the program at once (QUIT): no question, no preferences written.
  std::function<void()> terminate;

  // True when this program answers `application` (4 characters, any case).
  bool DDE_Initiate(const std::string& application, const std::string& topic);
  // `text` as sent, compared exactly.
  TDdeAnswer DDE_Execute(const std::string& text);
  // `item` upper-cased first; RUN takes its file from `second`.
  TDdeAnswer DDE_Request(const std::string& item, const std::string& second);

  void Received(int64_t connection, const TCommandFrame& frame) override;
  void Closed(int64_t connection) override;
  void Serve() override;
  bool Waiting() const override { return !pending_.empty() && !quitting_; }
  bool Serving() const { return serving_; }

 private:
  struct TPending {
    int64_t connection;
    TCommandFrame frame;
  };
  TDdeAnswer ServeMacroLine(const std::string& line);
  TDdeAnswer Play(const std::string& file, const std::string* echo);
  TDdeAnswer Run(const std::string& file);
  TDdeAnswer Solve();
  TDdeAnswer Quit();
  // The error box to show once the request has ended, if any.
  std::string ServeOne(const TPending& request);
  void Forget(int64_t connection);
  void Drop(int64_t connection);

  void Send(int64_t connection, const std::string& bytes);
  TCommandConnections* connections_ = nullptr;
  std::deque<TPending> pending_;
  std::set<int64_t> announced_;  // an initiate arrived (it may still wait)
  std::set<int64_t> initiated_;  // the initiate was answered
  bool serving_ = false;
  bool quitting_ = false;
};

// Where RUN writes the solution of `modelPath`: the file name's ".KUV" (any
// case) replaced by ".TXT", or ".TXT" appended to a name without it.
std::string DdeSolutionFileName(const std::string& modelPath);

// Whether a frame asks for PLAY (execute or request, as each compares).
bool IsDdePlay(const TCommandFrame& frame);

}  // namespace ombrel
