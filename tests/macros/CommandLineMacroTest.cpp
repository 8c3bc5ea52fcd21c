// `ombrel run.emf` run as a script would run it: no display, the exit status
// and standard error read back.
#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "support/UserFolderEnvironment.h"
#include "support/PdfText.h"
#include "support/TestFolders.h"

// Each test writes a macro into a fresh temporary folder, starts the built program on it as a
// child process and waits for it to end. It then checks the exit status, the text on standard
// error and the files left in the folder. RunProgram does the spawning and waiting, ReadAll brings
// files back, and CrLfLines cuts a saved table into rows. The temporary folder is the child's
// working folder and also the base of its user folders, so relative names in a macro and the log
// under state/ombrel both land there.
extern char** environ;

namespace ombrel {
namespace {

#ifdef OMBREL_WITH_PROGRAM

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// search or line count in the calling test.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program on `macro` in `folder` without a display; its exit status.
int RunProgram(const testing::TempFolder& folder, const std::string& macro, std::string& errors) {
  std::vector<std::string> env;
  // The child gets a filtered copy of this environment. The display variables and any Qt platform
  // choice are dropped so that the run depends on no screen, and inherited user-folder variables
  // make way for the ones added after the loop.
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("QT_QPA_PLATFORM=") ||
        testing::IsUserFolderVariable(v))
      continue;
    env.push_back(v);
  }
  for (const std::string& v : testing::UserFolderVariables(folder.path())) env.push_back(v);
  // envp points into the strings of env, so it is filled once env is complete: a later push_back
  // could move the strings and leave the pointers dangling. posix_spawn finds the end of the list
  // by the closing null.
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = testing::BuiltProgramFile("ombrel"), file = macro;
  char* argv[] = {program.data(), file.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string err = folder / "stderr.txt";
  // Truncating matters when a test runs the program twice in one folder: the second run's messages
  // must not be mixed with the first's.
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The macro's name and the relative names inside it are resolved by the child against this
  // folder; the test process keeps its own working folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // An exit status lies in 0 to 255, so -1 cannot be confused with one. It means that the child
  // was not started, in which case errors keeps its old text, or that it ended without exiting
  // normally.
  if (started != 0) return -1;
  int status = 0;
  // The child must have ended before stderr.txt is read, or the text could be incomplete.
  waitpid(pid, &status, 0);
  errors = ReadAll(err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLineMacro, AMacroFileRunsUnattendedAndEndsWithItsStatus) {
  testing::TempFolder folder;
  {
    // The block closes the stream, which puts the macro on disk before the program opens it.
    std::ofstream m(folder / "run.emf", std::ios::binary);
    m << "OPEN " << testing::SourceFile("examples/PumpAndPipe.txt") << "\r\nSOLVE\r\nSAVESOL out.txt\r\nQUIT\r\n";
  }
  std::string errors;
  ASSERT_EQ(RunProgram(folder, "run.emf", errors), 0) << errors;
  const std::string out = ReadAll(folder / "out.txt");
  // Pump head 40 - 8000 Q^2 equals 15 + (0.02*250/0.1 + 4.5) V^2/(2 g), V = Q/(pi 0.1^2/4):
  // Q = 0.02171 m^3/s, 36.23 m of head (worked by hand).
  EXPECT_NE(out.find("Q=0.02171"), std::string::npos) << out;
  // With the flow above, 40 - 8000 * 0.02171^2 = 40 - 3.77 = 36.23. Both searches match the
  // leading digits, so more decimals may follow.
  EXPECT_NE(out.find("H_pump=36.23"), std::string::npos) << out;

  {
    std::ofstream m(folder / "bad.emf", std::ios::binary);
    // There is no QUIT here: the failed OPEN itself has to end the program, as RunProgram waits
    // without a time limit.
    m << "OPEN " << (folder / "missing.KUV") << "\r\nSOLVE\r\n";
  }
  EXPECT_EQ(RunProgram(folder, "bad.emf", errors), 1);
  EXPECT_NE(errors.find("KUVMacro.log\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("File " + (folder / "missing.KUV") + " was not found."), std::string::npos) << errors;
  // none.emf was never written. A macro file that cannot be read gives 2, apart from the 1 of a
  // macro that stopped at an error.
  EXPECT_EQ(RunProgram(folder, "none.emf", errors), 2);
}

TEST(CommandLineMacro, AMacroBuildsAlterSolvesAndSavesATable) {
  testing::TempFolder folder;
  {
    std::ofstream model(folder / "square.txt", std::ios::binary);
    model << "y = x^2 + 1\r\n";
    std::ofstream m(folder / "table.emf", std::ios::binary);
    m << "OPEN " << (folder / "square.txt") << "\r\nNEWTABLE 'Runs' 5 x y\r\n"
      << "ALTERVAL 'Runs' x ROWS 1..5 FIRST=1 INC=1\r\nSOLVETABLE 'Runs' 1..5\r\n"
      << "SAVETABLE 'Runs' runs.txt\r\nQUIT\r\n";
  }
  std::string errors;
  ASSERT_EQ(RunProgram(folder, "table.emf", errors), 0) << errors << ReadAll(folder / "state/ombrel/KUVMacro.log");
  // y = x^2 + 1 for x = 1..5: 2, 5, 10, 17, 26.
  std::vector<std::string> lines;
  const std::string text = ReadAll(folder / "runs.txt");
  // A closing CR LF adds no empty line, because from then equals the size. Without a further CR LF
  // end is npos, and substr takes the rest of the text.
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find("\r\n", from);
    lines.push_back(text.substr(from, end - from));
    from = end == std::string::npos ? text.size() : end + 2;
  }
  // One line precedes the five runs, so lines[run] is the row of that run.
  ASSERT_EQ(lines.size(), 6u) << text;
  for (int run = 1; run <= 5; ++run) {
    const std::string& line = lines[static_cast<size_t>(run)];
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(std::stold(line.substr(0, tab)), run) << line;
    EXPECT_EQ(std::stold(line.substr(tab + 1)), run * run + 1) << line;
  }
}

// The lines of a file written with CR LF.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  // For "a\r\nb\r\n" from goes 0, 3, 6 and the result is a, b.
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find("\r\n", from);
    lines.push_back(text.substr(from, end - from));
    from = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

TEST(CommandLineMacro, AnExampleTableIsSolvedSavedAndPrintedToPdf) {
  if (access(testing::kPdfToText, X_OK) != 0) GTEST_SKIP() << "poppler-utils not installed";
  testing::TempFolder folder;
  // The heat-exchanger example with the oil's outlet temperature left to the table.
  std::string model = ReadAll(testing::SourceFile("examples/HeatExchanger.txt"));
  // Left in, this equation would clash with the table's own values for T_h_out and the runs would
  // fail. The assertion tells when the example no longer contains the text.
  const size_t fixed = model.find("T_h_out = 60 [C]");
  ASSERT_NE(fixed, std::string::npos);
  model.erase(fixed, std::string("T_h_out = 60 [C]").size());
  {
    std::ofstream(folder / "exchanger.txt", std::ios::binary) << model;
    std::ofstream m(folder / "study.emf", std::ios::binary);
    m << "OPEN " << (folder / "exchanger.txt") << "\r\nNEWTABLE 'Runs' 5 T_h_out q\r\n"
      << "ALTERVAL 'Runs' T_h_out ROWS 1..5 FIRST=40 LAST=80\r\nSOLVETABLE 'Runs' 1..5\r\n"
      << "SAVETABLE 'Runs' runs.txt\r\nPRINTSETUP PRINTER='Print to PDF file'\r\nPRINT EQU PAR1\r\nQUIT\r\n";
  }
  std::string errors;
  ASSERT_EQ(RunProgram(folder, "study.emf", errors), 0) << errors << ReadAll(folder / "state/ombrel/KUVMacro.log");
  // q = m_dot_h c_p_h (150 - T_h_out) = 4.2 kW/K times 110, 100, 90, 80, 70 K (by hand).
  const double q[] = {462, 420, 378, 336, 294};
  const std::vector<std::string> lines = CrLfLines(ReadAll(folder / "runs.txt"));
  ASSERT_EQ(lines.size(), 6u) << ReadAll(folder / "runs.txt");
  for (int run = 1; run <= 5; ++run) {
    const std::string& line = lines[static_cast<size_t>(run)];
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // Five rows from 40 to 80 are 10 apart, so run 1 has 30 + 10 = 40 and run 5 has 80.
    EXPECT_NEAR(std::stod(line.substr(0, tab)), 30 + 10 * run, 1e-9) << line;
    EXPECT_NEAR(std::stod(line.substr(tab + 1)), q[run - 1], 1e-6) << line;
  }
  // The macro names no output file; the PDF is expected under the macro's own name.
  const std::string pdf = testing::PdfText(folder / "study.pdf");
  ASSERT_FALSE(pdf.empty()) << ReadAll(folder / "state/ombrel/KUVMacro.log");
  EXPECT_NE(pdf.find("C_h = m_dot_h*c_p_h"), std::string::npos) << pdf;
  for (const char* value : {"462", "420", "378", "336", "294"}) EXPECT_NE(pdf.find(value), std::string::npos) << value;
}

// A table that cannot be solved, and an OPEN of what is no file, end the run
// with status 1 and their messages; the log goes to the user's state folder
// ($XDG_STATE_HOME/ombrel), since the program's own folder is no place of the user's.
TEST(CommandLineMacro, ATableThatCannotBeSolvedAndANonFileEndTheRunWithStatus1) {
  testing::TempFolder folder;
  {
    std::ofstream m(folder / "table.emf", std::ios::binary);
    m << "OPEN " << testing::SourceFile("examples/HeatExchanger.txt") << "\r\nNEWTABLE 'Table 1' 5 T_h_out UA q\r\n"
      << "ALTERVAL 'Table 1' T_h_out FIRST=40 LAST=80\r\nSOLVETABLE 'Table 1'\r\n"
      << "SAVETABLE 'Table 1' table.txt\r\nQUIT\r\n";
  }
  // Opening a pipe without a writer blocks, and /dev/zero has no end. A program that tried to read
  // either as a model would hang or read on, so a plain status 1 shows that it refused first.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  const std::string log = folder / "state/ombrel/KUVMacro.log";
  std::string errors;
  EXPECT_EQ(RunProgram(folder, "table.emf", errors), 1) << errors;
  const std::string told = "Run 1: T_h_out is set to a value in the worksheet and in run 1 of the Parametric Table.";
  EXPECT_NE(errors.find(log + "\n" + told + "\n"), std::string::npos) << errors;
  // SAVETABLE comes after the failing SOLVETABLE, so a table file would mean that the macro had
  // gone on.
  EXPECT_FALSE(std::filesystem::exists(folder / "table.txt"));
  EXPECT_NE(ReadAll(log).find("*** Error *** Run 1: T_h_out"), std::string::npos) << ReadAll(log);
  for (const std::string& target : {folder / "pipe", std::string("/dev/zero")}) {
    std::ofstream(folder / "open.emf", std::ios::binary) << "OPEN " << target << "\r\nQUIT\r\n";
    EXPECT_EQ(RunProgram(folder, "open.emf", errors), 1) << target;
    EXPECT_NE(errors.find(log + "\n" + target + " is a folder or a device, not a file: it cannot be read.\n"),
              std::string::npos) << errors;
  }
}

#endif


}  // namespace
}  // namespace ombrel
