// The engine of the "Create LaTeX/PDF Report" dialog: its proposals for a
// model, the settings file KUV_TEX.ini, the unit and landscape switches, and
// Create (the .tex file, the PDF build through pdflatex, the clean-up).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/LatexWriter.h"

namespace ombrel {

constexpr const char* kLatexSettingsFileName = "KUV_TEX.ini";
// The PDF builder looked for on the search path when the user chose none.
constexpr const char* kPdfLatexName = "pdflatex";
// Longer than any report takes; a run past it is stopped.
constexpr int32_t kPdfLatexTimeLimitSeconds = 300;

// The 15 lines of the settings file for the dialog's state.
std::vector<std::string> LatexSettingsLines(const TMakeLatexState& dialog);
// Sets the dialog from the file's lines; a line that does not read keeps its
// default. `arraysAvailable`: the arrays part can be chosen.
void ApplyLatexSettingsLines(TMakeLatexState& dialog, const std::vector<std::string>& lines, bool arraysAvailable);
// The settings file's place to write: the settings folder (core/SettingsFiles.h).
std::string LatexSettingsPath();
// The PDF builder the user chose in the dialog: line 2 of the user's own
// settings file; "" when none was chosen.
std::string ChosenPdfLatexProgram();
// Reads the file (the settings folder's, else the program folder's defaults;
// false when there is none) and applies it. The builder is always the user's
// own choice, whatever the file read names.
bool ReadLatexSettings(TMakeLatexState& dialog, bool arraysAvailable);
// Writes the file; a failure is ignored, as the dialog does. When it is not
// the user's own, the chosen builder goes to the user's own file instead.
void WriteLatexSettings(const TMakeLatexState& dialog);

// The .tex path and the title proposed for a model file ("" untitled).
void ProposeLatexNames(const std::string& modelFileName, std::string& texFile, std::string& title);

// "[X] " or "[ ] " before a caption; "[n] " counts several items.
std::string GroupCaption(int32_t chosen, int32_t items, const std::string& singular);

// The text unit switched between "in" and "cm", the four layout values converted.
void SwitchLatexTextUnit(TMakeLatexState& dialog);
// "Landscape" clicked to `checked`: page numbers off when on; width and height swap.
void SwitchLatexLandscape(TMakeLatexState& dialog, bool checked);

// The pdflatex program to run: the chosen one, else the one on the search
// path ("" when there is none).
std::string PdfLatexProgram(const TMakeLatexState& dialog);
// The PDF build after the .tex was written. False keeps the dialog open (659
// without a program, 635 when it could not run or failed).
bool BuildLatexPdf(TMakeLatexState& dialog);
// Create: write, build, save the settings. False keeps the dialog open.
bool CreateLatexReport(TMakeLatexState& dialog);

}  // namespace ombrel
