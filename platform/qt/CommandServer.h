// The local socket that stands in for the DDE server: listens in the private
// folder of the running-copy names, lets in only peers of our own user, reads
// the frames of each connection and hands them to the handler, which the Qt
// event loop then serves. Nothing blocks the windows.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/CommandFrames.h"

class QLocalSocket;

namespace ombrel {

class TCommandServer : public QObject, public TCommandConnections {
 public:
  explicit TCommandServer(TCommandHandler& handler);
  ~TCommandServer() override;

  // Listens at `folder`/`instanceName`.dde. False (and no server) when the
  // folder is unsafe or missing, or a live copy holds the socket; a socket
  // nothing answers at is removed first.
  bool Listen(const std::string& folder, const std::string& instanceName);
  void Stop();
  const std::string& SocketPath() const { return path_; }
  // The connections open now.
  size_t ConnectionCount() const { return connections_.size(); }

  void Send(int64_t connection, const std::string& frameBytes) override;
  void Close(int64_t connection) override;

 private:
  class TListener;
  struct TConnection {
    QLocalSocket* socket = nullptr;
    TFrameReader reader{TFrameReader::TSide::Server};
  };
  void Accept(QLocalSocket* socket);
  void ReadFrom(int64_t id);
  void ScheduleServe(int32_t delayMs);

  TCommandHandler& handler_;
  std::unique_ptr<TListener> listener_;
  std::map<int64_t, std::unique_ptr<TConnection>> connections_;
  int64_t nextId_ = 1;
  std::string path_;
  QTimer serveTimer_;
};

}  // namespace ombrel
