// A large model as the menus see it: 200 bookmarks out of name order, 100
// plots and 100 hot areas in one chain of child diagrams (the deepest walk).
#pragma once

#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "shell/MenuStates.h"

namespace ombrel::testing {

// `marks` receives the bookmarks the snapshot points at.
inline TMenuSnapshot LargeMenuModel(std::vector<TBookmarkRec>& marks) {
  marks.assign(200, TBookmarkRec());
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
  return s;
}

}  // namespace ombrel::testing
