// Curve fits of 10,000 plotted points with five coefficients: an equation of
// the user's own by Levenberg-Marquardt with numerical derivatives, and a
// fourth-order polynomial by the normal equations; beside them a linear
// regression of 10,000 table rows over six columns at order 6 (37 coefficients).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/ProgramInit.h"
#include "core/ProgramUnits.h"
#include "evaluator/Evaluator.h"
#include "platform/PlatformServices.h"
#include "plotsetup/CurveFit.h"
#include "plotsetup/LinearRegression.h"
#include "plots/PlotWindow.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

constexpr int kPoints = 10000;

Extended Model(Extended x) { return 2 * std::exp(0.5L * x) + 1 - 0.3L * x + 0.05L * x * x; }

void StartCompiler() {
  static bool started = false;
  if (started) return;
  started = true;
  InitCharacterTables('.');
  InstallCompilerLinks();
  InstallEvaluatorLinks();
  BuildFunctionCatalog();
  InitMainProgramUnit();
  static THeadlessPlatform platform;
  InstallPlatform(&platform);
}

std::string LastBox() {
  auto* headless = dynamic_cast<THeadlessPlatform*>(&Platform());
  return headless && !headless->shown.empty() ? headless->shown.back().text : std::string("the fit failed");
}

// A plot of one curve of 10,000 points of Model over 0..2.
void MakeFitPlot() {
  TPlotWindow& w = PlotWindow();
  w.DisposeAll();
  w.CreateMPRPtr();
  w.SelectTab(0);
  auto c = std::make_unique<TCurveRec>();
  c->NPoints = kPoints;
  c->Source = 2;
  c->XName = "X";
  c->YName = "Y";
  for (int i = 0; i < kPoints; ++i) {
    const Extended x = 2.0L * i / (kPoints - 1);
    c->XValues.push_back(x);
    c->YValues.push_back(Model(x) + 0.01L * std::sin(37.0L * i));
  }
  w.Current()->Curves.push_back(std::move(c));
}

void BM_UserEquationFiveCoefficients(benchmark::State& state) {
  StartCompiler();
  MakeFitPlot();
  const Extended guesses[] = {1.8L, 0.45L, 1.2L, -0.2L, 0.1L};
  ShowCurveFitGuess = [&guesses](TcfGuessDlg& g) {
    g.FormActivate();
    for (int k = 0; k < 5; ++k) {
      auto& row = g.Grid[static_cast<size_t>(k + 1)];
      row = {row[0], std::to_string(static_cast<double>(guesses[k])), "-1E10", "1E10"};
    }
    g.OKBtnClick();
    return g.ModalResult;
  };
  int32_t iterations = 0;
  for (auto _ : state) {
    TCurveFitDlg d;
    d.FormCreate();
    d.FormActivate();
    d.FormButtonClick(205);
    d.UserEqn = "Y = a0*exp(a1*X) + a2 + a3*X + a4*X^2";
    d.OKBtnClick();
    if (!d.PlotState) {
      static std::string text;
      text = LastBox();
      state.SkipWithError(text.c_str());
      break;
    }
    iterations = CurveFitSettings.Iterations;
    benchmark::DoNotOptimize(d.Coefficients);
  }
  state.counters["iterations"] = iterations;
  ShowCurveFitGuess = nullptr;
}
BENCHMARK(BM_UserEquationFiveCoefficients)->Unit(benchmark::kMillisecond);

void BM_FourthOrderPolynomial(benchmark::State& state) {
  StartCompiler();
  MakeFitPlot();
  for (auto _ : state) {
    TCurveFitDlg d;
    d.FormCreate();
    d.FormActivate();
    while (d.SpinDIGTag != 4) d.SpinDIGUpClick();
    d.OKBtnClick();
    if (!d.PlotState) {
      state.SkipWithError("the fit failed");
      break;
    }
    benchmark::DoNotOptimize(d.Coefficients);
  }
}
BENCHMARK(BM_FourthOrderPolynomial)->Unit(benchmark::kMillisecond);

void BM_RegressionOrder6SixColumns(benchmark::State& state) {
  StartCompiler();
  TTableWindow* w = SetUpTable(tkLookup, kPoints, 7);
  if (!w) {
    state.SkipWithError("no table");
    return;
  }
  const char* names[] = {"Y", "A", "B", "C", "D", "E", "F"};
  for (int c = 0; c < 7; ++c) w->Columns()[static_cast<size_t>(c)]->Header = names[c];
  for (int r = 0; r < kPoints; ++r) {
    Extended y = 1;
    for (int c = 1; c < 7; ++c) {
      const Extended x = 0.5L + std::fmod(0.618034L * (r + 1) * c, 1.0L);
      w->Columns()[static_cast<size_t>(c)]->Values[static_cast<size_t>(r)] = x;
      y += c * x + 0.1L * x * x;
    }
    w->Columns()[0]->Values[static_cast<size_t>(r)] = y;
  }
  for (auto _ : state) {
    TLinearRegressionDlg d;
    d.TableKind = tkLookup;
    d.FormCreate();
    d.FormActivate();
    d.Order = 6;
    d.ListBox1Index = 0;
    d.ListBox1Click();
    for (int c = 1; c < 7; ++c) {
      d.ListBox2Selected[static_cast<size_t>(c)] = true;
      d.ListBox2Click();
    }
    d.OKBtnClick();
    if (!d.Results || d.LastTerm != 36) {
      state.SkipWithError("the regression failed");
      break;
    }
    benchmark::DoNotOptimize(d.Coefficients);
  }
}
BENCHMARK(BM_RegressionOrder6SixColumns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel
