// The directive interpreter: statements that begin with "$". A directive
// changes a setting at once, records a request carried out after the solve
// ($EXPORT, $SAVELOOKUP, $INTEGRALTABLE), reads data at once ($IMPORT,
// $OPENLOOKUP) or opens, switches and closes a conditional block. Keywords and
// words are taken without regard to case; a directive that no rule takes is
// passed on unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// A $BOOKMARK: its text and the Equations line of the directive.
struct TBookmarkRec {
  std::string Text;  // upper case, at most 255 characters
  int32_t Line = 0;
  int32_t Reserved = -1;
  uint8_t Flag = 0;
};
extern std::vector<TBookmarkRec> Bookmarks;

// $EXPORT lines, each the text after the keyword. File names keep the case the
// model gives them, since Linux file names are told apart by case; everything
// else in a line is read without regard to case.
extern std::vector<std::string> ExportLines;

// A $SAVELOOKUP request: the file ("?" and the directive's line number when the
// user is to choose it after the solve, the name, or a string variable's name)
// and the table (its tab index from 0, or minus the number of a string
// variable of the current unit that holds its name).
struct TSaveLookupRequest {
  std::string File;
  int32_t Table = 0;
};
extern std::vector<TSaveLookupRequest> SaveLookupRequests;
extern bool SaveLookupPending;

// The text of the last $INTEGRALTABLE (upper case), set up after the read.
extern std::string IntegralTableRequest;

// $REFERENCE: the upper-case fluid names given a reference state, with the
// state (0 DFT, 1 NBP, 2 ASH, 3 IIR). A compile marks every entry as not yet
// restated and deletes those the text no longer restates.
struct TReferenceStateRec {
  std::string Fluid;
  uint8_t State = 0;
  bool Restated = true;
};
extern std::vector<TReferenceStateRec> ReferenceStates;

// A file chosen by the user for a directive.
struct TFileDialogRequest {
  std::string Title;
  std::string DefaultExtension;
  std::string Filter;    // "description|pattern|..." as the dialogs take it
  std::string FileName;  // the name proposed
  bool Save = false;     // a save dialog; otherwise the file must exist
};

// What the directives need of the windows; each window installs its entry, and
// an empty entry is what an unattended run does without that window.
struct TDirectiveLinks {
  // The Equations window re-applies the tab stops of the working preferences.
  void (*tabStopsChanged)() = nullptr;
  // A modal file dialog; false when cancelled. Without it every dialog is cancelled.
  bool (*chooseFile)(const TFileDialogRequest& request, std::string& chosen) = nullptr;
};
extern TDirectiveLinks DirectiveLinks;

// True when `line` was taken as a directive. Errors stay in ErrorNumber.
bool ProcessDirective(std::string& line);

// The lists a reading of the model fills, emptied at its start.
void ClearDirectiveRequests();
// The reference states: marked at the start of a compile, and those not
// restated deleted at its end (their fluids go back to the default state).
void MarkReferenceStates();
void DropStaleReferenceStates();

}  // namespace ombrel
