// A plot on the page of the open print job: drawn again by the plot painting
// with every position mapped to the page (a 3-D plot as a picture of its
// view), its description above it, and the plot on the screen left exactly
// as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "platform/DrawingCanvas.h"
#include "printing/PrintServices.h"

namespace ombrel {

class TPlotWindow;

// The page a plot is printed on: its canvas and metrics, and the job's line
// counter with the call that advances it (starting a new page when needed).
struct TPlotPrintPage {
  TCanvas* Canvas = nullptr;
  // The canvas the job draws on now, which a new page may change; unset: Canvas.
  std::function<TCanvas*()> CurrentCanvas;
  TPrintMetrics Metrics;
  int32_t PageHeight = 0;
  int32_t* Line = nullptr;
  std::function<void(int32_t lines)> AdvanceLines;
  bool Previewing = false;
};

// The scale of a 2-D plot `extentWidth` pixels wide: what the page's width
// allows, never more than 8/7 of the screen size.
Extended PlotPrintScale(int32_t extentWidth, const TPrintMetrics& metrics);

// A description as printed in the current font: one line when narrower than
// the page, else cut after a blank, "+", "-" or "^" from the 50th character
// on, in at most three lines.
std::vector<std::string> DescriptionLines(TCanvas& canvas, const std::string& description, const TPrintMetrics& metrics);

// Prints the current plot (made current and refreshed by the caller).
// DrawingToDevice stays set for the rest of the job.
void PrintPlot(TPlotWindow& window, const TPlotPrintPage& page);

// The page of the print job that is open.
TPlotPrintPage PrintJobPage();

// Registers the Print dialog's Plots entry: each chosen plot printed on the job's page.
void InstallPlotPrinting();

}  // namespace ombrel
