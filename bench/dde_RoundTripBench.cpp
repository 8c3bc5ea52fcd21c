// Round trips over one connection of the DDE socket: the client in a thread of
// its own, the server on the event loop as in the program, each request a
// macro line the interpreter serves without calculating. The median and the
// 99th percentile of 10,000 round trips are the counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ProgramState.h"
#include "platform/CommandClient.h"
#include "platform/qt/CommandServer.h"
#include "shell/MainWindow.h"
#include "shell/dde/DdeServer.h"
#include "support/TestFolders.h"

using namespace ombrel;

namespace {

// Everything one server needs, built once and kept for the whole run. The members are destroyed in
// reverse order, so server goes before the dde object it was built on.
struct TServerRun {
  TServerRun() {
    setenv("LC_ALL", "C", 1);
    // mkdtemp replaces the six X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/ombrel-ddebench-XXXXXX";
    folder = mkdtemp(tmpl);
    main = std::make_unique<TKUV_D>();
    main->FormCreate(testing::BuiltProgramFolder(), folder);
    DefaultFolder = folder;
    dde.SetConnections(&server);
    listening = server.Listen(folder + "/ombrel", "KUV");
  }
  // The server is stopped before the folder its socket lives in is deleted. The error_code form of
  // remove_all reports a failure without throwing out of the destructor.
  ~TServerRun() {
    server.Stop();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  std::unique_ptr<TKUV_D> main;
  TDdeServer dde;
  TCommandServer server{dde};
  bool listening = false;
};

void BM_RequestRoundTrip(benchmark::State& state) {
  // Qt keeps references to argc and argv, so both must live as long as the application. run is
  // made after app and is therefore destroyed before it.
  static int argc = 1;
  static char name[] = "bench_dde";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static TServerRun run;
  if (!run.listening) {
    state.SkipWithError("no server");
    return;
  }
  constexpr int kTrips = 10000;
  for (auto _ : state) {
    std::vector<double> micros;
    micros.reserve(kTrips);
    bool failed = false;
    QEventLoop loop;
    // The client blocks on each answer, so it needs its own thread while this one runs the event
    // loop that serves it.
    std::thread client([&] {
      TCommandClient c;
      const std::string request = RequestFrame("[STOPCRIT IT=250]", "");
      if (!c.Connect(run.folder + "/ombrel/KUV.dde") ||
          c.Exchange(InitiateFrame("KUV", "DDE"), 5000).Got != TCommandClient::TGot::Reply) {
        failed = true;
      } else {
        for (int i = 0; i < kTrips && !failed; ++i) {
          const auto t0 = std::chrono::steady_clock::now();
          const TCommandClient::TAnswer a = c.Exchange(request, 5000);
          const auto t1 = std::chrono::steady_clock::now();
          if (a.Got != TCommandClient::TGot::Reply || a.Frame.First != "CalcsDone") failed = true;
          micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
      }
      // The queued call is delivered by the thread that owns loop. If the client fails before exec
      // starts, the quit waits in the event queue and is not lost.
      QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    // failed and micros are plain variables written by the client. Only after join may this thread
    // read them.
    client.join();
    if (failed) {
      state.SkipWithError("a round trip failed");
      return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // With 10,000 sorted times the median is entry 5000 and this is entry 9900.
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  }
}
// One iteration already holds all the round trips, so the library is kept from repeating it.
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
