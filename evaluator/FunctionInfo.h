// The Function Information dialog (TFuncInfoDlg), engine side: the modes
// (math functions, fluid properties, library routines, external routines,
// solid/liquid properties), their lists and tree with the data of each item,
// the remembered selections, and the example call of the selection.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

class TFuncInfoDlg {
 public:
  struct TItem {
    std::string Text;
    int32_t Data = 0;
  };
  // A tree node; Parent is the index of the parent node, -1 at the top level.
  struct TNode {
    std::string Text;
    int32_t Data = 0;
    int32_t Parent = -1;
  };

  int32_t HelpContext = 36;
  std::string Caption = "Function Information";
  int32_t Mode = 0;
  // Slot m: the selection of mode m (list index or node); slot 0 the number
  // of external functions at activation.
  std::array<int32_t, 6> Selection{};
  int32_t Substance = 0, Material = 0;  // list indexes in ListBox2
  std::string ExampleLibraryFile;

  bool UserlibraryEnabled = false, ExternalfunctionsEnabled = false, SolidLiquidEnabled = false;
  bool ListsVisible = true, TreeVisible = false, ListBox2Visible = false, FluidInfoVisible = false;
  bool AutoLoadVisible = false, HelpEnabled = true, ViewVisible = false, ViewEnabled = false;
  std::string FluidInfoCaption = "Fluid Info";
  std::vector<TItem> ListBox1, ListBox2;
  std::vector<TNode> Outline1;
  std::string Example;
  // The library entries shown in mode 3 (the loaded-libraries list).
  std::vector<std::string> LoadedLibraries;
  // The shared libraries that announced routines by name lists (upper case).
  std::vector<std::string> LoadedDLLFiles;
  // The solid/liquid property folder (USERLIB\SOLID-LIQUID_PROPS of the
  // program folder), which holds the property list, its lookup files and
  // its help file alike.
  std::string SolidLiquidFolder;

  void FormCreate();
  void FormActivate();
  void MathfunctionsClick();
  void ThermoFunctionsClick();
  void UserlibraryClick();
  void ExternalfunctionsClick();
  // False (message 374 shown, the mode disabled, fluid properties entered) when
  // the property list cannot be read.
  bool SolidLiquidRBClick();
  void ListBox1Click(int32_t index);
  void ListBox2Click(int32_t index);
  void Outline1Click(int32_t node);
  void SetExample();
  TModalResult PasteClick();
  void HelpBtnClick();
  void ViewClick();
  void FluidInfoClick();
  // The selection dialog in its library mode, then the loads and unloads it
  // asks for; the dialog shows the library routines after.
  void AutoLoadBtnClick();

 private:
  void EnterLists(int32_t mode);
  void FillMaterials();
  void ExternalExample(int32_t data);
  std::vector<std::string> solidLiquidLines_;
};

// What the dialog needs of the loader and the main window, which stand above
// the evaluator; a link not set acts as an empty list or a declined dialog.
struct TFunctionInfoLinks {
  std::function<void()> run;
  std::function<std::vector<std::string>()> loadedLibraries;
  std::function<std::vector<std::string>()> loadedDLLFiles;
  // The selection dialog in its library mode: false on Cancel.
  std::function<bool()> chooseAutoLoad;
  std::function<void()> applyAutoLoad;
  // The program's help at a topic (TKUV_D::ShowHelp).
  std::function<void(int32_t)> showHelp;
};
extern TFunctionInfoLinks FunctionInfoLinks;

// The unit text shown after property function `number` under the current unit settings.
std::string PropFuncUnits(int32_t number);

}  // namespace ombrel
