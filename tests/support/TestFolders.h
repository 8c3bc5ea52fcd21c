// Where the tests and benches find what they read and run. The program's
// folder is the running executable's (the build puts every executable beside
// the shipped files); the clone's data (fixtures, examples, fuzz corpora) is
// under the source folder the build records in its own folder. No folder is
// compiled in, so every clone and build folder compiles the same objects and
// the compiler cache shares them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ombrel::testing {

inline const std::string& BuiltProgramFolder() {
  static const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  return folder;
}

// A file or folder beside the program: ombrel, solve, ombrel-dde, USERLIB.
inline std::string BuiltProgramFile(const std::string& name) { return BuiltProgramFolder() + "/" + name; }

// A file or folder of the build, which holds the program's folder.
inline std::string BuildFile(const std::string& relative) {
  static const std::string build = std::filesystem::path(BuiltProgramFolder()).parent_path().string();
  return build + "/" + relative;
}

// A file or folder of the clone.
inline std::string SourceFile(const std::string& relative) {
  static const std::string source = [] {
    const std::string record = BuildFile("TestSourceFolder.txt");
    std::ifstream in(record);
    std::string folder;
    if (!std::getline(in, folder) || folder.empty()) {
      std::fprintf(stderr, "The clone's folder is not in %s: configure the build again.\n", record.c_str());
      std::abort();
    }
    return folder;
  }();
  return source + "/" + relative;
}

// The inputs a fuzz target keeps: tests/fuzz/corpus/<name>.
inline std::string CorpusFolder(const std::string& name) { return SourceFile("tests/fuzz/corpus/" + name); }

}  // namespace ombrel::testing
