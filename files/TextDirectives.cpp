/*
 * Moves two directives between program state and the model's equations text. The Directive
 * functions build them for writing, and the Take functions cut them out of a text that was read,
 * so neither stays among the equations. Line numbers travel through NoUnitCheckLines, which has to
 * be filled before ApplyNoUnitCheckLines runs over the compiled equations. A folder that was taken
 * changes DefaultFolder only through ApplyWorkingDirectoryDirective, which has its own conditions.
 */
#include "files/TextDirectives.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "files/ModelFileState.h"
#include "platform/PathResolver.h"

namespace ombrel {
namespace {

// Tested before a number is added, not after: at 244 characters "1234 " still goes in, making 249,
// and the next one stops the list.
constexpr size_t kNoUnitCheckListLimit = 245;

// The main unit counts even when nothing calls it; other units must be subprograms that were
// called.
std::vector<int32_t> CompiledNoUnitCheckLines() {
  std::vector<int32_t> lines;
  for (const auto& unit : ProgramUnits) {
    const bool main = unit.get() == MainProgramUnit();
    if (unit->IsLibrary || (!main && (!unit->WasCalled || !unit->IsSubprogram))) continue;
    for (const TEquationRec* eq = unit->FirstEquation; eq; eq = eq->Next) {
      if (!eq->CheckUnitsFlag && !eq->OutsideText) lines.push_back(eq->Line);
    }
  }
  return lines;
}

// The span "{$XX$" .. the first "}" after it; npos when absent.
size_t FindDirective(const std::string& text, const char* mark, size_t& end) {
  const size_t at = text.find(mark);
  if (at == std::string::npos) return at;
  end = text.find('}', at);
  if (end == std::string::npos) return std::string::npos;
  return at;
}

}  // namespace

std::string NoUnitCheckDirective() {
  const std::vector<int32_t> lines = CompiledCurrent ? CompiledNoUnitCheckLines() : NoUnitCheckLines;
  std::string joined;
  for (int32_t line : lines) {
    if (joined.size() >= kNoUnitCheckListLimit) break;
    joined += std::to_string(line) + ' ';
  }
  return joined.empty() ? std::string() : "{$NC$ " + joined + "}";
}

std::string WorkingDirectoryDirective() {
  if (DefaultFolder.empty() || SameTextNoCase(DefaultFolder, ProgramFolder)) return std::string();
  return "{$WD$ " + DefaultFolder + "}";
}

void ApplyNoUnitCheckLines() {
  for (const auto& unit : ProgramUnits) {
    const bool main = unit.get() == MainProgramUnit();
    if (unit->IsLibrary || (!main && !unit->IsSubprogram)) continue;
    for (TEquationRec* eq = unit->FirstEquation; eq; eq = eq->Next) {
      if (std::find(NoUnitCheckLines.begin(), NoUnitCheckLines.end(), eq->Line) != NoUnitCheckLines.end())
        eq->CheckUnitsFlag = 0;
    }
  }
}

void TakeNoUnitCheckDirective(std::string& text) {
  size_t end = 0;
  const size_t at = FindDirective(text, "{$NC$", end);
  // Cleared before the test, so that a text without the directive does not keep the lines of an
  // earlier one.
  NoUnitCheckLines.clear();
  if (at == std::string::npos) return;
  const std::string list = text.substr(at + 5, end - at - 5);
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    size_t j = i;
    while (j < list.size() && list[j] >= '0' && list[j] <= '9' && j - i < 9) ++j;
    // At most nine digits reach stoi, which keeps the number within int; a longer run is split.
    // Any other character is stepped over, so "12,40" gives 12 and 40.
    if (j > i) NoUnitCheckLines.push_back(std::stoi(list.substr(i, j - i)));
    i = j > i ? j : j + 1;
  }
  text.erase(at, end - at + 1);
}

std::string TakeWorkingDirectoryDirective(std::string& text) {
  size_t end = 0;
  const size_t at = FindDirective(text, "{$WD$", end);
  if (at == std::string::npos) return std::string();
  const std::string folder = Trim(text.substr(at + 5, end - at - 5));
  text.erase(at, end - at + 1);
  return folder;
}

void ApplyWorkingDirectoryDirective(const std::string& folder, const std::string& modelFolder) {
  // A default folder that already differs from the program folder is kept.
  if (folder.empty() || !SameTextNoCase(DefaultFolder, ProgramFolder)) return;
  std::optional<std::string> found = ResolveWindowsPath(folder, modelFolder);
  if (!found || !std::filesystem::is_directory(*found)) return;
  if (!ResolveWindowsPath("KUV.PRF", *found)) return;
  // With an error code a failed comparison gives false instead of throwing, and the folder is then
  // treated as a foreign one.
  std::error_code ec;
  const bool ownFolder = std::filesystem::equivalent(*found, modelFolder.empty() ? "." : modelFolder, ec);
  if (!ownFolder) {
    // A path taken from a file moves where the program reads and writes its settings: ask first.
    if (BatchMode) return;
    SetMessageParam(1, folder);
    if (ShowAlert(GetMessageText(kMsgWorkingFolderQuestion), akInfoYesNo, false) != mrYes) return;
  }
  DefaultFolder = *found;
}

}  // namespace ombrel
