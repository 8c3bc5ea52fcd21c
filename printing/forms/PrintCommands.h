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

}  // namespace ombrel
