// The one-line question of a caption, a prompt and a proposed answer, as a
// service. Headless it answers from a script, and as cancelled when the
// script is used up.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ombrel {

class TInputBoxService {
 public:
  virtual ~TInputBoxService() = default;
  // False when cancelled; text in and out is Windows-1252.
  virtual bool Ask(const std::string& caption, const std::string& prompt, std::string& answer) = 0;
};

TInputBoxService& InputBoxes();
// Installs the service (not owned); nullptr restores the headless one.
void InstallInputBoxes(TInputBoxService* service);

class THeadlessInputBoxes : public TInputBoxService {
 public:
  bool Ask(const std::string& caption, const std::string& prompt, std::string& answer) override;
  // nullopt stands for Cancel.
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> prompts;  // "caption|prompt" of each question
};
THeadlessInputBoxes& HeadlessInputBoxes();

}  // namespace ombrel
