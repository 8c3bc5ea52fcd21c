#include "platform/SystemSettings.h"

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ombrel {

namespace {

// The locale name that applies to a category, by the precedence the C library uses.
std::string LocaleNameFor(const char* categoryVariable) {
  for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return std::string();
}

}  // namespace

char SystemDecimalSeparator() {
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  char separator = radix && *radix ? *radix : '.';
  freelocale(locale);
  return separator;
}

std::string UserLanguage() {
  std::string name = LocaleNameFor("LC_MESSAGES");
  if (name == "C" || name == "POSIX") return std::string();
  std::string language;
  for (char c : name) {
    if (c == '_' || c == '.' || c == '@') break;
    language += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return language;
}

std::string LoggedOnUserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string ProgramOnSearchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return std::string();
  std::string list = path;
  size_t from = 0;
  while (from <= list.size()) {
    size_t end = list.find(':', from);
    std::string folder = list.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // An empty entry would be the current folder, which a model's files may share.
    const std::string candidate = folder + "/" + name;
    struct stat st;
    if (!folder.empty() && folder[0] == '/' && ::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return std::string();
}

std::string DesktopOpenerPath() { return ProgramOnSearchPath("xdg-open"); }

bool DesktopOpenerAvailable() { return !DesktopOpenerPath().empty(); }

}  // namespace ombrel
