/*
 * Ties the print commands to one shared printer device. Commands that open no Print dialog go
 * through PrepareProgramPrinter, which settles the output file and makes the device current before
 * printing starts. InstallPrintCommands must run before those links are used, because they read
 * the parent window and the model file name source that it stores.
 */
#include "printing/forms/PrintCommands.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPointer>

#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtPrintDevice.h"
#include "printing/forms/PreviewDlg.h"
#include "printing/forms/PrintDlg.h"
#include "platform/qt/QtText.h"
#include "equations/EquationsPrint.h"
#include "tables/TablePrint.h"

namespace ombrel {

TQtPrintDevice& ProgramPrinter() {
  // Never deleted, so the references handed out stay valid until the process ends.
  static TQtPrintDevice* device = [] {
    RegisterQtPrintPreview();
    return new TQtPrintDevice;
  }();
  return *device;
}

void Print1Click(QWidget* parent, const std::function<std::string()>& modelFileName) {
  TPrintDlg dialog(ProgramPrinter(), parent);
  dialog.ModelFileName = modelFileName;
  dialog.exec();
}

void PrintSetup1Click(QWidget* parent) {
  QPageSetupDialog dialog(&ProgramPrinter().Printer(), parent);
  if (dialog.exec() == QDialog::Accepted && MacroRecording) AppendMacroLine("PRINTSETUP");
}

bool PrepareProgramPrinter(QWidget* parent, bool askAgain) {
  TQtPrintDevice& device = ProgramPrinter();
  const bool toPdf = device.PrinterName() == kPrintToPdfName || device.PrinterName().empty();
  // An empty printer name counts as PDF. With `askAgain` false, a file already set on the printer
  // is used again without a question; a real printer skips the block.
  if (toPdf && (askAgain || device.Printer().outputFileName().isEmpty())) {
    if (BatchMode) return false;
    const QString file = QFileDialog::getSaveFileName(parent, "Print to PDF file", QString(), "PDF files (*.pdf)");
    if (file.isEmpty()) return false;
    device.SelectPrinter(kPrintToPdfName, Win1252FromQt(file));
  }
  SetPrintDevice(&device);
  return true;
}

namespace {
// Turns null when the window is destroyed, so a later link passes no parent instead of a dangling
// one.
QPointer<QWidget> printParent;
std::string (*printModelFileName)() = nullptr;
std::string ModelFileNameForPrint() { return printModelFileName ? printModelFileName() : std::string(); }
}  // namespace

void InstallPrintCommands(QWidget* parent, std::string (*modelFileName)()) {
  printParent = parent;
  printModelFileName = modelFileName;
  RegisterTablePrintParts();
  TablePrintSelectionLink = [](TTableWindow& window) {
    if (PrepareProgramPrinter(printParent)) PrintTableSelection(window, ModelFileNameForPrint());
  };
  PreparePrintDevice = [] { return PrepareProgramPrinter(printParent, false); };
  EquationPrintSelectionLink = [](const std::string& selection) {
    if (PrepareProgramPrinter(printParent)) PrintEquationSelection(selection, ModelFileNameForPrint());
  };
}

}  // namespace ombrel
