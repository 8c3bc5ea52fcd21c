#include "platform/qt/QtText.h"

#include "platform/TextCodec.h"

namespace ombrel {

QString QtFromWin1252(const std::string& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (unsigned char c : text) out += QChar(static_cast<char16_t>(Win1252CodePoint(c)));
  return out;
}

std::string Win1252FromQt(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    if (c.isLowSurrogate()) continue;  // a pair is one character
    const int byte = c.isSurrogate() ? -1 : Win1252ByteOf(c.unicode());
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace ombrel
