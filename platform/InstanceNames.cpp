#include "platform/InstanceNames.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel {

namespace {

bool PrivateToUser(const struct stat& st, mode_t type) {
  return (st.st_mode & S_IFMT) == type && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

TInstanceNames::~TInstanceNames() { Close(); }

std::string TInstanceNames::DefaultFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return std::string();
  return std::string(runtime) + "/ombrel";
}

bool TInstanceNames::Open(const std::string& folder) {
  Close();
  if (folder.empty()) return false;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Opened without following a link, then checked through the descriptor, so
  // the folder checked is the folder used.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !PrivateToUser(st, S_IFDIR)) {
    close(fd);
    return false;
  }
  folder_ = fd;
  return true;
}

int TInstanceNames::OpenFile(const std::string& name) {
  if (folder_ < 0 || name.empty() || name.find('/') != std::string::npos) return -1;
  const int fd = openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !PrivateToUser(st, S_IFREG)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool TInstanceNames::Create(const std::string& name, bool& existed) {
  existed = false;
  const int fd = OpenFile(name);
  if (fd < 0) return false;
  // Nobody else holds the name when an exclusive lock can be had at once.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    existed = false;
  } else if (errno == EWOULDBLOCK) {
    existed = true;
  } else {
    close(fd);
    return false;
  }
  if (flock(fd, LOCK_SH) != 0) {
    close(fd);
    return false;
  }
  held_.push_back(fd);
  return true;
}

bool TInstanceNames::LockNumbering() {
  if (numbering_ >= 0) return true;
  const int fd = OpenFile(".numbering");
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX) != 0) {
    close(fd);
    return false;
  }
  numbering_ = fd;
  return true;
}

void TInstanceNames::UnlockNumbering() {
  if (numbering_ < 0) return;
  close(numbering_);
  numbering_ = -1;
}

void TInstanceNames::Close() {
  UnlockNumbering();
  for (int fd : held_) close(fd);
  held_.clear();
  if (folder_ >= 0) close(folder_);
  folder_ = -1;
}

}  // namespace ombrel
