// A textbook menu file of 2,000 lines: its menu read and built, and the
// Select Problem dialog of its largest group (1,000 problems) read and made
// on the screen (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/ProgramWindows.h"
#include "shell/TextbookMenu.h"
#include "shell/forms/IndexDlg.h"

using namespace ombrel;

namespace {

// Writes a textbook menu file to the temporary folder once and times two uses of it: reading the
// file and building its menu, and opening the problem dialog on the group of 1,000. Both
// benchmarks take the path from the same function, so whichever runs first makes the file. The
// dialog benchmark also needs a Qt application, and it points the global Textbook at the file
// until its loop is done.
constexpr int kGroups = 19;
constexpr int kPerGroup = 50;
constexpr int kLargest = 1000;

// 6 header lines, 19 groups of 50 problems with a comment each, one of 1,000
// problems, and a group of 24 problems: 2,000 lines.
const std::string& TextbookFile() {
  // The lambda runs on the first call only, and its stream closes as it returns, so the whole file
  // is written before a caller opens it.
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "ombrel-bench-textbook.txb").string();
    std::ofstream out(file, std::ios::binary);
    out << "Engineering Thermodynamics\r\n1\r\nProblems of\r\nEngineering Thermodynamics\r\nby chapter\r\nheader\r\n";
    int lines = 6;
    for (int g = 1; g <= kGroups; ++g) {
      out << ">Chapter " << g << "\r\n; the chapter's problems\r\n";
      lines += 2;
      for (int p = 1; p <= kPerGroup; ++p, ++lines)
        out << "Problem " << g << "-" << p << "|ch" << g << "\\p" << p << ".kuv|ch" << g << "\\p" << p << ".htm|x|\r\n";
    }
    out << ">Review problems\r\n";
    ++lines;
    for (int p = 1; p <= kLargest; ++p, ++lines) out << "Review " << p << "|review\\r" << p << ".kuv|\r\n";
    out << ">Appendix\r\n";
    ++lines;
    // The count so far is 6 + 19 * 52 + 1 + 1,000 + 1 = 1,996, so this loop adds four lines and
    // stops at 2,000.
    for (int p = 1; lines < 2000; ++p, ++lines) out << "Table " << p << "|app\\t" << p << ".kuv|\r\n";
    return file;
  }();
  return path;
}

void BM_TextbookMenuOf2000Lines(benchmark::State& state) {
  const std::string& path = TextbookFile();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> lines = TextbookLines(bytes);
    if (!TextbookFormatOK(lines)) state.SkipWithError("format");
    TMenuItemRec menu = BuildTextbookMenu(lines);
    benchmark::DoNotOptimize(menu.Items.data());
  }
  state.SetLabel("2,000 lines, " + std::to_string(kGroups + 2) + " groups");
}
BENCHMARK(BM_TextbookMenuOf2000Lines)->Unit(benchmark::kMillisecond);

void BM_SelectProblemOfTheLargestGroup(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt keeps referring to argc and argv, so they are static like the application that uses them.
  static int argc = 1;
  static char name[] = "bench_shell";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<TProgramApplication> app;
  if (!QApplication::instance()) app = std::make_unique<TProgramApplication>(argc, argv);
  const TTextbookState saved = Textbook;
  Textbook.FileName = TextbookFile();
  for (auto _ : state) {
    TIndexDlg dialog;
    // The 19 chapters come first, so the review group is number 20; the size check below reports
    // an error if another group was read.
    dialog.ProblemIndex = kGroups + 1;
    dialog.FormActivate();
    if (dialog.Problems.size() != static_cast<size_t>(kLargest)) state.SkipWithError("the group was not read");
    TIndexDlgForm form(dialog, nullptr);
    benchmark::DoNotOptimize(form.theList);
  }
  Textbook = saved;
  state.SetLabel("1,000 problems");
}
BENCHMARK(BM_SelectProblemOfTheLargestGroup)->Unit(benchmark::kMillisecond);

}  // namespace
