/*
 * Checks the quoted includes of a source tree against a table that gives folders a floor.
 * ReadFloorTable parses the table, and CheckLayers walks the tree, places each file by its folder
 * and judges each include that resolves to a file in the tree. Includes between different engine
 * folders also build a graph, whose loops are found with Tarjan's algorithm and shown as one short
 * round each. Entries are handed around as pointers into the table and compared by address, so the
 * table must outlive the check and stay unchanged during it.
 */
#include "layers/LayerCheck.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace ombrel::layers {

namespace fs = std::filesystem;

namespace {

// Matched with the dot and in this exact case.
const std::set<std::string> kSourceExtensions = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc"};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The added slash keeps coreutils/Thing.cpp out of the folder core.
bool InFolder(const std::string& relativeFile, const std::string& folder) {
  return StartsWith(relativeFile, folder + "/");
}

// Streaming drops trailing zeros, so floor 6 reads "6" and floor 2.5 reads "2.5", where
// std::to_string would give "6.000000".
std::string FloorText(double floor) {
  std::ostringstream s;
  s << floor;
  return s.str();
}

// Takes a named kind first, then a number that must use up the whole word. "2.5" gives an engine
// floor, "5x" stops at the x and fails, and "-1" parses but is below 0. The entry may have been
// changed even when the result is false, so callers must drop it then.
bool ParseKind(const std::string& word, TFloorEntry& entry) {
  static const std::map<std::string, TFloorKind> named = {{"qt", TFloorKind::PlatformQt},
                                                          {"forms", TFloorKind::Forms},
                                                          {"app", TFloorKind::App},
                                                          {"outside", TFloorKind::Outside}};
  if (auto it = named.find(word); it != named.end()) {
    entry.Kind = it->second;
    return true;
  }
  char* end = nullptr;
  entry.Floor = std::strtod(word.c_str(), &end);
  entry.Kind = TFloorKind::Engine;
  return !word.empty() && *end == '\0' && entry.Floor >= 0;
}

// The quoted includes of a file, in order.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> includes;
  std::string line;
  while (std::getline(in, line)) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    i = line.find_first_not_of(" \t", i + 1);
    // compare stops at the end of the line, so a short directive such as #if simply fails to
    // match.
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    i = line.find_first_not_of(" \t", i + 7);
    // Includes in angle brackets end here; they are not part of the tree.
    if (i == std::string::npos || line[i] != '"') continue;
    const size_t close = line.find('"', i + 1);
    if (close != std::string::npos) includes.push_back(line.substr(i + 1, close - i - 1));
  }
  return includes;
}

// The file an include names, relative to the root, as the compiler looks for
// it: beside the including file, then from the source folder. Empty when it
// is not in the tree.
std::string ResolveInclude(const fs::path& root, const std::string& includer, const std::string& include) {
  const fs::path candidates[] = {(fs::path(includer).parent_path() / include).lexically_normal(),
                                 fs::path(include).lexically_normal()};
  for (const fs::path& relative : candidates) {
    // After normalizing, a leading ".." means the path leaves the root: from core/A.h, "../../x.h"
    // becomes "../x.h" and is passed over, while "../tables/Store.h" becomes tables/Store.h.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") continue;
    std::error_code ec;
    // The overload with an error code reports a missing file as false instead of throwing.
    if (fs::is_regular_file(root / relative, ec)) return relative.generic_string();
  }
  return {};
}

// Entry points into the floor table and is not owned.
struct TSourceFile {
  std::string Path;  // relative to the root
  const TFloorEntry* Entry;
};

// Every source file under the root, leaving out hidden folders and build trees.
std::vector<std::string> SourceFiles(const fs::path& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    if (it->is_directory(ec)) {
      // A folder holding a CMakeCache.txt is taken for a build tree, whatever its name. The root
      // itself is not tested, only what lies below it.
      if (p.filename().string().starts_with(".") || fs::exists(p / "CMakeCache.txt", ec))
        it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec) && kSourceExtensions.count(p.extension().string()))
      files.push_back(p.lexically_relative(root).generic_string());
  }
  // Directory order is unspecified; sorting makes the reports, and the include picked as an edge's
  // first, the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// Why `from` may not include `to`, or empty when it may.
std::string FloorRuleBroken(const TFloorEntry& from, const TFloorEntry* to) {
  // Files under the same entry may include each other freely. This compares addresses, so both
  // entries must come from one table.
  if (to == &from) return {};
  const std::string target = to ? to->Folder + "/" : std::string("that folder");
  if (from.Kind == TFloorKind::Engine) {
    if (!to) return target + " stands on no floor";
    if (to->Kind != TFloorKind::Engine) return target + " stands above the engine";
    // Folders sharing a floor are strangers too: with results and equations both on 6, neither may
    // include the other.
    if (to->Floor == from.Floor)
      return target + " stands on floor " + FloorText(to->Floor) + ", the floor of " + from.Folder + "/";
    if (to->Floor > from.Floor)
      return target + " stands on floor " + FloorText(to->Floor) + ", above " + from.Folder + "/ on floor " +
             FloorText(from.Floor);
    return {};
  }
  // Forms and app entries fall through to the empty answer, so no floor rule binds them as
  // includers.
  if (from.Kind == TFloorKind::PlatformQt &&
      (!to || (to->Kind != TFloorKind::Engine && to->Kind != TFloorKind::PlatformQt)))
    return target + " stands above " + from.Folder + "/";
  return {};
}

struct TEdge {
  std::string File, Include;  // the first include that makes it
};

// The folder loops of the include graph: its strongly connected components of
// more than one folder (Tarjan).
std::vector<std::vector<std::string>> FolderLoops(const std::map<std::string, std::map<std::string, TEdge>>& graph) {
  // index numbers folders in the order they are met; low is the smallest number known to be
  // reachable within the component still being built.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> loops;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (auto it = graph.find(v); it != graph.end())
      for (const auto& [w, edge] : it->second) {
        if (!index.count(w)) {
          // low[w] is final only after the visit returns, so it is read afterwards.
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          // A folder already off the stack belongs to a finished component and must not pull low
          // down. With core as 0 and platform as 1, platform's include of core lowers its low to
          // 0, so both stay on the stack until core is done.
          low[v] = std::min(low[v], index[w]);
        }
      }
    // Only the first folder met of a component still has low equal to its own number; it then
    // takes everything above it off the stack as the component.
    if (low[v] != index[v]) return;
    std::vector<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      component.push_back(w);
    } while (w != v);
    // A single folder is no loop, and includes within one folder are not edges of the graph.
    if (component.size() > 1) {
      std::sort(component.begin(), component.end());
      loops.push_back(component);
    }
  };
  for (const auto& [v, edges] : graph)
    if (!index.count(v)) visit(v);
  std::sort(loops.begin(), loops.end());
  return loops;
}

// A shortest round from the loop's first folder back to it, inside the loop.
std::vector<std::string> RoundOf(const std::vector<std::string>& loop,
                                 const std::map<std::string, std::map<std::string, TEdge>>& graph) {
  // The breadth-first search must stay inside the loop, because folders outside it cannot lead
  // back to the start.
  const std::set<std::string> members(loop.begin(), loop.end());
  const std::string& start = loop.front();
  std::map<std::string, std::string> cameFrom;
  std::deque<std::string> queue = {start};
  while (!queue.empty()) {
    const std::string v = queue.front();
    queue.pop_front();
    for (const auto& [w, edge] : graph.at(v)) {
      // The start is left out of cameFrom at first, so that coming back to it is seen as closing
      // the round.
      if (!members.count(w) || cameFrom.count(w)) continue;
      cameFrom[w] = v;
      if (w == start) {
        std::vector<std::string> round = {start};
        // Follows the steps backwards. For a -> b -> c -> a it collects a, c, b, a, which the
        // reversal turns into the order of the includes.
        for (std::string at = cameFrom[start]; at != start; at = cameFrom[at]) round.push_back(at);
        round.push_back(start);
        std::reverse(round.begin(), round.end());
        return round;
      }
      queue.push_back(w);
    }
  }
  return loop;  // not reached: a component of more than one folder has a round
}

}  // namespace

const TFloorEntry* TFloorTable::Place(const fs::path& relativeFile) const {
  const std::string file = relativeFile.generic_string();
  const TFloorEntry* folder = nullptr;
  const TFloorEntry* named = nullptr;
  for (const TFloorEntry& e : Entries) {
    if (StartsWith(e.Folder, "*/")) {
      if (!named && file.find(e.Folder.substr(1) + "/") != std::string::npos) named = &e;
    } else if (InFolder(file, e.Folder) && (!folder || e.Folder.size() > folder->Folder.size())) {
      folder = &e;
    }
  }
  // The tests' own forms/ are tests.
  if (folder && folder->Kind == TFloorKind::Outside) return folder;
  return named ? named : folder;
}

// Collects an error for each bad line and goes on, so one reading names them all. A bad line adds
// no entry, and when a folder is listed twice the first listing stays.
TFloorTable ReadFloorTable(const std::string& text, std::vector<std::string>& errors) {
  TFloorTable table;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string folder, floor, extra;
    // Blank and comment-only lines are skipped but still counted, so the numbers in the errors
    // match the text.
    if (!(words >> folder)) continue;
    TFloorEntry entry;
    // Trailing slashes are dropped below, so "core/" and "core" count as the same folder.
    entry.Folder = folder;
    while (!entry.Folder.empty() && entry.Folder.back() == '/') entry.Folder.pop_back();
    const std::string where = "line " + std::to_string(number) + ": ";
    // Exactly two words are wanted; a third one is as wrong as a missing floor.
    if (!(words >> floor) || (words >> extra)) {
      errors.push_back(where + "expected \"folder floor\", found \"" + line + "\"");
    } else if (!ParseKind(floor, entry)) {
      errors.push_back(where + "\"" + floor + "\" is not a floor (a number, qt, forms, app or outside)");
    } else if (std::any_of(table.Entries.begin(), table.Entries.end(),
                           [&](const TFloorEntry& e) { return e.Folder == entry.Folder; })) {
      errors.push_back(where + entry.Folder + "/ is listed twice");
    } else {
      table.Entries.push_back(entry);
    }
  }
  return table;
}

// Runs in three steps: place the files, judge their includes while gathering the graph, then look
// for loops. An include can break more than one rule and is then reported under each.
std::vector<TViolation> CheckLayers(const fs::path& root, const TFloorTable& table) {
  std::vector<TViolation> violations;
  std::vector<TSourceFile> program;
  std::set<std::string> unplacedFolders;
  for (const std::string& file : SourceFiles(root)) {
    const TFloorEntry* entry = table.Place(file);
    if (!entry)
      unplacedFolders.insert(fs::path(file).parent_path().generic_string());
    else if (entry->Kind != TFloorKind::Outside && entry->Kind != TFloorKind::App)
      program.push_back({file, entry});
  }
  for (const std::string& folder : unplacedFolders)
    violations.push_back({TViolationKind::NotOnAFloor, folder.empty() ? "." : folder + "/", "",
                          "holds source files but stands on no floor of the table"});

  std::map<std::string, std::map<std::string, TEdge>> graph;  // engine folder -> folders it includes
  for (const TSourceFile& f : program) {
    if (f.Entry->Kind == TFloorKind::Engine) graph[f.Entry->Folder];
    for (const std::string& include : QuotedIncludes(root / f.Path)) {
      const std::string target = ResolveInclude(root, f.Path, include);
      if (target.empty()) continue;
      // May be null when the included file stands on no floor; FloorRuleBroken takes that as a
      // fault for an engine or platform includer.
      const TFloorEntry* to = table.Place(target);
      if (std::string why = FloorRuleBroken(*f.Entry, to); !why.empty())
        violations.push_back({TViolationKind::UpInclude, f.Path, include, why});
      // Goes by path and not by kind, so shell/forms/ may use shell headers while tables/forms/
      // may not, though both are the same entry.
      if (!InFolder(f.Path, "shell") && InFolder(target, "shell"))
        violations.push_back(
            {TViolationKind::ShellInclude, f.Path, include, "a shell/ header outside shell/ and app/"});
      // Allowed includes downwards count as well, since a loop needs both directions.
      if (f.Entry->Kind == TFloorKind::Engine && to && to->Kind == TFloorKind::Engine && to != f.Entry)
        graph[f.Entry->Folder].emplace(to->Folder, TEdge{f.Path, include});
    }
  }

  for (const std::vector<std::string>& loop : FolderLoops(graph)) {
    std::string folders, closing;
    for (const std::string& folder : loop) folders += (folders.empty() ? "" : ", ") + folder + "/";
    // The message names all folders of the loop but shows one round, which may pass through only
    // some: core, platform and tables can be reported with core -> platform -> core.
    const std::vector<std::string> round = RoundOf(loop, graph);
    std::string path = round.front() + "/";
    for (size_t i = 1; i < round.size(); ++i) {
      // Both lookups succeed because RoundOf steps along edges of this same graph.
      const TEdge& edge = graph.at(round[i - 1]).at(round[i]);
      path += " -> " + round[i] + "/";
      closing += (closing.empty() ? "" : "; ") + edge.File + " includes \"" + edge.Include + "\"";
    }
    violations.push_back({TViolationKind::FolderLoop, folders, closing,
                          std::to_string(loop.size()) + " engine folders include each other: " + path});
  }

  // Kinds follow their order in the enum. The stable sort leaves violations of one file in the
  // order its includes were read.
  std::stable_sort(violations.begin(), violations.end(), [](const TViolation& a, const TViolation& b) {
    return a.Kind != b.Kind ? a.Kind < b.Kind : a.File < b.File;
  });
  return violations;
}

const char* KindName(TViolationKind kind) {
  switch (kind) {
    case TViolationKind::NotOnAFloor:
      return "folder on no floor";
    case TViolationKind::UpInclude:
      return "include of the own or a higher floor";
    case TViolationKind::FolderLoop:
      return "loop of folders";
    case TViolationKind::ShellInclude:
      return "shell/ header outside shell/ and app/";
  }
  // Reached only for a value outside the enum.
  return "";
}

std::string DescribeViolations(const std::vector<TViolation>& violations) {
  std::ostringstream s;
  // An ordered map prints the totals in enum order, and kinds that did not occur get no line.
  std::map<TViolationKind, int> counts;
  for (const TViolation& v : violations) {
    ++counts[v.Kind];
    // Loops need their own form, because their Include holds whole sentences about the closing
    // includes and not a header name.
    if (v.Kind == TViolationKind::FolderLoop)
      s << "loop " << v.File << ": " << v.Why << " (" << v.Include << ")\n";
    else if (v.Include.empty())
      s << v.File << ": " << v.Why << "\n";
    else
      s << v.File << ": #include \"" << v.Include << "\": " << v.Why << "\n";
  }
  for (const auto& [kind, count] : counts) s << count << " x " << KindName(kind) << "\n";
  return s.str();
}

}  // namespace ombrel::layers
