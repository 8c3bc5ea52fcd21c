#include "shell/ModelFileRules.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ShortString.h"
#include "files/ModelFiles.h"
#include "platform/PathResolver.h"

namespace ombrel {

namespace {
constexpr size_t kShortestListedName = 3;
}  // namespace

const char* const kSaveDialogFilter =
    "KUV file (*.KUV)|*.KUV|Library file (*.LIB)|*.LIB|Export file (*.XPT)|*.XPT|Text files (*.TXT)|*.TXT";

std::string ModelNameWithoutExtension(const std::string& name) {
  return name.substr(0, name.size() - FileExtension(name).size());
}

std::string ModelFolder(const std::string& name) {
  std::string folder = name.substr(0, name.size() - FileNamePart(name).size());
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

std::string ModelNameAsKUV(const std::string& name) { return ModelNameWithoutExtension(name) + ".KUV"; }

void NoteOpenedModel(std::vector<std::string>& recent, const std::string& name, int32_t count) {
  std::erase(recent, name);
  if (name.size() > kShortestListedName) recent.push_back(name);
  const size_t keep = static_cast<size_t>(std::max<int32_t>(count, 0));
  if (recent.size() > keep) recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(keep));
}

void NoteSavedAsModel(std::vector<std::string>& recent, const std::string& path) {
  if (std::find(recent.begin(), recent.end(), path) == recent.end() && path.size() > kShortestListedName) {
    recent.push_back(path);
    if (recent.size() > kSaveAsRecentLimit) recent.erase(recent.begin());
  }
}

int32_t SaveDialogFilterIndex(const std::string& name) {
  const std::string ext = ModelFileExtension(name);
  if (ext == ".LIB") return 2;
  if (ext == ".XPT") return 3;
  if (ext == ".TXT") return 4;
  return 1;
}

std::string MainCaption(const std::string& modelFileName, bool complexMode) {
  std::string caption = "KUV:  " + modelFileName;
  if (complexMode) caption += " - " + GetMessageText(kMsgComplexModeCaption);
  return CutTo(caption, kCaptionCapacity);
}

}  // namespace ombrel
