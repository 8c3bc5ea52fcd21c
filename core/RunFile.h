// Opening a document with the desktop's program for it, or running a program
// and waiting for its end: manuals, the macro command RUN, diagram buttons and
// reports.
#pragma once

#include <string>
#include <vector>

namespace ombrel {

// True when the document was opened or the program ran. A program that cannot
// be started is reported (374 not found, 635 otherwise) and gives false;
// ErrorNumber is not touched.
bool RunFileAndWait(const std::string& path);

// The argument vector of a command line as the system splits it: blanks
// separate words, double quotes group them, and backslashes are literal except
// before a double quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace ombrel
