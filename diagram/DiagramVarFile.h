// The buttons of a diagram window's own form: Save and Load of the inputs (a
// variable-information file of Main's variables), Help, and the two
// navigation buttons of child windows; their captions and set-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/DiagramRecords.h"

namespace ombrel {

constexpr int32_t kMsgSaveCaption = 632;
constexpr int32_t kMsgLoadCaption = 633;
constexpr int32_t kMsgHomeCaption = 637;
constexpr int32_t kMsgUpLevelCaption = 638;

// The name the Save dialog offers: the model's path with its ".KUV" (any
// case) replaced by ".VAR", its folder as it is; "" without a model file.
std::string DefaultInputsFileName(const std::string& modelPath);
// The file's lines, sorted: "//" and the upper-cased model path first (for a
// ".KUV" model), then one line per variable of Main.
std::vector<std::string> DiagramInputLines(const std::string& modelPath);
// Replaces the file at `path` with those lines; false (reported) on failure.
bool WriteDiagramInputs(const std::string& path, const std::string& modelPath);

// Run-mode clicks.
void SaveDiagramInputs();
void LoadDiagramInputs();
void HelpButtonClick(int32_t window);
void GotoDBtnClick(int32_t window);
void UpaLevelBtnClick(int32_t window);

// The file a Help button opens: a bare name is looked for in the model's
// folder first. "" when it is nowhere (message 374 shown).
std::string FindHelpTarget(const std::string& target, const std::string& modelPath);

// Right presses in edit mode.
void SaveButtonCaption();
void LoadButtonCaption();
void NavigationButtonCaption(int32_t window, bool upLevel);
void HelpButtonRightPress(int32_t window);
// The Help Button Information dialog for the window's Help button.
void HelpButtonSetup(int32_t window);
void AddHelpBtnClick(int32_t window);

// Where the navigation buttons stand: a remembered rectangle (the user moved
// the button) stays; an empty one puts the home button at the client's
// bottom-right corner and the up-a-level button left of it.
bool RememberedRectEmpty(const TShortRect& r);
void PlaceNavigationButtons(int32_t clientWidth, int32_t clientHeight, const TWindowButton& home,
                            const TWindowButton& up, int32_t homeWidth, int32_t homeHeight, int32_t upWidth,
                            int32_t upHeight, TShortRect& homeAt, TShortRect& upAt);

}  // namespace ombrel
