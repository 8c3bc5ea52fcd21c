/*
 * Puts live variable fields into the rich text of the Report window and keeps them in step with
 * the variables. InsertVariable writes a field as ordinary text between two hidden tags, taking
 * the display from KUVVarInfo, which leaves the raised and lowered parts in Runs for
 * PostProcessSubSup to format. VarInfoList remembers what each field was last written from;
 * UpdateKUVInfo compares that with the current variables and rewrites the fields that differ.
 * While quiet_ is above zero, edits are not reported through Changed. Loading rebuilds the list
 * from the tags, and exporting strips them from a copy.
 */
#include "report/ReportFields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"

namespace ombrel {

namespace {

// Takes the place of the _, ^ or | that opens a run, until PostProcessSubSup deletes it.
constexpr char kPlaceholder = 1;
// Stands before a character to be set in the Symbol face; PostProcessSubSup deletes it as well.
constexpr char kSymbolMark = 2;
constexpr size_t kMaxDisplayText = 255;

// Null without a current program unit or for an unknown number, so each caller tests the result.
const TVariableRec* VariableOf(int32_t number) {
  if (!CurrentProgramUnit || !CurrentProgramUnit->HasVariable(number)) return nullptr;
  return &CurrentProgramUnit->Var(number);
}

// A NaN never equals itself, so comparing with == would rewrite such a field at every update; its
// bytes are compared instead.
bool SameStoredValue(Extended a, Extended b) {
  if (std::isnan(a) || std::isnan(b)) return std::memcmp(&a, &b, 10) == 0;
  return a == b;
}

std::string UpperText(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void EraseFirst(std::string& s, const char* what) {
  if (size_t at = s.find(what); at != std::string::npos) s.erase(at, std::strlen(what));
}

// Nine digits at most, so that std::stoi on the result cannot overflow a 32-bit int.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field's leading tag at `at`: "##0", a type digit, "_", digits, "_". Its
// length, or 0.
size_t TagLengthAt(const std::string& text, size_t at) {
  // For ##03_12_ the second underscore is at offset 7, which gives a length of 8.
  if (text.compare(at, 3, "##0") != 0 || at + 5 > text.size()) return 0;
  if (!std::isdigit(static_cast<unsigned char>(text[at + 3])) || text[at + 4] != '_') return 0;
  const size_t underscore = text.find('_', at + 5);
  if (underscore == std::string::npos || !AllDigits(text.substr(at + 5, underscore - at - 5))) return 0;
  return underscore + 1 - at;
}

// Positions and lengths of the tags a removal takes out, left to right.
std::vector<std::pair<size_t, size_t>> FieldTagRanges(const std::string& text) {
  // The ranges ascend and do not overlap. RemoveFieldTags relies on that to copy the gaps, and
  // ExportBytes to delete from the back.
  std::vector<std::pair<size_t, size_t>> ranges;
  for (size_t at = text.find("##"); at != std::string::npos; at = text.find("##", at)) {
    if (text.compare(at, 4, "##99") == 0) {
      ranges.emplace_back(at, 4);
      at += 4;
    } else if (const size_t n = TagLengthAt(text, at)) {
      ranges.emplace_back(at, n);
      at += n;
    } else {
      at += 2;  // the user's own "##"
    }
  }
  return ranges;
}

}  // namespace

// Replaces each opening sign by a placeholder and records the run. T_in gives one run from
// position 2 to 4, counted from 1, whose Text is the placeholder followed by in; Text is cut at 30
// characters.
std::string FormatFieldText(const std::string& in, std::vector<TSubSupRun>& runs) {
  runs.clear();
  std::string s = in.substr(0, kMaxDisplayText);
  int32_t open = 0;  // 0 none, 1 subscript, 2 superscript
  size_t start = 0;
  auto close = [&](size_t last) {
    TSubSupRun& run = runs.back();
    run.Last = static_cast<int32_t>(last) + 1;
    run.Text = s.substr(start, last + 1 - start).substr(0, 30);
    open = 0;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '_' && open != 2) {
      if (open == 1) {
        // A second underscore does not open a deeper level: T_a_b is one subscript with a
        // separator between a and b.
        s[i] = ArgumentSeparator;
      } else if (const std::string next = UpperText(s.substr(i + 1, 3)); next == "DOT" || next == "BAR" || next == "HAT") {
        s.erase(i, 4);  // the character moving into its place is not examined
      } else if (runs.size() < kMaxSubSupRuns) {
        s[i] = kPlaceholder;
        open = 1;
        start = i;
        runs.push_back({1, static_cast<int32_t>(i) + 1, 0, {}});
      }
    } else if ((c == '^' || c == '|') && open == 0) {
      if (runs.size() < kMaxSubSupRuns) {
        s[i] = kPlaceholder;
        open = 2;
        start = i;
        runs.push_back({2, static_cast<int32_t>(i) + 1, 0, {}});
      }
    } else if (open != 0 && IsDelimiter(c)) {
      close(i - 1);
    }
  }
  // The end of the text closes a run that no delimiter has closed.
  if (open != 0) close(s.size() - 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Only the tags are cut out; the display text between them stays.
std::string RemoveFieldTags(const std::string& text) {
  std::string out;
  size_t from = 0;
  for (const auto& [at, n] : FieldTagRanges(text)) {
    out.append(text, from, at - from);
    from = at + n;
  }
  out.append(text, from, std::string::npos);
  return out;
}

std::vector<TVarListEntry> InsertVariableList(bool hideArrayElements) {
  std::vector<TVarListEntry> list;
  const TProgramUnitRec* main = MainProgramUnit();
  if (!main) return list;
  for (int32_t n = 1; n <= main->VariableCount(); ++n) {
    const std::string& name = main->Var(n).Name;
    if (!IsListedVariableName(name)) continue;
    if (hideArrayElements && name.back() == ']') continue;
    list.push_back({UpperText(name), n});
  }
  // Each entry carries its variable number, so sorting by name loses nothing. The stable sort
  // keeps number order among names that are equal in capitals.
  std::stable_sort(list.begin(), list.end(), [](const TVarListEntry& a, const TVarListEntry& b) { return a.Name < b.Name; });
  return list;
}

// The code is the type digit written into the tag. Combinations without a code, such as name and
// value without units, give 0.
int32_t InsertionTypeOf(bool name, bool value, bool units) {
  if (!name && value && !units) return 1;
  if (!name && value && units) return 2;
  if (name && value && units) return 3;
  if (!name && !value && units) return 4;
  if (name && !value && !units) return 5;
  return 0;
}

// Builds the text a field shows and refills Runs for it. Runs belongs to the latest call only, so
// PostProcessSubSup must follow before the next one. An unknown variable gives an empty text.
std::string TReportEdit::KUVVarInfo(int32_t type, int32_t number) {
  Runs.clear();
  const TVariableRec* v = VariableOf(number);
  if (!v) return std::string();
  const std::string value = FormatValue(v->DisplayFormat, v->Value);
  std::string name = v->Name;
  bool greek = false;
  FormatVarName(name, 30, greek);
  if (greek) name.insert(name.begin(), kSymbolMark);
  EraseFirst(name, "\\.");
  EraseFirst(name, "\\_");
  EraseFirst(name, "\\^");
  // Our names' markup joins a Greek prefix to the rest with "_@".
  EraseFirst(name, "_@");
  // The part after the first underscore is tested for a Greek name on its own; if it is one, it
  // gets its own mark behind the underscore.
  if (const size_t underscore = name.find('_'); underscore != std::string::npos) {
    std::string part = name.substr(underscore + 1);
    bool partGreek = false;
    FormatVarName(part, 30, partGreek);
    if (partGreek) name = name.substr(0, underscore + 1) + kSymbolMark + part;
  }
  const std::string units = v->Units.empty() ? std::string() : " [" + v->Units + "]";
  std::string text;
  switch (type) {
    case 1: text = value; break;
    // The run positions count from the start of the units here, not of the whole text. That does
    // no harm, as PostProcessSubSup finds runs by their Text.
    case 2: text = value + FormatFieldText(units, Runs); break;
    case 3:
      text = FormatFieldText(name + "=" + value + units, Runs);
      // In the Symbol face the letter D prints as a capital delta, so the mark and D replace the
      // five letters.
      if (UpperText(text.substr(0, 5)) == "DELTA") text.replace(0, 5, std::string{kSymbolMark, 'D'});
      break;
    case 4: text = FormatFieldText(units, Runs); break;
    default: text = name; break;
  }
  return text.substr(0, kMaxDisplayText);
}

// Raises the selection for direction 1 and lowers it for -1, judging by its first character. Text
// at 24 half points (240 twips) goes to 16 with an offset of 80 twips. Text that is already offset
// returns to the baseline instead, 16 growing back to 24.
void TReportEdit::SubSuper(int32_t direction) {
  if (SelLength <= 0) return;
  const TRichCharFormat first = Document.FormatAt(SelStart, DefaultFormat);
  const int32_t twips = first.SizeHalfPoints * 10;
  int32_t size = first.SizeHalfPoints, offset = 0;
  if (first.OffsetTwips != 0) {
    size = std::max(1, (twips * 3 / 2 + 5) / 10);
  } else {
    size = std::max(1, (twips * 2 / 3 + 5) / 10);
    // Offsets are kept in whole half points, as RTF stores them.
    offset = direction * ((twips / 3 + 5) / 10) * 10;
  }
  Document.ChangeFormat(SelStart, SelLength, [&](TRichCharFormat& f) {
    f.SizeHalfPoints = size;
    f.OffsetTwips = offset;
  });
  Changed();
}

// Formats the field that begins at from. Each mark deleted also shortens length, which the caller
// needs to find the closing tag.
void TReportEdit::PostProcessSubSup(int32_t from, int32_t& length) {
  // Marks are looked for inside the new field only, and removed without the clipboard.
  auto fieldText = [&] { return Document.PlainText().substr(static_cast<size_t>(from), static_cast<size_t>(length)); };
  for (const TSubSupRun& run : Runs) {
    if (run.Text.empty()) continue;
    const size_t m = fieldText().find(run.Text);
    // A run may be missing because the display text was cut to its maximum length.
    if (m == std::string::npos) continue;
    const int32_t at = from + static_cast<int32_t>(m);
    Document.DeleteRange(at, 1);
    --length;
    // SubSuper works on the selection, so the user's selection is set aside for the call.
    const int32_t saveStart = SelStart, saveLength = SelLength;
    SelStart = at;
    SelLength = static_cast<int32_t>(run.Text.size()) - 1;
    SubSuper(run.Kind == 1 ? -1 : 1);
    SelStart = saveStart;
    SelLength = saveLength;
  }
  // Symbol marks come after the runs, because a run's Text can contain one and would no longer
  // match. After a deletion the character to format stands at the same position.
  for (size_t m = fieldText().find(kSymbolMark); m != std::string::npos; m = fieldText().find(kSymbolMark, m)) {
    const int32_t at = from + static_cast<int32_t>(m);
    Document.DeleteRange(at, 1);
    --length;
    Document.ChangeFormat(at, 1, [](TRichCharFormat& f) { f.Face = "Symbol"; });
  }
}

// Replaces the selection with a field for the variable. With a record the caller keeps the list,
// as UpdateKUVInfo does; with null a new entry is added to VarInfoList.
void TReportEdit::InsertVariable(int32_t type, int32_t number, bool followedByBlanks, TReportVarRec* record) {
  const TVariableRec* v = VariableOf(number);
  if (!v) return;
  const int32_t s = std::clamp(SelStart, 0, Document.Length());
  TRichCharFormat base = Document.Empty() ? DefaultFormat : Document.FormatAt(s > 0 ? s - 1 : 0, DefaultFormat);
  // The format comes from the character before the caret, which may be the hidden, protected end
  // tag of another field; the new text must not inherit that.
  base.Hidden = base.Protected = base.Strike = false;
  if (base.OffsetTwips != 0) {
    base.OffsetTwips = 0;
    // Undoes the reduction made by SubSuper: 16 half points give (240 + 5) / 10 = 24.
    base.SizeHalfPoints = std::max(1, (base.SizeHalfPoints * 30 / 2 + 5) / 10);
  }
  const std::string display = KUVVarInfo(type, number);
  const std::string tag = "##0" + std::to_string(type) + "_" + std::to_string(number) + "_";
  Document.DeleteRange(s, std::max(SelLength, 0));
  // The 4 is the closing tag. The length still includes the marks that PostProcessSubSup is about
  // to remove.
  int32_t length = static_cast<int32_t>(tag.size() + display.size() + 4);
  Document.InsertText(s, tag + display + "##99", base);
  // Silences the Changed call in each SubSuper; the insertion is reported once at the end.
  ++quiet_;
  PostProcessSubSup(s, length);
  --quiet_;
  // Only the two tags are hidden; the user's struck-out text stays as it is.
  Document.ChangeFormat(s, static_cast<int32_t>(tag.size()), [](TRichCharFormat& f) { f.Hidden = true; });
  // This depends on the shortened length; the length before the marks were removed would point
  // past the closing tag.
  Document.ChangeFormat(s + length - 4, 4, [](TRichCharFormat& f) { f.Hidden = true; });
  Document.ChangeFormat(s, length, [](TRichCharFormat& f) { f.Protected = true; });
  int32_t caret = s + length;
  if (followedByBlanks) {
    Document.InsertText(caret, "  ", base);
    caret += 2;
  }
  SelStart = caret;
  SelLength = 0;
  TReportVarRec fresh;
  TReportVarRec& rec = record ? *record : fresh;
  rec.VariableNumber = number;
  rec.Name = v->Name;
  rec.Value = v->Value;
  rec.Units = v->Units;
  rec.DisplayFormat = v->DisplayFormat;
  if (!record) {
    // Zero means that the position is not known yet. FieldDescription skips such a record until
    // UpdateKUVInfo fills it in.
    rec.Start = rec.End = 0;
    VarInfoList.push_back(rec);
  }
  Changed();
}

// Rebuilds the list from the tags in the document, leaving out those whose variable does not
// exist. Records take the variables' present values, so the next update rewrites only what changes
// after this call.
void TReportEdit::CreateVarInfoList() {
  VarInfoList.clear();
  const std::string text = Document.PlainText();
  for (size_t at = text.find("##0"); at != std::string::npos; at = text.find("##0", at + 2)) {
    if (at + 3 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at + 3]))) continue;
    // Skips ##0, the type digit and the underscore; the minimum keeps substr in range when the
    // text ends inside a tag.
    const size_t from = std::min(at + 5, text.size());
    size_t end = text.find('_', from);
    if (end == std::string::npos) end = text.size();
    const std::string digits = text.substr(from, end - from);
    if (!AllDigits(digits)) continue;
    const int32_t number = std::stoi(digits);
    const TVariableRec* v = VariableOf(number);
    if (number < 1 || !v) continue;
    TReportVarRec rec;
    rec.VariableNumber = number;
    rec.Name = v->Name;
    rec.Value = v->Value;
    rec.Units = v->Units;
    rec.DisplayFormat = v->DisplayFormat;
    VarInfoList.push_back(rec);
  }
  SelStart = SelLength = 0;
}

// Only the parts a type shows can make it stale: new units do not touch a field of type 1. A
// missing variable counts as unchanged, which leaves its old text in place.
bool TReportEdit::FieldChanged(int32_t type, const TReportVarRec& rec) const {
  const TVariableRec* v = VariableOf(rec.VariableNumber);
  if (!v) return false;
  const bool value = !SameStoredValue(rec.Value, v->Value);
  const bool units = rec.Units != v->Units;
  const bool name = rec.Name != v->Name;
  switch (type) {
    case 1: return value;
    case 2: return value || units;
    case 3: return value || units || name;
    case 4: return units;
    case 5: return name;
    default: return false;
  }
}

bool TReportEdit::UpdateKUVInfo() {
  if (Document.Empty()) return false;
  const int32_t saveStart = SelStart, saveLength = SelLength;
  // Each field claims one record of its variable, so that a rewrite updates
  // the field's own record and the list never holds more than the fields.
  std::vector<TReportVarRec> claimed;
  std::vector<bool> used(VarInfoList.size(), false);
  bool any = false;
  ++quiet_;
  std::string text = Document.PlainText();
  size_t from = 0;
  for (int32_t round = 0; round < 1000; ++round) {
    const size_t at = text.find("##0", from);
    if (at == std::string::npos) break;
    const size_t end = text.find("##99", at + 3);
    if (end == std::string::npos) break;
    if (at + 4 >= text.size() || text[at + 4] != '_') break;
    const size_t numberEnd = text.find('_', at + 5);
    if (numberEnd == std::string::npos) break;
    // Moved on before the tests below, so that a skipped tag cannot be found again.
    from = at + 2;
    const char typeChar = text[at + 3];
    const std::string digits = text.substr(at + 5, numberEnd - at - 5);
    if (!std::isdigit(static_cast<unsigned char>(typeChar)) || !AllDigits(digits) || numberEnd > end) continue;
    const int32_t type = typeChar - '0';
    const int32_t number = std::stoi(digits);
    const TVariableRec* v = VariableOf(number);
    if (!v) continue;
    TReportVarRec rec;
    bool found = false;
    // Records are matched by variable number in list order, and used stops two fields of one
    // variable from sharing a record.
    for (size_t i = 0; i < VarInfoList.size(); ++i) {
      if (!used[i] && VarInfoList[i].VariableNumber == number) {
        used[i] = true;
        rec = VarInfoList[i];
        found = true;
        break;
      }
    }
    // A field without a record gets the present values and so is not rewritten this time.
    if (!found) {
      rec.VariableNumber = number;
      rec.Name = v->Name;
      rec.Value = v->Value;
      rec.Units = v->Units;
      rec.DisplayFormat = v->DisplayFormat;
    }
    rec.Start = static_cast<int32_t>(at);
    rec.End = static_cast<int32_t>(end);
    if (FieldChanged(type, rec)) {
      // The end marks the first character of ##99, so 4 more are needed to delete the whole field.
      Document.DeleteRange(static_cast<int32_t>(at), static_cast<int32_t>(end + 4 - at));
      SelStart = static_cast<int32_t>(at);
      SelLength = 0;
      InsertVariable(type, number, false, &rec);
      // InsertVariable leaves the caret right behind the field, 4 characters past the start of its
      // closing tag.
      rec.End = SelStart - 4;
      // The rewritten field may differ in length, so the later positions must come from fresh
      // text.
      text = Document.PlainText();
      any = true;
    }
    claimed.push_back(rec);
  }
  --quiet_;
  // Only records claimed by a field survive; those of deleted fields drop out here.
  VarInfoList = std::move(claimed);
  if (any) Changed();
  const int32_t length = Document.Length();
  // The document may have become shorter, so the saved selection is clamped to it.
  SelStart = std::clamp(saveStart, 0, length);
  SelLength = std::clamp(saveLength, 0, length - SelStart);
  return any;
}

// Describes the field at a position with the variable's current data, or with the recorded data
// once the variable is gone. Positions are those of the last update.
std::string TReportEdit::FieldDescription(int32_t position) const {
  for (const TReportVarRec& rec : VarInfoList) {
    if (rec.End <= 0 || position < rec.Start || position > rec.End) continue;
    const TVariableRec* v = VariableOf(rec.VariableNumber);
    const std::string name = v ? v->Name : rec.Name;
    const std::string units = v ? v->Units : rec.Units;
    std::string text = " " + name + " = " + FormatValue(v ? v->DisplayFormat : rec.DisplayFormat, v ? v->Value : rec.Value);
    if (!units.empty()) text += " [" + units + "]";
    return text;
  }
  return std::string();
}

// Empty bytes mean an empty report and count as success. When reading fails, the report has
// already been cleared and stays empty.
bool TReportEdit::LoadReportRtf(const std::string& bytes) {
  Clear();
  if (bytes.empty()) return true;
  TRtfReadResult read = ReadRtf(bytes);
  if (!read.Ok()) return false;
  Document = std::move(read.Document);
  CreateVarInfoList();
  return true;
}

void TReportEdit::Clear() {
  Document = TRichDocument{};
  VarInfoList.clear();
  SelStart = SelLength = 0;
  ShowingHidden = false;
}

std::vector<uint8_t> TReportEdit::ExportBytes(bool asRtf) const {
  TRichDocument doc = Document;
  const std::string text = doc.PlainText();
  const auto ranges = FieldTagRanges(text);
  // Deleting from the back keeps the earlier positions valid.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
    doc.DeleteRange(static_cast<int32_t>(it->first), static_cast<int32_t>(it->second));
  for (TRichParagraph& p : doc.Paragraphs)
    for (TRichRun& r : p.Runs) r.Format.Hidden = r.Format.Protected = false;
  doc.Normalize();
  std::string out;
  if (asRtf) {
    out = WriteRtf(doc) + "\r\n";
  } else {
    for (char c : doc.PlainText()) {
      if (c == '\n' || c == '\v')
        out += "\r\n";
      else
        out += c;
    }
    out += "\r\n";
  }
  return std::vector<uint8_t>(out.begin(), out.end());
}

// The counter allows nesting, since InsertVariable raises it again inside UpdateKUVInfo.
void TReportEdit::Changed() {
  if (quiet_ > 0) return;
  ModelSaved = false;
  if (Links.changed) Links.changed();
}

TReportEdit& ReportEditor() {
  static TReportEdit editor;
  return editor;
}

// Lets the takeTyped link run before the editor is handed out; callers that read the report should
// come through here.
TReportEdit& TypedReport() {
  TReportEdit& editor = ReportEditor();
  if (editor.Links.takeTyped) editor.Links.takeTyped();
  return editor;
}

std::string ReportRtf() {
  const TReportEdit& editor = TypedReport();
  // An empty document is returned as an empty string, which LoadReportRtf reads back as an empty
  // report.
  return editor.Document.Empty() ? std::string() : editor.ReportRtf();
}

// The link is called directly and not through Changed, so a reset does not mark the model as
// unsaved.
void InstallReportFields() {
  SetResetHook(TResetHook::ReportWindow, [] {
    TReportEdit& editor = ReportEditor();
    editor.Clear();
    if (editor.Links.changed) editor.Links.changed();
  });
}

void LoadReportRtf(const std::string& bytes) {
  TReportEdit& editor = ReportEditor();
  editor.LoadReportRtf(bytes);
  // Called whether or not the bytes could be read, and without touching ModelSaved, as loading is
  // no edit by the user.
  if (editor.Links.changed) editor.Links.changed();
}

}  // namespace ombrel
