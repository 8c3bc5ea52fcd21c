/*
 * Takes connections on a local socket, turns the bytes of each into frames and passes those to the
 * handler. Connections are kept in a map under ids that count up and are not reused, and callbacks
 * look their id up again because a handler may close a connection during a read. Frames are handed
 * over as they are read, while Serve runs later from a single-shot timer, outside the socket's own
 * signals.
 */
#include "platform/qt/CommandServer.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CommandClient.h"
#include "platform/InstanceNames.h"

namespace ombrel {

// Checks each peer on its bare descriptor, before Qt reads a byte from it.
class TCommandServer::TListener : public QLocalServer {
 public:
  using QLocalServer::QLocalServer;

 protected:
  // A refused descriptor is closed here because Qt has not taken it over yet; an accepted one goes
  // on to the base class, which wraps it in a socket and queues it as pending.
  void incomingConnection(quintptr descriptor) override {
    const int fd = static_cast<int>(descriptor);
    if (PeerUserId(fd) != static_cast<int64_t>(getuid())) {
      ::close(fd);
      return;
    }
    QLocalServer::incomingConnection(descriptor);
  }
};

namespace {

enum class TSocketState { Absent, Live, Stale, Other };

// Uses lstat, so a symbolic link counts as Other whatever it points to, and Listen leaves it
// alone.
TSocketState ProbeSocket(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? TSocketState::Absent : TSocketState::Other;
  if (!S_ISSOCK(st.st_mode)) return TSocketState::Other;
  const int fd = ConnectLocalSocket(path);
  if (fd >= 0) {
    ::close(fd);
    return TSocketState::Live;
  }
  // Refusal means that the socket file is there but nobody listens on it. Other errors prove
  // nothing, so the file is not given up for removal. This reads the errno left by
  // ConnectLocalSocket.
  return errno == ECONNREFUSED ? TSocketState::Stale : TSocketState::Other;
}

}  // namespace

TCommandServer::TCommandServer(TCommandHandler& handler) : handler_(handler) {
  serveTimer_.setSingleShot(true);
  // The timer fires once per start, so it is armed again as long as a request waits.
  QObject::connect(&serveTimer_, &QTimer::timeout, this, [this] {
    handler_.Serve();
    // A request waits for a calculation the user started to end.
    if (handler_.Waiting()) ScheduleServe(50);
  });
}

TCommandServer::~TCommandServer() { Stop(); }

// The old server is stopped first, so after a failed call nothing listens. A slash in the name
// would lead out of the folder.
bool TCommandServer::Listen(const std::string& folder, const std::string& instanceName) {
  Stop();
  if (folder.empty() || instanceName.empty() || instanceName.find('/') != std::string::npos) return false;
  TInstanceNames check;
  if (!check.Open(folder)) return false;
  const std::string path = CommandSocketPath(folder, instanceName);
  switch (ProbeSocket(path)) {
    case TSocketState::Absent:
      break;
    case TSocketState::Stale:
      // Binding to a path that still exists fails, so the dead file has to go first.
      if (::unlink(path.c_str()) != 0) return false;
      break;
    case TSocketState::Live:
    case TSocketState::Other:
      return false;
  }
  auto listener = std::make_unique<TListener>();
  listener->setSocketOptions(QLocalServer::UserAccessOption);
  if (!listener->listen(QString::fromStdString(path))) return false;
  // Reading and writing is all a peer needs of it.
  ::chmod(path.c_str(), 0600);
  // One signal may stand for several pending connections. listener_ is tested on each turn because
  // Accept can reach the handler, which may stop the server.
  QObject::connect(listener.get(), &QLocalServer::newConnection, this, [this] {
    while (listener_ && listener_->hasPendingConnections()) Accept(listener_->nextPendingConnection());
  });
  listener_ = std::move(listener);
  path_ = path;
  return true;
}

// The handler gets no Closed call for connections ended here. nextId_ runs on, so an old id cannot
// match a connection of a later Listen.
void TCommandServer::Stop() {
  serveTimer_.stop();
  while (!connections_.empty()) Close(connections_.begin()->first);
  if (listener_) listener_->close();
  listener_.reset();
  path_.clear();
}

void TCommandServer::Accept(QLocalSocket* socket) {
  if (!socket) return;
  const int64_t id = nextId_++;
  auto connection = std::make_unique<TConnection>();
  connection->socket = socket;
  connections_[id] = std::move(connection);
  QObject::connect(socket, &QLocalSocket::readyRead, this, [this, id] { ReadFrom(id); });
  QObject::connect(socket, &QLocalSocket::disconnected, this, [this, id] {
    if (!connections_.contains(id)) return;
    handler_.Closed(id);
    Close(id);
  });
  // Bytes that came before readyRead was connected would raise no signal of their own, so they are
  // read now.
  if (socket->bytesAvailable() > 0) ReadFrom(id);
}

// A read may bring part of a frame or several: with one and a half, the first Next yields a frame,
// the second asks for more and the rest waits in the reader.
void TCommandServer::ReadFrom(int64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  TConnection& connection = *it->second;
  const QByteArray bytes = connection.socket->readAll();
  connection.reader.Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
  TCommandFrame frame;
  bool received = false;
  for (;;) {
    const TFrameReader::TResult result = connection.reader.Next(frame);
    if (result == TFrameReader::TResult::NeedMore) break;
    if (result == TFrameReader::TResult::Broken) {
      handler_.Closed(id);
      Close(id);
      break;
    }
    handler_.Received(id, frame);
    received = true;
    // The handler may have closed it.
    if (!connections_.contains(id)) break;
  }
  // A delay of 0 runs Serve from the event loop once this read has returned.
  if (received && handler_.Waiting()) ScheduleServe(0);
}

// A running timer keeps its deadline, so a call with 0 during a 50 ms wait does not shorten it.
void TCommandServer::ScheduleServe(int32_t delayMs) {
  if (!serveTimer_.isActive()) serveTimer_.start(delayMs);
}

void TCommandServer::Send(int64_t id, const std::string& bytes) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  QLocalSocket* socket = it->second->socket;
  socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket->flush();
}

// The entry goes first, so the id is invalid at once, and cutting the signals to this object keeps
// the handler from getting a Closed call for it.
void TCommandServer::Close(int64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  QLocalSocket* socket = it->second->socket;
  connections_.erase(it);
  QObject::disconnect(socket, nullptr, this, nullptr);
  // What was sent still goes out before the socket closes and goes.
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  socket->disconnectFromServer();
  // A socket already unconnected sends no further disconnected signal, so its deletion is
  // requested here.
  if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
}

}  // namespace ombrel
