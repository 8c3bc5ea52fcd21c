#include "printing/forms/PrintCommands.h"

#include <QPageSetupDialog>

#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtPrintDevice.h"
#include "printing/forms/PreviewDlg.h"
#include "printing/forms/PrintDlg.h"

namespace ombrel {

TQtPrintDevice& ProgramPrinter() {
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

}  // namespace ombrel
