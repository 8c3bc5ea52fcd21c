#include "core/ColorTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/CharTables.h"

namespace ombrel {

namespace {

constexpr std::array<TColorValue, 17> kPlotColors = {
    kBlack,
    MakeColor(0, 0, 255),      // 1 blue
    MakeColor(255, 0, 0),      // 2 red
    MakeColor(0, 128, 0),      // 3 green
    MakeColor(128, 0, 128),    // 4 purple
    MakeColor(128, 0, 0),      // 5 maroon
    MakeColor(255, 255, 0),    // 6 yellow
    MakeColor(0, 255, 0),      // 7 lime
    MakeColor(128, 128, 0),    // 8 olive
    MakeColor(0, 255, 255),    // 9 aqua
    MakeColor(128, 128, 128),  // 10 gray
    MakeColor(255, 0, 255),    // 11 fuchsia
    MakeColor(0, 0, 128),      // 12 navy
    MakeColor(0, 128, 128),    // 13 teal
    MakeColor(192, 192, 192),  // 14 silver
    MakeColor(255, 128, 64),   // 15
    MakeColor(255, 255, 255),  // 16 white
};

}  // namespace

TColorValue PlotColor(int32_t number) {
  return number >= 1 && number <= 16 ? kPlotColors[static_cast<size_t>(number)] : kBlack;
}

TRGBColor PlotColorRGB(int32_t number) { return RGBOfColor(PlotColor(number)); }

TColorValue GrayOfColor(TColorValue color) {
  TRGBColor c = RGBOfColor(color);
  // In tenths, so that exact halves are exact and go to the even neighbour.
  int32_t tenths = 3 * c.Red + 6 * c.Green + c.Blue;
  int32_t level = tenths / 10;
  int32_t rest = tenths % 10;
  if (rest > 5 || (rest == 5 && level % 2 == 1)) ++level;
  auto g = static_cast<uint8_t>(level);
  return MakeColor(g, g, g);
}

std::string ColorName(int32_t number) {
  static const char* const kNames[] = {"Blue", "Red",  "Green",   "Purple", "Maroon", "Yellow", "Lime",   "Olive",
                                       "Aqua", "Gray", "Fuchsia", "Navy",   "Teal",   "Silver", "ltGray", "White"};
  return number >= 1 && number <= 16 ? kNames[number - 1] : "Black";
}

int32_t ParseColorWord(const std::string& word) {
  if (word.empty()) return 0;
  if ((word[0] >= '0' && word[0] <= '9') || word[0] == DecimalSeparator) {
    if (word.size() > 9) return 0;
    int32_t n = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n;
  }
  static const char* const kWords[] = {"BLACK", "BLUE", "RED",  "GREEN",   "PURPLE", "MAROON", "YELLOW", "LIME", "OLIVE",
                                       "AQUA",  "GRAY", "FUCHSIA", "NAVY", "TEAL",   "SILVER", "LTGRAY", "WHITE"};
  for (int32_t i = 0; i <= 16; ++i)
    if (word == kWords[i]) return i;
  return 0;
}

}  // namespace ombrel
