// The private clipboard formats of drawn objects (shared by the Plot and the
// Diagram windows) and of plot text items. Both come from a clipboard that
// any program may fill, so the readers take nothing that the bytes do not
// hold whole: counts, record sizes, picture lengths and kinds are checked
// against the bytes present before a record is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "plots/PlotRecords.h"

namespace ombrel {

// A text item as it travels: the stored part, then its text as a string of
// up to 255 characters (a length byte and 255 bytes).
constexpr size_t kPlotTextMemorySize = kPlotTextRecordSize + 256;

// The length of the picture stream at the start of `data`, as its own header
// gives it; 0 when the bytes hold no whole picture.
size_t PictureStreamLength(const uint8_t* data, size_t size);

// Drawn objects: an int32 count, then each object's 115 bytes, each with a
// picture followed by the picture's stream. An object whose picture cannot
// say its own length (it would make the rest unreadable) is left out.
std::vector<uint8_t> WriteDrawObjectsFormat(const std::vector<const TDrawObjectRec*>& objects);
// Every object, or false (and nothing) when the bytes are damaged anywhere.
bool ReadDrawObjectsFormat(const uint8_t* data, size_t size, std::vector<std::unique_ptr<TDrawObjectRec>>& objects);

// Text items: an int32 count, then each item's bytes as it travels.
std::vector<uint8_t> WritePlotTextsFormat(const std::vector<const TPlotTextRec*>& texts);
bool ReadPlotTextsFormat(const uint8_t* data, size_t size, std::vector<std::unique_ptr<TPlotTextRec>>& texts);

}  // namespace ombrel
