#include "fuzz/DiagramClipHarness.h"

#include <vector>

#include "diagram/DiagramClipboard.h"

namespace ombrel::fuzz {
namespace {

template <class T>
std::vector<const T*> Pointers(const std::vector<T>& items) {
  std::vector<const T*> out;
  for (const T& item : items) out.push_back(&item);
  return out;
}

template <class T, class Read, class Write>
void RoundTrip(const uint8_t* data, size_t size, Read read, Write write) {
  std::vector<T> items;
  if (!read(data, size, items)) {
    if (!items.empty()) __builtin_trap();
    return;
  }
  const std::vector<uint8_t> first = write(Pointers(items));
  std::vector<T> again;
  if (!read(first.data(), first.size(), again) || write(Pointers(again)) != first) __builtin_trap();
}

}  // namespace

void ReadDiagramClipFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  if (data[0] & 1) RoundTrip<TDiagramTextRec>(data + 1, size - 1, ReadDiagramItemsFormat, WriteDiagramItemsFormat);
  else RoundTrip<TDiagramObject>(data + 1, size - 1, ReadDiagramObjectsFormat, WriteDiagramObjectsFormat);
}

}  // namespace ombrel::fuzz
