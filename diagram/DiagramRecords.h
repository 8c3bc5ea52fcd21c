// The records of the Diagram window: its text items, input and output fields,
// drawn objects, hot areas with their child windows, buttons, and the
// program-wide diagram state. The windows show and edit these records; the
// model file reads and writes them; a model runs the same with no window.
//
// Window numbers: 0 the main Diagram window, n the child window of hot area n
// (the n-th entry of HotAreas). Every element carries the number of the window
// that shows it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DrawObjects.h"
#include "core/DrawingPrimitives.h"
#include "core/Extended.h"
#include "core/ModelRecords.h"  // TLongRect

namespace ombrel {

// The whole image of an item (clipboard), and the head the model file keeps.
constexpr size_t kDiagramTextRecSize = 386;
constexpr size_t kDiagramHeadSize = 75;
// A right or bottom of this value: the text is not measured yet.
constexpr int16_t kNotMeasured = 9999;

// Kinds of items and of the stored records of buttons and windows.
enum TDiagramItemKind : uint8_t {
  dkText = 0,
  dkInput = 1,
  dkOutput = 2,
  dkCalculateButton = 3,
  dkPlotButton = 4,
  dkSaveButton = 5,
  dkHelpButton = 6,
  dkLinkButton = 7,
  dkLoadButton = 8,
  dkPrintButton = 9,
  dkMovieButton = 10,
  dkWindowRecord = 11,
};

// Markers at offset 61 of stored records that are not items.
constexpr int16_t kHotAreaMarker = -1;
constexpr int16_t kChildPictureMarker = -2;
constexpr int16_t kNavigationMarker = -3;

// The allowable strings of a string input. Each entry may carry equations
// after "//". The window's own control is attached by the window; the engine
// never looks inside it.
struct TDropDownState {
  std::vector<std::string> Items;
  int32_t Width = 0;  // pixels, as the window measured it
  std::shared_ptr<void> Control;
};

// One text item, input field or output field (the 386-byte record).
struct TDiagramTextRec {
  uint8_t Kind = dkText;           // 0
  int16_t Variable = 0;            // 1: 1-based variable of Main; 0 none
  int16_t SelectedString = 0;      // 3: 0-based index into the drop-down's strings
  std::optional<TDropDownState> DropDown;  // 5: present = the item has a drop-down
  Extended Value = 0;              // 9
  TShortRect Bounds{25, 50, kNotMeasured, kNotMeasured};       // 19
  TShortRect SavedBounds{25, 50, kNotMeasured, kNotMeasured};  // 27
  int16_t LeftVariable = 0;        // 35
  int16_t TopVariable = 0;         // 37
  int16_t ColorNumber = 0;         // 39: files before 5.15 only
  int16_t FontSize = 12;           // 41
  int16_t FontFace = 0;            // 43: index of FontFaceName
  int16_t Style = 0;               // 45: 1 bold + 2 italic + 4 underline
  int16_t FormattedStrings = 0;    // 47: drop-down strings drawn as formatted text
  uint8_t Background = 1;          // 49
  uint8_t Frame = 0;               // 50
  uint8_t Movable = 1;             // 51
  uint8_t Units = 1;               // 52: string input: use allowable strings
  uint8_t Name = 1;                // 53
  uint8_t Orientation = 0;         // 54: 0 horizontal, 1 vertical, 2 by Angle
  int16_t NameWidth = 0;           // 55
  int16_t UnitsWidth = 0;          // 57
  int16_t Angle = 0;               // 59
  int16_t Window = 0;              // 61
  int16_t Reserved63 = 0;          // 63
  int16_t StringCount = 0;         // 65: stored form only
  uint8_t Hidden = 0;              // 67
  uint8_t Selected = 0;            // 68
  int16_t StringsFile = 0;         // 69: StringValues index of the strings file; 0 typed
  int16_t Reserved71 = 0;          // 71
  std::string Text;                // 75: string[255] (its length goes to 73)
  std::string VariableName;        // 331: string[30], clipboard copies only
  int16_t SavedVariable = 0;       // 362: the number before a purge's renumbering
  std::array<uint8_t, 2> Reserved364{};
  uint32_t TextColor = 0x000000;        // 366
  uint32_t BackgroundColor = 0xFFFFFF;  // 370
  std::vector<std::string> StringCopy;  // 374: clipboard copies only
  int32_t DropDownWidth = 0;            // 378: clipboard copies only
  // 382: the item's font lives in the window while it draws; never stored.

  bool HasDropDown() const { return DropDown.has_value(); }
};

// The 386-byte image: pointers go out as present marks (1) or 0; the font at
// 382 as 0. Reading takes the marks: a non-zero 5 makes an empty drop-down.
void DiagramTextToImage(const TDiagramTextRec& item, uint8_t* image);
void DiagramTextFromImage(const uint8_t* image, TDiagramTextRec& item);
// The 75-byte head only (offset 73 from the text's length, at most 255).
void DiagramHeadToImage(const TDiagramTextRec& item, uint8_t* head);
// Fills the fields of the head; the text is not in it.
void DiagramHeadFromImage(const uint8_t* head, TDiagramTextRec& item);

// A drawn object of a diagram window: the plot's record plus the diagram's own
// parts. A group (kind 3 with members) holds its member objects, then one
// kind-4 end marker, then its member text items; its picture is a metafile of
// them. A formatted-text box (kind 5) keeps its rich text as bytes.
struct TDiagramObject;
struct TDiagramGroup {
  std::vector<TDiagramObject> Objects;   // the member objects and, last, the kind-4 end marker
  std::vector<TDiagramTextRec> Texts;    // the member text items after it
};

struct TDiagramObject {
  TDrawObjectRec Rec;
  std::vector<uint8_t> RichText;         // kind 5: the box's rich-text stream
  std::shared_ptr<TDiagramGroup> Members;  // set: a group
  // The window's control of a formatted-text box; the engine never looks inside.
  std::shared_ptr<void> Control;

  bool IsGroup() const { return Members != nullptr; }
};

// A background picture of a diagram window: a Windows metafile with its
// 16-byte header (mapping mode, extents, handle word).
struct TDiagramPicture {
  int16_t MapMode = 8;
  int16_t XExtent = 0;
  int16_t YExtent = 0;
  int16_t HandleWord = 0;  // no meaning; kept so that a file reads back as it was
  std::vector<uint8_t> Bits;
};

// A button of the window itself (Save, Load, Help, the two navigation buttons
// of a child).
struct TWindowButton {
  TShortRect Bounds;
  bool Visible = false;
  std::string Caption;
};

// One diagram window: the main one (number 0) or a hot area's child.
struct TDiagramWindowRec {
  int32_t Number = 0;
  int32_t ParentNumber = 0;
  std::string Caption;                  // a child's: its hot area's name
  int16_t Left = 0, Top = 0, Width = 500, Height = 250;  // a child's place
  TShortRect ToolBar{425, 15, 0, 0};    // left, top, right, bottom
  bool ToolBarShown = false;            // edit mode while shown
  TWindowButton SaveButton{{}, false, "Save"};  // main window only
  TWindowButton LoadButton{{}, false, "Load"};  // main window only
  TWindowButton HelpButton{{}, false, "Help"};
  std::string HelpTarget;
  bool HelpNoGlyph = false;
  TWindowButton GotoButton;             // a child's go-to-diagram button
  TWindowButton UpLevelButton;          // a child's up-a-level button
  std::optional<TDiagramPicture> Picture;
  int16_t PictureLeft = 0, PictureTop = 0;
  // Painting resets the extent to (10000, 10000, 0, 0) and widens it by every element.
  TLongRect Extent{10000, 10000, 0, 0};
  bool ChosenForPrinting = false;       // memory only
};

// One hot area; entry n of HotAreas opens child window n.
struct THotAreaRec {
  std::string Name;                     // also its child window's caption
  TLongRect Area;                       // in the owner window's diagram coordinates
  TDiagramWindowRec Child;
  uint8_t Enabled = 1;
  uint8_t ChosenForPrinting = 0;        // memory only
  int32_t OwnerWindow = 0;              // the file keeps its low 16 bits
  int16_t LeftVariable = 0, TopVariable = 0, WidthVariable = 0, HeightVariable = 0;
};

enum TPlotButtonKind : uint8_t { bkPlot = 0, bkLink = 1, bkPrint = 2, bkMovie = 3, bkCalculate = 4 };

// Link-button actions.
enum TLinkAction : int32_t {
  laDocument = 1, laModelFile = 2, laDistributedModel = 3, laChildWindow = 4, laMacroFile = 5,
  laLookupFile = 6,
};

// A button placed on a diagram window; the window's button control shows it.
struct TPlotButtonRec {
  // Of the button control itself.
  int32_t Tag = 0;           // plot: the plot number; calculate: 0 Solve, 1 Solve Table, 2 Min/Max, 3 Min/Max Table
  std::string Caption;
  TShortRect Bounds;
  bool Visible = true;
  bool HasGlyph = false;     // plot, print: the standard bitmap; calculate: unless "no glyph"
  // Its own fields.
  int32_t DragX = 0, DragY = 0;
  int32_t Window = 0;
  uint8_t Dragging = 0;
  uint8_t Kind = bkPlot;
  int32_t Action = 0;        // link: TLinkAction; 0 (or -1 as re-created) for the others
  std::string Target;        // link: file, number or macro line; audio-visual: the movie file
  int16_t GlyphNumber = 0;   // link: the image shown, below 1 none
  std::array<uint8_t, 4> Options{};  // audio-visual: sound, repeat, keep aspect ratio, show the player's buttons
  int16_t FrameWidth = 0, FrameHeight = 0;
  std::array<int16_t, 4> Variables{};  // audio-visual: left, top, width, height variables
  uint8_t SkipConfirmations = 0;
  int32_t TableNumber = 0;   // calculate: 0 every parametric table, n only table n
};

// The Report window's text as the model file carries it.
struct TReportTextRec {
  std::string Rtf;
};

// All lists live on the main Diagram window.
struct TDiagramState {
  std::vector<TDiagramTextRec> TextItems;
  std::vector<TDiagramObject> DrawObjects;
  std::vector<THotAreaRec> HotAreas;
  std::vector<TPlotButtonRec> Buttons;
  std::vector<TDiagramTextRec> BackupTextItems;
  std::vector<TDiagramObject> BackupObjects;
  // The backups are copies taken before an edit (a reset clears it with them).
  bool BackupTaken = false;
  TDiagramWindowRec Main;
  TReportTextRec ReportText;
};

// The program-wide diagram state.
extern TDiagramState Diagram;
// Set after a calculation solved the model; cleared by any committed input or
// model change. Outputs drawn while it is clear are grey.
extern bool ResultsCurrent;
// Set after the window's creation and after Clear; cleared by the first paint
// that finds content.
extern bool DiagramEmpty;

// What the model reader tells the windows once a file's diagram is read. Empty
// links do nothing.
struct TDiagramReadLinks {
  std::function<void()> diagramRead;     // the Diagram window rebuilds its controls from the records
  std::function<void()> reportTextRead;  // the Report window takes Diagram.ReportText and lists its fields
  // Before a save: the Report window's text goes into Diagram.ReportText.
  std::function<void()> reportTextToRecord;
};
extern TDiagramReadLinks DiagramReadLinks;

// The window of number `number`: 0 the main one, n hot area n's child; null
// when there is none.
TDiagramWindowRec* DiagramWindow(int32_t number);

// Empties every list, the windows and the flags as the model reset does. The
// model files fill the reset's Diagram slot with it while the slot is empty;
// a window that fills the slot calls it as well.
void ResetDiagramState();

}  // namespace ombrel
