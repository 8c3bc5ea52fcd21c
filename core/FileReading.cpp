#include "core/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "platform/TextCodec.h"

namespace ombrel {

TTextEncoding ModelTextEncoding = TTextEncoding::Utf8;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool Fail(TReadFailure why, int err, TReadFailure& failure, int32_t& ioResult) {
  failure = why;
  // A file too large for memory is a failed read, not a full disk.
  ioResult = why == TReadFailure::TooLarge ? ioReadError : IOResultOfErrno(err);
  return false;
}

// The 1-based line of byte `at`, counting line ends as SplitTextLines does.
int32_t LineOf(const std::string& bytes, size_t at) {
  int32_t line = 1;
  for (size_t i = 0; i < at && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, TReadFailure& failure,
                   int32_t& ioResult, size_t maxBytes) {
  bytes.clear();
  failure = TReadFailure::None;
  ioResult = ioOK;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    return Fail(err == ENOENT || err == ENOTDIR ? TReadFailure::NotFound : TReadFailure::AccessDenied, err,
                failure, ioResult);
  }
  if (!S_ISREG(st.st_mode)) return Fail(TReadFailure::NotAFile, EISDIR, failure, ioResult);
  // Not blocking on open: the path may have become a pipe since the look.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    return Fail(err == EACCES || err == EPERM ? TReadFailure::AccessDenied : TReadFailure::ReadError, err,
                failure, ioResult);
  }
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) {
    ::close(fd);
    return Fail(TReadFailure::NotAFile, EISDIR, failure, ioResult);
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return Fail(TReadFailure::TooLarge, EFBIG, failure, ioResult);
  }
  try {
    // Files of /proc say they are empty and are not: the size is only a start.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    while (true) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        bytes.clear();
        return Fail(TReadFailure::ReadError, err, failure, ioResult);
      }
      if (n == 0) break;
      if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
        ::close(fd);
        bytes.clear();
        return Fail(TReadFailure::TooLarge, EFBIG, failure, ioResult);
      }
      bytes.append(buffer, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    ::close(fd);
    bytes.clear();
    bytes.shrink_to_fit();
    return Fail(TReadFailure::TooLarge, ENOMEM, failure, ioResult);
  }
  ::close(fd);
  return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string bytes;
  TReadFailure failure;
  int32_t ioResult;
  if (!ReadFileBytes(path, bytes, failure, ioResult)) return std::nullopt;
  return bytes;
}

void RaiseReadFailure(TReadFailure failure, int32_t ioResult, const std::string& shownName) {
  switch (failure) {
    case TReadFailure::None: return;
    case TReadFailure::NotFound: RaiseError(kErrFileNotFound, shownName); return;
    case TReadFailure::NotAFile: RaiseError(kErrNotAFile, shownName); return;
    case TReadFailure::TooLarge: RaiseError(kErrFileTooLarge, shownName, std::to_string(kMaxReadBytes)); return;
    case TReadFailure::AccessDenied:
    case TReadFailure::ReadError: RaiseError(kErrFileRead, std::to_string(ioResult), shownName); return;
  }
}

TTextFile DecodeTextBytes(const std::string& bytes, int32_t& line, uint32_t& codePoint) {
  line = 0;
  codePoint = 0;
  TTextFile file;
  const bool bom = bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
  const std::string_view body = std::string_view(bytes).substr(bom ? kByteOrderMark.size() : 0);
  size_t unmappedAt = std::string_view::npos;
  if (DecodeUtf8ToWin1252(body, file.text, unmappedAt, codePoint)) {
    file.encoding = bom ? TTextEncoding::Utf8WithBom : TTextEncoding::Utf8;
    if (unmappedAt != std::string_view::npos) {
      line = LineOf(bytes, unmappedAt + (bom ? kByteOrderMark.size() : 0));
    } else {
      codePoint = 0;
    }
    return file;
  }
  codePoint = 0;
  file.text = bytes;
  file.encoding = TTextEncoding::Windows1252;
  return file;
}

std::optional<TTextFile> ReadTextFile(const std::string& path, const std::string& shownName) {
  std::string bytes;
  TReadFailure failure;
  int32_t ioResult;
  if (!ReadFileBytes(path, bytes, failure, ioResult)) {
    RaiseReadFailure(failure, ioResult, shownName);
    return std::nullopt;
  }
  return DecodeTextFile(bytes, shownName);
}

std::optional<TTextFile> DecodeTextFile(const std::string& bytes, const std::string& shownName) {
  int32_t line = 0;
  uint32_t codePoint = 0;
  TTextFile file = DecodeTextBytes(bytes, line, codePoint);
  if (line > 0) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    RaiseError(kErrUnmappedCharacter, std::to_string(line), shownName, code);
    return std::nullopt;
  }
  return file;
}

void ShowFileLineMessage(const std::string& fileName, int32_t line, int32_t number, int32_t alertKind) {
  const std::string text = GetMessageText(number);
  SetMessageParam(1, fileName);
  SetMessageParam(2, std::to_string(line));
  ShowAlert(GetMessageText(kMsgFileLine) + text, alertKind, true);
}

void ShowFurtherFaultyLines(const std::string& fileName, int32_t count) {
  SetMessageParam(1, std::to_string(count));
  SetMessageParam(2, fileName);
  ShowAlert(GetMessageText(kMsgFurtherFaultyLines), akWarningOK, false);
}

}  // namespace ombrel
