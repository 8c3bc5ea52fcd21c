// The rules of each top menu with their lists on a large model. They run at
// every opening of a menu and before every shortcut.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "shell/MenuStates.h"
#include "support/LargeMenuModel.h"

namespace ombrel {
namespace {

const char* const kMenus[] = {"File1", "Edit1", "Search1", "Options1", "Calculate1",
                              "Tables1", "Plots1", "Windows1", "Help1"};

void BM_MenuOpening(benchmark::State& state) {
  const char* menu = kMenus[state.range(0)];
  std::vector<TBookmarkRec> marks;
  const TMenuSnapshot s = testing::LargeMenuModel(marks);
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
