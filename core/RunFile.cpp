#include "core/RunFile.h"

#include <cstdlib>
#include <optional>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/TextCodec.h"

namespace ombrel {

namespace {

// The system's code for a file that is there but may not be run.
constexpr int32_t kAccessDeniedCode = 5;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A program word of a command line: a path, a file of the working folder, or a
// program on the search path.
std::optional<std::string> FindProgram(const std::string& word, const std::string& folder) {
  if (std::optional<std::string> p = ResolveWindowsPath(word, folder)) return p;
  if (HasFolderPart(word)) return std::nullopt;
  const char* searchPath = std::getenv("PATH");
  std::string rest = searchPath ? searchPath : "";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    std::string dir = rest.substr(start, end - start);
    std::string candidate = dir + "/" + Win1252ToUtf8(word);
    if (!dir.empty() && IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

void ReportNotStarted(int32_t number, const std::string& p1, const std::string& p2) {
  SetMessageParam(1, p1);
  if (number == kErrCannotCall) SetMessageParam(2, p2);
  ShowAlert(GetMessageText(number), akErrorOK, true);
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size()) return words;

  // The program word takes quotes as they stand and no escapes.
  std::string program;
  if (line[i] == '"') {
    size_t close = line.find('"', i + 1);
    program = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    i = close == std::string::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !IsBlank(line[i])) program += line[i++];
  }
  words.push_back(program);

  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == '\\') {
        size_t n = 0;
        while (i < line.size() && line[i] == '\\') {
          ++n;
          ++i;
        }
        if (i < line.size() && line[i] == '"') {
          word.append(n / 2, '\\');
          if (n % 2 == 1) {
            word += '"';
            ++i;
          }
        } else {
          word.append(n, '\\');
        }
      } else if (line[i] == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          word += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word += line[i++];
      }
    }
    words.push_back(word);
  }
  return words;
}

bool RunFileAndWait(const std::string& pathIn) {
  std::string path = Trim(pathIn);
  std::string folder = CurrentFolder();
  std::optional<std::string> file = ResolveWindowsPath(path, folder);
  std::string extension = UpperCase(FileExtension(path));
  // Programs here seldom carry ".EXE": an executable file without an extension is one too.
  bool program = extension == ".EXE" || (file && extension.empty() && IsExecutableFile(*file));
  // The opener takes Windows-1252 text; resolved paths are the file system's UTF-8.
  if (!program && Platform().OpenDocument(file ? Utf8ToWin1252(*file) : path)) return true;

  std::string programPath;
  std::vector<std::string> args;
  if (file) {
    programPath = *file;
  } else {
    std::vector<std::string> words = SplitCommandLine(path);
    std::optional<std::string> found;
    if (!words.empty()) found = FindProgram(words.front(), folder);
    if (!found) {
      ReportNotStarted(kErrFileNotFound, path, "");
      return false;
    }
    programPath = *found;
    for (size_t k = 1; k < words.size(); ++k) args.push_back(Win1252ToUtf8(words[k]));
  }
  if (!IsExecutableFile(programPath)) {
    ReportNotStarted(kErrCannotCall, std::to_string(kAccessDeniedCode), path);
    return false;
  }
  int result = Platform().StartProgram(programPath, args, true);
  if (result == -1) {
    ReportNotStarted(kErrCannotCall, std::to_string(result), path);
    return false;
  }
  return true;
}

}  // namespace ombrel
