#include "app/MacroLinks.h"

#include <QPageLayout>
#include <QPrinterInfo>

#include "platform/qt/QtPrintDevice.h"
#include "plots/PlotWindow.h"
#include "platform/qt/QtText.h"
#include "printing/forms/PrintCommands.h"
#include "shell/macros/MacroWindowCommands.h"

namespace ombrel {

void LinkMacroWindows() {
  MacroWindowLinks.plotCount = [] { return static_cast<int32_t>(PlotWindow().TabCaptions.size()); };
  MacroWindowLinks.plotCaption = [](int32_t index) {
    const std::vector<std::string>& tabs = PlotWindow().TabCaptions;
    return index >= 0 && static_cast<size_t>(index) < tabs.size() ? tabs[static_cast<size_t>(index)] : std::string();
  };
  MacroWindowLinks.showPlot = [](int32_t index) {
    if (index >= 0) PlotWindow().SelectTab(index);
    PlotWindow().Show();
  };
  MacroWindowLinks.printers = [] { return PrinterNames(); };
  MacroWindowLinks.selectPrinter = [](int32_t index) {
    const std::vector<std::string> names = PrinterNames();
    if (index >= 0 && static_cast<size_t>(index) < names.size()) {
      ProgramPrinter().SelectPrinter(names[static_cast<size_t>(index)]);
      return;
    }
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    ProgramPrinter().SelectPrinter(fallback.isNull() ? std::string(kPrintToPdfName)
                                                     : Win1252FromQt(fallback.printerName()));
  };
  MacroWindowLinks.setLandscape = [](bool landscape) {
    ProgramPrinter().Printer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  };
  MacroWindowLinks.setCopies = [](int32_t copies) { ProgramPrinter().Printer().setCopyCount(copies); };
}

}  // namespace ombrel
