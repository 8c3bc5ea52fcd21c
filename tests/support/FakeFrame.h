// A frame of child windows for engine tests: which windows exist and are
// shown, and what the commands asked of them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/WindowLinks.h"

namespace ombrel::testing {

class FakeFrame : public TChildWindowLink {
 public:
  bool Exists(int32_t slot) const override { return exists.count(slot) > 0; }
  void ShowAndFocus(int32_t slot) override {
    focused.push_back(slot);
    shown.insert(slot);
    active = slot;
  }
  bool Shown(int32_t slot) const override { return shown.count(slot) > 0; }
  void Close(int32_t slot) override {
    closed.push_back(slot);
    shown.erase(slot);
  }
  void Release(int32_t slot) override {
    released.push_back(slot);
    exists.erase(slot);
    shown.erase(slot);
  }
  int32_t ActiveSlot() const override { return active; }

  std::set<int32_t> exists, shown;
  std::vector<int32_t> focused, closed, released;
  int32_t active = 0;
};

// The Solution window's side of the result-window link.
class FakeResults : public TResultWindowsLink {
 public:
  void SetSolutionCaption(const std::string& c) override { captions.push_back(c); }
  bool VarinSolution() const override { return hasVariables; }
  void CopyToClipboard(int32_t slot) override { copied.push_back(slot); }
  void FindInResiduals(const std::string& text, bool fromCursor, bool& notFound, bool wholeWord,
                       bool matchCase) override {
    searches.push_back(text + (fromCursor ? "|cursor" : "|top") + (wholeWord ? "|word" : "") +
                       (matchCase ? "|case" : ""));
    notFound = false;
  }
  void ShowUnitsCheck() override { ++unitsChecks; }
  void UndoFormat() override { ++undos; }
  void SelectAll() override { ++selectAlls; }

  std::vector<std::string> captions, searches;
  std::vector<int32_t> copied;
  int unitsChecks = 0, undos = 0, selectAlls = 0;
  bool hasVariables = true;
};

// The calculator and the Macro window's editor; each notes the commands it was given, in order.
class FakeCalculator : public TCalculatorLink {
 public:
  bool Visible() const override { return visible; }
  bool CanUndo() const override { return canUndo; }
  void Show() override { log.push_back("show"), visible = true; }
  void Cut() override { log.push_back("cut"); }
  void Copy() override { log.push_back("copy"); }
  void Paste() override { log.push_back("paste"); }
  void Undo() override { log.push_back("undo"); }
  void ClearSelection() override { log.push_back("clear"); }
  void SelectAll() override { log.push_back("select all"); }
  bool visible = true;
  bool canUndo = false;
  std::vector<std::string> log;
};

class FakeMacroEditor : public TMacroEditorLink {
 public:
  bool Active() const override { return true; }
  bool CanUndo() const override { return true; }
  void Cut() override { log.push_back("cut"); }
  void Copy() override { log.push_back("copy"); }
  void Paste() override { log.push_back("paste"); }
  void ClearSelection() override { log.push_back("clear"); }
  std::vector<std::string> log;
};

}  // namespace ombrel::testing
