/*
 * Starts the solve tool as a child process, waits for it to end, then turns its tab-separated
 * output into values a test can look up by name. Standard output and error go to files in a
 * temporary folder, which are read only after the wait, so the child never blocks on a full pipe.
 * Malformed output, a failed start or a missing name is recorded as a test failure and the caller
 * carries on.
 */
#include "SolveTool.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>

extern char** environ;

namespace ombrel::testing {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A name printed twice stands twice in Names, while Values keeps its last line. Text that is no
// number gives a Value of 0.
void ParseOutput(TSolveRun& run) {
  std::istringstream lines(run.Out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
      ADD_FAILURE() << "not NAME<TAB>VALUE<TAB>UNITS: " << line;
      continue;
    }
    TSolvedVariable v;
    const std::string name = line.substr(0, tab1);
    v.Text = line.substr(tab1 + 1, tab2 - tab1 - 1);
    v.Units = line.substr(tab2 + 1);
    v.Value = std::strtold(v.Text.c_str(), nullptr);
    run.Names.push_back(name);
    run.Values[name] = v;
  }
}

}  // namespace

long double TSolveRun::operator[](const std::string& name) const {
  auto it = Values.find(name);
  if (it == Values.end()) {
    ADD_FAILURE() << name << " was not printed";
    return 0;
  }
  return it->second.Value;
}

TSolveRun RunSolveTool(const std::string& modelPath, const std::string& workingFolder,
                       const std::string& programPath, const std::string& option) {
  TSolveRun run;
  TempFolder output;
  const std::string outPath = output / "out", errPath = output / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added: the output files are opened before the folder changes,
  // and a relative modelPath is resolved in workingFolder.
  posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  std::string program = programPath;
  std::string flag = option;
  // argv points into program and flag, so both must outlive the spawn call.
  std::vector<char*> argv = {program.data()};
  if (!flag.empty()) argv.push_back(flag.data());
  argv.push_back(const_cast<char*>(modelPath.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "the solve tool did not start: " << program;
    return run;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status, so Status stays -1.
  if (WIFEXITED(status)) run.Status = WEXITSTATUS(status);
  run.Out = ReadAll(outPath);
  run.Err = ReadAll(errPath);
  ParseOutput(run);
  return run;
}

TSolveRun SolveText(const TempFolder& folder, const std::string& name, const std::string& text) {
  const std::string path = folder / name;
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // tool starts.
  std::ofstream(path, std::ios::binary) << text;
  return RunSolveTool(path, folder.path());
}

::testing::AssertionResult RelativelyNear(long double actual, long double expected, long double relative) {
  const long double scale = std::fabs(expected) > 1e-300L ? std::fabs(expected) : 1.0L;
  const long double error = std::fabs(actual - expected) / scale;
  // For 201 against 200 the error is 1 / 200 = 0.005. A NaN error compares false and so fails,
  // even for two equal infinities.
  if (error <= relative) return ::testing::AssertionSuccess();
  std::ostringstream text;
  text.precision(19);
  text << "got " << actual << ", expected " << expected << " (relative error " << error << " > " << relative << ")";
  return ::testing::AssertionFailure() << text.str();
}

}  // namespace ombrel::testing
