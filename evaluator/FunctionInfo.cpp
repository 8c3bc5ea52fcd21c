/*
 * Runs the function information window: fills the lists or the tree for one of five groups of
 * functions, builds an example call for the selected entry, and pastes it or opens help on it. A
 * click on a group sets Mode, refills the lists only if the mode changed, and ends in SetExample,
 * which works out Example from Mode, Selection and the entry's Data. What Data means depends on
 * the mode, so the code that fills a list, SetExample and HelpBtnClick must agree on it.
 * FormActivate fetches the file lists the trees are built from, so it comes before the first
 * click.
 */
#include "evaluator/FunctionInfo.h"

#include <algorithm>
#include <filesystem>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/MessageNumbers.h"
#include "core/FuncProcs.h"
#include "core/ProgramState.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/FunctionCatalog.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "evaluator/HelpWindow.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/externals/ExternalCalls.h"
#include "evaluator/externals/ExternalRoutines.h"

namespace ombrel {

TFunctionInfoLinks FunctionInfoLinks;

namespace {

// Splits the Data numbers of the library tree: 1 to 300 is an index in FuncProcs, a larger number
// is this base plus an index in ProgramUnits, so 304 is unit 4. A negative number is a negated
// string index of a help file, and 0 is a node with neither. A routine index above 300 would be
// read as a unit.
constexpr int32_t kUnitNodeBase = 300;

// Takes both kinds of slash as separators; a path without one comes back whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Sorts without regard to case; entries equal but for case keep the order they were added in. Data
// travels with its entry, so a catalog number survives the sort while a list position does not.
void SortItems(std::vector<TFuncInfoDlg::TItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const TFuncInfoDlg::TItem& a, const TFuncInfoDlg::TItem& b) {
    return UpperCase(a.Text) < UpperCase(b.Text);
  });
}

// Turns a remembered position into one that can be used: -1 when it lies outside a list of `count`
// entries, which is the case for every index of an empty list.
int32_t Checked(int32_t index, size_t count) {
  return index >= 0 && static_cast<size_t>(index) < count ? index : -1;
}

}  // namespace

// The unit text of property function `n`, its number in PropertyFunctionCatalog, under the current
// UnitSettings. A number without a case gives an empty text.
std::string PropFuncUnits(int32_t n) {
  const TUnitSettingsRec& s = UnitSettings;
  const bool english = EnglishUnits(s), molar = s.MolarBasis == 1, joules = s.EnergyKJ == 0;
  switch (n) {
    case 1: return english ? "[lbm/lbmol]" : "[kg/kmol]";
    case 2: case 13: case 14: case 17: case 29: case 31:
      if (english) return s.AbsoluteTemperature ? "[R]" : "[F]";
      return s.AbsoluteTemperature ? "[K]" : "[C]";
    case 3: case 18: case 28: case 32:
      // In English units any PressureUnit other than 0 means atm; the finer choice by number below
      // is made only in SI.
      if (english) return s.PressureUnit != 0 ? "[atm]" : "[psia]";
      switch (s.PressureUnit) {
        case 1: return "[bar]";
        case 2: return "[Pa]";
        case 3: return "[MPa]";
        default: return "[kPa]";
      }
    case 4:
      if (english) return molar ? "[lbmol/ft3]" : "[lbm/ft3]";
      return molar ? "[kmol/m3]" : "[kg/m3]";
    case 5: case 19:
      if (english) return molar ? "[ft3/lbmol]" : "[ft3/lbm]";
      return molar ? "[m3/kmol]" : "[m3/kg]";
    case 6: case 7:
      if (english) return molar ? "[Btu/lbmol]" : "[Btu/lbm]";
      // The joule setting matters only in SI, because the English case has already returned.
      if (joules) return molar ? " [J/kmol]" : " [J/kg]";
      return molar ? "[kJ/kmol]" : "[kJ/kg]";
    case 8: case 11: case 25: case 26:
      if (english) return molar ? "[Btu/lbmol-R]" : "[Btu/lbm-R]";
      if (joules) return molar ? " [J/kgmol-K]" : " [J/kg-K]";
      return molar ? "[kJ/kmol-K]" : "[kJ/kg-K]";
    case 9: case 16: case 20: case 21: return "[ ]";
    case 10: return english ? "[Btu/hr-ft-R]" : "[W/m-K]";
    case 12: return english ? "[lbm/ft-hr]" : "[kg/m-s]";
    case 15: return english ? "[lbm/lbm]" : "[kg/kg]";
    case 22: return english ? "[ft/s]" : "[m/s]";
    case 23: return english ? "[lbf/ft]" : "[N/m]";
    case 24: return english ? "[1/R]" : "[1/K]";
    case 30: return "[debye]";
    default: return {};
  }
}

// Zeroing Selection, Substance and Material selects the first entry of each list. FormActivate
// reads Mode 0 as "no group chosen yet" and opens the mathematical functions.
void TFuncInfoDlg::FormCreate() {
  Mode = 0;
  Selection = {};
  Substance = Material = 0;
  SolidLiquidEnabled = !SolidLiquidFolder.empty() && std::filesystem::is_directory(SolidLiquidFolder);
}

void TFuncInfoDlg::FormActivate() {
  HelpContext = 36;
  // The window calls the routines for their examples.
  OpenDeferredRoutines();
  // A link that is not installed leaves the list as it was.
  if (FunctionInfoLinks.loadedLibraries) LoadedLibraries = FunctionInfoLinks.loadedLibraries();
  if (FunctionInfoLinks.loadedDLLFiles) LoadedDLLFiles = FunctionInfoLinks.loadedDLLFiles();
  // Element 0 is no selection: it holds the number of external functions, which ExternalExample
  // and HelpBtnClick need to tell functions from procedures. Elements 1 to 5 hold the selected
  // position for each mode.
  Selection[0] = static_cast<int32_t>(ExternalFunctions.size());
  ExternalfunctionsEnabled = !ExternalFunctions.empty() || !ExternalProcedures.empty();
  UserlibraryEnabled = false;
  for (int32_t r = 1; r <= FuncProcCount && r <= kMaxFuncProcs; ++r)
    if (FuncProcs[static_cast<size_t>(r)] && FuncProcs[static_cast<size_t>(r)]->IsLibrary) UserlibraryEnabled = true;
  // Unit 0 is passed over here and in UserlibraryClick, and a library unit counts only once it has
  // been called.
  for (size_t u = 1; u < ProgramUnits.size(); ++u)
    if (ProgramUnits[u] && ProgramUnits[u]->IsLibrary && ProgramUnits[u]->WasCalled > 0) UserlibraryEnabled = true;
  // Mode is cleared so that the click below sees a change and builds its lists again; with the old
  // value still in place they would keep the units and routines of the last showing.
  const int32_t remembered = Mode;
  Mode = 0;
  switch (remembered) {
    case 2: ThermoFunctionsClick(); break;
    case 3: UserlibraryClick(); break;
    case 4: ExternalfunctionsClick(); break;
    case 5:
      // On failure the call has already switched to the property functions, so the default branch
      // must not click the mathematical group on top of that.
      if (SolidLiquidRBClick()) break;
      [[fallthrough]];
    default:
      if (remembered != 5) MathfunctionsClick();
  }
}

// Shared start of the three modes that show lists. The lists are emptied only when the mode
// changes. Because Mode is overwritten here, callers must work out their own `anew` before the
// call; afterwards it would come out false.
void TFuncInfoDlg::EnterLists(int32_t mode) {
  AutoLoadVisible = TreeVisible = false;
  ListsVisible = true;
  HelpEnabled = true;
  const bool anew = Mode != mode;
  Mode = mode;
  if (!anew) return;
  ListBox1.clear();
  ListBox2.clear();
  ListBox2Visible = FluidInfoVisible = mode != 1;
  FluidInfoCaption = mode == 5 ? "Property Info" : "Fluid Info";
}

void TFuncInfoDlg::MathfunctionsClick() {
  const bool anew = Mode != 1;
  EnterLists(1);
  if (anew) {
    // Data is the catalog number, counted from 1, which SetExample and HelpBtnClick use directly
    // as an index; empty catalog slots get no entry, so those lookups find a record.
    for (int32_t i = 1; i <= kBuiltInFunctionCount; ++i)
      if (const TFunctionCatalogRec* f = FunctionCatalog[static_cast<size_t>(i)]) ListBox1.push_back({f->Name, i});
    SortItems(ListBox1);
  }
  SetExample();
}

void TFuncInfoDlg::ThermoFunctionsClick() {
  const bool anew = Mode != 2;
  EnterLists(2);
  if (anew) {
    for (int32_t i = 1; i <= kPropertyFunctionCount; ++i)
      if (const TFunctionCatalogRec* f = PropertyFunctionCatalog[static_cast<size_t>(i)])
        ListBox1.push_back({f->Name + " " + PropFuncUnits(i), i});
    SortItems(ListBox1);
    for (int32_t i = 1; i <= FluidCount && static_cast<size_t>(i) < FluidTable.size(); ++i)
      if (!FluidTable[static_cast<size_t>(i)].Name.empty()) ListBox2.push_back({FluidTable[static_cast<size_t>(i)].Name, i});
    SortItems(ListBox2);
  }
  SetExample();
}

void TFuncInfoDlg::UserlibraryClick() {
  AutoLoadVisible = true;
  ListsVisible = false;
  TreeVisible = true;
  FluidInfoVisible = false;
  // The tree is built only on entering the mode; the button states below are worked out on each
  // click.
  if (Mode != 3) {
    Mode = 3;
    Outline1.clear();
    // Finds a top node by its exact text and gives its position, or -1. Parent links are such
    // positions, so nodes may only be appended: sorting or removing them would break the links.
    auto topNode = [this](const std::string& text) {
      for (size_t i = 0; i < Outline1.size(); ++i)
        if (Outline1[i].Parent < 0 && Outline1[i].Text == text) return static_cast<int32_t>(i);
      return -1;
    };
    for (const std::string& entry : LoadedLibraries) {
      const size_t tilde = entry.find('~');
      // An entry whose first '~' is its last character is left out; one with an earlier '~' in its
      // path, such as "LIB~1.TXT", stays.
      if (tilde != std::string::npos && tilde + 1 == entry.size()) continue;
      const size_t mark = entry.find('\x01');
      // An entry is a path, optionally followed by character 1 and a help file. Without the mark
      // the whole entry is the path.
      TNode node{FileNameOf(entry.substr(0, mark)), 0, -1};
      if (mark != std::string::npos && mark + 1 < entry.size())
        node.Data = -StoreStringValue(entry.substr(mark + 1));
      Outline1.push_back(node);
    }
    auto addUnder = [&](const std::string& libraryPath, const std::string& ownText, const std::string& text,
                        int32_t data) {
      // A routine whose library file has no top node gets one named after itself, with Data 0, and
      // is placed under that.
      int32_t parent = topNode(FileNameOf(libraryPath));
      if (parent < 0) {
        Outline1.push_back({ownText, 0, -1});
        parent = static_cast<int32_t>(Outline1.size()) - 1;
      }
      Outline1.push_back({text, data, parent});
    };
    for (int32_t r = 1; r <= FuncProcCount && r <= kMaxFuncProcs; ++r) {
      const TFuncProcRec* f = FuncProcs[static_cast<size_t>(r)].get();
      // Private routines are left out here, and private units below.
      if (f && f->IsLibrary && !f->IsPrivate) addUnder(f->LibraryPath, f->Name, f->Name, r);
    }
    for (size_t u = 1; u < ProgramUnits.size(); ++u) {
      const TProgramUnitRec* p = ProgramUnits[u].get();
      if (p && p->IsLibrary && p->WasCalled > 0 && p->PrivateUnit == 0)
        addUnder(p->LibraryPath, p->Name, p->Name, kUnitNodeBase + static_cast<int32_t>(u));
    }
  }
  const int32_t node = Checked(Selection[3], Outline1.size());
  // A file node with a help file has negative Data, so it offers help but no view; only routines
  // and units can be viewed.
  HelpEnabled = node >= 0 && Outline1[static_cast<size_t>(node)].Data != 0;
  ViewEnabled = node >= 0 && Outline1[static_cast<size_t>(node)].Data > 0 && !DistributableMode;
  SetExample();
}

void TFuncInfoDlg::ExternalfunctionsClick() {
  AutoLoadVisible = TreeVisible = true;
  ListsVisible = false;
  HelpEnabled = true;
  ViewEnabled = false;
  if (Mode != 4) {
    Mode = 4;
    FluidInfoVisible = false;
    Outline1.clear();
    // Counted again just before the tree is numbered, because the procedures' numbers start from
    // this count.
    Selection[0] = static_cast<int32_t>(ExternalFunctions.size());
    for (const std::string& dll : LoadedDLLFiles) Outline1.push_back({FileNameOf(dll), 0, -1});
    struct TRoutine {
      std::string name, dll;
      bool procedure;
      int32_t data;
    };
    std::vector<TRoutine> routines;
    // Functions are numbered from 1 and procedures go on after them: with 3 functions, the first
    // procedure has Data 4.
    for (size_t i = 0; i < ExternalFunctions.size(); ++i)
      if (const TExternalFunctionRec* f = ExternalFunctions[i].get())
        routines.push_back({f->Name, f->DLLPath, false, static_cast<int32_t>(i) + 1});
    for (size_t j = 0; j < ExternalProcedures.size(); ++j)
      if (const TExternalProcedureRec* p = ExternalProcedures[j].get())
        routines.push_back({p->Name, p->DLLPath, true, Selection[0] + static_cast<int32_t>(j) + 1});
    // Orders functions and procedures together by name, regardless of case; where a function and a
    // procedure share a name, the function comes first.
    std::stable_sort(routines.begin(), routines.end(), [](const TRoutine& a, const TRoutine& b) {
      const std::string ua = UpperCase(a.name), ub = UpperCase(b.name);
      return ua != ub ? ua < ub : !a.procedure && b.procedure;
    });
    for (const TRoutine& r : routines) {
      const std::string file = UpperCase(FileNameOf(r.dll));
      int32_t parent = -1;
      for (size_t i = 0; i < Outline1.size() && parent < 0; ++i)
        if (Outline1[i].Parent < 0 && Outline1[i].Data == 0 && Outline1[i].Text == file) parent = static_cast<int32_t>(i);
      // A routine of a file of its own (".DLF", ".DLP", ".FDL") stands at the top.
      Outline1.push_back({r.name, r.data, parent});
    }
  }
  SetExample();
}

// Lists the solid and liquid properties named in the folder's text file. If the file cannot be
// read it shows an alert, disables the group, switches to the property functions and returns
// false.
bool TFuncInfoDlg::SolidLiquidRBClick() {
  const std::string path = SolidLiquidFolder + "/SOLID-LIQUID_PROPS.TXT";
  // Reading may set ErrorNumber; it is put back, so a missing file is reported by the alert alone
  // and does not disturb an error already standing.
  const int32_t saved = ErrorNumber;
  const std::optional<TTextFile> file = SolidLiquidFolder.empty() ? std::nullopt : ReadTextFile(path, path);
  ErrorNumber = saved;
  if (!file) {
    SetMessageParam(1, path);
    ShowAlert(GetMessageText(kErrFileNotFound), akWarningOK, true);
    SolidLiquidEnabled = false;
    ThermoFunctionsClick();
    return false;
  }
  solidLiquidLines_ = SplitTextLines(file->text);
  const bool anew = Mode != 5;
  EnterLists(5);
  if (anew) {
    // Numbers the entries in file order from 1; blank lines take no number.
    int32_t i = 0;
    for (const std::string& line : solidLiquidLines_) {
      if (Trim(line).empty()) continue;
      std::string text = line;
      // A line may carry two bracketed units, the SI one first. SI keeps the text up to the first
      // ']'; English cuts out the first bracket and the blank before it. "k_ [W/m-K]
      // [Btu/hr-ft-R]" becomes "k_ [W/m-K]" or "k_ [Btu/hr-ft-R]".
      if (!EnglishUnits(UnitSettings)) {
        const size_t close = text.find(']');
        if (close != std::string::npos) text = text.substr(0, close + 1);
      } else {
        const size_t open = text.find('['), close = text.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open) {
          const size_t from = open > 0 && text[open - 1] == ' ' ? open - 1 : open;
          text.erase(from, close - from + 1);
        }
      }
      text = Trim(text);
      if (!text.empty()) ListBox1.push_back({text, ++i});
    }
    SortItems(ListBox1);
  }
  // Has to follow the sort, because Selection[5] is a position in the sorted list.
  FillMaterials();
  SetExample();
  return true;
}

// Lists the materials that have data for the selected property: the lookup files in the folder
// with a column title that begins with the property's base name.
void TFuncInfoDlg::FillMaterials() {
  ListBox2.clear();
  const int32_t i = Checked(Selection[5], ListBox1.size());
  if (i < 0) return;
  std::string base = UpperCase(CutTo(ListBox1[static_cast<size_t>(i)].Text, 30));
  // Cuts the name at its last underscore, which also removes the units after it: "k_ [W/m-K]"
  // gives "K", which matches any title beginning with K. Without an underscore the units stay in
  // the text compared.
  if (const size_t bar = base.rfind('_'); bar != std::string::npos) base.resize(bar);
  std::error_code ec;
  const int32_t saved = ErrorNumber;
  // With the error code passed, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(SolidLiquidFolder, ec)) {
    const std::string name = entry.path().filename().string();
    if (UpperCase(FileExtension(name)) != ".LKT" || !entry.is_regular_file(ec)) continue;
    TLookupFileRec file;
    // Cleared before each file, so that the test after loading speaks of this file only; one that
    // fails to load is skipped and the search goes on.
    ErrorNumber = 0;
    LoadLookupFile(file, entry.path().string(), 0);
    if (ErrorNumber != 0) continue;
    for (const TLookupColumnRec& column : file.ColumnList) {
      // Only the part of the column name before a carriage return is compared, or the whole name
      // if there is none.
      const std::string title = UpperCase(column.Name.substr(0, column.Name.find('\r')));
      if (title.starts_with(base)) {
        // Removes the four characters of ".LKT". Leaving the loop after the first match lists a
        // file once, however many of its columns fit.
        ListBox2.push_back({name.substr(0, name.size() - 4), 0});
        break;
      }
    }
  }
  ClearError();
  // Restored after ClearError, so that the number found on entry is what remains.
  ErrorNumber = saved;
  SortItems(ListBox2);
  // The new property may have fewer materials; a position past the end falls back to the first.
  if (Checked(Material, ListBox2.size()) < 0) Material = 0;
}

void TFuncInfoDlg::ListBox1Click(int32_t index) {
  if (Mode >= 1 && Mode <= 5) Selection[static_cast<size_t>(Mode)] = index;
  // The materials depend on the property, so they are listed again before SetExample reads them.
  if (Mode == 5) FillMaterials();
  SetExample();
}

void TFuncInfoDlg::ListBox2Click(int32_t index) {
  // Material and Substance are kept apart, so a fluid choice survives a visit to the solid-liquid
  // group.
  if (Mode == 5) Material = index;
  else Substance = index;
  SetExample();
}

void TFuncInfoDlg::Outline1Click(int32_t node) {
  if (Mode != 3 && Mode != 4) return;
  Selection[static_cast<size_t>(Mode)] = node;
  const int32_t n = Checked(node, Outline1.size());
  const int32_t data = n >= 0 ? Outline1[static_cast<size_t>(n)].Data : 0;
  HelpEnabled = data != 0;
  ViewEnabled = Mode == 3 && data > 0 && !DistributableMode;
  SetExample();
}

// Rebuilds Example for the current mode and selection, and for a library routine also
// ExampleLibraryFile, which ViewClick opens. Both are cleared first, so an early return leaves no
// text from another entry behind.
void TFuncInfoDlg::SetExample() {
  ViewVisible = false;
  ExampleLibraryFile.clear();
  // Kept for mode 4, where the earlier example stays on show if an external routine gives none.
  const std::string previous = Example;
  Example.clear();
  if (Mode == 1 || Mode == 2 || Mode == 5) {
    const int32_t i = Checked(Selection[static_cast<size_t>(Mode)], ListBox1.size());
    if (i < 0) {
      if (Mode == 5) Example = "The property data in USERLIB\\SOLID-LIQUID_PROPS directory was not loaded";
      return;
    }
    const TItem& item = ListBox1[static_cast<size_t>(i)];
    if (Mode == 1) {
      if (const TFunctionCatalogRec* f = FunctionCatalog[static_cast<size_t>(item.Data)]) Example = f->UsageTemplate;
    } else if (Mode == 2) {
      const int32_t s = Checked(Substance, ListBox2.size());
      if (s < 0) return;
      if (!PropertyExampleCall(item.Data, ListBox2[static_cast<size_t>(s)].Data, Example)) Example = "not applicable";
    } else {
      const int32_t m = Checked(Material, ListBox2.size());
      if (m < 0) {
        Example = "no example available";
        return;
      }
      // Drops the units and adds the call: "k_ [W/m-K]" with material "Copper" gives "k_('Copper',
      // Temperature)".
      const size_t bracket = item.Text.find(" [");
      Example = item.Text.substr(0, bracket) + "('" + ListBox2[static_cast<size_t>(m)].Text + "', Temperature)";
    }
  } else if (Mode == 3) {
    ViewVisible = true;
    const int32_t n = Checked(Selection[3], Outline1.size());
    if (n < 0) {
      Example = "There are no KUV library files.";
      return;
    }
    const int32_t data = Outline1[static_cast<size_t>(n)].Data;
    if (data > kUnitNodeBase) {
      const size_t u = static_cast<size_t>(data - kUnitNodeBase);
      if (u < ProgramUnits.size() && ProgramUnits[u]) {
        ExampleLibraryFile = ProgramUnits[u]->LibraryPath;
        const std::string& header = ProgramUnits[u]->HeaderText;
        // Replaces the header's first six characters, the length of "MODULE", with "CALL"; the
        // blank after them is kept, so "MODULE Mix(a, b)" becomes "CALL Mix(a, b)".
        Example = "CALL" + (header.size() > 6 ? header.substr(6) : std::string());
      }
    } else if (data >= 1) {
      const TFuncProcRec* f = FuncProcs[static_cast<size_t>(data)].get();
      if (!f) return;
      if (f->LibraryPath.empty()) {
        Example = "not available";
      } else {
        ExampleLibraryFile = f->LibraryPath;
        std::string text = f->HeaderText;
        const size_t function = UpperCase(text).find("FUNCTION ");
        // Skips the nine characters of "FUNCTION ", found in any case, so that the example starts
        // at the function's name.
        if (function != std::string::npos) text = text.substr(function + 9);
        if (f->OutputCount > 0) {
          // The compiler keeps a Procedure's colon as a separator; show it again.
          if (f->ColonPosition > 0 && static_cast<size_t>(f->ColonPosition) <= text.size())
            text[static_cast<size_t>(f->ColonPosition - 1)] = ':';
          // Added only after the colon is put back, because ColonPosition counts from 1 in the
          // text without "CALL " and would be five places off.
          text = "CALL " + text;
        }
        Example = text;
      }
    }
  } else if (Mode == 4) {
    const int32_t n = Checked(Selection[4], Outline1.size());
    if (n < 0) {
      Example = "There are no external library routines";
    } else if (const int32_t data = Outline1[static_cast<size_t>(n)].Data; data > 0) {
      // Put back first, because ExternalExample leaves Example alone when the routine is gone or
      // does not answer.
      Example = previous;
      ExternalExample(data);
    } else {
      Example = " ";
    }
  }
  // The examples are built with commas; where another argument separator is set, it replaces each
  // of them so that the text can be pasted as a valid call.
  if (ArgumentSeparator != ',') std::replace(Example.begin(), Example.end(), ',', ArgumentSeparator);
}

// Asks the external routine itself for its example. `data` is numbered as in
// ExternalfunctionsClick: up to Selection[0] a function, above it a procedure, so with 3 functions
// 5 is the procedure at index 1.
void TFuncInfoDlg::ExternalExample(int32_t data) {
  const int32_t functions = Selection[0];
  std::string text;
  bool answered = true, standard = true;
  std::string name;
  if (data <= functions) {
    TExternalFunctionRec* f =
        static_cast<size_t>(data) <= ExternalFunctions.size() ? ExternalFunctions[static_cast<size_t>(data - 1)].get() : nullptr;
    if (!f) return;
    name = f->Name;
    answered = ExternalRoutineExample(*f, text);
  } else {
    const size_t j = static_cast<size_t>(data - functions - 1);
    TExternalProcedureRec* p = j < ExternalProcedures.size() ? ExternalProcedures[j].get() : nullptr;
    if (!p) return;
    name = p->Name;
    // The note on routine parameters is added to the alert for functions and for procedures not
    // marked Fortran.
    standard = p->Fortran == 0;
    answered = ExternalRoutineExample(*p, text);
  }
  if (!answered) {
    // The example shown before stays.
    SetMessageParam(1, name);
    std::string message = GetMessageText(kMsgUnresolvableRoutine);
    if (standard) message += GetMessageText(kMsgRoutineParameters);
    ShowAlert(message, akErrorOK, true);
    return;
  }
  Example = text.empty() ? "no example available" : text;
}

// Puts the example on the clipboard as well as into the equations editor, at its selection.
TModalResult TFuncInfoDlg::PasteClick() {
  Platform().SetClipboardText(Example);
  EquationsEditor().SetSelText(Example);
  return mrOK;
}

namespace {

// Sets the two display flags for help text; ViewClick sets them the other way round for a program
// listing and so does not come through here.
void ShowHelpOf(THelpWindow& request) {
  request.JoinLines = true;
  request.ListingMode = false;
  ShowHelpRequest(request);
}

}  // namespace

// Catalog functions have a numbered help topic; the other modes fill a request naming a help file
// and show that. A selection with nothing to show returns without opening a window.
void TFuncInfoDlg::HelpBtnClick() {
  if (Mode == 1 || Mode == 2) {
    const int32_t i = Checked(Selection[static_cast<size_t>(Mode)], ListBox1.size());
    // The window's own help topic, used when nothing is selected or the catalog has no record.
    int32_t topic = 36;
    if (i >= 0) {
      const int32_t number = ListBox1[static_cast<size_t>(i)].Data;
      const TFunctionCatalogRec* f = Mode == 1 ? FunctionCatalog[static_cast<size_t>(number)]
                                               : PropertyFunctionCatalog[static_cast<size_t>(number)];
      if (f) topic = f->HelpContext;
    }
    if (FunctionInfoLinks.showHelp) FunctionInfoLinks.showHelp(topic);
    return;
  }
  THelpWindow request;
  if (Mode == 3) {
    const int32_t n = Checked(Selection[3], Outline1.size());
    if (n < 0) return;
    const int32_t data = Outline1[static_cast<size_t>(n)].Data;
    if (data > kUnitNodeBase) {
      const size_t u = static_cast<size_t>(data - kUnitNodeBase);
      if (u >= ProgramUnits.size() || !ProgramUnits[u]) return;
      const TProgramUnitRec& unit = *ProgramUnits[u];
      request.SubjectName = UpperCase(unit.Name);
      // A HelpPath of at most two characters names no file of its own: the help is then looked up
      // under SubjectName in the library file, with HasSections set. A longer one is opened as a
      // separate file.
      request.HasSections = unit.HelpPath.size() <= 2;
      request.HelpFileName = request.HasSections ? unit.LibraryPath : unit.HelpPath;
    } else if (data >= 1) {
      const TFuncProcRec* f = FuncProcs[static_cast<size_t>(data)].get();
      // Unlike a unit, a routine with an empty HelpPath shows no help at all; one or two
      // characters stand for help inside the library file.
      if (!f || f->LibraryPath.empty() || f->HelpPath.empty()) return;
      request.SubjectName = UpperCase(f->Name);
      request.HasSections = f->HelpPath.size() <= 2;
      request.HelpFileName = request.HasSections ? f->LibraryPath : f->HelpPath;
    } else if (data < 0) {
      request.HelpFileName = GetStringValue(-data);
      request.HasSections = false;
    } else {
      return;
    }
  } else if (Mode == 4) {
    const int32_t n = Checked(Selection[4], Outline1.size());
    if (n < 0) return;
    const int32_t data = Outline1[static_cast<size_t>(n)].Data, functions = Selection[0];
    const TExternalRoutineRec* rec = nullptr;
    // Uses the same numbering as the tree. The sizes are checked as well, since the routine lists
    // may have become shorter since the tree was built.
    if (data >= 1 && data <= functions && static_cast<size_t>(data) <= ExternalFunctions.size()) {
      rec = ExternalFunctions[static_cast<size_t>(data - 1)].get();
    } else if (data > functions && static_cast<size_t>(data - functions) <= ExternalProcedures.size()) {
      rec = ExternalProcedures[static_cast<size_t>(data - functions - 1)].get();
    }
    if (!rec) return;
    request.HelpFileName = rec->HelpFile;
    request.SubjectName = rec->Name;
    request.HasSections = false;
  } else if (Mode == 5) {
    request.HelpFileName = SolidLiquidFolder + "/SOLID-LIQUID_PROPS.HLP";
    request.HasSections = false;
  } else {
    return;
  }
  ShowHelpOf(request);
}

// Opens the library file as a listing and looks for the example's text in it. The "CALL " that
// SetExample put in front is taken off for the search: "CALL Mix(a, b)" is sought as "Mix(a, b)".
void TFuncInfoDlg::ViewClick() {
  THelpWindow request;
  request.HelpFileName = request.SubjectName = ExampleLibraryFile;
  const size_t call = Example.find("CALL ");
  request.SearchText = call != std::string::npos && Example.size() > 5 ? Example.substr(5) : Example;
  request.HasSections = false;
  request.JoinLines = false;
  request.ListingMode = true;
  ShowHelpRequest(request);
}

void TFuncInfoDlg::FluidInfoClick() {
  // In this mode the button is captioned "Property Info" and opens the same help file as the help
  // button.
  if (Mode == 5) {
    HelpBtnClick();
    return;
  }
  const int32_t s = Checked(Substance, ListBox2.size());
  if (s < 0) return;
  const int32_t fluid = ListBox2[static_cast<size_t>(s)].Data;
  if (fluid < 0 || static_cast<size_t>(fluid) >= FluidTable.size()) return;
  const int32_t context = FluidTable[static_cast<size_t>(fluid)].HelpContext;
  // A positive HelpContext is a help topic. A negative one counts from 1 in UserFluidDescriptions,
  // so -2 shows the element at index 1. Zero, or a number past the end, shows nothing.
  if (context > 0) {
    if (FunctionInfoLinks.showHelp) FunctionInfoLinks.showHelp(context);
  } else if (context < 0 && static_cast<size_t>(-context) <= UserFluidDescriptions.size()) {
    ShowAlert(UserFluidDescriptions[static_cast<size_t>(-context - 1)], akInfoOK, false);
  }
}

void TFuncInfoDlg::AutoLoadBtnClick() {
  // Without the link, or when the choice returns false, everything stays as it is.
  if (!FunctionInfoLinks.chooseAutoLoad || !FunctionInfoLinks.chooseAutoLoad()) return;
  // The choice is applied before the lists are fetched, so that they and the count of functions
  // include what it loaded.
  if (FunctionInfoLinks.applyAutoLoad) FunctionInfoLinks.applyAutoLoad();
  if (FunctionInfoLinks.loadedLibraries) LoadedLibraries = FunctionInfoLinks.loadedLibraries();
  if (FunctionInfoLinks.loadedDLLFiles) LoadedDLLFiles = FunctionInfoLinks.loadedDLLFiles();
  Selection[0] = static_cast<int32_t>(ExternalFunctions.size());
  ExternalfunctionsEnabled = !ExternalFunctions.empty() || !ExternalProcedures.empty();
  // The tree is built again from the lists as they now stand.
  Mode = 0;
  UserlibraryClick();
}

}  // namespace ombrel
