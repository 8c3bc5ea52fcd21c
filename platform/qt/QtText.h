// The engine's Windows-1252 text at the screen boundary.
#pragma once

#include <QString>

#include <string>

namespace ombrel {

QString QtFromWin1252(const std::string& text);
// Characters with no Windows-1252 form become '?'.
std::string Win1252FromQt(const QString& text);

}  // namespace ombrel
