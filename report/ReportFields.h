// The Report window's text without its widgets: a rich-text document holding
// live variable fields, each "##0" + type + "_" + number + "_" + display text
// + "##99" with the two tags hidden and the whole protected, as model files
// and the LaTeX writer read them. The window converts the document to and
// from its editor; everything here runs headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/NumberText.h"
#include "core/RichText.h"

namespace ombrel {

// One field's variable as it was when the field was last written.
struct TReportVarRec {
  int32_t VariableNumber = 0;  // 1-based in the current program unit
  std::string Name;            // (30)
  Extended Value = 0;
  std::string Units;           // (30)
  TNumberFormat DisplayFormat;
  int32_t Start = 0;  // the field's "##0", set by the last refresh
  int32_t End = 0;    // its "##99"
};

// A sub- or superscript run of a field's display text (positions 1-based).
struct TSubSupRun {
  int32_t Kind = 1;  // 1 subscript, 2 superscript
  int32_t First = 0, Last = 0;
  std::string Text;  // (30)
};
constexpr size_t kMaxSubSupRuns = 20;

// Marks the sub- and superscript runs of a name or units text: the run's first
// character becomes character 1, a placeholder the insertion removes.
std::string FormatFieldText(const std::string& s, std::vector<TSubSupRun>& runs);

// Removes every field tag from text: "##99", and "##0" up to the "_" after the number.
std::string RemoveFieldTags(const std::string& text);

// The Insert Variable dialog's list: Main's variables in name order, upper-cased,
// without the program's own "@" names and, when asked, without array elements.
struct TVarListEntry {
  std::string Name;
  int32_t Number = 0;
};
std::vector<TVarListEntry> InsertVariableList(bool hideArrayElements);
// The insertion type of the Name, Value and Units boxes; 0 for a refused choice.
int32_t InsertionTypeOf(bool name, bool value, bool units);

// How the window learns that the document changed under it, and how what was
// typed into the window reaches the document before anything reads it.
struct TReportEditLinks {
  std::function<void()> changed;
  std::function<void()> takeTyped;
};

class TReportEdit {
 public:
  TRichDocument Document;
  int32_t SelStart = 0, SelLength = 0;
  // Hidden text is shown (struck out in the window) rather than hidden.
  bool ShowingHidden = false;
  std::vector<TReportVarRec> VarInfoList;
  // The editor's default attributes, for an empty document.
  TRichCharFormat DefaultFormat;
  TReportEditLinks Links;

  // The display text of a field (at most 255 characters); fills Runs.
  std::string KUVVarInfo(int32_t type, int32_t number);
  // A field of the variable at the selection; its record is appended unless
  // `record` is given, which then takes the variable's values.
  void InsertVariable(int32_t type, int32_t number, bool followedByBlanks, TReportVarRec* record = nullptr);
  // Toggle a lowered or raised selection.
  void doSubscript() { SubSuper(-1); }
  void doSuperscript() { SubSuper(1); }
  void ShowHideHidden() { ShowingHidden = !ShowingHidden; }
  // One record per valid tag in the text, in text order.
  void CreateVarInfoList();
  // Rewrites every field whose variable changed; true when any did.
  bool UpdateKUVInfo();
  bool FieldChanged(int32_t type, const TReportVarRec& record) const;
  std::string FieldDescription(int32_t position) const;

  // The text as the model stores it, and back (untrusted: checked, and a
  // refused stream leaves the report empty).
  std::string ReportRtf() const { return WriteRtf(Document); }
  bool LoadReportRtf(const std::string& bytes);
  void Clear();

  // What an export writes: the plain text's lines or RTF, without field tags
  // or hidden and protected marks.
  std::vector<uint8_t> ExportBytes(bool asRtf) const;

  // The sub/superscript runs of the last KUVVarInfo.
  std::vector<TSubSupRun> Runs;

 private:
  void SubSuper(int32_t direction);
  void PostProcessSubSup(int32_t from, int32_t& length);
  void Changed();
  int32_t quiet_ = 0;
};

// The report's editor state, program-wide: the window shows it, the model
// files and the LaTeX writer read it.
TReportEdit& ReportEditor();
// The same with the window's typing taken in: for every reader of the text.
TReportEdit& TypedReport();

// The model file's record of the Report window's text; the model reader and
// writer call these through the Diagram section's record.
std::string ReportRtf();
void LoadReportRtf(const std::string& bytes);
// The model reset empties the report.
void InstallReportFields();

}  // namespace ombrel
