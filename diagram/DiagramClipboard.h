// Copy, Cut and Paste of a diagram window through the clipboard: the
// selection as a picture for other programs plus the drawn-object format
// (768, shared with the Plot window) and the diagram-item format (769), or
// the whole window as a picture. The formats come from a clipboard any
// program may fill: the readers check every count, size and length against
// the bytes present, and a damaged stream gives nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagram/DiagramDraw.h"
#include "diagram/DiagramRecords.h"
#include "platform/RasterImage.h"

namespace ombrel {

// An object list: int32 count, then per entry a 115-byte object; a group's
// member list follows its entry as a list of the same form, a picture its
// metafile (whose own header gives its length), a formatted-text box its
// int32 size and RTF. After an entry of kind 4 the rest of the count are
// diagram items as in the item format.
std::vector<uint8_t> WriteDiagramObjectsFormat(const std::vector<const TDiagramObject*>& objects);
bool ReadDiagramObjectsFormat(const uint8_t* data, size_t size, std::vector<TDiagramObject>& objects);
// int32 count, then each item's 386 bytes and, for a drop-down, int32 string
// count, int32 width and the strings (int32 n, then n + 1 bytes).
std::vector<uint8_t> WriteDiagramItemsFormat(const std::vector<const TDiagramTextRec*>& items);
bool ReadDiagramItemsFormat(const uint8_t* data, size_t size, std::vector<TDiagramTextRec>& items);

// What a copy puts on the clipboard.
struct TDiagramClipContent {
  std::vector<uint8_t> Objects;  // 768, empty: none
  std::vector<uint8_t> Items;    // 769
  std::vector<uint8_t> Svg;
  TRasterImage Image;
  std::string Text;  // a box's whole text
  std::string Rtf;
  bool Empty() const { return Objects.empty() && Items.empty() && Svg.empty() && Image.Empty() && Text.empty(); }
};

// How a window is drawn into a picture (its drawing state, with the box
// renderer); the engine sets the picture flags.
struct TDiagramClipWindow {
  int32_t Number = 0;
  TDiagramDrawState State;
  int32_t ClientWidth = 500, ClientHeight = 250;
  bool Ctrl = false;
};

// The content a copy of window `w` gives: with a selection its picture and
// formats (a lone box with no selected text: its whole text); without one
// the whole window as a picture (mode 0 with its items).
TDiagramClipContent CopyContent(const TDiagramClipWindow& w, int32_t mode);
// Copies and puts it on the clipboard; false when nothing went there.
bool CopytoClip(const TDiagramClipWindow& w, int32_t mode);
// Copies the selection and deletes it; nothing without a selection.
bool CuttoClip(const TDiagramClipWindow& w);

// Pastes the two private formats into window `window`: the copies 10 pixels
// right and down, selected. False when neither is on the clipboard or both
// are damaged.
bool PastePrivateFormats(int32_t window);
// A new formatted-text box for a paste: left 5, top 20, right client width
// - 20, bottom the client height.
TDiagramObject& NewPasteBox(int32_t window, int32_t clientWidth, int32_t clientHeight);
// A picture object at 20, 20 from the clipboard's picture, shrunk to the
// client area unless Ctrl is held.
bool PastePictureObject(int32_t window, const std::vector<uint8_t>& svg, const TRasterImage& image,
                        int32_t clientWidth, int32_t clientHeight, bool ctrl);
// The selected box of the window, when it is the only selected element.
TDiagramObject* SelectedTextBox(int32_t window);

// The main window's Edit commands reach the diagram window in front through these.
struct TDiagramClipLinks {
  std::function<void()> cut, copy, paste;
};
extern TDiagramClipLinks DiagramClipLinks;

}  // namespace ombrel
