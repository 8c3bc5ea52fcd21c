#include "shell/CommandLine.h"

#include "core/ShortString.h"

namespace ombrel {

bool IsSwitchParameter(const std::string& param) {
  return param.size() > 1 && param[0] == '/' && param.find('/', 1) == std::string::npos;
}

TStartupSwitches ReadStartupSwitches(const TParameters& params) {
  TStartupSwitches s;
  if (!params.empty()) {
    const std::string first = CutTo(params[0], kShortStringCapacity);
    s.FirstParameter = first;
    const size_t dot = first.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : UpperCase(first.substr(dot, 4));
    if (extension == ".EMF") {
      s.BatchMode = true;
      s.MacroFileName = first;
    } else if (UpperCase(first) == "/HIDE") {
      s.HiddenStart = true;
    }
  }
  s.ShowSplash = !(params.size() == 2 && UpperCase(params[1]) == "/NOSPLASH");
  return s;
}

bool HasMultSwitch(const TParameters& params) {
  for (const std::string& p : params) {
    if (IsSwitchParameter(p) && UpperCase(p).find("/MULT") != std::string::npos) return true;
  }
  return false;
}

int16_t ReadConfigSwitch(const TParameters& params) {
  for (const std::string& p : params) {
    if (!IsSwitchParameter(p) || p[1] < '1' || p[1] > '9') continue;
    if (p[1] == '1' && p.size() > 2 && p[2] == '0') return 10;
    return static_cast<int16_t>(p[1] - '0');
  }
  return 1;
}

}  // namespace ombrel
