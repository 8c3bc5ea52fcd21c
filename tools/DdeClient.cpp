// ombrel-dde: sends one request to a running copy of the program through its
// local socket and prints the reply's text. Exit status: 0 "CalcsDone" (or
// PLAY's echo), 1 "Error", 2 a negative reply or none in time, 3 no server,
// a refused initiate or a closed connection; 64 for a usage error.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/CommandClient.h"
#include "platform/InstanceNames.h"
#include "platform/TextCodec.h"

namespace {

constexpr const char* kUsage =
    "usage: ombrel-dde [--copy NAME] [--app KUV] [--topic T] [--timeout SECONDS] execute TEXT\n"
    "       ombrel-dde [options] request ITEM [SECOND]\n"
    "       ombrel-dde [options] initiate\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  // The program keeps its text in Windows-1252; the terminal speaks UTF-8.
  for (int i = 1; i < argc; ++i) args.push_back(ombrel::Utf8ToWin1252(argv[i]));
  const std::optional<ombrel::TClientArguments> parsed = ombrel::ParseClientArguments(args);
  if (!parsed) {
    std::fputs(kUsage, stderr);
    return 64;
  }
  const std::string folder = ombrel::TInstanceNames::DefaultFolder();
  if (folder.empty()) {
    std::fputs("ombrel-dde: XDG_RUNTIME_DIR is not set\n", stderr);
    return ombrel::kClientNoServer;
  }
  const ombrel::TClientRun run = ombrel::RunCommandClient(*parsed, ombrel::CommandSocketPath(folder, parsed->Copy));
  if (!run.Text.empty()) std::printf("%s\n", ombrel::Win1252ToUtf8(run.Text).c_str());
  return run.Status;
}
