/*
 * Fills a THelpWindow request with the text to show, or hands its file to a viewer outside the
 * program. ShowHelpRequest runs SetupWindow, which clears the results of the last use and goes on
 * to Listing or HelpLookup as ListingMode says. HelpLookup tries the outside viewers first, and
 * only then takes the whole file as text or lets SectionText pick out the part that belongs to
 * SubjectName. The two sides meet in the request itself: ShownOutside tells ShowHelpRequest that
 * no window is wanted, while Text, Caption and the selection fields are what the window shows.
 */
#include "evaluator/HelpWindow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/MessageNumbers.h"
#include "core/RunFile.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/SystemSettings.h"

namespace ombrel {

THelpWindowLinks HelpWindowLinks;

namespace {

// The system's code for a path that names a folder where a file is wanted; the
// section lookup takes it as "no help for this subject".
constexpr int32_t kIoFolderNotFile = 267;
// A ".CTX" file is read as far as this; its lines are cut at 255 characters.
constexpr size_t kContextFileLimit = size_t{4} << 20;
// The first lines of a help file are looked at only this far for "<HTM".
constexpr size_t kHeadBytes = 65536;

const char* const kCrLf = "\r\n";

// A file opened for reading, its size and the I/O result of a failure.
class TReadOnlyFile {
 public:
  // The path is examined before it is opened, so that a folder or a device gets its own code in
  // ioResult. On each failure fd_ stays -1 and size stays 0.
  explicit TReadOnlyFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      ioResult = IOResultOfErrno(errno);
      return;
    }
    if (S_ISDIR(st.st_mode)) {
      ioResult = kIoFolderNotFile;
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      ioResult = ioAccessDenied;
      return;
    }
    // O_NONBLOCK keeps the open from waiting should the path have become a pipe since the stat
    // above.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
      ioResult = IOResultOfErrno(errno);
      return;
    }
    size = static_cast<int64_t>(st.st_size);
  }
  ~TReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

  bool Opened() const { return fd_ >= 0; }
  // Up to `count` bytes from `offset`; fewer at the end of the file.
  bool Read(int64_t offset, size_t count, std::string& bytes) {
    bytes.clear();
    if (fd_ < 0) return false;
    bytes.resize(count);
    size_t got = 0;
    // pread may deliver less than asked, so the loop goes on until `count` bytes are in or the
    // file ends. A short result still returns true; a caller that needs an exact length must
    // compare sizes itself.
    while (got < count) {
      const ssize_t n = ::pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        bytes.clear();
        return false;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return true;
  }

  int64_t size = 0;
  int32_t ioResult = ioOK;

 private:
  int fd_ = -1;
};

// The help buffer of one request; false (message 405 shown) when it cannot be had.
bool TakeHelpBuffer(std::string& buffer) {
  // Reserving the full size at the start brings a shortage of memory out here, as a message,
  // before any file is opened.
  try {
    buffer.reserve(kHelpBufferSize);
    return true;
  } catch (const std::bad_alloc&) {
    ShowAlert(GetMessageText(kMsgNoMemoryForText), akInfoOK, false);
    return false;
  }
}

void RefuseTooLarge(int64_t size) {
  SetMessageParam(1, std::to_string(size));
  SetMessageParam(2, std::to_string(kHelpBufferSize));
  ShowAlert(GetMessageText(kMsgHelpFileTooLarge), akInfoOK, false);
}

// The text with every line end made CR LF, as the window's lines are counted.
std::string WithCrLfEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += kCrLf;
      // A CR LF pair counts as one line end, so its LF is skipped: "a\r\nb\rc\n" has three ends
      // and gives "a\r\nb\r\nc\r\n".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

int32_t LineOfIndex(const std::string& text, size_t index) {
  int32_t line = 0;
  for (size_t i = 0; i < index && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return line;
}

std::string TrimLeadingBlanks(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Needs four bytes from `at`, which the caller checks. The highest byte is taken first, and the
// cast keeps bytes above 127 from being sign-extended: 10 01 00 00 (hex) gives 1, then 1 * 256 +
// 16 = 272.
uint32_t LittleEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// The context of `subject` in the ".CTX" file beside a ".HLP" path: the
// number of the first line whose text holds the subject; 0 when none.
int32_t HelpContextOf(const std::string& helpPath, const std::string& subject) {
  const std::string upper = UpperCase(helpPath);
  const size_t hlp = upper.find(".HLP");
  const std::string key = UpperCase(subject.substr(0, 30));
  if (hlp == std::string::npos || key.empty()) return 0;
  std::string bytes;
  TReadFailure failure;
  int32_t io = 0;
  const std::string context = WindowsPathForReading(helpPath.substr(0, hlp) + ".CTX", CurrentFolder());
  if (!ReadFileBytes(context, bytes, failure, io, kContextFileLimit)) return 0;
  for (const std::string& line : SplitTextLines(bytes, kShortStringCapacity)) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    // Lines without a number are passed over: either nothing was consumed or just a sign. "7
    // Intro" also ends one past the start, but on a digit, so it is kept.
    if (i == start || (i == start + 1 && !(line[start] >= '0' && line[start] <= '9'))) continue;
    // Only the text after the number is searched, so a subject made of digits cannot match the
    // number itself.
    if (UpperCase(line.substr(i)).find(key) == std::string::npos) continue;
    const std::string number = line.substr(start, i - start);
    // Nine characters, sign included, give at most 999999999, which fits an int32_t, so stoi
    // cannot throw.
    if (number.size() > 9) continue;  // no context number is that long
    return std::stoi(number);
  }
  return 0;
}

}  // namespace

std::string GetAssociatedProgram(const std::string& extension) {
  (void)extension;  // the desktop's opener chooses by the file's own type
  return DesktopOpenerPath();
}

void OpenInWebBrowser(const std::string& target) { Platform().OpenDocument(target); }

void ShowHelpRequest(THelpWindow& request) {
  request.SetupWindow();
  // Without a link the request is still filled, and the caller can read its fields.
  if (!request.ShownOutside && HelpWindowLinks.show) HelpWindowLinks.show(request);
}

void THelpWindow::SetupWindow() {
  Text.clear();
  ShownOutside = false;
  SelStart = SelLength = FirstVisibleLine = 0;
  HelpContext = 0;
  if (ListingMode) {
    Listing();
  } else {
    HelpLookup();
  }
}

void THelpWindow::Listing() {
  std::string buffer;
  if (!TakeHelpBuffer(buffer)) return;
  ShownOutside = false;
  Caption = "Listing of " + SubjectName;
  TReadOnlyFile file(WindowsPathForReading(HelpFileName, CurrentFolder()));
  std::string header;
  bool read = file.Opened() && file.Read(0, 31, header);
  int64_t offset = 0;
  int64_t length = file.size;
  // A saved file opens with a length byte and 30 characters; when these begin with the mark, a
  // four-byte text length follows at 31 and the text at 35. A file shorter than 31 bytes, or one
  // without the mark, is listed whole from offset 0.
  if (read && header.size() == 31) {
    const size_t shown = std::min<size_t>(static_cast<uint8_t>(header[0]), 30);
    if (shown >= 4 && header.compare(1, 4, "$SB1") == 0) {
      std::string count;
      read = file.Read(31, 4, count) && count.size() == 4;
      offset = 35;
      // The stored length is the file's word: it must fit in what follows it.
      length = read ? static_cast<int32_t>(LittleEndian32(count, 0)) : 0;
      // A stored value of 2^31 or more turns negative in the cast and is refused as well. In a
      // file of 100 bytes the text can be at most 100 - 35 = 65 long; bytes after the stored
      // length are ignored.
      if (length < 0 || length > file.size - offset) read = false;
    }
  }
  if (!read) {
    ShowAlert("Error in reading " + HelpFileName, akErrorOK, false);
    return;
  }
  if (length > kHelpBufferSize) {
    RefuseTooLarge(length);
    return;
  }
  // Read succeeds even when it comes up short, so the size is compared too, in case the file
  // shrank after it was opened.
  if (!file.Read(offset, static_cast<size_t>(length), buffer) || static_cast<int64_t>(buffer.size()) != length) {
    ShowAlert("Error in reading " + HelpFileName, akErrorOK, false);
    return;
  }
  // The decimal-separator header of a text file is not shown.
  if (buffer.find("{$DS") != std::string::npos) buffer.erase(0, std::min<size_t>(6, buffer.size()));
  // The line ends are converted before the search, because SelStart and FirstVisibleLine count in
  // the converted text.
  Text = WithCrLfEnds(buffer);
  if (SearchText.empty()) return;
  const size_t found = Text.find(SearchText.substr(0, kShortStringCapacity));
  if (found == std::string::npos) return;
  SelStart = static_cast<int32_t>(found);
  // Cut to the same limit as the text searched for, so the selection covers just the characters
  // that matched.
  SelLength = static_cast<int32_t>(std::min(SearchText.size(), kShortStringCapacity));
  FirstVisibleLine = LineOfIndex(Text, found);
}

void THelpWindow::HelpLookup() {
  std::string extension = UpperCase(FileExtension(HelpFileName)).substr(0, 4);
  if (extension == ".PDF") {
    ShownOutside = true;
    RunFileAndWait(HelpFileName);
    return;
  }
  std::string buffer;
  if (!TakeHelpBuffer(buffer)) return;
  ShownOutside = false;
  Caption = SubjectName == "NEWFEATURES" ? "KUV New Features List" : "Help for " + SubjectName;
  const std::string path = WindowsPathForReading(HelpFileName, CurrentFolder());
  int64_t size = 0;
  {
    // A file that cannot be opened leaves size at 0 and falls through, so that with HasSections it
    // is SectionText that words the failure. The block closes the file before it is read again by
    // path.
    TReadOnlyFile file(path);
    std::string head;
    if (file.Opened() && file.Read(0, kHeadBytes, head)) {
      size = file.size;
      // These two bytes mark a compiled help file, which cannot be shown as text. ShownOutside
      // stays set even when the platform declines, so the message is not followed by an empty
      // window.
      if (head.size() >= 2 && head[0] == '?' && head[1] == '_') {
        ShownOutside = true;
        HelpContext = HelpContextOf(HelpFileName, SubjectName);
        // No help engine here takes a context: the file opens at its start.
        if (!Platform().ShowHelpFile(path)) {
          SetMessageParam(1, HelpFileName);
          ShowAlert(GetMessageText(kMsgHelpFileNotShown), akInfoOK, false);
        }
        return;
      }
      const std::vector<std::string> lines = SplitTextLines(head);
      // Five lines are tried because a document type line or blank lines may come before the
      // "<html" tag.
      for (size_t i = 0; i < lines.size() && i < 5; ++i) {
        if (!UpperCase(TrimLeadingBlanks(lines[i])).starts_with("<HTM")) continue;
        std::string target = HelpFileName;
        // A bare file name would mean nothing to a browser started elsewhere, so it gets a folder
        // first.
        if (!HasFolderPart(target)) {
          std::string folder = CurrentFolder();
          AddSearchFolder(folder);
          if (!folder.ends_with('/')) folder += '/';
          target = folder + target;
        }
        OpenInWebBrowser(target);
        ShownOutside = true;
        return;
      }
    }
  }
  // Tested only now, since the limit concerns text for the window and not files shown outside.
  if (size > kHelpBufferSize) {
    RefuseTooLarge(size);
    return;
  }
  if (!HasSections) {
    std::string bytes;
    TReadFailure failure;
    int32_t io = 0;
    if (ReadFileBytes(path, bytes, failure, io, kHelpBufferSize)) Text = WithCrLfEnds(bytes);
    return;
  }
  SectionText();
}

void THelpWindow::SectionText() {
  std::string bytes;
  TReadFailure failure;
  int32_t io = 0;
  const std::string path = WindowsPathForReading(HelpFileName, CurrentFolder());
  // For a folder `bytes` stays empty, so the scan below finds no heading and the user reads that
  // no help was provided, not an error number.
  if (IsFolderPath(path)) {
    io = kIoFolderNotFile;
  } else if (!ReadFileBytes(path, bytes, failure, io, kHelpBufferSize)) {
    // A failed read must not keep the code for success, or it would pass for a file that lacks the
    // section.
    if (io == ioOK) io = ioReadError;
  }
  if (io != ioOK && io != kIoFolderNotFile) {
    Text = "Help information is not available for " + SubjectName + " in file " + HelpFileName + ".  (Error " +
           std::to_string(io) + ")";
    return;
  }
  std::string text;
  auto append = [&](const std::string& piece) {
    std::string add = piece;
    // A piece that begins with a blank starts a new line, which keeps indented lines apart when
    // the others are joined.
    if (!add.empty() && add[0] == ' ') add = kCrLf + add;
    // Text beyond the help buffer is dropped.
    const size_t room = kHelpBufferSize - std::min<size_t>(text.size(), kHelpBufferSize);
    text.append(add, 0, std::min(add.size(), room));
  };
  auto appendLine = [&](const std::string& line) {
    // The spacing lets lines run together as prose under JoinLines: "Use it." and "Then go" become
    // "Use it.  Then go ". The empty line is handled first, as back() needs at least one
    // character.
    if (line.empty()) {
      append("\r\n\r\n");
    } else if (line.back() == ' ') {
      append(line);
    } else if (line.back() == '.') {
      append(line + "  ");
    } else {
      append(line + " ");
    }
    if (!JoinLines) append(kCrLf);
  };
  const std::vector<std::string> lines = SplitTextLines(bytes);
  size_t i = 0;
  bool found = false;
  // The step still runs after the match, so `i` ends on the line after the heading, where the
  // copying loop takes over.
  for (; i < lines.size() && !found; ++i) {
    const std::string& line = lines[i];
    if (line.find("{$") == std::string::npos || line.size() < 2) continue;
    const std::string rest = UpperCase(line.substr(2));
    // The heading was put in upper case but SubjectName is compared as it stands, so callers must
    // give it in upper case.
    if (!rest.starts_with(SubjectName)) continue;
    found = true;
    if (rest.size() > SubjectName.size()) appendLine(rest.substr(SubjectName.size()));
  }
  if (!found) {
    Text = "Help has not been provided for " + SubjectName + ".";
    return;
  }
  for (; i < lines.size(); ++i) {
    // The section ends at the first closing brace: "last words} more" adds "last words" and stops.
    // Without a brace it runs to the end of the file.
    const size_t close = lines[i].find('}');
    appendLine(close == std::string::npos ? lines[i] : lines[i].substr(0, close));
    if (close != std::string::npos) break;
  }
  Text = std::move(text);
}

}  // namespace ombrel
