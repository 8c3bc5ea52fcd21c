// The two diagram sections of the model file, read into and written from the
// diagram's records (diagram/DiagramRecords.h).
//
// Diagram section: int32 picture flag (16: 4 x int16 header, int32 m, m bytes
// of metafile bits; 0 none), int16 N, N records of a 75-byte head and its
// text. Records in order: the main window's record (kind 11), the Save and
// Load buttons, every item followed by its drop-down strings, per hot area its
// record, its navigation record, its child picture record with the picture,
// and its window record, every button, the Help buttons of every window.
//
// Diagram windows section: int32 s and s bytes of strings (1 and a zero byte
// when written), then the object list: int16 count, per entry a 115-byte
// object (67 in the old format); a group's member list follows it as a nested
// list, a picture or formatted text by int32 size and its bytes; after a
// kind-4 end marker a list's entries are diagram records. The Report window's
// text is the last entry: kind 5, owner -999.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "files/ModelSections.h"

namespace ombrel {

// How the sections are written: the current form, or the old one (67-byte
// objects, no member lists, no Report window text, child pictures in files of
// their own beside the model file).
struct TDiagramWriteForm {
  bool OldFormat = false;
  // The model file being written: its name names the child pictures; in the
  // old form their files go to its folder. Empty: ModelFileName.
  std::string FileName;
};

// False when a child picture's file of the old form could not be written.
bool WriteDiagramSections(TBinaryWriter& out, const std::vector<int16_t>* newNumbers,
                          const TDiagramWriteForm& form);

// Readers of the two sections; false for a damaged section (what was read
// before the damage stays).
bool ReadDiagramSection(TReadContext& rc);
bool ReadDiagramWindowsSection(TReadContext& rc);

// The variables of the diagram a purging save must keep: every item's bound
// variable and the position variables of items, hot areas, objects and
// buttons.
std::vector<int16_t> MarkDiagramVariables();

// After the whole model is read: every window's background picture becomes a
// picture object of that window, its bits wrapped in a placeable metafile
// header sized by the picture's extents / 25.4.
void BackgroundPicturesToObjects();
// The placeable metafile of a background picture (22-byte header, then the bits).
std::vector<uint8_t> PlaceableMetafile(int16_t width, int16_t height, const std::vector<uint8_t>& bits);

// The text of the drop-down strings of an item read from an old file: the
// string numbers in decimal, each followed by one blank ("12 15 "). A last
// number without its blank is not read.
std::vector<int32_t> DropDownStringNumbers(const std::string& text);

// Whether a name read from a file may name a file beside the model file: a
// plain name, no folder part, no "..".
bool IsPlainFileName(const std::string& name);

}  // namespace ombrel
