#include "platform/InputBox.h"

namespace ombrel {

namespace {
TInputBoxService* installed = nullptr;
}  // namespace

bool THeadlessInputBoxes::Ask(const std::string& caption, const std::string& prompt, std::string& answer) {
  prompts.push_back(caption + "|" + prompt);
  if (answers.empty()) return false;
  const std::optional<std::string> next = answers.front();
  answers.pop_front();
  if (!next) return false;
  answer = *next;
  return true;
}

THeadlessInputBoxes& HeadlessInputBoxes() {
  static THeadlessInputBoxes headless;
  return headless;
}

TInputBoxService& InputBoxes() { return installed ? *installed : HeadlessInputBoxes(); }

void InstallInputBoxes(TInputBoxService* service) { installed = service; }

}  // namespace ombrel
