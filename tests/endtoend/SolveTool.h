// Runs the solve tool on a model file as a user would from the command line
// and reads back what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "support/TestFolders.h"

namespace ombrel::testing {

struct TSolvedVariable {
  long double Value = 0;
  std::string Text;   // the value as printed
  std::string Units;
};

struct TSolveRun {
  int Status = -1;    // the exit status; -1 when the tool did not run to its end
  std::string Out, Err;
  std::vector<std::string> Names;  // in the order printed
  std::map<std::string, TSolvedVariable> Values;

  // The value of `name`; a failed expectation (and 0) when it was not printed.
  long double operator[](const std::string& name) const;
};

// Runs the tool (a copy of it at `program`, when given) on `modelPath` with
// `workingFolder` as its working folder.
// `option`, when given, comes before the model's path.
TSolveRun RunSolveTool(const std::string& modelPath, const std::string& workingFolder,
                       const std::string& program = testing::BuiltProgramFile("solve"), const std::string& option = "");
// Writes `text` into `folder`/`name` and runs the tool on it there.
TSolveRun SolveText(const TempFolder& folder, const std::string& name, const std::string& text);

// |actual - expected| <= relative * |expected| (absolute near 0).
::testing::AssertionResult RelativelyNear(long double actual, long double expected, long double relative);

}  // namespace ombrel::testing
