// The two directives the binary model file appends to the Equations text:
// "{$NC$ n n ... }", the lines whose equations have their units check off,
// and "{$WD$ folder}", the working folder of the model's author.
#pragma once

#include <string>

namespace ombrel {

// "{$NC$ " + the line numbers, each followed by a blank, + "}" (numbers that
// would take the list past 245 characters are dropped); empty when no
// equation has its check off. Before any compile the lines read last are listed.
std::string NoUnitCheckDirective();
// "{$WD$ " + DefaultFolder + "}" when it is not the program folder, else empty.
std::string WorkingDirectoryDirective();

// Switches the units check off for the compiled equations on the lines of
// NoUnitCheckLines (the open command runs it after its compile).
void ApplyNoUnitCheckLines();
// Removes the first "{$NC$ ...}" of `text` and keeps its lines in NoUnitCheckLines.
void TakeNoUnitCheckDirective(std::string& text);
// Removes the first "{$WD$ ...}" of `text` and returns its folder ("" when none).
std::string TakeWorkingDirectoryDirective(std::string& text);
// Makes `folder` (as the file wrote it) the DefaultFolder when the default
// folder is the program folder and `folder` holds the preferences file: at
// once when it is the model's own folder, otherwise only after the user says
// Yes (never in an unattended run).
void ApplyWorkingDirectoryDirective(const std::string& folder, const std::string& modelFolder);

}  // namespace ombrel
