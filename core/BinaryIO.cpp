/*
 * Gathers binary fields in memory and moves whole files between memory and disk. The writer's
 * methods all end in Put, which appends to one buffer; Commit then replaces a file with it through
 * ResolveSaveTarget and ReplaceFileBytes, while AppendTo writes it directly to the end of a file.
 * The reader loads everything first, and its reads ask Take for the bytes before moving the
 * position. System failures travel as errno to IOResultOfErrno and from there through FailIO into
 * LastIOResult and ErrorNumber, so errno must survive any cleanup in between.
 */
#include "core/BinaryIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "core/ErrorState.h"
#include "core/FileReading.h"

namespace ombrel {

int32_t LastIOResult = 0;
int SimulatedWriteErrno = 0;

int32_t IOResultOfErrno(int err) {
  switch (err) {
    case 0: return ioOK;
    case ENOENT: return ioFileNotFound;
    case ENOTDIR: return ioPathNotFound;
    case EMFILE:
    case ENFILE: return ioTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ioAccessDenied;
    case ENOSPC:
    case EDQUOT:
    // Quota and file size limits count as a full disk.
    case EFBIG: return ioDiskFull;
    // Codes below 1000 have meanings of their own in the messages.
    default: return 1000 + err;
  }
}

void FailIO(int32_t code, bool quiet) {
  LastIOResult = code;
  ErrorNumber = code == ioAccessDenied ? kMsgAccessDenied : kErrUnexpectedIO;
  if (!quiet) ReportIOError(code);
  else SetMessageParam(1, std::to_string(code));
}

// The ten bytes go out in the machine's own order, unlike WriteLE, which fixes the order by
// shifting.
void ExtendedToBytes(Extended v, uint8_t out[10]) { std::memcpy(out, &v, 10); }

Extended ExtendedOfBytes(const uint8_t in[10]) {
  Extended v = 0;
  std::memcpy(&v, in, 10);
  return v;
}

void TBinaryWriter::Put(const void* data, size_t n) {
  if (failed_) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

// The buffer holds four bytes, so n may be at most 4. With n = 2 the value 0x1234 is stored as 34
// 12.
void TBinaryWriter::WriteLE(uint32_t v, int n) {
  uint8_t b[4];
  for (int i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  Put(b, static_cast<size_t>(n));
}

void TBinaryWriter::WriteExtended(Extended v) {
  uint8_t b[10];
  ExtendedToBytes(v, b);
  Put(b, 10);
}

// The field takes capacity + 1 bytes whatever the text: "AB" with capacity 5 gives 02 41 42 00 00
// 00. The capacity must not exceed 255, the most the length byte can tell.
void TBinaryWriter::WriteShortString(const std::string& text, size_t capacity) {
  size_t n = text.size() < capacity ? text.size() : capacity;
  WriteU8(static_cast<uint8_t>(n));
  Put(text.data(), n);
  static const uint8_t zeros[256] = {};
  Put(zeros, capacity - n);
}

void TBinaryWriter::WriteLongString(const std::string& text) {
  WriteU32(static_cast<uint32_t>(text.size()));
  Put(text.data(), text.size());
}

namespace {

bool WriteAll(int fd, const std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX) {
  const size_t size = std::min(bytes.size(), limit);
  size_t done = 0;
  // One write may take only part of the data, so the loop goes on from where the last one stopped.
  while (done < size) {
    ssize_t w = ::write(fd, bytes.data() + done, size - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write of nothing sets no errno and could repeat for ever, so it is treated as a full disk.
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  // A given limit fails the write even if all the bytes fitted within it.
  if (limit != SIZE_MAX) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

bool TakeSimulatedFailure() {
  if (SimulatedWriteErrno == 0) return false;
  errno = SimulatedWriteErrno;
  // Cleared on use, so that only one save fails.
  SimulatedWriteErrno = 0;
  return true;
}

// The temporary files of saves of `name` in `folder` that were killed between
// write and rename: ".name.XXXXXX", a regular file of this user. One untouched
// for a minute belongs to no save still running (a save writes its file at once).
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  constexpr time_t kStaleSeconds = 60;
  constexpr size_t kSuffixLength = 6;  // mkstemp's XXXXXX
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + name + ".";
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view file = entry->d_name;
    // The exact length keeps other files out: for the name "a" the prefix ".a." plus six makes 9
    // characters, so ".a.b.Q1w2E3", a temporary of "a.b", is passed over.
    if (file.size() != prefix.size() + kSuffixLength || !file.starts_with(prefix)) continue;
    const std::string_view suffix = file.substr(prefix.size());
    const auto alphanumeric = [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    if (!std::all_of(suffix.begin(), suffix.end(), alphanumeric)) continue;
    const std::string path = folder + "/" + std::string(file);
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link with a matching name is not removed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (now - st.st_mtime < kStaleSeconds) continue;
    ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

bool ReplaceFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t failAfter) {
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  const size_t slash = path.rfind('/');
  // "x" gives ".", "/x" gives "/" and "a/x" gives "a".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  RemoveStaleTemporaries(folder, name);
  // The temporary must lie in the target's folder, since rename cannot cross file systems.
  std::string temp = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  mode_t mode = old.st_mode & 07777;
  if (!exists) {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives a
    // new file mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // mkstemp makes a file only its owner can use, hence the fchmod. The fsync comes before the
  // rename so that the name does not lead to data still waiting to be written.
  bool ok = WriteAll(fd, bytes, failAfter) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // Kept now, because close and unlink may overwrite errno before the caller reads it.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = err;
  }
  return ok;
}

bool ResolveSaveTarget(const std::string& path, std::string& target, bool quiet) {
  target = path;
  struct stat st {};
  // A path that cannot be examined is let through; the save itself then reports what is wrong.
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (S_ISLNK(st.st_mode)) {
    // Replacing the link itself would leave the file it leads to stale.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved) {
      target = resolved;
      std::free(resolved);
    }
    // Mode 0 is no regular file, so a dangling link falls through to the refusal below.
    if (!resolved || ::stat(target.c_str(), &st) != 0) st.st_mode = 0;
  }
  if (S_ISREG(st.st_mode)) return true;
  target = path;
  RaiseError(kErrSaveNotAFile, path);
  if (!quiet) ShowAlert(GetMessageText(kErrSaveNotAFile), akErrorOK, true);
  return false;
}

bool TBinaryWriter::Commit(const std::string& given) {
  if (failed_) return false;
  std::string path;
  if (!ResolveSaveTarget(given, path, quiet_)) {
    failed_ = true;
    return false;
  }
  if (TakeSimulatedFailure() || !ReplaceFileBytes(path, bytes_)) {
    failed_ = true;
    FailIO(IOResultOfErrno(errno), quiet_);
    return false;
  }
  LastIOResult = ioOK;
  return true;
}

bool TBinaryWriter::AppendTo(const std::string& given) {
  if (failed_) return false;
  // A pipe would hold the write until something reads it.
  std::string path;
  if (!ResolveSaveTarget(given, path, quiet_)) {
    failed_ = true;
    return false;
  }
  // Without O_CREAT a missing file is not made but fails with ENOENT, reported as ioFileNotFound.
  int fd = TakeSimulatedFailure() ? -1 : ::open(path.c_str(), O_WRONLY | O_APPEND);
  bool ok = fd >= 0 && WriteAll(fd, bytes_);
  int err = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    failed_ = true;
    FailIO(IOResultOfErrno(err), quiet_);
    return false;
  }
  LastIOResult = ioOK;
  return true;
}

bool TBinaryReader::Open(const std::string& path) {
  bytes_.clear();
  pos_ = 0;
  failed_ = false;
  std::string bytes;
  TReadFailure failure;
  int32_t ioResult;
  if (!ReadFileBytes(path, bytes, failure, ioResult)) {
    Fail(ioResult);
    return false;
  }
  bytes_.assign(bytes.begin(), bytes.end());
  LastIOResult = ioOK;
  return true;
}

void TBinaryReader::Assign(std::vector<uint8_t> bytes) {
  bytes_ = std::move(bytes);
  pos_ = 0;
  failed_ = false;
}

void TBinaryReader::Fail(int32_t code) {
  // Later failures usually follow from the first, so they must not replace its code or report
  // again.
  if (failed_) return;
  failed_ = true;
  FailIO(code, quiet_);
}

bool TBinaryReader::Take(size_t n) {
  if (failed_) return false;
  // Written as a subtraction because pos_ + n could overflow for a huge n; pos_ never exceeds the
  // size, so the difference cannot wrap.
  if (n > bytes_.size() - pos_) {
    Fail(ioReadError);
    return false;
  }
  return true;
}

uint8_t TBinaryReader::ReadU8() {
  if (!Take(1)) return 0;
  return bytes_[pos_++];
}

uint32_t TBinaryReader::ReadLE(int n) {
  if (!Take(static_cast<size_t>(n))) return 0;
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + static_cast<size_t>(i)]) << (8 * i);
  pos_ += static_cast<size_t>(n);
  return v;
}

Extended TBinaryReader::ReadExtended() {
  if (!Take(10)) return 0;
  Extended v = ExtendedOfBytes(&bytes_[pos_]);
  pos_ += 10;
  return v;
}

std::string TBinaryReader::ReadShortString(size_t capacity) {
  // The whole field must be present, not just the text, as the position moves past the padding
  // too.
  if (!Take(capacity + 1)) return std::string();
  size_t n = bytes_[pos_];
  if (n > capacity) {
    Fail(ioReadError);
    return std::string();
  }
  std::string s(reinterpret_cast<const char*>(&bytes_[pos_ + 1]), n);
  pos_ += capacity + 1;
  return s;
}

std::string TBinaryReader::ReadLongString(size_t maxLength) {
  uint32_t n = ReadU32();
  if (failed_) return std::string();
  // The length is tested before any string is made, so a damaged count cannot ask for a huge
  // allocation. If Take has already failed, the second Fail does nothing.
  if (n > maxLength || !Take(n)) {
    Fail(ioReadError);
    return std::string();
  }
  std::string s(reinterpret_cast<const char*>(&bytes_[pos_]), n);
  pos_ += n;
  return s;
}

bool TBinaryReader::ReadBytes(void* out, size_t n) {
  if (!Take(n)) {
    // The caller's buffer is cleared on failure, so it never keeps old contents that look like
    // data read.
    if (n != 0) std::memset(out, 0, n);
    return false;
  }
  // An empty read of an empty buffer has no byte to point at.
  if (n == 0) return true;
  std::memcpy(out, &bytes_[pos_], n);
  pos_ += n;
  return true;
}

bool TBinaryReader::Seek(size_t position) {
  if (failed_) return false;
  // The position just after the last byte is allowed; it is where AtEnd becomes true.
  if (position > bytes_.size()) {
    Fail(ioReadError);
    return false;
  }
  pos_ = position;
  return true;
}

}  // namespace ombrel
