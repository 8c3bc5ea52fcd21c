#include "fuzz/PlotClipFormatsHarness.h"

#include <memory>
#include <vector>

#include "platform/PlatformServices.h"
#include "plots/PlotClipFormats.h"
#include "plots/PlotWindow.h"

namespace ombrel::fuzz {
namespace {

template <class T>
std::vector<const T*> Pointers(const std::vector<std::unique_ptr<T>>& items) {
  std::vector<const T*> out;
  for (const auto& item : items) out.push_back(item.get());
  return out;
}

template <class T, class Read, class Write>
void RoundTrip(const uint8_t* data, size_t size, Read read, Write write) {
  std::vector<std::unique_ptr<T>> items;
  if (!read(data, size, items)) {
    if (!items.empty()) __builtin_trap();
    return;
  }
  const std::vector<uint8_t> first = write(Pointers(items));
  std::vector<std::unique_ptr<T>> again;
  if (!read(first.data(), first.size(), again) || write(Pointers(again)) != first) __builtin_trap();
}

}  // namespace

void ReadPlotClipFormatsFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const bool texts = (data[0] & 1) != 0;
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  if (texts) RoundTrip<TPlotTextRec>(body, length, ReadPlotTextsFormat, WritePlotTextsFormat);
  else RoundTrip<TDrawObjectRec>(body, length, ReadDrawObjectsFormat, WriteDrawObjectsFormat);

  // Pasted into a plot as the Edit menu would.
  TPlotWindow& window = PlotWindow();
  window.CreateMPRPtr();
  window.SelectTab(0);
  HeadlessPlatform().clipboardBytes = {{texts ? kClipPlotTexts : kClipDrawObjects, std::vector<uint8_t>(body, body + length)}};
  if (texts) window.PasteText();
  else window.PasteObject();
  HeadlessPlatform().clipboardBytes.clear();
  window.DisposeAll();
}

}  // namespace ombrel::fuzz
