// The main window's Print and Print Setup commands.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace ombrel {

class TQtPrintDevice;

// The one printer the program prints on, made on first use.
TQtPrintDevice& ProgramPrinter();
void Print1Click(QWidget* parent, const std::function<std::string()>& modelFileName);
void PrintSetup1Click(QWidget* parent);
// The program printer for a job that opens no Print dialog (Print Selection,
// the macro PRINT): false when "Print to PDF file" was given no file. With
// `askAgain` the file is asked for even when one was chosen before.
bool PrepareProgramPrinter(QWidget* parent, bool askAgain = true);
// Gives the windows' Print Selection commands and the Print dialog the table parts.
void InstallPrintCommands(QWidget* parent, std::string (*modelFileName)());

}  // namespace ombrel
