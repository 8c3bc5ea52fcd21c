/*
 * Fills MacroWindowLinks with functions through which macro commands reach the Plot window's tabs
 * and the program's printer. LinkMacroWindows only stores them; the window, the tab list and the
 * printer list are looked up when a link is called, so an index refers to the list as it stands
 * then. Indexes count from 0.
 */
#include "app/MacroLinks.h"

#include <QPageLayout>
#include <filesystem>
#include <QPrinterInfo>

#include "platform/qt/QtPrintDevice.h"
#include "plots/PlotPictures.h"
#include "plots/PlotWindow.h"
#include "platform/qt/QtText.h"
#include "printing/forms/PrintCommands.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroWindow.h"
#include "shell/macros/MacroWindowCommands.h"

namespace ombrel {

namespace {

// A macro prints without a dialog: "Print to PDF file" writes beside the
// macro file (the Macro window's, else the command line's), under its name
// with ".pdf".
void SelectMacroPrinter(const std::string& name) {
  if (name != kPrintToPdfName) {
    ProgramPrinter().SelectPrinter(name);
    return;
  }
  std::string pdf = !MacroWindowFileName.empty() ? MacroWindowFileName
                    : !MacroFileName.empty()     ? MacroFileName
                                                 : std::string("macro");
  const size_t slash = pdf.find_last_of("/\\"), dot = pdf.rfind('.');
  // The last dot starts an extension only if it follows the last slash: "a.b/run.txt" is cut to
  // "a.b/run", while "a.b/run" stays whole.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) pdf.resize(dot);
  std::error_code ec;
  // This overload reports failure in ec and does not throw; the name is then passed on without
  // being made absolute.
  const std::filesystem::path absolute = std::filesystem::absolute(pdf + ".pdf", ec);
  ProgramPrinter().SelectPrinter(name, ec ? pdf + ".pdf" : absolute.string());
}

}  // namespace

void LinkMacroWindows() {
  MacroWindowLinks.plotCount = [] { return static_cast<int32_t>(PlotWindow().TabCaptions.size()); };
  MacroWindowLinks.plotCaption = [](int32_t index) {
    const std::vector<std::string>& tabs = PlotWindow().TabCaptions;
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    return index >= 0 && static_cast<size_t>(index) < tabs.size() ? tabs[static_cast<size_t>(index)] : std::string();
  };
  MacroWindowLinks.showPlot = [](int32_t index) {
    // A negative index shows the window with its present tab.
    if (index >= 0) PlotWindow().SelectTab(index);
    PlotWindow().Show();
  };
  MacroWindowLinks.copyPlot = [](int32_t index) {
    TPlotWindow& window = PlotWindow();
    window.SelectTab(index);
    CopyToClip(window, cmClipboard, "", 1);
  };
  MacroWindowLinks.printers = [] { return PrinterNames(); };
  MacroWindowLinks.selectPrinter = [](int32_t index) {
    const std::vector<std::string> names = PrinterNames();
    if (index >= 0 && static_cast<size_t>(index) < names.size()) {
      SelectMacroPrinter(names[static_cast<size_t>(index)]);
      return;
    }
    // An index outside the list chooses the system's default printer, or the PDF file where there
    // is none.
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    SelectMacroPrinter(fallback.isNull() ? std::string(kPrintToPdfName) : Win1252FromQt(fallback.printerName()));
  };
  MacroWindowLinks.setLandscape = [](bool landscape) {
    ProgramPrinter().Printer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  };
  MacroWindowLinks.setCopies = [](int32_t copies) { ProgramPrinter().Printer().setCopyCount(copies); };
}

}  // namespace ombrel
