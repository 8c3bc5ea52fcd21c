// The input box on screen: a modal line-edit question.
#pragma once

#include "platform/InputBox.h"

class QWidget;

namespace ombrel {

class TQtInputBoxes : public TInputBoxService {
 public:
  explicit TQtInputBoxes(QWidget* parent = nullptr) : parent_(parent) {}
  bool Ask(const std::string& caption, const std::string& prompt, std::string& answer) override;

 private:
  QWidget* parent_;
};

}  // namespace ombrel
