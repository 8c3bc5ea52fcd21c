/*
 * Carries the Make Distributable Program dialog's settings to a distributable program or a set-up
 * file, and from a set-up file back into the dialog. TStandAloneDlgState is the shared state:
 * FormActivate fills it from the open model, BrowseClick and LoadSetupRecord change it, and
 * Request copies it out for MakeStdAloneProgram. Saving a set-up file goes through the same
 * request, which SetupRecord turns into a record. Dialog rows count from 0 and record slots from
 * 1, so row 0 is slot 1. StdAloneNoticeFiles works apart from this state, on the tables of loaded
 * routines, lookup files and fluids.
 */
#include "files/DistributableSetup.h"

#include <algorithm>
#include <filesystem>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/MessageNumbers.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"

namespace ombrel {

std::string FileNameOf(const std::string& path) {
  // Either separator counts, whichever comes last: "C:\A/pump.kuv" gives "pump.kuv". A path that
  // ends in a separator gives an empty name.
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NameBeforeKuv(const std::string& name) {
  // The position found in the upper-case copy is used on the name itself, so UpperCase must keep
  // the length. The first match cuts: "pump.kuv.old" becomes "pump".
  const size_t at = UpperCase(name).find(".KUV");
  return at == std::string::npos ? name : name.substr(0, at);
}

std::vector<std::string> StdAloneNoticeFiles() {
  std::vector<std::string> files;
  auto add = [&files](const std::string& path, bool once) {
    if (path.empty()) return;
    // Several routines can come from one library, so their paths are checked against the list; the
    // other sources pass false and may repeat a path.
    if (once && std::find(files.begin(), files.end(), path) != files.end()) return;
    files.push_back(path);
  };
  for (const auto& routine : FuncProcs)
    if (routine && routine->IsLibrary) add(routine->LibraryPath, true);
  // A procedure counts by its open module.
  OpenDeferredRoutines();
  for (const auto& f : ExternalFunctions)
    if (f) add(f->DLLPath, false);
  // Needs the OpenDeferredRoutines call above: a procedure whose Module is still null here is left
  // out of the list.
  for (const auto& p : ExternalProcedures)
    if (p && p->Module) add(p->DLLPath, false);
  for (const auto& lookup : LookupFileList)
    if (lookup && lookup->Loaded) add(lookup->Path, false);
  for (const TFluidRec& fluid : FluidTable)
    if (fluid.UserFile) add(*fluid.UserFile, false);
  return files;
}

// ---- the dialog's state -----------------------------------------------------

void TStandAloneDlgState::FormActivate(const std::string& modelFileName) {
  const std::filesystem::path model(modelFileName);
  const std::string name = model.filename().string();
  // The program name is cut at the first dot, the menu text at ".KUV": "my.pump.kuv" gives
  // "my.EXE" in the model's folder, but the menu text "my.pump".
  const size_t dot = name.find('.');
  EXEName = (model.parent_path() / (dot == std::string::npos ? name : name.substr(0, dot))).string() + ".EXE";
  Rows[0].FN = modelFileName;
  Rows[0].FH.clear();
  Rows[0].MN = NameBeforeKuv(name);
  ForceUS = false;
  // The box is offered only while this program itself runs with a decimal point; LoadSetupRecord
  // applies the same rule.
  ForceUSEnabled = DecimalSeparator == '.';
}

void TStandAloneDlgState::SetMaximize(int32_t row, bool checked) {
  if (row < 0 || row >= kStdAloneSlots) return;
  TRow& r = Rows[static_cast<size_t>(row)];
  r.CB[soMaximize] = checked;
  r.AdjustEnabled = checked;
  // Fitting the diagram depends on maximized windows, so the fit option is cleared together with
  // the box it depends on.
  if (!checked) r.CB[soFitDiagramToScreen] = false;
}

void TStandAloneDlgState::StartupMessageChange(const std::string& text) {
  StartupMessage = text;
  // Editing the text also switches the message on. LoadSetupRecord sets both fields directly, so a
  // stored "off" survives loading.
  ShowMessage = true;
}

bool TStandAloneDlgState::BrowseClick() {
  // Covers the initial -1, when no field has been remembered yet.
  if (BrowseRow < 0 || BrowseRow >= kStdAloneSlots) return false;
  TRow& row = Rows[static_cast<size_t>(BrowseRow)];
  TFileDialogRec dialog;
  if (BrowseHelpField) {
    dialog.DefaultExt = "HLP";
    dialog.Filter = "Help files (.HLP)|*.HLP|Text files (.TXT)|*.TXT|HTML files (.HTM)|*.HTM";
  } else {
    dialog.DefaultExt = "KUV";
    dialog.Filter = "KUV files (.KUV)|*.KUV";
  }
  dialog.FileMustExist = true;
  if (!FileDialogs().Run(dialog)) return false;
  AddSearchFolder(std::filesystem::path(dialog.FileName).parent_path().string());
  if (BrowseHelpField) {
    // The help path is stored relative to the program: "C:\A\B\help.hlp" becomes "..\B\help.hlp".
    // A model keeps its full path, because its file must still be found when the program is
    // written.
    row.FH = RelativeHelpPath(dialog.FileName);
  } else {
    row.FN = dialog.FileName;
    // Choosing a model replaces the row's menu text, including one typed by hand.
    row.MN = NameBeforeKuv(FileNameOf(dialog.FileName));
  }
  return true;
}

TStdAloneRequest TStandAloneDlgState::Request() const {
  TStdAloneRequest r;
  r.ProgramName = EXEName;
  r.ShowMessage = ShowMessage;
  r.Message = StartupMessage;
  r.Splash = Splash;
  r.ForceUSSettings = ForceUS;
  for (size_t i = 0; i < Rows.size(); ++i) {
    r.Rows[i].FileName = Rows[i].FN;
    r.Rows[i].HelpFile = Rows[i].FH;
    r.Rows[i].MenuText = Rows[i].MN;
    for (size_t k = 0; k < kStdAloneOptions; ++k) r.Rows[i].Options[k] = Rows[i].CB[k] ? 1 : 0;
  }
  return r;
}

TStdAloneInfoRec TStandAloneDlgState::SetupRecord() const {
  TStdAloneInfoRec info = StdAloneRecordOf(Request());
  // All ten slots are declared and refilled from the rows as typed, empty rows included, so that
  // loading the file puts each row back in its place.
  info.ModelCount = kStdAloneSlots;
  for (int32_t i = 1; i <= kStdAloneSlots; ++i) {
    const TRow& row = Rows[static_cast<size_t>(i - 1)];
    TStdAloneSlotRec& s = *info.Slot(i);
    s.FileName = row.FN;
    s.HelpFile = row.FH;
    s.MenuText = row.MN;
    for (size_t k = 0; k < kStdAloneOptions; ++k) s.Options[k] = row.CB[k] ? 1 : 0;
  }
  return info;
}

void TStandAloneDlgState::LoadSetupRecord(const std::string& exeName, const TStdAloneInfoRec& info) {
  EXEName = exeName;
  StartupMessage = info.Message;
  ShowMessage = info.ShowMessage != 0;
  Splash = info.Splash;
  ForceUSEnabled = DecimalSeparator == '.';
  // A stored setting is dropped when the box is not available, so ForceUS cannot be on while its
  // box is disabled.
  ForceUS = ForceUSEnabled && info.ForceUSSettings != 0;
  // Every row is overwritten. Slots that an older file does not hold arrive empty and clear
  // whatever the row held before.
  for (int32_t i = 1; i <= kStdAloneSlots; ++i) {
    TRow& row = Rows[static_cast<size_t>(i - 1)];
    const TStdAloneSlotRec& s = *info.Slot(i);
    row.FN = s.FileName;
    row.MN = s.MenuText;
    row.FH = s.HelpFile;
    // Options 0 to 7 are taken from a record of any version. Option 8 needs version 2 and option 9
    // version 4, so a version 3 file can set the fit box but leaves the report window off.
    for (size_t k = 0; k <= soLookupTable; ++k) row.CB[k] = s.Options[k] != 0;
    // Options an older file does not hold are off.
    row.AdjustEnabled = row.CB[soMaximize];
    row.CB[soFitDiagramToScreen] = info.Version >= 2 && s.Options[soFitDiagramToScreen] != 0;
    if (info.Version >= 2) row.AdjustEnabled = true;
    row.CB[soReportWindow] = info.Version >= 4 && s.Options[soReportWindow] != 0;
  }
}

bool TStandAloneDlgState::OKBtnClick(const std::function<bool()>& notice, const std::string& programFile) {
  std::string name;
  // The name is settled before the notice appears, so a wrong extension stops the work first. The
  // corrected name stays in EXEName even when the notice is then cancelled.
  if (!StdAloneProgramName(EXEName, name)) {
    RaiseError(kMsgDistributableExtension);
    ShowAlert(GetMessageText(kMsgDistributableExtension), akErrorOK, true);
    return false;
  }
  EXEName = name;
  // An empty `notice` counts as agreement.
  if (notice && !notice()) return false;
  TStdAloneRequest request = Request();
  request.ProgramName = name;
  const TCursorKind cursor = Platform().Cursor();
  Platform().SetCursor(TCursorKind::Hourglass);
  const bool made = MakeStdAloneProgram(request, programFile);
  // Reached after success and failure alike, so the former cursor comes back in both cases.
  // MakeStdAloneProgram has already shown its own failure.
  Platform().SetCursor(cursor);
  return made;
}

bool TStandAloneDlgState::SaveMDIFileClick() {
  TFileDialogRec dialog;
  dialog.Save = true;
  dialog.DefaultExt = "MDI";
  dialog.Filter = "Make Distributable Info (.MDI)|*.MDI";
  dialog.Title = "Save Make Distributable Information File";
  dialog.OverwritePrompt = true;
  if (!FileDialogs().Run(dialog)) return false;
  AddSearchFolder(std::filesystem::path(dialog.FileName).parent_path().string());
  // EXEName goes into the file as it stands; the ".EXE" rule is applied in OKBtnClick.
  return WriteMdiFile(dialog.FileName, EXEName, SetupRecord());
}

bool TStandAloneDlgState::OpenVarInfoFileClick() {
  TFileDialogRec dialog;
  dialog.DefaultExt = "MDI";
  dialog.Filter = "Make Distributable Information File(.MDI)|*.MDI";
  dialog.Title = "Load Make Distributable Information File.";
  dialog.FileMustExist = true;
  if (!FileDialogs().Run(dialog)) return false;
  AddSearchFolder(std::filesystem::path(dialog.FileName).parent_path().string());
  std::string exe;
  TStdAloneInfoRec info;
  // The file is read into local variables first, so a failed read leaves the dialog as it was.
  if (!ReadMdiFile(dialog.FileName, exe, info)) return false;
  LoadSetupRecord(exe, info);
  return true;
}

}  // namespace ombrel
