// The distributable program in the shell: what the main window does when it
// runs as one (its embedded models in the File menu, their help and the
// start-up message in the Help menu, the menus its options allow), and the
// Make Distributable Program command.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/Distributable.h"
#include "files/DistributableSetup.h"
#include "shell/CommandLine.h"
#include "shell/MenuTree.h"

namespace ombrel {

class TKUV_D;

// What the run time needs of the windows; empty links do nothing.
struct TStdAloneLinks {
  // The application's title (task-bar text).
  std::function<void(const std::string&)> setApplicationTitle;
  // Shows the Distributable Program Setup dialog modally.
  std::function<void()> runSetupDialog;
};
extern TStdAloneLinks StdAloneLinks;

// The main window's creation in a distributable program: reads the record of
// its own file (message 984 when it names blocks outside the file; the
// program then ends), lists the embedded models in the File menu and puts
// message 507's item into the Help menu. `programFile`: the running program
// unless given.
bool StdAloneFormCreate(TKUV_D& main, const std::string& programFile = std::string());
// The File menu's model items: "1. " + model 1's file name ..., Tag i for model i + 1.
void FixStdAloneFileItems(std::vector<TMenuItemRec>& fileMenu, const TStdAloneInfoRec& info);
// Reads model DistributableModelNumber of the program's own file, then gives
// the application the program's name, rebuilds the Help items, loads the
// model's ".VAR" file when there is one and places the windows as its options
// say. False when it could not be read.
bool ReadStdAloneModel(TKUV_D& main);
// The start-up branch: the decimal point when asked, the outside fluid
// procedure, the configuration switch, the model, its compile, the menus.
void RunStdAloneStartup(TKUV_D& main, const TParameters& params, bool ctrlHeld);
// The menus that follow the open model's options: Tables, Plots, Windows'
// Equations, Formatted Equations and Lookup Tables; Options is off.
void ApplyStdAloneMenus(std::vector<TMenuItemRec>& menu);
// The windows as the open model's options place them after a read.
void PlaceStdAloneWindows();

// The help file of the open model, resolved against the program's folder.
std::string StdAloneHelpPath();
void OpenStdAloneHelpFile();
// Keeps the Help menu's first six items, then "View startup message" and,
// in front of it, "Help for " + the model's menu text after its last "\".
void AddStdAloneHelpItems(std::vector<TMenuItemRec>& helpMenu);
void ShowStdAloneStartupMessage();

}  // namespace ombrel
