// The main tool bar, engine side: its buttons in order with their hints,
// pictures and commands, their enabled states as the idle pass and the menus
// set them, and the buttons that carry rules of their own. The frame's bar
// shows these states and sends its clicks here; with no frame it all runs
// headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/IdleRules.h"
#include "shell/MenuTree.h"

namespace ombrel {

// A place on the bar: a button, or a divider (an empty Name).
struct TSpeedButtonRec {
  const char* Name;
  const char* Hint;
  int32_t Image;        // the image list's picture; kOwnPicture for the speed buttons
  const char* Command;  // the frame's command the button runs or needs; "" none
};
constexpr int32_t kOwnPicture = -1;
constexpr int32_t kSIImage = 9;
constexpr int32_t kEnglishImage = 10;
// Below this screen width the Arrays, Integral Table and Plot Window buttons are hidden.
constexpr int32_t kNarrowScreenWidth = 700;

const std::vector<TSpeedButtonRec>& SpeedbarButtons();
// The index of the button of that name in SpeedbarButtons(), -1 when none.
int32_t SpeedButtonIndex(const std::string& name);

// The bar's state. Every change that the frame must show is returned as the
// indexes of the buttons it touched, so nothing repaints at a pass that
// changed nothing.
class TSpeedbarState {
 public:
  struct TButtonState {
    bool RuleEnabled = true;  // what the rules said last
    bool Built = false;       // the frame has the command
    bool Visible = true;
    bool Enabled() const { return RuleEnabled && Built; }
  };

  TSpeedbarState();

  // The frame's commands by name; a button whose command is not there stays disabled.
  std::function<bool(const std::string&)> hasCommand;
  std::function<void(const std::string&)> runCommand;

  const TButtonState& Button(int32_t index) const { return buttons_[static_cast<size_t>(index)]; }
  const TButtonState& Button(const std::string& name) const;
  bool Enabled(const std::string& name) const { return Button(name).Enabled(); }
  bool Visible(const std::string& name) const { return Button(name).Visible; }
  int32_t UnitSystemImage() const { return unitImage_; }

  // The bar at the main window's creation: the narrow-screen buttons, and in
  // a distributable program New Parametric Table, Unit System and Report off.
  std::vector<int32_t> ApplyStart(int32_t screenWidth, bool distributable);
  // Notes which commands the frame has now.
  std::vector<int32_t> RefreshBuilt();
  // The idle pass's result; nothing at all when it did not update the bar.
  std::vector<int32_t> ApplyIdle(const TIdleOutput& out, int32_t frontTag, bool distributable);
  // A top menu's rules ran: Edit hands its Cut, Copy and Paste states to the
  // bar while a table is in front, Windows its Residuals state.
  std::vector<int32_t> ApplyMenu(const std::string& topName, std::vector<TMenuItemRec>& tree, int32_t frontTag);
  // The rule state of one button (the distributable per-model switches use it).
  std::vector<int32_t> SetRule(const std::string& name, bool enabled);

  // A click: the button's own rule, or its command.
  void Click(int32_t index);
  void Click(const std::string& name) { Click(SpeedButtonIndex(name)); }

  // The buttons with rules of their own.
  void ArraysButtonClick();
  void ParametricWindowButton1Click();
  void IntegralButtonClick();
  void PlotWindowButtonClick();
  void LookupButtonClick();
  void DiagramWindowButton1Click();

 private:
  bool Has(const char* command) const;
  void Run(const char* command);
  void SetRuleAt(int32_t index, bool enabled, std::vector<int32_t>& changed);

  std::vector<TButtonState> buttons_;
  int32_t unitImage_ = kSIImage;
};

// Whether the bar shows when the program starts and after the Preferences
// dialog: hidden by the preference and in a distributable program.
bool SpeedbarVisible();

// The table windows and plots the idle pass reads; `frontTag` the window in front.
void AddWindowState(TIdleInput& in, int32_t frontTag);

}  // namespace ombrel
