// The text of a PDF file as pdftotext lays it out (pages end in form feeds);
// empty when the tool is missing or fails.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "platform/PlatformServices.h"

namespace ombrel::testing {

inline constexpr const char* kPdfToText = "/usr/bin/pdftotext";

inline std::string PdfText(const std::string& pdf) {
  const std::string txt = pdf + ".txt";
  if (SpawnProgram(kPdfToText, {"-layout", pdf, txt}, true) != 0) return {};
  std::ifstream in(txt);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace ombrel::testing
