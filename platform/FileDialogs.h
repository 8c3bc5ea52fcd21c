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
#include <utility>
#include <vector>

namespace ombrel {

// One check box of the extra panel, placed in dialog units.
struct TDialogCheckBoxRec {
  int32_t Id = 0;
  std::string Caption;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool Checked = false;
};

// One drop-down list of the extra panel, with the label at its left.
struct TDialogListRec {
  int32_t Id = 0;
  std::string Label;
  int32_t LabelX = 0, LabelY = 0, LabelWidth = 0, LabelHeight = 0;
  std::vector<std::string> Items;
  int32_t ItemIndex = 0;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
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
  // An open dialog that takes several files: FileNames holds them after OK
  // (FileName the first).
  bool MultiSelect = false;
  std::vector<std::string> FileNames;
  // The extra panel's size in dialog units; 0 x 0 when there is none.
  int32_t PanelWidth = 0, PanelHeight = 0;
  std::vector<TDialogCheckBoxRec> CheckBoxes;
  std::vector<TDialogListRec> Lists;
  // Called when the user toggles a check box (its id and new state).
  std::function<void(int32_t id, bool checked)> CheckBoxClicked;
  // Called when the user chooses an item of a list (its id and the index).
  std::function<void(int32_t id, int32_t index)> ListItemChosen;
};

class TFileDialogService {
 public:
  virtual ~TFileDialogService() = default;
  // Shows the dialog modally; true after OK, with FileName (and FileNames),
  // FilterIndex and the states of the check boxes and lists set.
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
    std::string FileName{};
    int32_t FilterIndex = 0;              // 0 keeps the request's
    std::vector<int32_t> CheckedBoxes{};  // ids the user checks, in order
    // Items the user chooses in the lists, in order: (list id, index).
    std::vector<std::pair<int32_t, int32_t>> ChosenItems{};
    // More files of a multiple selection, after FileName.
    std::vector<std::string> MoreFiles{};
  };
  bool Run(TFileDialogRec& dialog) override;

  std::deque<TAnswer> answers;
  std::vector<TFileDialogRec> shown;
};

THeadlessFileDialogs& HeadlessFileDialogs();

}  // namespace ombrel
