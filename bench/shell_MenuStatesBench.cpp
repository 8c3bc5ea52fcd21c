// The rules of each top menu with their lists on a large model: 100 plots,
// 200 bookmarks and 100 hot areas in one chain of child diagrams. They run at
// every opening of a menu and before every shortcut.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "shell/MenuStates.h"

namespace ombrel {
namespace {

const char* const kMenus[] = {"File1", "Edit1", "Search1", "Options1", "Calculate1",
                              "Tables1", "Plots1", "Windows1", "Help1"};

void BM_MenuOpening(benchmark::State& state) {
  const char* menu = kMenus[state.range(0)];
  std::vector<TBookmarkRec> marks(200);
  for (size_t i = 0; i < marks.size(); ++i) {
    marks[i].Text = "MARK" + std::to_string((i * 7919) % 200);
    marks[i].Line = static_cast<int32_t>(i * 3);
  }
  TMenuSnapshot s;
  s.FrontTag = cwEquations;
  s.Bookmarks = &marks;
  s.PlotCount = 100;
  for (int i = 0; i < 100; ++i) s.PlotCaptions.push_back("Plot " + std::to_string(i + 1));
  for (int i = 0; i < 100; ++i) s.HotAreas.push_back({"Area " + std::to_string(i), i, i + 1});
  std::vector<TMenuItemRec> tree = MainMenuTree();
  for (auto _ : state) {
    ApplyMenuRules(menu, tree, s);
    benchmark::DoNotOptimize(tree.data());
  }
  state.SetLabel(menu);
}
BENCHMARK(BM_MenuOpening)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ombrel
