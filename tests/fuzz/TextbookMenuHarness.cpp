#include "fuzz/TextbookMenuHarness.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/TextbookMenu.h"

namespace ombrel::fuzz {

namespace {

// The groups in menu order, depth first: their Tags must count 1, 2, 3 ...
void CollectTags(const TMenuItemRec& item, std::vector<int32_t>& tags) {
  for (const TMenuItemRec& child : item.Items) {
    tags.push_back(child.Tag);
    if (child.Items.size() > 0 && child.Items.front().Items.size() > 0) std::abort();  // two levels only
    CollectTags(child, tags);
  }
}

}  // namespace

void ReadTextbookMenuFromBytes(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = TextbookLines(bytes);
  for (const std::string& line : lines) {
    if (line.size() > kTextbookLineLimit || line.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  (void)TextbookFormatOK(lines);
  const TMenuItemRec menu = BuildTextbookMenu(lines);
  std::vector<int32_t> tags;
  CollectTags(menu, tags);
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i] != static_cast<int32_t>(i + 1)) std::abort();
  }
  // Every group's problems, and one past the last.
  for (int32_t group = 0; group <= static_cast<int32_t>(tags.size()) + 1; ++group) {
    std::vector<TTextbookProblemRec> problems;
    GroupProblems(lines, group, problems);
    for (const TTextbookProblemRec& p : problems) {
      if (p.Name.find('|') != std::string::npos || p.ModelFile.find('|') != std::string::npos) std::abort();
      if (p.HelpFile.find('|') != std::string::npos || p.Fourth.find('|') != std::string::npos) std::abort();
    }
  }
}

}  // namespace ombrel::fuzz
