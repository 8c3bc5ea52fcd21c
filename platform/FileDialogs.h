// The open and save dialogs as a service. The engine fills a request (filter,
// folder, proposed name and, for a save, check boxes on a panel below the
// standard controls) and reads the choice back. Headless, the dialogs answer
// from a script, and Cancel when the script is used up, so nothing is ever
// written or read on a guess.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ombrel {

// One check box of the extra panel, placed in dialog units.
struct TDialogCheckBoxRec {
  int32_t Id = 0;
  std::string Caption;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool Checked = false;
};

struct TFileDialogRec {
  bool Save = false;
  std::string Title;         // "" for the toolkit's own
  // "description|pattern|description|pattern...", patterns as "*.KUV", several
  // joined by ";"; a pattern matches without regard to case.
  std::string Filter;
  int32_t FilterIndex = 1;   // 1-based, in and out
  std::string InitialDir;    // "" for the current folder
  std::string FileName;      // proposed, and the chosen path after OK
  std::string DefaultExt;    // without the dot, added to a name that has none
  bool OverwritePrompt = false;
  bool FileMustExist = false;
  bool PathMustExist = false;
  // The extra panel's size in dialog units; 0 x 0 when there is none.
  int32_t PanelWidth = 0, PanelHeight = 0;
  std::vector<TDialogCheckBoxRec> CheckBoxes;
  // Called when the user toggles a check box (its id and new state).
  std::function<void(int32_t id, bool checked)> CheckBoxClicked;
};

class TFileDialogService {
 public:
  virtual ~TFileDialogService() = default;
  // Shows the dialog modally; true after OK, with FileName, FilterIndex and
  // the check boxes' states set.
  virtual bool Run(TFileDialogRec& dialog) = 0;
};

TFileDialogService& FileDialogs();
// Installs the service (not owned); nullptr restores the headless one.
void InstallFileDialogs(TFileDialogService* service);

// The headless dialogs: each Run takes the next scripted answer and records
// the request as it was made.
class THeadlessFileDialogs : public TFileDialogService {
 public:
  struct TAnswer {
    bool OK = true;
    std::string FileName;
    int32_t FilterIndex = 0;            // 0 keeps the request's
    std::vector<int32_t> CheckedBoxes;  // ids the user checks, in order
  };
  bool Run(TFileDialogRec& dialog) override;

  std::deque<TAnswer> answers;
  std::vector<TFileDialogRec> shown;
};

THeadlessFileDialogs& HeadlessFileDialogs();

}  // namespace ombrel
